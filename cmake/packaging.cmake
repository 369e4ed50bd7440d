# Packages to hand out: `cmake --build --preset release --target package`
# writes KRVQuorval-<version>-linux-x86_64.tar.gz, the same target of the
# windows preset KRVQuorval-<version>-windows-x86_64.zip, both in the build
# folder. Each holds one folder of that name with every component made by
# quorval_install_files() (install-rules.cmake), README.txt, a short text
# on where to copy the files and where the settings live, LICENSE and
# THIRD-PARTY.txt.

if(WIN32)
  set(quorval_package_newlines WIN32)
else()
  set(quorval_package_newlines UNIX)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/package-readme.txt.in ${PROJECT_BINARY_DIR}/package/README.txt @ONLY
               NEWLINE_STYLE ${quorval_package_newlines})
# The licence and the notices of what the plug-in files link, beside them.
foreach(quorval_notice LICENSE THIRD-PARTY.txt)
  configure_file(${PROJECT_SOURCE_DIR}/${quorval_notice} ${PROJECT_BINARY_DIR}/package/${quorval_notice} COPYONLY)
endforeach()
quorval_install_files(COMPONENT package_notes EXCLUDE_FROM_ALL FILES ${PROJECT_BINARY_DIR}/package/README.txt
                      ${PROJECT_BINARY_DIR}/package/LICENSE ${PROJECT_BINARY_DIR}/package/THIRD-PARTY.txt)

string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" quorval_package_system)
set(CPACK_PACKAGE_NAME KRVQuorval)
set(CPACK_PACKAGE_VENDOR ${QUORVAL_MAKER_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "KRV Quorval - opto compressor")
set(CPACK_PACKAGE_FILE_NAME KRVQuorval-${PROJECT_VERSION}-${quorval_package_system})
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
endif()
# One archive, installed component by component, so that the notes (kept
# out of a plain `cmake --install`) are in it too.
get_property(CPACK_COMPONENTS_ALL GLOBAL PROPERTY QUORVAL_PACKAGE_COMPONENTS)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\.git/;/demo-out/")
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
