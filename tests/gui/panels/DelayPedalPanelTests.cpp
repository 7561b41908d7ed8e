/*
 * Tests the delay pedal's panel by acting on it as a host, a user and a loaded program would, then
 * reading back its knobs, texts, layout and colours. Parameters go in through hostWrite and come
 * back through value, while the model lives in the program's metadata and is followed on a tick.
 * The fixture replaces the panel's clock with a counter, so tap intervals are exact. A selector
 * change is handled on a later message-loop turn, so tests tick, pump or do both before checking.
 * Several tests also count undo actions: following the program adds none, a user's choice adds
 * one.
 */
#include "StandInPanelFixture.h"
#include "framework/core/Variant.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/panels/PedalDelayComponent.h"

using corvane::test::StandInPanelFixture;
using Knob = PedalDelayComponent::Knob;
using Caption = PedalDelayComponent::Caption;

namespace
{
// Holds one shown delay panel for each test, with short ways to reach its parts. The helpers
// dereference the panel pointer, so they work only after SetUp has run.
class DelayPedalPanel : public StandInPanelFixture
{
protected:
    // Points at the panel that show() creates and returns by reference; this class does not delete
    // it.
    PedalDelayComponent* delay = nullptr;
    // The panel's time in milliseconds. It moves only when a test adds to it, so the time a test
    // takes to run never changes a tap interval.
    int64_t now = 100000;

    // The base must be set up first because show() needs its window and processor. The clock goes
    // in before any tap can be made, and settling last lets the selector take up the program's
    // model before the test body starts.
    void SetUp() override
    {
        StandInPanelFixture::SetUp();
        delay = &show<PedalDelayComponent>();
        delay->setClock ([this] { return now; });
        settle();
    }

    // A tick, then the selector's pending change notification.
    void settle()
    {
        tick();
        window->pump (20);
    }

    // Chooses as a user does: the notification is asynchronous, so the panel's handler has not run
    // when setSelectedId returns. Without the pump the checks that follow would still see the
    // previous model's knobs and program value.
    void chooseModel (int itemId)
    {
        delay->getModelSelector().setSelectedId (itemId, juce::sendNotificationAsync);
        window->pump (20);
    }
    // Stands for a program load: it changes the metadata without an undo step and without telling
    // the panel, so the caller has to tick or settle before the selector shows it.
    void storeModelFromOutside (const char* model)
    {
        processor.setProgramMetadataWithoutUndo ("DelayModel", Norvex::Variant (Norvex::String (model)));
    }
    Norvex::String programModel() { return processor.getProgramMetadata ("DelayModel").getString(); }

    // The enum's values are used as positions in the panel's lists, so the order of the
    // enumerators has to match the order in which the panel builds its knobs, labels and captions.
    FilmStripKnob& knob (Knob k) { return *delay->getParts().knobs[(size_t) k]; }
    KnobListeningValueLabel& readout (Knob k) { return *delay->getParts().labels[(size_t) k]; }
    AutoResizableLabel& caption (Caption c) { return *delay->getParts().captions[(size_t) c]; }
    // Uses the bounds in the parent, which include the component's transform, so a scaled knob is
    // measured where it is drawn.
    juce::Point<float> shownCentre (juce::Component& c) { return c.getBoundsInParent().toFloat().getCentre(); }
};
} // namespace

