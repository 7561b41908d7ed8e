/*
 * Checks the pedal panels that a plain table describes, and the reverb pedal with its stored
 * algorithm. Pedals are listed as data, with a way to show them and the host indices of their
 * controls, so that one test body runs over the whole list; further tests take up what is special
 * to single pedals. Data flows both ways: a click or drag must reach the host as changes of its
 * own index, and a host write must show on the panel without being sent back. Writes that prepare
 * a step come before traffic.clear(), which leaves the step's own changes to be checked.
 */
#include "StandInPanelFixture.h"
#include "common/core/ControlMap.h"
#include "framework/program/MidiLearnHandler.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/panels/PedalCompressorComponent.h"
#include "gui/panels/PedalDoublerComponent.h"
#include "gui/panels/PedalFlangerPhaserComponents.h"
#include "gui/panels/PedalFuzzComponent.h"
#include "gui/panels/PedalOverdriveComponents.h"
#include "gui/panels/PedalReverbComponent.h"
#include "gui/resources/ResourceTable.h"

#include <cmath>
#include <set>

using corvane::test::StandInPanelFixture;
using PedalPanelFrame::Parts;

namespace
{
// The pedal panels that are a plain table on the frame, with the indices each control must move:
// the footswitch's, then the knobs' in member order.
class StompPedalPanels : public StandInPanelFixture
{
protected:
    struct Case
    {
        const char* name;
        // Points at a showParts instantiation, which gives panels of different classes one
        // signature.
        Parts& (StompPedalPanels::*show)();
        const char* background;
        int status;
        // knobs[k] is the index that parts.knobs[k] writes, so the order is the panel's and not
        // numeric: the fuzz has 196 before 195 and the doubler begins with 159.
        std::vector<int> knobs;
    };

    template <typename Panel>
    Parts& showParts()
    {
        return show<Panel>().getParts();
    }

    static const std::vector<Case>& cases()
    {
        // Built once, at the first call, and shared by the tests that loop over it. The flanger's
        // list skips 104, an index without a knob that has its own test below.
        static const std::vector<Case> all {
            { "compressor",
              &StompPedalPanels::showParts<PedalCompressorComponent>,
              "PedalCompressor.png",
              11,
              { 12, 13, 14, 15, 16 } },
            { "od1", &StompPedalPanels::showParts<PedalOd1Component>, "PedalOD1.png", 21, { 22, 23, 24 } },
            { "od2", &StompPedalPanels::showParts<PedalOd2Component>, "PedalOD2.png", 25, { 26, 27, 28, 29 } },
            { "od3", &StompPedalPanels::showParts<PedalOd3Component>, "PedalOD3.png", 17, { 18, 19, 20 } },
            { "od4", &StompPedalPanels::showParts<PedalOd4Component>, "PedalOD4.png", 114, { 115 } },
            { "od5", &StompPedalPanels::showParts<PedalOd5Component>, "PedalOD5.png", 123, { 124, 125, 126, 127 } },
            { "od6", &StompPedalPanels::showParts<PedalOd6Component>, "PedalOD6.png", 128, { 129, 130, 131, 132 } },
            { "fuzz",
              &StompPedalPanels::showParts<PedalFuzzComponent>,
              "PedalFuzz.png",
              192,
              { 193, 194, 196, 195, 197, 198, 199, 200 } },
            { "flanger",
              &StompPedalPanels::showParts<PedalFlangerComponent>,
              "PedalFlanger.png",
              100,
              { 101, 102, 103, 105 } },
            { "phaser", &StompPedalPanels::showParts<PedalPhaserComponent>, "PedalPhaser.png", 106, { 107, 108, 109 } },
            { "doubler",
              &StompPedalPanels::showParts<PedalDoublerComponent>,
              "PedalDoubler.png",
              156,
              { 159, 157, 160, 161, 158 } },
        };
        return all;
    }

    // Finds the face colour of the first resource with this name. An unknown name gives the
    // default colour, which is fully transparent, so it cannot match a pixel of an opaque body.
    static juce::Colour bodyColour (const char* background)
    {
        for (const auto& row : CorvaneResources::resourceTable)
            if (juce::String (row.name) == background)
                return juce::Colour (row.face);
        return {};
    }

    static juce::String readout (KnobListeningValueLabel& label, FilmStripKnob& knob, double position)
    {
        return corvane::test::readoutAt (label, knob, position);
    }
};
} // namespace

