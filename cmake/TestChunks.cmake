# corvane_add_test_chunks(<target> [CHUNK <tests>] [TIMEOUT <seconds>] [TEST_FILTER <gtest filter>]
#                         [PROPERTIES <name> <value>...])
# Registers a GoogleTest program with ctest as chunks of at most CHUNK tests of one suite each, every
# chunk one process (`--gtest_filter` naming its tests). Starting a program on JUCE costs more than most
# of its tests, so one process per test would spend most of a run starting programs; chunks keep
# that to a few processes per suite while still spreading a suite over ctest's jobs. The tests are
# listed when ctest runs (as gtest_discover_tests' PRE_TEST mode does), and listed again only when
# the program has changed. TIMEOUT is the limit of one test (120 s unless told); a chunk may take it
# once plus 20 s for each further test, so that a hang still fails within minutes. A chunk is named
# after its suite, with "#<n>" when the suite has several.
function(corvane_add_test_chunks target)
    cmake_parse_arguments(ARG "" "CHUNK;TIMEOUT;TEST_FILTER" "PROPERTIES" ${ARGN})
    if(NOT ARG_CHUNK)
        set(ARG_CHUNK 10)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    # Each call of a program gets files of its own (a program may be registered twice, with filters).
    get_property(calls TARGET ${target} PROPERTY CORVANE_TEST_CHUNK_CALLS)
    if(NOT calls)
        set(calls 0)
    endif()
    math(EXPR calls "${calls} + 1")
    set_property(TARGET ${target} PROPERTY CORVANE_TEST_CHUNK_CALLS ${calls})

    # Property names are the upper-case words; the words after one are its value (a list, as
    # ENVIRONMENT's may be).
    set(properties "")
    set(value "")
    foreach(word IN LISTS ARG_PROPERTIES)
        if(word MATCHES "^(LABELS|ENVIRONMENT|RESOURCE_GROUPS|RESOURCE_LOCK|RUN_SERIAL|PROCESSORS)$")
            if(properties)
                string(APPEND properties " [==[${value}]==]")
            endif()
            string(APPEND properties " ${word}")
            set(value "")
        else()
            list(APPEND value "${word}")
        endif()
    endforeach()
    if(properties)
        string(APPEND properties " [==[${value}]==]")
    endif()
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_chunks${calls}")
    file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"set(chunk_program [==[$<TARGET_FILE:${target}>]==])
set(chunk_list [==[${base}_tests.cmake]==])
set(chunk_size ${ARG_CHUNK})
set(chunk_test_timeout ${ARG_TIMEOUT})
set(chunk_filter [==[${ARG_TEST_FILTER}]==])
set(chunk_properties [===[${properties}]===])
set(chunk_working_directory [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(chunk_fail_output [==[${CORVANE_TEST_FAIL_OUTPUT}]==])
set(chunk_settings [==[${base}_include.cmake]==])
include([==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TestChunksAtTestTime.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
