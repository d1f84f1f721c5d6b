# Runs inside `cmake --install`, twice: first (CERULOX_STEP begin), before any
# file is placed, to see which folders the install is about to make and
# whether the desktop entries' cache of types is there yet; last
# (CERULOX_STEP end), to register the settings files' type with the shared
# MIME database and the desktop entry as a program for it, and to keep the
# record of what the install wrote, which uninstall.cmake reads. Neither
# step does anything for a staging install into a DESTDIR, which the
# package's own install is as well: the package is removed by dpkg, and the
# dpkg triggers of shared-mime-info and desktop-file-utils register it.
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
  set(cache "${cerulox_prefix}/${CERULOX_APPSDIR}/mimeinfo.cache")
  set(CERULOX_CACHE_MADE FALSE)
  if(NOT EXISTS "${cache}" AND NOT IS_SYMLINK "${cache}")
    set(CERULOX_CACHE_MADE TRUE)
  endif()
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

# the desktop entry as a program for that type: GLib's desktops (their file
# managers' "Open with" and double click) find it only through the folder's
# cache of types, mimeinfo.cache, which update-desktop-database writes
set(apps "${cerulox_prefix}/${CERULOX_APPSDIR}")
find_program(CERULOX_UPDATE_DESKTOP update-desktop-database)
set(listed FALSE)
if(CERULOX_UPDATE_DESKTOP)
  execute_process(COMMAND "${CERULOX_UPDATE_DESKTOP}" "${apps}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(rc EQUAL 0)
    set(listed TRUE)
  else()
    message(WARNING "update-desktop-database ${apps} failed: ${err}")
  endif()
else()
  message(STATUS "update-desktop-database (package desktop-file-utils) is not installed: "
                 "file managers list Cerulox for .ilf files once it runs on ${apps}")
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
if(listed)
  list(APPEND lines "applications ${apps}")
  if(CERULOX_CACHE_MADE)
    list(APPEND lines "cache ${apps}/mimeinfo.cache")
  endif()
endif()
list(REMOVE_DUPLICATES lines)
string(REPLACE ";" "\n" text "${lines}")
file(WRITE "${record}" "${text}\n")
message(STATUS "Recorded for uninstall.cmake: ${record}")
