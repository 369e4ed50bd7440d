# The project's VERSION as a header for the code and the Windows version
# resource: target quorval_version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/quorval_version.h @ONLY)
add_library(quorval_version INTERFACE)
target_include_directories(quorval_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
