/*
 * Exercises the Azimut4 cabinet: the parameter mapping of a single core, bypass and stereo output,
 * and the crossfade that plays a microphone move. A move is first prepared through an executor,
 * and the fade starts with a block that follows the preparation, so the tests pick the executor to
 * control the timing: immediate, manual or a worker thread. After the fade both cores are expected
 * at the new position. The last test counts allocations while another thread moves the microphone.
 */
#include "dsp/cabinets/Azimut4.h"
#include "dsp/cabinets/Azimut4CabinetHandler.h"
#include "support/AllocationCounter.h"
#include "support/RenderInBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

using namespace Norvex;

namespace
{
ImmediateIRPreparation immediate;

// Keeps the requests until the test runs them, like a worker that has not woken yet.
class ManualIRPreparation : public IRPreparationExecutor
{
public:
    // Jobs are not tracked here, and detach leaves a queued pointer in place, so runAll may be
    // called just while the requesting cabinet is alive.
    void attach (IRPreparationJob&) override {}
    void detach (IRPreparationJob&) override {}
    void requestPreparation (IRPreparationJob& job) noexcept override
    {
        // A job already waiting is not queued twice, and a full list drops the request. Staying
        // within the reserved capacity means push_back does not reallocate, which keeps this
        // noexcept function from throwing.
        if (std::find (waiting.begin(), waiting.end(), &job) == waiting.end() && waiting.size() < waiting.capacity())
            waiting.push_back (&job);
    }

    bool runAll()
    {
        const bool any = ! waiting.empty();
        for (IRPreparationJob* job : waiting)
            job->prepareLatest();
        waiting.clear();
        return any;
    }

    ManualIRPreparation() { waiting.reserve (16); }

private:
    std::vector<IRPreparationJob*> waiting;
};

const RadialIR4DCabinetProcessor::IRHandler* transparent()
{
    return getTransparentCabinet().handler.get();
}

template <typename Processor>
void prepare (Processor& processor, float rate = 48000.0f, int blockSize = 256)
{
    processor.setSampleRate (rate);
    processor.setBlockSize (blockSize);
}

std::vector<float> noise (size_t length)
{
    std::vector<float> signal (length);
    uint32_t state = 12345u;
    for (float& sample : signal)
    {
        // Unsigned arithmetic wraps, so the sequence is the same on each run. The shift leaves 24
        // bits, which a float holds exactly; dividing by 2^24 and subtracting 0.5 gives values
        // from -0.5 up to, but not including, 0.5.
        state = state * 1664525u + 1013904223u;
        sample = static_cast<float> (state >> 8) / 16777216.0f - 0.5f;
    }
    return signal;
}

// The signal is taken by value and processed in place, so the caller's input stays intact for
// comparison.
template <typename Processor>
std::vector<float> render (Processor& processor, std::vector<float> signal, int blockSize = 256)
{
    corvane::test::processInBlocks (signal, blockSize,
                                    [&] (float* data, int n) { processor.processFloatLayout0 (data, data, n); });
    return signal;
}
} // namespace

