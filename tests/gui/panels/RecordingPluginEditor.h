/*
 * Takes the place of the plug-in's editor for panels under test, writing the two trace browser
 * calls as lines of text and ignoring the other library calls.
 */
#pragma once

#include "gui/host/LibraryEditorInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane::test
{
// The plug-in's editor as the panels reach it through the host: it records the browser calls.
struct RecordingPluginEditor : juce::AudioProcessorEditor, LibraryEditorInterface
{
    explicit RecordingPluginEditor (juce::AudioProcessor& owner) : juce::AudioProcessorEditor (owner) {}

    void showUserPresetBrowser (bool, bool) override {}
    void selectInLibraryBrowser (int, const juce::String&, const juce::String&) override {}
    void showFavouritesBrowser (bool) override {}
    void showNeuralTraceBrowser (bool show, int mode, bool reset) override
    {
        // With show true, mode 2 and reset true the line reads "traces show 2 reset"; without
        // reset it ends after the number, with no trailing space, so a test can compare whole
        // strings.
        calls.add (juce::String ("traces ") + (show ? "show " : "hide ") + juce::String (mode)
                   + (reset ? " reset" : ""));
    }
    void showTraceById (const juce::String& traceUuid) override { calls.add ("trace id " + traceUuid); }
    void loadNeuralTrace (const juce::String&, const juce::String&, int) override {}
    void openPackBrowserOnPack (const juce::String&, const juce::StringArray&) override {}
    void refreshAfterProgramChange() override {}
    void hideLibraryTabs() override {}
    void showPackBrowser (bool) override {}
    void showLibraryTabs() override {}
    void showNeuralTracerOnTraces (int, const juce::Array<juce::int64>&) override {}

    // Lines stand in the order the calls came; nothing here empties the list between steps.
    juce::StringArray calls;
};
} // namespace corvane::test
