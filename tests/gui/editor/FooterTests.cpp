/*
 * Tests the editor's footer twice over: inside an open editor, where clicks must reach parameters,
 * program and session values, and alone at its design size, where layout, readouts and artwork are
 * compared with fixed numbers. In the editor a click travels through the message loop to the
 * footer, and a refresh called by hand then brings the controls in line with the processor. The
 * transpose panel and the mini tuner display are tested on their own as well. The colour scheme
 * lives in a shared look-and-feel object, so tests that change it put it back. The last part
 * measures the contrast of the selectors' symbols in snapshots of the editor.
 */
#include "common/ProcessorStateKeys.h"
#include "gui/editor/FooterComponent.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/lookandfeel/CorvaneThemeStyles.h"
#include "support/gui/ComponentProbes.h"

#include "../panels/PanelFixture.h"
#include "EditorFixture.h"

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace corvane::test
{
namespace
{
// Runs the message loop for a while, so that posted clicks and asynchronous notifications are
// delivered before a test looks at their result.
void pump (int milliseconds = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

Norvex::Variant text (const Norvex::String& value)
{
    return Norvex::Variant (value);
}

juce::String routingOf (CorvaneProfilerAudioProcessor& processor)
{
    // A value that is not a string comes back as "(none)", so a failed comparison shows that the
    // entry was missing or of another type.
    const auto& value = processor.getProgramMetadata (routingKey);
    return value.isString() ? juce::String (value.getString().toUTF8()) : juce::String ("(none)");
}

juce::String sessionText (CorvaneProfilerAudioProcessor& processor, const Norvex::String& key)
{
    const auto& value = processor.getSessionMetadata (key);
    return value.isString() ? juce::String (value.getString().toUTF8()) : juce::String ("(none)");
}

bool sessionFlag (CorvaneProfilerAudioProcessor& processor, const Norvex::String& key)
{
    const auto& value = processor.getSessionMetadata (key);
    // A missing value and one of another type both read as false, so expecting false does not
    // prove that the key was ever written.
    return value.isBool() && value.getBool();
}

// Where a child's centre lands in its parent, its transform included.
juce::Point<int> centreInParent (juce::Component& child)
{
    return child.getBoundsInParent().getCentre();
}
} // namespace

// The footer of an open editor; clicks go through the buttons' own click path and the editor's tick
// runs by hand.
class FooterInEditor : public EditorWindow
{
protected:
    HostTraffic traffic;
    // Both pointers are borrowed from the open editor and are not to be used after close().
    Editor* editor = nullptr;
    FooterComponent* footer = nullptr;

    void SetUp() override
    {
        EditorWindow::SetUp();
        static_cast<juce::AudioProcessor&> (processor).addListener (&traffic);
        editor = &open();
        footer = &editor->footer;
        // The first tick brings the footer in line with the processor, so a test starts from
        // controls that are already up to date.
        tick();
    }

    void TearDown() override
    {
        close();
        // The processor keeps a plain pointer to the listener. As a member of the derived class,
        // traffic is destroyed before the members of the base class, so it has to be taken off the
        // list here.
        static_cast<juce::AudioProcessor&> (processor).removeListener (&traffic);
    }

    void tick() { editor->refresh(); }
    void click (juce::Button& button)
    {
        // The order matters: triggerClick only posts the click, pump delivers it, and the tick
        // lets the footer show what the click changed. Checking before the tick could still find
        // the old state.
        button.triggerClick();
        pump();
        tick();
    }
    float value (int index) { return processor.getParameters()[index]->getValue(); }
    void hostWrite (int index, float normalised)
    {
        // The write notifies listeners, so it shows up in traffic like any other change. Tests
        // that count changes clear traffic after it.
        processor.getParameters()[index]->setValueNotifyingHost (normalised);
        tick();
    }
    int undoActions() { return processor.getUndoHandler().getNumActions(); }
};

TEST_F (FooterInEditor, SectionSelectorsSwitchTheirSectionOnlyWhileTheirViewShows)
{
    struct Case
    {
        const char* name;
        FilmStripToggleButton& selector;
        int view;
        int parameter;
    };
    const std::vector<Case> cases { { "STOMPS", footer->buttonViewStomps, 0, 3 },
                                    { "EQ", footer->buttonViewEq, 2, 9 },
                                    { "EFFECTS", footer->buttonViewEffects, 3, 10 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        editor->showMainView (c.view);
        // Starting from on makes the two clicks below expect 0 and then 1, which leaves the
        // section on for the check from another view.
        hostWrite (c.parameter, 1.0f);
        for (const float expected : { 0.0f, 1.0f })
        {
            traffic.clear();
            click (c.selector);
            EXPECT_EQ (value (c.parameter), expected);
            EXPECT_EQ (traffic.gestureBegins, 1);
            EXPECT_EQ (traffic.gestureEnds, 1);
            EXPECT_EQ (editor->getMainView(), c.view);
            EXPECT_TRUE (c.selector.getToggleState());
            // Two things are shown independently: the toggle state says that this view is showing,
            // the alpha says whether its section is on. A selector can therefore be lit and dimmed
            // at once.
            EXPECT_FLOAT_EQ (c.selector.getAlpha(), expected < 0.5f ? 0.2f : 1.0f);
        }
        // From another view the click only switches the view.
        editor->showMainView (1);
        tick();
        traffic.clear();
        click (c.selector);
        EXPECT_EQ (editor->getMainView(), c.view);
        EXPECT_EQ (value (c.parameter), 1.0f);
        EXPECT_TRUE (traffic.changes.empty());
    }

    // The last case ended in view 3, so the first click switches to the amp view and the second
    // meets a view already showing. Unlike the other three selectors, this one must write no
    // parameter then.
    traffic.clear();
    for (int i = 0; i < 2; ++i)
        click (footer->buttonViewAmpCab);
    EXPECT_EQ (editor->getMainView(), 1);
    EXPECT_TRUE (traffic.changes.empty());
    EXPECT_TRUE (footer->buttonViewAmpCab.getToggleState());
    EXPECT_FALSE (footer->buttonViewStomps.getToggleState());
}

// A view selector's caption under its picture switches the view as the picture does: a left click
// through the window's peer, as the system delivers it.
TEST_F (FooterInEditor, AViewSelectorsCaptionSwitchesTheViewAsItsPictureDoes)
{
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    // Stamps start a minute back and move on with each event. A case uses 1000 + 3 * 20 = 1060 ms,
    // five cases 5300 ms, so none reaches the present.
    juce::int64 time = juce::Time::currentTimeMillis() - 60000;
    const auto mouse = [peer, &time] (juce::Point<float> at, juce::ModifierKeys mods)
    {
        // The global modifier state is set along with the event, as a real window would do. The
        // closing event of a click carries no button, so none stays pressed afterwards.
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods, 0.0f, 0.0f, time += 20);
    };
    struct Case
    {
        const char* caption;
        int view;
    };
    for (const auto& c :
         { Case { "STOMPS", 0 }, Case { "AMP & CAB", 1 }, Case { "EQ", 2 }, Case { "EFFECTS", 3 }, Case { "MIDI", 4 } })
    {
        SCOPED_TRACE (c.caption);
        // View 5 is not among the expected views, so each case needs a real switch to pass.
        editor->showMainView (5);
        tick();
        const juce::Label* caption = nullptr;
        for (auto* child : footer->getChildren())
            if (auto* label = dynamic_cast<const juce::Label*> (child);
                label != nullptr && label->getText() == c.caption)
                caption = label;
        ASSERT_NE (caption, nullptr);
        const auto at = editor->getLocalPoint (caption, caption->getLocalBounds().getCentre()).toFloat();
        // The caption must be the topmost component at that point. Otherwise the click would land
        // on something else, and the test could pass without touching the caption.
        ASSERT_EQ (editor->getComponentAt (at.roundToInt()), caption);
        // Clicks apart, so that none counts as a double click.
        time += 1000;
        // A click is a move to the spot, a press with the left button and a release.
        mouse (at, {});
        mouse (at, juce::ModifierKeys::leftButtonModifier);
        mouse (at, {});
        pump();
        tick();
        EXPECT_EQ (editor->getMainView(), c.view);
    }
}

TEST_F (FooterInEditor, WithTheLibraryOpenStompsShowsTheBoardAndTheTunerRemembersNothing)
{
    editor->showMainView (0);
    hostWrite (3, 1.0f);
    editor->showLibraryTabs();
    tick();
    // The footer learns that the main area is covered during the tick, so this has to hold before
    // the click means anything.
    ASSERT_TRUE (footer->mainAreaCovered);
    traffic.clear();
    click (footer->buttonViewStomps);
    // View 0 is selected but hidden behind the library. The click therefore counts as a request to
    // see the board, and the section stays on instead of being switched off.
    EXPECT_EQ (value (3), 1.0f);
    EXPECT_TRUE (traffic.changes.empty());
    EXPECT_FALSE (editor->libraryTabs.isVisible());
    EXPECT_EQ (editor->getMainView(), 0);

    editor->showMainView (2);
    editor->showLibraryTabs();
    tick();
    ASSERT_TRUE (footer->mainAreaCovered);
    const int before = processor.getViewBeforeTuner();
    click (footer->buttonTuner);
    EXPECT_EQ (editor->getMainView(), 5);
    // Opening the tuner from the library must leave the remembered view as it was; the next test
    // covers the usual case, where the view is remembered.
    EXPECT_EQ (processor.getViewBeforeTuner(), before);
    EXPECT_FALSE (editor->libraryTabs.isVisible());
}

TEST_F (FooterInEditor, TheTunerButtonOpensTheTunerAndReturnsToTheViewBefore)
{
    editor->showMainView (3);
    tick();
    click (footer->buttonTuner);
    EXPECT_EQ (editor->getMainView(), 5);
    EXPECT_TRUE (footer->buttonTuner.getToggleState());
    // Only one view may appear selected, so lighting the tuner has to put out the selector of the
    // view it replaced.
    EXPECT_FALSE (footer->buttonViewEffects.getToggleState());
    click (footer->buttonTuner);
    EXPECT_EQ (editor->getMainView(), 3);
    EXPECT_TRUE (footer->buttonViewEffects.getToggleState());
    EXPECT_FALSE (footer->buttonTuner.getToggleState());

    click (footer->buttonViewMidi);
    EXPECT_EQ (editor->getMainView(), 4);
    EXPECT_TRUE (footer->buttonViewMidi.getToggleState());
}

TEST_F (FooterInEditor, TheRoutingSwitchWritesTheProgramsRoutingWithUndo)
{
    // With a single output the footer disables the routing switch, so the test needs at least two
    // channels to say anything.
    ASSERT_GE (processor.getTotalNumOutputChannels(), 2);
    struct Case
    {
        double position;
        const char* routing;
    };
    // The switch's own clicks step through 1/6, 1/2 and 5/6.
    for (const auto& c : { Case { 0.5, "Mono/Stereo" }, Case { 5.0 / 6.0, "Stereo" }, Case { 1.0 / 6.0, "Mono" } })
    {
        SCOPED_TRACE (c.routing);
        const int undo = undoActions();
        // The synchronous notification makes the write happen inside this call, so the program can
        // be read without running the message loop. Each case picks a routing other than the one
        // before, hence exactly one new undo action.
        footer->buttonRouting.setValue (c.position, juce::sendNotificationSync);
        EXPECT_EQ (routingOf (processor), c.routing);
        EXPECT_EQ (undoActions(), undo + 1);
    }
    // The last write was Mono, so one undo brings back Stereo.
    processor.getUndoHandler().undo();
    EXPECT_EQ (routingOf (processor), "Stereo");
    tick();
    // The refreshed switch rests at its end position 1.0 for Stereo, although a click on it sends
    // 5/6. Both positions mean the same routing.
    EXPECT_EQ (footer->buttonRouting.getValue(), 1.0);
    EXPECT_TRUE (footer->buttonRouting.isEnabled());
}

TEST_F (FooterInEditor, ALockedRoutingHoldsTheSwitchUntilUnlockedAndIsWrittenBack)
{
    processor.setProgramMetadata (routingKey, text (routingStereo));
    tick();
    click (footer->buttonLockRouting);
    EXPECT_EQ (sessionText (processor, lockedRoutingKey), "Stereo");
    // This changes the program behind the lock: the program now says Mono, while the session still
    // holds Stereo.
    processor.setProgramMetadataWithoutUndo (routingKey, text (routingMono));
    tick();
    // While locked, the switch shows the locked routing (1.0 for Stereo) and not the program's
    // own, which would be 0.0.
    EXPECT_EQ (footer->buttonRouting.getValue(), 1.0);
    EXPECT_FALSE (footer->buttonRouting.isEnabled());
    EXPECT_FLOAT_EQ (footer->buttonRouting.getAlpha(), 0.2f);
    for (auto* caption : footer->routingLabels)
        EXPECT_FLOAT_EQ (caption->getAlpha(), 0.2f);
    EXPECT_TRUE (footer->buttonLockRouting.getToggleState());
    // The lock has to stay usable while the switch is held, or there would be no way to unlock.
    EXPECT_TRUE (footer->buttonLockRouting.isEnabled());

    click (footer->buttonLockRouting);
    // Unlocking replaces the program's Mono with the locked Stereo. The session value then becomes
    // a fixed marker text that reads as unlocked.
    EXPECT_EQ (routingOf (processor), "Stereo");
    EXPECT_EQ (sessionText (processor, lockedRoutingKey), "LockedRoutingNone");
    EXPECT_TRUE (footer->buttonRouting.isEnabled());
    EXPECT_FLOAT_EQ (footer->buttonRouting.getAlpha(), 1.0f);
    EXPECT_FALSE (footer->buttonLockRouting.getToggleState());
}

TEST_F (FooterInEditor, UnlockingADamagedLockedRoutingLeavesTheProgramAlone)
{
    processor.setProgramMetadata (routingKey, text (routingMonoStereo));
    processor.setSessionMetadata (lockedRoutingKey, text (Norvex::String ("Sideways")));
    tick();
    // A text that names no routing still counts as locked, so the user can clear it with the lock
    // button.
    ASSERT_TRUE (footer->buttonLockRouting.getToggleState());
    click (footer->buttonLockRouting);
    // Unlocking writes back only a routing it recognises. "Sideways" is dropped, and the lock is
    // released all the same.
    EXPECT_EQ (routingOf (processor), "Mono/Stereo");
    EXPECT_EQ (sessionText (processor, lockedRoutingKey), "LockedRoutingNone");
}

TEST_F (FooterInEditor, ASingleOutputShowsMonoAndDisablesTheRouting)
{
    processor.setProgramMetadata (routingKey, text (routingStereo));
    // One input and one output: the footer must show Mono at 0.0 even though the program asks for
    // Stereo.
    processor.setPlayConfigDetails (1, 1, 48000.0, 256);
    tick();
    EXPECT_EQ (footer->buttonRouting.getValue(), 0.0);
    EXPECT_FALSE (footer->buttonRouting.isEnabled());
    EXPECT_FLOAT_EQ (footer->buttonRouting.getAlpha(), 0.2f);
    EXPECT_FALSE (footer->buttonLockRouting.isEnabled());
}

TEST_F (FooterInEditor, LocksAndTheMiniTunerSwitchWriteTheirSessionValues)
{
    struct Case
    {
        juce::DrawableButton& lock;
        // Both members are references, so a case names the footer's own button and the shared key
        // without copying either.
        const Norvex::String& key;
    };
    for (const auto& c :
         { Case { footer->buttonLockStomps, sectionLockStompsKey }, Case { footer->buttonLockEq, sectionLockEqKey },
           Case { footer->buttonLockEffects, sectionLockEffectsKey } })
    {
        SCOPED_TRACE (c.lock.getName());
        // The first click sets the lock and the second clears it, so each section is left unlocked
        // for the checks further down.
        for (const bool expected : { true, false })
        {
            click (c.lock);
            EXPECT_EQ (sessionFlag (processor, c.key), expected);
            EXPECT_EQ (c.lock.getToggleState(), expected);
        }
    }

    // In the tuner view the switch changes only the session value; leaving the view shows the display.
    editor->showMainView (5);
    tick();
    click (footer->buttonEnableMiniTuner);
    EXPECT_TRUE (sessionFlag (processor, miniTunerStatusKey));
    EXPECT_FALSE (footer->buttonTuner.isInDisplayMode());
    // The switch must not disturb its neighbours: the stomps lock was cleared above, and the
    // routing lock has not been touched in this test.
    EXPECT_FALSE (sessionFlag (processor, sectionLockStompsKey));
    EXPECT_EQ (sessionText (processor, lockedRoutingKey), "LockedRoutingNone");
    editor->showMainView (1);
    tick();
    // The display needs both conditions, the session switch on and a view other than the tuner. It
    // is therefore the change of view, without another click, that brings it up.
    EXPECT_TRUE (footer->buttonTuner.isInDisplayMode());
    EXPECT_TRUE (footer->buttonTuner.noteLabel.isVisible());
    click (footer->buttonEnableMiniTuner);
    EXPECT_FALSE (footer->buttonTuner.isInDisplayMode());
}

TEST_F (FooterInEditor, TheTunerRunsOnlyWhileSomeoneLooksAtIt)
{
    auto& tuner = processor.getRig().blocks().tuner;
    // The lambdas ask the tuner block anew at each call, so every check sees what the latest tick
    // set.
    const auto status = [&tuner] { return tuner.getParameterValue (Norvex::GuitarTuner::StatusParameter); };
    const auto mute = [&tuner] { return tuner.getParameterValue (Norvex::GuitarTuner::MuteParameter); };
    editor->showMainView (1);
    tick();
    EXPECT_EQ (status(), 0.0f);
    editor->showMainView (5);
    tick();
    EXPECT_EQ (status(), 1.0f);
    EXPECT_EQ (mute(), 0.0f); // "TunerMute" not set: left alone
    processor.setSessionMetadata (tunerMuteKey, Norvex::Variant (true));
    tick();
    // The session's mute reaches the block only while the tuner view shows. Leaving the view sets
    // the block to 0 again, although the session value stays true.
    EXPECT_EQ (mute(), 1.0f);
    editor->showMainView (1);
    tick();
    EXPECT_EQ (status(), 0.0f);
    EXPECT_EQ (mute(), 0.0f);
    // The mini display is the second reason to run the tuner: view 1 is showing, yet the status
    // has to go back to 1.
    footer->buttonTuner.setDisplayMode (true);
    tick();
    EXPECT_EQ (status(), 1.0f);
}

TEST_F (FooterInEditor, TheDialogsShowTheirContentAndTheirButtonsFollowThem)
{
    struct Case
    {
        juce::DrawableButton& button;
        // The window holder tells whether a dialog is open: getDialog is null until the button is
        // clicked and again once the dialog has closed.
        DialogWindowHolder& window;
        juce::Component& content;
        const char* title;
        int designHeight;
    };
    for (const auto& c : { Case { footer->buttonViewInputLevelListener, footer->inputLevelListenerWindow,
                                  footer->inputLevelListener, "Input Level Listener", 360 },
                           Case { footer->buttonViewTransposeSettings, footer->transposeSettingsWindow,
                                  footer->transposeSettings, "Transpose Settings", 260 } })
    {
        SCOPED_TRACE (c.title);
        // The content follows the footer's scale; the dialog opens at the content's size (a window
        // manager's frame may still adjust it afterwards).
        const double scale = footer->getWidth() / 1093.0;
        // 798 is the design width of both contents. At a footer 1093 wide the scale is 1, so they
        // measure 798 by 360 and 798 by 260; the tolerance of one pixel allows for rounding.
        EXPECT_NEAR (c.content.getWidth(), 798 * scale, 1.0);
        EXPECT_NEAR (c.content.getHeight(), c.designHeight * scale, 1.0);
        click (c.button);
        auto* dialog = c.window.getDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), c.title);
        // One title bar: the dialog draws its own, the window manager adds none.
        EXPECT_FALSE (dialog->isUsingNativeTitleBar());
        EXPECT_GT (dialog->getTitleBarHeight(), 0);
        EXPECT_TRUE (c.content.isShowing());
        EXPECT_TRUE (c.button.getToggleState());

        dialog->exitModalState (0);
        // exitModalState takes effect through the message loop, and the tick afterwards lets the
        // button go dark. The local dialog pointer must not be used from here on.
        pump (50);
        tick();
        EXPECT_EQ (c.window.getDialog(), nullptr);
        EXPECT_FALSE (c.content.isShowing());
        EXPECT_FALSE (c.button.getToggleState());
    }
    // The window closes with a dialog still open.
    click (footer->buttonViewTransposeSettings);
    ASSERT_NE (footer->transposeSettingsWindow.getDialog(), nullptr);
    // TearDown closes the editor a second time, so close() has to cope with a window already
    // closed. The footer pointer is not used after this.
    close();
    pump (50);
}