TEST_F (DelayPedalPanel, EveryControlMovesItsIndexAndLearnsIt)
{
    // With sync off the time knob and the tap button are the live ones; the tempo knob is checked
    // separately below, once sync is on.
    hostWrite (78, 0.0f);
    chooseModel (3); // Tape shows the assignables
    settle();
    struct Row
    {
        juce::Component* control;
        int index;
    };
    auto& parts = delay->getParts();
    std::vector<Row> rows { { &parts.footswitch, 75 },
                            { &delay->getBpmSyncSwitch(), 78 },
                            { &delay->getPositionSwitch(), 85 } };
    // Knob::tempo is left out on purpose, since it takes the time knob's turn under sync.
    const std::pair<Knob, int> knobs[] = { { Knob::mix, 80 },          { Knob::time, 76 },
                                           { Knob::feedback, 79 },     { Knob::modDepth, 84 },
                                           { Knob::modRate, 83 },      { Knob::hpFilter, 81 },
                                           { Knob::lpFilter, 82 },     { Knob::assignable1, 183 },
                                           { Knob::assignable2, 184 }, { Knob::assignable3, 185 } };
    for (const auto& [k, index] : knobs)
        rows.push_back ({ &knob (k), index });

    for (const auto& row : rows)
    {
        // Models hide some knobs: the gesture needs the knob on screen.
        row.control->setVisible (true);
        checkBinding (*row.control, row.index);
    }

    // The tempo knob under sync, and the tap button's tap binding of the delay time.
    hostWrite (78, 1.0f);
    EXPECT_EQ (knob (Knob::tempo).getMidiLearnTarget().target, 77);
    // Starting low leaves room above, so the upward drag has to raise the value.
    hostWrite (77, 0.2f);
    traffic.clear();
    dragUp (knob (Knob::tempo), 12.0f);
    EXPECT_GT (value (77), 0.2f);
    // The whole drag is one gesture for the host, however many mouse moves it is made of.
    EXPECT_EQ (traffic.gestureBegins, 1);
    const auto& tap = delay->getTapButton().getMidiLearnTarget();
    EXPECT_EQ (tap.target, 76);
    // The learned range is in milliseconds, the same 1 to 2000 that the time display covers, and
    // the tap flag marks the binding as a tap instead of a plain value.
    EXPECT_EQ (tap.min, 1.0f);
    EXPECT_EQ (tap.max, 2000.0f);
    EXPECT_TRUE (tap.tap);
    // The lamp only indicates: it takes no part in MIDI learn and is disabled.
    EXPECT_EQ (parts.led.getMidiLearnListener(), nullptr);
    EXPECT_FALSE (parts.led.isEnabled());
}

// The counter runs 100000, 100500, 103000 and 103500 over the four clicks. The intervals after the
// first tap are therefore 500, 2500 and 500 ms, and the last click falls under sync, where it must
// have no effect.
TEST_F (DelayPedalPanel, TapsSetTheDelayTimeFromTheirInterval)
{
    hostWrite (78, 0.0f);
    auto& tap = delay->getTapButton();
    // The first tap: the longest time.
    hostWrite (76, 0.1f);
    // The value was put at 0.1 first, so reading 1.0 afterwards proves that the tap wrote it.
    // Clearing the record leaves only the tap's own gesture to count.
    traffic.clear();
    click (tap);
    EXPECT_EQ (value (76), 1.0f);
    EXPECT_EQ (traffic.gestureBegins, 1);
    EXPECT_EQ (traffic.gestureEnds, 1);

    now += 500;
    click (tap);
    // 500 ms of the 2000 ms maximum is 500 / 2000 = 0.25.
    EXPECT_FLOAT_EQ (value (76), 0.25f);
    tick();
    EXPECT_EQ (delay->getTimeDisplay().getText(), "500 ms");

    // 2500 ms is longer than the 2000 ms maximum, so the value stops at 1.0 instead of reaching
    // 1.25.
    now += 2500;
    click (tap);
    EXPECT_EQ (value (76), 1.0f);

    // Other buttons leave the last tap time alone.
    const auto last = delay->getLastTapTime();
    // The panel has one click handler for all its buttons. If it noted the time for each of them,
    // a press of the footswitch between two taps would shorten the measured interval.
    delay->buttonClicked (&delay->getParts().footswitch);
    delay->buttonClicked (&delay->getBpmSyncSwitch());
    EXPECT_EQ (delay->getLastTapTime(), last);

    // Under sync the tap dims and does nothing.
    hostWrite (78, 0.5f);
    EXPECT_FALSE (tap.isEnabled());
    EXPECT_FLOAT_EQ (tap.getAlpha(), 0.4f);
    // A tap that still worked would write 0.25 here for its 500 ms, so 0.3 staying in place shows
    // that the click was ignored.
    hostWrite (76, 0.3f);
    now += 500;
    click (tap);
    EXPECT_FLOAT_EQ (value (76), 0.3f);
    hostWrite (78, 0.0f);
    EXPECT_TRUE (tap.isEnabled());
    EXPECT_FLOAT_EQ (tap.getAlpha(), 1.0f);
}

