// The tracer wizard's batch setup page on a processor built directly: one update of the list holding 500
// recordings (goal: at most 2 ms, building only the rows in view), and "Add Files" of 20 recordings of a
// 12-second tone, each appended and checked on the job's thread behind its window (noted, no goal: the
// check reads and compares every file). The job opens a window: run it on a display with a window manager
// (scripts/with-window-manager), as the GUI tests do.

#include "framework/juce_ext/JuceText.h"
#include "gui/tracer/NeuralTracerPageBatchSetupComponent.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/TempHome.h"
#include "support/TracerFixtures.h"
#include "support/gui/TracerSignalFiles.h"

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

namespace
{
CorvaneProfilerAudioProcessor& batchProcessor()
{
    static corvane::test::TempHome home;
    static CorvaneProfilerAudioProcessor processor;
    return processor;
}

int rowsBuilt (NeuralTracerPageBatchSetupComponent& page)
{
    int built = 0;
    for (int i = 0; i < page.getNumRows(); ++i)
        if (page.fileListBox.getComponentForRowNumber (i) != nullptr)
            ++built;
    return built;
}

void tracerBatchListUpdate (benchmark::State& state)
{
    auto& tracing = batchProcessor().getServices().tracingManager;
    tracing.recordings.clear();
    for (int i = 0; i < 500; ++i)
    {
        TracingRecordingEntry entry;
        entry.path = Norvex::juce_ext::fromJuce ("/recordings/take " + juce::String (i) + ".wav");
        entry.isValid = i % 7 != 0;
        entry.checkMessage = "Tracing levels are good!\n\nImported audio file has 8.4dB of headroom.";
        entry.levelStatus = i % 3 == 0 ? 1 : 0;
        entry.traceType = "Amp + Cab";
        tracing.recordings.push_back (entry);
    }
    NeuralTracerPageBatchSetupComponent page (batchProcessor(), NeuralTracerComponentCommons::newTracingSession);
    page.setVisible (true);
    for (auto _ : state)
        page.fileListBox.updateContent();
    state.counters["rows built"] = static_cast<double> (rowsBuilt (page));
    tracing.recordings.clear();
}
BENCHMARK (tracerBatchListUpdate)->Unit (benchmark::kMillisecond);

void tracerBatchAddFiles (benchmark::State& state)
{
    using corvane::test::TracerFixtures;
    corvane::test::installTracerSignals();
    auto& tracing = batchProcessor().getServices().tracingManager;
    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    const auto tone = TracerFixtures::tracerTone (12.0);
    const auto toneFile = folder.getFile().getChildFile ("tone.wav");
    TracerFixtures::write (toneFile.getFullPathName().toStdString(), tone);
    tracing.referenceFilePath = Norvex::juce_ext::fromJuce (toneFile.getFullPathName());
    juce::Array<juce::File> takes;
    for (int i = 0; i < 20; ++i)
    {
        const auto take = folder.getFile().getChildFile ("take " + juce::String (i) + ".wav");
        TracerFixtures::write (take.getFullPathName().toStdString(),
                               TracerFixtures::knownAmp (TracerFixtures::scaled (tone, 0.5f + 0.02f * i)));
        takes.add (take);
    }

    NeuralTracerPageBatchSetupComponent page (batchProcessor(), NeuralTracerComponentCommons::newTracingSession);
    page.fileActions.choose = [&takes] (const juce::String&, const juce::String&, int) { return takes; };
    for (auto _ : state)
    {
        state.PauseTiming();
        tracing.recordings.clear();
        state.ResumeTiming();
        page.addFilesButton.onClick();
    }
    state.counters["recordings"] = static_cast<double> (tracing.recordings.size());
    state.counters["valid"] = tracing.recordingsValid ? 1.0 : 0.0;
    tracing.recordings.clear();
    folder.getFile().deleteRecursively();
}
BENCHMARK (tracerBatchAddFiles)->Unit (benchmark::kMillisecond)->Iterations (corvane::bench::runCount (2));
} // namespace
