/*
 * Checks the slot that holds a trace's network and plays host audio through it, converting the
 * sample rate when host and trace differ. Loading parses a document, builds the networks and
 * publishes a set-up, and the channel stages then play blocks through it. An owner that has asked
 * to take set-ups itself hears a new one only after its next take. The tests compare slots with
 * each other, or with known signals, to cover conversion, refused documents, clearing, silence and
 * loading during playback. Several also count allocations and blocking calls, because the channel
 * stages run on the audio thread.
 */
#include "support/AllocationCounter.h"
#include "support/AudioThreadGuard.h"
#include "support/TraceDocumentWriter.h"
#include "zezida_voradi/player/NeuralTraceModelSlot.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

using namespace Norvex;
using corvane::test::AllocationCounter;
using corvane::test::TraceDocumentOptions;
using corvane::test::TraceStage;
using corvane::test::writeTraceDocument;

namespace
{
using std::numbers::pi;

// With the default of 0.0 the slot reports a model rate of 48 kHz, so the same trace plays
// directly on a 48 kHz host and through converters at 44.1 kHz.
Variant smallTrace (double sampleRate = 0.0)
{
    TraceDocumentOptions options;
    options.sampleRate = sampleRate;
    const auto document = writeTraceDocument ({ TraceStage { 1, 1, 1, 4, 3, { 1, 2 }, false } }, options);
    return Variant (String (document.dump().c_str()));
}

// The search resumes one character after each hit, so overlapping matches count separately: "aa"
// is found twice in "aaa".
int countOccurrences (const std::string& text, const std::string& needle)
{
    int count = 0;
    for (size_t at = text.find (needle); at != std::string::npos; at = text.find (needle, at + 1))
        ++count;
    return count;
}

// Amplitude and phase of a sine at `omega` (radians per sample) in samples [from, to).
struct SineFit
{
    double amplitude;
    double phase;
};

// Correlates the samples with a sine and a cosine. For A sin(omega i + p) over n samples, the sums
// approach (n / 2) A cos p and (n / 2) A sin p, which gives the 2 / n factor and the arctangent.
// Whole cycles in the range make this exact. The index counts from the start of x, not from
// `from`, so phases of different runs can be compared. The range must not be empty.
SineFit fitSine (const std::vector<double>& x, double omega, size_t from, size_t to)
{
    double s = 0.0, c = 0.0;
    for (size_t i = from; i < to; ++i)
    {
        s += x[i] * std::sin (omega * static_cast<double> (i));
        c += x[i] * std::cos (omega * static_cast<double> (i));
    }
    const double n = static_cast<double> (to - from);
    return { 2.0 * std::sqrt (s * s + c * c) / n, std::atan2 (c, s) };
}
} // namespace

TEST (LanczosResampler, StepsComeFromTheGreatestCommonDivisorOfTheRates)
{
    struct Case
    {
        float in, out;
        int64_t inputStep, outputStep;
    };
    // 44100 and 48000 share the divisor 300. The input step is the output rate over it, 160, and
    // the output step is the input rate over it, 147. Swapping the rates swaps the steps.
    for (const Case& c : { Case { 44100.0f, 48000.0f, 160, 147 }, Case { 48000.0f, 44100.0f, 147, 160 },
                           Case { 48000.0f, 96000.0f, 2, 1 }, Case { 22050.0f, 48000.0f, 320, 147 } })
    {
        const LanczosAudioResampler r (c.in, c.out);
        EXPECT_EQ (r.getInputStep(), c.inputStep) << c.in << " -> " << c.out;
        EXPECT_EQ (r.getOutputStep(), c.outputStep) << c.in << " -> " << c.out;
        // Positions are counted in units of the input step, so dividing a position by that step
        // gives whole input samples. The test of the primed converters below does so.
        EXPECT_EQ (r.getPositionScale(), c.inputStep);
    }
}

TEST (LanczosResampler, KernelIsLanczosTwelveWithUnitCentreTap)
{
    const double* table = LanczosAudioResampler::kernelTable();
    // Phase 0: tap 12 sits on the sample (1), every other tap on a zero of the kernel.
    for (int j = 0; j < LanczosAudioResampler::taps; ++j)
        EXPECT_NEAR (table[j], j == 12 ? 1.0 : 0.0, 1e-12) << j;
    // Half a sample: the kernel's value at 0.5 for the taps beside the centre.
    const double h = 0.5;
    // This is sinc(x) * sinc(x / 12) written as one fraction. At x = 0.5 it is about 0.635.
    const double expected = 12.0 * std::sin (pi * h) * std::sin (pi * h / 12.0) / (pi * pi * h * h);
    // Each phase has a row of 24 taps, and row 4096 lies half a sample along. Tap 11 is then as
    // far from the read point as tap 12, half a sample each.
    EXPECT_NEAR (table[4096 * 24 + 11], expected, 1e-12);
}

