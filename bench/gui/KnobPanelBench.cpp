// Film-strip knobs on an editor-sized panel (1308 x 843): 10 amplifier knobs at a transform of
// 0.46 and 30 pedal knobs at 0.35 on the generated strips, each with its value readout. A full
// repaint at editor scale 1.0 (Arg 100) and 1.25 (Arg 125), and the repaint of one knob after a
// value change. Goal: at most 8 ms per full repaint on one core at both scales. The Resized forms
// size the knobs instead of transforming them, so each knob rescales its frame: its one-frame cache
// serves repaints at an unchanged value, a value change rescales once. The Controls forms add the
// other strip and picture controls of a full editor: 20 toggles, 2 footswitches, 3 multi-state
// selectors, 6 faders, 4 rating strips and 2 search fields; and one loading-animation step with its
// repaint.

#include "common/images/CorvaneResourceLoader.h"
#include "framework/program/ParameterTextToValueMapper.h"
#include "gui/controls/FilmStripButtons.h"
#include "gui/controls/FilmStripKnob.h"
#include "gui/controls/IconTextEditor.h"
#include "gui/controls/ImageSliders.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Lays out a panel of knobs, optionally with other image-based controls, at fixed positions and
// paints it into an off-screen image. Three benchmarks share the file: a full repaint of the
// panel, a value change with a repaint clipped to one knob, and a loading animation driven by a
// fake clock. The panel owns its children, while JUCE's child list only refers to them. In the two
// panel benchmarks the look and feel is installed before the panel is built and removed after it
// is destroyed.
class KnobPanel : public juce::Component
{
public:
    explicit KnobPanel (bool resizeKnobs = false, bool withControls = false)
    {
        const char* ampStrips[] = { "KnobAmpGainV2.png",      "KnobAmpBassV2.png",   "KnobAmpMidsV2.png",
                                    "KnobAmpTrebleV2.png",    "KnobAmpMasterV2.png", "KnobAmpPresenceV2.png",
                                    "KnobAmpResonanceV2.png", "KnobAmpBiasV2.png",   "KnobAmpSagV2.png",
                                    "KnobAmpLevelV2.png" };
        const auto pedal = CorvaneResourceLoader::getImage ("KnobPedalV3.png");
        const Norvex::ParameterTextToValueMapper mapper (0, 1, Norvex::String ("dB"), -12.0f, 12.0f);
        for (int i = 0; i < 40; ++i)
        {
            // Knobs 0 to 9 form the amplifier row and 10 to 39 fill three pedal rows of ten. Knob
            // 27, for example, is pedal 17: column 7 and row 1, so x = 40 + 7 * 125 = 915 and y =
            // 250 + 190 = 440.
            const bool amp = i < 10;
            auto knob = amp ? std::make_unique<FilmStripKnob> (CorvaneResourceLoader::getImage (ampStrips[i]), 129,
                                                               false, "amp")
                            : std::make_unique<FilmStripKnob> (pedal, 111, false, "pedal");
            const float scale = amp ? 0.46f : 0.35f;
            const int x = amp ? 60 + i * 120 : 40 + ((i - 10) % 10) * 125;
            const int y = amp ? 60 : 250 + ((i - 10) / 10) * 190;
            // Both forms aim for the same place and scaled size. Resizing multiplies the size the
            // knob has after construction, so it must read the width and height before setBounds
            // replaces them. The transform leaves the knob's own size alone and moves it after
            // scaling, so x and y are not scaled themselves.
            if (resizeKnobs)
                knob->setBounds (x, y, juce::roundToInt (static_cast<float> (knob->getWidth()) * scale),
                                 juce::roundToInt (static_cast<float> (knob->getHeight()) * scale));
            else
                knob->setTransform (
                    juce::AffineTransform::scale (scale).translated (static_cast<float> (x), static_cast<float> (y)));
            // Values run from 0 to 0.95 and repeat after 20 knobs, which spreads the knobs over
            // different positions of their strips. No listeners are told during set-up.
            knob->setValue (0.05 * (i % 20), juce::dontSendNotification);
            addAndMakeVisible (*knob);
            auto label = std::make_unique<KnobListeningValueLabel>();
            // Added hidden, then shown according to its flag: labels 0, 4, ... 36 are visible from
            // the start, ten of the 40.
            addChildComponent (*label);
            label->setBounds (x - 5, y + 50, 60, 20);
            label->alwaysVisible = i % 4 == 0;
            label->setVisible (label->alwaysVisible);
            knob->setValueLabel (label.get(), mapper);
            knobs.push_back (std::move (knob));
            labels.push_back (std::move (label));
        }
        // The controls are added after the knobs, so they paint on top wherever the two overlap.
        if (withControls)
            addControls();
        setSize (1308, 843);
    }