TEST_F (FooterInEditor, TheInputDialogListensToTheProcessorsInput)
{
    click (footer->buttonViewInputLevelListener);
    // The peak is taken up while the dialog is open, so the test makes sure that its content is
    // really on screen first.
    ASSERT_TRUE (footer->inputLevelListener.isShowing());
    // A medium pickup peaking at 0.25 is lifted to 6 dB below full scale: +6 dB of the -24 to 24 dB knob.
    // This thread runs the blocks: it stands in for the audio that raises the peak.
    ASSERT_TRUE (processor.getRig().configureBlocksHere ([] (Norvex::RigBlocks& b) { b.inputPeak.raise (0.25f); }));
    tick();
    // Traced: 20 * log10(1 / 0.25) = 12.04 dB up to full scale, less 6 dB of headroom leaves a
    // gain of 6.04 dB. On a range of 48 dB that starts at -24 this is 30.04 / 48 = 0.626.
    const double expected = (20.0 * std::log10 (1.0 / 0.25) - 6.0 + 24.0) / 48.0;
    EXPECT_NEAR (processor.getSessionMetadata (inputLevelKey).getDouble(), expected, 1.0e-6);
    // The session value is already written; this further tick brings the knob to it.
    tick();
    EXPECT_NEAR (footer->knobInput.getValue(), expected, 1.0e-6);
}

