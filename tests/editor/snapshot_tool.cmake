# Runs quorval-snapshot (SNAPSHOT) in the empty folder WORK: --help answers on
# stdout and writes nothing; a picture is written as a PNG of the editor's
# size, at 100 % and at 200 %; a setting it does not know is refused without a file.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${SNAPSHOT} --help WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
file(GLOB left ${WORK}/*)
if(NOT rc EQUAL 0 OR NOT out MATCHES "usage: quorval-snapshot" OR left)
  message(FATAL_ERROR "--help: exit ${rc}, files ${left}, output:\n${out}")
endif()

execute_process(COMMAND ${SNAPSHOT} editor.png meter=0.5 program=3 WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/editor.png)
  message(FATAL_ERROR "no picture written: exit ${rc}")
endif()
file(READ ${WORK}/editor.png header LIMIT 24 HEX)
# the PNG signature, then the IHDR chunk whose width and height follow
string(SUBSTRING "${header}" 0 16 signature)
string(SUBSTRING "${header}" 32 16 size)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "0000019000000135")
  message(FATAL_ERROR "not a 400 x 309 PNG: ${header}")
endif()

execute_process(COMMAND ${SNAPSHOT} editor-200.png size=200 WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
file(READ ${WORK}/editor-200.png header LIMIT 24 HEX)
string(SUBSTRING "${header}" 32 16 size)
if(NOT rc EQUAL 0 OR NOT size STREQUAL "000003200000026a")
  message(FATAL_ERROR "size=200 is not an 800 x 618 PNG: exit ${rc}, ${header}")
endif()

foreach(bad "loudness=1" "--size=300" "ratio=abc" "size=120")
  execute_process(COMMAND ${SNAPSHOT} bad.png ${bad} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc EQUAL 0 OR EXISTS ${WORK}/bad.png OR NOT err MATCHES "usage:")
    message(FATAL_ERROR "${bad} was not refused: exit ${rc}")
  endif()
endforeach()
