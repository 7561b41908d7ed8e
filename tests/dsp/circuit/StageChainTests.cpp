/*
 * Checks that parts joined by stageChain are processed, given a sample rate and reset in the order
 * they were passed. Small fake parts record their calls in a log or a counter, while real stages
 * are run through a chain and compared with a reference or with their own fields. A test often
 * keeps a named part, runs the chain and reads the part afterwards, so the chain has to act on the
 * caller's object.
 */
#include "dsp/circuit/StageChain.h"

#include "dsp/circuit/TriodeStage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Norvex;

namespace
{
// A part that writes what reaches it into a shared log and adds its own offset to every sample.
struct LoggingPart
{
    std::string name;
    double offset;
    // Shared by the parts of one test, so that the order of calls across parts can be read. The
    // vector has to outlive them.
    std::vector<std::string>& log;

    void process (double* data, int n)
    {
        log.push_back (name + " process");
        for (int i = 0; i < n; ++i)
            data[i] += offset;
    }
    void setSampleRate (float rate) { log.push_back (name + " rate " + std::to_string ((int) rate)); }
    void reset() { log.push_back (name + " reset"); }
};

// A filter as the models hold them: processes whole blocks through processBlock.
struct BlockDoubler
{
    float rate = 0.0f;
    int resets = 0;

    void processBlock (const double* in, double* out, int n)
    {
        for (int i = 0; i < n; ++i)
            out[i] = 2.0 * in[i];
    }
    void setSampleRate (float newRate) { rate = newRate; }
    void reset() { ++resets; }
};

// A smoother as the models hold them: a filter over whole blocks whose glide can end at once.
struct GlidingFilter
{
    std::vector<std::string>& log;

    void processBlock (const double*, double*, int) { log.push_back ("process"); }
    void setSampleRate (float) { log.push_back ("rate"); }
    void reset() { log.push_back ("reset"); }
    void resetOnTargets()
    {
        // Logged before reset, so that a plain reset and one that first ends the glide leave
        // different entries.
        log.push_back ("arrive");
        reset();
    }
};
} // namespace

TEST (StageChain, PartsRunInTheDeclaredOrder)
{
    std::vector<std::string> log;
    BlockDoubler doubler;
    auto chain = stageChain (LoggingPart { "a", 1.0, log }, doubler, FixedGain { 0.5 }, LoggingPart { "b", 3.0, log });

    double data[2] = { 1.0, -1.0 };
    processChain (chain, data, 2);
    // ((x + 1) * 2 * 0.5) + 3
    EXPECT_EQ (data[0], 5.0);
    EXPECT_EQ (data[1], 3.0);
    // Doubling and the gain of 0.5 cancel, so the sums come out the same wherever b's offset is
    // added; the order of a and b shows only here.
    EXPECT_EQ (log, (std::vector<std::string> { "a process", "b process" }));

    log.clear();
    setChainSampleRate (chain, 96000.0f);
    resetChain (chain);
    EXPECT_EQ (doubler.rate, 96000.0f);
    EXPECT_EQ (doubler.resets, 1);
    EXPECT_EQ (log, (std::vector<std::string> { "a rate 96000", "b rate 96000", "a reset", "b reset" }));
}

TEST (StageChain, AnAlternativeRunsOneSideAndKeepsBothCurrent)
{
    for (bool useSecond : { false, true })
    {
        SCOPED_TRACE (useSecond);
        std::vector<std::string> log;
        auto chain = stageChain (alternative (useSecond, stageChain (LoggingPart { "first", 1.0, log }),
                                              stageChain (LoggingPart { "second", 10.0, log })));
        double x = 0.0;
        processChain (chain, &x, 1);
        EXPECT_EQ (x, useSecond ? 10.0 : 1.0);
        EXPECT_EQ (log, (std::vector<std::string> { useSecond ? "second process" : "first process" }));

        log.clear();
        setChainSampleRate (chain, 48000.0f);
        resetChain (chain);
        // Both sides get the rate and the reset although only one of them processes, so the idle
        // side is up to date when it is chosen.
        EXPECT_EQ (
            log, (std::vector<std::string> { "first rate 48000", "second rate 48000", "first reset", "second reset" }));
    }
}