TEST (LanczosResampler, ReproducesABandLimitedSignalAtTheReadPoint)
{
    // Equal rates leave the interpolation alone to be tested, without any change of pitch.
    LanczosAudioResampler r (48000.0f, 48000.0f);
    // The last index is 399, and a distance counts back from it: 20 reads index 379 and 33 reads
    // 366. Distances of 20 and more leave the kernel its 12 taps on the newer side of the read
    // point.
    std::vector<double> in (400);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin (0.05 * static_cast<double> (i));
    r.push (in.data(), static_cast<int> (in.size()));
    // Whole distances read the samples themselves; 20.25 samples before the newest is index 378.75,
    // within the kernel's small ripple.
    EXPECT_NEAR (r.interpolate (20.0), in[379], 1e-12);
    EXPECT_NEAR (r.interpolate (33.0), in[366], 1e-12);
    EXPECT_NEAR (r.interpolate (20.25), std::sin (0.05 * (399.0 - 20.25)), 5e-4);
    EXPECT_NEAR (r.interpolate (20.5), std::sin (0.05 * (399.0 - 20.5)), 5e-4);
}

TEST (NeuralTraceModelSlot, ConvertersArePrimedAndScratchSizedForTheBlock)
{
    NeuralTraceModelSlot slot;
    slot.setHostSampleRate (44100.0);
    // Neither a trace nor a block size has been set, yet the converters exist: an empty slot
    // already counts on a 48 kHz model. The sizes below belong to the block size a slot is
    // constructed with.
    const auto& c = slot.getConversion();
    ASSERT_NE (c.left.input, nullptr);
    ASSERT_NE (c.right.output, nullptr);
    EXPECT_EQ (c.left.input->getInputPosition() / c.left.input->getInputStep(), 14);
    EXPECT_EQ (c.left.output->getInputPosition() / c.left.output->getInputStep(), 15);
    EXPECT_EQ (c.modelScratch.size(), 668u);
    EXPECT_EQ (c.hostScratch.size(), 512u);
    EXPECT_EQ (c.left.queue.size(), 542u);
    // Ten samples wait between the read and write positions from the start, so the output side has
    // something to hand over before the first converted samples arrive.
    EXPECT_EQ (c.left.queueWrite, 10);
    EXPECT_EQ (c.left.queueRead, 0);

    // Short blocks get room for every ready model-rate sample.
    EXPECT_GE (NeuralTraceModelSlot::modelScratchLength (1, 44100.0, 48000.0), 34);
    // Seven samples at 44.1 kHz become 15 whole samples at 96 kHz, and 32 more are asked for on
    // top, 47 in total.
    EXPECT_GE (NeuralTraceModelSlot::modelScratchLength (7, 44100.0, 96000.0), 7 * 96000 / 44100 + 32);

    // Host and model rates now agree, so the converters are removed. The conversion is fetched
    // again, because the reference above was taken before the change.
    slot.setHostSampleRate (48000.0);
    EXPECT_EQ (slot.getConversion().left.input, nullptr);
}

