# JUCE settings shared by every target that uses JUCE, and the helper that makes the product's JUCE
# libraries.
#
# JUCE's modules are compiled once, by the plug-in's shared code (juce_add_plugin's static library
# CorvanePlugin, Source/plugin/CMakeLists.txt), with the plug-in's settings. The product's JUCE code is
# compiled once too, as one static library per layer (corvane_juce_library below), over those modules.
# The plug-in's formats, the standalone, the tests and the benchmarks all link the same objects.
find_package(JUCE CONFIG REQUIRED)

set(CORVANE_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    # HTTP(S) through libcurl: JUCE's socket fallback has no TLS. curl keeps certificate and host
    # checks on.
    JUCE_USE_CURL=1
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    # The standalone offers JACK (and PipeWire through its JACK interface) beside ALSA; JUCE loads the
    # JACK library at run time, so a machine without it still runs on ALSA.
    JUCE_JACK=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    # The MIDI learn prompt runs in a modal loop.
    JUCE_MODAL_LOOPS_PERMITTED=1)

# corvane_juce: what a library or program needs to use JUCE. It links the plug-in's shared code (the
# modules), and takes its include folders (as system folders, so warnings inside JUCE's headers stay
# out of our builds while our own code keeps every warning) and all of its definitions, so that every
# object agrees with the modules on every JUCE and plug-in setting. Link it PRIVATE: its definitions
# must not reach the plug-in's format wrappers, which have their own.
add_library(corvane_juce INTERFACE)
target_link_libraries(corvane_juce INTERFACE CorvanePlugin)
target_include_directories(corvane_juce SYSTEM INTERFACE $<TARGET_PROPERTY:CorvanePlugin,INCLUDE_DIRECTORIES>)
target_compile_definitions(corvane_juce INTERFACE $<TARGET_PROPERTY:CorvanePlugin,COMPILE_DEFINITIONS>)

# JUCE's headers, precompiled once for every product library (corvane_juce_pch) and once for the
# programs on JUCE (corvane_juce_program_pch, or corvane_juce_test_pch with GoogleTest's header in a
# build with the tests): the two differ in symbol visibility and code model, which a precompiled
# header must share with the files that use it.
set(CORVANE_JUCE_PCH_HEADERS
    <juce_core/juce_core.h>
    <juce_events/juce_events.h>
    <juce_data_structures/juce_data_structures.h>
    <juce_graphics/juce_graphics.h>
    <juce_gui_basics/juce_gui_basics.h>
    <juce_gui_extra/juce_gui_extra.h>
    <juce_audio_basics/juce_audio_basics.h>
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_utils/juce_audio_utils.h>
    <juce_cryptography/juce_cryptography.h>
    <algorithm>
    <atomic>
    <functional>
    <map>
    <memory>
    <mutex>
    <optional>
    <string>
    <vector>)
add_library(corvane_juce_pch STATIC ${CMAKE_BINARY_DIR}/corvane_pch_anchor.cpp)
target_link_libraries(corvane_juce_pch PRIVATE corvane_juce)
set_target_properties(corvane_juce_pch PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_precompile_headers(corvane_juce_pch PRIVATE ${CORVANE_JUCE_PCH_HEADERS})

# corvane_juce_library(<name> DIRS <folders under Source>... [EXCLUDE <regex>] [DEPS <targets>...])
# A static library of the product's JUCE code: every .cpp directly in the named folders. DEPS are the
# libraries it builds on, below it (tests/architecture keeps the layers pointing one way). Like the
# plug-in's shared code, its symbols stay hidden inside the plug-in's binaries.
function(corvane_juce_library name)
    cmake_parse_arguments(ARG "" "EXCLUDE" "DIRS;DEPS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB found CONFIGURE_DEPENDS ${CORVANE_SOURCE_ROOT}/${dir}/*.cpp ${CORVANE_SOURCE_ROOT}/${dir}/*.h)
        list(APPEND sources ${found})
    endforeach()
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CORVANE_SOURCE_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE corvane_juce)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_precompile_headers(${name} REUSE_FROM corvane_juce_pch)
    corvane_unity_build(${name})
    # The layers as built, for the include-rules test: the library, its folders and what it links.
    string(REPLACE ";" " " dirs_text "${ARG_DIRS}")
    string(REPLACE ";" " " deps_text "${ARG_DEPS}")
    set_property(GLOBAL APPEND PROPERTY CORVANE_JUCE_LAYERS "${name}: ${dirs_text} | ${deps_text}")
    set_property(GLOBAL APPEND PROPERTY CORVANE_LAYERED_LIBRARIES ${name})
endfunction()

# corvane_juce_program(<target> [GTEST]): a test program or benchmark on JUCE. With GTEST (a test
# program) its precompiled header holds GoogleTest's header too. A build with the tests makes only
# that header, and its other programs use it as well (GoogleTest's declarations cost them nothing):
# each of these headers takes minutes to make.
function(corvane_juce_program target)
    cmake_parse_arguments(ARG "GTEST" "" "" ${ARGN})
    target_link_libraries(${target} PRIVATE corvane_juce)
    if(CORVANE_BUILD_TESTS)
        target_precompile_headers(${target} REUSE_FROM corvane_juce_test_pch)
        # The header was made with GoogleTest's settings (Debian's give a definition as an option),
        # which a program that does not link GoogleTest takes from it.
        if(NOT ARG_GTEST)
            target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_DEFINITIONS>)
            target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_OPTIONS>)
        endif()
        corvane_test_pch_warnings(${target})
        if(ARG_GTEST)
            corvane_test_code(${target})
        endif()
    else()
        target_precompile_headers(${target} REUSE_FROM corvane_juce_program_pch)
    endif()
