/*
 * Shows the pedals whose controls need more than a plain row of knobs and checks the host index
 * behind a control, its place on the panel and the text of its readout. PedalPanels supplies the
 * shared checks; the fixtures derived from it show their pedal in SetUp, or describe two pedals in
 * a table so that one test body can run over both. A test writes a host value or works a control,
 * then compares the parameter, the knob's frame or the label.
 */
#include "StandInPanelFixture.h"
#include "gui/panels/PedalGraphicEqComponent.h"
#include "gui/panels/PedalOctaverComponent.h"
#include "gui/panels/PedalSpaceverbComponent.h"
#include "gui/panels/PedalTreadleComponents.h"

using corvane::test::readoutAt;
using corvane::test::StandInPanelFixture;
using corvane::test::typeInto;

namespace
{
// The pedals beyond the plain knob table: graphic equaliser faders, the octaver's two shift knobs,
// the tall treadle pedals and the shimmer reverb with its two-position knob.
class PedalPanels : public StandInPanelFixture
{
protected:
    // getBoundsInParent counts the control's transform, which getBounds leaves out, so this is the
    // centre as seen on the panel; the float conversion comes first so that an odd width keeps its
    // half pixel.
    static juce::Point<float> shownCentre (juce::Component& c) { return c.getBoundsInParent().toFloat().getCentre(); }

    // A drag (or click) of the control raises its host index, which the plug-in's routing hands to the
    // tracer chain; where each index lands there the processor's routing tests hold.
    void expectRaises (juce::Component& control, int index)
    {
        SCOPED_TRACE (index);
        // The start at 0.1 is below half, so a button begins off and its click turns it on, and a
        // knob has room to rise under the 15-pixel drag.
        hostWrite (index, 0.1f);
        if (auto* button = dynamic_cast<juce::Button*> (&control))
            click (*button);
        else
            dragUp (control, 15.0f);
        EXPECT_GT (value (index), 0.1f);
    }
};

void expectCentre (juce::Component& child, float x, float y)
{
    // Bounds come in whole pixels, so a scaled control's centre can miss the ideal by a fraction
    // of a pixel; 0.75 allows for that and still catches a control that is a whole pixel off.
    const auto centre = child.getBoundsInParent().toFloat().getCentre();
    EXPECT_NEAR (centre.x, x, 0.75f);
    EXPECT_NEAR (centre.y, y, 0.75f);
}
} // namespace

TEST_F (PedalPanels, GraphicEqFadersMoveTheirBands)
{
    auto& eq = show<PedalGraphicEqComponent>();
    checkBinding (eq.getParts().footswitch, 116);
    // Bands take consecutive indices from 117, so band 2 answers to 119, the index the readout
    // test reads.
    for (int band = 0; band < PedalGraphicEqComponent::bandCount; ++band)
        checkBinding (eq.getFader (band), 117 + band);
    EXPECT_EQ (eq.getParts().led.getMidiLearnListener(), nullptr);
    expectRaises (eq.getFader (0), 117);
}

TEST_F (PedalPanels, GraphicEqFadersStandInTheirColumnsUnderTheirReadouts)
{
    auto& eq = show<PedalGraphicEqComponent>();
    ASSERT_EQ (eq.getWidth(), 301);
    const float columns[] = { 97, 117, 137, 162, 182, 203 };
    for (const double r : { 1.0, 2.0 })
    {
        SCOPED_TRACE (r);
        eq.setSize ((int) (301 * r), (int) (280 * r));
        for (int band = 0; band < PedalGraphicEqComponent::bandCount; ++band)
        {
            auto& fader = eq.getFader (band);
            expectCentre (fader, columns[band] * (float) r, 114.0f * (float) r);
            // 250 pixels of travel at 0.4: y 64 to 164.
            EXPECT_NEAR (fader.getBoundsInParent().getHeight(), 100.0 * r, 1.5);
            // The readouts are moved, not transformed: getBounds already gives their scaled
            // centre, while the width stays 60 at either size.
            EXPECT_EQ (eq.getFaderLabel (band).getBounds().getCentre(),
                       juce::Point<int> ((int) columns[band], 27) * (int) r);
            EXPECT_EQ (eq.getFaderLabel (band).getWidth(), 60);
        }
    }
    auto& label = eq.getFaderLabel (2);
    EXPECT_EQ (readoutAt (label, eq.getFader (2), 1.0), "18.0 dB");
    EXPECT_EQ (readoutAt (label, eq.getFader (2), 0.0), "-18.0 dB");
    EXPECT_EQ (readoutAt (label, eq.getFader (2), 0.5), "0 dB");
    // The faders run from -18 to 18 dB over a travel of 0 to 1, so 9 dB is (9 + 18) / 36 = 0.75.
    // Typing must reach the host as well as the fader, here at 117 + 2 = 119.
    typeInto (label, "9 dB");
    EXPECT_DOUBLE_EQ (eq.getFader (2).getValue(), 0.75);
    EXPECT_FLOAT_EQ (value (119), 0.75f);
}