TEST (Azimut4Core, ParametersReachTheCabinetStage)
{
    Azimut4::Core core (transparent(), immediate);
    RadialIR4DCabinetProcessor& radial = core.getRadial();

    // X and Y run in opposite directions: X at 1 and Y at 0 both mean 400.
    core.setParameter (Azimut4::XParameter, 1.0f);
    core.setParameter (Azimut4::YParameter, 0.0f);
    EXPECT_FLOAT_EQ (radial.micX, 400.0f);
    EXPECT_FLOAT_EQ (radial.micY, 400.0f);
    core.setParameter (Azimut4::XParameter, 0.0f);
    core.setParameter (Azimut4::YParameter, 1.0f);
    EXPECT_FLOAT_EQ (radial.micX, 0.0f);
    EXPECT_FLOAT_EQ (radial.micY, 0.0f);

    core.setParameter (Azimut4::PhaseParameter, 1.0f);
    // Repeating the value must leave the phase inverted; this would fail if each call flipped it.
    core.setParameter (Azimut4::PhaseParameter, 1.0f);
    EXPECT_TRUE (radial.getCabinet().isPhaseInverted());
    EXPECT_LT (radial.getCabinet().getInputGain(), 0.0f);

    // With this range 0 stands for -36 dB, and 10^(-36/20) is 0.015849.
    core.setParameterRange (Azimut4::LevelParameter, ParameterRange (-36.0f, 0.0f));
    core.setParameter (Azimut4::LevelParameter, 0.0f);
    EXPECT_NEAR (radial.getCabinet().getOutputGain(), 0.015849f, 1.0e-6f);

    core.setParameter (Azimut4::Peak1GainParameter, 1.0f);
    const VicanekFilter<double>& peak = core.getPeakSection (0);
    EXPECT_NEAR (peak.gain, 7.943282f, 1.0e-5f);
    EXPECT_NEAR (peak.frequency, 2020.0f, 1.0e-3f);
    EXPECT_NEAR (peak.q, 0.9955f, 1.0e-4f);

    core.setParameter (Azimut4::DelayParameter, 0.5f);
    EXPECT_NEAR (core.getParameterPlainValue (Azimut4::DelayParameter), 2.0f, 1.0e-5f);
}

TEST (Azimut4Core, StatusOffPassesTheInputAndPanningSplitsTheResult)
{
    Azimut4::Core core (transparent(), immediate);
    prepare (core);
    const std::vector<float> input = noise (512);

    std::vector<float> left (512), right (512);
    core.processFloatLayout1 (input.data(), left.data(), right.data(), 512);
    std::vector<float> mono = input;
    // Both renders have to start from the same state to be comparable.
    core.reset();
    core.processFloatLayout0 (mono.data(), mono.data(), 512);
    for (size_t k = 0; k < mono.size(); ++k)
    {
        EXPECT_NEAR (left[k], mono[k] * 0.5f, 1.0e-6f);
        EXPECT_NEAR (right[k], mono[k] * 0.5f, 1.0e-6f);
    }

    // No reset comes before the bypassed render, so what the earlier one left behind must not leak
    // in; the samples have to match exactly.
    core.setParameter (Azimut4::StatusParameter, 0.0f);
    const std::vector<float> bypassed = render (core, input);
    for (size_t k = 0; k < input.size(); ++k)
        EXPECT_EQ (bypassed[k], input[k]);
}

TEST (Azimut4, DefaultsOnTheTransparentCabinetAreTheStagesOwnFiltersOnly)
{
    Azimut4 cabinet (transparent(), immediate);
    prepare (cabinet, 44100.0f);
    IRCabinetProcessor<float> plain;
    prepare (plain, 44100.0f);
    plain.setLowPassSection (22050.0f, 1.0f);

    const std::vector<float> input = noise (4096);
    const std::vector<float> played = render (cabinet, input);
    const std::vector<float> expected = render (plain, input);
    for (size_t k = 0; k < input.size(); ++k)
        ASSERT_NEAR (played[k], expected[k], 1.0e-5f) << "sample " << k;

    // Late Reflections changes nothing.
    cabinet.reset();
    plain.reset();
    cabinet.setParameter (Azimut4::LateReflectionsParameter, 1.0f);
    const std::vector<float> withReflections = render (cabinet, input);
    for (size_t k = 0; k < input.size(); ++k)
        ASSERT_NEAR (withReflections[k], expected[k], 1.0e-5f) << "sample " << k;
}

