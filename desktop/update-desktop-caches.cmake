# Run by `cmake --install` after the desktop's files are in place: brings the MIME database and
# the desktop database of the prefix installed into up to date, as the system's package
# triggers do for /usr. Nothing is done under DESTDIR (a staged installation or a package being
# packed), and a missing tool is only reported: the files are installed either way.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(share "${CMAKE_INSTALL_PREFIX}/${ZARVO_INSTALL_DATADIR}")
foreach(update IN ITEMS "update-mime-database;${share}/mime"
                        "update-desktop-database;-q;${share}/applications")
  list(POP_FRONT update tool)
  find_program(zarvo_${tool} ${tool})
  if(NOT zarvo_${tool})
    message(STATUS "${tool} not found: ${share} keeps its database as it was")
    continue()
  endif()
  message(STATUS "Updating: ${zarvo_${tool}} ${update}")
  execute_process(COMMAND ${zarvo_${tool}} ${update} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(WARNING "${tool} ended with ${status}")
  endif()
endforeach()
