// The pedal panels built on the frame's table (the stomp board's compressor, overdrives, fuzz,
// graphic equaliser, octaver and the tall volume and wah pedals, the effects board's flanger,
// phaser, doubler and the wide reverb and spaceverb) on a processor built directly: a full repaint
// of each panel with the panel sized at 0.75, 1.0 and 1.25 of its design (Arg 75, 100, 125; goal: at
// most 1.5 ms per pedal on one core), one refresh of all seventeen panels with nothing changed (what
// a tick of showing panels runs), and the bytes of the decoded pictures the panels hold (counter
// "imageBytes", from the image sizes: four bytes a pixel; a picture shared by several controls or
// panels counts once).
// The delay, tremolo and chorus pedals: their full repaint at the same sizes, their refresh with
// nothing changed (no metadata write, no layout), one model switch (the selector's handler with
// its layout) and one tremolo tap.

#include "gui/panels/PedalChorusComponent.h"
#include "gui/panels/PedalCompressorComponent.h"
#include "gui/panels/PedalDelayComponent.h"
#include "gui/panels/PedalDoublerComponent.h"
#include "gui/panels/PedalFlangerPhaserComponents.h"
#include "gui/panels/PedalFuzzComponent.h"
#include "gui/panels/PedalGraphicEqComponent.h"
#include "gui/panels/PedalOctaverComponent.h"
#include "gui/panels/PedalOverdriveComponents.h"
#include "gui/panels/PedalReverbComponent.h"
#include "gui/panels/PedalSpaceverbComponent.h"
#include "gui/panels/PedalTreadleComponents.h"
#include "gui/panels/PedalTremoloComponent.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TempHome.h"

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
// One processor for every benchmark of the program, in a temporary home.
CorvaneProfilerAudioProcessor& sharedProcessor()
{
    static corvane::test::TempHome home;
    static CorvaneProfilerAudioProcessor processor;
    return processor;
}

struct StompPanels
{
    std::vector<std::unique_ptr<Norvex::juce_ext::AudioApplicationEditor>> panels;
    std::vector<PedalPanelFrame::Parts*> parts;

    StompPanels()
    {
        add<PedalCompressorComponent>();
        add<PedalOd1Component>();
        add<PedalOd2Component>();
        add<PedalOd3Component>();
        add<PedalOd4Component>();
        add<PedalOd5Component>();
        add<PedalOd6Component>();
        add<PedalFuzzComponent>();
        add<PedalGraphicEqComponent>();
        add<PedalOctaverComponent>();
        add<PedalVolumeComponent>();
        add<PedalWahComponent>();
        add<PedalFlangerComponent>();
        add<PedalPhaserComponent>();
        add<PedalDoublerComponent>();
        add<PedalReverbComponent>();
        add<PedalSpaceverbComponent>();
    }

    template <typename Panel>
    void add()
    {
        auto panel = std::make_unique<Panel> (sharedProcessor(), "bench");
        parts.push_back (&panel->getParts());
        panels.push_back (std::move (panel));
    }
};

