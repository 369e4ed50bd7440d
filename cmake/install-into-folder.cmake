# Runs when the install runs (from quorval_install_files in
# install-rules.cmake): picks the folder and copies the files there.
#   quorval_install_home_folder  the folder under HOME when no prefix is given
#   quorval_install_type         FILES or DIRECTORY
#   quorval_install_sources      what to copy
if(CMAKE_INSTALL_PREFIX STREQUAL "")
  if(quorval_install_home_folder STREQUAL "")
    message(FATAL_ERROR "No folder to install into: give the folder your host scans with --prefix DIR")
  endif()
  if("$ENV{HOME}" STREQUAL "")
    message(FATAL_ERROR "HOME is not set, so there is no ~/${quorval_install_home_folder} to install into: "
                        "give the folder with --prefix DIR")
  endif()
  set(quorval_install_folder "$ENV{HOME}/${quorval_install_home_folder}")
else()
  set(quorval_install_folder "${CMAKE_INSTALL_PREFIX}")
endif()
# file(INSTALL) puts DESTDIR in front and lists the files in the install manifest.
if(quorval_install_type STREQUAL "FILES")
  file(INSTALL DESTINATION "${quorval_install_folder}" TYPE FILE USE_SOURCE_PERMISSIONS
       FILES ${quorval_install_sources})
else()
  file(INSTALL DESTINATION "${quorval_install_folder}" TYPE DIRECTORY USE_SOURCE_PERMISSIONS
       FILES ${quorval_install_sources})
endif()
unset(quorval_install_folder)
