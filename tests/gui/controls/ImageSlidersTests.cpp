/*
 * Checks the two picture-drawn sliders by painting them into off-screen images and by sending
 * mouse events to them in a window. The drawing tests set a size, colours and a value before they
 * take a snapshot, then read single pixels, so their coordinates follow from the sizes chosen. The
 * mouse tests depend on the window's running time: clicks close together count as a double click,
 * so unrelated ones are kept apart. The icon tests share a fixture that holds one drawable and a
 * slider of 140 x 20.
 */
#include "common/images/CorvaneResourceLoader.h"
#include "framework/program/ParameterTextToValueMapper.h"
#include "gui/controls/ImageSliders.h"
#include "support/gui/PeerMouse.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::PeerMouseWindow;
using Mods = juce::ModifierKeys;

// The first row of the column whose pixel is mostly the colour, or -1.
int firstRowOf (juce::Component& component, int x, juce::Colour colour)
{
    const auto snapshot = component.createComponentSnapshot (component.getLocalBounds());
    for (int y = 0; y < snapshot.getHeight(); ++y)
    {
        const auto pixel = snapshot.getPixelAt (x, y);
        // Blue is not compared, so the colour searched for must differ from its surroundings in
        // red or green. The channels are promoted to int before the subtraction, so a negative
        // difference is possible and abs is needed.
        if (pixel.getAlpha() > 0x80 && std::abs (pixel.getRed() - colour.getRed()) < 8
            && std::abs (pixel.getGreen() - colour.getGreen()) < 8)
            return y;
    }
    return -1;
}

struct IconSlider : ::testing::Test
{
    // Must stay declared before the slider: members are initialised in this order and the slider's
    // initialiser reads star.get().
    std::unique_ptr<juce::Drawable> star = CorvaneResourceLoader::getDrawable ("IconStar.svg");
    IconStripSlider slider { star.get(), 0xff000000, 0x00000000, "rating" };

    IconSlider() { slider.setSize (140, 20); }

    // The colour at the centre of each of the five icons.
    std::vector<juce::Colour> iconCentres() { return iconCentres (slider); }
    // Static and given the slider, so that a test can also sample one it built itself. The samples
    // lie at x 31, 51, 71, 91 and 111, one step of 20 pixels apart.
    static std::vector<juce::Colour> iconCentres (IconStripSlider& slider)
    {
        const auto snapshot = slider.createComponentSnapshot (slider.getLocalBounds());
        std::vector<juce::Colour> colours;
        for (const int x : { 22, 42, 62, 82, 102 })
            colours.push_back (snapshot.getPixelAt (x + 9, 10));
        return colours;
    }
};
} // namespace

TEST (ImageSlider, ThumbPositionFollowsTheValue)
{
    juce::Image thumb (juce::Image::ARGB, 20, 32, true);
    thumb.clear (thumb.getBounds(), juce::Colour (0xffff0000));
    ImageSlider slider (thumb, "fader");
    // Without a size set, the slider takes the width of the thumb picture, 20, and a height of
    // 250.
    EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (0, 0, 20, 250));
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearVertical);
    slider.setSize (25, 250); // the thumb is rescaled to 25 x 40
    // The thumb keeps its proportions: 32 x 25 / 20 = 40 rows high, which leaves 250 - 40 = 210
    // rows of travel. Value 1 puts its top at row 0, value 0 at row 210 and value 0.5 at row 105.
    const std::pair<double, int> rows[] = { { 1.0, 0 }, { 0.0, 210 }, { 0.5, 105 } };
    for (const auto& [value, y] : rows)
    {
        slider.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (firstRowOf (slider, 12, juce::Colour (0xffff0000)), y) << value;
    }

    // A slider without a picture must still paint without failing, and shows no thumb.
    ImageSlider empty ({}, "empty");
    empty.setSize (20, 250);
    EXPECT_EQ (firstRowOf (empty, 10, juce::Colour (0xffff0000)), -1);
}

TEST (ImageSlider, CommandRightClickOpensTheReadoutEditor)
{
    PeerMouseWindow window ({ 100, 100, 200, 300 });
    juce::Image thumb (juce::Image::ARGB, 20, 32, true);
    thumb.clear (thumb.getBounds(), juce::Colour (0xffff0000));
    // Counts the menu openings in place of showing a popup, which would become modal and take the
    // clicks that follow.
    struct Counting : ImageSlider
    {
        using ImageSlider::ImageSlider;
        void showMenu() override { ++menus; }
        int menus = 0;
    } slider (thumb, "fader");
    struct NullListener : MidiLearnListener
    {
        void midiLearnRequested (const MidiLearnRequest&) override {}
    } listener;
    // The listener gives the slider its learn items; a control with an empty menu does not treat a
    // right click as a menu click.
    slider.setMidiLearnListener (&listener, {});
    KnobListeningValueLabel label;
    window.addAndMakeVisible (slider);
    // Added without being made visible, so that its visibility further down can come only from the
    // click.
    window.addChildComponent (label);
    label.setBounds (30, 10, 60, 20);
    slider.setValueLabel (&label, Norvex::ParameterTextToValueMapper (0, 1, "dB", -18.0f, 18.0f));
    EXPECT_EQ (label.getKnob(), &slider);

    window.click ({ 10, 100 }, Mods::rightButtonModifier);
    EXPECT_EQ (slider.menus, 1);
    EXPECT_FALSE (label.isBeingEdited());

    // Further flags do not matter.
    window.click ({ 10, 100 }, Mods::rightButtonModifier, Mods::commandModifier | Mods::shiftModifier);
    EXPECT_TRUE (label.isVisible());
    EXPECT_TRUE (label.isBeingEdited());
    EXPECT_EQ (slider.menus, 1);
    // Ends the edit and discards its text while the slider and the window still exist.
    label.hideEditor (true);
}

