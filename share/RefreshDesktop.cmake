# qv_refresh_desktop(DATA): rebuilds the desktop's type database from the
# packages under DATA/mime and the menu's type-to-program cache of
# DATA/applications, with the desktop's own tools when they are installed. A
# missing tool or folder is passed over: the files still work once the
# desktop refreshes its databases itself.
function(qv_refresh_desktop data)
  find_program(update_mime update-mime-database)
  find_program(update_desktop update-desktop-database)
  if(update_mime AND IS_DIRECTORY "${data}/mime/packages")
    message(STATUS "Refreshing: ${data}/mime")
    execute_process(COMMAND ${update_mime} "${data}/mime")
  endif()
  if(update_desktop AND IS_DIRECTORY "${data}/applications")
    message(STATUS "Refreshing: ${data}/applications")
    execute_process(COMMAND ${update_desktop} "${data}/applications")
  endif()
endfunction()