TEST (NeuralTraceModelSlot, ConversionKeepsLevelAndDelayAtEveryBlockSize)
{
    const double omega = 2.0 * pi * 1000.0 / 44100.0;
    // NaN marks that no block size has been measured yet. The first one, a single sample, sets the
    // phase that the others have to meet.
    double referencePhase = std::numeric_limits<double>::quiet_NaN();
    for (int blockSize : { 1, 2, 3, 7, 64, 100, 511, 512, 1000, 4096 })
    {
        NeuralTraceModelSlot slot;
        slot.setHostSampleRate (44100.0);
        slot.setBlockSize (blockSize);
        const size_t total = 44100;
        // The output starts as NaN, so a sample that the slot fails to write shows up in the check
        // after the loop.
        std::vector<double> in (total), out (total, std::numeric_limits<double>::quiet_NaN());
        for (size_t i = 0; i < total; ++i)
            in[i] = 0.5 * std::sin (omega * static_cast<double> (i));
        for (size_t at = 0; at < total; at += static_cast<size_t> (blockSize))
        {
            // The last block may be shorter than the rest: 44100 samples in blocks of 512 leave
            // 68.
            const int n = static_cast<int> (std::min<size_t> (static_cast<size_t> (blockSize), total - at));
            slot.processLeft (in.data() + at, out.data() + at, n);
        }
        for (size_t i = 0; i < total; ++i)
            ASSERT_FALSE (std::isnan (out[i])) << "block " << blockSize << " left sample " << i << " unwritten";

        // The first 4410 samples are left out because they hold the converters' start-up. The
        // 39690 that remain are exactly 900 cycles of 1 kHz, which keeps the fit free of partial
        // cycles. No trace is loaded, so the level and delay are those of the conversion alone.
        const SineFit fit = fitSine (out, omega, 4410, total);
        EXPECT_NEAR (20.0 * std::log10 (fit.amplitude / 0.5), 0.0, 0.1) << "block " << blockSize;
        // The remainder folds the difference into half a turn either way, so two phases on
        // opposite sides of the wrap still compare as close. At 1 kHz, 0.001 radians is about
        // 0.007 samples of delay.
        if (std::isnan (referencePhase))
            referencePhase = fit.phase;
        else
            EXPECT_NEAR (std::remainder (fit.phase - referencePhase, 2.0 * pi), 0.0, 1e-3) << "block " << blockSize;
    }
}

TEST (NeuralTraceModelSlot, DocumentRateDecidesWhetherToConvert)
{
    NeuralTraceModelSlot slot;
    slot.setHostSampleRate (44100.0);
    ASSERT_EQ (slot.load (smallTrace()), NeuralTraceModelSlot::LoadOutcome::loaded);
    EXPECT_TRUE (slot.hasModel());
    EXPECT_EQ (slot.getModelSampleRate(), 48000.0);
    EXPECT_NE (slot.getConversion().left.input, nullptr);

    // Only the host rate changes here: the loaded trace stays and the converters go without
    // another load.
    slot.setHostSampleRate (48000.0);
    EXPECT_EQ (slot.getConversion().left.input, nullptr);

    // Direct: the stage is the model alone.
    std::vector<double> in (256), out (256);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.1 * std::sin (0.03 * static_cast<double> (i));
    slot.processLeft (in.data(), out.data(), 256);
    double energy = 0.0;
    for (double v : out)
        energy += v * v;
    EXPECT_GT (energy, 0.0);

    // Empty text takes the trace out and reports it as cleared. A value that is not text, such as
    // a number, is ignored.
    EXPECT_EQ (slot.load (Variant (String())), NeuralTraceModelSlot::LoadOutcome::cleared);
    EXPECT_FALSE (slot.hasModel());
    EXPECT_EQ (slot.load (Variant (3.0)), NeuralTraceModelSlot::LoadOutcome::ignored);
}

// Documents give whole rates (a fraction is refused below); a host may still run at a fractional one.
TEST (NeuralTraceModelSlot, FractionalHostRateIsTruncatedOncePerConverter)
{
    NeuralTraceModelSlot slot;
    slot.setHostSampleRate (44100.5);
    testing::internal::CaptureStderr();
    // The capture starts after the host rate was set, so it holds only what the load prints. A
    // converter for each direction on each of two channels makes four, and each of them reports
    // the truncation once.
    ASSERT_EQ (slot.load (smallTrace()), NeuralTraceModelSlot::LoadOutcome::loaded);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ (countOccurrences (err, "Expected long-like sample rate; got 44100.5 instead! Truncating...\n"), 4)
        << err;
    // The rate is cut to 44100 before the steps are worked out, and 44100 / 300 = 147. With the
    // fraction kept, this divisor would not apply.
    EXPECT_EQ (slot.getConversion().left.input->getOutputStep(), 147);

    testing::internal::CaptureStderr();
    // Preparing builds the four converters again, so the four messages come again.
    slot.prepare();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ (countOccurrences (err, "Truncating..."), 4);
}

