// The plug-in's editor window on a processor built directly: a full repaint at the Small, Medium and
// Large sizes in both colour schemes (goal: within 16 ms at Large on one core), one idle tick of its
// 33 ms timer while the window shows, opening and closing the window, and making and showing it over
// a library of 100,000 small presets (goal: within 1 s, the My Presets rows built on the way).

#include "SmokeRun.h"
#include "common/PluginProperties.h"
#include "gui/editor/CorvaneProfilerAudioProcessorEditor.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/SmallPresetLibrary.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace
{
CorvaneProfilerAudioProcessor& editorProcessor()
{
    static corvane::test::TempHome home;
    static CorvaneProfilerAudioProcessor processor;
    return processor;
}

std::unique_ptr<juce::AudioProcessorEditor> openEditor()
{
    auto& processor = editorProcessor();
    // No wait window: the traces count as registered.
    processor.getServices().traceManager.setRegistrationState (NeuralTraceManager::registered);
    return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditorIfNeeded());
}

// Arguments: the size menu's item (1 Small, 2 Medium, 3 Large) and the colour scheme.
void EditorRepaint (benchmark::State& state)
{
    auto window = openEditor();
    auto& editor = dynamic_cast<CorvaneProfilerAudioProcessorEditor&> (*window);
    editor.applySizeMenuChoice (static_cast<int> (state.range (0)));
    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    lookAndFeel.setColourScheme (static_cast<int> (state.range (1)));
    editor.changeListenerCallback (&lookAndFeel);
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
    lookAndFeel.setColourScheme (0);
    state.SetLabel (juce::String (editor.getWidth()).toStdString() + " x "
                    + juce::String (editor.getHeight()).toStdString());
}
BENCHMARK (EditorRepaint)
    ->ArgsProduct ({ { 1, 2, 3 }, { 0, 1 } })
    ->ArgNames ({ "size", "scheme" })
    ->Unit (benchmark::kMillisecond);

// The editor on the desktop, so its tick reaches the showing panels and every browser.
void EditorIdleTick (benchmark::State& state)
{
    auto window = openEditor();
    auto& editor = dynamic_cast<CorvaneProfilerAudioProcessorEditor&> (*window);
    editor.addToDesktop (0);
    editor.setVisible (true);
    const auto ticks = editor.amplifierView.getTickCount();
    for (auto _ : state)
        editor.timerCallback();
    if (editor.amplifierView.getTickCount() == ticks)
        state.SkipWithError ("the ticks did not reach the panels");
}
BENCHMARK (EditorIdleTick)->Unit (benchmark::kMicrosecond);

void EditorOpenAndClose (benchmark::State& state)
{
    editorProcessor();
    for (auto _ : state)
    {
        auto window = openEditor();
        benchmark::DoNotOptimize (window.get());
    }
}
BENCHMARK (EditorOpenAndClose)->Unit (benchmark::kMillisecond);

// A second instance over a library of many small presets (87 bytes each, one bank folder) once the
// packs have loaded: its editor made and shown as a host shows it, which builds the My Presets
// browser's rows (hidden or not) and its first filter pass. CPU time of the process, after a first
// editor of the process over an empty library.
void EditorOpenWithLargeLibrary (benchmark::State& state)
{
    namespace fs = std::filesystem;
    // The process's first editor loads what every editor shares: that goes before the timing.
    openEditor().reset();
    const int count = corvane::bench::isSmokeRun() ? 10 : static_cast<int> (state.range (0));
    const fs::path presets (getUserPresetsFolder().getFullPathName().toStdString());
    corvane::test::writeSmallPresetLibrary (presets, count);
    {
        CorvaneProfilerAudioProcessor processor;
        processor.getServices().traceManager.setRegistrationState (NeuralTraceManager::registered);
        auto& packs = processor.getProfilesManager();
        for (int i = 0; i < 3000 && packs.getLoadAllState() != CorvaneProfilesManager::loadAllFinished; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        if (packs.getLoadAllState() != CorvaneProfilesManager::loadAllFinished)
            state.SkipWithError ("the packs did not load");
        int rows = 0;
        for (auto _ : state)
        {
            std::unique_ptr<juce::AudioProcessorEditor> window (processor.createEditorIfNeeded());
            window->setVisible (true);
            state.PauseTiming();
            const auto& browser = dynamic_cast<CorvaneProfilerAudioProcessorEditor&> (*window).userPresetBrowser;
            rows = browser.allRows != nullptr ? browser.allRows->getNumChildElements() : 0;
            window.reset();
            state.ResumeTiming();
        }
        state.counters["rows"] = rows;
    }
    fs::remove_all (presets / "Big Bank");
}
BENCHMARK (EditorOpenWithLargeLibrary)
    ->Arg (100000)
    ->Iterations (1)
    ->MeasureProcessCPUTime()
    ->Unit (benchmark::kMillisecond);
} // namespace