TEST_F (IconSlider, LaysOutFiveIconsAcrossTheTrack)
{
    ASSERT_NE (star, nullptr);
    IconStripSlider::SliderLookAndFeel layout;
    // The track has 100 pixels for five steps, so x maps to a value as (x - 10) / 20. The mouse
    // test below relies on this.
    EXPECT_EQ (layout.getSliderLayout (slider).sliderBounds, juce::Rectangle<int> (10, 0, 100, 20));
    EXPECT_EQ (slider.getMaximum(), 5.0);
    EXPECT_EQ (slider.getInterval(), 1.0);
    slider.setValue (0.0);
    // A see-through pixel also reads as red 0, so it is turned into -1 and fails instead of
    // passing for black.
    for (const auto colour : iconCentres())
        EXPECT_EQ (colour.getAlpha() > 0x80 ? colour.getRed() : -1, 0);
    // Nothing left of the first icon or between the icons' pictures and the right end.
    const auto snapshot = slider.createComponentSnapshot (slider.getLocalBounds());
    for (int x = 0; x < 22; ++x)
        EXPECT_EQ (snapshot.getPixelAt (x, 10).getAlpha(), 0) << x;
    for (int x = 120; x < 140; ++x)
        EXPECT_EQ (snapshot.getPixelAt (x, 10).getAlpha(), 0) << x;
}

TEST_F (IconSlider, LitAndUnlitIconsTakeTheirColours)
{
    // One slider setup and the colours expected from left to right. With value 3, the first three
    // icons are lit and the last two are unlit.
    struct Row
    {
        double value;
        juce::uint32 lit, unlit;
        std::vector<juce::uint32> expected;
    };
    const juce::uint32 red = 0xffff0000, faint = 0x33ff0000, black = 0xff000000;
    // Each row on a fresh slider: a recoloured icon keeps its last colour while both ids are transparent.
    const Row rows[] = {
        { 3.0, red, faint, { red, red, red, faint, faint } },
        { 3.0, 0, 0, { black, black, black, black, black } },
        // An unlit colour of zero alpha is no colour: the unlit icons stay in the icon's current colour.
        { 3.0, red, 0x00123456, { red, red, red, red, red } },
        { 3.0, red, 0, { red, red, red, red, red } },
        { 0.0, red, faint, { faint, faint, faint, faint, faint } },
        { 5.0, red, faint, { red, red, red, red, red } },
    };
    for (const auto& row : rows)
    {
        IconStripSlider fresh (star.get(), 0xff000000, 0x00000000, "rating");
        fresh.setSize (140, 20);
        fresh.setColour (IconStripSlider::litIconColourId, juce::Colour (row.lit));
        fresh.setColour (IconStripSlider::unlitIconColourId, juce::Colour (row.unlit));
        fresh.setValue (row.value);
        const auto colours = iconCentres (fresh);
        for (size_t i = 0; i < colours.size(); ++i)
        {
            const juce::Colour expected (row.expected[i]);
            // Alpha may be off by two from rounding while blending. Red is compared exactly and
            // tells red from black, while alpha tells the faint red (0x33) from the full one.
            EXPECT_NEAR (colours[i].getAlpha(), expected.getAlpha(), 2) << row.value << " icon " << i;
            EXPECT_EQ (colours[i].getRed(), expected.getRed()) << row.value << " icon " << i;
        }
    }
}

TEST_F (IconSlider, MenuAndCtrlReleasesAreIgnoredAndDoubleClicksClear)
{
    PeerMouseWindow window ({ 100, 100, 200, 100 });
    window.addAndMakeVisible (slider);
    int dragEnds = 0;
    slider.onDragEnd = [&dragEnds] { ++dragEnds; };
    // x 70 lies (70 - 10) / 20 = 3 steps into the track.
    window.separateClick ({ 70, 10 });
    EXPECT_EQ (slider.getValue(), 3.0);
    EXPECT_EQ (dragEnds, 1);
    // The releases of menu and ctrl clicks do not reach the slider (their presses do).
    const std::pair<int, int> clicks[] = { { Mods::rightButtonModifier, 0 },
                                           { Mods::leftButtonModifier, Mods::ctrlModifier } };
    for (const auto& [buttons, keys] : clicks)
    {
        // Moves past the double-click time, so that this press is not joined to the click before
        // it.
        window.time += 1000;
        window.press ({ 50, 10 }, buttons, keys);
        // Read after the press, because the press does reach the slider and may change the count;
        // the release alone is judged.
        const int afterPress = dragEnds;
        window.release ({ 50, 10 }, keys);
        EXPECT_EQ (dragEnds, afterPress) << buttons;
    }

    window.time += 1000;
    // A single click at x 90 would set 4, so the 0 expected below can come only from the second
    // click being taken as a double click.
    window.click ({ 90, 10 });
    window.click ({ 90, 10 });
    EXPECT_EQ (slider.getValue(), 0.0);
}
