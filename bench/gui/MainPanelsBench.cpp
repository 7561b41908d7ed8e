// The main panels of the editor on a processor built directly: a full repaint of the post equaliser
// at the Medium and Large window sizes (Arg 100, 125), in its normal and compact layouts; of the
// stomp board, the effects rack, the amplifier view and the tuner at the same sizes; one refresh of
// the board passed on to its fifteen pedals; and one tuner tick with a moving needle, painting what
// it asked to repaint.

#include "common/ProcessorStateKeys.h"
#include "gui/editor/AmplifierComponent.h"
#include "gui/editor/EffectsComponent.h"
#include "gui/editor/PostEqComponent.h"
#include "gui/editor/StompsComponent.h"
#include "gui/editor/TunerComponent.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TempHome.h"
#include "support/gui/HeadlessPeer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// Arg 1: the circuit model over the single cabinet (0) or a traced amplifier alone over the dual cabinets (1).
void AmplifierPanelRepaint (benchmark::State& state)
{
    auto& processor = mainPanelsProcessor();
    const bool traced = state.range (1) != 0;
    processor.setProgramMetadata (ampTypeKey, Norvex::Variant (traced ? ampTypeTracerAmp : ampTypeCorvaneAmp));
    const Norvex::String typeKey ("TraceType");
    const Norvex::Variant type (Norvex::String ("Amp"));
    if (processor.getServices().traceProgram (0).hasMetadata (typeKey))
        processor.getServices().traceProgram (0).setMetadata (typeKey, type);
    else
        processor.getServices().traceProgram (0).addMetadata (typeKey, type);
    AmplifierComponent panel (processor);
    panel.refresh();
    repaintScaled (state, panel);
}
BENCHMARK (AmplifierPanelRepaint)
    ->ArgNames ({ "scale", "traced" })
    ->Args ({ 100, 0 })
    ->Args ({ 125, 0 })
    ->Args ({ 100, 1 })
    ->Args ({ 125, 1 })
    ->Unit (benchmark::kMillisecond);

void TunerPanelRepaint (benchmark::State& state)
{
    TunerComponent panel (mainPanelsProcessor());
    panel.compactLayout = state.range (1) != 0;
    repaintScaled (state, panel);
}
BENCHMARK (TunerPanelRepaint)
    ->ArgNames ({ "scale", "compact" })
    ->Args ({ 100, 0 })
    ->Args ({ 125, 0 })
    ->Args ({ 100, 1 })
    ->Unit (benchmark::kMillisecond);

// One 33 ms tick of the showing tuner view: the readout, the smoothed needle and the settings, then
// the painting of every area the tick asked to repaint. The note alternates between in tune (110 Hz)
// and sharp (112 Hz) whenever the needle has settled, outside the timing, so the needle keeps moving.
// Counters: repainted pixels per tick and the share of ticks that repaint.
void TunerPanelTick (benchmark::State& state)
{
    auto& processor = mainPanelsProcessor();
    const double scale = static_cast<double> (state.range (0)) / 100.0;
    corvane::test::HeadlessWindow window ({ 0, 0, juce::roundToInt (1089 * scale), juce::roundToInt (637 * scale) });
    TunerComponent panel (processor);
    window.addAndMakeVisible (panel);
    panel.setBounds (window.getLocalBounds());

    const auto sine = [] (double hz)
    {
        std::vector<double> samples (8192);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5 * std::sin (6.283185307179586 * hz * static_cast<double> (i) / 44100.0);
        return samples;
    };
    std::vector<double> notes[2] = { sine (110.0), sine (112.0) };
    std::vector<double> output (8192);
    int note = 0;
    const auto play = [&]
    {
        // This thread runs the blocks: it plays the tuner itself, through the rig.
        const bool played = processor.getRig().configureBlocksHere (
            [&] (Norvex::RigBlocks& b)
            { b.tuner.processDoubleLayout0 (notes[note].data(), output.data(), static_cast<int> (output.size())); });
        note = 1 - note;
        return played;
    };
    if (! processor.getRig().configureBlocksHere (
            [] (Norvex::RigBlocks& b) { b.tuner.setParameter (Norvex::GuitarTuner::StatusParameter, 1.0f); })
        || ! play())
    {
        state.SkipWithError ("not the rig's block thread");
        return;
    }

    juce::Image frame (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    auto& repaints = window.peer().repaints;
    repaints.clear();
    double pixels = 0.0;
    double repaintingTicks = 0.0;
    double ticks = 0.0;
    float lastNeedle = -1.0f;
    bool onBlockThread = true;
    for (auto _ : state)
    {
        panel.timerCallback();
        if (! repaints.empty())
            repaintingTicks += 1.0;
        for (const auto& area : repaints)
        {
            juce::Graphics g (frame);
            g.reduceClipRegion (area);
            window.paintEntireComponent (g, false);
            pixels += static_cast<double> (area.getWidth()) * area.getHeight();
        }
        repaints.clear();
        ticks += 1.0;
        const float needle = panel.getMeter().getValue();
        if (needle == lastNeedle)
        {
            state.PauseTiming();
            onBlockThread = play();
            if (! onBlockThread)
                break;
            state.ResumeTiming();
        }
        lastNeedle = needle;
    }
    const bool tunerOff = processor.getRig().configureBlocksHere (
        [] (Norvex::RigBlocks& b) { b.tuner.setParameter (Norvex::GuitarTuner::StatusParameter, 0.0f); });
    if (! onBlockThread || ! tunerOff)
    {
        state.SkipWithError ("not the rig's block thread");
        return;
    }
    state.counters["pixels/tick"] = pixels / std::max (ticks, 1.0);
    state.counters["repainting"] = repaintingTicks / std::max (ticks, 1.0);
}
BENCHMARK (TunerPanelTick)->ArgName ("scale")->Arg (100)->Arg (125)->Unit (benchmark::kMicrosecond);
} // namespace