TEST_F (DelayPedalPanel, DisplaysShowTheTimeOrTheDivision)
{
    hostWrite (78, 1.0f);
    // The values 0.99 and 1.0 give the same text: the top of the range belongs to the last
    // division and must not select one past the end of the list.
    for (const auto& [tempo, text] : { std::pair { 0.0f, "1/32 T" }, std::pair { 0.5f, "1/4" },
                                       std::pair { 0.99f, "2 D" }, std::pair { 1.0f, "2 D" } })
    {
        hostWrite (77, tempo);
        EXPECT_EQ (delay->getTempoDisplay().getText(), text) << tempo;
        // The readout builds its text on request, so it is refreshed by hand here; it has to agree
        // with the display, which follows the host's write.
        readout (Knob::tempo).refreshText();
        EXPECT_EQ (readout (Knob::tempo).getText(), text) << tempo;
    }
    hostWrite (78, 0.0f);
    // The bottom of the range reads 1 ms, not 0, and the middle reads 1000 ms.
    for (const auto& [time, text] :
         { std::pair { 0.0f, "1 ms" }, std::pair { 0.5f, "1000 ms" }, std::pair { 1.0f, "2000 ms" } })
    {
        hostWrite (76, time);
        EXPECT_EQ (delay->getTimeDisplay().getText(), text) << time;
    }
    // Sync counts as on from 0.5 upwards, so 0.49 is still off. Exactly one of the two knob and
    // display pairs shows at a time.
    for (const auto& [sync, synced] : { std::pair { 0.5f, true }, std::pair { 0.49f, false } })
    {
        hostWrite (78, sync);
        EXPECT_EQ (knob (Knob::tempo).isVisible(), synced);
        EXPECT_EQ (delay->getTempoDisplay().isVisible(), synced);
        EXPECT_EQ (knob (Knob::time).isVisible(), ! synced);
        EXPECT_EQ (delay->getTimeDisplay().isVisible(), ! synced);
    }
}