// Documents a stranger may hand over: each is either refused with a message naming the reason,
// keeping the previous trace, or loads and plays finite samples only.
TEST (NeuralTraceModelSlot, HostileDocumentsAreRefusedOrPlayFinite)
{
    using Edit = std::function<void (nlohmann::json&)>;
    // These helpers return an edit that holds its number by value, because the edit runs long
    // after the helper's argument is gone.
    const auto rate = [] (double r) -> Edit { return [r] (nlohmann::json& d) { d["samplerate"] = r; }; };
    const auto firstWeight = [] (double w) -> Edit { return [w] (nlohmann::json& d) { d["weights"][0] = w; }; };
    // A row names an edit to an otherwise good document and a word that the refusal has to
    // contain.
    struct Case
    {
        const char* what;
        Edit edit;
        const char* refusal; // empty: loads
    };
    // The largest finite float is about 3.4e38, so 1e39 and -3.5e38 are ordinary doubles that have
    // no finite float value. At the other end 1e-45 only becomes a subnormal float, which is
    // accepted. The rate limits themselves, 1 Hz and the maximum, belong to the accepted range.
    const Case cases[] = {
        { "rate 1e-30", rate (1.0e-30), "sample rate" },
        { "rate 1e-25", rate (1.0e-25), "sample rate" },
        { "rate 1e-40", rate (1.0e-40), "sample rate" },
        { "rate below 1 Hz", rate (0.5), "sample rate" },
        { "fractional rate", rate (44100.5), "sample rate" },
        { "rate above the range", rate (1.0e9), "sample rate" },
        { "every weight beyond float range",
          [] (nlohmann::json& d)
          {
              for (auto& w : d["weights"])
                  w = 1.0e39;
          },
          "weights" },
        { "one weight beyond float range", firstWeight (-3.5e38), "weights" },
        { "head scale beyond float range", [] (nlohmann::json& d) { d["config"]["head_scale"] = 1.0e39; }, "weights" },
        { "lowest rate", rate (1.0), "" },
        { "highest rate", rate (NeuralTraceModelSlot::maximumModelSampleRate), "" },
        { "whole rate written as a fraction", [] (nlohmann::json& d) { d["samplerate"] = 44100.0; }, "" },
        { "subnormal weight", firstWeight (1.0e-45), "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        NeuralTraceModelSlot slot;
        slot.setHostSampleRate (44100.0);
        // A good trace goes in first, so that a refusal has something to keep. The checks at the
        // end of the loop look for it.
        ASSERT_EQ (slot.load (smallTrace()), NeuralTraceModelSlot::LoadOutcome::loaded);

        TraceDocumentOptions options;
        options.sampleRate = 48000.0;
        auto document = writeTraceDocument ({ TraceStage { 1, 1, 1, 4, 3, { 1, 2 }, false } }, options);
        c.edit (document);
        testing::internal::CaptureStdout();
        const auto outcome = slot.load (Variant (String (document.dump().c_str())));
        const std::string out = testing::internal::GetCapturedStdout();
        if (std::string (c.refusal).empty())
        {
            ASSERT_EQ (outcome, NeuralTraceModelSlot::LoadOutcome::loaded) << out;
            std::vector<double> in (4096), played (4096);
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = 0.5 * std::sin (0.05 * static_cast<double> (i));
            // Eight blocks of 512 cover the 4096 samples, which gives a bad value in the network
            // time to reach the output or to spread through its memory.
            for (size_t done = 0; done < in.size(); done += 512)
                slot.processLeft (in.data() + done, played.data() + done, 512);
            for (double v : played)
                ASSERT_TRUE (std::isfinite (v));
            continue;
        }
        EXPECT_EQ (outcome, NeuralTraceModelSlot::LoadOutcome::failed);
        // The reason is looked for in the printed text, as the outcome itself says only that the
        // load failed.
        EXPECT_NE (out.find (c.refusal), std::string::npos) << out;
        EXPECT_TRUE (slot.hasModel());
        EXPECT_EQ (slot.getModelSampleRate(), 48000.0);
    }
}

TEST (NeuralTraceModelSlot, FailedLoadsAreReportedAndKeepThePreviousTrace)
{
    NeuralTraceModelSlot slot;
    slot.setHostSampleRate (44100.0);
    ASSERT_EQ (slot.load (smallTrace()), NeuralTraceModelSlot::LoadOutcome::loaded);

    struct Case
    {
        const char* what;
        std::string text;
    };
    // The last text is all spaces and one byte over the limit, so it tests the size check right at
    // its edge. The first breaks off in the middle of an object, and the third is valid JSON that
    // names another architecture.
    const std::vector<Case> cases {
        { "malformed JSON", "{\"version\": " },
        { "rate out of range", "{\"samplerate\": -44100}" },
        { "not a trace", "{\"version\": \"0.5.1\", \"architecture\": \"LSTM\"}" },
        { "too large", std::string (NeuralTraceModelSlot::maximumDocumentBytes + 1, ' ') },
    };
    for (const Case& c : cases)
    {
        testing::internal::CaptureStdout();
        EXPECT_EQ (slot.load (Variant (String (c.text.c_str()))), NeuralTraceModelSlot::LoadOutcome::failed) << c.what;
        const std::string out = testing::internal::GetCapturedStdout();
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix. Together with the next line it fixes the form of the message: the reason
        // stands in quotes and ends with a line break.
        EXPECT_EQ (out.rfind ("Caught exception \"", 0), 0u) << c.what << ": " << out;
        EXPECT_EQ (out.substr (out.size() - 2), "\"\n") << c.what;
        EXPECT_TRUE (slot.hasModel()) << c.what;
        EXPECT_EQ (slot.getModelSampleRate(), 48000.0) << c.what;
        // The converters have to survive as well as the model: without them the 48 kHz trace would
        // play at the wrong pitch on this 44.1 kHz host.
        EXPECT_NE (slot.getConversion().left.input, nullptr) << c.what;
    }
}

// After non-finite samples went through, a requested clearing lets each channel play finite samples
// from its very next block, converting or not, without allocating.
TEST (NeuralTraceModelSlot, RequestedClearingForgetsNonFiniteMemories)
{
    // The first rate plays the model directly, while the second also sends the NaN through the
    // converters and queues, which have memories of their own to clear.
    for (double hostRate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (hostRate);
        NeuralTraceModelSlot slot;
        slot.setHostSampleRate (hostRate);
        ASSERT_EQ (slot.load (smallTrace()), NeuralTraceModelSlot::LoadOutcome::loaded);
        std::vector<double> poisoned (512, std::numeric_limits<double>::quiet_NaN()), out (512);
        std::vector<double> in (512);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = 0.5 * std::sin (0.05 * static_cast<double> (i));
        const auto allFinite = [&]
        { return std::all_of (out.begin(), out.end(), [] (double v) { return std::isfinite (v); }); };

        // Each channel has its own memories, so both are fed NaN.
        slot.processLeft (poisoned.data(), out.data(), 512);
        slot.processRight (poisoned.data(), out.data(), 512);

        // The request is made outside the counted section and the blocks after it are inside, so
        // clearing done by the channel stages counts towards the allocations.
        slot.requestClear();
        const int allocations = AllocationCounter::countOnThisThread (
            [&]
            {
                slot.processLeft (in.data(), out.data(), 512);
                slot.processRight (in.data(), out.data(), 512);
            });
        EXPECT_EQ (allocations, 0);
        // Both calls wrote to the same buffer, so this reads the right channel's block. The left
        // channel plays another block below to be checked by itself.
        EXPECT_TRUE (allFinite());
        slot.processLeft (in.data(), out.data(), 512);
        EXPECT_TRUE (allFinite());
        double energy = 0.0;
        for (double v : out)
            energy += v * v;
        // A slot that had fallen silent would also be finite, so some energy is required too.
        EXPECT_GT (energy, 0.0);
    }
}

TEST (NeuralTraceModelSlot, ChannelStagesAllocateNothing)
{
    for (double hostRate : { 48000.0, 44100.0 })
    {
        NeuralTraceModelSlot slot;
        slot.setHostSampleRate (hostRate);
        slot.setBlockSize (128);
        ASSERT_EQ (slot.load (smallTrace()), NeuralTraceModelSlot::LoadOutcome::loaded);
        std::vector<double> in (128, 0.1), out (128);
        // At 44.1 kHz a block of 128 makes 128 * 160 / 147 = 139.3 model samples, so the count
        // varies between 139 and 140. Fifty blocks cover both without any buffer being allowed to
        // grow.
        const int allocations = AllocationCounter::countOnNewThread (
            [&]
            {
                for (int block = 0; block < 50; ++block)
                {
                    slot.processLeft (in.data(), out.data(), 128);
                    slot.processRight (in.data(), out.data(), 128);
                }
            });
        EXPECT_EQ (allocations, 0) << hostRate;
    }
}

TEST (NeuralTraceModelSlot, APublishedSetUpPlaysFromTheOwnersNextTakeOnly)
{
    // The same trace at two rates: a slot at 44.1 kHz plays the first straight, the second converted.
    NeuralTraceModelSlot slot, straight, converted;
    for (NeuralTraceModelSlot* s : { &slot, &straight, &converted })
    {
        s->setHostSampleRate (44100.0);
        s->setBlockSize (64);
    }
    // From here on this slot changes what it plays only when its owner takes. The two reference
    // slots do not ask for that, so their loads are heard at once.
    slot.ownerTakesLatest();
    ASSERT_EQ (slot.load (smallTrace (44100.0)), NeuralTraceModelSlot::LoadOutcome::loaded);
    ASSERT_EQ (straight.load (smallTrace (44100.0)), NeuralTraceModelSlot::LoadOutcome::loaded);
    ASSERT_EQ (converted.load (smallTrace (48000.0)), NeuralTraceModelSlot::LoadOutcome::loaded);

    std::vector<double> in (64), out (64), expected (64);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.3 * std::sin (0.05 * static_cast<double> (i));
    // The outputs must be equal bit for bit. That works only while the slot and its reference have
    // played the same blocks since their set-ups began, so each reference plays here and nowhere
    // else.
    const auto playBoth = [&] (NeuralTraceModelSlot& reference)
    {
        slot.processLeft (in.data(), out.data(), 64);
        reference.processLeft (in.data(), expected.data(), 64);
        EXPECT_EQ (out, expected);
    };

    // Nothing plays before the owner's first take: the empty set-up passes the input on.
    slot.processLeft (in.data(), out.data(), 64);
    EXPECT_EQ (out, in);
    EXPECT_FALSE (slot.isPlayingModel());
    // True means that something newer was taken. Further down a second take in a row returns
    // false, because nothing was published in between.
    EXPECT_TRUE (slot.takeLatest());
    EXPECT_TRUE (slot.isPlayingModel());
    playBoth (straight);

    // A load publishes; the set-up taken plays on, unchanged, until the owner takes again.
    ASSERT_EQ (slot.load (smallTrace (48000.0)), NeuralTraceModelSlot::LoadOutcome::loaded);
    // The published set-up waits while the old one plays. Comparing with the unconverted reference
    // again shows that the load has not disturbed the memory of the playing model.
    EXPECT_TRUE (slot.hasPendingSetUp());
    playBoth (straight);
    EXPECT_TRUE (slot.takeLatest());
    EXPECT_FALSE (slot.takeLatest());
    playBoth (converted);

    // A cleared trace too.
    ASSERT_EQ (slot.load (Variant (String())), NeuralTraceModelSlot::LoadOutcome::cleared);
    // The clearing has been published but not taken, so the model goes on playing until the take
    // below.
    EXPECT_TRUE (slot.isPlayingModel());
    EXPECT_TRUE (slot.takeLatest());
    EXPECT_FALSE (slot.isPlayingModel());
}

TEST (NeuralTraceModelSlot, LoadsFollowingEachOtherNeverStopThePlayingSide)
{
    // The playing side takes and plays while another thread loads, clears and re-prepares: it
    // allocates nothing and never blocks, whatever it meets.
    NeuralTraceModelSlot slot;
    slot.setHostSampleRate (44100.0);
    slot.setBlockSize (128);
    slot.ownerTakesLatest();
    ASSERT_EQ (slot.load (smallTrace (48000.0)), NeuralTraceModelSlot::LoadOutcome::loaded);
    std::atomic<int> loadsLeft { 60 };
    std::atomic<int> taken { 0 };
    std::thread loader (
        [&]
        {
            // The count drops only after a step has finished, so zero tells the playing side that
            // the last set-up has been published.
            for (; loadsLeft.load() > 0; loadsLeft.fetch_sub (1))
            {
                // Counting down from 60, each group of four clears, loads at 48 kHz, loads at 44.1
                // kHz and then changes the block size. So the change meets a loaded trace: at 57
                // the quotient 14 is even and gives 96, at 53 it is 13 and gives 512.
                const int step = loadsLeft.load() % 4;
                if (step == 0)
                    slot.load (Variant (String()));
                else if (step == 1)
                    // Shorter and longer blocks in turn: a longer one builds fresh models for the
                    // trace playing, while the models it replaces play on.
                    slot.setBlockSize ((loadsLeft.load() / 4) % 2 == 0 ? 96 : 512);
                else
                    slot.load (smallTrace (step == 2 ? 44100.0 : 48000.0));
            }
        });
    std::vector<double> in (128, 0.1), left (128), right (128);
    bool finite = true;
    const auto counts = corvane::test::AudioThreadGuard::countOnNewThread (
        [&]
        {
            // Until the loader is done, then a last take of what it left.
            for (bool last = false; ! last;)
            {
                // The counter is read before the take. When it reads zero, the take that follows
                // cannot miss the loader's last set-up. Read after the take, it could end the loop
                // with that set-up still waiting.
                last = loadsLeft.load() == 0;
                // Relaxed order is enough, because this only counts and is read once the playing
                // has ended.
                if (slot.takeLatest())
                    taken.fetch_add (1, std::memory_order_relaxed);
                slot.processLeft (in.data(), left.data(), 128);
                slot.processRight (in.data(), right.data(), 128);
                for (int i = 0; i < 128; ++i)
                    finite = finite && std::isfinite (left[static_cast<size_t> (i)])
                             && std::isfinite (right[static_cast<size_t> (i)]);
            }
        });
    loader.join();
    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.blockingCalls, 0) << (counts.firstBlockingCall != nullptr ? counts.firstBlockingCall : "");
    EXPECT_TRUE (finite);
    EXPECT_GE (taken.load(), 1);
    // The final take has brought both sides together, so what plays agrees with what is loaded.
    EXPECT_EQ (slot.isPlayingModel(), slot.hasModel());
}

