# Fails when a parameterized case of TEST_PROGRAM is listed by its index only: its suite lacks a
# name generator, and the test list would show a number or the parameter's bytes.
# EMULATOR: what runs a program of another system (Wine for the Windows build), or nothing.
execute_process(COMMAND ${EMULATOR} ${TEST_PROGRAM} --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE result)
string(REPLACE "\r" "" listing "${listing}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_PROGRAM} --gtest_list_tests failed: ${result}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(unnamed "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ].*)$")
        set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ]+/[0-9]+)( |$)")
        list(APPEND unnamed "${suite}${CMAKE_MATCH_1}")
    endif()
endforeach()
if(unnamed)
    list(JOIN unnamed "\n  " shown)
    message(FATAL_ERROR "parameterized cases without a name generator:\n  ${shown}")
endif()
