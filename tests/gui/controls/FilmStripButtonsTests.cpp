/*
 * Checks which frame of a vertical film strip each control shows and how clicks or time change it.
 * The strips are made of solid colours, so the set of colours in a snapshot reveals the frame
 * drawn. Mouse input goes through a test window, while the animation reads a clock that the test
 * advances by hand. Context menus are replaced by a counter, so right clicks can be checked
 * without opening one.
 */
#include "framework/juce_ext/MidiLearnListener.h"
#include "gui/controls/FilmStripButtons.h"
#include "support/gui/PeerMouse.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using corvane::test::PeerMouseWindow;
using Mods = juce::ModifierKeys;

const juce::Colour frameColours[] = { juce::Colour (0xffff0000), juce::Colour (0xff0000ff), juce::Colour (0xff00ff00) };

// Frames of `side` rows in the colours above, plus `extraRows` rows of the third colour.
juce::Image makeStrip (int frames, int side = 8, int extraRows = 0)
{
    juce::Image strip (juce::Image::ARGB, side, side * frames + extraRows, true);
    // Colours alternate by parity, so frames 0 and 2 look alike. Surplus rows are green, which
    // adds a colour to the snapshot if one is ever drawn.
    for (int frame = 0; frame < frames; ++frame)
        strip.clear ({ 0, frame * side, side, side }, frameColours[frame % 2]);
    strip.clear ({ 0, side * frames, side, extraRows }, frameColours[2]);
    return strip;
}

// Every colour the component shows.
std::set<juce::uint32> shownColours (juce::Component& component)
{
    const auto snapshot = component.createComponentSnapshot (component.getLocalBounds());
    std::set<juce::uint32> colours;
    for (int y = 0; y < snapshot.getHeight(); ++y)
        for (int x = 0; x < snapshot.getWidth(); ++x)
            colours.insert (snapshot.getPixelAt (x, y).getARGB());
    return colours;
}

// Comparing with a one-element set requires every pixel to have this colour, so a blend or a strip
// of a neighbouring frame fails.
std::set<juce::uint32> only (int frame)
{
    return { frameColours[frame].getARGB() };
}

struct NullListener : MidiLearnListener
{
    void midiLearnRequested (const MidiLearnRequest&) override {}
};

// Counts menu openings instead of opening the menu.
template <typename Control>
struct MenuCounting : Control
{
    template <typename... Args>
    explicit MenuCounting (Args&&... args) : Control (std::forward<Args> (args)...)
    {
        // The base is a template parameter, so the call is qualified to be found. The listener
        // member is already constructed when this body runs.
        Control::setMidiLearnListener (&listener, {});
    }
    void showMenu() override { ++menus; }
    NullListener listener;
    int menus = 0;
};
} // namespace

TEST (FilmStripToggleButton, PictureFollowsTheToggleStateOnly)
{
    for (const bool onTop : { true, false })
    {
        PeerMouseWindow window ({ 100, 100, 100, 100 });
        FilmStripToggleButton toggle (makeStrip (2), onTop, "toggle");
        window.addAndMakeVisible (toggle);
        EXPECT_EQ (toggle.getBounds(), juce::Rectangle<int> (0, 0, 8, 8));
        toggle.setToggleState (true, juce::dontSendNotification);
        // With onTop the first frame is the "on" picture; without it the second one is.
        EXPECT_EQ (shownColours (toggle), only (onTop ? 0 : 1));
        toggle.setToggleState (false, juce::dontSendNotification);
        EXPECT_EQ (shownColours (toggle), only (onTop ? 1 : 0));

        window.press ({ 4, 4 }, Mods::leftButtonModifier);
        EXPECT_TRUE (toggle.isDown());
        // Holding the button down must not change the picture yet. The state, and with it the
        // frame, flips on release.
        EXPECT_EQ (shownColours (toggle), only (onTop ? 1 : 0));
        window.release ({ 4, 4 });
        EXPECT_TRUE (toggle.getToggleState());
        EXPECT_EQ (shownColours (toggle), only (onTop ? 0 : 1));
    }
}

TEST (FilmStripKickButton, ShowsThePressedFrameWhileHeldAndIgnoresMenuClicks)
{
    PeerMouseWindow window ({ 100, 100, 100, 100 });
    // An odd strip: two frames of 8 rows, the 17th row never shown.
    MenuCounting<FilmStripKickButton> kick (makeStrip (2, 8, 1), "kick");
    window.addAndMakeVisible (kick);
    // At rest the second frame shows, and the first appears only while pressed. The frame height
    // is 17 / 2 = 8 rows in whole numbers.
    EXPECT_EQ (shownColours (kick), only (1));
    window.press ({ 4, 4 }, Mods::leftButtonModifier);
    EXPECT_EQ (shownColours (kick), only (0));
    window.release ({ 4, 4 });
    EXPECT_EQ (shownColours (kick), only (1));

    window.press ({ 4, 4 }, Mods::rightButtonModifier);
    // A right press opens the menu without putting the button down, so the pressed frame must not
    // flash up.
    EXPECT_FALSE (kick.isDown());
    EXPECT_EQ (shownColours (kick), only (1));
    window.release ({ 4, 4 });
    EXPECT_EQ (kick.menus, 1);
}