TEST_F (StompPedalPanels, EachControlMovesItsIndexInOneGestureAndOneUndoStep)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        Parts& parts = (this->*c.show)();
        ASSERT_EQ (parts.knobs.size(), c.knobs.size());

        // The status starts at 0 so that the click has to turn it on; clearing the traffic and
        // reading the undo count come after this write, which keeps it out of both.
        hostWrite (c.status, 0.0f);
        traffic.clear();
        int undo = undoActions();
        click (parts.footswitch);
        EXPECT_EQ (value (c.status), 1.0f);
        EXPECT_EQ (traffic.gestureBegins, 1);
        EXPECT_EQ (traffic.gestureEnds, 1);
        EXPECT_EQ (undoActions(), undo + 1);
        for (const auto& change : traffic.changes)
            EXPECT_EQ (change.index, c.status);

        for (size_t k = 0; k < c.knobs.size(); ++k)
        {
            SCOPED_TRACE (c.knobs[k]);
            hostWrite (c.knobs[k], 0.2f);
            traffic.clear();
            undo = undoActions();
            dragUp (*parts.knobs[k], 12.0f);
            EXPECT_GT (value (c.knobs[k]), 0.2f);
            EXPECT_FLOAT_EQ (value (c.knobs[k]), (float) parts.knobs[k]->getValue());
            // The drag may send several changes on its way, but they lie between one begin and one
            // end and undo together.
            EXPECT_EQ (traffic.gestureBegins, 1);
            EXPECT_EQ (traffic.gestureEnds, 1);
            EXPECT_EQ (undoActions(), undo + 1);
            // Without a recorded change the loop that follows would pass with nothing checked.
            ASSERT_FALSE (traffic.changes.empty());
            for (const auto& change : traffic.changes)
                EXPECT_EQ (change.index, c.knobs[k]);
        }
    }
}

// The control map names the panel that shows each of these indices: one panel per pedal, none shared.
TEST_F (StompPedalPanels, TheControlMapNamesOnePanelPerPedal)
{
    std::set<ControlMap::Panel> panels;
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        const ControlMap::Panel panel = ControlMap::atHost (c.status)->gui;
        EXPECT_NE (panel, ControlMap::Panel::None);
        // insert reports false for a panel that is already in the set, which is how two pedals on
        // one panel would show.
        EXPECT_TRUE (panels.insert (panel).second);
        for (int knob : c.knobs)
            EXPECT_EQ (ControlMap::atHost (knob)->gui, panel) << knob;
    }
}

TEST_F (StompPedalPanels, ChildrenStandBackToFrontInConstructionOrder)
{
    // Knob and readout positions in member order; captions first where a pedal prints them.
    struct Case
    {
        const char* name;
        Parts& (StompPedalPanels::*show)();
        size_t captions;
        std::vector<int> knobs;
        std::vector<int> labels;
    };
    // The numbers are places in member order, listed as the children should follow: for the
    // compressor, knob 0 lies at the back of the knobs, then 4, 2, 3 and 1, while its readouts
    // follow a different order.
    const Case cases[] = {
        { "compressor",
          &StompPedalPanels::showParts<PedalCompressorComponent>,
          0,
          { 0, 4, 2, 3, 1 },
          { 0, 4, 1, 2, 3 } },
        { "od5", &StompPedalPanels::showParts<PedalOd5Component>, 0, { 3, 1, 0, 2 }, { 3, 1, 0, 2 } },
        { "od6", &StompPedalPanels::showParts<PedalOd6Component>, 0, { 1, 2, 3, 0 }, { 1, 2, 3, 0 } },
        { "fuzz",
          &StompPedalPanels::showParts<PedalFuzzComponent>,
          3,
          { 0, 1, 2, 3, 4, 5, 6, 7 },
          { 0, 1, 2, 3, 4, 5, 6, 7 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Parts& parts = (this->*c.show)();
        // JUCE keeps children from back to front, so this list is also the drawing order:
        // captions, lamp, footswitch, knobs, then readouts on top.
        std::vector<juce::Component*> expected;
        for (size_t i = 0; i < c.captions; ++i)
            expected.push_back (parts.captions[i].get());
        expected.push_back (&parts.led);
        expected.push_back (&parts.footswitch);
        for (const int k : c.knobs)
            expected.push_back (parts.knobs[(size_t) k].get());
        for (const int k : c.labels)
            expected.push_back (parts.labels[(size_t) k].get());
        std::vector<juce::Component*> children;
        for (auto* child : panel->getChildren())
            children.push_back (child);
        // Compares addresses, count and order at once, so an additional child fails as surely as a
        // swapped pair.
        EXPECT_EQ (children, expected);
    }
}

TEST_F (StompPedalPanels, HostWritesShowAtTheNextTickAndSendNothingBack)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        Parts& parts = (this->*c.show)();
        hostWrite (c.status, 0.0f);
        for (const int index : c.knobs)
            hostWrite (index, 0.95f);
        parameter (c.status).setValueNotifyingHost (1.0f);
        // Each knob gets its own value, 0.1, 0.2 and so on up to 0.8 for the fuzz's eight, so
        // crossed knobs would show and none equals the 0.95 from before.
        for (size_t k = 0; k < c.knobs.size(); ++k)
            parameter (c.knobs[k]).setValueNotifyingHost (0.1f + 0.1f * (float) k);
        EXPECT_FALSE (parts.footswitch.getToggleState());
        EXPECT_FLOAT_EQ ((float) parts.knobs[0]->getValue(), 0.95f);

        // From here on the refresh itself is under test: anything recorded now would be the panel
        // echoing the host's values.
        traffic.clear();
        const int undo = undoActions();
        tick();
        EXPECT_TRUE (parts.footswitch.getToggleState());
        EXPECT_TRUE (parts.led.getToggleState());
        for (size_t k = 0; k < c.knobs.size(); ++k)
            EXPECT_FLOAT_EQ ((float) parts.knobs[k]->getValue(), value (c.knobs[k])) << c.knobs[k];
        EXPECT_TRUE (traffic.changes.empty());
        EXPECT_EQ (traffic.gestureBegins, 0);
        EXPECT_EQ (undoActions(), undo);
    }
}

