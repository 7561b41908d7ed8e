#include "services/traces/GlobalTrainingWrapper.h"
#include "support/ForwardingCompute.h"
#include "support/MessageLoopWait.h"
#include "support/TempHome.h"
#include "support/TrainingRecordings.h"
#include "tensor/ggml-wgpu-platform.h"
#include "zezida_voradi/training/TrainingGraphGGML.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t rate = 8000;

class TrainingFrontEnd : public ::testing::Test
{
protected:
    // Twelve seconds of the test signal and the device's answer: three for training, nine to validate.
    void SetUp() override
    {
        const std::vector<float> reference = corvane::test::trainingTestSignal (12 * rate, rate, 5);
        corvane::test::writeFloatWave (referencePath(), reference, rate);
        corvane::test::writeFloatWave (processedPath(), corvane::test::trainingTestDevice (reference, rate), rate);
        wrapper.cpuThreads = 2;
    }

    // A test that fakes the adapter's properties leaves the real ones behind, even when it ends early.
    void TearDown() override { ggml_wgpu_api::set_reported_adapter_properties (nullptr); }

    juce::String start (const std::string& processed, const nlohmann::json& extra = nlohmann::json())
    {
        return wrapper.initiateNewTraining (referencePath().string(), processed, int (rate), "EWA_FEATHER",
                                            GlobalTrainingWrapper::CPU, "ESC_SCENARIO_1", extra);
    }

    // Runs the message loop until the run has ended and its trainer has been destroyed.
    bool waitForTheEnd()
    {
        return corvane::test::runMessageLoopUntil (
            [this] { return ! wrapper.run->running.load() && wrapper.run->trainer == nullptr; },
            std::chrono::seconds (120), 10);
    }

    std::filesystem::path referencePath() const { return home.path() / "reference.wav"; }
    std::filesystem::path processedPath() const { return home.path() / "processed.wav"; }

    corvane::test::TempHome home;
    GlobalTrainingWrapper wrapper;
};

const nlohmann::json oneEpoch = { { "override_stopping_criteria",
                                    { { "minimum_epochs", 1 }, { "maximum_epochs", 1 } } } };

// The resident memory of this process now, in kilobytes.
long long residentKilobytes()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stoll (line.substr (6));
    return -1;
}

// A trainer's engine that, at its first batch on the trainer's thread, takes 192 MB in small blocks
// and gives them back, as a run's graphs and buffers do, all but the last, which the test holds: the
// freed blocks lie below a live one, where the allocator does not give pages back by itself.
class ChurningCompute : public corvane::test::ForwardingCompute
{
public:
    ChurningCompute (std::unique_ptr<TrainingCompute> engine, std::shared_ptr<std::unique_ptr<char[]>> kept)
        : ForwardingCompute (std::move (engine)), last (std::move (kept))
    {
    }

    void trainBatch() override
    {
        if (! churned)
        {
            constexpr size_t blockSize = 32 * 1024;
            std::vector<std::unique_ptr<char[]>> blocks (6 * 1024);
            for (auto& block : blocks)
            {
                block.reset (new char[blockSize]);
                std::memset (block.get(), 1, blockSize);
            }
            *last = std::move (blocks.back());
            churned = true;
        }
        inner->trainBatch();
    }

private:
    std::shared_ptr<std::unique_ptr<char[]>> last;
    bool churned = false;
};
} // namespace

// Once a run has ended and its trainer is gone, what the run took is the system's again: the
// process's resident memory is within 10 MB of what it was before the run.
TEST_F (TrainingFrontEnd, AnEndedRunGivesBackTheMemoryItTook)
{
    ASSERT_EQ (start (processedPath().string(), oneEpoch), juce::String());
    ASSERT_TRUE (waitForTheEnd()) << "a first run, so that what stays for the process is counted before";
    const auto kept = std::make_shared<std::unique_ptr<char[]>>();
    wrapper.onTrainerPrepared = [kept] (TrainingWrapper& trainer)
    { trainer.compute = std::make_unique<ChurningCompute> (std::move (trainer.compute), kept); };
    const long long before = residentKilobytes();
    ASSERT_GT (before, 0);
    ASSERT_EQ (start (processedPath().string(), oneEpoch), juce::String());
    ASSERT_TRUE (waitForTheEnd());
    ASSERT_NE (*kept, nullptr) << "the engine took its blocks";
    EXPECT_LE (residentKilobytes(), before + 10 * 1024) << before << " kB before the run";
}

