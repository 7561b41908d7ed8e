# JUCE settings shared by every target that uses JUCE, the one library of JUCE modules that every
# JUCE program except the plug-in links, and the framework's host adapter sources.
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
    JUCE_JACK=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    # The MIDI learn prompt runs in a modal loop.
    JUCE_MODAL_LOOPS_PERMITTED=1)

# JUCE's modules compiled once for the test programs and benchmarks (the plug-in's own build of
# the modules carries its plug-in client settings). Programs link corvane_juce instead of the
# juce:: module targets; the modules' include folders reach them as system folders, so warnings
# inside JUCE's headers stay out of our builds while our own code keeps every warning.
add_library(corvane_juce STATIC)
target_link_libraries(corvane_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_cryptography
    PUBLIC
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_CURL_LINUX_DEPS)
target_compile_definitions(corvane_juce
    PRIVATE
        ${CORVANE_JUCE_DEFINITIONS}
        JUCE_STANDALONE_APPLICATION=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=0
    INTERFACE
        $<TARGET_PROPERTY:corvane_juce,COMPILE_DEFINITIONS>)
target_include_directories(corvane_juce SYSTEM INTERFACE $<TARGET_PROPERTY:corvane_juce,INCLUDE_DIRECTORIES>)
# JUCE's own sources do not build cleanly under -Wextra.
target_compile_options(corvane_juce PRIVATE -w)

# The product's JUCE code (the host adapter, the GUI, the presets, the online side, the trace managers
# and the processor) is compiled by two targets only: the plug-in, with its own build of the JUCE
# modules, and corvane_app (Source/plugin), once for every other program on corvane_juce. Each
# corvane_use_* function below adds its sources to those two and links corvane_app into any other.
set(CORVANE_APP_CODE_TARGETS CorvanePlugin corvane_app)

# A macro, so that its return() leaves the corvane_use_* function it is called from.
macro(corvane_link_app_unless_compiled_here target)
    if(NOT "${target}" IN_LIST CORVANE_APP_CODE_TARGETS)
        target_link_libraries(${target} PRIVATE corvane_app)
        return()
    endif()
endmacro()

