#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/StandaloneWindow.h"
#include "support/MessageLoopWait.h"
#include "support/gui/AlertAnswerer.h"
#include "tracer/ShortTraining.h"

#include <chrono>

#include <gtest/gtest.h>

namespace
{
// The label of JUCE's banner, which the guard mends: the one named "notification" beside the button.
const juce::Label* bannerLabel (const juce::Component& banner)
{
    for (auto* child : banner.getChildren())
        if (auto* label = dynamic_cast<const juce::Label*> (child);
            label != nullptr && label->getName() == "notification")
            return label;
    return nullptr;
}

// The standalone's window (no saved settings), its processor made as JUCE's holder makes it.
class StandaloneWindow : public ::testing::Test
{
public:
    void SetUp() override
    {
        window = std::make_unique<CorvaneStandaloneWindow> ("Corvane", juce::Colours::black, nullptr);
        window->setVisible (true);
    }
    void TearDown() override
    {
        window = nullptr;
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = wrapper;
    }

    CorvaneProfilerAudioProcessor& processor()
    {
        return *dynamic_cast<CorvaneProfilerAudioProcessor*> (window->getAudioProcessor());
    }

    // A knob turned as the user turns it, in a gesture.
    void turnKnob()
    {
        auto* knob = processor().getParameters()[knobIndex];
        knob->beginChangeGesture();
        knob->setValueNotifyingHost (knob->getValue() > 0.5f ? 0.2f : 0.8f);
        knob->endChangeGesture();
    }

    const int knobIndex = CorvaneProfilerAudioProcessor::chorusRateIndex;
    const juce::AudioProcessor::WrapperType wrapper = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    std::unique_ptr<CorvaneStandaloneWindow> window;
};

// The window on a device that is not a JACK client (here none at all): the guard against a feedback
// loop stays, and its banner says why and unmutes the input with one click, where JUCE's own offers
// only its settings dialog.
TEST_F (StandaloneWindow, WhereTheFeedbackGuardStaysItsBannerSaysWhyAndUnmutesWithOneClick)
{
    {
        auto muted = window->pluginHolder->getMuteInputValue();
        auto& guard = window->feedbackGuard;
        ASSERT_NE (window->getDeviceManager().getCurrentAudioDeviceType(), "JACK");
        EXPECT_TRUE (guard.playInputOnJack (window->getDeviceManager(), false));

        auto& unmute = guard.getUnmuteButton();
        auto* banner = unmute.getParentComponent();
        ASSERT_NE (banner, nullptr);
        ASSERT_TRUE (unmute.isShowing());
        EXPECT_EQ (unmute.getButtonText(), "Unmute");
        EXPECT_FALSE (unmute.getBounds().isEmpty());
        EXPECT_TRUE (banner->getLocalBounds().contains (unmute.getBounds()));
        const auto* label = bannerLabel (*banner);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), StandaloneFeedbackGuard::mutedSentence);
        EXPECT_TRUE (label->getText().contains ("feed back")) << label->getText();
        // The sentence is whole beside the button.
        EXPECT_LE (label->getFont().getStringWidthFloat (label->getText()),
                   static_cast<float> (label->getBorderSize().subtractedFrom (label->getLocalBounds()).getWidth()));
        // JUCE's settings button is gone from the banner: only the one click is offered.
        int shownButtons = 0;
        for (auto* child : banner->getChildren())
            if (dynamic_cast<juce::Button*> (child) != nullptr && child->isVisible())
                ++shownButtons;
        EXPECT_EQ (shownButtons, 1);

        unmute.triggerClick();
        EXPECT_TRUE (corvane::test::runMessageLoopUntil (
            [&] { return ! static_cast<bool> (muted.getValue()) && ! banner->isVisible(); }));
    }
}

// Options > "Reset to default state" over an edited sound asks as a preset load does: Cancel keeps
// the sound and its edit, Reset makes the rig anew (and the banner is mended again in the new
// content). An unedited sound resets at once.
TEST_F (StandaloneWindow, AResetOverAnEditedSoundAsksFirst)
{
    turnKnob();
    const float edited = processor().getParameters()[knobIndex]->getValue();
    ASSERT_TRUE (processor().loadedPreset.isEdited());
    {
        corvane::test::AlertAnswerer cancel ("Cancel");
        window->chooseOption (CorvaneStandaloneWindow::resetItem);
        ASSERT_TRUE (cancel.wait());
        EXPECT_EQ (cancel.title, "Reset to default state");
        EXPECT_EQ (cancel.message, LoadedPreset::unsavedSoundQuestion);
    }
    EXPECT_EQ (processor().getParameters()[knobIndex]->getValue(), edited);
    EXPECT_TRUE (processor().loadedPreset.isEdited());

    {
        corvane::test::AlertAnswerer reset ("Reset");
        window->chooseOption (CorvaneStandaloneWindow::resetItem);
        ASSERT_TRUE (reset.wait());
    }
    EXPECT_FALSE (processor().loadedPreset.isEdited());
    EXPECT_NE (processor().getParameters()[knobIndex]->getValue(), edited);
    EXPECT_TRUE (window->feedbackGuard.getUnmuteButton().isShowing());

    // Nothing edited: no question.
    window->chooseOption (CorvaneStandaloneWindow::resetItem);
    EXPECT_EQ (corvane::test::AlertAnswerer::findAlert(), nullptr);
    EXPECT_FALSE (processor().loadedPreset.isEdited());
}