TEST_F (TrainingFrontEnd, ARunEndsByItsStoppingRuleWithItsModel)
{
    ASSERT_EQ (start (processedPath().string(), oneEpoch), juce::String());
    EXPECT_TRUE (waitForTheEnd());
    EXPECT_TRUE (wrapper.run->succeeded.load());
    EXPECT_EQ (wrapper.run->progress.load(), 1.0);
    const nlohmann::json model = wrapper.run->modelJson();
    EXPECT_EQ (model.at ("epochs"), 1);
    EXPECT_EQ (model.at ("samplerate"), 8000.0);
    EXPECT_EQ (model.at ("ref_file_path"), referencePath().string());
    EXPECT_EQ (model.at ("config").at ("layers").at (0).at ("channels"), 8) << "the named network";
    EXPECT_NE (wrapper.run->errorText().find (" seconds for step, validation loss: "), std::string::npos);
}

TEST_F (TrainingFrontEnd, ASecondCallDuringARunIsRefused)
{
    const nlohmann::json longRun = { { "override_stopping_criteria", { { "minimum_epochs", 1000 } } } };
    ASSERT_EQ (start (processedPath().string(), longRun), juce::String());
    const TrainingWrapper* const first = wrapper.run->trainer.get();
    EXPECT_EQ (wrapper.run->errorText(), "Local Tracing in progress...");
    EXPECT_EQ (start (processedPath().string()), "Tracing already in progress");
    EXPECT_EQ (wrapper.run->trainer.get(), first);
    EXPECT_TRUE (wrapper.run->running.load());

    wrapper.run->cancel();
    EXPECT_FALSE (wrapper.run->running.load());
    EXPECT_EQ (wrapper.run->errorText(), "");
    EXPECT_EQ (start (processedPath().string(), oneEpoch), juce::String()) << "a cancelled run leaves the way free";
    EXPECT_TRUE (waitForTheEnd());
}

TEST_F (TrainingFrontEnd, TheEndedRunsDestructionSparesTheNextRunsTrainer)
{
    ASSERT_EQ (start (processedPath().string(), oneEpoch), juce::String());
    // The run ends while the message loop is not running: its trainer's destruction waits in the queue.
    corvane::test::waitUntil ([this] { return ! wrapper.run->running.load(); }, std::chrono::seconds (120),
                              std::chrono::milliseconds (5));
    ASSERT_FALSE (wrapper.run->running.load());

    const nlohmann::json longRun = { { "override_stopping_criteria", { { "minimum_epochs", 1000 } } } };
    ASSERT_EQ (start (processedPath().string(), longRun), juce::String());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_NE (wrapper.run->trainer, nullptr);
    EXPECT_TRUE (wrapper.run->running.load());
    EXPECT_EQ (wrapper.run->modelJson().at ("epochs"), 1) << "the last run's model stays until the new one's first";
    wrapper.run->cancel();
}

TEST_F (TrainingFrontEnd, AStopRequestEndsTheRunWithoutWaitingForIt)
{
    EXPECT_FALSE (wrapper.requestStop()) << "no run, nothing to stop";
    EXPECT_FALSE (wrapper.run->cancelling.load());

    const nlohmann::json longRun = { { "override_stopping_criteria", { { "minimum_epochs", 1000 } } } };
    // Asked at once (before the first epoch begins, where no status follows) and during a later epoch.
    for (const bool afterFirstEpoch : { false, true })
    {
        SCOPED_TRACE (afterFirstEpoch ? "after the first epoch" : "at once");
        ASSERT_EQ (start (processedPath().string(), longRun), juce::String());
        if (afterFirstEpoch)
            corvane::test::runMessageLoopUntil ([this] { return wrapper.run->progress.load() != 0.0; },
                                                std::chrono::seconds (60));
        EXPECT_TRUE (wrapper.requestStop());
        // Nothing was joined: the trainer goes only through the destruction posted at the run's end.
        EXPECT_NE (wrapper.run->trainer, nullptr);
        EXPECT_TRUE (wrapper.run->cancelling.load() || ! wrapper.run->running.load());

        EXPECT_TRUE (waitForTheEnd());
        EXPECT_FALSE (wrapper.run->succeeded.load()) << "a stopped run has not completed";
        EXPECT_FALSE (wrapper.run->cancelling.load());
        EXPECT_FALSE (wrapper.requestStop());
    }

    ASSERT_EQ (start (processedPath().string(), oneEpoch), juce::String()) << "the next run starts unmarked";
    EXPECT_FALSE (wrapper.run->cancelling.load());
    EXPECT_TRUE (waitForTheEnd());
    EXPECT_TRUE (wrapper.run->succeeded.load());
}