TEST_F (FooterInEditor, MetersShowThePeaksOnTheirCurve)
{
    // This thread runs the blocks: it stands in for the audio that moves the meters.
    ASSERT_TRUE (processor.getRig().configureBlocksHere (
        [] (Norvex::RigBlocks& b)
        {
            // Meters 0 and 1 are the input's left and right, 2 and 3 the output's. The values
            // cover a level above full scale, two on the curve and silence.
            b.levelMeters[0].setState (2.0f);
            b.levelMeters[1].setState (0.2f);
            b.levelMeters[2].setState (0.05f);
            b.levelMeters[3].setState (0.0f);
        }));
    tick();
    // A level of 2.0 is held at the top of the scale. 0.2 is about -14 dB and fills half the
    // meter, 0.05 is about -26 dB and fills 0.3125 of it.
    EXPECT_DOUBLE_EQ (footer->meterInputLeft.getDisplayedLevel(), 1.0);
    EXPECT_NEAR (footer->meterInputRight.getDisplayedLevel(), 24.0 / 48.0, 1.0e-9);
    EXPECT_NEAR (footer->meterOutputLeft.getDisplayedLevel(), 15.0 / 48.0, 1.0e-9);
    EXPECT_DOUBLE_EQ (footer->meterOutputRight.getDisplayedLevel(), 0.0);
}