TEST_F (StompPedalPanels, TheLampNeverWritesAndEveryControlLearnsItsIndex)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        Parts& parts = (this->*c.show)();
        hostWrite (c.status, 0.0f);
        traffic.clear();
        // With the status at 0, a lamp that acted like a button would show here as a change to 1.
        click (parts.led);
        EXPECT_FALSE (parts.led.isEnabled());
        EXPECT_EQ (value (c.status), 0.0f);
        EXPECT_TRUE (traffic.changes.empty());
        EXPECT_EQ (parts.led.getMidiLearnListener(), nullptr);

        // The learn target covers the full range from 0 to 1 and is no tap control. The listener
        // must be this very processor, compared as its MidiLearnListener base because that is the
        // pointer the control holds.
        const auto expectTarget = [this] (const MidiConfigurableControl& control, int index)
        {
            const auto& target = control.getMidiLearnTarget();
            EXPECT_EQ (target.target, index);
            EXPECT_EQ (target.min, 0.0f);
            EXPECT_EQ (target.max, 1.0f);
            EXPECT_FALSE (target.tap);
            EXPECT_TRUE (target.data.isNull());
            EXPECT_EQ (control.getMidiLearnListener(), static_cast<MidiLearnListener*> (&processor));
        };
        expectTarget (parts.footswitch, c.status);
        for (size_t k = 0; k < c.knobs.size(); ++k)
            expectTarget (*parts.knobs[k], c.knobs[k]);
    }
}

TEST_F (StompPedalPanels, TheGlobalLearnItemOfTheRealMenuArmsLearningForMakeup)
{
    auto& panel = show<PedalCompressorComponent>();
    auto& makeup = *panel.getParts().knobs[4];
    auto* handler = processor.getMidiLearnHandler();
    ASSERT_NE (handler, nullptr);
    // Cleared first, so that a true value at the end can come from the menu choice.
    handler->learning = false;

    // The menu closes itself when no window of the process holds the system's focus, which parallel
    // programs on one display cannot promise: it is used at once, and a closed one is opened again.
    juce::Component* menu = nullptr;
    for (int attempt = 0; attempt < 20 && menu == nullptr; ++attempt)
    {
        window->separateClick (centreOf (makeup), juce::ModifierKeys::rightButtonModifier);
        // Another modal component could be current, so only one with a desktop window of its own
        // is taken for the menu.
        if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modal->isOnDesktop())
            menu = modal;
        else
            window->pump (50);
    }
    ASSERT_NE (menu, nullptr);
    // Two steps down reach the item that the return key then triggers.
    for (int i = 0; i < 2; ++i)
        menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    menu->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    // The menu's choice arrives through the message loop, so the loop has to run before the
    // handler is asked.
    window->pump (100);
    EXPECT_TRUE (handler->learning);
    EXPECT_EQ (handler->learnBinding.scope, 1);
    EXPECT_EQ (handler->learnBinding.target, 16);
}

// The knobs whose indices the routing hands to the tracer chain (where each lands there the
// processor's routing tests hold) move their own index and leave the others alone.
TEST_F (StompPedalPanels, RoutedKnobsMoveTheirIndexAlone)
{
    struct Route
    {
        const char* name;
        Parts& (StompPedalPanels::*show)();
        // Position in member order; for the fuzz, knob 3 moves 195 and knob 2 moves 196.
        size_t knob;
        int index;
    };
    const Route routes[] = {
        { "compressor threshold", &StompPedalPanels::showParts<PedalCompressorComponent>, 0, 12 },
        { "od1 tone", &StompPedalPanels::showParts<PedalOd1Component>, 1, 23 },
        { "fuzz filter", &StompPedalPanels::showParts<PedalFuzzComponent>, 3, 195 },
        { "fuzz scoop", &StompPedalPanels::showParts<PedalFuzzComponent>, 2, 196 },
    };
    for (const auto& route : routes)
    {
        SCOPED_TRACE (route.name);
        Parts& parts = (this->*route.show)();
        hostWrite (route.index, 0.1f);
        // Index 19 is od3's and appears in none of the routes, so it shows whether a drag spills
        // over to another pedal.
        const float untouchedTone = value (19);
        traffic.clear();
        dragUp (*parts.knobs[route.knob], 15.0f);
        EXPECT_GT (value (route.index), 0.1f);
        EXPECT_EQ (value (19), untouchedTone);
        ASSERT_FALSE (traffic.changes.empty());
        for (const auto& change : traffic.changes)
            EXPECT_EQ (change.index, route.index);
    }
}

