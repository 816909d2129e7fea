# cmake -DMANIFEST=FILE -P Uninstall.cmake: removes every file the install
# listed in FILE (its install_manifest.txt), then refreshes the desktop's
# databases of the data folders it took the mime package and the .desktop
# files from, so that no type or menu entry points at a program that is gone.
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} does not exist (install first)")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/RefreshDesktop.cmake")

file(STRINGS "${MANIFEST}" files)
set(data_folders "")
foreach(file IN LISTS files)
  if(file MATCHES "^(.*)/mime/packages/[^/]+\\.xml$" OR file MATCHES "^(.*)/applications/[^/]+\\.desktop$")
    list(APPEND data_folders "${CMAKE_MATCH_1}")
  endif()
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()
list(REMOVE_DUPLICATES data_folders)
foreach(data IN LISTS data_folders)
  qv_refresh_desktop("${data}")
endforeach()