TEST_F (FooterInEditor, TheSecondInputMeterStaysEmptyOutsideTwoInputStereo)
{
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    // The processor has to be prepared with the rate and block size used below before it gets its
    // first block; releaseResources at the end is the counterpart.
    processor.prepareToPlay (48000.0, 256);
    processor.setProgramMetadata (routingKey, text (routingMono));
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        // processBlock writes its output into the same buffer, so the input is filled in again for
        // each block. Both channels carry the same tone with a peak of 0.3, so an empty right
        // meter is due to the Mono routing and not to silence.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (c, i, 0.3f * (float) std::sin (0.05 * i));
        processor.processBlock (buffer, midi);
    }
    tick();
    EXPECT_GT (footer->meterInputLeft.getDisplayedLevel(), 0.0);
    EXPECT_DOUBLE_EQ (footer->meterInputRight.getDisplayedLevel(), 0.0);
    processor.releaseResources();
}

// The footer alone, at its design size.
class Footer : public PanelFixture
{
protected:
    // Borrowed from the base fixture, which creates the component in show().
    FooterComponent* footer = nullptr;

    void SetUp() override
    {
        PanelFixture::SetUp();
        footer = &show<FooterComponent>();
    }
};

TEST_F (Footer, LearnableControlsAskForTheirTargets)
{
    struct Case
    {
        MidiConfigurableControl& control;
        int target;
    };
    // 3, 9 and 10 are the parameters that the section selectors toggle in the editor tests. The
    // selectors and knobs here are told apart by target alone, so a wrong index would attach a
    // MIDI control to another parameter.
    for (const auto& c : { Case { footer->buttonViewStomps, 3 }, Case { footer->buttonViewEq, 9 },
                           Case { footer->buttonViewEffects, 10 }, Case { footer->knobGate, 2 },
                           Case { footer->knobOutput, 113 }, Case { footer->buttonTuner, 0x10003 },
                           Case { footer->buttonViewAmpCab, -1 }, Case { footer->knobInput, -1 } })
    {
        SCOPED_TRACE (c.target);
        EXPECT_EQ (c.control.getMidiLearnTarget().target, c.target);
    }
    // Only the tuner button restricts its learn menu through a checker; a null checker, as on the
    // stomps selector, sets no such restriction.
    EXPECT_EQ (footer->buttonTuner.getMenuItemStatusChecker(),
               MidiConfigurableControl::getGlobalOnlyMenuItemStatusChecker());
    EXPECT_EQ (footer->buttonViewStomps.getMenuItemStatusChecker(), nullptr);
    // The gate knob is bound: a drag reaches the host in one gesture and one undo step.
    checkBinding (footer->knobGate, 2);
}

