/*
 * Tests the amplifier panel against a processor whose program decides what the panel shows. A test
 * writes the amplifier type and trace data through play(), which ticks once so the panel takes
 * them up, then reads the controls, the painted background or the parameter values. Parameter
 * changes from the host side go through hostWrite(). The colour scheme belongs to a look-and-feel
 * object shared between tests, so tests that switch it must put it back.
 */
#include "common/ProcessorStateKeys.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/editor/AmplifierComponent.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "gui/resources/ResourceTable.h"

#include "../panels/EditorStandIn.h"

#include <map>

namespace corvane::test
{
namespace
{
constexpr int statusIndex = AmplifierComponent::statusIndex;
using Knob = AmplifierComponent::Knob;

juce::Colour faceOf (const juce::String& picture)
{
    // Finds the colour listed for a picture, which a painted pixel can then be compared with. An
    // unknown name fails the test but does not stop it; the transparent colour returned then
    // usually fails the comparison as well.
    for (const auto& row : CorvaneResources::resourceTable)
        if (picture == row.name)
            return juce::Colour (row.face);
    ADD_FAILURE() << picture;
    return {};
}

void setEntry (Norvex::Program& program, const char* key, const Norvex::Variant& value)
{
    const Norvex::String name (key);
    // An existing entry is set and a missing one added, so callers need not know whether an
    // earlier step already wrote the key.
    if (program.hasMetadata (name))
        program.setMetadata (name, value);
    else
        program.addMetadata (name, value);
}

// Puts the colour scheme back however a test ends.
struct SchemeGuard
{
    // Runs on a failed assertion too. A scheme left at 1 would change the pictures and colours
    // that later tests expect.
    ~SchemeGuard() { CorvaneLookAndFeel::getInstance().setColourScheme (0); }
};
} // namespace

// The processor type is a parameter so that the same helpers serve both the plain processor and
// the one with a recording editor.
template <typename ProcessorType>
class AmplifierPanelOn : public PanelFixtureOn<ProcessorType>
{
protected:
    using Base = PanelFixtureOn<ProcessorType>;
    // Set anew for each test by SetUp() and not deleted here.
    AmplifierComponent* amp = nullptr;

    void SetUp() override
    {
        // The base sets up first, since showing the panel builds on what it prepares.
        Base::SetUp();
        amp = &this->template show<AmplifierComponent>();
    }

    void sizeTo (int width)
    {
        // Keeps the panel's base proportions of 1089 by 637: a width of 653 gives 381.97, rounded
        // to a height of 382.
        amp->setSize (width, juce::roundToInt (width * 637.0 / 1089.0));
        PeerMouseWindow::pump (2);
    }

    // The amplifier the program plays: its type, and the amplifier slot's trace type and tone stack.
    void play (const char* ampType, const char* traceType, const char* tonestack = "TonestackModelJCM800",
               int packKind = 0)
    {
        // The type lives in the processor's own program, while the trace type and tone stack live
        // in the trace program of slot 0. They are written before the single tick, so the panel
        // never updates from a half-changed amplifier.
        this->processor.setProgramMetadata (ampTypeKey, Norvex::Variant (ampType));
        setEntry (this->processor.getServices().traceProgram (0), "TraceType", Norvex::Variant (traceType));
        setEntry (this->processor.getServices().traceProgram (0), "TonestackModel", Norvex::Variant (tonestack));
        // Written on each call, so a pack kind from an earlier case falls back to 0 unless it is
        // given again.
        this->processor.profileAmpKind = packKind;
        this->tick();
    }

