#include "EditorFixture.h"
#include "gui/editor/MainAreaViewport.h"
#include "gui/editor/WindowPlacement.h"

#include <gtest/gtest.h>

namespace
{
TEST (WindowPlacement, MovesAWindowTheLeastDistanceIntoTheScreenArea)
{
    const juce::Rectangle<int> screen (0, 24, 1920, 1176);
    struct Case
    {
        juce::Rectangle<int> window;
        juce::Point<int> expected;
    };
    const Case cases[] = {
        { { 100, 100, 1216, 783 }, { 100, 100 } },   // inside: stays
        { { 600, 300, 1635, 1053 }, { 285, 147 } },  // grew past the right and bottom edges
        { { -50, 0, 981, 632 }, { 0, 24 } },         // above and left of the area
        { { 100, 100, 2616, 1686 }, { 0, 24 } },     // larger than the screen: top-left corner shown
        { { 1900, 1190, 400, 300 }, { 1520, 900 } }, // almost off the screen
    };
    for (const auto& c : cases)
    {
        const auto placed = placeWithinScreenArea (c.window, screen);
        EXPECT_EQ (placed.getPosition(), c.expected) << c.window.toString();
        EXPECT_EQ (placed.getWidth(), c.window.getWidth());
        EXPECT_EQ (placed.getHeight(), c.window.getHeight());
    }
    // Another screen to the right keeps its own coordinates.
    EXPECT_EQ (placeWithinScreenArea ({ 3000, 500, 1635, 1053 }, { 1920, 0, 2560, 1440 }).getPosition(),
               juce::Point<int> (2845, 387));
}

TEST_F (EditorWindow, RepaintsTheWholeWindowForSomeTicksAfterEverySizeChange)
{
    auto& editor = open();
    for (int tick = 0; tick < Editor::repaintTicksAfterSizeChange; ++tick)
        editor.timerCallback();
    ASSERT_EQ (editor.getRepaintTicksLeft(), 0);

    for (int choice : { 3, 1, 3, 2 })
    {
        editor.applySizeMenuChoice (choice);
        EXPECT_EQ (editor.getRepaintTicksLeft(), Editor::repaintTicksAfterSizeChange) << choice;
        for (int tick = 0; tick < Editor::repaintTicksAfterSizeChange; ++tick)
            editor.timerCallback();
        EXPECT_EQ (editor.getRepaintTicksLeft(), 0) << choice;
    }
    // A layout at the same size (a browser opening) is no size change.
    editor.showFavouritesBrowser (true);
    EXPECT_EQ (editor.getRepaintTicksLeft(), 0);
}
} // namespace

namespace
{
TEST (MainAreaViewport, AWheelNotchMovesAUsablePartOfTheView)
{
    MainAreaViewport viewport;
    juce::Component board;
    board.setSize (1089, 1236);
    viewport.setViewedComponent (&board, false);
    viewport.setSize (1089, 637);
    juce::MouseWheelDetails notch {};
    notch.deltaY = -50.0f / 256.0f; // one notch down, as the X11 peer reports it
    notch.isSmooth = false;
    EXPECT_GE (viewport.wheelDistance (notch),
               static_cast<int> (viewport.getViewHeight() * MainAreaViewport::notchShareOfView));
    notch.deltaY = -0.01f; // a tiny notch still moves a usable amount
    EXPECT_GE (viewport.wheelDistance (notch),
               static_cast<int> (viewport.getViewHeight() * MainAreaViewport::notchShareOfView));
    notch.deltaY = 0.01f;
    EXPECT_LE (viewport.wheelDistance (notch),
               -static_cast<int> (viewport.getViewHeight() * MainAreaViewport::notchShareOfView));
    // A touch pad's fine steps stay fine.
    juce::MouseWheelDetails smooth {};
    smooth.deltaY = -0.01f;
    smooth.isSmooth = true;
    EXPECT_LT (viewport.wheelDistance (smooth), 10);
    EXPECT_GT (viewport.wheelDistance (smooth), 0);
}
} // namespace