TEST_F (Footer, ReadoutsWriteTheirKnobsValues)
{
    struct Case
    {
        KnobListeningValueLabel& label;
        juce::Slider& knob;
        double position;
        const char* text;
    };
    // The gate reads 92 * position - 92 dB, so 0.25 gives -69.0, but position 0 reads OFF. Input
    // and output read 48 * position - 24, so 0.6 gives 4.8 dB. Transpose spans -12 to 12, and the
    // semitone readout rounds to the nearest step: 24 * 0.54 - 12 = 0.96 reads 1, and 24 * 0.95 -
    // 12 = 10.8 reads 11.
    const std::vector<Case> cases {
        { footer->labelGateValue, footer->knobGate, 0.0, "OFF" },
        { footer->labelGateValue, footer->knobGate, 0.25, "-69.0 dB" },
        { footer->labelGateValue, footer->knobGate, 0.5, "-46.0 dB" },
        { footer->labelGateValue, footer->knobGate, 1.0, "0 dB" },
        { footer->labelInputValue, footer->knobInput, 0.5, "0 dB" },
        { footer->labelInputValue, footer->knobInput, 0.6, "4.8 dB" },
        { footer->labelOutputValue, footer->knobOutput, 0.6, "4.8 dB" },
        { footer->labelTransposeValue, footer->knobTranspose, 0.75, "6.00" },
        { footer->labelTransposeSemitonesValue, footer->knobTransposeSemitones, 0.0, "-12" },
        { footer->labelTransposeSemitonesValue, footer->knobTransposeSemitones, 0.5, "0" },
        { footer->labelTransposeSemitonesValue, footer->knobTransposeSemitones, 0.54, "1" },
        { footer->labelTransposeSemitonesValue, footer->knobTransposeSemitones, 0.95, "11" },
        { footer->labelTransposeSemitonesValue, footer->knobTransposeSemitones, 1.0, "12" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (readoutAt (c.label, c.knob, c.position), c.text);
    }
}

TEST_F (Footer, TypedGateThresholdsReadBackAsDecibels)
{
    const auto& gate = footer->labelGateValue.getParameter();
    struct Case
    {
        const char* typed;
        float expected;
    };
    // Typing is the way back along the same line, with or without the unit: 1 - 46 / 92 = 0.5. The
    // lowest value is compared with a tolerance of 1e-6, so both 0 and a tiny positive number
    // pass.
    for (const auto& c : { Case { "0 dB", 1.0f }, Case { "-46", 0.5f }, Case { "-92 dB", 1.0e-9f } })
    {
        SCOPED_TRACE (c.typed);
        // The start value lies outside 0 to 1, so a conversion that reports success without
        // writing a result fails the comparison.
        float normalised = -1.0f;
        ASSERT_TRUE (gate.getValueForText (Norvex::String (c.typed), normalised));
        EXPECT_NEAR (normalised, c.expected, 1.0e-6);
    }
}

TEST_F (Footer, ControlsSitOnTheColumnGrid)
{
    // The pixel positions below hold only at this width, so the test stops if the footer was laid
    // out at another size.
    ASSERT_EQ (footer->getWidth(), 1093);
    // Columns are 91 pixels apart, from 90 for column 0 to 1000 for column 10. The captions and
    // most larger controls are placed by these centres.
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ (FooterComponent::columnCentreX ((float) i), 90 + 91 * i);

    const std::vector<std::pair<juce::Component*, int>> smallButtons {
        { &footer->buttonViewInputLevelListener, 122 },
        { &footer->buttonViewTransposeSettings, 204 },
        { &footer->buttonEnableMiniTuner, 393 },
        { &footer->buttonLockStomps, 473 },
        { &footer->buttonLockEq, 666 },
        { &footer->buttonLockEffects, 757 },
        { &footer->buttonLockRouting, 942 },
    };
    for (const auto& [button, x] : smallButtons)
    {
        SCOPED_TRACE (button->getName());
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (13, 13).withCentre ({ x, 24 }));
    }

    const std::vector<std::pair<VectorVerticalMeter*, int>> meters { { &footer->meterInputLeft, 19 },
                                                                     { &footer->meterInputRight, 25 },
                                                                     { &footer->meterOutputLeft, 1068 },
                                                                     { &footer->meterOutputRight, 1074 } };
    for (const auto& [meter, x] : meters)
        EXPECT_EQ (meter->getBounds(), juce::Rectangle<int> (4, 78).withCentre ({ x, 52 }));

    // 272, 363 and 818 are columns 2, 3 and 8; the routing switch at 892 stands a little left of
    // column 9, which is at 909. One pixel of tolerance covers the rounding of transformed bounds
    // to whole pixels.
    EXPECT_NEAR (centreInParent (footer->knobGate).x, 272, 1);
    EXPECT_NEAR (centreInParent (footer->buttonTuner).x, 363, 1);
    EXPECT_NEAR (centreInParent (footer->buttonViewMidi).x, 818, 1);
    EXPECT_NEAR (centreInParent (footer->buttonRouting).x, 892, 1);
    EXPECT_EQ (centreInParent (*footer->sectionLabels[9]), juce::Point<int> (909, 84));
}