    // The panel's own painting, without its children.
    juce::Colour backgroundAt (int x, int y)
    {
        // Calling paint() directly leaves out the child components, which could otherwise cover
        // the background. The image starts out cleared, so a spot that is not painted reads as
        // transparent.
        juce::Image image (juce::Image::ARGB, amp->getWidth(), amp->getHeight(), true);
        juce::Graphics g (image);
        amp->paint (g);
        return image.getPixelAt (x, y);
    }
};
using AmplifierPanel = AmplifierPanelOn<CorvaneProfilerAudioProcessor>;

TEST_F (AmplifierPanel, EveryControlMovesItsIndexAndLearnsIt)
{
    sizeTo (653);
    // This amplifier type shows the bias and sag knobs, so the loop meets each knob while it is
    // visible.
    play ("CorvaneAmp", "Amp");
    for (int k = 0; k < AmplifierComponent::knobCount; ++k)
        checkBinding (amp->getKnob (k), AmplifierComponent::getKnobPlaces()[(size_t) k].parameter);
    // The power button is hidden for the previous type, so the amplifier changes before its
    // binding is checked.
    play ("TracerAmp", "Amp + Cab");
    checkBinding (amp->getPowerButton(), statusIndex);
}

TEST_F (AmplifierPanel, TheAmplifierDecidesControlsCabinetAndBackground)
{
    SchemeGuard scheme;
    struct Case
    {
        const char* ampType;
        const char* traceType;
        int packKind;
        bool powerAmpKnobs;
        bool traceControls;
        bool dualCabinet;
        const char* dark;
        const char* light;
    };
    // A trace that includes the cabinet gets the single cabinet view, and one without it the dual
    // view. In the last case pack kind 1 hides the power button and trace name but keeps the
    // tracer background.
    const Case cases[] = {
        { "CorvaneAmp", "Amp", 0, true, false, false, "Amp&CabViewDarkMode.png", "Amp&CabViewLightMode.png" },
        { "TracerAmp", "Amp + Cab", 0, false, true, false, "Amp&CabViewDarkModeNeuralTracer.png",
          "Amp&CabViewLightModeNeuralTracer.png" },
        { "TracerAmp", "Amp", 0, false, true, true, "Amp&CabViewDarkModeNeuralTracer2.png",
          "Amp&CabViewLightModeNeuralTracer2.png" },
        { "TracerAmp", "Stomp + Amp", 0, false, true, true, "Amp&CabViewDarkModeNeuralTracer2.png",
          "Amp&CabViewLightModeNeuralTracer2.png" },
        { "TracerAmp", "Amp + Cab", 1, false, false, false, "Amp&CabViewDarkModeNeuralTracer.png",
          "Amp&CabViewLightModeNeuralTracer.png" },
    };
    sizeTo (653);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.ampType) + " " + c.traceType + " " + juce::String (c.packKind));
        play (c.ampType, c.traceType, "TonestackModelJCM800", c.packKind);
        for (int k = 0; k < AmplifierComponent::knobCount; ++k)
        {
            const bool powerAmp = k == Knob::biasKnob || k == Knob::sagKnob;
            // Bias and sag are the two knobs that may hide. For "TracerAmp" the gain knob must be
            // visible and the bias knob must not.
            EXPECT_EQ (amp->getKnob (k).isVisible(), ! powerAmp || c.powerAmpKnobs) << k;
            // Hidden knobs stay enabled too. The tone stack passed above has bass and mids, so
            // those are not disabled either.
            EXPECT_TRUE (amp->getKnob (k).isEnabled()) << k;
        }
        EXPECT_EQ (amp->getPowerButton().isVisible(), c.traceControls);
        EXPECT_EQ (amp->getTraceNameButton().isVisible(), c.traceControls);
        EXPECT_EQ (amp->getSingleCabinetView().isVisible(), ! c.dualCabinet);
        EXPECT_EQ (amp->getDualCabinetView().isVisible(), c.dualCabinet);
        for (const int scheme : { 0, 1 })
        {
            CorvaneLookAndFeel::getInstance().setColourScheme (scheme);
            const auto picture = scheme == 0 ? c.dark : c.light;
            EXPECT_EQ (amp->backgroundName(), juce::String (picture));
            // Integer arithmetic gives 382200 / 1089 = 350, a row near the bottom of the
            // 382-pixel-high panel.
            EXPECT_EQ (backgroundAt (20, 600 * 637 / 1089), faceOf (picture)) << picture;
        }
        // The next case calls play() before it picks a scheme, so it starts from scheme 0 like the
        // first.
        CorvaneLookAndFeel::getInstance().setColourScheme (0);
    }
}

TEST_F (AmplifierPanel, PowerOffDisablesTheTraceNameWhichStaysShown)
{
    play ("TracerAmp", "Amp + Cab");
    // The switch point is 0.5. The values go off, on and off again, the last one just below that
    // point.
    for (const float status : { 0.2f, 0.8f, 0.49f })
    {
        hostWrite (statusIndex, status);
        EXPECT_EQ (amp->getPowerButton().getToggleState(), status >= 0.5f) << status;
        EXPECT_EQ (amp->getTraceNameButton().isEnabled(), status >= 0.5f) << status;
        EXPECT_TRUE (amp->getTraceNameButton().isVisible()) << status;
    }
}

