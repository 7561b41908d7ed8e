// The main panels of the editor on a processor built directly: a full repaint of the post equaliser
// at the Medium and Large window sizes (Arg 100, 125), in its normal and compact layouts; of the
// stomp board and the effects rack at the same sizes; and one refresh of the board passed on to its
// fifteen pedals.

#include "gui/editor/EffectsComponent.h"
#include "gui/editor/PostEqComponent.h"
#include "gui/editor/StompsComponent.h"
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

// A full repaint of a main panel sized to the window scale (in percent) from its design size.
template <typename Panel>
void repaintScaled (benchmark::State& state, Panel& panel)
{
    const double scale = static_cast<double> (state.range (0)) / 100.0;
    panel.setSize (juce::roundToInt (Panel::designWidth * scale), juce::roundToInt (Panel::designHeight * scale));
    juce::Image frame (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        panel.paintEntireComponent (g, false);
    }
}

void StompBoardRepaint (benchmark::State& state)
{
    StompsComponent board (mainPanelsProcessor());
    repaintScaled (state, board);
}
BENCHMARK (StompBoardRepaint)->ArgName ("scale")->Arg (100)->Arg (125)->Unit (benchmark::kMillisecond);

void EffectsRackRepaint (benchmark::State& state)
{
    EffectsComponent rack (mainPanelsProcessor());
    repaintScaled (state, rack);
}
BENCHMARK (EffectsRackRepaint)->ArgName ("scale")->Arg (100)->Arg (125)->Unit (benchmark::kMillisecond);

// One editor tick as the board passes it on: every pedal reads its parameters into its controls.
// The board is on the desktop so that its pedals count as showing.
void StompBoardRelayTick (benchmark::State& state)
{
    StompsComponent board (mainPanelsProcessor());
    board.addToDesktop (0);
    board.setVisible (true);
    const auto ticks = board.pedalWah.getTickCount();
    for (auto _ : state)
        board.relayTick (true);
    if (board.pedalWah.getTickCount() == ticks)
        state.SkipWithError ("the ticks did not reach the pedals");
    board.removeFromDesktop();
}
BENCHMARK (StompBoardRelayTick)->Unit (benchmark::kMicrosecond);
} // namespace