TEST_F (Footer, TheLitSelectorShowsTheUpperFrameOfItsStrip)
{
    auto& selector = footer->buttonViewStomps;
    const auto& strip = selector.getFilmStrip();
    ASSERT_TRUE (strip.isValid());
    // Equal widths mean that a pixel of the button corresponds to the same pixel of the strip, so
    // the two can be compared directly.
    ASSERT_EQ (selector.getWidth(), strip.getWidth());
    const int x = strip.getWidth() / 2;
    // The strip holds two frames, one above the other. A quarter of its height is the middle of
    // the upper, lit frame; adding half the height finds the same spot in the lower one.
    const int y = strip.getHeight() / 4;
    footer->selectViewButton (0);
    EXPECT_TRUE (selector.getToggleState());
    EXPECT_EQ (snapshotPixel (selector, x, y), strip.getPixelAt (x, y));
    footer->selectViewButton (1);
    EXPECT_FALSE (selector.getToggleState());
    EXPECT_EQ (snapshotPixel (selector, x, y), strip.getPixelAt (x, y + strip.getHeight() / 2));
    EXPECT_TRUE (footer->buttonViewAmpCab.getToggleState());
}

TEST_F (Footer, AColourSchemeSwitchRefetchesTheArtworkAndRecoloursTheCaptions)
{
    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    // The look and feel is shared by the whole test program, so the scheme found here is restored
    // at the end.
    const int scheme = lookAndFeel.getColourScheme();
    const auto stompsBounds = footer->buttonViewStomps.getBounds();
    for (const auto& [each, text] : { std::pair { 1, juce::Colours::black }, std::pair { 0, juce::Colours::white } })
    {
        SCOPED_TRACE (each);
        lookAndFeel.setColourScheme (each);
        footer->applyColourScheme();
        // Comparing two juce::Image objects with == asks whether they share the same pixel data,
        // not whether they look alike. The getter must therefore hand out the same image each time
        // within a scheme.
        EXPECT_TRUE (footer->buttonViewStomps.getFilmStrip() == getButtonStompsViewSelectorImage());
        EXPECT_TRUE (footer->buttonTuner.getFilmStrip() == getButtonTunerImage());
        EXPECT_TRUE (footer->knobGate.getFilmStrip() == getKnobFooterImage());
        // New artwork must not move or resize the control.
        EXPECT_EQ (footer->buttonViewStomps.getBounds(), stompsBounds);
        for (auto* caption : footer->sectionLabels)
            EXPECT_EQ (caption->findColour (juce::Label::textColourId), text);
        EXPECT_NE (footer->buttonLockStomps.getNormalImage(), nullptr);
        EXPECT_NE (footer->buttonEnableMiniTuner.getNormalImage(), nullptr);
    }
    lookAndFeel.setColourScheme (scheme);
}

