/*
 * Drives a cabinet panel with mouse input and host writes, then checks parameter values, gestures,
 * undo steps and drawn positions. The panel maps a round pad and a side picture to four
 * parameters: 41 and 42 are the marker's X and Y, 43 the distance and 44 the angle. Tests start
 * centred with an empty traffic record and clear it again before a second count. Expected
 * positions are pixels of the 1089 by 637 layout, where the pad is centred at 275, 460 with a
 * radius of 166.
 */
#include "CabinetViewFixture.h"
#include "framework/program/MidiLearnHandler.h"
#include "gui/panels/CabinetV1View.h"

#include <cmath>

using namespace corvane::test;

namespace
{
class CabinetV1ViewTest : public CabinetViewFixture<CabinetV1View>
{
protected:
    void SetUp() override
    {
        CabinetViewFixture::SetUp();
        // The microphone at the pad's centre, straight on, at the speaker.
        for (const auto& [index, normalised] : { std::pair { 41, 0.5f }, { 42, 0.5f }, { 43, 0.0f }, { 44, 0.0f } })
            hostWrite (index, normalised);
        // Cleared last, so that nothing the writes above recorded can enter a test's counts of
        // gestures and changes.
        traffic.clear();
    }

    // The drag starts wherever the marker is drawn now, so it also works after a host write moved
    // it. The target is an absolute point of the view, not an offset.
    void dragMarkerTo (juce::Point<float> to) { drag (drawnCentre (view->getMarker()), to); }
    // Gives each changed index once, in the order of its first change, so a drag of many moves
    // compares with a short list: changes to 43, 43, 41 yield 43, 41.
    std::vector<int> changedIndices() const
    {
        std::vector<int> indices;
        for (const auto& change : traffic.changes)
            if (std::find (indices.begin(), indices.end(), change.index) == indices.end())
                indices.push_back (change.index);
        return indices;
    }
};
} // namespace

TEST_F (CabinetV1ViewTest, TheKnobsLearnAndMoveTheirParameters)
{
    // The knob numbers must follow the parameter order without gaps: knob 0 is bound to 43, knob 1
    // to 44. Reordering the knobs alone breaks this.
    for (int knob = 0; knob < CabinetV1View::knobCount; ++knob)
        checkBinding (view->getKnob (knob), 43 + knob);
}

TEST_F (CabinetV1ViewTest, ReadoutsShowTheCabinetUnits)
{
    struct Case
    {
        int knob;
        double position;
        const char* text;
    };
    // %.0f rounds 22.5 to even.
    for (const Case& c :
         { Case { CabinetV1View::distanceKnob, 0.5, "50 %" }, Case { CabinetV1View::angleKnob, 0.5, "22 \xc2\xb0" },
           Case { CabinetV1View::resonanceKnob, 1.0, "100 %" }, Case { CabinetV1View::highPassKnob, 0.5, "205 Hz" },
           Case { CabinetV1View::lowPassKnob, 1.0, "22.0 KHz" }, Case { CabinetV1View::lowPassKnob, 0.0, "6.0 KHz" } })
    {
        // The silent setValue notifies no slider listener, so the readout is refreshed by hand
        // before its text is read.
        view->getKnob (c.knob).setValue (c.position, juce::dontSendNotification);
        view->getValueLabel (c.knob).refreshText();
        EXPECT_EQ (view->getValueLabel (c.knob).getText(), juce::String::fromUTF8 (c.text)) << c.knob;
    }
}

