# JUCE settings shared by every target that compiles JUCE modules (the plug-in and the JUCE-based
# test programs), and the framework's host adapter sources, which each such target compiles with
# its own copy of the modules.
find_package(JUCE CONFIG REQUIRED)

set(CORVANE_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_JACK=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

file(GLOB_RECURSE CORVANE_JUCE_EXT_SOURCES CONFIGURE_DEPENDS
     ${CORVANE_SOURCE_ROOT}/framework/juce_ext/*.cpp ${CORVANE_SOURCE_ROOT}/framework/juce_ext/*.h)

# corvane_use_juce_ext(<target>): compiles the host adapter into <target> with the framework libraries.
function(corvane_use_juce_ext target)
    target_sources(${target} PRIVATE ${CORVANE_JUCE_EXT_SOURCES})
    target_include_directories(${target} PRIVATE ${CORVANE_SOURCE_ROOT})
    target_link_libraries(${target} PRIVATE norvex_dsp norvex_program norvex_core)
endfunction()

# The GUI controls (Source/gui/controls) are compiled into each JUCE target that needs them.
file(GLOB_RECURSE CORVANE_GUI_CONTROLS_SOURCES CONFIGURE_DEPENDS
     ${CORVANE_SOURCE_ROOT}/gui/controls/*.cpp ${CORVANE_SOURCE_ROOT}/gui/controls/*.h)

function(corvane_use_gui_controls target)
    target_sources(${target} PRIVATE ${CORVANE_GUI_CONTROLS_SOURCES})
    target_include_directories(${target} PRIVATE ${CORVANE_SOURCE_ROOT})
endfunction()