// A trace is checked before its model reaches the chain: the load of the checked text takes the
// networks the check built, so the text is read and built once. What plays is the same, and a load of
// any other text, or a second load of the same one, builds its own.
TEST (NeuralTraceModelSlot, ALoadAfterTheCheckOfItsTextReadsAndBuildsNothingAgain)
{
    // The network is larger than the small trace, so that building it outweighs the other
    // allocations of a load. The seed makes two documents of the same shape that play differently.
    const auto traceOf = [] (uint32_t seed)
    {
        TraceDocumentOptions options;
        options.seed = seed;
        const auto document =
            writeTraceDocument ({ TraceStage { 1, 1, 1, 8, 3, { 1, 2, 4, 8, 16, 32, 64, 128 }, false } }, options);
        return Variant (String (document.dump().c_str()));
    };
    const Variant trace = traceOf (1);
    const Variant other = traceOf (2);
    const auto play = [] (NeuralTraceModelSlot& slot)
    {
        std::vector<double> in (512), out (512);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = 0.2 * std::sin (0.05 * static_cast<double> (i));
        slot.processLeft (in.data(), out.data(), 512);
        return out;
    };
    // The counter returns only the number of allocations, so the outcome leaves the counted call
    // through a captured variable. It starts as ignored, which keeps a load that did not run from
    // passing.
    const auto loadCounted = [] (NeuralTraceModelSlot& slot, const Variant& text)
    {
        NeuralTraceModelSlot::LoadOutcome outcome = NeuralTraceModelSlot::LoadOutcome::ignored;
        const int allocations = AllocationCounter::countOnThisThread ([&] { outcome = slot.load (text); });
        EXPECT_EQ (outcome, NeuralTraceModelSlot::LoadOutcome::loaded);
        return allocations;
    };
    const auto makeSlot = []
    {
        auto slot = std::make_unique<NeuralTraceModelSlot>();
        slot->setHostSampleRate (48000.0);
        slot->setBlockSize (512);
        return slot;
    };

    auto unchecked = makeSlot();
    // This load has to come before the first check. The check is static and keeps its networks
    // outside any slot, so a later load of this text would take them and no longer show the full
    // cost.
    const int uncheckedAllocations = loadCounted (*unchecked, trace);

    ASSERT_TRUE (NeuralTraceModelSlot::check (trace.getString()).wasOk());
    auto checked = makeSlot();
    const int checkedAllocations = loadCounted (*checked, trace);
    // The second load of the same text builds again: the checked networks went to the first.
    auto again = makeSlot();
    const int againAllocations = loadCounted (*again, trace);

    // Multiplying by four demands a wide gap: a checked load with 100 allocations passes only if
    // the unchecked one needs more than 400. Small differences in bookkeeping cannot decide the
    // result.
    EXPECT_LT (checkedAllocations * 4, uncheckedAllocations)
        << "checked " << checkedAllocations << ", unchecked " << uncheckedAllocations;
    EXPECT_LT (checkedAllocations * 4, againAllocations);
    // Every slot plays its first block here, so all start from the same state and exact equality
    // is a fair demand.
    const auto reference = play (*unchecked);
    EXPECT_EQ (play (*checked), reference);
    EXPECT_EQ (play (*again), reference);

    // A check of one text does not stand for another.
    ASSERT_TRUE (NeuralTraceModelSlot::check (trace.getString()).wasOk());
    // Networks of the first text are waiting again when the second text is loaded. The load has to
    // cost as much as a full build, and its sound has to differ from the reference.
    auto otherSlot = makeSlot();
    EXPECT_LT (checkedAllocations * 4, loadCounted (*otherSlot, other));
    EXPECT_NE (play (*otherSlot), reference);
}

