# Runs tests that create the effect (which stores its meter preferences) from
# a ctest started with HOME and XDG_CONFIG_HOME naming a folder that stands
# for the user's own, and then requires that folder to be exactly as before:
# the same files with the same contents, nothing added.
#
# -DCTEST=<ctest> -DBUILD_DIR=<build tree> -DFOLDER=<stand-in home> -DTESTS=<regex>
foreach(required CTEST BUILD_DIR FOLDER TESTS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${required} not given")
  endif()
endforeach()

file(REMOVE_RECURSE "${FOLDER}")
file(WRITE "${FOLDER}/.config/Velmoraworks/KRVQV1/MemoA" "[MemoA]\nname = text The user's own slot\n")
file(WRITE "${FOLDER}/notes.txt" "untouched\n")

function(snapshot out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${FOLDER}" "${FOLDER}/*" "${FOLDER}/.*")
  list(SORT entries)
  set(lines "")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${FOLDER}/${entry}")
      string(APPEND lines "${entry}/\n")
    else()
      file(SHA256 "${FOLDER}/${entry}" hash)
      string(APPEND lines "${entry} ${hash}\n")
    endif()
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

snapshot(before)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${FOLDER} XDG_CONFIG_HOME=${FOLDER}/.config
          ${CTEST} --test-dir ${BUILD_DIR} --output-on-failure -R "${TESTS}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the inner test run failed:\n${output}")
endif()
if(NOT output MATCHES "100% tests passed, 0 tests failed out of [1-9]")
  message(FATAL_ERROR "the inner run ran no test:\n${output}")
endif()
snapshot(after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the run changed the stand-in home.\nBefore:\n${before}After:\n${after}")
endif()
message(STATUS "stand-in home unchanged after:\n${output}")