void PedalPanelRepaint (benchmark::State& state)
{
    StompPanels stomps;
    const double scale = static_cast<double> (state.range (0)) / 100.0;
    for (auto& panel : stomps.panels)
        panel->setSize (juce::roundToInt (panel->getResizeHelper()->getOriginalWidth() * scale),
                        juce::roundToInt (panel->getResizeHelper()->getOriginalHeight() * scale));
    // One canvas that holds the widest and the tallest pedal.
    int width = 0, height = 0;
    for (auto& panel : stomps.panels)
    {
        width = juce::jmax (width, panel->getWidth());
        height = juce::jmax (height, panel->getHeight());
    }
    juce::Image frame (juce::Image::ARGB, width, height, true);
    for (auto _ : state)
        for (auto& panel : stomps.panels)
        {
            juce::Graphics g (frame);
            panel->paintEntireComponent (g, false);
        }
    state.counters["perPedal"] =
        benchmark::Counter (static_cast<double> (stomps.panels.size()),
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK (PedalPanelRepaint)->ArgName ("scale")->Arg (75)->Arg (100)->Arg (125)->Unit (benchmark::kMillisecond);

// What a tick of a showing panel runs: the refresh, here with every value unchanged.
void PedalPanelRefreshTick (benchmark::State& state)
{
    StompPanels stomps;
    for (auto& panel : stomps.panels)
        panel->refresh();
    for (auto _ : state)
        for (auto& panel : stomps.panels)
            panel->refresh();
}
BENCHMARK (PedalPanelRefreshTick)->Unit (benchmark::kMicrosecond);

void PedalPanelImageBytes (benchmark::State& state)
{
    StompPanels stomps;
    // Pictures the loader hands out more than once count once.
    std::set<const juce::ImagePixelData*> seen;
    double bytes = 0.0;
    const auto add = [&] (const juce::Image& image)
    {
        if (image.isValid() && seen.insert (image.getPixelData()).second)
            bytes += 4.0 * static_cast<double> (image.getWidth()) * static_cast<double> (image.getHeight());
    };
    for (auto* parts : stomps.parts)
    {
        add (parts->footswitch.getFilmStrip());
        add (parts->led.getFilmStrip());
        add (parts->background);
        for (const auto& knob : parts->knobs)
            add (knob->getFilmStrip());
        for (const auto& button : parts->switches)
            add (button->getFilmStrip());
    }
    for (auto _ : state)
        benchmark::DoNotOptimize (bytes);
    state.counters["imageBytes"] = bytes;
}
BENCHMARK (PedalPanelImageBytes)->Iterations (corvane::bench::runCount (1));

// The pedals with models: full repaint, refresh with nothing changed (no metadata write, no layout)
// and one model switch (the selector's handler with its layout).
template <typename Panel>
void ModelPanelRepaint (benchmark::State& state)
{
    Panel panel (sharedProcessor(), "bench");
    const double scale = static_cast<double> (state.range (0)) / 100.0;
    panel.setSize (juce::roundToInt (301 * scale), juce::roundToInt (280 * scale));
    panel.refresh();
    juce::Image frame (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        panel.paintEntireComponent (g, false);
    }
}
BENCHMARK_TEMPLATE (ModelPanelRepaint, PedalDelayComponent)
    ->ArgName ("scale")
    ->Arg (75)
    ->Arg (100)
    ->Arg (125)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (ModelPanelRepaint, PedalTremoloComponent)
    ->ArgName ("scale")
    ->Arg (75)
    ->Arg (100)
    ->Arg (125)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (ModelPanelRepaint, PedalChorusComponent)
    ->ArgName ("scale")
    ->Arg (75)
    ->Arg (100)
    ->Arg (125)
    ->Unit (benchmark::kMillisecond);

template <typename Panel>
void ModelPanelRefresh (benchmark::State& state)
{
    Panel panel (sharedProcessor(), "bench");
    panel.refresh();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    panel.refresh();
    const int actions = sharedProcessor().getUndoHandler().getNumActions();
    for (auto _ : state)
        panel.refresh();
    if (sharedProcessor().getUndoHandler().getNumActions() != actions)
        state.SkipWithError ("a refresh wrote the model");
}
BENCHMARK_TEMPLATE (ModelPanelRefresh, PedalDelayComponent)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (ModelPanelRefresh, PedalTremoloComponent)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (ModelPanelRefresh, PedalChorusComponent)->Unit (benchmark::kMicrosecond);

template <typename Panel>
void ModelPanelSwitch (benchmark::State& state)
{
    Panel panel (sharedProcessor(), "bench");
    int item = 1;
    for (auto _ : state)
    {
        item = item % 4 + 1;
        panel.getModelSelector().setSelectedId (item, juce::dontSendNotification);
        panel.onModelChanged();
    }
}
BENCHMARK_TEMPLATE (ModelPanelSwitch, PedalDelayComponent)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (ModelPanelSwitch, PedalTremoloComponent)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (ModelPanelSwitch, PedalChorusComponent)->Unit (benchmark::kMillisecond);

// One tap of the tremolo that sets the rate (after two taps 500 ms apart on a stepped clock).
void TremoloTap (benchmark::State& state)
{
    PedalTremoloComponent tremolo (sharedProcessor(), "bench");
    int64_t now = 0;
    tremolo.setClock ([&now] { return now; });
    for (int i = 0; i < 2; ++i)
    {
        tremolo.buttonClicked (&tremolo.getTapButton());
        now += 500;
    }
    for (auto _ : state)
    {
        tremolo.buttonClicked (&tremolo.getTapButton());
        now += 500;
    }
}
BENCHMARK (TremoloTap)->Unit (benchmark::kMicrosecond);
} // namespace