TEST_F (AmplifierPanel, TheTraceNameButtonNamesTheAmplifierTrace)
{
    play ("TracerAmp", "Amp + Cab");
    // The exact name "Default" stands for an empty slot. "Default Amp" shows that the whole name
    // is compared, not its beginning.
    for (const auto& [name, shown] : { std::pair { "Default", "<Empty>" }, std::pair { "Plexi Crunch", "Plexi Crunch" },
                                       std::pair { "Default Amp", "Default Amp" } })
    {
        processor.getServices().traceProgram (0).setName (Norvex::String (name));
        tick();
        EXPECT_EQ (amp->getTraceNameButton().getButtonText(), juce::String (shown)) << name;
    }
}

// A stored amplifier trace the chain refuses (a session or preset saved elsewhere or earlier) is
// named as refused, with the reason as the tooltip; the entry stays. Emptied, the slot reads empty.
TEST_F (AmplifierPanel, ARefusedStoredTraceIsNamedAsRefusedWithTheReason)
{
    play ("TracerAmp", "Amp + Cab");
    const Norvex::String refused ("not a trace at all");
    processor.setProgramMetadata (tracerAmpTraceKey, Norvex::Variant (refused));
    tick();
    EXPECT_EQ (amp->getTraceNameButton().getButtonText(), "Error: selected trace cannot be played");
    EXPECT_EQ (amp->getTraceNameButton().getTooltip(),
               Norvex::juce_ext::toJuce (processor.getTraceSlotRefusal (tracerAmpTraceKey).getMessage()));
    // The comparison above would also hold if both texts were empty; this one requires an actual
    // reason.
    EXPECT_TRUE (amp->getTraceNameButton().getTooltip().startsWith ("The trace cannot be read"));
    // Refusing the trace must not erase or rewrite what the program stored.
    EXPECT_EQ (processor.getProgramMetadata (tracerAmpTraceKey).getString(), refused);

    // Emptying the entry must clear the refusal as well, or the old reason would linger as the
    // tooltip.
    processor.setProgramMetadata (tracerAmpTraceKey, Norvex::Variant (Norvex::String()));
    tick();
    EXPECT_EQ (amp->getTraceNameButton().getButtonText(), "<Empty>");
    EXPECT_EQ (amp->getTraceNameButton().getTooltip(), "");
}

TEST_F (AmplifierPanel, TheTraceToneStackEnablesBassAndMids)
{
    struct Case
    {
        const char* ampType;
        const char* tonestack;
        bool bass;
        bool mids;
    };
    // The first tone stack comes back after the one with both controls, which checks that bass and
    // mids are also switched off again.
    const Case cases[] = {
        { "TracerAmp", "TonestackModelGenericStomp", false, false },         // no extra control
        { "TracerAmp", "TonestackModelOrangeRockerverbClean", true, false }, // one: bass
        { "TracerAmp", "TonestackModelJCM800", true, true },                 // two: bass and mids
        { "TracerAmp", "TonestackModelGenericStomp", false, false },
        { "CorvaneAmp", "TonestackModelGenericStomp", true, true }, // the circuit model has them all
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.ampType) + " " + c.tonestack);
        play (c.ampType, "Amp + Cab", c.tonestack);
        auto& bass = amp->getKnob (Knob::bassKnob);
        auto& mids = amp->getKnob (Knob::midsKnob);
        EXPECT_EQ (bass.isEnabled(), c.bass);
        EXPECT_EQ (mids.isEnabled(), c.mids);
        // A component keeps its alpha in eight bits.
        EXPECT_NEAR (bass.getAlpha(), c.bass ? 1.0f : 0.3f, 0.005f);
        // A dimmed knob asks for 0.3, or 76.5 of 255. Stored as 76 or 77 it reads back as about
        // 0.298 or 0.302, within the tolerance.
        EXPECT_NEAR (mids.getAlpha(), c.mids ? 1.0f : 0.3f, 0.005f);
        EXPECT_TRUE (amp->getKnob (Knob::trebleKnob).isEnabled());
    }
}