TEST (TunerDisplayZones, SinglePrecisionBoundsComparedInDoublePrecision)
{
    using Zone = TunerDisplayButton::Zone;
    struct Case
    {
        double position;
        Zone zone;
    };
    // The lower bound must lie between 0.46 and 0.460000005, the upper one above 0.5399999 but not
    // above 0.54. Bounds of 0.5 minus and plus 0.04f kept in double, about 0.4600000009 and
    // 0.5399999991, meet this. A plain 0.46f is about 0.4600000083 and would call 0.460000005
    // flat.
    for (const auto& c : { Case { 0.46, Zone::flat }, Case { 0.460000005, Zone::inTune }, Case { 0.5, Zone::inTune },
                           Case { 0.5399999, Zone::inTune }, Case { 0.54, Zone::sharp }, Case { 0.459, Zone::flat },
                           Case { 0.541, Zone::sharp } })
    {
        SCOPED_TRACE (c.position);
        EXPECT_EQ (TunerDisplayButton::zoneOf (c.position), c.zone);
    }
}

TEST_F (Footer, TheMiniTunerLightsOneBarAndItsFrame)
{
    TunerDisplayButton button (processor, {}, true);
    button.setSize (100, 40);
    button.setVisible (true);
    EXPECT_EQ (button.noteLabel.getBounds(), juce::Rectangle<int> (13, 6, 74, 29));
    // The point (50, 20) lies within the note label, yet the button itself must be found there. If
    // the label caught the mouse, clicks on the display would not reach the button.
    EXPECT_EQ (button.getComponentAt (50, 20), &button);

    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    const int scheme = lookAndFeel.getColourScheme();
    const juce::Colour lilac (0xffc78bd5);
    struct Case
    {
        int scheme;
        juce::Colour accent;
        juce::Colour frame;
    };
    for (const auto& c : { Case { 0, juce::Colour (0xff43fe65), juce::Colours::white },
                           Case { 1, juce::Colour (0xff8216b1), juce::Colours::black } })
    {
        SCOPED_TRACE (c.scheme);
        lookAndFeel.setColourScheme (c.scheme);
        // The position is set directly and each snapshot paints anew. 0.5 is in tune and lights
        // the middle bar in the scheme's accent colour.
        button.tuningPosition = 0.5;
        EXPECT_EQ (snapshotPixel (button, 50, 30), c.accent);
        EXPECT_EQ (snapshotPixel (button, 13, 20), c.frame);
        EXPECT_NE (snapshotPixel (button, 25, 30), lilac);
        // 0.3 is flat and lights the left bar, 0.7 below is sharp and lights the right one. Both
        // use the same lilac in either scheme, and the bar lit before has to go out.
        button.tuningPosition = 0.3;
        EXPECT_EQ (snapshotPixel (button, 25, 30), lilac);
        EXPECT_NE (snapshotPixel (button, 50, 30), c.accent);
        button.tuningPosition = 0.7;
        EXPECT_EQ (snapshotPixel (button, 70, 30), lilac);
        EXPECT_NE (snapshotPixel (button, 25, 30), lilac);
    }
    lookAndFeel.setColourScheme (scheme);

    button.setDisplayMode (false);
    EXPECT_FALSE (button.noteLabel.isVisible());
}

class TransposeSettings : public PanelFixture
{
protected:
    // Borrowed from show(), like the footer in the fixture above.
    TransposeSettingsComponent* panel = nullptr;

    void SetUp() override
    {
        PanelFixture::SetUp();
        panel = &show<TransposeSettingsComponent>();
    }
};

TEST_F (TransposeSettings, OffersThreeAlgorithmsAndShowsTheStoredOne)
{
    auto& box = panel->algorithmCombo;
    ASSERT_EQ (box.getNumItems(), 3);
    // The ids do not follow the order of display, so code must select by id and not by position.
    // With nothing stored by the test, id 4 is selected.
    EXPECT_EQ (box.getItemId (0), 3);
    EXPECT_EQ (box.getItemId (1), 2);
    EXPECT_EQ (box.getItemId (2), 4);
    EXPECT_EQ (box.getSelectedId(), 4);
    EXPECT_EQ (panel->shiftModeCombo.getSelectedId(), 2);

    processor.setSessionMetadata (transposeAlgorithmKey, Norvex::Variant (Norvex::String ("RazodIzor MQ / ML")));
    panel->refresh();
    EXPECT_EQ (box.getSelectedId(), 2);
    processor.setSessionMetadata (transposeAlgorithmKey, Norvex::Variant (Norvex::String ("RazodIzor LQ / LL")));
    panel->refresh();
    // LQ / LL is not given an entry of its own: with it stored, the box stands at the MQ / ML
    // entry, id 2.
    EXPECT_EQ (box.getSelectedId(), 2);

    // Picking an entry stores its name at once, because the notification is synchronous. Id 3
    // belongs to HQ / HL.
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (juce::String (processor.getSessionMetadata (transposeAlgorithmKey).getString().toUTF8()),
               "RazodIzor HQ / HL");
}

TEST_F (TransposeSettings, APickSurvivesARefreshBeforeItsChangeArrives)
{
    processor.setSessionMetadata (transposeSemitoneModeKey, Norvex::Variant (true));
    panel->refresh();
    // The pick is visible at once, but its change message is still waiting, and the session still
    // says semitone mode (id 2). A refresh that simply copied the stored value would undo the pick
    // before it was written.
    panel->shiftModeCombo.setSelectedId (1, juce::sendNotificationAsync);
    panel->refresh();
    EXPECT_EQ (panel->shiftModeCombo.getSelectedId(), 1);
    pump();
    EXPECT_FALSE (sessionFlag (processor, transposeSemitoneModeKey));
    panel->refresh();
    EXPECT_EQ (panel->shiftModeCombo.getSelectedId(), 1);
    // The protection ends once the pick has been written: a later change from elsewhere must show
    // again.
    processor.setSessionMetadata (transposeSemitoneModeKey, Norvex::Variant (true));
    panel->refresh();
    EXPECT_EQ (panel->shiftModeCombo.getSelectedId(), 2);
}