TEST_F (StompPedalPanels, TheCompressorFootswitchTurnsTheStompsSectionOn)
{
    auto& parts = show<PedalCompressorComponent>().getParts();
    hostWrite (11, 0.0f);
    hostWrite (3, 0.0f);
    traffic.clear();
    click (parts.footswitch);
    EXPECT_EQ (value (11), 1.0f);
    // The click writes the compressor's status alone: the plug-in's dispatch of that change switches
    // the section on (the processor's routing tests hold it).
    ASSERT_FALSE (traffic.changes.empty());
    for (const auto& change : traffic.changes)
        EXPECT_EQ (change.index, 11);
}

TEST_F (StompPedalPanels, SwitchesAreOnFromHalfAndHiddenPanelsDoNotRefresh)
{
    auto& panel = show<PedalCompressorComponent>();
    auto& parts = panel.getParts();
    // Half counts as on: 0.5 lights lamp and footswitch, 0.499 does not.
    for (const auto& [status, on] : { std::pair { 0.5f, true }, std::pair { 0.499f, false } })
    {
        hostWrite (11, status);
        EXPECT_EQ (parts.footswitch.getToggleState(), on) << status;
        EXPECT_EQ (parts.led.getToggleState(), on) << status;
    }

    // A hidden panel neither counts ticks nor takes up host values, so the threshold knob keeps
    // its former position although the parameter is at 0.8.
    panel.setVisible (false);
    const auto ticks = panel.getTickCount();
    hostWrite (12, 0.8f);
    EXPECT_EQ (panel.getTickCount(), ticks);
    EXPECT_NE ((float) parts.knobs[0]->getValue(), 0.8f);
    // Becoming visible refreshes at once, outside the tick count, so the panel does not show stale
    // values until the next tick; the tick after it counts again.
    panel.setVisible (true);
    EXPECT_FLOAT_EQ ((float) parts.knobs[0]->getValue(), 0.8f);
    EXPECT_EQ (panel.getTickCount(), ticks);
    tick();
    EXPECT_EQ (panel.getTickCount(), ticks + 1);
}

TEST_F (StompPedalPanels, LayoutScalesCentresAndSizesButNotTheReadouts)
{
    auto& panel = show<PedalCompressorComponent>();
    auto& parts = panel.getParts();
    ASSERT_EQ (panel.getWidth(), 301);
    ASSERT_EQ (panel.getHeight(), 280);
    // The resize helper has to record the design size, against which later layouts are scaled;
    // enabling resizing must not change the width.
    panel.enableResizing (100, 50);
    EXPECT_EQ (panel.getResizeHelper()->getOriginalWidth(), 301);
    EXPECT_EQ (panel.getResizeHelper()->getOriginalHeight(), 280);
    EXPECT_EQ (panel.getWidth(), 301);

    // Threshold at x 112 (c = 150.5), Makeup at 188; the knobs show at 0.35 of a 100-pixel frame.
    const auto centre = [] (juce::Component& c) { return c.getBoundsInParent().toFloat().getCentre(); };
    // Entry k of these arrays belongs to knob k, from Threshold at 0 to Makeup at 4; knob 1 is the
    // small one, 19 pixels wide at the design size.
    const juce::Point<float> designCentres[] = { { 112, 59 }, { 150, 100 }, { 112, 135 }, { 188, 135 }, { 188, 59 } };
    const juce::Point<int> labelCentres[] = { { 112, 19 }, { 150, 72 }, { 112, 95 }, { 188, 95 }, { 188, 19 } };
    const float shownSides[] = { 35.0f, 19.0f, 35.0f, 35.0f, 35.0f };
    for (const double r : { 1.0, 2.0 })
    {
        SCOPED_TRACE (r);
        panel.setSize ((int) (301 * r), (int) (280 * r));
        for (size_t k = 0; k < 5; ++k)
        {
            // getBoundsInParent includes the scaling transform but comes in whole pixels, hence
            // the tolerances here and a wider one for the width, where both edges can be rounded.
            EXPECT_NEAR (centre (*parts.knobs[k]).x, designCentres[k].x * r, 0.75) << k;
            EXPECT_NEAR (centre (*parts.knobs[k]).y, designCentres[k].y * r, 0.75) << k;
            EXPECT_NEAR (parts.knobs[k]->getBoundsInParent().getWidth(), shownSides[k] * r, 1.5) << k;
            // Readouts are placed and not transformed: their centre moves with r while the box
            // stays 60 by 20, so plain bounds can be compared exactly.
            EXPECT_EQ (parts.labels[k]->getBounds().getCentre(), labelCentres[k] * (int) r) << k;
            EXPECT_EQ (parts.labels[k]->getWidth(), 60);
            EXPECT_EQ (parts.labels[k]->getHeight(), 20);
        }
        EXPECT_NEAR (centre (parts.footswitch).x, 150 * r, 0.75);
        EXPECT_NEAR (centre (parts.footswitch).y, 235 * r, 0.75);
        EXPECT_NEAR (centre (parts.led).x, 180 * r, 0.75);
    }
}