TEST_F (AmplifierPanel, DoubleClickReturnsGainToTheMiddleAndSagToZero)
{
    sizeTo (653);
    play ("CorvaneAmp", "Amp");
    for (int k = 0; k < AmplifierComponent::knobCount; ++k)
    {
        EXPECT_TRUE (amp->getKnob (k).isDoubleClickReturnEnabled()) << k;
        // Sag returns to the bottom of its range and the other knobs to the middle.
        EXPECT_DOUBLE_EQ (amp->getKnob (k).getDoubleClickReturnValue(), k == Knob::sagKnob ? 0.0 : 0.5) << k;
    }
    for (const auto& [knob, index, expected] :
         { std::tuple { Knob::gainKnob, 30, 0.5f }, std::tuple { Knob::sagKnob, 38, 0.0f } })
    {
        // Starts away from both expected values, so a double click that does nothing cannot pass.
        hostWrite (index, 0.8f);
        const auto at = centreOf (amp->getKnob (knob));
        // The long step keeps this click from pairing with the last one on the previous knob; the
        // step of 50 before the second click is short enough to make a double click.
        window->time += 1000;
        window->click (at);
        window->time += 50;
        window->click (at);
        EXPECT_FLOAT_EQ (value (index), expected) << index;
    }
}

TEST_F (AmplifierPanel, ReadoutsShowTheirUnitsAndDecimals)
{
    struct Case
    {
        Knob knob;
        double position;
        const char* text;
    };
    // Gain and level read as ten times the position with one decimal, so 0.73 gives "7.3", but
    // gain at zero drops the decimal. Bias and sag read as percentages.
    const Case cases[] = {
        { Knob::gainKnob, 0.5, "5.0" },   { Knob::gainKnob, 0.0, "0" },      { Knob::biasKnob, 0.5, "50.0 %" },
        { Knob::levelKnob, 0.73, "7.3" }, { Knob::sagKnob, 1.0, "100.0 %" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readoutAt (amp->getValueLabel (c.knob), amp->getKnob (c.knob), c.position), juce::String (c.text))
            << c.knob << " at " << c.position;
}

TEST_F (AmplifierPanel, LayoutScalesWithTheWidthAndKeepsTheTransforms)
{
    play ("TracerAmp", "Amp + Cab");
    // About three quarters, exactly one and about five quarters of the base width.
    for (const int width : { 817, 1089, 1361 })
    {
        SCOPED_TRACE (width);
        sizeTo (width);
        const double ratio = width / 1089.0;
        for (int k = 0; k < AmplifierComponent::knobCount; ++k)
        {
            const auto& place = AmplifierComponent::getKnobPlaces()[(size_t) k];
            auto& knob = amp->getKnob (k);
            // These bounds include the knob's transform, so the centre is the one seen on screen.
            // Rounding the bounds and then the transformed result explains the wider tolerance of
            // two pixels.
            const auto centre = knob.getBoundsInParent().getCentre();
            EXPECT_NEAR (centre.x, place.x * ratio, 2.0) << k;
            EXPECT_NEAR (centre.y, place.y * ratio, 2.0) << k;
            // The scale factor stays the same at each width: resizing the panel changes a knob's
            // bounds, not its transform.
            EXPECT_FLOAT_EQ (knob.getTransform().mat00, place.scale) << k;
            EXPECT_FLOAT_EQ (knob.getTransform().mat11, place.scale) << k;
            const auto label = amp->getValueLabel (k).getBounds().getCentre();
            EXPECT_NEAR (label.x, place.x * ratio, 1.0) << k;
            // The value labels share one row: at a width of 817 its centre lies at 144 * 0.75, or
            // about 108.
            EXPECT_NEAR (label.y, 144 * ratio, 1.0) << k;
        }
        const auto power = amp->getPowerButton().getBoundsInParent();
        const auto name = amp->getTraceNameButton().getBoundsInParent();
        EXPECT_NEAR (power.getWidth(), 18 * ratio, 1.0);
        EXPECT_NEAR (name.getWidth(), 300 * ratio, 1.0);
        EXPECT_NEAR (name.getHeight(), 18 * ratio, 1.0);
        EXPECT_NEAR (power.getCentreX(), 381 * ratio, 1.0);
        EXPECT_NEAR (name.getCentreX(), 544 * ratio, 1.0);
        EXPECT_EQ (amp->getSingleCabinetView().getBounds(), amp->getLocalBounds());
        EXPECT_EQ (amp->getDualCabinetView().getBounds(), amp->getLocalBounds());
        // At the base width nothing needs scaling, so the positions must match to the pixel: 372 +
        // 9 gives the centre 381 and 394 + 150 gives 544.
        if (width == 1089)
        {
            EXPECT_EQ (power, juce::Rectangle<int> (372, 10, 18, 18));
            EXPECT_EQ (name, juce::Rectangle<int> (394, 10, 300, 18));
        }
    }
}

TEST_F (AmplifierPanel, ThePowerIconFollowsTheScheme)
{
    SchemeGuard scheme;
    play ("TracerAmp", "Amp + Cab");
    // The lit icon carries the accent of the scheme, the unlit one its text colour.
    for (const auto& [schemeNumber, text, accent] :
         { std::tuple { 0, juce::Colour (0xffffffff), juce::Colour (0xff43fe65) },
           std::tuple { 1, juce::Colour (0xff000000), juce::Colour (0xff8216b1) } })
    {
        CorvaneLookAndFeel::getInstance().setColourScheme (schemeNumber);
        // Called after the switch so that the panel takes up the new scheme before its icon is
        // examined.
        amp->applyColourScheme();
        auto& power = amp->getPowerButton();
        // Stops here when there is no icon, as the pixel counts below would say nothing about it.
        ASSERT_NE (power.getNormalImage(), nullptr);
        // Pixels of exactly that colour in the button, drawn four times larger so the sign has full pixels.
        const auto pixelsOf = [&power] (juce::Colour colour)
        {
            const auto image = power.createComponentSnapshot (power.getLocalBounds(), true, 4.0f);
            int count = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    count += image.getPixelAt (x, y) == colour ? 1 : 0;
            return count;
        };
        hostWrite (statusIndex, 0.0f);
        EXPECT_GT (pixelsOf (text), 0) << schemeNumber;
        // Checks that the other colour is absent as well, so an icon drawn in both colours at once
        // would fail.
        EXPECT_EQ (pixelsOf (accent), 0) << schemeNumber;
        hostWrite (statusIndex, 1.0f);
        EXPECT_GT (pixelsOf (accent), 0) << schemeNumber;
        EXPECT_EQ (pixelsOf (text), 0) << schemeNumber;
        // The power is on at this point, yet the trace name keeps the text colour and does not
        // take the accent.
        EXPECT_EQ (amp->getTraceNameButton().findColour (juce::TextButton::textColourOffId), text);
    }
}

using AmplifierPanelWithBrowser = AmplifierPanelOn<ProcessorWithRecordingEditor>;

TEST_F (AmplifierPanelWithBrowser, TheTraceNameOpensTheTraceBrowserOnTheAmplifierTrace)
{
    sizeTo (653);
    play ("TracerAmp", "Amp + Cab");
    // The trace name button is disabled while the power is off, and a click on it would then prove
    // nothing.
    hostWrite (statusIndex, 1.0f);
    // Without a window, nothing opens.
    click (amp->getTraceNameButton());

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    // Throws if the processor made another kind of editor, which ends the test before a case runs.
    auto& recording = dynamic_cast<RecordingPluginEditor&> (*editor);
    struct Case
    {
        const char* slotText;
        bool withUuid;
        const char* expected;
    };
    // The identifier is passed on only when the slot holds a trace: in the second case the slot
    // text is empty, so "u-amp" is left out although the trace program still carries it.
    const Case cases[] = {
        { "an exported trace", true, "trace id u-amp" },
        { "", true, "trace id " },
        // A trace program without an identifier selects nothing.
        { "an exported trace", false, "trace id " },
    };
    for (const auto& c : cases)
    {
        // Each case compares the complete list, so calls from the one before must be gone.
        recording.calls.clear();
        processor.setProgramMetadata (tracerAmpTraceKey, Norvex::Variant (c.slotText));
        // The trace program keeps its entries between cases. Replacing it with a bare one is what
        // removes the identifier written earlier.
        if (c.withUuid)
            setEntry (processor.getServices().traceProgram (0), "TraceUuid", Norvex::Variant ("u-amp"));
        else
            processor.getServices().traceProgram (0) = Norvex::Program ("Bare", 0, "Trace");
        // Comes after the replacement because the bare program has no trace type or tone stack;
        // play() adds them again and ticks.
        play ("TracerAmp", "Amp + Cab");
        click (amp->getTraceNameButton());
        // The order counts: the browser is opened and reset first, then told which trace to
        // select.
        EXPECT_EQ (recording.calls, juce::StringArray ({ "traces show 4 reset", c.expected })) << c.slotText;
    }
    // Destroys the editor while the processor it belongs to still exists.
    editor.reset();
}
} // namespace corvane::test