    // The benchmarks reuse one image for all iterations, so this fill covers the previous frame;
    // without it, translucent edges would build up from one repaint to the next.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff101010)); }

    // The index is not checked and must be from 0 to 39.
    FilmStripKnob& knob (int index) { return *knobs[static_cast<size_t> (index)]; }

private:
    std::vector<std::unique_ptr<FilmStripKnob>> knobs;
    std::vector<std::unique_ptr<KnobListeningValueLabel>> labels;
    std::vector<std::unique_ptr<juce::Component>> controls;
    // Loaded by the member initialisers, so they are ready when the constructor body calls
    // addControls. They are kept here because several controls receive the same drawable as a raw
    // pointer.
    std::unique_ptr<juce::Drawable> star = CorvaneResourceLoader::getDrawable ("IconStar.svg");
    std::unique_ptr<juce::Drawable> search = CorvaneResourceLoader::getDrawable ("IconSearch.svg");
    std::unique_ptr<juce::Drawable> reset = CorvaneResourceLoader::getDrawable ("IconReset.svg");

    // Sets only the position, so a control that needs another size than its own gets it from the
    // caller first. The pointer is moved last because it is empty afterwards.
    void add (std::unique_ptr<juce::Component> control, int x, int y)
    {
        control->setTopLeftPosition (x, y);
        addAndMakeVisible (*control);
        controls.push_back (std::move (control));
    }

    void addControls()
    {
        const auto footswitch = CorvaneResourceLoader::getImage ("ButtonFootswitchV3.png");
        for (int i = 0; i < 20; ++i)
        {
            auto toggle = std::make_unique<FilmStripToggleButton> (footswitch, true, "toggle");
            // Alternates the states, so ten toggles paint as on and ten as off.
            toggle->setToggleState (i % 2 == 0, juce::dontSendNotification);
            toggle->setSize (55, 55);
            add (std::move (toggle), 20 + i * 62, 640);
        }
        for (int i = 0; i < 2; ++i)
            add (std::make_unique<FilmStripKickButton> (footswitch, "tap"), 20 + i * 120, 710);
        const auto selector = CorvaneResourceLoader::getImage ("ButtonThreeWayToggleDarkMode.png");
        for (int i = 0; i < 3; ++i)
            add (std::make_unique<FilmStripMultiStateButton> (selector, 3, false, "selector"), 300 + i * 80, 710);
        const auto fader = CorvaneResourceLoader::getImage ("FaderBoost.png");
        for (int i = 0; i < 6; ++i)
        {
            auto slider = std::make_unique<ImageSlider> (fader, "fader");
            slider->setValue (0.15 * i, juce::dontSendNotification);
            add (std::move (slider), 560 + i * 50, 380);
        }
        for (int i = 0; i < 4; ++i)
        {
            auto rating = std::make_unique<IconStripSlider> (star.get(), 0xff000000, 0, "rating");
            rating->setColour (IconStripSlider::litIconColourId, juce::Colour (0xff43fe65));
            rating->setColour (IconStripSlider::unlitIconColourId, juce::Colour (0x3343fe65));
            // The four strips hold the values 1 to 4, one each, so lit and unlit colours are both
            // set up for differing ratings.
            rating->setValue (i + 1);
            rating->setSize (140, 20);
            add (std::move (rating), 900, 380 + i * 30);
        }
        for (int i = 0; i < 2; ++i)
        {
            auto field = std::make_unique<IconTextEditor>();
            field->setIcon (search.get(), juce::Colour (0xff000000));
            field->setClearButton (reset.get(), juce::Colour (0xff000000));
            field->setColour (IconTextEditor::iconColourId, juce::Colour (0xffffffff));
            field->placeholderText = "Search...";
            field->setSize (300, 32);
            add (std::move (field), 900 + i * 0, 520 + i * 40);
        }
    }
};