endfunction()

# Made as the programs are compiled, for executables (-fPIE after the library's -fPIC): a precompiled
# header serves only files compiled with the same code model.
if(NOT CORVANE_BUILD_TESTS)
    add_library(corvane_juce_program_pch STATIC ${CMAKE_BINARY_DIR}/corvane_pch_anchor.cpp)
    target_link_libraries(corvane_juce_program_pch PRIVATE corvane_juce)
    target_compile_options(corvane_juce_program_pch PRIVATE -fPIE)
    target_precompile_headers(corvane_juce_program_pch PRIVATE ${CORVANE_JUCE_PCH_HEADERS})
endif()
if(CORVANE_BUILD_TESTS)
    add_library(corvane_juce_test_pch STATIC ${CMAKE_BINARY_DIR}/corvane_pch_anchor.cpp)
    target_link_libraries(corvane_juce_test_pch PRIVATE corvane_juce GTest::gtest)
    target_compile_options(corvane_juce_test_pch PRIVATE -fPIE)
    target_precompile_headers(corvane_juce_test_pch PRIVATE ${CORVANE_JUCE_PCH_HEADERS} <gtest/gtest.h>)
endif()

# The resource archive that the generator (Source/gui/resources) draws and packs in the build tree.
set(CORVANE_RESOURCE_ARCHIVE ${CMAKE_BINARY_DIR}/resources/Corvane.rsc)

# Key settings of the product (Source/common/ProductKeys.cpp): empty keeps the built-in default.
set(CORVANE_CREDENTIAL_KEY_SALT "" CACHE STRING "Text mixed into the credential file's key")
set(CORVANE_DATABASE_KEY "" CACHE STRING "Passphrase of the local database (64 characters)")
set(CORVANE_TRACE_KEY "" CACHE STRING "Key of trace files (16 characters)")

# The account service's signing texts and key seed (ProductKeys.cpp) and the product's web addresses
# (Source/common/ProductAddresses.cpp, https without a trailing slash): empty keeps the default.
set(CORVANE_ACCOUNT_SETTINGS CORVANE_ACCOUNT_SERVICE_CONSTANT CORVANE_ACCOUNT_REQUEST_TAG CORVANE_ACCOUNT_REQUEST_SUFFIX
    CORVANE_ACCOUNT_REPLY_SUFFIX CORVANE_ACCOUNT_KEY_SEED CORVANE_SERVICE_PRODUCTION_URL CORVANE_SERVICE_DEVELOPMENT_URL
    CORVANE_ACCOUNT_AUTHENTICATE_URL CORVANE_ACCOUNT_VERIFY_URL CORVANE_WEB_SHOP_URL CORVANE_UPDATE_SERVICE_URL
    CORVANE_MAC_INSTALLER_URL CORVANE_WINDOWS_INSTALLER_URL)
foreach(setting ${CORVANE_ACCOUNT_SETTINGS})
    set(${setting} "" CACHE STRING "Product setting ${setting} (empty: built-in default)")
endforeach()

# corvane_use_product_settings(<target>): the key and address settings above, for the target that
# compiles Source/common.
function(corvane_use_product_settings target)
    foreach(setting CORVANE_DATABASE_KEY CORVANE_TRACE_KEY CORVANE_CREDENTIAL_KEY_SALT ${CORVANE_ACCOUNT_SETTINGS})
        if(NOT ${setting} STREQUAL "")
            target_compile_definitions(${target} PRIVATE ${setting}="${${setting}}")
        endif()
    endforeach()
endfunction()

# The local database: SQLCipher (Debian libsqlcipher-dev) for its encrypted SQLite files.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CORVANE_SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher)
find_package(nlohmann_json 3 REQUIRED)

# The embedded typefaces of the GUI (Source/gui/fonts): Inter from Debian's fonts-inter, the
# seven-segment face from fonts-dseg.
set(CORVANE_INTER_FONT_DIR /usr/share/fonts/opentype/inter)
set(CORVANE_DSEG_FONT_DIR /usr/share/fonts/truetype/dseg)
juce_add_binary_data(corvane_font_data HEADER_NAME CorvaneFontData.h NAMESPACE CorvaneFontData
    SOURCES ${CORVANE_INTER_FONT_DIR}/Inter-Regular.otf ${CORVANE_INTER_FONT_DIR}/Inter-SemiBold.otf
            ${CORVANE_INTER_FONT_DIR}/Inter-Bold.otf ${CORVANE_INTER_FONT_DIR}/Inter-Italic.otf
            ${CORVANE_DSEG_FONT_DIR}/DSEG7Classic-Regular.ttf)
