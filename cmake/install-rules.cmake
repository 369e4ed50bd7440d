# Where `cmake --install` puts the plug-ins.
#
# Hosts look for a user's plug-ins in folders under the user's home (~/.vst
# for the VST module), so by default each plug-in goes there, with HOME read
# when the install runs: whoever installs, with whatever HOME, gets their own
# folder, not the one of whoever configured the build. `--prefix DIR` (or
# CMAKE_INSTALL_PREFIX set when configuring) puts the files straight into
# DIR instead; DESTDIR goes in front of either, as packagers expect.
#
# Each plug-in format is one install component, made by
# quorval_install_files(); CPack (cmake/packaging.cmake) packs every such
# component, so a new format needs only its own call, for example
#   quorval_install_files(COMPONENT lv2 HOME_FOLDER .lv2 DIRECTORY ${bundle_dir})
# and an install of one format alone is
#   cmake --install build/release --component lv2 --prefix /usr/local/lib/lv2

# Build folders configured before kept the configuring user's ~/.vst as the
# prefix under the help text "Install folder"; they get the default too.
get_property(quorval_prefix_help CACHE CMAKE_INSTALL_PREFIX PROPERTY HELPSTRING)
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT
   OR (quorval_prefix_help STREQUAL "Install folder" AND CMAKE_INSTALL_PREFIX STREQUAL "$ENV{HOME}/.vst"))
  # Empty stands for "each plug-in into its folder under the installing user's HOME".
  set(CMAKE_INSTALL_PREFIX "" CACHE PATH
      "Folder cmake --install puts the plug-ins into; empty: the installing user's ~/.vst" FORCE)
endif()

# quorval_install_files(COMPONENT <name> [HOME_FOLDER <folder>] [EXCLUDE_FROM_ALL]
#                       FILES <file>... | DIRECTORY <dir>...)
#   HOME_FOLDER: the folder under HOME used when no prefix is given; without
#   it (the Windows DLL, the package notes) an install needs a prefix.
#   EXCLUDE_FROM_ALL: only packages and installs that name the component get it.
#   FILES and DIRECTORY may use generator expressions such as $<TARGET_FILE:...>.
function(quorval_install_files)
  cmake_parse_arguments(PARSE_ARGV 0 arg "EXCLUDE_FROM_ALL" "COMPONENT;HOME_FOLDER" "FILES;DIRECTORY")
  if(NOT arg_COMPONENT OR (NOT arg_FILES AND NOT arg_DIRECTORY) OR (arg_FILES AND arg_DIRECTORY))
    message(FATAL_ERROR "quorval_install_files: COMPONENT and either FILES or DIRECTORY are needed")
  endif()
  set(exclude "")
  if(arg_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  if(arg_FILES)
    set(type FILES)
  else()
    set(type DIRECTORY)
  endif()
  install(CODE "
    set(quorval_install_home_folder [[${arg_HOME_FOLDER}]])
    set(quorval_install_type ${type})
    set(quorval_install_sources [[${arg_FILES}${arg_DIRECTORY}]])
    include([[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/install-into-folder.cmake]])
  " COMPONENT ${arg_COMPONENT} ${exclude})
  set_property(GLOBAL APPEND PROPERTY QUORVAL_PACKAGE_COMPONENTS ${arg_COMPONENT})
endfunction()
