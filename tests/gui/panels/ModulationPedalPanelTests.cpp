#include "StandInPanelFixture.h"
#include "framework/core/Variant.h"
#include "gui/panels/PedalChorusComponent.h"
#include "gui/panels/PedalTremoloComponent.h"

#include <cmath>

namespace
{
// The pedals whose models live in the program: the selector follows it on a tick, and its change
// notification arrives through the message loop.
class ModelPedalPanel : public corvane::test::StandInPanelFixture
{
protected:
    // The tick comes first, because it is what makes the selector change; the pump then delivers
    // the change notification that this leaves pending.
    void settle()
    {
        tick();
        window->pump (20);
    }
    // Takes the selector as an argument so that both pedals can use it. The pump runs the panel's
    // handler, without which the knobs would still be those of the previous model.
    void chooseModel (juce::ComboBox& selector, int itemId)
    {
        selector.setSelectedId (itemId, juce::sendNotificationAsync);
        window->pump (20);
    }
    Norvex::String programModel (const char* key) { return processor.getProgramMetadata (key).getString(); }
    static juce::Point<float> shownCentre (juce::Component& c) { return c.getBoundsInParent().toFloat().getCentre(); }
    // Moves the knob without a notification, so the text for any position can be read without
    // sending a value to the host. The label takes its text from the knob, hence the refresh
    // between the two.
    static juce::String readout (KnobListeningValueLabel& label, FilmStripKnob& knob, double position)
    {
        knob.setValue (position, juce::dontSendNotification);
        label.refreshText();
        return label.getText();
    }
};

// Shows the tremolo with sync off and its clock in the test's hands. The processor keeps the rates
// that taps hand over, so a test can check them in hertz.
class TremoloPedalPanel : public ModelPedalPanel
{
protected:
    using Knob = PedalTremoloComponent::Knob;
    using Caption = PedalTremoloComponent::Caption;
    PedalTremoloComponent* tremolo = nullptr;
    // Milliseconds on the panel's clock; it moves only when a test adds to it.
    int64_t now = 50000;

    void SetUp() override
    {
        ModelPedalPanel::SetUp();
        // Turns sync off before the panel exists, so each test starts with the rate knob showing
        // and the tap button live.
        parameter (188).setValueNotifyingHost (0.0f);
        tremolo = &show<PedalTremoloComponent>();
        tremolo->setClock ([this] { return now; });
        settle();
    }

    FilmStripKnob& knob (Knob k) { return *tremolo->getParts().knobs[(size_t) k]; }
    KnobListeningValueLabel& label (Knob k) { return *tremolo->getParts().labels[(size_t) k]; }
    AutoResizableLabel& caption (Caption c) { return *tremolo->getParts().captions[(size_t) c]; }
    void choose (int itemId) { chooseModel (tremolo->getModelSelector(), itemId); }

    // Taps the tap button at these intervals (the first tap now).
    void tapAt (std::initializer_list<int> intervals)
    {
        // One click more than there are intervals: two intervals make three taps, the fewest that
        // give a rate.
        click (tremolo->getTapButton());
        for (const int interval : intervals)
        {
            now += interval;
            click (tremolo->getTapButton());
        }
    }
    // The last rate in hertz a tap handed to the rig (each engine limits it to its own range: the
    // processor's rig monitor tests hold how), and how many were handed.
    float tappedRate() const { return processor.tappedRates.empty() ? -1.0f : processor.tappedRates.back(); }
    // Comparing counts shows that no new rate was handed over; the last rate alone would look the
    // same after a repeat of an equal tempo.
    size_t taps() const { return processor.tappedRates.size(); }
};
} // namespace

TEST_F (TremoloPedalPanel, EveryControlMovesItsIndexAndLearnsIt)
{
    choose (3);
    const std::pair<juce::Component*, int> rows[] = {
        { &tremolo->getParts().footswitch, 110 },
        { &tremolo->getBpmSyncSwitch(), 188 },
        { &knob (Knob::rate), 111 },
        { &knob (Knob::depth), 112 },
        { &knob (Knob::phase), 187 },
        { &knob (Knob::assignable1), 189 },
        { &knob (Knob::assignable2), 190 },
        { &knob (Knob::assignable3), 191 },
    };
    for (const auto& [control, index] : rows)
    {
        // Some models hide some of these knobs, and a control has to be visible to take the mouse.
        control->setVisible (true);
        checkBinding (*control, index);
    }
    // The tempo knob shows under sync, where the rate knob was.
    hostWrite (188, 1.0f);
    ASSERT_TRUE (knob (Knob::tempo).isVisible());
    ASSERT_FALSE (knob (Knob::rate).isVisible());
    // Checked apart from the rows above because this knob appears only once sync is on.
    checkBinding (knob (Knob::tempo), 186);
    const auto& tap = tremolo->getTapButton().getMidiLearnTarget();
    EXPECT_EQ (tap.target, 111);
    // The learned tap range is in hertz, 0.01 to 100, although the taps themselves are measured in
    // milliseconds.
    EXPECT_FLOAT_EQ (tap.min, 0.01f);
    EXPECT_FLOAT_EQ (tap.max, 100.0f);
    EXPECT_TRUE (tap.tap);
}