TEST (StageChain, AStageRunsWithItsConstants)
{
    // No table: every input lies outside the limits, where the curve is 2 V.
    const SplineCurve flat { .lowerLimit = 1.0,
                             .upperLimit = 1.0,
                             .knots = {},
                             .coefficients = {},
                             .below = { 0.0, 2.0 },
                             .above = { 0.0, 2.0 } };
    const TransferStageConstants k { &flat, 3.0, 100.0 };
    TransferStage stage;
    auto chain = stageChain (withConstants (stage, k));

    setChainSampleRate (chain, 96000.0f);
    EXPECT_EQ (stage.blockerCoeff, dcBlockerCoefficient (96000.0));
    resetChain (chain);
    // A reset takes the curve's value at 0 V as the blocker's memory. 0 lies below the limit of 1,
    // where the curve gives 2 V.
    EXPECT_EQ (stage.blockerInPrev, 2.0);
    EXPECT_EQ (stage.sourceResistance, 100.0);

    double x = 5.0; // the flat curve gives 2 V, which the blocker takes as its rest
    processChain (chain, &x, 1);
    EXPECT_EQ (x, 0.0);
}

TEST (StageChain, APeakingSectionRunsItsDirectForm)
{
    PeakingSection section = makePeakingSection (1000.0f, 0.9f, 1.5848932f, 2.0f);
    // Copied before the chain runs, so both sections start from the same coefficients and memory.
    PeakingSection reference = section;
    auto chain = stageChain (section);

    // After the impulse the two zeros are answered from memory alone, so the section's state has
    // to carry over from sample to sample.
    double x[3] = { 1.0, 0.0, 0.0 };
    processChain (chain, x, 3);
    EXPECT_EQ (x[0], reference.processSample (1.0));
    EXPECT_EQ (x[1], reference.processSample (0.0));
    EXPECT_EQ (x[2], reference.processSample (0.0));

    resetChain (chain);
    EXPECT_EQ (section.y1, 0.0);
    setChainSampleRate (chain, 96000.0f);
    EXPECT_EQ (section.sampleRate, 96000.0f);
}

TEST (StageChain, AResetEndsASmoothersGlideBeforeItClearsTheMemory)
{
    std::vector<std::string> log;
    GlidingFilter smoother { log };
    BlockDoubler doubler;
    auto chain = stageChain (smoother, doubler);
    setChainSampleRate (chain, 48000.0f);
    EXPECT_EQ (log, (std::vector<std::string> { "rate" })); // a rate change keeps the glide
    log.clear();
    resetChain (chain);
    // Exactly these two entries: resetOnTargets calls reset itself, so a chain that called both
    // would log a second reset. The doubler has no such method and gets one plain reset.
    EXPECT_EQ (log, (std::vector<std::string> { "arrive", "reset" }));
    EXPECT_EQ (doubler.resets, 1);
}

// A chain glides while one of its smoothers does; of two alternatives only the side that runs
// counts, and parts without a glide never do.
TEST (StageChain, GlidesWhileASmootherItRunsGlides)
{
    // The flag is what chainGlides has to pick up; the empty methods let the type take a place in
    // a chain.
    struct Smoother
    {
        bool gliding = false;
        void processBlock (const double*, double*, int) {}
        void setSampleRate (float) {}
        void reset() {}
    };
    const struct
    {
        // In the third case the first smoother glides but the second side runs, so the chain does
        // not glide; the fifth case is the mirror of it.
        bool first, second, useSecond, glides;
    } cases[] = {
        { false, false, false, false }, { true, false, false, true },  { true, false, true, false },
        { false, true, true, true },    { false, true, false, false }, { true, true, true, true },
    };
    for (const auto& c : cases)
    {
        Smoother first { c.first }, second { c.second };
        BlockDoubler doubler;
        std::vector<std::string> log;
        LoggingPart plain { "plain", 0.0, log };
        const auto chain =
            stageChain (doubler, plain, alternative (c.useSecond, stageChain (first), stageChain (second)));
        EXPECT_EQ (chainGlides (chain), c.glides) << c.first << c.second << c.useSecond;
    }
}