TEST_F (StompPedalPanels, FuzzPlacesItsFooterKnobsAndCaptions)
{
    auto& panel = show<PedalFuzzComponent>();
    auto& parts = panel.getParts();
    const auto centre = [] (juce::Component& c) { return c.getBoundsInParent().toFloat().getCentre(); };
    // Footswitch and lamp right of the small knobs, clear of the captions left of them.
    EXPECT_NEAR (centre (parts.footswitch).x, 220.0f, 0.75f);
    EXPECT_NEAR (centre (parts.led).x, 255.0f, 0.75f);
    // Each caption is tested against both controls. Caption bounds carry no transform while the
    // footswitch and lamp are scaled by one, hence the two kinds of bounds.
    for (auto& caption : parts.captions)
        for (auto* control :
             { static_cast<juce::Component*> (&parts.footswitch), static_cast<juce::Component*> (&parts.led) })
            EXPECT_FALSE (caption->getBounds().intersects (control->getBoundsInParent())) << caption->getText();

    panel.setSize (602, 560);
    ASSERT_EQ (parts.captions.size(), 3u);
    // At twice the design size the caption box runs from x 90 to 290 and its middle is at y 409 +
    // 11 = 420, level with knob 5, whose centre at x 310 lies 20 pixels to the right.
    EXPECT_EQ (parts.captions[0]->getBounds(), juce::Rectangle<int> (90, 409, 200, 22));
    EXPECT_EQ (parts.captions[0]->getText(), "CLIP");
    EXPECT_EQ (parts.captions[1]->getText(), "VOICE");
    EXPECT_EQ (parts.captions[2]->getText(), "IMPEDANCE");
    for (auto& caption : parts.captions)
    {
        // Right-aligned text ends beside the knob, and a minimum scale of 1 keeps a long word from
        // being squeezed.
        EXPECT_EQ (caption->getJustificationType(), juce::Justification (juce::Justification::centredRight));
        EXPECT_EQ (caption->findColour (juce::Label::textColourId), juce::Colour (0xffe1bb53));
        EXPECT_EQ (caption->getMinimumHorizontalScale(), 1.0f);
        EXPECT_FLOAT_EQ (caption->getFont().getHeight(), 22.0f);
    }
    EXPECT_NEAR (centre (*parts.knobs[5]).x, 310.0f, 0.75f);
    EXPECT_NEAR (centre (*parts.knobs[5]).y, 420.0f, 0.75f);
}

TEST_F (StompPedalPanels, ReadoutsFollowTheirMappers)
{
    {
        auto& parts = show<PedalCompressorComponent>().getParts();
        auto& threshold = *parts.knobs[0];
        for (const char* typed : { "-9 dB", " -9 DB ", "-9" })
        {
            // Reset to 0 each time, so that every spelling has to move the knob itself: spaces,
            // letter case and a left-out unit make no difference, and -9 is half travel.
            threshold.setValue (0.0, juce::dontSendNotification);
            corvane::test::typeInto (*parts.labels[0], typed);
            EXPECT_DOUBLE_EQ (threshold.getValue(), 0.5) << typed;
        }
        EXPECT_EQ (readout (*parts.labels[1], *parts.knobs[1], 0.5), "2.5 : 1");
        EXPECT_EQ (readout (*parts.labels[4], *parts.knobs[4], 0.5), "0 dB");
        EXPECT_EQ (readout (*parts.labels[2], *parts.knobs[2], 1.0), "20 ms");
    }
    {
        auto& parts = show<PedalOd2Component>().getParts();
        for (size_t k = 0; k < parts.knobs.size(); ++k)
        {
            // These knobs read 0 to 10 over their travel, so a typed 2.5 sets 2.5 / 10 = 0.25. At
            // the bottom the text is a bare "0", while at half and at the top it has a decimal.
            EXPECT_EQ (readout (*parts.labels[k], *parts.knobs[k], 0.0), "0");
            EXPECT_EQ (readout (*parts.labels[k], *parts.knobs[k], 0.5), "5.0");
            EXPECT_EQ (readout (*parts.labels[k], *parts.knobs[k], 1.0), "10.0");
            corvane::test::typeInto (*parts.labels[k], "2.5");
            EXPECT_DOUBLE_EQ (parts.knobs[k]->getValue(), 0.25);
        }
    }
    {
        auto& parts = show<PedalFuzzComponent>().getParts();
        EXPECT_EQ (readout (*parts.labels[7], *parts.knobs[7], 0.5), "50.0 %");
        EXPECT_EQ (readout (*parts.labels[5], *parts.knobs[5], 0.5), "5.0");
    }
}