TEST_F (CabinetV1ViewTest, ChildrenStandWhereTheDesignPutsThem)
{
    EXPECT_EQ (view->getWidth(), 1089);
    EXPECT_EQ (view->getHeight(), 637);
    EXPECT_TRUE (showsAt (view->getSpeaker(), 275, 460));
    EXPECT_EQ (view->getSpeaker().getWidth(), 333); // 0.37 of 900
    // The whole speaker shows inside the view.
    EXPECT_TRUE (view->getLocalBounds().contains (view->getSpeaker().getBounds()));
    EXPECT_TRUE (showsAt (view->getMarker(), 275, 460));
    EXPECT_TRUE (showsAt (view->getSidePicture(), 884, 537));
    const std::pair<int, juce::Point<int>> knobs[] = { { CabinetV1View::angleKnob, { 693, 451 } },
                                                       { CabinetV1View::distanceKnob, { 759, 451 } },
                                                       { CabinetV1View::highPassKnob, { 693, 516 } },
                                                       { CabinetV1View::lowPassKnob, { 759, 516 } },
                                                       { CabinetV1View::resonanceKnob, { 726, 580 } } };
    for (const auto& [knob, centre] : knobs)
    {
        EXPECT_TRUE (showsAt (view->getKnob (knob), centre.x, centre.y)) << knob;
        // A readout is centred 34 pixels above its knob: the angle knob at 693, 451 has its text
        // at 693, 417.
        EXPECT_EQ (view->getValueLabel (knob).getBounds().getCentre(), centre.translated (0, -34)) << knob;
    }
    // Back to front: speaker, knobs, readouts, side picture, marker.
    EXPECT_EQ (view->getIndexOfChildComponent (&view->getSpeaker()), 0);
    EXPECT_EQ (view->getIndexOfChildComponent (&view->getMarker()), view->getNumChildComponents() - 1);
    EXPECT_EQ (view->getIndexOfChildComponent (&view->getSidePicture()), view->getNumChildComponents() - 2);
}

TEST_F (CabinetV1ViewTest, ADoubleClickCentresTheMicrophoneInFourGestures)
{
    // All four values start away from their reset positions, so each one has a change to make and
    // to count.
    for (const auto& [index, normalised] : { std::pair { 41, 0.2f }, { 42, 0.3f }, { 43, 0.6f }, { 44, 0.7f } })
        hostWrite (index, normalised);
    traffic.clear();
    const int undo = undoActions();
    doubleClick (drawnCentre (view->getMarker()));
    EXPECT_EQ (value (41), 0.5f);
    EXPECT_EQ (value (42), 0.5f);
    EXPECT_EQ (value (43), 0.0f);
    EXPECT_EQ (value (44), 0.0f);
    // One double click opens a separate gesture for each parameter, so taking the whole reset back
    // needs four undo steps.
    EXPECT_EQ (traffic.gestureBegins, 4);
    EXPECT_EQ (undoActions(), undo + 4);
    EXPECT_TRUE (showsAt (view->getMarker(), 275, 460));
    EXPECT_TRUE (showsAt (view->getSidePicture(), 884, 537));

    // The side picture resets the same way.
    hostWrite (43, 0.5f);
    doubleClick (drawnCentre (view->getSidePicture()));
    EXPECT_EQ (value (43), 0.0f);
}

TEST_F (CabinetV1ViewTest, MarkerDragsStayOnThePadWhichShowsWhole)
{
    // The target lies 315 left of the centre and 500 above it, yet X and Y end equal: 0.5 - 0.5 *
    // sqrt(0.5) is about 0.1464, the 45 degree point of the circle. Following the true direction
    // of the mouse would give an X near 0.233 instead.
    dragMarkerTo ({ -40.0f, -40.0f });
    EXPECT_NEAR (value (41), 0.1464f, 1e-4f);
    EXPECT_NEAR (value (42), 0.1464f, 1e-4f);

    hostWrite (41, 0.5f);
    hostWrite (42, 0.5f);
    // 109 is the centre 275 less the radius 166, the leftmost point of the circle, so X reaches
    // exactly 0 while Y stays.
    dragMarkerTo ({ 109.0f, 460.0f });
    EXPECT_EQ (value (41), 0.0f);
    EXPECT_EQ (value (42), 0.5f);

    // The bottom of the circle lies inside the view: a drag below it reaches Y 1.
    hostWrite (41, 0.5f);
    // The target is 10 pixels below the circle's bottom at 626, in the last pixel row of the view.
    dragMarkerTo ({ 275.0f, 636.0f });
    EXPECT_EQ (value (42), 1.0f);
    EXPECT_TRUE (showsAt (view->getMarker(), 275, 626));
}

