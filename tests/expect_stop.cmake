# Runs a unit that must stop before its first case: it ends with status 1, its error output
# ends with the line that matches EXPECT, and it prints nothing else, so a unit that says
# the line and then runs its cases fails.
#   cmake -DCOMMAND=unit -DEXPECT=regex -P expect_stop.cmake
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(STRIP "${err}" last)
string(REGEX REPLACE ".*\n" "" last "${last}")
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "${COMMAND} ended with ${status}, not 1\n${out}${err}")
endif()
if(NOT last MATCHES "${EXPECT}")
  message(FATAL_ERROR "${COMMAND} did not end saying \"${EXPECT}\"\n${out}${err}")
endif()
if(NOT out STREQUAL "" OR NOT err MATCHES "^[^\n]*\n?$")
  message(FATAL_ERROR "${COMMAND} went on past its stop\n${out}${err}")
endif()
