// The main panels of the editor on a processor built directly: a full repaint of the post equaliser
// at the Medium and Large window sizes (Arg 100, 125), in its normal and compact layouts.

#include "gui/editor/PostEqComponent.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

namespace
{
CorvaneProfilerAudioProcessor& mainPanelsProcessor()
{
    static corvane::test::TempHome home;
    static CorvaneProfilerAudioProcessor processor;
    return processor;
}

void PostEqPanelRepaint (benchmark::State& state)
{
    PostEqComponent panel (mainPanelsProcessor());
    panel.compactLayout = state.range (1) != 0;
    const double scale = static_cast<double> (state.range (0)) / 100.0;
    panel.setSize (juce::roundToInt (1089 * scale), juce::roundToInt (637 * scale));
    juce::Image frame (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        panel.paintEntireComponent (g, false);
    }
}
BENCHMARK (PostEqPanelRepaint)
    ->ArgNames ({ "scale", "compact" })
    ->Args ({ 100, 0 })
    ->Args ({ 125, 0 })
    ->Args ({ 100, 1 })
    ->Unit (benchmark::kMillisecond);
} // namespace
