# The last part of a suite split into parts (zq707_add_test PARTS): runs every
# test function of the QtTest program PROGRAM that is not among TAKEN (a comma
# separated list, the functions the other parts run).
# Usage: cmake -DPROGRAM=path -DTAKEN=fnA,fnB -P testpart.cmake
cmake_minimum_required(VERSION 3.16)

execute_process(COMMAND ${PROGRAM} -functions
                OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} -functions failed: ${listed}")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${listing}")
string(REPLACE "()" "" functions "${functions}")
if(NOT functions)
    message(FATAL_ERROR "${PROGRAM} lists no test function")
endif()

string(REPLACE "," ";" taken "${TAKEN}")
foreach(function ${taken})
    if(NOT function IN_LIST functions)
        message(FATAL_ERROR "${PROGRAM} has no test function ${function}")
    endif()
endforeach()
set(others ${functions})
if(taken)
    list(REMOVE_ITEM others ${taken})
endif()
if(NOT others)
    message(STATUS "Every test function of ${PROGRAM} runs in another part.")
    return()
endif()

list(JOIN others " " names)
message(STATUS "Running: ${names}")
execute_process(COMMAND ${PROGRAM} ${others} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed: ${result}")
endif()
