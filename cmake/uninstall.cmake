# Removes what `cmake --install` from this build folder wrote into the
# machine, as its records say (the install keeps one for each prefix it
# installed into), and nothing else:
#
#   cmake -P BUILD/uninstall.cmake                  every install from BUILD
#   cmake -DPREFIX=DIR -P BUILD/uninstall.cmake     the one into DIR
#
# It removes the files the install placed, takes the settings files' type
# out of the MIME database again, and removes the folders the install made
# once they are empty. A file that a Debian package holds is the package's,
# also where an install wrote over it: it is left for dpkg, and said so.
# Files that cannot be removed stay in the record, so a second run (as
# root, say) can finish the work. (Configured into the build folder from
# cmake/uninstall.cmake.)
cmake_policy(VERSION 3.22)
set(records "@CERULOX_RECORDS@")
file(GLOB lists "${records}/*.txt")
if(DEFINED PREFIX)
  get_filename_component(PREFIX "${PREFIX}" ABSOLUTE)
endif()
find_program(dpkg_query dpkg-query)
find_program(update_mime update-mime-database)
set(found FALSE)

# What update-mime-database writes into a database besides the media types'
# folders: removed only from a database that the install made.
set(generated XMLnamespaces aliases generic-icons globs globs2 icons magic mime.cache subclasses treemagic types version)

foreach(list IN LISTS lists)
  file(STRINGS "${list}" lines)
  set(prefix "")
  set(files "")
  set(folders "")
  set(mimes "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([a-z]+) (.+)$")
      if(CMAKE_MATCH_1 STREQUAL "prefix")
        set(prefix "${CMAKE_MATCH_2}")
      elseif(CMAKE_MATCH_1 STREQUAL "file")
        list(APPEND files "${CMAKE_MATCH_2}")
      elseif(CMAKE_MATCH_1 STREQUAL "folder")
        list(APPEND folders "${CMAKE_MATCH_2}")
      elseif(CMAKE_MATCH_1 STREQUAL "mime")
        list(APPEND mimes "${CMAKE_MATCH_2}")
      endif()
    endif()
  endforeach()
  if(DEFINED PREFIX AND NOT prefix STREQUAL PREFIX)
    continue()
  endif()
  set(found TRUE)
  message(STATUS "Uninstalling what was installed into ${prefix}")
  set(stuck "")

  foreach(f IN LISTS files)
    if(NOT EXISTS "${f}" AND NOT IS_SYMLINK "${f}")
      continue()
    endif()
    set(owner 1)
    if(dpkg_query)
      execute_process(COMMAND "${dpkg_query}" -S "${f}" RESULT_VARIABLE owner OUTPUT_VARIABLE package ERROR_QUIET)
    endif()
    if(owner EQUAL 0)
      string(REGEX REPLACE ":.*" "" package "${package}")
      message(STATUS "Left: ${f} (the package ${package} holds it)")
      continue()
    endif()
    file(REMOVE "${f}")
    if(EXISTS "${f}" OR IS_SYMLINK "${f}")
      message(WARNING "Cannot remove ${f}")
      list(APPEND stuck "${f}")
    else()
      message(STATUS "Removed: ${f}")
    endif()
  endforeach()

  # the database without the type, rebuilt from the packages still there;
  # when the install made it and no package is left, its files go too
  foreach(mime IN LISTS mimes)
    set(rc 1)
    if(update_mime)
      execute_process(COMMAND "${update_mime}" "${mime}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(NOT rc EQUAL 0)
      message(WARNING "The MIME database ${mime} was not rebuilt: run update-mime-database ${mime}")
    endif()
    file(GLOB packages "${mime}/packages/*")
    list(FIND folders "${mime}" made)
    if(NOT packages AND NOT made EQUAL -1)
      foreach(name IN LISTS generated)
        file(REMOVE "${mime}/${name}")
      endforeach()
    endif()
  endforeach()

  # the folders the install made, the deepest first, each once it is empty
  list(SORT folders ORDER DESCENDING)
  foreach(d IN LISTS folders)
    if(IS_DIRECTORY "${d}" AND NOT IS_SYMLINK "${d}")
      file(GLOB content LIST_DIRECTORIES true "${d}/*")
      if(NOT content)
        file(REMOVE_RECURSE "${d}")
        message(STATUS "Removed: ${d}/")
      endif()
    endif()
  endforeach()

  # what could not go yet stays on record
  if(stuck)
    set(lines "prefix ${prefix}")
    foreach(f IN LISTS stuck)
      list(APPEND lines "file ${f}")
    endforeach()
    foreach(d IN LISTS folders)
      list(APPEND lines "folder ${d}")
    endforeach()
    foreach(mime IN LISTS mimes)
      list(APPEND lines "mime ${mime}")
    endforeach()
    string(REPLACE ";" "\n" text "${lines}")
    file(WRITE "${list}" "${text}\n")
  else()
    file(REMOVE "${list}")
  endif()
endforeach()

if(NOT found)
  if(DEFINED PREFIX)
    message(STATUS "Nothing was installed into ${PREFIX} from this build folder")
  else()
    message(STATUS "Nothing was installed from this build folder")
  endif()
endif()