void KnobPanelRepaint (benchmark::State& state)
{
    juce::LookAndFeel::setDefaultLookAndFeel (&CorvaneLookAndFeel::getInstance());
    // Arg 125 becomes 1.25 and gives an image of 1635 x 1054, the height rounded from 1053.75. The
    // panel keeps its size of 1308 x 843 and is enlarged by the transform on the graphics context.
    const float scale = static_cast<float> (state.range (0)) / 100.0f;
    {
        KnobPanel panel (state.range (1) != 0, state.range (2) != 0);
        juce::Image frame (juce::Image::ARGB, juce::roundToInt (1308 * scale), juce::roundToInt (843 * scale), true);
        for (auto _ : state)
        {
            // A new context for each frame starts without a transform; reusing one would multiply
            // the scale at every iteration.
            juce::Graphics g (frame);
            g.addTransform (juce::AffineTransform::scale (scale));
            panel.paintEntireComponent (g, false);
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
// The resized form is measured at 100 only and without the extra controls, so compare it with the
// first row.
BENCHMARK (KnobPanelRepaint)
    ->ArgNames ({ "scale", "resized", "controls" })
    ->Args ({ 100, 0, 0 })
    ->Args ({ 125, 0, 0 })
    ->Args ({ 100, 1, 0 })
    ->Args ({ 100, 0, 1 })
    ->Args ({ 125, 0, 1 })
    ->Unit (benchmark::kMillisecond);

// One step of the loading animation (a 64-pixel, 24-frame strip shown at 48 pixels) and the repaint
// of its area, the clock moved past a frame period before each step.
void LoadingAnimationStep (benchmark::State& state)
{
    // The animation reads this variable through a reference capture, so the loop sets the time
    // exactly and the step does not depend on real time.
    juce::int64 now = 0;
    FilmStripAnimation animation (CorvaneResourceLoader::getImage ("AnimationLoading.png"), 24, true, "loading",
                                  2000.0f, [&now] { return now; });
    animation.setSize (48, 48);
    juce::Image frame (juce::Image::ARGB, 48, 48, true);
    for (auto _ : state)
    {
        // 2000 divided by 24 frames is about 83.3, so 84 is just over one period.
        now += 84;
        animation.advanceFrame();
        juce::Graphics g (frame);
        animation.paintEntireComponent (g, false);
    }
}
BENCHMARK (LoadingAnimationStep)->Unit (benchmark::kMicrosecond);

void KnobPanelOneKnobChange (benchmark::State& state)
{
    juce::LookAndFeel::setDefaultLookAndFeel (&CorvaneLookAndFeel::getInstance());
    {
        KnobPanel panel (state.range (0) != 0);
        juce::Image frame (juce::Image::ARGB, 1308, 843, true);
        auto& knob = panel.knob (15);
        // In JUCE these bounds include the knob's transform, so the clip fits the knob in both
        // forms. They are read once because a value change does not move the knob.
        const auto area = knob.getBoundsInParent();
        int step = 0;
        for (auto _ : state)
        {
            // Steps through 0.00 to 0.99 and wraps, so each value differs from the one before and
            // no iteration is a change to the same value. Synchronous notification runs the
            // listeners inside this call, which puts their work in the timing and before the
            // paint.
            knob.setValue (0.01 * (step++ % 100), juce::sendNotificationSync);
            juce::Graphics g (frame);
            g.reduceClipRegion (area);
            panel.paintEntireComponent (g, false);
        }
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
BENCHMARK (KnobPanelOneKnobChange)->ArgName ("resized")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace
