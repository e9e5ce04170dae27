# What an install puts under a prefix, so that `make uninstall` can take it away again.
#   cmake -DMODE=record|remove -DBUILD=<build tree> -DPREFIX=<prefix> -P cmake/installed.cmake
# DESTDIR comes from the environment, as for `cmake --install`.
#   record  before an install: notes the directories it is about to make, so that
#           only those are removed again (never one that was there before)
#   remove  removes the files that an install with this prefix puts there, then the
#           noted directories, deepest first, once they are empty
cmake_minimum_required(VERSION 3.25)
# The build as the Makefile names it, relative to where make runs: the scratch
# install below needs it whole, or it installs where nothing looks.
get_filename_component(BUILD "${BUILD}" ABSOLUTE)
set(destdir "$ENV{DESTDIR}")
string(REGEX REPLACE "/+$" "" destdir "${destdir}")

# The files and folders an install with this prefix writes: those of an install into
# a scratch folder, so the list always follows the build's own install rules.
set(scratch "${BUILD}/install-scratch")
file(REMOVE_RECURSE "${scratch}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${scratch} ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot tell what an install under ${PREFIX} holds: build the program first (make)")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${scratch}" "${scratch}/*")
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${scratch}" "${scratch}/*")
file(REMOVE_RECURSE "${scratch}")
set(dirs ${entries})
list(REMOVE_ITEM dirs ${files})

string(MD5 key "${destdir}|${PREFIX}")
set(record "${BUILD}/install-made-dirs-${key}.txt")
set(made "")
if(EXISTS "${record}")
  file(STRINGS "${record}" made)
endif()

if(MODE STREQUAL "record")
  foreach(dir IN LISTS dirs)
    if(NOT EXISTS "${destdir}/${dir}")
      list(APPEND made "${destdir}/${dir}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES made)
  list(JOIN made "\n" text)
  file(WRITE "${record}" "${text}\n")
elseif(MODE STREQUAL "remove")
  set(removed 0)
  foreach(file IN LISTS files)
    if(EXISTS "${destdir}/${file}" OR IS_SYMLINK "${destdir}/${file}")
      file(REMOVE "${destdir}/${file}")
      math(EXPR removed "${removed} + 1")
    endif()
  endforeach()
  # Deepest first: a folder is empty only once the folders in it are gone.
  list(SORT made ORDER DESCENDING)
  set(gone 0)
  foreach(dir IN LISTS made)
    file(GLOB children "${dir}/*" "${dir}/.*")
    if(IS_DIRECTORY "${dir}" AND NOT children)
      file(REMOVE_RECURSE "${dir}")
      math(EXPR gone "${gone} + 1")
    endif()
  endforeach()
  file(REMOVE "${record}")
  message(STATUS "uninstall: ${removed} files and ${gone} folders removed from ${destdir}${PREFIX}")
else()
  message(FATAL_ERROR "MODE must be record or remove")
endif()
