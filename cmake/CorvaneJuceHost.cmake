# corvane_juce_host_library(): the VST3 host the host tests and the instance-cost program load the
# built plug-in with. A program of its own kind: JUCE's modules with VST3 hosting, which the
# plug-in does not carry, compiled for these programs alone. Defined once, by whichever asks first.
function(corvane_juce_host_library)
    if(TARGET corvane_juce_host)
        return()
    endif()
    add_library(corvane_juce_host STATIC)
    target_link_libraries(corvane_juce_host
        PRIVATE
            juce::juce_audio_processors
        PUBLIC
            juce::juce_recommended_config_flags
            juce::pkgconfig_JUCE_IMG_LINUX_DEPS
            juce::pkgconfig_JUCE_CURL_LINUX_DEPS)
    target_compile_definitions(corvane_juce_host
        PRIVATE
            ${CORVANE_JUCE_DEFINITIONS}
            JUCE_STANDALONE_APPLICATION=1
            JUCE_PLUGINHOST_VST3=1
            JUCE_PLUGINHOST_LV2=0
        INTERFACE
            $<TARGET_PROPERTY:corvane_juce_host,COMPILE_DEFINITIONS>)
    target_include_directories(corvane_juce_host SYSTEM INTERFACE $<TARGET_PROPERTY:corvane_juce_host,INCLUDE_DIRECTORIES>)
    # JUCE's own sources do not build cleanly under -Wextra.
    target_compile_options(corvane_juce_host PRIVATE -w)
endfunction()