namespace
{
class OctaverPanel : public PedalPanels
{
protected:
    using Knob = PedalOctaverComponent::Knob;
    PedalOctaverComponent* octaver = nullptr;

    void SetUp() override
    {
        PedalPanels::SetUp();
        octaver = &show<PedalOctaverComponent>();
        tick();
    }
    FilmStripKnob& knob (Knob k) { return *octaver->getParts().knobs[(size_t) k]; }
    KnobListeningValueLabel& label (Knob k) { return *octaver->getParts().labels[(size_t) k]; }
};
} // namespace

TEST_F (OctaverPanel, ControlsMoveTheirIndices)
{
    // Semitone mode starts off, which leaves the continuous knob as the one on show for the drag;
    // the two shift knobs share index 152 and are shown one at a time.
    hostWrite (153, 0.0f);
    checkBinding (octaver->getParts().footswitch, 151);
    checkBinding (knob (Knob::dry), 154);
    checkBinding (knob (Knob::wet), 155);
    checkBinding (knob (Knob::continuousShift), 152);
    expectRaises (knob (Knob::continuousShift), 152);
    // The switch's click turns semitone mode on, which shows the stepped knob at the next tick.
    checkBinding (octaver->getModeSwitch(), 153);
    hostWrite (153, 1.0f);
    ASSERT_TRUE (knob (Knob::steppedShift).isVisible());
    checkBinding (knob (Knob::steppedShift), 152);
}

TEST_F (OctaverPanel, TheModeChoosesTheShiftKnobAndItsReadout)
{
    struct Case
    {
        float mode;
        bool semitones;
    };
    for (const auto& c : { Case { 0.5f, true }, Case { 1.0f, true }, Case { 0.49f, false }, Case { 0.0f, false } })
    {
        SCOPED_TRACE (c.mode);
        hostWrite (153, c.mode);
        EXPECT_EQ (knob (Knob::steppedShift).isVisible(), c.semitones);
        EXPECT_EQ (knob (Knob::continuousShift).isVisible(), ! c.semitones);
        EXPECT_EQ (octaver->getModeSwitch().getToggleState(), c.semitones);
        // Both shift knobs follow the shift, in the same place.
        EXPECT_EQ (shownCentre (knob (Knob::steppedShift)), shownCentre (knob (Knob::continuousShift)));
    }

    // Semitones: the readout follows the shift at each tick, without a drag.
    hostWrite (153, 0.5f);
    struct Step
    {
        float shift;
        int frame;
        const char* text;
    };
    // The 13 frames are the semitones from -12 to 0: the shift times 12, rounded, gives the frame,
    // and the frame minus 12 the text. So 0.97 gives 11.64, frame 12 and "0", while 0.92 gives
    // 11.04, frame 11 and "-1".
    for (const auto& s : { Step { 0.5f, 6, "-6" }, Step { 1.0f, 12, "0" }, Step { 0.0f, 0, "-12" },
                           Step { 0.97f, 12, "0" }, Step { 0.92f, 11, "-1" } })
    {
        SCOPED_TRACE (s.shift);
        hostWrite (152, s.shift);
        EXPECT_EQ (knob (Knob::steppedShift).getCurrentFrameIndex(), s.frame);
        EXPECT_EQ (label (Knob::steppedShift).getText(), s.text);
    }
    // Typed values are proportions of the travel.
    for (const auto& [typed, expected] :
         { std::pair { "0.5", 0.5f }, std::pair { "-3", 0.0f }, std::pair { "7", 1.0f } })
    {
        // The start at 0.25 matches no expected result, so a typed text that is ignored would
        // fail. Even in semitone mode "-3" is not read as semitones: it lies below the travel and
        // ends at 0, as "7" ends at 1.
        knob (Knob::steppedShift).setValue (0.25, juce::dontSendNotification);
        typeInto (label (Knob::steppedShift), typed);
        EXPECT_FLOAT_EQ (value (152), expected) << typed;
    }

    hostWrite (153, 0.0f);
    EXPECT_EQ (readoutAt (label (Knob::continuousShift), knob (Knob::continuousShift), 0.5), "-6.0");
    EXPECT_EQ (readoutAt (label (Knob::dry), knob (Knob::dry), 0.5), "50 %");
}