TEST_F (TremoloPedalPanel, TapsSetTheRateFromTheMeanOfTwoIntervals)
{
    // Every engine takes the rate, whichever model plays.
    struct Case
    {
        int itemId;
        std::initializer_list<int> intervals;
        float hertz;
    };
    // The rate is 1000 divided by the mean interval. For 400 and 600 ms the mean is 500 ms, giving
    // 2 Hz; a rate from the last interval alone would be about 1.67 Hz.
    for (const auto& c :
         { Case { 2, { 500, 500 }, 2.0f }, Case { 2, { 250, 250 }, 4.0f }, Case { 2, { 400, 600 }, 2.0f },
           Case { 1, { 500, 500 }, 2.0f }, Case { 1, { 250, 250 }, 4.0f } })
    {
        SCOPED_TRACE (juce::String (c.itemId) + " " + juce::String (c.hertz));
        choose (c.itemId);
        now += 5000; // a pause: the history starts again
        tapAt (c.intervals);
        EXPECT_NEAR (tappedRate(), c.hertz, 1e-4f);
    }

    // After a pause the first two taps change nothing.
    choose (2);
    hostWrite (111, 0.1f);
    now += 5000;
    traffic.clear();
    // The cases above have already left rates in the record, so the test compares with the count
    // so far instead of zero.
    const size_t before = taps();
    // One interval means two taps, one short of a rate, so neither the processor nor the host may
    // hear of it.
    tapAt ({ 500 });
    EXPECT_EQ (taps(), before);
    EXPECT_TRUE (traffic.changes.empty());

    // 3000 ms is still a beat (which each engine limits to its range); 3001 ms is not.
    for (const int itemId : { 2, 1 })
    {
        choose (itemId);
        now += 5000;
        // Two intervals of 3000 ms give 1000 / 3000, a third of a hertz. The 5000 ms pause before
        // them is over the limit, so taps from the previous pass do not count.
        tapAt ({ 3000, 3000 });
        EXPECT_NEAR (tappedRate(), 1.0f / 3.0f, 1e-4f) << itemId;
    }
    choose (2);
    now += 5000;
    const size_t beats = taps();
    // At 3001 ms each tap is too late to continue the last one, so the history starts again every
    // time and three taps still give no rate.
    tapAt ({ 3001, 3001 });
    EXPECT_EQ (taps(), beats);
}

TEST_F (TremoloPedalPanel, TheHostTakesTheRateOfThePlayingEngineInOneGesture)
{
    // The engines' answers: the multimode tremolo's and the plain pair's normalised rates.
    processor.tremoloRates = { 0.25f, 0.75f };
    // The two prepared answers differ, so the value that reaches the host tells which engine was
    // asked: 0.75 for Digital and 0.25 for Pump.
    for (const auto& [itemId, digital] : { std::pair { 1, true }, std::pair { 2, false } })
    {
        SCOPED_TRACE (itemId);
        choose (itemId);
        now += 5000;
        click (tremolo->getTapButton());
        now += 250;
        click (tremolo->getTapButton());
        now += 250;
        // Cleared just before the third tap, so the single gesture counted belongs to the tap that
        // completes the rate.
        traffic.clear();
        click (tremolo->getTapButton());
        EXPECT_EQ (traffic.gestureBegins, 1);
        EXPECT_EQ (traffic.gestureEnds, 1);
        // Two intervals of 250 ms give 1000 / 250 = 4 Hz, whichever engine plays.
        EXPECT_NEAR (tappedRate(), 4.0f, 1e-4f);
        EXPECT_FLOAT_EQ (value (111), digital ? 0.75f : 0.25f);
    }
}

