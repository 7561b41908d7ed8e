#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include "framework/program/MidiBinding.h"
#include "support/MessageLoopWait.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Counts the paints of a small patch of the window's background, where no control lies.
struct PaintCounter : juce::Component
{
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

// What the processor does to its open window, as a host shows it.
class EditorProcessorActions : public ::testing::Test
{
protected:
    CorvaneProfilerAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> window;

    void TearDown() override { window.reset(); }

    CorvaneProfilerAudioProcessorEditor& open()
    {
        window.reset (processor.createEditorIfNeeded());
        auto* editor = dynamic_cast<CorvaneProfilerAudioProcessorEditor*> (window.get());
        EXPECT_NE (editor, nullptr);
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (0);
        editor->setVisible (true);
        return *editor;
    }

    // A "Tuner - Show/Hide" binding as the audio thread meets it, then run on the message thread.
    void pressTunerBinding()
    {
        Norvex::MidiBinding binding;
        binding.target = Norvex::MidiBinding::tunerShowHide;
        processor.onMidiMessageSpecialBinding (binding);
        processor.dispatchPostedActions();
    }

    static void runMessages (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
};
} // namespace

// The binding switches to the tuner and back to the view shown before it; a tuner opened by hand
// and closed by the binding returns to the view the binding last left.
TEST_F (EditorProcessorActions, TheTunerBindingTogglesBetweenTheTunerAndThePreviousView)
{
    pressTunerBinding(); // no window: nothing to switch

    auto& editor = open();
    editor.showMainView (3);
    pressTunerBinding();
    EXPECT_EQ (editor.getMainView(), 5);
    EXPECT_EQ (editor.mainViewport.getViewedComponent(), &editor.tunerView);
    pressTunerBinding();
    EXPECT_EQ (editor.getMainView(), 3);

    editor.showMainView (0);
    editor.showMainView (5);
    pressTunerBinding();
    EXPECT_EQ (editor.getMainView(), 3);

    // The other action targets leave the views alone.
    Norvex::MidiBinding next;
    next.target = Norvex::MidiBinding::presetNext;
    processor.onMidiMessageSpecialBinding (next);
    processor.dispatchPostedActions();
    EXPECT_EQ (editor.getMainView(), 3);
}

// A pack preset load repaints the whole window once its message arrives; a window closed before
// then is left alone.
TEST_F (EditorProcessorActions, AProfileLoadRepaintsTheOpenWindow)
{
    auto& editor = open();
    editor.stopTimer();
    PaintCounter corner;
    editor.addAndMakeVisible (corner);
    corner.setBounds (0, 0, 2, 2);
    // The window settles once a whole 150 ms pass without a paint (opening may paint late on a busy
    // machine); the wait is bounded.
    int settled = -1;
    for (int pass = 0; pass < 200 && corner.paints != settled; ++pass)
    {
        settled = corner.paints;
        runMessages (150);
    }
    ASSERT_EQ (corner.paints, settled) << "the window is not quiet";

    const Norvex::Program profile (processor.getServices().packs->getTemplateProgram());
    ASSERT_TRUE (processor.getPackPresets().load (profile, false, false).wasOk());
    EXPECT_TRUE (corvane::test::runMessageLoopUntil ([&] { return corner.paints > settled; }));
    editor.removeChildComponent (&corner);

    processor.getPackPresets().load (profile, false, false);
    window.reset();
    runMessages (100);
}