file(GLOB_RECURSE CORVANE_JUCE_EXT_SOURCES CONFIGURE_DEPENDS
     ${CORVANE_SOURCE_ROOT}/framework/juce_ext/*.cpp ${CORVANE_SOURCE_ROOT}/framework/juce_ext/*.h)

# corvane_use_juce_ext(<target>): compiles the host adapter into <target> with the framework libraries.
function(corvane_use_juce_ext target)
    corvane_link_app_unless_compiled_here(${target})
    target_sources(${target} PRIVATE ${CORVANE_JUCE_EXT_SOURCES})
    target_include_directories(${target} PRIVATE ${CORVANE_SOURCE_ROOT})
    target_link_libraries(${target} PRIVATE norvex_program norvex_core)
endfunction()

# The GUI controls (Source/gui/controls) are compiled into each JUCE target that needs them; their
# image resampler, free of JUCE, is the library corvane_image_resampler.
file(GLOB_RECURSE CORVANE_GUI_CONTROLS_SOURCES CONFIGURE_DEPENDS
     ${CORVANE_SOURCE_ROOT}/gui/controls/*.cpp ${CORVANE_SOURCE_ROOT}/gui/controls/*.h)
list(FILTER CORVANE_GUI_CONTROLS_SOURCES EXCLUDE REGEX "/LanczosResampler\\.(cpp|h)$")

function(corvane_use_gui_controls target)
    corvane_link_app_unless_compiled_here(${target})
    target_sources(${target} PRIVATE ${CORVANE_GUI_CONTROLS_SOURCES})
    target_include_directories(${target} PRIVATE ${CORVANE_SOURCE_ROOT})
    target_link_libraries(${target} PRIVATE corvane_image_resampler norvex_program norvex_core)
endfunction()

# The whole GUI layer for a JUCE target: look-and-feels (Source/gui/lookandfeel), the controls, the
# embedded typefaces (Source/gui/fonts: Inter from Debian's fonts-inter, the seven-segment face from
# fonts-dseg), the browsers' shared parts (Source/gui/browsers, whose layouts live in the settings of corvane_presets_core),
# the manager views' parts (Source/gui/managers), the library's views built from both (Source/gui/library),
# the side views under the panels (Source/gui/views) and the alerts, dialogs and the views shown in
# them (Source/gui/dialogs).
file(GLOB_RECURSE CORVANE_GUI_SOURCES CONFIGURE_DEPENDS
     ${CORVANE_SOURCE_ROOT}/gui/lookandfeel/*.cpp ${CORVANE_SOURCE_ROOT}/gui/lookandfeel/*.h
     ${CORVANE_SOURCE_ROOT}/gui/fonts/*.cpp ${CORVANE_SOURCE_ROOT}/gui/fonts/*.h
     ${CORVANE_SOURCE_ROOT}/gui/browsers/*.cpp ${CORVANE_SOURCE_ROOT}/gui/browsers/*.h
     ${CORVANE_SOURCE_ROOT}/gui/managers/*.cpp ${CORVANE_SOURCE_ROOT}/gui/managers/*.h
     ${CORVANE_SOURCE_ROOT}/gui/library/*.cpp ${CORVANE_SOURCE_ROOT}/gui/library/*.h
     ${CORVANE_SOURCE_ROOT}/gui/views/*.cpp ${CORVANE_SOURCE_ROOT}/gui/views/*.h
     ${CORVANE_SOURCE_ROOT}/gui/dialogs/*.cpp ${CORVANE_SOURCE_ROOT}/gui/dialogs/*.h)
# The MIDI settings view keeps its tab in the processor: it is built with the editor.
list(FILTER CORVANE_GUI_SOURCES EXCLUDE REGEX "/gui/views/MidiSettingsComponent\\.(cpp|h)$")
set(CORVANE_INTER_FONT_DIR /usr/share/fonts/opentype/inter)
set(CORVANE_DSEG_FONT_DIR /usr/share/fonts/truetype/dseg)
juce_add_binary_data(corvane_font_data HEADER_NAME CorvaneFontData.h NAMESPACE CorvaneFontData
    SOURCES ${CORVANE_INTER_FONT_DIR}/Inter-Regular.otf ${CORVANE_INTER_FONT_DIR}/Inter-SemiBold.otf
            ${CORVANE_INTER_FONT_DIR}/Inter-Bold.otf ${CORVANE_INTER_FONT_DIR}/Inter-Italic.otf
            ${CORVANE_DSEG_FONT_DIR}/DSEG7Classic-Regular.ttf)

function(corvane_use_gui target)
    corvane_link_app_unless_compiled_here(${target})
    corvane_use_gui_controls(${target})
    target_sources(${target} PRIVATE ${CORVANE_GUI_SOURCES})
    target_link_libraries(${target} PRIVATE corvane_font_data corvane_presets_core)
endfunction()

# The plug-in's window and its panels (Source/gui/editor), with the tracer wizard it shows
# (Source/gui/tracer), on the GUI layer, for every target that builds the processor, which opens the window.
file(GLOB_RECURSE CORVANE_GUI_EDITOR_SOURCES CONFIGURE_DEPENDS
     ${CORVANE_SOURCE_ROOT}/gui/editor/*.cpp ${CORVANE_SOURCE_ROOT}/gui/editor/*.h
     ${CORVANE_SOURCE_ROOT}/gui/tracer/*.cpp ${CORVANE_SOURCE_ROOT}/gui/tracer/*.h
     ${CORVANE_SOURCE_ROOT}/gui/views/MidiSettingsComponent.cpp ${CORVANE_SOURCE_ROOT}/gui/views/MidiSettingsComponent.h)

# The pedal panels (Source/gui/panels) on the GUI layer, for the plug-in and the programs that show
# them; they talk to the processor, so such a target also takes it (the plug-in, or corvane_use_processor).
file(GLOB_RECURSE CORVANE_GUI_PANELS_SOURCES CONFIGURE_DEPENDS
     ${CORVANE_SOURCE_ROOT}/gui/panels/*.cpp ${CORVANE_SOURCE_ROOT}/gui/panels/*.h)

function(corvane_use_gui_panels target)
    corvane_link_app_unless_compiled_here(${target})
    corvane_use_gui(${target})
    target_sources(${target} PRIVATE ${CORVANE_GUI_PANELS_SOURCES})
endfunction()

# The main panels build on the pedal panels' shared frame.
function(corvane_use_editor target)
    corvane_link_app_unless_compiled_here(${target})
    corvane_use_gui_panels(${target})
    # The tone assistant's popup is one of the window's views.
    corvane_use_gui_markup(${target})
    target_sources(${target} PRIVATE ${CORVANE_GUI_EDITOR_SOURCES})
endfunction()

# The Discover browser (Source/gui/discover): the widgets of the online views and the user picture
# cache, compiled into each JUCE target that shows those views, with the GUI controls they draw with.
file(GLOB_RECURSE CORVANE_DISCOVER_SOURCES CONFIGURE_DEPENDS
     ${CORVANE_SOURCE_ROOT}/gui/discover/*.cpp ${CORVANE_SOURCE_ROOT}/gui/discover/*.h)
# The Discover window, its pages and item cards (Source/gui/discover/browser) work through the service
# flows: they are compiled with them (corvane_use_product_adapter).
set(CORVANE_DISCOVER_BROWSER_SOURCES ${CORVANE_DISCOVER_SOURCES})
list(FILTER CORVANE_DISCOVER_BROWSER_SOURCES INCLUDE REGEX "/gui/discover/browser/[^/]*$")
list(FILTER CORVANE_DISCOVER_SOURCES EXCLUDE REGEX "/gui/discover/browser/[^/]*$")
# The local search's matching is the library corvane_search_matching.
list(FILTER CORVANE_DISCOVER_SOURCES EXCLUDE REGEX "/gui/discover/search/(PartialRatio|SearchIndexMatching)\\.(cpp|h)$")

function(corvane_use_discover target)
    corvane_link_app_unless_compiled_here(${target})
    corvane_use_gui_controls(${target})
    target_sources(${target} PRIVATE ${CORVANE_DISCOVER_SOURCES})
    target_link_libraries(${target} PRIVATE corvane_search_matching corvane_presets_core norvex_core)
endfunction()

# The resource archive that the generator (Source/gui/resources) draws and packs in the build tree.
set(CORVANE_RESOURCE_ARCHIVE ${CMAKE_BINARY_DIR}/resources/Corvane.rsc)

# The markup display (Source/gui/assistant) and the browser link opener (Source/gui/links), compiled into
# each JUCE target that shows rich text.
file(GLOB_RECURSE CORVANE_GUI_MARKUP_SOURCES CONFIGURE_DEPENDS
     ${CORVANE_SOURCE_ROOT}/gui/assistant/*.cpp ${CORVANE_SOURCE_ROOT}/gui/assistant/*.h
     ${CORVANE_SOURCE_ROOT}/gui/links/*.cpp ${CORVANE_SOURCE_ROOT}/gui/links/*.h)

function(corvane_use_gui_markup target)
    corvane_link_app_unless_compiled_here(${target})
    target_sources(${target} PRIVATE ${CORVANE_GUI_MARKUP_SOURCES})
    target_include_directories(${target} PRIVATE ${CORVANE_SOURCE_ROOT})
endfunction()

# The program manager, the profile packs and the other JUCE parts of Source/presets (its core folder
# is the corvane_presets_core library) are compiled into each JUCE target that needs them, with the
# GUI controls that draw the pack covers and the online side that announces and serves new packs.
file(GLOB CORVANE_PRESETS_SOURCES CONFIGURE_DEPENDS ${CORVANE_SOURCE_ROOT}/presets/*.cpp
     ${CORVANE_SOURCE_ROOT}/presets/*.h)

function(corvane_use_presets target)
    corvane_link_app_unless_compiled_here(${target})
    corvane_use_gui_controls(${target})
    corvane_use_online(${target})
    target_sources(${target} PRIVATE ${CORVANE_PRESETS_SOURCES})
    target_include_directories(${target} PRIVATE ${CORVANE_SOURCE_ROOT})
    target_link_libraries(${target} PRIVATE corvane_presets_core)
endfunction()

# The online side (Source/online) and the product's shared pieces it builds on (Source/common: keys,
# file helpers, the words traces are stored with) are compiled into each JUCE target that talks to the
# exchange service, with the framework core it reads its files and logs through and the program model.
file(GLOB_RECURSE CORVANE_ONLINE_SOURCES CONFIGURE_DEPENDS
     ${CORVANE_SOURCE_ROOT}/online/*.cpp ${CORVANE_SOURCE_ROOT}/online/*.h
     ${CORVANE_SOURCE_ROOT}/common/*.cpp ${CORVANE_SOURCE_ROOT}/common/*.h)

# The product's side of the service (its traces as the service's items) works on the trace manager, and
# the service flows (Source/online/service/flows) show their windows with the GUI layer: both are
# compiled only into targets that take corvane_use_product_adapter.
set(CORVANE_PRODUCT_ADAPTER_REGEX "/online/(product/(CorvaneTavrel|TraceExchange)[^/]*|service/flows/[^/]*)$")
set(CORVANE_PRODUCT_ADAPTER_SOURCES ${CORVANE_ONLINE_SOURCES})
list(FILTER CORVANE_PRODUCT_ADAPTER_SOURCES INCLUDE REGEX "${CORVANE_PRODUCT_ADAPTER_REGEX}")
list(FILTER CORVANE_ONLINE_SOURCES EXCLUDE REGEX "${CORVANE_PRODUCT_ADAPTER_REGEX}")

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
# The local database: SQLCipher (Debian libsqlcipher-dev) for its encrypted SQLite files.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CORVANE_SQLCIPHER REQUIRED IMPORTED_TARGET sqlcipher)
find_package(nlohmann_json 3 REQUIRED)

function(corvane_use_online target)
    corvane_link_app_unless_compiled_here(${target})
    target_sources(${target} PRIVATE ${CORVANE_ONLINE_SOURCES})
    target_include_directories(${target} PRIVATE ${CORVANE_SOURCE_ROOT})
    target_link_libraries(${target} PRIVATE norvex_core norvex_program PkgConfig::CORVANE_SQLCIPHER
                                            nlohmann_json::nlohmann_json)
    if(NOT CORVANE_DATABASE_KEY STREQUAL "")
        target_compile_definitions(${target} PRIVATE CORVANE_DATABASE_KEY="${CORVANE_DATABASE_KEY}")
    endif()
    if(NOT CORVANE_TRACE_KEY STREQUAL "")
        target_compile_definitions(${target} PRIVATE CORVANE_TRACE_KEY="${CORVANE_TRACE_KEY}")
    endif()
    if(NOT CORVANE_CREDENTIAL_KEY_SALT STREQUAL "")
        target_compile_definitions(${target} PRIVATE CORVANE_CREDENTIAL_KEY_SALT="${CORVANE_CREDENTIAL_KEY_SALT}")
    endif()
    foreach(setting ${CORVANE_ACCOUNT_SETTINGS})
        if(NOT ${setting} STREQUAL "")
            target_compile_definitions(${target} PRIVATE ${setting}="${${setting}}")
        endif()
    endforeach()
endfunction()

# The trainer's front end and the tracing managers (Source/zezida_voradi/managers), compiled into each JUCE
# target that traces recordings; the trainer itself is the corvane_training library. The trace manager is
# a program manager: such a target also takes the presets (corvane_use_presets) and Source/common.
file(GLOB CORVANE_TRACE_MANAGERS_SOURCES CONFIGURE_DEPENDS ${CORVANE_SOURCE_ROOT}/zezida_voradi/managers/*.cpp
     ${CORVANE_SOURCE_ROOT}/zezida_voradi/managers/*.h)

function(corvane_use_trace_managers target)
    corvane_link_app_unless_compiled_here(${target})
    target_sources(${target} PRIVATE ${CORVANE_TRACE_MANAGERS_SOURCES})
    target_include_directories(${target} PRIVATE ${CORVANE_SOURCE_ROOT})
    target_link_libraries(${target} PRIVATE corvane_training)
endfunction()

# corvane_use_product_adapter(<target>): the product adapter and the service flows, with the trace
# manager and the presets the adapter works on and the GUI layer the flows show their windows with,
# for a target that also takes corvane_use_online.
function(corvane_use_product_adapter target)
    corvane_link_app_unless_compiled_here(${target})
    target_sources(${target} PRIVATE ${CORVANE_PRODUCT_ADAPTER_SOURCES} ${CORVANE_DISCOVER_BROWSER_SOURCES})
    corvane_use_trace_managers(${target})
    corvane_use_presets(${target})
    corvane_use_gui(${target})
    corvane_use_discover(${target})
    # The creator programme's texts on the Discover pages are markup.
    corvane_use_gui_markup(${target})
    corvane_use_juce_ext(${target})
endfunction()
