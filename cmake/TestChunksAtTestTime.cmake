# Run by ctest (see TestChunks.cmake): lists the program's tests when the program is newer than the
# list made from it, and registers the chunks. Reads chunk_program, chunk_list, chunk_size,
# chunk_test_timeout, chunk_filter, chunk_properties, chunk_working_directory, chunk_fail_output (the
# output that fails any chunk) and chunk_settings (the file that sets them).

if(NOT EXISTS "${chunk_program}")
    # Not built: one test that says so, as a missing program should fail the run.
    add_test([==[${chunk_program}_NOT_BUILT]==] [==[${chunk_program}]==])
    return()
endif()

if(NOT EXISTS "${chunk_list}" OR "${chunk_program}" IS_NEWER_THAN "${chunk_list}"
   OR "${chunk_settings}" IS_NEWER_THAN "${chunk_list}" OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${chunk_list}")
    set(list_arguments --gtest_list_tests)
    if(chunk_filter)
        list(APPEND list_arguments "--gtest_filter=${chunk_filter}")
    endif()
    execute_process(COMMAND "${chunk_program}" ${list_arguments}
                    WORKING_DIRECTORY "${chunk_working_directory}"
                    OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 120)
    if(NOT listed EQUAL 0)
        message(FATAL_ERROR "Listing the tests of ${chunk_program} failed (${listed}):\n${listing}")
    endif()

    # Suite lines end with "." and test lines are indented by two spaces, each maybe followed by a
    # comment ("  # TypeParam = ...", "  # GetParam() = ..."). Any other line is the program's own output.
    # Comments go first: parameter values may hold any character.
    string(REGEX REPLACE "  +#[^\n]*" "" listing "${listing}")
    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(suites "")
    set(suite "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([^ ]+)\\.$")
            set(suite "${CMAKE_MATCH_1}")
            string(MAKE_C_IDENTIFIER "${suite}" key)
            list(APPEND suites "${suite}")
            set(tests_${key} "")
        elseif(line MATCHES "^  ([^ ]+)$" AND suite)
            set(test "${CMAKE_MATCH_1}")
            if(NOT test MATCHES "^DISABLED_")
                list(APPEND tests_${key} "${suite}.${test}")
            endif()
        endif()
    endforeach()

    set(script "")
    foreach(suite IN LISTS suites)
        string(MAKE_C_IDENTIFIER "${suite}" key)
        list(LENGTH tests_${key} count)
        if(count EQUAL 0)
            continue()
        endif()
        math(EXPR chunks "(${count} + ${chunk_size} - 1) / ${chunk_size}")
        # Spread the tests evenly over the chunks.
        math(EXPR per_chunk "(${count} + ${chunks} - 1) / ${chunks}")
        set(start 0)
        set(number 1)
        while(start LESS count)
            math(EXPR left "${count} - ${start}")
            if(left LESS per_chunk)
                set(length ${left})
            else()
                set(length ${per_chunk})
            endif()
            list(SUBLIST tests_${key} ${start} ${length} chunk)
            string(REPLACE ";" ":" filter "${chunk}")
            if(chunks EQUAL 1)
                set(name "${suite}")
            else()
                set(name "${suite}#${number}")
            endif()
            math(EXPR timeout "${chunk_test_timeout} + 20 * (${length} - 1)")
            string(APPEND script
                   "add_test([==[${name}]==] [==[${chunk_program}]==] [==[--gtest_filter=${filter}]==])\n"
                   "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${chunk_working_directory}]==]"
                   " TIMEOUT ${timeout} FAIL_REGULAR_EXPRESSION [==[${chunk_fail_output}]==]${chunk_properties})\n")
            math(EXPR start "${start} + ${length}")
            math(EXPR number "${number} + 1")
        endwhile()
    endforeach()
    file(WRITE "${chunk_list}" "${script}")
endif()

include("${chunk_list}")