// The Options button shown is the window's own, where JUCE's was.
TEST_F (StandaloneWindow, TheOptionsButtonIsTheWindowsOwnWhereJucesWas)
{
    int shown = 0;
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == "Options" && button->isVisible())
        {
            ++shown;
            EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (8, 6, 60, window->getTitleBarHeight() - 8));
        }
    EXPECT_EQ (shown, 1);
}

// A click on the title bar's close button, as the system delivers it to the window's peer.
void clickCloseButton (CorvaneStandaloneWindow& window)
{
    auto* close = window.getCloseButton();
    ASSERT_NE (close, nullptr);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto at = window.getLocalPoint (close, close->getLocalBounds().getCentre()).toFloat();
    // The button asks the system where the pointer is as it is released: the pointer is there first.
    juce::Desktop::setMousePosition (close->getScreenBounds().getCentre());
    corvane::test::runMessageLoopUntil (
        [&] { return juce::Desktop::getMousePosition() == close->getScreenBounds().getCentre(); },
        std::chrono::seconds (5));
    auto time = juce::Time::currentTimeMillis();
    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    for (const int buttons : { 0, int (juce::ModifierKeys::leftButtonModifier), 0 })
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (buttons);
        peer->handleMouseEvent (mouse, at, juce::ModifierKeys (buttons), 0.0f, 0.0f, time += 20);
    }
    juce::ModifierKeys::currentModifiers = {};
}

// How the title bar's close button is pressed: clicked with the mouse, or pressed as a screen reader
// (or the keyboard) presses it.
enum class Press
{
    click,
    accessibility
};

void pressCloseButton (CorvaneStandaloneWindow& window, Press press)
{
    if (press == Press::click)
    {
        clickCloseButton (window);
        return;
    }
    auto* close = window.getCloseButton();
    ASSERT_NE (close, nullptr);
    auto* handler = close->getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
}

// The window is shown before it is the active one, and the focus may go elsewhere (another window,
// a question that closed): its close button asks all the same, at the first press.
TEST_F (StandaloneWindow, TheCloseButtonAsksWhileTheWindowIsNotTheActiveOne)
{
    for (const auto press : { Press::click, Press::accessibility })
    {
        SCOPED_TRACE (press == Press::click ? "click" : "accessibility press");
        juce::DocumentWindow other ("Other", juce::Colours::grey, juce::DocumentWindow::closeButton);
        other.setBounds (window->getBounds().translated (40, 40));
        other.setVisible (true);
        // The window manager may still be handing the focus to the window shown first: ask again now and then.
        int looks = 0;
        ASSERT_TRUE (corvane::test::runMessageLoopUntil (
            [&]
            {
                if (looks++ % 25 == 0)
                    other.toFront (true);
                return ! window->isActiveWindow();
            },
            std::chrono::seconds (30), 20));
        EXPECT_TRUE (window->getCloseButton()->isEnabled());
        window->toFront (false);

        turnKnob();
        int quits = 0;
        window->quit = [&quits] { ++quits; };
        corvane::test::AlertAnswerer cancel ("Cancel");
        pressCloseButton (*window, press);
        ASSERT_TRUE (cancel.wait()) << "the first press asks";
        EXPECT_EQ (cancel.title, "Quit");
        EXPECT_EQ (quits, 0);
    }
}

// While a trace is trained the tracer holds the rest of the window modal; the title bar's close button
// still asks, and Quit stops the training (its threads joined) and closes; Cancel leaves both going.
TEST_F (StandaloneWindow, TheCloseButtonDuringATrainingAsksThenStopsItAndCloses)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    auto& tracing = processor().getServices().tracingManager;
    // The smallest network on a run that goes on until it is stopped.
    corvane::test::prepareShortTraining (tracing, folder.getFile(), 100000);
    ASSERT_TRUE (tracing.recordingsValid);
    ASSERT_TRUE (tracing.startLocalTracing (0).isEmpty());

    auto* editor = dynamic_cast<CorvaneProfilerAudioProcessorEditor*> (processor().getActiveEditor());
    ASSERT_NE (editor, nullptr);
    auto& tracer = editor->neuralTracer;
    tracer.setVisible (true);
    tracer.showPage (3);
    tracer.refresh();
    ASSERT_TRUE (tracer.isBusy());
    ASSERT_TRUE (tracer.isCurrentlyModal (true));

    int quits = 0;
    window->quit = [&quits] { ++quits; };
    {
        corvane::test::AlertAnswerer cancel ("Cancel");
        clickCloseButton (*window);
        ASSERT_TRUE (cancel.wait()) << "the close button asks at the first click while the tracer is modal";
        EXPECT_EQ (cancel.title, "Quit");
        EXPECT_EQ (cancel.message, CorvaneStandaloneWindow::tracingQuitQuestion);
    }
    EXPECT_EQ (quits, 0);
    EXPECT_TRUE (tracing.trainingWrapper.run->running.load());

    {
        // The question that closed took the focus along: the window need not be the active one again.
        corvane::test::AlertAnswerer quit ("Quit");
        clickCloseButton (*window);
        ASSERT_TRUE (quit.wait());
    }
    EXPECT_TRUE (corvane::test::runMessageLoopUntil ([&] { return quits == 1; }));
    EXPECT_FALSE (tracing.trainingWrapper.run->running.load());
    EXPECT_EQ (tracing.trainingWrapper.run->trainer, nullptr);
}
} // namespace