// A slot settled on silence may be skipped: its converters and queues move on as the silence would
// have moved them, and the tone that follows plays as after continuous silence (within -140 dBFS; the
// models keep the state that silence holds them at). A new gain starts a fade: not settled until it ends.
TEST (NeuralTraceModelSlot, SkippedSilencePlaysOnAsContinuousSilence)
{
    for (double hostRate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (hostRate);
        constexpr int n = 256;
        // Both slots hear the same input, except for one second of silence that the first plays
        // and the second skips.
        NeuralTraceModelSlot continuous, skipping;
        for (auto* slot : { &continuous, &skipping })
        {
            slot->setHostSampleRate (hostRate);
            slot->setBlockSize (n);
            ASSERT_EQ (slot->load (smallTrace()), NeuralTraceModelSlot::LoadOutcome::loaded);
        }
        std::vector<double> tone (n), zeros (n), left (n), right (n), otherLeft (n), otherRight (n);
        // The sample count runs on across calls and is not advanced by silence, so the tone
        // resumes at the phase where it stopped.
        long t = 0;
        const auto nextTone = [&]
        {
            for (auto& v : tone)
                v = 0.4 * std::sin (0.03 * static_cast<double> (t++));
        };
        const auto playBoth = [&] (const std::vector<double>& in)
        {
            continuous.processLeft (in.data(), left.data(), n);
            continuous.processRight (in.data(), right.data(), n);
            skipping.processLeft (in.data(), otherLeft.data(), n);
            skipping.processRight (in.data(), otherRight.data(), n);
        };
        for (int b = 0; b < 40; ++b)
        {
            nextTone();
            playBoth (tone);
        }
        // Two seconds of silence played, which settles both.
        for (int b = 0; b < int (2.0 * hostRate) / n; ++b)
            playBoth (zeros);
        // The argument asks for the right side as well as the left. Settling has to take less than
        // a tenth of a second of silence, 4800 samples at 48 kHz, so the two seconds played are
        // ample.
        ASSERT_TRUE (skipping.isSettledOnSilence (true));
        EXPECT_GT (skipping.silenceSamplesToSettle(), 0);
        EXPECT_LT (skipping.silenceSamplesToSettle(), static_cast<int64_t> (0.1 * hostRate));
        // A second more, played by one and skipped by the other (in blocks of another length).
        for (int b = 0; b < int (hostRate) / n; ++b)
        {
            continuous.processLeft (zeros.data(), left.data(), n);
            continuous.processRight (zeros.data(), right.data(), n);
        }
        // Both slots must move on by the same number of samples. At 48 kHz 187 blocks of 256 make
        // 47872, which is skipped in steps of 100 with a last one of 72. At 44.1 kHz the total is
        // 44032 and the last step 32.
        for (int done = 0; done < (int (hostRate) / n) * n; done += 100)
            skipping.skipSilence (std::min (100, (int (hostRate) / n) * n - done), true);
        double largest = 0.0;
        for (int b = 0; b < 40; ++b)
        {
            nextTone();
            playBoth (tone);
            for (int i = 0; i < n; ++i)
                largest = std::max ({ largest, std::abs (left[size_t (i)] - otherLeft[size_t (i)]),
                                      std::abs (right[size_t (i)] - otherRight[size_t (i)]) });
        }
        // A difference of 1e-7 of full scale is -140 dBFS. The largest one over both channels and
        // all 40 blocks is held to it.
        EXPECT_LE (largest, 1.0e-7);

        for (int b = 0; b < int (hostRate) / n; ++b)
            playBoth (zeros);
        ASSERT_TRUE (skipping.isSettledOnSilence (false));
        // The new gain counts at once, before any block has been played: skipping now would leave
        // out the fade. One block of 256 samples, about 5 ms, is still not enough to finish it.
        skipping.inputGain.store (0.5f);
        EXPECT_TRUE (! skipping.isSettledOnSilence (false));
        skipping.processLeft (zeros.data(), otherLeft.data(), n);
        EXPECT_FALSE (skipping.isSettledOnSilence (false));
        // At 48 kHz this plays 18 more blocks, close to a tenth of a second, which ends the fade
        // on the left. The right channel has played nothing since the change, so asking about both
        // sides still gives false.
        for (int b = 0; b < int (0.1 * hostRate) / n; ++b)
            skipping.processLeft (zeros.data(), otherLeft.data(), n);
        EXPECT_TRUE (skipping.isSettledOnSilence (false));
        EXPECT_FALSE (skipping.isSettledOnSilence (true)) << "the right side has not taken the new gain";
    }
}