TEST_F (TrainingFrontEnd, AGpuRunWithoutAGpuTrainsOnTheCpuAndSaysSo)
{
    // Whatever the machine has, the adapter reports itself as Mesa's software rasteriser.
    ggml_wgpu_api::set_reported_adapter_properties (
        [] (const ggml_wgpu_api::adapter_properties& own)
        {
            ggml_wgpu_api::adapter_properties software = own;
            software.adapter_type = ggml_wgpu_api::adapter_type_cpu;
            software.device = "llvmpipe (LLVM 15.0.6, 256 bits)";
            return software;
        });
    struct Case
    {
        GlobalTrainingWrapper::TrainingBackend backend;
        const char* note;
    };
    const Case cases[] = { { GlobalTrainingWrapper::GPU, TrainingGraphGGML::noGpuNote },
                           { GlobalTrainingWrapper::CPU, "" } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.note);
        ASSERT_EQ (wrapper.initiateNewTraining (referencePath().string(), processedPath().string(), int (rate),
                                                "EWA_FEATHER", c.backend, "ESC_SCENARIO_1", oneEpoch),
                   juce::String());
        EXPECT_EQ (wrapper.run->backendNote(), c.note);
        EXPECT_TRUE (waitForTheEnd());
        EXPECT_TRUE (wrapper.run->succeeded.load());
    }
}

TEST_F (TrainingFrontEnd, FailuresBeforeTheRunComeBackAsText)
{
    EXPECT_EQ (start ((home.path() / "missing.wav").string()),
               "Files have significantly different lengths: 12.000000s and 0.000000s");
    EXPECT_FALSE (wrapper.run->running.load());
    ASSERT_NE (wrapper.run->trainer, nullptr) << "the checked trainer stays, idle";
    EXPECT_EQ (wrapper.run->trainer->epochsToRun.load(), 0);

    const juce::String setUpError =
        start (processedPath().string(), { { "config", { { "layers", nlohmann::json::array() } } } });
    EXPECT_EQ (setUpError, "config.head_scale is missing");
    EXPECT_FALSE (wrapper.run->running.load());

    EXPECT_EQ (start (processedPath().string(), oneEpoch), juce::String()) << "the next call starts cleanly";
    EXPECT_TRUE (waitForTheEnd());
}

TEST (TrainingRunConfiguration, OnlyTheLowPrecisionBackEndAddsAPrecisionBlock)
{
    const nlohmann::json low = { { "low", true }, { "gradient_scale", 2560000.0 } };
    const struct
    {
        GlobalTrainingWrapper::TrainingBackend backend;
        bool hasPrecision;
    } cases[] = { { GlobalTrainingWrapper::CPU, false },
                  { GlobalTrainingWrapper::GPU, false },
                  { GlobalTrainingWrapper::GPULowPrecision, true } };
    for (const auto& c : cases)
    {
        const nlohmann::json run =
            GlobalTrainingWrapper::makeRunConfiguration (44100, "EWA_DEEP", c.backend, "ESC_SCENARIO_ALWAYS_50", {});
        EXPECT_EQ (run.at ("predefined_config"), "EWA_DEEP");
        EXPECT_EQ (run.at ("samplerate"), 44100);
        EXPECT_EQ (run.at ("predefined_stopping_criteria"), "ESC_SCENARIO_ALWAYS_50");
        EXPECT_EQ (run.value ("precision", nlohmann::json()), c.hasPrecision ? low : nlohmann::json());
    }
}

// The message thread's destruction of the trainer that ended names it by its number: a newer trainer, which
// a batch may have started meanwhile on its own thread, is spared.
TEST (TrainingRunTrainer, ADestructionReachesOnlyTheTrainerItWasMeantFor)
{
    GlobalTrainingWrapper::TrainingRun run;
    const uint64_t older = run.replaceTrainer (std::make_unique<TrainingWrapper>());
    const uint64_t newer = run.replaceTrainer (std::make_unique<TrainingWrapper>());
    EXPECT_EQ (newer, older + 1);
    run.destroyTrainer (older);
    EXPECT_NE (run.trainer, nullptr);
    run.destroyTrainer (newer);
    EXPECT_EQ (run.trainer, nullptr);
    EXPECT_EQ (run.replaceTrainer (nullptr), newer + 1) << "a cancel counts too, so no late destruction matches";
}
