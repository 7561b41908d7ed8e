/*
 * Drives the equaliser panel through a test window and checks its parameter bindings, switch,
 * background picture, layout and readouts. SetUp builds the panel and keeps a pointer to it in eq;
 * the tests then size it, write parameters or click, and read back component state or sampled
 * pixels. Picture checks compare single pixels with fixed colours within a small tolerance. Switch
 * state set by the host follows at a tick, while the picture follows the parameter itself, so the
 * order of writes, ticks and samples matters.
 */
#include "gui/editor/PostEqComponent.h"

#include "../panels/StandInPanelFixture.h"

namespace corvane::test
{
namespace
{
constexpr int postEqStatusIndex = PostEqComponent::statusIndex;
const juce::Colour onMiddle (0xff2e4a3a);
const juce::Colour onBands (0xff1a2a20);
const juce::Colour offMiddle (0xff3a3a3a);
const juce::Colour orange (0xffe58a2e);

bool near (juce::Colour a, juce::Colour b)
{
    // The channels are widened to int before the subtraction, so differences can go negative and
    // std::abs works. The tolerance of 3 still separates the reference colours: the reds of
    // onMiddle and offMiddle are 46 and 58. Alpha is ignored.
    return std::abs (a.getRed() - b.getRed()) <= 3 && std::abs (a.getGreen() - b.getGreen()) <= 3
           && std::abs (a.getBlue() - b.getBlue()) <= 3;
}

// Counts clicks reaching the switch's listeners, as a host change must cause none.
struct ClickCounter : juce::Button::Listener
{
    int clicks = 0;
    void buttonClicked (juce::Button*) override { ++clicks; }
};
} // namespace

class PostEqPanel : public StandInPanelFixture
{
protected:
    PostEqComponent* eq = nullptr;

    void SetUp() override
    {
        StandInPanelFixture::SetUp();
        eq = &show<PostEqComponent>();
    }

    // Lays the panel out at that width (height by the design's ratio).
    void sizeTo (int width)
    {
        // At width 653 this gives 381.97, rounded to a height of 382; at 1089 it gives exactly
        // 637.
        eq->setSize (width, juce::roundToInt (width * 637.0 / 1089.0));
        PeerMouseWindow::pump (2);
    }

    // Every child is set back to full opacity after the snapshot, so a child that had another
    // alpha before the call would not get it back.
    juce::Colour backgroundAt (int x, int y)
    {
        // The background alone: hide the controls so that only the picture is sampled.
        for (auto* child : eq->getChildren())
            child->setAlpha (0.0f);
        const auto image = snapshotOf (*eq);
        for (auto* child : eq->getChildren())
            child->setAlpha (1.0f);
        return image.getPixelAt (x, y);
    }

