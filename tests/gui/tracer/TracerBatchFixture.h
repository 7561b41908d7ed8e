#pragma once

#include "TracerWizardFixture.h"

#include "gui/tracer/NeuralTracerPageBatchSetupComponent.h"
#include "gui/tracer/NeuralTracerPageBatchTracingComponent.h"
#include "support/TracerFixtures.h"

#include <chrono>
#include <vector>

namespace corvane::test
{
// A wizard on a new batch session (welcome, batch setup, batch tracing) whose reference is the seeded
// tracer tone, with the known amplifier's recordings of it written on demand into a folder of the test's
// own. File choices and reveals go to the test.
class TracerBatchSession : public TracerWizard
{
protected:
    void SetUp() override
    {
        TracerWizard::SetUp();
        folder.getFile().createDirectory();
        const auto tone = file ("tone.wav");
        toneSamples = TracerFixtures::tracerTone (toneSeconds);
        TracerFixtures::write (tone.getFullPathName().toStdString(), toneSamples);
        tracing.referenceFilePath = Norvex::juce_ext::fromJuce (tone.getFullPathName());
        tracing.sessionKind = 1;
        host->setDisplayMode (NeuralTracerComponentCommons::newTracingSession);
    }

    void TearDown() override
    {
        // A batch or training a test left running stops before the session goes.
        tracing.stopBatchTracing();
        tracing.trainingWrapper.run->cancel();
        TracerWizard::TearDown();
        folder.getFile().deleteRecursively();
    }

    juce::File file (const juce::String& name) const { return folder.getFile().getChildFile (name); }

    // The known amplifier's answer to the tone (or to a tone of another length), as a WAV file.
    juce::File writeRecording (const juce::String& name, double seconds = toneSeconds)
    {
        const auto path = file (name);
        const auto input = seconds == toneSeconds ? toneSamples : TracerFixtures::tracerTone (seconds);
        TracerFixtures::write (path.getFullPathName().toStdString(), TracerFixtures::knownAmp (input));
        return path;
    }

    NeuralTracerPageBatchSetupComponent& showSetupPage()
    {
        host->showPage (1);
        auto* page = dynamic_cast<NeuralTracerPageBatchSetupComponent*> (host->getCurrentPage());
        EXPECT_NE (page, nullptr);
        page->fileActions.choose = [this] (const juce::String& title, const juce::String& pattern, int flags)
        {
            chooserCalls.add (title + "|" + pattern + "|" + juce::String (flags));
            return chosen;
        };
        return *page;
    }

    NeuralTracerPageBatchTracingComponent& showTracingPage()
    {
        host->showPage (2);
        auto* page = dynamic_cast<NeuralTracerPageBatchTracingComponent*> (host->getCurrentPage());
        EXPECT_NE (page, nullptr);
        page->fileActions.reveal = [this] (const juce::File& shown) { revealed.add (shown); };
        return *page;
    }

    // Training that fits a test: the smallest network at 16 kHz on two CPU threads for the given number of
    // epochs, counting the runs started.
    void shortenTraining (int epochs)
    {
        tracing.trainingSampleRate = 16000;
        tracing.configurationIndex = 0;
        tracing.trainingBackend = GlobalTrainingWrapper::CPU;
        tracing.trainingWrapper.cpuThreads = 2;
        const nlohmann::json extra = { { "override_stopping_criteria",
                                         { { "minimum_epochs", epochs }, { "maximum_epochs", epochs } } } };
        tracing.setTrainingStarter (
            [this, extra] (const NeuralTraceTracingManager::TrainingRequest& request)
            {
                ++trainingsStarted;
                return tracing.trainingWrapper.initiateNewTraining (request.referencePath, request.processedPath,
                                                                    request.sampleRate, request.configurationName,
                                                                    request.backend, request.stoppingScenario, extra);
            });
    }

    // Ticks the host every 10 ms until the condition holds or the time has passed.
    template <typename Condition>
    bool tickUntil (Condition condition, int seconds = 120)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (seconds);
        while (! condition() && std::chrono::steady_clock::now() < deadline)
        {
            pumpMessages (10);
            tick();
        }
        return condition();
    }

    static constexpr double toneSeconds = 12.0;
    juce::TemporaryFile folder;
    std::vector<float> toneSamples;
    juce::Array<juce::File> chosen;
    juce::StringArray chooserCalls;
    juce::Array<juce::File> revealed;
    std::atomic<int> trainingsStarted { 0 };
};

} // namespace corvane::test
