# A test executable asked for a function it does not have must fail and say so.
#   cmake -DTEST=<test executable> -P unknownfunction.cmake
execute_process(COMMAND ${TEST} noSuchFunction RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0 OR NOT out MATCHES "Unknown test function: 'noSuchFunction'")
    message(FATAL_ERROR "${TEST} noSuchFunction: wanted a failure naming the function, got (exit ${rc}):\n${out}")
endif()