TEST_F (StompPedalPanels, TheOd5AttackKnobHasSixPositions)
{
    auto& parts = show<PedalOd5Component>().getParts();
    auto& attack = *parts.knobs[2];
    EXPECT_EQ (attack.getNumberOfSteps(), 6);
    struct Case
    {
        float value;
        int frame;
        const char* text;
    };
    // The expected values fit six equal bands, the value times 6 rounded down: 0.3 gives 1.8, band
    // 1, text "2" and frame 1 * 22; 0.5 gives 3, text "4" and frame 66; 0.9 gives 5.4, band 5. A
    // full 1.0 would give 6 and is held at band 5, frame 110.
    for (const auto& c : { Case { 0.0f, 0, "1" }, Case { 0.3f, 22, "2" }, Case { 0.5f, 66, "4" },
                           Case { 0.9f, 110, "6" }, Case { 1.0f, 110, "6" } })
    {
        hostWrite (126, c.value);
        EXPECT_EQ (attack.getCurrentFrameIndex(), c.frame) << c.value;
        parts.labels[2]->refreshText();
        EXPECT_EQ (parts.labels[2]->getText(), c.text) << c.value;
    }
    // The other knobs of the pedal stay continuous.
    EXPECT_EQ (parts.knobs[0]->getNumberOfSteps(), 0);
}

TEST_F (StompPedalPanels, PedalsShowTheirBodyAndLampInBothSchemes)
{
    // The look and feel is one instance shared by the process, so its scheme is remembered here
    // and put back at the end for the tests that follow.
    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    const int schemeBefore = lookAndFeel.getColourScheme();
    window->setLookAndFeel (&lookAndFeel);
    for (const int scheme : { 0, 1 })
    {
        lookAndFeel.setColourScheme (scheme);
        for (const auto& c : cases())
        {
            SCOPED_TRACE (juce::String (c.name) + " scheme " + juce::String (scheme));
            Parts& parts = (this->*c.show)();
            // Below the knobs and above the footswitch the body shows.
            hostWrite (c.status, 1.0f);
            auto snapshot = corvane::test::snapshotOf (*panel);
            EXPECT_EQ (snapshot.getPixelAt (150, 180), bodyColour (c.background));
            const auto lamp = parts.led.getBoundsInParent().getCentre();
            // The lamp is green, bright at status 1 and dark at 0; body and lamp colours are
            // expected to be the same in both schemes.
            EXPECT_EQ (snapshot.getPixelAt (lamp.x, lamp.y), juce::Colour (0xff3cff5a));
            hostWrite (c.status, 0.0f);
            snapshot = corvane::test::snapshotOf (*panel);
            EXPECT_EQ (snapshot.getPixelAt (lamp.x, lamp.y), juce::Colour (0xff1f3a24));
        }
    }

    // The fuzz captions are gold: at twice the size their strokes hold solid pixels of it.
    auto& fuzz = show<PedalFuzzComponent>();
    fuzz.setSize (602, 560);
    const auto snapshot = corvane::test::snapshotOf (fuzz);
    for (auto& caption : fuzz.getParts().captions)
    {
        int gold = 0;
        const auto area = caption->getBounds();
        // Counts exact matches only, as the smoothed edges of the letters are blends and prove
        // nothing; more than 10 are enough to tell gold text from none.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                gold += snapshot.getPixelAt (x, y) == juce::Colour (0xffe1bb53) ? 1 : 0;
        EXPECT_GT (gold, 10) << caption->getText();
    }
    window->setLookAndFeel (nullptr);
    lookAndFeel.setColourScheme (schemeBefore);
}

TEST_F (StompPedalPanels, PanelsShareTheDecodedPictures)
{
    PedalCompressorComponent first (processor, "first");
    PedalCompressorComponent second (processor, "second");
    PedalOd1Component od1 (processor, "od1");
    // juce::Image is a counted handle to its pixels, so equal pointers mean one decoded picture in
    // memory, not two alike.
    const auto pixels = [] (const juce::Image& image) { return image.getPixelData(); };
    auto& a = first.getParts();
    auto& b = second.getParts();
    auto& c = od1.getParts();
    // Two invalid images would both give null and compare as equal, so validity comes first.
    ASSERT_TRUE (a.background.isValid());
    // One decode of each picture, whichever control or panel shows it.
    EXPECT_EQ (pixels (a.background), pixels (b.background));
    EXPECT_NE (pixels (a.background), pixels (c.background));
    EXPECT_EQ (pixels (a.knobs[0]->getFilmStrip()), pixels (a.knobs[4]->getFilmStrip()));
    EXPECT_EQ (pixels (a.knobs[0]->getFilmStrip()), pixels (c.knobs[0]->getFilmStrip()));
    EXPECT_EQ (pixels (a.footswitch.getFilmStrip()), pixels (c.footswitch.getFilmStrip()));
    EXPECT_EQ (pixels (a.led.getFilmStrip()), pixels (b.led.getFilmStrip()));
}

