// A tracing run as the tracing page starts it (the standard network, the "GPU" back-end asked for, four
// threads) on 60 s of the seeded test signal at 48 kHz and its device's answer, stopped in the middle of its
// second epoch: by a cancel (the page's OK on its question) or by the destruction of the front end (closing
// the window or the plug-in). stop_s: wall seconds from the request to the end of the run (for a cancel,
// the run record no longer running; for the destruction, the destructor back); epoch_s: the first epoch;
// on_gpu: 1 when a GPU back-end trained, 0 when the CPU did.

#include "services/traces/GlobalTrainingWrapper.h"
#include "support/TempHome.h"
#include "support/TrainingRecordings.h"

#include <juce_events/juce_events.h>

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

// range(0): 0 a cancel, 1 the destruction of the front end.
void BM_TracingStopInTheMiddleOfAnEpoch (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const corvane::test::TempHome home;
    const uint32_t rate = 48000;
    const double seconds = corvane::bench::isSmokeRun() ? 12.0 : 60.0;
    const std::vector<float> reference = corvane::test::trainingTestSignal (size_t (seconds * rate), rate, 5);
    const auto referencePath = home.path() / "reference.wav", processedPath = home.path() / "processed.wav";
    corvane::test::writeFloatWave (referencePath, reference, rate);
    corvane::test::writeFloatWave (processedPath, corvane::test::trainingTestDevice (reference, rate), rate);

    const bool destroy = state.range (0) != 0;
    double stopSeconds = 0.0, epochSeconds = 0.0, onGpu = 0.0;
    for (auto _ : state)
    {
        auto wrapper = std::make_unique<GlobalTrainingWrapper>();
        const auto started = Clock::now();
        const juce::String refused =
            wrapper->initiateNewTraining (referencePath.string(), processedPath.string(), int (rate), "EWA_STANDARD",
                                          GlobalTrainingWrapper::GPU, "ESC_SCENARIO_ALWAYS_50");
        if (refused.isNotEmpty())
        {
            state.SkipWithError (refused.toStdString().c_str());
            return;
        }
        onGpu = wrapper->run->backendNote().empty() ? 1.0 : 0.0;
        while (wrapper->run->progress.load() == 0.0 && wrapper->run->running.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        epochSeconds = secondsSince (started);
        std::this_thread::sleep_for (std::chrono::duration<double> (epochSeconds / 2.0));

        const auto asked = Clock::now();
        if (destroy)
            wrapper.reset();
        else
        {
            wrapper->requestStop();
            while (wrapper->run->running.load())
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        stopSeconds = secondsSince (asked);
        wrapper.reset();
    }
    state.counters["stop_s"] = stopSeconds;
    state.counters["epoch_s"] = epochSeconds;
    state.counters["on_gpu"] = onGpu;
}
} // namespace

BENCHMARK (BM_TracingStopInTheMiddleOfAnEpoch)
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kSecond)
    ->UseRealTime()
    ->Iterations (corvane::bench::runCount (2));
