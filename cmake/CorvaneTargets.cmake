# Helpers that turn a source folder into a library and a test folder into a test executable.
# Every .cpp below the folder is compiled, so adding a file needs no CMake edit.

set(CORVANE_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/Source)

# What a test's output must never hold: JUCE writes it when it kills a thread that did not stop in
# time, which may crash the host. Every test fails on it, so a kill never passes unnoticed: the chunks
# of the test programs get it when ctest lists them, and a folder that registers tests of its own
# calls corvane_fail_on_killed_threads once.
set(CORVANE_TEST_FAIL_OUTPUT "killing thread by force")

# Gives every test of the calling folder the failure output above, once the folder has been read.
function(corvane_fail_on_killed_threads)
    cmake_language(DEFER CALL corvane_apply_fail_output)
endfunction()
function(corvane_apply_fail_output)
    get_property(tests DIRECTORY PROPERTY TESTS)
    if(tests)
        set_tests_properties(${tests} PROPERTIES FAIL_REGULAR_EXPRESSION "${CORVANE_TEST_FAIL_OUTPUT}")
    endif()
endfunction()

# The one source of the small libraries that only carry a shared precompiled header.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/corvane_pch_anchor.cpp CONTENT "// The object that carries a precompiled header.\n")

# Files compiled in batches (CMake's unity build): the product's headers and JUCE's are parsed, and their
# inline code is compiled, once per batch instead of once per file, which halves the build's CPU time.
# Every file still compiles on its own (-DCORVANE_UNITY_BUILD=OFF checks that).
option(CORVANE_UNITY_BUILD "Compile each library's and test program's files in batches" ON)
set(CORVANE_UNITY_BATCH_SIZE 8 CACHE STRING "Files per batch of the unity build")
# The test programs' batches are larger: their files share the most headers, and their programs are
# the largest part of a build with the tests.
set(CORVANE_TEST_UNITY_BATCH_SIZE 16 CACHE STRING "Files per batch of a test program's unity build")
function(corvane_unity_build target)
    cmake_parse_arguments(ARG "" "BATCH_SIZE" "" ${ARGN})
    if(NOT ARG_BATCH_SIZE)
        set(ARG_BATCH_SIZE ${CORVANE_UNITY_BATCH_SIZE})
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${CORVANE_UNITY_BUILD}
                                               UNITY_BUILD_BATCH_SIZE ${ARG_BATCH_SIZE})
    set_property(GLOBAL APPEND PROPERTY CORVANE_BATCHED_TARGETS ${target})
endfunction()

# The tests' own code (the test programs, the fuzz targets' replay programs and the golden-render
# generator) is compiled at -O1 in a Release build, which halves its compile time; the libraries under
# test keep the product's flags. The arithmetic does not change with the level (no contraction, no
# fast-math). The benchmarks, and the tests' support library that they run, keep the product's -O3.
set(CORVANE_TEST_CODE_OPTIMISATION -O1 CACHE STRING "Optimisation of the tests' own code in a Release build")
add_library(corvane_test_code_flags INTERFACE)
target_compile_options(corvane_test_code_flags INTERFACE $<$<CONFIG:Release>:${CORVANE_TEST_CODE_OPTIMISATION}>)
# Linked after JUCE's settings (which carry -O3), so that its level comes last on the command line.
function(corvane_test_code target)
    target_link_libraries(${target} PRIVATE corvane_test_code_flags)
endfunction()