TEST_F (CabinetV1ViewTest, TheSidePictureSetsDistanceAndXWithinThePad)
{
    const auto side = drawnCentre (view->getSidePicture());
    // The full distance takes 71 pixels, which moves the picture from 537 down to 608. A straight
    // vertical drag must leave X alone, hence the single changed index.
    drag (side, side.translated (0.0f, 71.0f));
    EXPECT_EQ (value (43), 1.0f);
    EXPECT_EQ (changedIndices(), (std::vector<int> { 43 }));
    EXPECT_TRUE (showsAt (view->getSidePicture(), 884, 608));

    // Beyond the full distance nothing more changes.
    traffic.clear();
    const auto lowered = drawnCentre (view->getSidePicture());
    // The limited value equals the present one, and an equal value must not be sent as a change.
    drag (lowered, lowered.translated (0.0f, 100.0f));
    EXPECT_EQ (value (43), 1.0f);
    EXPECT_TRUE (traffic.changes.empty());

    // Sideways: X follows inside the circle; with Y near the edge the point would leave it.
    hostWrite (43, 0.0f);
    traffic.clear();
    const auto centred = drawnCentre (view->getSidePicture());
    // Sideways, 140 pixels span the whole X range, so 28 pixels add 0.2 to the 0.5.
    drag (centred, centred.translated (28.0f, 0.0f));
    EXPECT_NEAR (value (41), 0.7f, 1e-6f);
    hostWrite (41, 0.5f);
    hostWrite (42, 0.95f);
    traffic.clear();
    const auto shifted = drawnCentre (view->getSidePicture());
    // 56 pixels ask for X 0.9. With Y at 0.95 the offsets are 0.4 and 0.45, whose squares add up
    // to 0.3625, above the 0.25 of the circle. X is then left as it was rather than moved to the
    // edge, while the 10 pixels down still change the distance.
    drag (shifted, shifted.translated (56.0f, 10.0f), leftButton, 0, 1);
    EXPECT_EQ (changedIndices(), (std::vector<int> { 43 }));
    EXPECT_EQ (value (41), 0.5f);
}

TEST_F (CabinetV1ViewTest, RightDragsTurnTheMicrophoneAndOpenNoMenu)
{
    hostWrite (44, 0.2f);
    const auto marker = drawnCentre (view->getMarker());
    // Upward raises the angle, again with 71 pixels for the full range: 0.2 + 35 / 71 is about
    // 0.693.
    drag (marker, marker.translated (0.0f, -35.0f), rightButton);
    EXPECT_NEAR (value (44), 0.2f + 35.0f / 71.0f, 1e-5f);
    EXPECT_TRUE (menus.empty());

    const auto side = drawnCentre (view->getSidePicture());
    // 200 pixels down is far more than the range holds, so the angle stops at 0.
    drag (side, side.translated (0.0f, 200.0f), rightButton);
    EXPECT_EQ (value (44), 0.0f);
    EXPECT_TRUE (menus.empty());
}

TEST_F (CabinetV1ViewTest, TheMarkersMenuLearnsXOrYInEitherScope)
{
    const auto marker = drawnCentre (view->getMarker());
    window->separateClick (marker, rightButton);
    ASSERT_EQ (menus.size(), 1u);
    // Ids 1 and 2 stand for X, 3 and 4 for Y; the odd id of each pair is the preset scope 0, the
    // even one the global scope 1. Id 3 therefore learns parameter 42 in scope 0. The entry with
    // id 0 is the separator.
    EXPECT_EQ (itemsOf (menus[0].menu), (std::vector<MenuItemView> { { 1, "X Position MIDI Learn - Preset", true },
                                                                     { 2, "X Position MIDI Learn - Global", true },
                                                                     { 0, "", true },
                                                                     { 3, "Y Position MIDI Learn - Preset", true },
                                                                     { 4, "Y Position MIDI Learn - Global", true } }));
    auto* handler = processor.getMidiLearnHandler();
    ASSERT_NE (handler, nullptr);
    struct Case
    {
        int id, scope, target;
    };
    for (const Case& c : { Case { 1, 0, 41 }, Case { 2, 1, 41 }, Case { 3, 0, 42 }, Case { 4, 1, 42 } })
    {
        // Reset for each case, otherwise the flag left by the previous choice would satisfy the
        // check.
        handler->learning = false;
        menus[0].choose (c.id);
        EXPECT_TRUE (handler->learning) << c.id;
        EXPECT_EQ (handler->learnBinding.scope, c.scope) << c.id;
        EXPECT_EQ (handler->learnBinding.target, c.target) << c.id;
        EXPECT_EQ (handler->learnBinding.min, 0.0f);
        EXPECT_EQ (handler->learnBinding.max, 1.0f);
        EXPECT_FALSE (handler->learnBinding.tap);
    }
    handler->learning = false;
    // JUCE reports 0 for a menu dismissed without a choice, which must not start learning.
    menus[0].choose (0);
    EXPECT_FALSE (handler->learning);

    // Elsewhere, on the side picture, a right click opens nothing; a ctrl-left drag moves the marker,
    // then gives the menu where it was released over the marker.
    window->separateClick (drawnCentre (view->getSidePicture()), rightButton);
    EXPECT_EQ (menus.size(), 1u);
    drag (marker, marker.translated (6.0f, 6.0f), leftButton, juce::ModifierKeys::ctrlModifier, 1);
    EXPECT_NE (value (41), 0.5f);
    EXPECT_EQ (menus.size(), 2u);

    // A view closed while its menu is open learns nothing.
    auto choose = menus[1].choose;
    window->removeChildComponent (panel.get());
    panel.reset();
    handler->learning = false;
    choose (1);
    EXPECT_FALSE (handler->learning);
}

