// Four level meters (24 x 280) fed at 30 Hz: one tick sets every level and paints the strips that
// changed into an image, as the editor's repaint would. Arg 1: levels that move every tick; Arg 0:
// levels whose snapped value does not change, which must paint nothing.

#include "gui/controls/Meters.h"
#include "support/gui/HeadlessPeer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace
{
void MeterTicks (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    corvane::test::HeadlessWindow window ({ 0, 0, 4 * 30, 280 });
    std::array<VectorVerticalMeter, 4> meters;
    for (size_t i = 0; i < meters.size(); ++i)
    {
        window.addAndMakeVisible (meters[i]);
        meters[i].setBounds (static_cast<int> (i) * 30, 0, 24, 280);
    }
    juce::Image frame (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    auto& repaints = window.peer().repaints;
    int tick = 0;
    size_t painted = 0;
    for (auto _ : state)
    {
        ++tick;
        for (size_t i = 0; i < meters.size(); ++i)
        {
            const float level = moving ? 0.5f + 0.45f * std::sin (0.3f * static_cast<float> (tick + 7 * i)) : 0.5f;
            meters[i].setLevel (level);
        }
        for (const auto& area : repaints)
        {
            juce::Graphics g (frame);
            g.reduceClipRegion (area);
            window.paintEntireComponent (g, false);
        }
        painted += repaints.size();
        repaints.clear();
    }
    state.counters["strips per tick"] = static_cast<double> (painted) / static_cast<double> (state.iterations());
}
BENCHMARK (MeterTicks)->ArgName ("moving")->Arg (1)->Arg (0)->Unit (benchmark::kMicrosecond);
} // namespace