TEST_F (TransposeSettings, TheHelpTextScalesAndTheTitlesDoNot)
{
    // 1.25 times the design width, to the pixel.
    panel->setSize (997, 325);
    // The font follows the exact ratio 997 / 798 = 1.2494, which gives 17.491 and not 17.5; the
    // looser check below accepts that difference.
    EXPECT_FLOAT_EQ (panel->helpLabel.getFont().getHeight(), static_cast<float> (14.0 * 997.0 / 798.0));
    EXPECT_NEAR (panel->helpLabel.getFont().getHeight(), 17.5f, 0.01f);
    EXPECT_FLOAT_EQ (panel->algorithmTitle.getFont().getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (panel->shiftModeTitle.getFont().getHeight(), 12.0f);
    EXPECT_TRUE (panel->helpLabel.getText().startsWith ("Transpose algorithms are categorized"));
}
} // namespace corvane::test

namespace corvane::test
{
namespace
{
// Relative luminance of a colour on a screen (sRGB), as contrast ratios are defined over it.
double luminance (juce::Colour c)
{
    const auto linear = [] (juce::uint8 channel)
    {
        const double v = channel / 255.0;
        // The curve has a straight part near black: channel 10 is 0.039 and is divided by 12.92,
        // while brighter channels take the power. The three weights below add up to 1, so white
        // has luminance 1 and black 0.
        return v <= 0.04045 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

double contrastRatio (juce::Colour a, juce::Colour b)
{
    const double la = luminance (a);
    const double lb = luminance (b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
    // give 1, and black against white gives 1.05 / 0.05 = 21.
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

// The contrast of a picture's symbol in `area` of a snapshot: its most contrasting pixel against the
// area's commonest colour (the button's face).
double symbolContrast (const juce::Image& snapshot, juce::Rectangle<int> area, juce::Rectangle<int> faceArea)
{
    std::map<juce::uint32, int> counts;
    for (int y = faceArea.getY(); y < faceArea.getBottom(); ++y)
        for (int x = faceArea.getX(); x < faceArea.getRight(); ++x)
            ++counts[snapshot.getPixelAt (x, y).getARGB()];
    juce::uint32 face = 0;
    int most = -1;
    // The map runs through the colours in ascending order and only a higher count replaces the
    // leader, so a tie goes to the lowest ARGB value and the result is repeatable.
    for (const auto& [argb, count] : counts)
        if (count > most)
        {
            face = argb;
            most = count;
        }
    // 1 is the lowest ratio possible, so it is also the answer for an empty area or one of a
    // single colour equal to the face.
    double best = 1.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max (best, contrastRatio (snapshot.getPixelAt (x, y), juce::Colour (face)));
    return best;
}
} // namespace

// In both colour schemes, at every size of the size menu, each view selector's picture, lit and not,
// draws its symbol at 4.5:1 or more against the button's face, as the window shows it.
TEST_F (FooterInEditor, EveryViewSelectorsSymbolHasFourAndAHalfToOneContrastInBothSchemes)
{
    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    const int scheme = lookAndFeel.getColourScheme();
    const std::pair<const char*, juce::Button*> selectors[] = {
        { "STOMPS", &footer->buttonViewStomps }, { "AMP & CAB", &footer->buttonViewAmpCab },
        { "EQ", &footer->buttonViewEq },         { "EFFECTS", &footer->buttonViewEffects },
        { "MIDI", &footer->buttonViewMidi },     { "TUNER", &footer->buttonTuner },
    };
    for (const int each : { 0, 1 })
    {
        lookAndFeel.setColourScheme (each);
        // The callback is called directly, so the editor takes up the new scheme before the
        // snapshots without waiting for a change message.
        editor->changeListenerCallback (&lookAndFeel);
        for (const int size : { 1, 2, 3 })
        {
            editor->applySizeMenuChoice (size);
            // Stomps lit, then MIDI, then the tuner (view 5).
            for (const int lit : { 0, 4, 5 })
            {
                // This only lights a selector; the editor's main view does not have to change for
                // the picture to be judged.
                footer->selectViewButton (lit);
                const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
                for (const auto& [name, button] : selectors)
                {
                    // The symbol stands in a square at the picture's left end (a third of its height
                    // from the left edge, 0.56 of its height high).
                    const auto drawn = editor->getLocalArea (button, button->getLocalBounds().toFloat());
                    const float h = drawn.getHeight();
                    // For a picture 50 high the square is 28 wide and centred 27.25 from the left
                    // edge, so it runs from 13.25 to 41.25. It is then widened to whole pixels so
                    // that no edge of the symbol is lost.
                    const auto symbol = juce::Rectangle<float> (h * 0.56f, h * 0.56f)
                                            .withCentre ({ drawn.getX() + h * 0.545f, drawn.getCentreY() })
                                            .getSmallestIntegerContainer();
                    // The face colour is taken from the picture less a fifth of its height on each
                    // side, which keeps the border out of the count. One pixel of sufficient
                    // contrast inside the square is enough to pass.
                    EXPECT_GE (
                        symbolContrast (snapshot, symbol, drawn.reduced (h * 0.2f).getSmallestIntegerContainer()), 4.5)
                        << "scheme " << each << ", size " << size << ": " << name
                        << (button->getToggleState() ? " lit" : "") << " at " << drawn.toString();
                }
            }
        }
    }
    lookAndFeel.setColourScheme (scheme);
    editor->changeListenerCallback (&lookAndFeel);
}
} // namespace corvane::test