TEST_F (TremoloPedalPanel, EachPanelKeepsItsOwnTaps)
{
    choose (2);
    // Declared before its panel and so destroyed after it, which keeps the processor alive for as
    // long as the panel refers to it.
    corvane::test::StandInEditorHost other;
    PedalTremoloComponent otherPanel (other, "other");
    window->addAndMakeVisible (otherPanel);
    otherPanel.setTopLeftPosition (320, 0);
    // Both panels read the same counter, so only their tap histories can differ.
    otherPanel.setClock ([this] { return now; });

    // Alternate taps 100 ms apart: this panel taps at 0, 200, 400 ms (5 Hz); the other only twice.
    for (int i = 0; i < 5; ++i)
    {
        // Even passes tap this panel and odd passes the other, at 0, 100, 200, 300 and 400 ms.
        // With a shared history this panel would see 100 ms intervals and report 10 Hz instead of
        // 5.
        click (i % 2 == 0 ? static_cast<juce::Component&> (tremolo->getTapButton())
                          : static_cast<juce::Component&> (otherPanel.getTapButton()));
        now += 100;
    }
    EXPECT_NEAR (tappedRate(), 5.0f, 1e-3f);
    // The other panel had two taps, at 100 and 300 ms, which is one interval and not yet a rate.
    EXPECT_TRUE (other.tappedRates.empty());
    // The window only refers to this local panel and does not own it, so it is taken out before it
    // goes out of scope.
    window->removeChildComponent (&otherPanel);
}

TEST_F (TremoloPedalPanel, SyncDimsTheTapAndShowsTheTempoWhereTheRateWas)
{
    choose (1);
    // Measured before sync is switched on, while the rate knob is the one on show.
    const auto ratePoint = shownCentre (knob (Knob::rate));
    hostWrite (188, 1.0f);
    EXPECT_FALSE (tremolo->getTapButton().isEnabled());
    EXPECT_FLOAT_EQ (tremolo->getTapButton().getAlpha(), 0.4f);
    EXPECT_FALSE (knob (Knob::rate).isVisible());
    EXPECT_TRUE (knob (Knob::tempo).isVisible());
    EXPECT_EQ (shownCentre (knob (Knob::tempo)), ratePoint);
    EXPECT_EQ (readout (label (Knob::tempo), knob (Knob::tempo), 0.5), "1/4");
    // The caption stays in place under sync and serves both knobs, so it keeps the word RATE.
    EXPECT_TRUE (caption (Caption::rateCaption).isVisible());
    EXPECT_EQ (caption (Caption::rateCaption).getText(), "RATE");
    const auto before = value (111);
    now += 5000;
    // Three taps at a steady 500 ms would give 2 Hz if the button were live, so the unchanged
    // value shows that the taps were ignored.
    tapAt ({ 500, 500 });
    EXPECT_EQ (value (111), before);
    hostWrite (188, 0.0f);
    EXPECT_TRUE (tremolo->getTapButton().isEnabled());
    EXPECT_TRUE (knob (Knob::rate).isVisible());
}

TEST_F (TremoloPedalPanel, ModelsReshapeThePedal)
{
    // The panel's middle falls on a half pixel. Components sit on whole pixels, so the checks
    // compare with 150 and allow 0.75 either way.
    const float c = 150.5f;
    choose (2); // Pump
    EXPECT_TRUE (knob (Knob::phase).isVisible());
    EXPECT_NEAR (shownCentre (knob (Knob::phase)).x, std::trunc (c), 0.75f);
    EXPECT_NEAR (shownCentre (knob (Knob::phase)).y, 59.0f, 0.75f);
    EXPECT_NEAR (shownCentre (knob (Knob::rate)).y, 117.0f, 0.75f);
    EXPECT_NEAR (shownCentre (knob (Knob::depth)).y, 117.0f, 0.75f);
    // Three steps divide the knob's travel into the letters A, B and C, read below at 0.1, 0.5 and
    // 0.9.
    EXPECT_EQ (knob (Knob::phase).getNumberOfSteps(), 3);
    EXPECT_EQ (readout (label (Knob::phase), knob (Knob::phase), 0.1), "A");
    EXPECT_EQ (readout (label (Knob::phase), knob (Knob::phase), 0.5), "B");
    EXPECT_EQ (readout (label (Knob::phase), knob (Knob::phase), 0.9), "C");
    EXPECT_EQ (readout (label (Knob::rate), knob (Knob::rate), 0.5), "10.01 Hz");

    choose (1); // Digital
    EXPECT_FALSE (knob (Knob::phase).isVisible());
    EXPECT_FALSE (caption (Caption::phaseCaption).isVisible());
    EXPECT_NEAR (shownCentre (knob (Knob::rate)).y, 93.0f, 0.75f);
    EXPECT_NEAR (shownCentre (knob (Knob::depth)).y, 93.0f, 0.75f);
    // The same knob position reads 10.01 Hz under Pump and 5.50 Hz here, because Digital has a
    // rate range of its own.
    EXPECT_EQ (readout (label (Knob::rate), knob (Knob::rate), 0.5), "5.50 Hz");

    // What a model makes of the first assignable knob: its caption, and the text on either side of
    // the middle.
    struct Switch
    {
        int itemId;
        const char* caption;
        const char* low;
        const char* high;
    };
    for (const auto& s : { Switch { 3, "TYPE", "Type 1", "Type 2" }, Switch { 4, "DIR.", "R-L", "L-R" } })
    {
        SCOPED_TRACE (s.caption);
        choose (s.itemId);
        EXPECT_TRUE (knob (Knob::assignable1).isVisible());
        EXPECT_NEAR (shownCentre (knob (Knob::assignable1)).x, std::trunc (c), 0.75f);
        EXPECT_NEAR (shownCentre (knob (Knob::assignable1)).y, 59.0f, 0.75f);
        EXPECT_EQ (caption (Caption::assignable1Caption).getText(), s.caption);
        EXPECT_EQ (readout (label (Knob::assignable1), knob (Knob::assignable1), 0.2), s.low);
        EXPECT_EQ (readout (label (Knob::assignable1), knob (Knob::assignable1), 0.7), s.high);
        EXPECT_EQ (readout (label (Knob::rate), knob (Knob::rate), 0.5), "10.01 Hz");
    }
    // No tremolo model shows the second and third assignable knobs, although their parameters stay
    // bound.
    for (const int itemId : { 1, 2, 3, 4 })
    {
        choose (itemId);
        EXPECT_FALSE (knob (Knob::assignable2).isVisible());
        EXPECT_FALSE (knob (Knob::assignable3).isVisible());
    }
}