TEST_F (OctaverPanel, ControlsStandWhereTheirTableSays)
{
    ASSERT_EQ (octaver->getWidth(), 301);
    expectCentre (octaver->getParts().footswitch, 150, 235);
    expectCentre (octaver->getParts().led, 180, 235);
    expectCentre (knob (Knob::dry), 112, 59);
    expectCentre (knob (Knob::wet), 188, 59);
    expectCentre (knob (Knob::continuousShift), 150, 135);
    expectCentre (octaver->getModeSwitch(), 195, 139);
    EXPECT_EQ (label (Knob::steppedShift).getBounds().getCentre(), juce::Point<int> (150, 95));
    EXPECT_EQ (knob (Knob::steppedShift).getFrameCount(), 13);
}

namespace
{
// Runs the volume and wah panels through the same test bodies. Their classes differ, so the table
// stores a pointer to a showPanel instantiation, and partsOf finds the parts again from the common
// base.
class TreadlePanels : public PedalPanels
{
protected:
    struct Treadle
    {
        const char* name;
        Norvex::juce_ext::AudioApplicationEditor& (TreadlePanels::*show)();
        int status;
        int treadle;
    };
    // Returning the common base gives both instantiations one signature, as the show field
    // requires.
    template <typename Panel>
    Norvex::juce_ext::AudioApplicationEditor& showPanel()
    {
        return show<Panel>();
    }
    static PedalPanelFrame::Parts& partsOf (Norvex::juce_ext::AudioApplicationEditor& panel)
    {
        if (auto* wah = dynamic_cast<PedalWahComponent*> (&panel))
            return wah->getParts();
        // The reference cast throws std::bad_cast for a panel that is neither type, so a new row
        // in treadles() needs a case here first.
        return dynamic_cast<PedalVolumeComponent&> (panel).getParts();
    }
    static std::vector<Treadle> treadles()
    {
        return { { "volume", &TreadlePanels::showPanel<PedalVolumeComponent>, 145, 146 },
                 { "wah", &TreadlePanels::showPanel<PedalWahComponent>, 147, 148 } };
    }
};
} // namespace

TEST_F (TreadlePanels, TreadlesStandOnTheirTallDesign)
{
    for (const auto& t : treadles())
    {
        SCOPED_TRACE (t.name);
        auto& panel = (this->*t.show)();
        auto& parts = partsOf (panel);
        ASSERT_EQ (panel.getWidth(), 285);
        ASSERT_EQ (panel.getHeight(), 399);
        // cx = 142 and cy = 199 in whole units.
        expectCentre (*parts.knobs[0], 142, 194);
        expectCentre (parts.footswitch, 215, 292);
        expectCentre (parts.led, 215, 80);
        EXPECT_EQ (parts.labels[0]->getBounds().getCentre(), juce::Point<int> (142, 42));
        EXPECT_EQ (parts.knobs[0]->getFrameCount(), 10);
        EXPECT_EQ (readoutAt (*parts.labels[0], *parts.knobs[0], 0.5), "50 %");
        panel.setSize (570, 798);
        expectCentre (*parts.knobs[0], 284, 388);
        expectCentre (parts.footswitch, 430, 584);
    }
    auto& wah = show<PedalWahComponent>();
    expectCentre (*wah.getParts().switches[0], 215, 241);
}

