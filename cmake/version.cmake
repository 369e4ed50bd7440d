# The project's VERSION, the maker's name and the copyright line as a header
# for the code and the Windows version resource: target quorval_version.

# The one display name of the maker, in both builds, the LV2 description,
# the version resource and the packages. (The settings folders and registry
# keys keep their own spelling: stored settings are found by it.)
set(QUORVAL_MAKER_NAME "Velmoraworks")
set(QUORVAL_COPYRIGHT "Copyright (c) 2027 KRV Quorval developers")

# LV2 has no major version and takes an odd minor or micro version, or minor
# 0, for a development release: ours become minor 2 * (100 * major + minor)
# and micro 2 * patch (lv2/lv2_version.h), which orders releases only while
# the minor version stays below 100.
if(PROJECT_VERSION_MINOR GREATER_EQUAL 100 OR (PROJECT_VERSION_MAJOR EQUAL 0 AND PROJECT_VERSION_MINOR EQUAL 0))
  message(FATAL_ERROR "Version ${PROJECT_VERSION}: the LV2 version needs a minor version below 100 and not 0.0")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/quorval_version.h @ONLY)
add_library(quorval_version INTERFACE)
target_include_directories(quorval_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