namespace
{
// A pedal whose picture is missing.
const PedalPanelFrame::PedalTable& pedalWithoutPicture()
{
    // Static because the panel gets the table by reference through this function, which is the
    // template argument below. Indices 11 and 12 are real ones, so that the controls can still be
    // bound.
    static const PedalPanelFrame::PedalTable table {
        .background = "NoSuchPedal.png",
        .statusIndex = 11,
        .knobs = { { .x = PedalPanelFrame::fromCentre (0),
                     .y = 59,
                     .parameter = 12,
                     .labelX = PedalPanelFrame::fromCentre (0),
                     .labelY = 19 } },
    };
    return table;
}
using PanelWithoutPicture = PedalPanelComponent<&pedalWithoutPicture>;
} // namespace

TEST_F (StompPedalPanels, AMissingPictureGivesAnEmptyDesignAndNoLayout)
{
    auto& panel = show<PanelWithoutPicture>();
    EXPECT_EQ (panel.getWidth(), 0);
    EXPECT_EQ (panel.getHeight(), 0);
    ASSERT_NE (panel.getResizeHelper(), nullptr);
    EXPECT_EQ (panel.getResizeHelper()->getOriginalWidth(), 0);
    // A real size is given to a panel whose design size is 0 by 0: there is no ratio to scale by,
    // so no dimensions are recorded and the knob keeps its identity transform.
    panel.setSize (300, 280);
    EXPECT_EQ (panel.getResizeHelper()->getDimensions (panel.getParts().knobs[0].get()), nullptr);
    EXPECT_TRUE (panel.getParts().knobs[0]->getTransform().isIdentity());
    // Still bound and refreshed.
    hostWrite (12, 0.3f);
    EXPECT_FLOAT_EQ ((float) panel.getParts().knobs[0]->getValue(), 0.3f);
}

// The flanger's rate and the doubler's knob move their indices, which the routing hands to those
// pedals' blocks (the processor's routing tests hold where).
TEST_F (StompPedalPanels, EffectPedalsMoveTheirIndicesAndLeaveTheFlangerDelayAlone)
{
    auto& flanger = show<PedalFlangerComponent>();
    hostWrite (101, 0.1f);
    dragUp (*flanger.getParts().knobs[0], 15.0f);
    EXPECT_GT (value (101), 0.1f);

    // The flanger's delay has no knob: a host change of it leaves every control as it was.
    tick();
    // Taken after a tick, so that the positions are already those of the host and a later change
    // could only come from index 104.
    std::vector<double> before;
    for (auto& knob : flanger.getParts().knobs)
        before.push_back (knob->getValue());
    hostWrite (104, 0.9f);
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ (flanger.getParts().knobs[k]->getValue(), before[k]);

    auto& doubler = show<PedalDoublerComponent>();
    hostWrite (158, 0.1f);
    dragUp (*doubler.getParts().knobs[4], 15.0f);
    EXPECT_GT (value (158), 0.1f);
}

TEST_F (StompPedalPanels, FlangerPhaserAndDoublerReadAndPlaceAsTheirTablesSay)
{
    {
        auto& parts = show<PedalFlangerComponent>().getParts();
        EXPECT_EQ (readout (*parts.labels[0], *parts.knobs[0], 0.5), "1.01 Hz");
        const auto centre = [] (juce::Component& c) { return c.getBoundsInParent().toFloat().getCentre(); };
        EXPECT_NEAR (centre (*parts.knobs[2]).x, 112.0f, 0.75f); // Feedback left
        EXPECT_NEAR (centre (*parts.knobs[3]).x, 188.0f, 0.75f); // Level right
    }
    {
        auto& parts = show<PedalPhaserComponent>().getParts();
        EXPECT_EQ (readout (*parts.labels[0], *parts.knobs[0], 0.5), "2.01 Hz");
        EXPECT_NEAR (parts.knobs[2]->getBoundsInParent().toFloat().getCentreX(), 150.0f, 0.75f);
    }
    auto& doubler = show<PedalDoublerComponent>();
    auto& parts = doubler.getParts();
    ASSERT_EQ (doubler.getWidth(), 300);
    const auto x = [] (juce::Component& c) { return c.getBoundsInParent().toFloat().getCentreX(); };
    EXPECT_NEAR (x (*parts.knobs[0]), 112.0f, 0.75f); // balance
    EXPECT_NEAR (x (*parts.knobs[2]), 112.0f, 0.75f); // focus
    EXPECT_NEAR (x (*parts.knobs[1]), 188.0f, 0.75f); // tightness
    EXPECT_NEAR (x (*parts.knobs[3]), 188.0f, 0.75f); // stability
    EXPECT_NEAR (x (*parts.knobs[4]), 150.0f, 0.75f); // spread
    EXPECT_NEAR (x (parts.footswitch), 150.0f, 0.75f);
    EXPECT_NEAR (x (parts.led), 180.0f, 0.75f);
    for (const auto& [status, on] : { std::pair { 0.5f, true }, std::pair { 0.49f, false } })
    {
        hostWrite (156, status);
        EXPECT_EQ (parts.led.getToggleState(), on);
        EXPECT_EQ (parts.footswitch.getToggleState(), on);
    }
    for (const auto& [typed, expected] : { std::pair { "150", 1.0 }, std::pair { "-5", 0.0 } })
    {
        // Starting from the middle shows that "150" and "-5" really move the knob, each to the end
        // it overshoots.
        parts.knobs[0]->setValue (0.5, juce::dontSendNotification);
        corvane::test::typeInto (*parts.labels[0], typed);
        EXPECT_DOUBLE_EQ (parts.knobs[0]->getValue(), expected) << typed;
    }
}