TEST (Azimut4, AMoveFadesOverExactly200MillisecondsFromItsStart)
{
    Azimut4 cabinet (transparent(), immediate);
    prepare (cabinet, 48000.0f, 480);
    std::vector<float> block (480, 0.1f);

    cabinet.setParameter (Azimut4::XParameter, 0.9f);
    int blocks = 0;
    // This block starts the fade and plays its first 480 of 9600 samples (0.2 s at 48 kHz). The
    // loop counts the rest, and its limit of 100 stops the test from hanging on a fade that does
    // not end.
    cabinet.processFloatLayout0 (block.data(), block.data(), 480);
    EXPECT_TRUE (cabinet.getCrossfader().isFading());
    EXPECT_EQ (cabinet.getCrossfader().getFadeLength(), 9600);
    while (cabinet.getCrossfader().isFading() && blocks < 100)
    {
        cabinet.processFloatLayout0 (block.data(), block.data(), 480);
        ++blocks;
    }
    EXPECT_EQ (blocks, 19); // 20 blocks of 10 ms in all
    EXPECT_FLOAT_EQ (cabinet.getActiveCore().getRadial().micX, 360.0f);
    EXPECT_FLOAT_EQ (cabinet.getTwinCore().getRadial().micX, 360.0f);
}

TEST (Azimut4, AFadeStartsOnceTheMoveIsPreparedAndTheActiveCorePlaysMeanwhile)
{
    ManualIRPreparation manual;
    Azimut4 cabinet (transparent(), manual);
    prepare (cabinet, 48000.0f, 128);
    // Clears whatever setup has queued, so that the result of the later runAll comes from the move
    // alone.
    manual.runAll();

    std::vector<float> block (128, 0.1f);
    cabinet.setParameter (Azimut4::ZParameter, 0.7f);
    for (int i = 0; i < 5; ++i)
    {
        cabinet.processFloatLayout0 (block.data(), block.data(), 128);
        EXPECT_FALSE (cabinet.getCrossfader().isFading());
    }
    EXPECT_TRUE (manual.runAll());
    cabinet.processFloatLayout0 (block.data(), block.data(), 128);
    EXPECT_TRUE (cabinet.getCrossfader().isFading());
    // The five blocks of waiting do not shorten the fade, which still has its full length.
    EXPECT_EQ (cabinet.getCrossfader().getFadeLength(), 9600);
}

TEST (Azimut4, BlocksWithMovesAndNewHandlersNeitherAllocateNorFree)
{
    // A second set: the transparent grid with a filter response, taken over at a block start. It
    // outlives the cabinet, whose worker may still be preparing from it when the test ends.
    RadialIR4DCabinetProcessor::IRHandler second;
    // Two points on each of four axes make 2 * 2 * 2 * 2 = 16 entries, the size of the pointer
    // array below.
    second.radiusCount = second.angleCount = second.zCount = second.wCount = 2;
    second.irLength = 64;
    std::vector<float> filter (64, 0.0f);
    filter[2] = 0.5f;
    second.filterResponse = filter.data();
    // The handler owns this array of pointers but not the responses, which are shared with the
    // transparent set. It does not own filter either, which is declared ahead of the cabinet and
    // so destroyed after it.
    second.irs = std::make_unique<const float*[]> (16);
    for (int i = 0; i < 16; ++i)
        second.irs[i] = transparent()->irs[i];

    IRPreparationWorker worker;
    Azimut4 cabinet (transparent(), worker);
    prepare (cabinet, 48000.0f, 128);

    std::vector<float> block (128, 0.1f);
    std::atomic<bool> done { false };
    std::thread owner (
        [&]
        {
            for (int i = 0; i < 50 && ! done.load(); ++i)
            {
                cabinet.setParameter (Azimut4::XParameter, static_cast<float> (i % 10) / 10.0f);
                if (i == 20)
                {
                    // Both cores get the new set while the other thread may be rendering.
                    cabinet.getActiveCore().getRadial().publishHandler (&second);
                    cabinet.getTwinCore().getRadial().publishHandler (&second);
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });
    const int allocations = corvane::test::AllocationCounter::countOnNewThread (
        [&]
        {
            for (int i = 0; i < 400; ++i)
                cabinet.processFloatLayout0 (block.data(), block.data(), 128);
        });
    // Ends the owner's loop early if rendering finishes first. The join must come before the
    // cabinet goes out of scope, and destroying a std::thread that is still joinable would
    // terminate the program.
    done = true;
    owner.join();
    EXPECT_EQ (allocations, 0);
}