TEST_F (DelayPedalPanel, ModelsReshapeThePedal)
{
    auto& selector = delay->getModelSelector();
    // An assertion, because the loop below reads four items by position.
    ASSERT_EQ (selector.getNumItems(), 4);
    const char* names[] = { "Digital", "Analog", "Tape", "'50 Echo" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (selector.getItemText (i), names[i]);

    const auto shows = [this] (std::initializer_list<Knob> knobs, bool visible)
    {
        for (const Knob k : knobs)
            EXPECT_EQ (knob (k).isVisible(), visible) << (int) k;
    };

    chooseModel (3);
    // The name shown and the name stored differ: the item "Tape" is kept in the program as
    // DelayModelCassette.
    EXPECT_EQ (programModel(), Norvex::String ("DelayModelCassette"));
    shows ({ Knob::modDepth, Knob::modRate, Knob::hpFilter, Knob::lpFilter }, false);
    shows ({ Knob::assignable1, Knob::assignable2, Knob::assignable3 }, true);
    EXPECT_FALSE (caption (Caption::modDepthCaption).isVisible());
    EXPECT_EQ (caption (Caption::assignable1Caption).getText(), "LP FILTER");
    EXPECT_EQ (caption (Caption::assignable2Caption).getText(), "FLUTTER");
    EXPECT_EQ (caption (Caption::assignable3Caption).getText(), "CLIP");
    // The same parameter value means a different frequency in each model: 0.5 reads 1700 Hz here
    // and 2700 Hz once Analog is chosen below.
    hostWrite (183, 0.5f);
    readout (Knob::assignable1).refreshText();
    EXPECT_EQ (readout (Knob::assignable1).getText(), "1700 Hz");
    // Typing goes the other way, from text to value: 2400 in Tape's range puts the parameter at
    // its maximum of 1.0.
    corvane::test::typeInto (readout (Knob::assignable1), "2400");
    EXPECT_EQ (value (183), 1.0f);

    chooseModel (2);
    shows ({ Knob::assignable1 }, true);
    shows ({ Knob::assignable2, Knob::assignable3 }, false);
    EXPECT_FALSE (caption (Caption::assignable2Caption).isVisible());
    // Analog hides the second and third assignable captions but leaves the words Tape gave them.
    // Only visibility tells whether a caption applies.
    EXPECT_EQ (caption (Caption::assignable2Caption).getText(), "FLUTTER");
    EXPECT_EQ (caption (Caption::assignable3Caption).getText(), "CLIP");
    hostWrite (183, 0.5f);
    readout (Knob::assignable1).refreshText();
    EXPECT_EQ (readout (Knob::assignable1).getText(), "2700 Hz");

    chooseModel (1);
    shows ({ Knob::modDepth, Knob::modRate, Knob::hpFilter, Knob::lpFilter }, true);
    shows ({ Knob::assignable1, Knob::assignable2, Knob::assignable3 }, false);
    EXPECT_TRUE (caption (Caption::lpFilterCaption).isVisible());
    EXPECT_FALSE (caption (Caption::assignable1Caption).isVisible());

    chooseModel (4);
    shows ({ Knob::modDepth, Knob::modRate, Knob::hpFilter, Knob::lpFilter, Knob::assignable1, Knob::assignable2,
             Knob::assignable3 },
           false);
    shows ({ Knob::mix, Knob::feedback }, true);
}

// What the plug-in then plays for the stored model the processor's effect model tests hold.
TEST_F (DelayPedalPanel, AProgramsModelReachesTheSelector)
{
    chooseModel (1);
    storeModelFromOutside ("DelayModelCassette");
    // Counted after the outside store and before the panel follows it, so any undo step that
    // appears later was made by the panel.
    const int undo = undoActions();
    settle();
    EXPECT_EQ (delay->getModelSelector().getText(), "Tape");
    EXPECT_TRUE (knob (Knob::assignable3).isVisible());
    EXPECT_FALSE (knob (Knob::modDepth).isVisible());
    EXPECT_EQ (undoActions(), undo);

    // A model the pedal does not offer: no item, the model knobs at the origin, nothing written.
    storeModelFromOutside ("DelayModelSlapback");
    settle();
    EXPECT_EQ (delay->getModelSelector().getSelectedId(), 0);
    EXPECT_EQ (programModel(), Norvex::String ("DelayModelSlapback"));
    EXPECT_EQ (undoActions(), undo);
    EXPECT_NEAR (shownCentre (knob (Knob::mix)).x, 0.0f, 0.75f);
    EXPECT_NEAR (shownCentre (knob (Knob::mix)).y, 0.0f, 0.75f);
    EXPECT_NEAR (shownCentre (knob (Knob::time)).x, 0.0f, 0.75f);
    // Calls the handler directly while no item is selected. It must leave the stored name alone,
    // otherwise merely showing such a program would replace its model.
    delay->onModelChanged();
    EXPECT_EQ (programModel(), Norvex::String ("DelayModelSlapback"));
}

// The order matters. The tick selects Tape and leaves its change notification pending, then Analog
// is stored, then the pump runs the handler while the selector still shows Tape. If the handler
// stored what the selector shows, Cassette would overwrite Analog; the next settle then brings the
// selector to item 2.
TEST_F (DelayPedalPanel, AModelShownByARefreshNeverOverwritesOneLoadedBeforeItsHandlerRuns)
{
    chooseModel (1);
    const int undo = undoActions();
    // One preset's model shows on a tick; another preset loads before the next message-loop turn.
    storeModelFromOutside ("DelayModelCassette");
    tick();
    storeModelFromOutside ("DelayModelAnalog");
    window->pump (20);
    EXPECT_EQ (programModel(), Norvex::String ("DelayModelAnalog"));
    EXPECT_EQ (undoActions(), undo);
    settle();
    EXPECT_EQ (delay->getModelSelector().getSelectedId(), 2);
    EXPECT_TRUE (knob (Knob::assignable1).isVisible());
    EXPECT_EQ (programModel(), Norvex::String ("DelayModelAnalog"));
    EXPECT_EQ (undoActions(), undo);

    // The user's choice is stored as before.
    chooseModel (3);
    EXPECT_EQ (programModel(), Norvex::String ("DelayModelCassette"));
    EXPECT_EQ (undoActions(), undo + 1);
}

TEST_F (DelayPedalPanel, ModelChangesUndoAndRedo)
{
    // Fixes the model that the undo below has to return to, so the test does not depend on the
    // default one.
    chooseModel (1);
    const int undo = undoActions();
    chooseModel (2);
    EXPECT_EQ (undoActions(), undo + 1);
    ASSERT_TRUE (processor.getUndoHandler().undo());
    settle();
    EXPECT_EQ (programModel(), Norvex::String ("DelayModelDigital"));
    EXPECT_EQ (delay->getModelSelector().getSelectedId(), 1);
    EXPECT_TRUE (knob (Knob::modDepth).isVisible());
    // Following the undo wrote nothing, so the redo is still there.
    ASSERT_TRUE (processor.getUndoHandler().canRedo());
    ASSERT_TRUE (processor.getUndoHandler().redo());
    settle();
    EXPECT_EQ (programModel(), Norvex::String ("DelayModelAnalog"));
    EXPECT_EQ (delay->getModelSelector().getSelectedId(), 2);
    EXPECT_TRUE (knob (Knob::assignable1).isVisible());
}

// Selecting the first item of a new panel is a change like any other, so it could be mistaken for
// a user's choice. The second settle catches a write that the first one only set going.
TEST_F (DelayPedalPanel, ShowingThePanelRecordsNoUndoAction)
{
    const int undo = undoActions();
    auto& fresh = show<PedalDelayComponent>();
    settle();
    settle();
    EXPECT_NE (fresh.getModelSelector().getSelectedId(), 0);
    EXPECT_EQ (undoActions(), undo);
}

TEST_F (DelayPedalPanel, LayoutFollowsTheModelRows)
{
    ASSERT_EQ (delay->getWidth(), 301);
    const auto x = [this] (juce::Component& c) { return shownCentre (c).x; };
    auto& parts = delay->getParts();
    EXPECT_NEAR (x (parts.footswitch), 53.0f, 0.75f);
    EXPECT_NEAR (x (parts.led), 83.0f, 0.75f);
    EXPECT_NEAR (x (delay->getTapButton()), 247.0f, 0.75f);
    EXPECT_NEAR (x (delay->getModelSelector()), 150.0f, 0.75f);
    EXPECT_NEAR (x (delay->getTimeDisplay()), 252.0f, 0.75f);
    EXPECT_NEAR (x (delay->getTempoDisplay()), 252.0f, 0.75f);
    EXPECT_NEAR (x (caption (Caption::titleCaption)), 48.0f, 0.75f);
    EXPECT_EQ (delay->getModelSelector().getWidth(), 130);
    EXPECT_EQ (delay->getModelSelector().getHeight(), 18);

    struct Case
    {
        int itemId;
        float knobY, captionY;
    };
    // Analog uses its assignable knob and has the row at 109; Digital shows more knobs and has the
    // row at 74. Captions sit 35 pixels below their knobs in both, and the mix readout 40 above,
    // so at 69 and 34.
    for (const auto& c : { Case { 2, 109.0f, 144.0f }, Case { 1, 74.0f, 109.0f } })
    {
        SCOPED_TRACE (c.itemId);
        chooseModel (c.itemId);
        for (const Knob k : { Knob::mix, Knob::time, Knob::feedback })
            EXPECT_NEAR (shownCentre (knob (k)).y, c.knobY, 0.75f) << (int) k;
        for (const Caption cap : { Caption::mixCaption, Caption::timeCaption, Caption::feedbackCaption })
            EXPECT_NEAR (shownCentre (caption (cap)).y, c.captionY, 0.75f) << (int) cap;
        EXPECT_EQ (readout (Knob::mix).getBounds().getCentreY(), (int) c.knobY - 40);
    }
    chooseModel (2);
    EXPECT_NEAR (shownCentre (knob (Knob::assignable1)).y, 109.0f, 0.75f);
    EXPECT_NEAR (shownCentre (knob (Knob::assignable1)).x, 247.0f, 0.75f);
}

TEST_F (DelayPedalPanel, SelectorAndDisplaysTakeTheFaceColours)
{
    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    // The look-and-feel is one shared instance, so the scheme is put back at the end for the tests
    // that follow. The checks are EXPECTs, which carry on after a failure; a failing ASSERT would
    // return before the scheme is restored.
    const int schemeBefore = lookAndFeel.getColourScheme();
    auto& selector = delay->getModelSelector();
    for (const int scheme : { 0, 1 })
    {
        SCOPED_TRACE (scheme);
        // The panel's own colours, in either scheme.
        auto fresh = std::make_unique<PedalDelayComponent> (processor, "delay");
        auto& box = fresh->getModelSelector();
        EXPECT_EQ (box.findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xff89a7aa));
        EXPECT_EQ (box.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff456675));
        EXPECT_EQ (box.findColour (juce::ComboBox::outlineColourId), juce::Colour (0xff000000));
        EXPECT_EQ (fresh->getTimeDisplay().findColour (juce::Label::backgroundColourId), juce::Colour (0xff89a7aa));
        EXPECT_EQ (fresh->getTimeDisplay().findColour (juce::Label::outlineColourId), juce::Colour (0xff000000));
        EXPECT_EQ (fresh->getParts().captions[0]->findColour (juce::Label::textColourId), juce::Colour (0xff000000));

        // Probes of a painted panel: the displays' face and outline, the selector's face.
        fresh->setTopLeftPosition (0, 0);
        // This panel is not added to the window, so it is refreshed by hand before it is painted
        // into an image.
        fresh->refresh();
        const auto image = corvane::test::snapshotOf (*fresh);
        const auto display = fresh->getTimeDisplay().getBounds();
        // Three pixels in from the left edge is past the outline and on the face; the edge pixel
        // itself is the outline.
        EXPECT_EQ (image.getPixelAt (display.getX() + 3, display.getCentreY()), juce::Colour (0xff89a7aa));
        EXPECT_EQ (image.getPixelAt (display.getX(), display.getCentreY()), juce::Colour (0xff000000));
        const auto boxArea = fresh->getModelSelector().getBounds();
        EXPECT_EQ (image.getPixelAt (boxArea.getX() + 4, boxArea.getCentreY()), juce::Colour (0xff89a7aa));

        lookAndFeel.setColourScheme (scheme);
        window->pump (30);
    }
    // After scheme changes (a new processor sets the scheme again) the selector keeps the pedal's face:
    // the main look-and-feel's colours do not reach it.
    EXPECT_EQ (selector.findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xff89a7aa));
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId), juce::Colour (0xff000000));
    EXPECT_EQ (selector.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff456675));
    EXPECT_EQ (selector.findColour (juce::ComboBox::focusedOutlineColourId), juce::Colour (0xff000000));
    lookAndFeel.setColourScheme (schemeBefore);
    window->pump (30);
}
