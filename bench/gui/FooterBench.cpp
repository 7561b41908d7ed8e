// The editor's footer on a processor built directly: one refresh tick with the four meters moving
// (and the area it leaves to repaint, painted as the window would), one tick with nothing changing,
// and a full repaint at the Medium and Large window sizes.

#include "gui/editor/FooterComponent.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TempHome.h"
#include "support/gui/HeadlessPeer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
CorvaneProfilerAudioProcessor& footerProcessor()
{
    static corvane::test::TempHome home;
    static CorvaneProfilerAudioProcessor processor;
    return processor;
}

// Arg: whether the meters move from tick to tick.
void FooterTick (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    auto& processor = footerProcessor();
    corvane::test::HeadlessWindow window ({ 0, 0, FooterComponent::designWidth, FooterComponent::designHeight });
    FooterComponent footer (processor);
    window.addAndMakeVisible (footer);
    footer.refresh();
    juce::Image frame (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    auto& repaints = window.peer().repaints;
    repaints.clear();
    int tick = 0;
    double area = 0.0;
    for (auto _ : state)
    {
        ++tick;
        for (int i = 0; i < 4; ++i)
        {
            const float level = moving ? 0.4f + 0.35f * std::sin (0.3f * static_cast<float> (tick + 7 * i)) : 0.4f;
            // This thread runs the blocks: it stands in for the audio that moves the meters.
            if (! processor.getRig().configureBlocksHere ([i, level] (Norvex::RigBlocks& b)
                                                          { b.levelMeters[i].setState (level); }))
            {
                state.SkipWithError ("not the rig's block thread");
                return;
            }
        }
        footer.refresh();
        for (const auto& dirty : repaints)
        {
            juce::Graphics g (frame);
            g.reduceClipRegion (dirty);
            window.paintEntireComponent (g, false);
            area += static_cast<double> (dirty.getWidth()) * dirty.getHeight();
        }
        repaints.clear();
    }
    state.counters["repainted pixels per tick"] = area / static_cast<double> (state.iterations());
}
BENCHMARK (FooterTick)->ArgName ("moving")->Arg (1)->Arg (0)->Unit (benchmark::kMicrosecond);

// Arg: the window size relative to Medium, in percent (100 Medium, 125 Large).
void FooterRepaint (benchmark::State& state)
{
    FooterComponent footer (footerProcessor());
    const double factor = static_cast<double> (state.range (0)) / 100.0;
    footer.setSize (static_cast<int> (FooterComponent::designWidth * factor),
                    static_cast<int> (FooterComponent::designHeight * factor));
    footer.refresh();
    juce::Image image (juce::Image::ARGB, footer.getWidth(), footer.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        footer.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}
BENCHMARK (FooterRepaint)->ArgName ("percent")->Arg (100)->Arg (125)->Unit (benchmark::kMillisecond);
} // namespace