TEST_F (TreadlePanels, ControlsMoveTheirIndices)
{
    for (const auto& t : treadles())
    {
        SCOPED_TRACE (t.name);
        auto& parts = partsOf ((this->*t.show)());
        checkBinding (parts.footswitch, t.status);
        checkBinding (*parts.knobs[0], t.treadle);
        EXPECT_EQ (parts.led.getMidiLearnListener(), nullptr);
    }
    auto& wah = show<PedalWahComponent>();
    checkBinding (*wah.getParts().switches[0], 149);
    expectRaises (*wah.getParts().knobs[0], 148);
    expectRaises (*wah.getParts().switches[0], 149);
}

TEST_F (TreadlePanels, TheAutomaticBypassLeavesTheStatusAloneAndTheLampLightsBelow)
{
    auto& wah = show<PedalWahComponent>();
    auto& parts = wah.getParts();
    // Both start at 0, so the click can be seen to raise 149, while any spill-over into the
    // status, 147, would show as a change.
    hostWrite (147, 0.0f);
    hostWrite (149, 0.0f);
    click (*parts.switches[0]);
    tick();
    EXPECT_EQ (value (149), 1.0f);
    EXPECT_EQ (value (147), 0.0f);
    EXPECT_FALSE (parts.led.getToggleState());
    EXPECT_FALSE (parts.footswitch.getToggleState());

    // The red lamp is built with its off frame on top: lit, it shows the lower frame.
    const auto lamp = parts.led.getBoundsInParent().getCentre();
    for (const auto& [status, colour] : { std::pair { 1.0f, 0xffff3c3cu }, std::pair { 0.0f, 0xff3a1f1fu } })
    {
        hostWrite (147, status);
        EXPECT_EQ (corvane::test::snapshotOf (wah).getPixelAt (lamp.x, lamp.y), juce::Colour (colour)) << status;
    }
}

namespace
{
class SpaceverbPanel : public PedalPanels
{
protected:
    // The order is that of the panel's knobs, and the index and place tables rely on it. The enum
    // is unscoped, so a value can index labels directly and print as a number in a trace.
    enum Knob
    {
        wet,
        dry,
        preDelay,
        time,
        modDepth,
        modRate,
        highPass,
        lowPass,
        shimmerLevel,
        shimmerMode,
        shimmerDelay
    };
    PedalSpaceverbComponent* spaceverb = nullptr;

    void SetUp() override
    {
        PedalPanels::SetUp();
        spaceverb = &show<PedalSpaceverbComponent>();
        tick();
    }
    FilmStripKnob& knob (Knob k) { return *spaceverb->getParts().knobs[(size_t) k]; }
    // Not for shimmerMode: its slot in labels is empty and there is nothing to dereference.
    KnobListeningValueLabel& label (Knob k) { return *spaceverb->getParts().labels[(size_t) k]; }
};
} // namespace

TEST_F (SpaceverbPanel, ControlsMoveTheirIndices)
{
    checkBinding (spaceverb->getParts().footswitch, 133);
    // Listed in knob order, in which the indices are not ascending: knob 4, modDepth, has 141 and
    // knob 5, modRate, 140, and the last two are 144 and 143.
    const int indices[] = { 134, 135, 136, 137, 141, 140, 138, 139, 142, 144, 143 };
    for (size_t k = 0; k < 11; ++k)
        checkBinding (*spaceverb->getParts().knobs[k], indices[k]);
    EXPECT_EQ (spaceverb->getParts().led.getMidiLearnListener(), nullptr);
}

