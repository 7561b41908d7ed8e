# corvane_juce_host_library(): the VST3 host the host tests and the instance-cost program load the
# built plug-in with. Defined once, by whichever asks first.
function(corvane_juce_host_library)
    if(TARGET corvane_juce_host)
        return()
    endif()
    # VST3 hosting, which the plug-in does not carry, changes JUCE's audio processors module alone:
    # that module is compiled here once more with it, with every other setting of the plug-in's
    # build, and the rest of JUCE comes from the plug-in's shared code. Linked first, this module's
    # object stands in for the plug-in's copy of it, which the host program then never pulls in.
    add_library(corvane_juce_host STATIC ${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp)
    target_link_libraries(corvane_juce_host PUBLIC corvane_juce)
    target_compile_definitions(corvane_juce_host PUBLIC JUCE_PLUGINHOST_VST3=1)
    # JUCE's own sources do not build cleanly under -Wextra.
    target_compile_options(corvane_juce_host PRIVATE -w)
endfunction()