TEST_F (CabinetV1ViewTest, OneDragIsOneUndoStepPerParameter)
{
    // The marker moves X and Y: one gesture each over many moves.
    int undo = undoActions();
    // The target is 75 left of and 60 below the centre, well inside the circle, so both X and Y
    // change and each needs its own gesture.
    dragMarkerTo ({ 200.0f, 520.0f });
    EXPECT_EQ (traffic.gestureBegins, 2);
    EXPECT_EQ (traffic.gestureEnds, 2);
    EXPECT_EQ (undoActions(), undo + 2);

    traffic.clear();
    undo = undoActions();
    const auto side = drawnCentre (view->getSidePicture());
    drag (side, side.translated (0.0f, 40.0f), leftButton, 0, 6);
    EXPECT_GT (traffic.changes.size(), 1u);
    EXPECT_EQ (traffic.gestureBegins, 1);
    EXPECT_EQ (traffic.gestureEnds, 1);
    EXPECT_EQ (undoActions(), undo + 1);
    // A single undo goes back to the value before the first of the six moves, not to one in
    // between.
    processor.getUndoHandler().undo();
    EXPECT_EQ (value (43), 0.0f);
}

// Where the pad's indices reach the cabinet the processor's routing tests hold.
TEST_F (CabinetV1ViewTest, HostValuesShowOnThePad)
{
    // The whole pad shows: Y 1 is the circle's bottom.
    hostWrite (41, 0.5f);
    hostWrite (42, 1.0f);
    EXPECT_TRUE (showsAt (view->getMarker(), 275, 626));
    EXPECT_EQ (value (42), 1.0f);

    // The marker is sized by the distance and turned by the angle.
    hostWrite (43, 1.0f);
    hostWrite (44, 1.0f);
    // mat00 is the horizontal scale of the picture's transform, while the angle selects a frame of
    // its film strip.
    EXPECT_FLOAT_EQ (view->getMarker().getTransform().mat00, 0.58f);
    EXPECT_EQ (view->getMarker().getCurrentFrameIndex(), 44);
    EXPECT_TRUE (showsAt (view->getSidePicture(), 884, 608));

    // Unchanged values do not place the pictures again.
    view->getMarker().setTopLeftPosition (3, 4);
    tick();
    EXPECT_EQ (view->getMarker().getPosition(), juce::Point<int> (3, 4));
    hostWrite (41, 0.4f);
    EXPECT_NE (view->getMarker().getPosition(), juce::Point<int> (3, 4));
}

TEST_F (CabinetV1ViewTest, TheLayoutScalesWithTheView)
{
    view->setSize (1089 * 2, 637 * 2);
    EXPECT_TRUE (showsAt (view->getMarker(), 550, 920));
    EXPECT_TRUE (showsAt (view->getSidePicture(), 1768, 1074));
    // The offset above the knob scales too: (451 - 34) * 2 is 834.
    EXPECT_EQ (view->getValueLabel (CabinetV1View::angleKnob).getBounds().getCentre(), juce::Point<int> (1386, 834));
    EXPECT_EQ (view->getValueLabel (CabinetV1View::angleKnob).getWidth(), 60);
}

TEST_F (CabinetV1ViewTest, TheMicrophonePicturesTellWhatTheyDoInTooltips)
{
    EXPECT_EQ (view->tooltipAt (drawnCentre (view->getMarker()).toInt()), CabinetV1View::markerTip);
    EXPECT_EQ (view->tooltipAt (drawnCentre (view->getSidePicture()).toInt()), CabinetV1View::sidePictureTip);
    EXPECT_EQ (view->tooltipAt ({ 5, 5 }), juce::String());
}
