/*
 * Opens a processor's editor as a real desktop window and closes it after the test.
 */
#pragma once

#include "TracerWizardFixture.h"

#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include <memory>

namespace corvane::test
{
// The plug-in window of a processor, on the desktop as a host shows it.
class TracerEditorWindow : public ::testing::Test
{
protected:
    void TearDown() override { window.reset(); }

    // Close the old window before calling this again: createEditorIfNeeded returns an editor that
    // is still alive, and window.reset would then delete the one it was given.
    CorvaneProfilerAudioProcessorEditor& open()
    {
        window.reset (processor.createEditorIfNeeded());
        auto* editor = dynamic_cast<CorvaneProfilerAudioProcessorEditor*> (window.get());
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        pumpMessages();
        return *editor;
    }

    // Declared before window, so it is destroyed after it, as an editor must not outlive its
    // processor.
    CorvaneProfilerAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;
};
} // namespace corvane::test