# Writes the batched targets and the files their batches take, "target: file file ..." a line, for the
# architecture test that keeps their file-local names apart, into the file the global property
# CORVANE_BATCHED_TARGETS_FILE names. Called once every target is known.
function(corvane_write_batched_targets)
    get_property(file GLOBAL PROPERTY CORVANE_BATCHED_TARGETS_FILE)
    get_property(targets GLOBAL PROPERTY CORVANE_BATCHED_TARGETS)
    set(text "")
    foreach(target IN LISTS targets)
        get_target_property(target_dir ${target} SOURCE_DIR)
        get_target_property(target_sources ${target} SOURCES)
        set(line "${target}:")
        foreach(source IN LISTS target_sources)
            get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${target_dir}")
            get_source_file_property(skipped "${source}" TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
            if(source MATCHES "\\.cpp$" AND NOT skipped)
                string(APPEND line " ${source}")
            endif()
        endforeach()
        string(APPEND text "${line}\n")
    endforeach()
    file(WRITE ${file} "${text}")
endfunction()

# A test program compiled in batches. A batch includes its files as headers, and GCC then warns
# about a file's own fixtures (in anonymous namespaces) that the tests' classes derive from.
function(corvane_unity_test_build target)
    cmake_parse_arguments(ARG "" "BATCH_SIZE" "" ${ARGN})
    if(NOT ARG_BATCH_SIZE)
        set(ARG_BATCH_SIZE ${CORVANE_TEST_UNITY_BATCH_SIZE})
    endif()
    corvane_unity_build(${target} BATCH_SIZE ${ARG_BATCH_SIZE})
    if(CORVANE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

# corvane_library(<name> DIR <folder under Source> [DEPS <targets>...] [EXCLUDE <folders under DIR>...])
# EXCLUDE leaves out subfolders that are libraries of their own. Each library is listed for the
# include-rules test (tests/architecture), which holds its links against the layers of its folders.
function(corvane_library name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CORVANE_SOURCE_ROOT}/${ARG_DIR}/*.cpp)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CORVANE_SOURCE_ROOT}/${ARG_DIR}/*.h)
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "^${CORVANE_SOURCE_ROOT}/${ARG_DIR}/${excluded}/")
        list(FILTER headers EXCLUDE REGEX "^${CORVANE_SOURCE_ROOT}/${ARG_DIR}/${excluded}/")
    endforeach()
    set_property(GLOBAL APPEND PROPERTY CORVANE_LAYERED_LIBRARIES ${name})
    if(sources)
        add_library(${name} STATIC ${sources} ${headers})
        target_include_directories(${name} PUBLIC ${CORVANE_SOURCE_ROOT})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CORVANE_SOURCE_ROOT})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# GoogleTest's header and the standard library's most used ones, precompiled once for every test
# program without JUCE. Made as the programs are compiled, for executables (-fPIE after the library's
# -fPIC): a precompiled header serves only files compiled with the same code model.
if(CORVANE_BUILD_TESTS)
    add_library(corvane_gtest_pch STATIC ${CMAKE_BINARY_DIR}/corvane_pch_anchor.cpp)
    target_link_libraries(corvane_gtest_pch PRIVATE GTest::gtest)
    target_compile_options(corvane_gtest_pch PRIVATE -fPIE)
    target_precompile_headers(corvane_gtest_pch PRIVATE <gtest/gtest.h> <algorithm> <array> <cmath> <cstdint> <cstring>
                              <filesystem> <functional> <map> <memory> <numeric> <optional> <string> <vector>)
endif()

# Through a precompiled header, GCC 12 reports false array-bounds, restrict and string-overflow and -overread
# warnings inside the standard library's string code (its inlined copies of short strings); -Werror
# would make them errors. Test programs only: the product's own code keeps these warnings.
function(corvane_test_pch_warnings target)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread)
    endif()
endfunction()

# corvane_tests(<name> DIR <folder under tests> [DEPS <targets>...] [EXCLUDE <folders under DIR>...]
#               [ENVIRONMENT <NAME=value>...] [TIMEOUT <seconds>])
# One executable per folder tree, registered with ctest in chunks of tests (cmake/TestChunks.cmake);
# a test fails when it runs longer than TIMEOUT (120 s unless told). EXCLUDE leaves out subfolders that are test executables
# of their own.
function(corvane_tests name)
    cmake_parse_arguments(ARG "" "DIR;TIMEOUT" "DEPS;EXCLUDE;ENVIRONMENT" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${ARG_DIR}/*.cpp)
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/tests/${ARG_DIR}/${excluded}/")
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE corvane_test_support ${ARG_DEPS} GTest::gtest GTest::gtest_main)
    target_precompile_headers(${name} REUSE_FROM corvane_gtest_pch)
    corvane_test_code(${name})
    # In batches, as the programs with JUCE are; the architecture checkers keep small text helpers of the
    # same names to themselves and stay file by file.
    if(NOT name STREQUAL "corvane_architecture_tests")
        corvane_unity_test_build(${name})
    endif()
    corvane_test_pch_warnings(${name})
    set(environment)
    if(ARG_ENVIRONMENT)
        set(environment ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
    corvane_add_test_chunks(${name} TIMEOUT ${ARG_TIMEOUT} PROPERTIES LABELS ${ARG_DIR} ${environment})
endfunction()

# corvane_embed_file(<target> <file> <namespace> <symbol>): compiles the file's bytes into <target>
# as <namespace>::<symbol>[] (zero-terminated) and <namespace>::<symbol>Size, rewritten whenever
# the file changes.
function(corvane_embed_file target input namespace symbol)
    get_filename_component(input "${input}" ABSOLUTE)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${target}/${symbol}.cpp")
    add_custom_command(
        OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DNAMESPACE=${namespace} -DSYMBOL=${symbol}
                -P ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
        DEPENDS "${input}" ${CMAKE_SOURCE_DIR}/cmake/EmbedFile.cmake
        COMMENT "Embedding ${input}"
        VERBATIM)
    target_sources(${target} PRIVATE "${output}")
endfunction()