TEST (FilmStripButtons, NullStripsDrawNothingAndHaveNoSize)
{
    FilmStripKickButton kick ({}, "kick");
    FilmStripToggleButton toggle ({}, true, "toggle");
    EXPECT_EQ (kick.getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (toggle.getBounds(), juce::Rectangle<int>());
    // The null strip gives no size, so one is set by hand to have an area to paint. The expected
    // colour 0 is fully transparent.
    toggle.setSize (10, 10);
    EXPECT_EQ (shownColours (toggle), std::set<juce::uint32> { 0 });
}

TEST (FilmStripMultiStateButton, PlainClicksCycleTheStates)
{
    PeerMouseWindow window ({ 100, 100, 100, 100 });
    MenuCounting<FilmStripMultiStateButton> selector (makeStrip (3), 3, false, "selector");
    window.addAndMakeVisible (selector);
    int changes = 0;
    selector.onValueChange = [&changes] { ++changes; };

    // Each state sits at the middle of its share of the range, (index + 0.5) / 3. Index 1 gives
    // 0.5, index 2 gives 0.8333 and index 0 gives 0.1667, where the cycle wraps.
    const float expected[] = { 0.5f, 0.8333334f, 0.1666667f, 0.5f };
    const int frames[] = { 1, 2, 0, 1 };
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        window.separateClick ({ 4, 4 });
        EXPECT_FLOAT_EQ (static_cast<float> (selector.getValue()), expected[i]) << i;
        // The stored double must equal its own float rounding, so passing the value through a
        // float loses nothing.
        EXPECT_EQ (static_cast<double> (static_cast<float> (selector.getValue())), selector.getValue());
        // The index is checked as well as the colour, because frames 0 and 2 have the same colour.
        EXPECT_EQ (selector.getCurrentFrameIndex(), frames[i]);
        EXPECT_EQ (shownColours (selector), only (frames[i] % 2));
    }
    EXPECT_EQ (changes, 4);

    // The top of the range belongs to the last state, index 2, so the next click wraps to index 0.
    selector.setValue (1.0, juce::dontSendNotification);
    window.separateClick ({ 4, 4 });
    EXPECT_FLOAT_EQ (static_cast<float> (selector.getValue()), 0.1666667f);

    // Drags and double clicks leave the state alone (the double click's two releases step twice).
    const double before = selector.getValue();
    window.press ({ 4, 4 }, Mods::leftButtonModifier);
    window.move ({ 4, -40 }, Mods (Mods::leftButtonModifier));
    EXPECT_EQ (selector.getValue(), before);
    window.release ({ 4, -40 });
    // Moving the window's time on keeps the next click apart from this drag.
    window.time += 1000;

    selector.setEnabled (false);
    const double disabledValue = selector.getValue();
    window.separateClick ({ 4, 4 });
    EXPECT_EQ (selector.getValue(), disabledValue);
    selector.setEnabled (true);

    window.separateClick ({ 4, 4 }, Mods::rightButtonModifier);
    EXPECT_EQ (selector.menus, 1);
    // The right click opens the menu but does not step the state, although the control is enabled
    // again.
    EXPECT_EQ (selector.getValue(), disabledValue);
}

TEST (FilmStripAnimation, MovesOneFramePerPeriodAndWraps)
{
    // The animation reads this variable through the lambda, so time moves only when the test
    // changes it.
    juce::int64 now = 5000;
    FilmStripAnimation animation (makeStrip (24), 24, false, "loading", 2000.0f, [&now] { return now; });
    // 2000 ms over 24 frames gives 83.33 ms per frame. That is why 83 ms is too early below and 84
    // ms is enough.
    EXPECT_FLOAT_EQ (animation.getFramePeriod(), 83.333336f);

    now += 83;
    animation.advanceFrame();
    EXPECT_EQ (animation.getValue(), 0.0);
    now += 1;
    animation.advanceFrame();
    EXPECT_DOUBLE_EQ (animation.getValue(), 1.0 / 24.0);
    EXPECT_EQ (animation.getCurrentFrameIndex(), 1);

    // Ticks every 30 ms: an advance on every third tick, a pass through all frames in 2.16 s.
    animation.setValue (0.0, juce::dontSendNotification);
    // Two ticks make 60 ms, too few, and three make 90 ms. The 6.67 ms surplus is dropped at each
    // advance; carrying it over would fit 25 advances into 2160 ms instead of 24.
    int advances = 0;
    for (int tick = 1; tick <= 72; ++tick)
    {
        const double before = animation.getValue();
        now += 30;
        animation.advanceFrame();
        if (animation.getValue() != before)
        {
            ++advances;
            EXPECT_EQ (tick % 3, 0) << tick;
        }
        if (tick == 69)
        {
            EXPECT_NEAR (animation.getValue(), 23.0 / 24.0, 1e-9);
            EXPECT_EQ (animation.getCurrentFrameIndex(), 23);
        }
    }
    EXPECT_EQ (advances, 24);
    EXPECT_NEAR (animation.getValue(), 1.0, 1e-9);
    // The 24th advance reaches 1.0, which still maps to the last frame. Frame 23 therefore lasts
    // two periods before the wrap to 0.
    EXPECT_EQ (animation.getCurrentFrameIndex(), 23);
    now += 90;
    animation.advanceFrame();
    EXPECT_EQ (animation.getValue(), 0.0);
}

TEST (FilmStripAnimation, AFrameCountBelowOneCountsAsOne)
{
    juce::int64 now = 0;
    FilmStripAnimation animation (makeStrip (1), 0, false, "loading", 2000.0f, [&now] { return now; });
    EXPECT_EQ (animation.getFrameCount(), 1);
    // The period divides by the corrected count, 2000 / 1, and not by the 0 passed in.
    EXPECT_FLOAT_EQ (animation.getFramePeriod(), 2000.0f);
    FilmStripMultiStateButton button (makeStrip (1), -3, false, "button");
    EXPECT_EQ (button.getFrameCount(), 1);
}
