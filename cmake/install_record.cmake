# Runs inside `cmake --install`, twice: first (CERULOX_STEP begin), before any
# file is placed, to see which folders the install is about to make; last
# (CERULOX_STEP end), to register the settings files' type with the shared
# MIME database and to keep the record of what the install wrote, which
# uninstall.cmake reads. Neither step does anything for a staging install
# into a DESTDIR, which the package's own install is as well: the package is
# removed by dpkg, and dpkg's trigger of shared-mime-info registers its type.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
get_filename_component(cerulox_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)

if(CERULOX_STEP STREQUAL "begin")
  # each destination folder and the folders above it that are not there yet
  set(CERULOX_MADE "")
  foreach(rel IN LISTS CERULOX_DESTINATIONS)
    if(IS_ABSOLUTE "${rel}")
      set(dir "${rel}")
    else()
      set(dir "${cerulox_prefix}/${rel}")
    endif()
    while(NOT EXISTS "${dir}" AND NOT IS_SYMLINK "${dir}")
      list(APPEND CERULOX_MADE "${dir}")
      get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES CERULOX_MADE)
  return()
endif()

# the settings files' type, known to the desktop once the database has it
set(mime "${cerulox_prefix}/${CERULOX_MIMEDIR}")
find_program(CERULOX_UPDATE_MIME update-mime-database)
set(registered FALSE)
if(CERULOX_UPDATE_MIME)
  execute_process(COMMAND "${CERULOX_UPDATE_MIME}" "${mime}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(rc EQUAL 0)
    set(registered TRUE)
  else()
    message(WARNING "update-mime-database ${mime} failed: ${err}")
  endif()
else()
  message(STATUS "update-mime-database (package shared-mime-info) is not installed: "
                 "the type of .ilf files is registered once it runs on ${mime}")
endif()

# the record of this prefix, together with what earlier installs into it wrote
string(MD5 key "${cerulox_prefix}")
set(record "${CERULOX_RECORDS}/${key}.txt")
set(lines "prefix ${cerulox_prefix}")
if(EXISTS "${record}")
  file(STRINGS "${record}" lines)
endif()
foreach(f IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  list(APPEND lines "file ${f}")
endforeach()
foreach(d IN LISTS CERULOX_MADE)
  list(APPEND lines "folder ${d}")
endforeach()
if(registered)
  list(APPEND lines "mime ${mime}")
endif()
list(REMOVE_DUPLICATES lines)
string(REPLACE ";" "\n" text "${lines}")
file(WRITE "${record}" "${text}\n")
message(STATUS "Recorded for uninstall.cmake: ${record}")