TEST_F (TremoloPedalPanel, AProgramsModelShowsWithoutAnUndoStepAndUndoRedoWork)
{
    choose (1);
    processor.setProgramMetadataWithoutUndo ("TremoloModel", Norvex::Variant (Norvex::String ("TremoloModelPump")));
    // Counted once the program has changed but before the panel follows, so a step recorded by the
    // panel would show in the next comparison.
    const int undo = undoActions();
    settle();
    EXPECT_EQ (tremolo->getModelSelector().getText(), "Pump");
    EXPECT_TRUE (knob (Knob::phase).isVisible());
    EXPECT_EQ (undoActions(), undo);

    choose (3);
    // A choice in the selector is the user's own edit, so it adds exactly one step, and that step
    // is what the undo takes back to Pump.
    EXPECT_EQ (undoActions(), undo + 1);
    ASSERT_TRUE (processor.getUndoHandler().undo());
    settle();
    EXPECT_EQ (tremolo->getModelSelector().getText(), "Pump");
    // This works only if following the undo wrote nothing, since a new action would have removed
    // the redo.
    ASSERT_TRUE (processor.getUndoHandler().redo());
    settle();
    EXPECT_EQ (programModel ("TremoloModel"), Norvex::String ("TremoloModelVintage"));
    EXPECT_EQ (tremolo->getModelSelector().getText(), "Vintage");

    processor.setProgramMetadataWithoutUndo ("TremoloModel", Norvex::Variant (Norvex::String ("TremoloModelVowel")));
    settle();
    // The selector has no item for this model, so it shows none, and the knobs are left at the
    // panel's origin instead of keeping the places of the last model.
    EXPECT_EQ (tremolo->getModelSelector().getSelectedId(), 0);
    EXPECT_NEAR (shownCentre (knob (Knob::depth)).x, 0.0f, 0.75f);
}

TEST_F (TremoloPedalPanel, SelectorAndCaptionsTakeThePedalsColours)
{
    auto& selector = tremolo->getModelSelector();
    EXPECT_EQ (selector.findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xff97bd58));
    EXPECT_EQ (selector.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff507925));
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId), juce::Colour (0xff000000));
    for (auto& label : tremolo->getParts().captions)
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xff000000));
    // The colour lookups above show what is set; the painted image shows that the selector really
    // draws with it. The probe is four pixels inside the left edge, clear of the outline.
    const auto image = corvane::test::snapshotOf (*tremolo);
    const auto box = selector.getBounds();
    EXPECT_EQ (image.getPixelAt (box.getX() + 4, box.getCentreY()), juce::Colour (0xff97bd58));
}

namespace
{
// The chorus has no tap button and no sync, so its fixture needs neither a clock nor a parameter
// set beforehand.
class ChorusPedalPanel : public ModelPedalPanel
{
protected:
    using Knob = PedalChorusComponent::Knob;
    using Caption = PedalChorusComponent::Caption;
    PedalChorusComponent* chorus = nullptr;