TEST_F (SpaceverbPanel, TheModeKnobIsATwoPositionSwitchWithoutReadout)
{
    auto& mode = knob (shimmerMode);
    EXPECT_EQ (mode.getFrameCount(), 2);
    EXPECT_EQ (mode.getValueLabel(), nullptr);
    EXPECT_TRUE (spaceverb->getParts().labels[shimmerMode] == nullptr);
    EXPECT_EQ (mode.getMidiLearnTarget().target, 144);
    for (const auto& [position, frame] : { std::pair { 0.49f, 0 }, std::pair { 0.5f, 1 } })
    {
        hostWrite (144, position);
        EXPECT_EQ (mode.getCurrentFrameIndex(), frame) << position;
    }
    // 40 of the knob's own pixels (shown at 0.19) cover the whole range; the other knobs keep their
    // long travel of 250.
    hostWrite (144, 0.0f);
    // dragUp counts window pixels, so 40 * 0.19 = 7.6 of them are 40 of the knob's own and go from
    // 0 to 1.
    dragUp (mode, 40.0f * 0.19f);
    EXPECT_FLOAT_EQ (value (144), 1.0f);
    hostWrite (144, 0.0f);
    dragUp (mode, 20.0f * 0.19f);
    EXPECT_NEAR (value (144), 0.5f, 0.01f);
    hostWrite (134, 0.0f);
    // The wet knob shows at 0.35, so the same 40 own pixels are 14 in the window, and 40 / 250
    // raises it to 0.16 only.
    dragUp (knob (wet), 40.0f * 0.35f);
    EXPECT_NEAR (value (134), 40.0f / 250.0f, 0.01f);
}

TEST_F (SpaceverbPanel, KnobsStandInThreeRowsOnTheWideBody)
{
    ASSERT_EQ (spaceverb->getWidth(), 400);
    struct Place
    {
        Knob knob;
        float x, y;
    };
    const Place places[] = {
        { wet, 72, 46 },           { dry, 135, 46 },           { preDelay, 265, 46 },
        { time, 328, 46 },         { modDepth, 72, 163 },      { modRate, 135, 163 },
        { highPass, 265, 163 },    { lowPass, 328, 163 },      { shimmerLevel, 135, 105 },
        { shimmerMode, 200, 105 }, { shimmerDelay, 265, 105 },
    };
    for (const double r : { 1.0, 2.0 })
    {
        SCOPED_TRACE (r);
        spaceverb->setSize ((int) (400 * r), (int) (280 * r));
        for (const auto& p : places)
        {
            SCOPED_TRACE (p.knob);
            expectCentre (knob (p.knob), p.x * (float) r, p.y * (float) r);
            if (p.knob != shimmerMode)
            {
                // The middle row's readouts sit closer to their knobs: shimmerLevel's at 105 - 28
                // = 77, wet's at 46 - 40 = 6. Comparing the float with 105 is exact, as small
                // whole numbers have exact float forms.
                const int rise = p.y == 105 ? 28 : 40;
                EXPECT_EQ (label (p.knob).getBounds().getCentre(),
                           juce::Point<int> ((int) p.x, (int) p.y - rise) * (int) r);
            }
        }
        expectCentre (spaceverb->getParts().footswitch, 200 * (float) r, 235 * (float) r);
        expectCentre (spaceverb->getParts().led, 230 * (float) r, 235 * (float) r);
    }
}

TEST_F (SpaceverbPanel, ReadoutsReadAndTakeTheirUnits)
{
    EXPECT_EQ (readoutAt (label (lowPass), knob (lowPass), 1.0), "22.0 KHz");
    // Both texts are held at an end of the range: 22.1 exceeds the top of 22.0 and gives 1, and
    // 0.5 gives 0. The knob starts between them at half travel each time, so an ignored text would
    // fail.
    for (const auto& [typed, expected] : { std::pair { "22.1", 1.0 }, std::pair { "0.5", 0.0 } })
    {
        knob (lowPass).setValue (0.5, juce::dontSendNotification);
        typeInto (label (lowPass), typed);
        EXPECT_DOUBLE_EQ (knob (lowPass).getValue(), expected) << typed;
    }
    // 5.05 Hz is half travel on 0.1 to 10 Hz, typed with or without its unit in any case.
    for (const char* typed : { "5.05 Hz", "5.05hz", " 5.05 HZ ", "5.05" })
    {
        knob (modRate).setValue (0.0, juce::dontSendNotification);
        typeInto (label (modRate), typed);
        EXPECT_NEAR (knob (modRate).getValue(), 0.5, 1e-6) << typed;
    }
    EXPECT_EQ (readoutAt (label (preDelay), knob (preDelay), 0.5), "100 ms");
    EXPECT_EQ (readoutAt (label (shimmerLevel), knob (shimmerLevel), 0.25), "25 %");
}
