#pragma once

#include "framework/juce_ext/JuceText.h"
#include "services/traces/NeuralTraceTracingManager.h"
#include "support/TracerFixtures.h"

#include <juce_core/juce_core.h>

#include <nlohmann/json.hpp>

namespace corvane::test
{
// The session's runs train for exactly `epochs` epochs: the stopping rule is overridden.
inline void trainForEpochs (NeuralTraceTracingManager& tracing, int epochs)
{
    const nlohmann::json extra = { { "override_stopping_criteria",
                                     { { "minimum_epochs", epochs }, { "maximum_epochs", epochs } } } };
    tracing.setTrainingStarter (
        [&tracing, extra] (const NeuralTraceTracingManager::TrainingRequest& request)
        {
            return tracing.trainingWrapper.initiateNewTraining (request.referencePath, request.processedPath,
                                                                request.sampleRate, request.configurationName,
                                                                request.backend, request.stoppingScenario, extra);
        });
}

// The session's reference becomes the seeded tracer tone and its one recording the known amplifier's
// answer (both written into `folder`), checked; its runs train at 16 kHz on the smallest network on the
// CPU with two threads, for `epochs` epochs. The caller checks `recordingsValid`.
inline void prepareShortTraining (NeuralTraceTracingManager& tracing, const juce::File& folder, int epochs)
{
    const auto tone = folder.getChildFile ("tone.wav");
    const auto take = folder.getChildFile ("take.wav");
    const auto toneSamples = TracerFixtures::tracerTone();
    TracerFixtures::write (tone.getFullPathName().toStdString(), toneSamples);
    TracerFixtures::write (take.getFullPathName().toStdString(), TracerFixtures::knownAmp (toneSamples));
    tracing.referenceFilePath = Norvex::juce_ext::fromJuce (tone.getFullPathName());
    TracingRecordingEntry entry;
    entry.path = Norvex::juce_ext::fromJuce (take.getFullPathName());
    entry.traceType = "Amp + Cab";
    tracing.recordings = { entry };
    tracing.trainingSampleRate = 16000;
    tracing.configurationIndex = 0;
    tracing.trainingBackend = GlobalTrainingWrapper::CPU;
    tracing.validateRecordings();
    tracing.trainingWrapper.cpuThreads = 2;
    trainForEpochs (tracing, epochs);
}
} // namespace corvane::test