    void SetUp() override
    {
        ModelPedalPanel::SetUp();
        chorus = &show<PedalChorusComponent>();
        settle();
    }
    FilmStripKnob& knob (Knob k) { return *chorus->getParts().knobs[(size_t) k]; }
    KnobListeningValueLabel& label (Knob k) { return *chorus->getParts().labels[(size_t) k]; }
    AutoResizableLabel& caption (Caption c) { return *chorus->getParts().captions[(size_t) c]; }
    void choose (int itemId) { chooseModel (chorus->getModelSelector(), itemId); }
};
} // namespace

TEST_F (ChorusPedalPanel, EveryControlMovesItsIndexAndLearnsIt)
{
    const std::pair<juce::Component*, int> rows[] = {
        { &chorus->getParts().footswitch, 96 },
        { &knob (Knob::rate), 97 },
        { &knob (Knob::depth), 98 },
        { &knob (Knob::level), 99 },
        { &knob (Knob::assignable1), 180 },
        { &knob (Knob::assignable2), 181 },
        { &knob (Knob::assignable3), 182 },
    };
    for (const auto& [control, index] : rows)
    {
        // The first assignable knob appears only in some models and the other two are hidden in
        // Juno, so each is made visible before it is dragged.
        control->setVisible (true);
        checkBinding (*control, index);
    }
    // The model is program metadata and not a host parameter, so the selector must not be a
    // control that MIDI learn can bind.
    EXPECT_EQ (dynamic_cast<MidiConfigurableControl*> (&chorus->getModelSelector()), nullptr);
}

TEST_F (ChorusPedalPanel, ModelsReshapeThePedal)
{
    const char* names[] = { "Digital", "Ensemble", "Juno", "Phaser Chorus" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (chorus->getModelSelector().getItemText (i), names[i]);

    choose (1);
    // The number of decimals depends on the model as well as the range: Digital shows one,
    // Ensemble and Phaser Chorus show two.
    EXPECT_EQ (readout (label (Knob::rate), knob (Knob::rate), 0.5), "0.6 Hz");
    choose (2);
    EXPECT_TRUE (knob (Knob::depth).isVisible());
    EXPECT_EQ (readout (label (Knob::rate), knob (Knob::rate), 1.0), "100.00 Hz");
    choose (4);
    EXPECT_FALSE (knob (Knob::depth).isVisible());
    EXPECT_EQ (readout (label (Knob::rate), knob (Knob::rate), 0.5), "5.10 Hz");

    choose (3);
    // Juno has neither rate nor depth, so their knobs and the rate caption go, leaving the level
    // and a two-way type knob on one row at 93.
    EXPECT_FALSE (knob (Knob::rate).isVisible());
    EXPECT_FALSE (knob (Knob::depth).isVisible());
    EXPECT_FALSE (caption (Caption::rateCaption).isVisible());
    EXPECT_TRUE (knob (Knob::level).isVisible());
    EXPECT_TRUE (knob (Knob::assignable1).isVisible());
    EXPECT_NEAR (shownCentre (knob (Knob::level)).y, 93.0f, 0.75f);
    EXPECT_NEAR (shownCentre (knob (Knob::assignable1)).y, 93.0f, 0.75f);
    EXPECT_EQ (caption (Caption::assignable1Caption).getText(), "TYPE");
    // The type changes at the middle of the travel: 0.49 is still Type 1 and 0.5 is already Type
    // 2.
    EXPECT_EQ (readout (label (Knob::assignable1), knob (Knob::assignable1), 0.49), "Type 1");
    EXPECT_EQ (readout (label (Knob::assignable1), knob (Knob::assignable1), 0.5), "Type 2");
    // What the multimode chorus then plays the processor's effect model tests hold.
    EXPECT_EQ (programModel ("ChorusModel"), Norvex::String ("ChorusModelJuno"));
    EXPECT_FALSE (knob (Knob::assignable2).isVisible());
    EXPECT_FALSE (knob (Knob::assignable3).isVisible());
}

TEST_F (ChorusPedalPanel, SelectorAndCaptionsTakeThePedalsColours)
{
    auto& selector = chorus->getModelSelector();
    EXPECT_EQ (selector.findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xffc6aa57));
    EXPECT_EQ (selector.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff806523));
    for (auto& label : chorus->getParts().captions)
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xff000000));
    const auto image = corvane::test::snapshotOf (*chorus);
    const auto box = selector.getBounds();
    // Reads a painted pixel inside the selector's left edge, so a look-and-feel that ignored the
    // colour set on the box would fail here.
    EXPECT_EQ (image.getPixelAt (box.getX() + 4, box.getCentreY()), juce::Colour (0xffc6aa57));
}