namespace
{
// Shows the reverb pedal and gives the tests two ways to the algorithm, which lives in the
// program's metadata and not behind a host index: reading it, and storing it without touching the
// knob.
class ReverbPedalPanel : public StandInPanelFixture
{
protected:
    PedalReverbComponent* reverb = nullptr;

    void SetUp() override
    {
        StandInPanelFixture::SetUp();
        reverb = &show<PedalReverbComponent>();
        tick();
    }
    Norvex::String algorithm() { return processor.getProgramMetadata ("ReverbAlgorithm").getString(); }
    void storeFromOutside (const char* text)
    {
        // Storing without undo leaves the undo count alone, so the tests can blame the panel for
        // any step that appears.
        processor.setProgramMetadataWithoutUndo ("ReverbAlgorithm", Norvex::Variant (Norvex::String (text)));
    }
};
} // namespace

// Where the knobs' indices reach the three reverbs the processor's routing tests hold.
TEST_F (ReverbPedalPanel, ControlsMoveTheirIndices)
{
    auto& parts = reverb->getParts();
    checkBinding (parts.footswitch, 86);
    checkBinding (reverb->getPositionSwitch(), 95);
    // In knob order, where the numbers jump: knobs 4 and 5 have 94 and 93, knobs 6 and 7 have 91
    // and 92.
    const int knobs[] = { 87, 88, 89, 90, 94, 93, 91, 92 };
    for (size_t k = 0; k < 8; ++k)
        checkBinding (*parts.knobs[k], knobs[k]);

    // The algorithm knob is metadata: no learn menu, no readout.
    EXPECT_EQ (reverb->getAlgorithmKnob().getMidiLearnListener(), nullptr);
    EXPECT_EQ (reverb->getAlgorithmKnob().getValueLabel(), nullptr);
}

TEST_F (ReverbPedalPanel, TheAlgorithmKnobWritesTheProgramsAlgorithmOnceADrag)
{
    auto& knob = reverb->getAlgorithmKnob();
    for (const auto& [position, name] :
         { std::pair { 0.0, "LongPlate" }, std::pair { 0.2, "LongPlate" }, std::pair { 0.49, "LongPlate" },
           std::pair { 0.5, "Hall" }, std::pair { 0.8, "Hall" }, std::pair { 1.0, "Hall" } })
    {
        // The synchronous notification runs the knob's listener before setValue returns, so the
        // metadata can be read in the next line. Half travel is the border: 0.49 still stores
        // LongPlate, 0.5 stores Hall.
        knob.setValue (position, juce::sendNotificationSync);
        EXPECT_EQ (algorithm(), Norvex::String (name)) << position;
    }
    // The stored "Hall" reaches the three reverbs through the processor's program application (its
    // tests hold the positions).

    // A drag across half travel is one undo step; undo brings the knob back on the next tick.
    knob.setValue (0.0, juce::sendNotificationSync);
    tick();
    const int undo = undoActions();
    dragUp (knob, 30.0f);
    EXPECT_EQ (algorithm(), Norvex::String ("Hall"));
    EXPECT_EQ (undoActions(), undo + 1);
    ASSERT_TRUE (processor.getUndoHandler().undo());
    tick();
    EXPECT_EQ (algorithm(), Norvex::String ("LongPlate"));
    EXPECT_EQ (knob.getValue(), 0.0);
}

TEST_F (ReverbPedalPanel, RefreshFollowsTheStoredAlgorithmWithoutWriting)
{
    auto& knob = reverb->getAlgorithmKnob();
    storeFromOutside ("Hall");
    tick();
    EXPECT_EQ (knob.getValue(), 1.0);
    const int undo = undoActions();
    storeFromOutside ("Plate");
    tick();
    // "Plate" is neither of the names the knob writes. The knob stands at 1, and the stored name
    // must survive the refresh: a panel that wrote its own reading back would turn it into "Hall".
    EXPECT_EQ (knob.getValue(), 1.0);
    EXPECT_EQ (algorithm(), Norvex::String ("Plate"));
    storeFromOutside ("");
    tick();
    EXPECT_EQ (knob.getValue(), 0.0);
    EXPECT_EQ (algorithm(), Norvex::String (""));
    // The refreshes moved the knob, and a move that notified would have written the algorithm and
    // added a step.
    EXPECT_EQ (undoActions(), undo);

    // Showing a new panel writes nothing.
    storeFromOutside ("Hall");
    auto& fresh = show<PedalReverbComponent>();
    tick();
    EXPECT_EQ (fresh.getAlgorithmKnob().getValue(), 1.0);
    EXPECT_EQ (undoActions(), undo);
    EXPECT_EQ (fresh.getWidth(), 400);
}