    // Whether the switch draws its lit (lower, on) frame: only that frame has accent pixels.
    bool switchLit()
    {
        auto& button = eq->getSwitch();
        // Taken at scale 1 over the button's local bounds, so the scan runs in the button's own
        // pixels, whatever transform the panel gives it.
        const auto image = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (near (image.getPixelAt (x, y), orange))
                    return true;
        return false;
    }
};

TEST_F (PostEqPanel, EveryControlMovesItsIndexAndLearnsIt)
{
    // Small enough for every control to sit inside the test window.
    sizeTo (653);
    // Binding is checked against the place table: the knob at position k must drive the parameter
    // named in entry k, so both must keep the same order.
    for (size_t k = 0; k < PostEqComponent::knobCount; ++k)
        checkBinding (eq->getKnob (k), PostEqComponent::getKnobPlaces()[k].parameter);
    checkBinding (eq->getSwitch(), postEqStatusIndex);
}

TEST_F (PostEqPanel, HostSwitchesTheEqualiserOnAtTheNextTickWithoutAClick)
{
    sizeTo (653);
    hostWrite (postEqStatusIndex, 0.0f);
    EXPECT_FALSE (switchLit());
    EXPECT_TRUE (near (backgroundAt (300, 190), offMiddle));

    ClickCounter counter;
    eq->getSwitch().addListener (&counter);
    parameter (postEqStatusIndex).setValueNotifyingHost (1.0f);
    // The parameter already holds 1 here, but the switch keeps its old state until tick() runs.
    EXPECT_FALSE (eq->getSwitch().getToggleState());
    // The picture reads the parameter, not the switch: it changes before the tick.
    EXPECT_TRUE (near (backgroundAt (300, 190), onMiddle));
    tick();
    EXPECT_TRUE (eq->getSwitch().getToggleState());
    EXPECT_EQ (counter.clicks, 0);
    EXPECT_TRUE (switchLit());
    // The counter is a local, while the switch lives on with the panel, so it must be detached
    // before the body ends.
    eq->getSwitch().removeListener (&counter);
}

TEST_F (PostEqPanel, AClickTogglesTheStatusAndThePicture)
{
    sizeTo (653);
    hostWrite (postEqStatusIndex, 0.0f);
    // The status starts at 0, so the first click must give 1 and the second must bring it back to
    // 0.
    for (const float expected : { 1.0f, 0.0f })
    {
        click (eq->getSwitch());
        EXPECT_FLOAT_EQ (value (postEqStatusIndex), expected);
        EXPECT_TRUE (near (backgroundAt (300, 190), expected > 0.5f ? onMiddle : offMiddle));
    }
}

TEST_F (PostEqPanel, CompactLayoutRaisesTheRowsAndShowsTheMiddleBandOnly)
{
    hostWrite (postEqStatusIndex, 1.0f);
    // At the design width the scale is 1, so the coordinates below can be written as design
    // pixels.
    sizeTo (1089);
    struct Case
    {
        bool compact;
        // Centre heights of the two knob rows, indexed by the row of each knob's place.
        int rows[2];
        // Expected colour close to the panel's upper edge, the spot that tells the two layouts
        // apart.
        juce::Colour top;
    };
    for (const auto& c : { Case { true, { 100, 209 }, onMiddle }, Case { false, { 260, 368 }, onBands } })
    {
        SCOPED_TRACE (c.compact);
        // The flag must be set before layoutComponents() runs. The compact case comes first, so
        // the second case also proves that the full layout is restored from it.
        eq->compactLayout = c.compact;
        eq->layoutComponents();
        for (size_t k = 0; k < PostEqComponent::knobCount; ++k)
        {
            const auto& place = PostEqComponent::getKnobPlaces()[k];
            const int y = c.rows[place.row];
            // A transformed knob's bounds round to whole pixels: its centre may fall one pixel off.
            const auto centre = eq->getKnob (k).getBoundsInParent().getCentre();
            EXPECT_NEAR (centre.x, place.x, 1) << k;
            EXPECT_NEAR (centre.y, y, 1) << k;
            // The label must sit exactly 50 pixels above its knob's row: centre y is 50 for the
            // compact first row and 210 for the full one.
            EXPECT_EQ (eq->getValueLabel (k).getBounds().getCentre(), juce::Point<int> (place.x, y - 50)) << k;
        }
        EXPECT_NEAR (eq->getSwitch().getBoundsInParent().getCentreX(), 904, 1);
        // The switch shares the second row with its knobs, so it moves from 209 to 368 along with
        // them.
        EXPECT_NEAR (eq->getSwitch().getBoundsInParent().getCentreY(), c.rows[1], 1);
        EXPECT_TRUE (near (backgroundAt (540, 10), c.top));
        EXPECT_TRUE (near (backgroundAt (540, 318), onMiddle));
    }
}

TEST_F (PostEqPanel, LayoutScalesWithTheWidthAndKeepsTheTransforms)
{
    for (const int width : { 817, 1089, 1361 })
    {
        SCOPED_TRACE (width);
        sizeTo (width);
        // At width 817 the ratio is about 0.75, so the switch centre designed at x 904 is expected
        // near 678.
        const double ratio = width / 1089.0;
        for (size_t k = 0; k < PostEqComponent::knobCount; ++k)
        {
            auto& knob = eq->getKnob (k);
            const auto& place = PostEqComponent::getKnobPlaces()[k];
            const auto centre = knob.getBoundsInParent().getCentre();
            EXPECT_NEAR (centre.x, place.x * ratio, 2.0);
            EXPECT_NEAR (centre.y, (place.row == 0 ? 260 : 368) * ratio, 2.0);
            // mat00 is the transform's horizontal scale. It must stay the same at each width: a
            // resize moves the centres but leaves the transform alone.
            EXPECT_FLOAT_EQ (knob.getTransform().mat00, 0.55f);
        }
        EXPECT_FLOAT_EQ (eq->getSwitch().getTransform().mat00, 0.5f);
        EXPECT_NEAR (eq->getSwitch().getBoundsInParent().getCentreX(), 904 * ratio, 2.0);
    }
}

TEST_F (PostEqPanel, ReadoutsShowTheirUnitsAndDecimals)
{
    struct Case
    {
        size_t knob;
        double position;
        const char* text;
    };
    // Zero gain is written without decimals, yet keeps the unit's spacing: knob 2 shows two blanks
    // before dB at 0 just as it does at 9.0.
    const Case cases[] = {
        { 2, 0.75, "9.0  dB" }, // low shelf gain: its unit has a leading blank
        { 4, 0.75, "9.0 dB" },  { 2, 0.5, "0  dB" }, { 5, 0.5, "2.5" }, { 0, 0.5, "205 Hz" }, { 6, 0.5, "11.5 KHz" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readoutAt (eq->getValueLabel (c.knob), eq->getKnob (c.knob), c.position), juce::String (c.text))
            << c.knob << " at " << c.position;
}

TEST_F (PostEqPanel, DoubleClickReturnsAKnobToItsDefault)
{
    for (size_t k = 0; k < PostEqComponent::knobCount; ++k)
    {
        auto& knob = eq->getKnob (k);
        const int index = PostEqComponent::getKnobPlaces()[k].parameter;
        EXPECT_TRUE (knob.isDoubleClickReturnEnabled()) << k;
        // A parameter's default is normalised to 0..1, so the knob's return value must be on that
        // scale too, not in dB or Hz.
        EXPECT_FLOAT_EQ ((float) knob.getDoubleClickReturnValue(), parameter (index).getDefaultValue()) << k;
    }
}
} // namespace corvane::test
