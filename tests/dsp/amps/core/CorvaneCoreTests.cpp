/*
 * Checks how the core routes parameters, selects models, orders its signal path and prepares its
 * parts for a rate or block size. Most tests build a Rig, which puts fakes with simple gains and
 * call logs into the core's slots, so that an output can be worked out by hand and a routed call
 * read back. Others use the core's own models, to check the state after construction or that real
 * audio stays finite. The equaliser and the tonestacks are real in both cases, so tests of exact
 * output switch the equaliser off or compare with a separate tonestack.
 */
#include "dsp/amps/core/CorvaneCore.h"
#include "dsp/amps/tonestacks/FMVTonestack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Norvex;

namespace
{
struct ParameterCall
{
    int index;
    float value;
    // Values compare exactly, which works because the core passes the float on unchanged. A logged
    // NaN would equal nothing, itself included.
    bool operator== (const ParameterCall& other) const { return index == other.index && value == other.value; }
};

/** A stand-in preamp: a gain before the tonestack and another after it, with a log of calls. */
class FakePreamp : public CorvanePreampModel
{
public:
    // The default gains 3 and 5 and the power amp's 7 share no factor, so a stage skipped or run
    // twice changes the product 105 in a way that tells which one it was.
    explicit FakePreamp (double before = 3.0, double after = 5.0) : gainBefore (before), gainAfter (after) {}

    void process (const double* in, double* out, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * gainBefore;
        // The count runs on over all calls, silence fed at a rate change included, and a negative
        // n cannot lower it.
        samplesBefore += n > 0 ? n : 0;
    }
    void processAfterTonestack (const double* in, double* out, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * gainAfter;
        samplesAfter += n > 0 ? n : 0;
    }
    // Only logs the call: the gains stay as built, so a parameter cannot disturb an expected
    // output.
    void setParameter (int id, float value) override { calls.push_back ({ id, value }); }

    double gainBefore;
    double gainAfter;
    long samplesBefore = 0;
    long samplesAfter = 0;
    std::vector<ParameterCall> calls;
    int resets = 0;

protected:
    void onReset() override { ++resets; }
};

// A gain of 7 that counts samples separately for the stage in force at each call. This shows
// whether the core visited all five stages while settling and which one it returned to.
class FakePoweramp : public CorvanePowerampModel
{
public:
    void process (const double* in, double* out, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * 7.0;
        if (n > 0)
            samplesPerStage[stage] += n;
    }
    void setPowerStage (int s) override
    {
        // An index outside 0 to 4 leaves the stage as it was, which also keeps the index into
        // samplesPerStage within its five entries.
        if (s >= 0 && s < 5)
            stage = s;
    }
    int getPowerStage() const override { return stage; }
    void setParameter (int id, float value) override { calls.push_back ({ id, value }); }

    int stage = 1;
    long samplesPerStage[5] = {};
    std::vector<ParameterCall> calls;
    int resets = 0;

protected:
    void onReset() override { ++resets; }
};

// Doubles its input while active, so n active stomps in a row give a gain of 2 to the power n.
class FakeStomp : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    explicit FakeStomp (int count) : ProgrammableSpecializedAudioProcessor<double> (String ("Fake"), count) {}

    void applyParameter (int index, float value) override
    {
        calls.push_back ({ index, value });
        // Parameter 0 is the stomp's own switch, on from 0.5 upwards; other indexes are merely
        // logged.
        if (index == 0)
            setActiveProcessingState (value >= 0.5f ? Active : Bypassed);
    }

    std::vector<ParameterCall> calls;

protected:
    void processActiveDouble0 (const double* in, double* out, int n) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = in[i] * 2.0;
    }
};

// Each count covers the highest index routed to that slot. Slot 5, for instance, needs 11
// parameters because id 28 leads to its index 10.
constexpr int stompParameterCounts[CorvaneCore::numStompSlots] = { 4, 5, 10, 2, 5, 11, 9, 7 };

// A core with its models replaced by fakes. The raw pointers serve to read the logs; the rig
// itself deletes none of them, and they are good only as long as the core keeps those models in
// its slots.
struct Rig
{
    CorvaneCore core;
    FakeStomp* stomps[CorvaneCore::numStompSlots] = {};
    FakePreamp* preamps[CorvaneCore::numPreampSlots] = {};
    FakePoweramp* poweramp = nullptr;

    explicit Rig (bool withStomps = true)
    {
        for (int i = 0; i < CorvaneCore::numPreampSlots; ++i)
        {
            preamps[i] = new FakePreamp();
            core.preampModels.set (i, preamps[i]);
        }
        poweramp = new FakePoweramp();
        core.powerampModels.set (0, poweramp);
        // With withStomps false the pointers in stomps stay null, so such a rig's tests must not
        // read them.
        if (withStomps)
            for (int i = 0; i < CorvaneCore::numStompSlots; ++i)
            {
                stomps[i] = new FakeStomp (stompParameterCounts[i]);
                core.stomps.set (i, stomps[i]);
            }
        else
            core.applyParameter (1, 0.0f); // the board's own stomps switched off: exact copies
    }
};

// A sine on a slow slope: neighbouring samples differ and the wave does not repeat exactly, so a
// shifted or repeated chunk shows up. Sample 0 is 0, sample 10 about 0.058.
std::vector<double> ramp (int n)
{
    std::vector<double> v (n);
    for (int i = 0; i < n; ++i)
        v[i] = std::sin (0.05 * i) * 0.1 + 0.001 * i;
    return v;
}
} // namespace

TEST (CorvaneCore, ConstructionState)
{
    CorvaneCore core;
    EXPECT_EQ (core.getPreampIndex(), 5);
    EXPECT_EQ (core.getTonestackIndex(), 0);
    EXPECT_EQ (core.getPowerampIndex(), 0);
    EXPECT_EQ (core.getVoicingIndex(), 0);
    EXPECT_TRUE (core.isAmplifierPathOn());
    EXPECT_EQ (core.getDryLevel(), 0.0);
    EXPECT_EQ (core.getDryBufferCapacity(), 512);
    EXPECT_EQ (core.getDryBufferSize(), 512);
    EXPECT_EQ (core.stomps.size(), 8);
    EXPECT_EQ (core.preampModels.size(), 11);
    EXPECT_EQ (core.tonestacks.size(), 3);
    EXPECT_EQ (core.powerampModels.size(), 1);
    // The slot holds a wrapper that glides the knobs; the filter doing the work sits inside it and
    // is reached through getFilter.
    EXPECT_NE (dynamic_cast<FMVTonestack*> (core.tonestacks[0]->getFilter()), nullptr);
    EXPECT_EQ (core.getParameterValue (72), 0.0f);
    EXPECT_TRUE (core.getParameter (72)->name == String ("Direct Dry Level"));
    EXPECT_EQ (core.getParameterValue (10), 0.5f);
}

TEST (CorvaneCore, BindersHoldTheIdTable)
{
    CorvaneCore core;
    struct Range
    {
        ParameterBinder* binder;
        int firstId;
        std::vector<int> children;
    };
    // Entry i of children is the index that id firstId + i must lead to. For the stomps, entry 18
    // belongs to id 25 and is 4, while id 26 leads to 3: the two are crossed, so a plain offset
    // would not do.
    const Range ranges[] = {
        { &core.stompBinder, 7, { 0,  1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 4, 0, 1, 0, 1, 2, 4, 3, 0,
                                  10, 8, 9, 7, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2, 3, 4, 5, 6 } },
        { &core.eqBinder, 48, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 } },
        { &core.eqBinder, 2, { 0 } },
        { &core.preampBinder, 61, { 0 } },
        { &core.tonestackBinder, 62, { 0, 1, 2, 3, 4 } },
        { &core.powerampBinder, 67, { 0, 1, 2, 3, 4 } },
    };
    for (const Range& r : ranges)
        for (size_t i = 0; i < r.children.size(); ++i)
            EXPECT_EQ (r.binder->getBoundIndex (r.firstId + static_cast<int> (i), -1), r.children[i]) << r.firstId + i;

    ParameterBinder* all[] = { &core.stompBinder, &core.eqBinder, &core.preampBinder, &core.tonestackBinder,
                               &core.powerampBinder };
    // None of these ids is in a binder. The core acts on 1 (stomps), 6 (amplifier) and 72 (dry
    // level) itself.
    for (int id : { 1, 3, 4, 5, 6, 72 })
        for (ParameterBinder* binder : all)
            EXPECT_FALSE (binder->isIndexBound (id)) << id;

    // Several ids can share a child index, and the reverse lookup gives the last one. Index 0 is
    // bound by 7, 11, 15 and others up to 41, so 41 comes back; index 7 is bound by 31 and 39,
    // giving 39.
    const int reverse[][2] = { { 0, 41 }, { 7, 39 }, { 9, 30 }, { 10, 28 } };
    for (const auto& pair : reverse)
        EXPECT_EQ (core.stompBinder.getSourceIndex (pair[0], -1), pair[1]);

    for (int voicing = 0; voicing < 9; ++voicing)
    {
        // Voicings 0 to 4, 6 and 7 map to themselves. Voicing 8 belongs to the Baxandall binder,
        // where it becomes 0, and 5 is bound in neither the FMV nor the PV binder.
        const bool fmv = voicing <= 7 && voicing != 5;
        EXPECT_EQ (core.fmvVoicingBinder.getBoundIndex (voicing, -1), fmv ? voicing : -1) << voicing;
        EXPECT_FALSE (core.pvVoicingBinder.isIndexBound (voicing));
    }
    EXPECT_EQ (core.baxandallVoicingBinder.getBoundIndex (8, -1), 0);
}

TEST (CorvaneCore, RoutesEveryId)
{
    struct Route
    {
        int firstId;
        int lastId;
        int stompSlot; // -1: not a stomp route
        std::vector<int> childIndexes;
    };
    // Slots do not follow id order: the first ids, 7 to 10, go to slot 2. Both ends of a range are
    // inclusive, and childIndexes needs one entry for each id in it.
    const Route stompRoutes[] = {
        { 7, 10, 2, { 0, 1, 2, 3 } },
        { 11, 14, 0, { 0, 1, 2, 3 } },
        { 15, 19, 1, { 0, 1, 2, 3, 4 } },
        { 20, 21, 3, { 0, 1 } },
        { 22, 26, 4, { 0, 1, 2, 4, 3 } },
        { 27, 31, 5, { 0, 10, 8, 9, 7 } },
        { 32, 40, 6, { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { 41, 47, 7, { 0, 1, 2, 3, 4, 5, 6 } },
    };
    // Lies above one half, so ids 1 and 6 keep the stomps and the amplifier on, and the checks of
    // those states hold for all ids.
    const float value = 0.7f;

    // The range goes past both ends of the table: -1, 0, 73 and 74 must change nothing.
    for (int id = -1; id <= 74; ++id)
    {
        Rig rig;
        // Equaliser values and tonestack targets are real defaults, so they are noted before the
        // call and compared after it. A fresh rig for each id keeps an earlier id from hiding a
        // wrong route.
        float eqValues[14];
        for (int i = 0; i < 14; ++i)
            eqValues[i] = rig.core.preEq.getParameterValue (i);
        float targets[3][5];
        for (int t = 0; t < 3; ++t)
            for (int p = 0; p < 5; ++p)
                targets[t][p] = rig.core.tonestacks[t]->targets[p];

        rig.core.applyParameter (id, value);

        // Stomps: exactly the bound stomp parameter, or nothing.
        for (int slot = 0; slot < 8; ++slot)
        {
            std::vector<ParameterCall> expected;
            for (const Route& r : stompRoutes)
                if (r.stompSlot == slot && id >= r.firstId && id <= r.lastId)
                    expected.push_back ({ r.childIndexes[id - r.firstId], value });
            EXPECT_EQ (rig.stomps[slot]->calls, expected) << "id " << id << " stomp " << slot;
        }
        // Equaliser: id 2 and 48 to 60.
        for (int i = 0; i < 14; ++i)
        {
            // Id 2 leads to the equaliser's index 0 and ids 48 to 60 to 1 to 13, hence the offset
            // 47: id 50 gives index 3.
            const bool routed = (id == 2 && i == 0) || (id >= 48 && id <= 60 && i == id - 47);
            EXPECT_EQ (rig.core.preEq.getParameterValue (i), routed ? value : eqValues[i])
                << "id " << id << " eq " << i;
        }
        // Preamps: id 61 everywhere with index 0; id 63 also the bass preamp's index 1.
        for (int p = 0; p < 11; ++p)
        {
            std::vector<ParameterCall> expected;
            if (id == 61)
                expected.push_back ({ 0, value });
            if (id == 63 && p == 9)
                expected.push_back ({ 1, value });
            EXPECT_EQ (rig.preamps[p]->calls, expected) << "id " << id << " preamp " << p;
        }
        // Tonestacks: ids 62 to 66 write one target of every wrapper and start its glide.
        for (int t = 0; t < 3; ++t)
        {
            for (int p = 0; p < 5; ++p)
            {
                const bool routed = id >= 62 && id <= 66 && p == id - 62;
                EXPECT_EQ (rig.core.tonestacks[t]->targets[p], routed ? value : targets[t][p]) << "id " << id;
            }
            // The flag is raised on all three wrappers, selected or not, and no audio has run yet
            // to lower it.
            EXPECT_EQ (rig.core.tonestacks[t]->gliding, id >= 62 && id <= 66) << "id " << id;
        }
        // Power amp: ids 67 to 71.
        std::vector<ParameterCall> expectedPower;
        if (id >= 67 && id <= 71)
            expectedPower.push_back ({ id - 67, value });
        EXPECT_EQ (rig.poweramp->calls, expectedPower) << "id " << id;

        // The dry level is four times the value. A multiplication by four is exact in float, so
        // plain equality holds.
        EXPECT_EQ (rig.core.getDryLevel(), id == 72 ? static_cast<double> (4.0f * value) : 0.0) << "id " << id;
        EXPECT_TRUE (rig.core.isAmplifierPathOn()) << "id " << id;
        EXPECT_EQ (rig.core.getProcessingState(), AudioProcessor::Active);
    }
}

TEST (CorvaneCore, SwitchIdsCompareWithOneHalf)
{
    struct Case
    {
        float value;
        bool on;
    };
    // 0.49999997 is the nearest float below 0.5, which pins the limit itself to the on side. NaN
    // fails any >= comparison and therefore switches off.
    const Case cases[] = {
        { 0.5f, true }, { 1.0f, true }, { 0.49999997f, false }, { 0.0f, false }, { std::nanf (""), false }
    };
    for (const Case& c : cases)
    {
        Rig rig;
        rig.core.applyParameter (6, c.value);
        EXPECT_EQ (rig.core.isAmplifierPathOn(), c.on) << c.value;
        rig.core.applyParameter (1, c.value);
        for (FakeStomp* stomp : rig.stomps)
            EXPECT_EQ (stomp->getProcessingState(), c.on ? AudioProcessor::Active : AudioProcessor::Bypassed);
    }
}

TEST (CorvaneCore, AmplifierPathRunsPreampTonestackLevelAndPowerAmp)
{
    Rig rig (false);
    rig.core.setSampleRate (44100.0f);
    rig.core.setBlockSize (256);
    rig.core.applyParameter (2, 0.0f); // equaliser bypassed: the path alone is checked

    const std::vector<double> input = ramp (256);
    std::vector<double> output (256);
    rig.core.processDoubleLayout0 (input.data(), output.data(), 256);

    // The reference has had neither a rate nor a knob set, so it matches the core's tonestack only
    // while both are at their defaults; 44100 Hz is the core's starting rate.
    FMVTonestack reference;
    std::vector<double> expected (256);
    for (int i = 0; i < 256; ++i)
        expected[i] = reference.processSample (input[i] * 3.0);
    // Preamp 5 and voicing 0 are the selections after construction. The table entry scales the
    // fixed 0.2 in front of the power amp.
    const double level = 0.2 * CorvaneCore::ampLevelTable[5][0];
    for (int i = 0; i < 256; ++i)
    {
        // The gains follow the signal path: 5 after the tonestack, the level, 7 for the power amp,
        // then the fixed 0.025. The filter is linear, but its state makes the output depend on
        // earlier samples, so it has to run as a loop above.
        const double e = (expected[i] * 5.0 * level) * 7.0 * 0.025;
        EXPECT_NEAR (output[i], e, 1e-15 + 1e-12 * std::abs (e)) << i;
    }
    EXPECT_EQ (rig.preamps[5]->samplesBefore, 256); // no pre-roll: the rate did not change
}

TEST (CorvaneCore, LevelTablePolarityFollowsThePreamp)
{
    struct Case
    {
        int preamp;
        int voicing;
    };
    const Case cases[] = { { 1, 0 }, { 2, 0 }, { 0, 5 }, { 3, 8 }, { 10, 4 }, { 8, 1 } };
    for (const Case& c : cases)
    {
        Rig rig (false);
        rig.core.applyParameter (2, 0.0f);
        rig.core.setPreampIndex (c.preamp);
        // The voicing changes the level here but not the selected tonestack: even voicing 8 is
        // checked against the FMV filter.
        rig.core.setVoicingIndex (c.voicing);
        std::vector<double> block (1, 1.0);
        rig.core.processDoubleLayout0 (block.data(), block.data(), 1);
        // A filter starting from zero state answers a first sample of 1.0 with its first numerator
        // coefficient, so one sample is enough to get its gain.
        const double tonestackGain = FMVTonestack().digitalNumerator[0];
        EXPECT_NEAR (block[0],
                     3.0 * tonestackGain * 5.0 * 0.2 * CorvaneCore::ampLevelTable[c.preamp][c.voicing] * 7.0 * 0.025,
                     1e-15);
        // The remaining factors are positive, so the sign of the output is that of the table
        // entry.
        EXPECT_EQ (std::signbit (block[0]), std::signbit (CorvaneCore::ampLevelTable[c.preamp][c.voicing]));
    }
    EXPECT_GT (CorvaneCore::ampLevelTable[1][3], 0.0);
    EXPECT_EQ (CorvaneCore::ampLevelTable[2][3], -CorvaneCore::ampLevelTable[1][3]);
    EXPECT_EQ (CorvaneCore::ampLevelTable[5][5], -3.5343000000000004);
}

TEST (CorvaneCore, DryMixAndBypasses)
{
    Rig rig;
    rig.core.setBlockSize (64);
    rig.core.applyParameter (2, 0.0f); // equaliser off
    rig.core.applyParameter (6, 0.0f); // amplifier off
    rig.core.applyParameter (1, 0.0f); // stomps off
    rig.core.applyParameter (72, 1.0f);
    const std::vector<double> input = ramp (64);
    std::vector<double> output (64);
    rig.core.processDoubleLayout0 (input.data(), output.data(), 64);
    // With all processing off the path is a plain copy, and value 1.0 gives a dry level of 4, so
    // the sum is five times the input.
    for (int i = 0; i < 64; ++i)
        EXPECT_DOUBLE_EQ (output[i], input[i] + 4.0 * input[i]);
    // An amplifier switched off skips its models altogether instead of running them and dropping
    // the result.
    EXPECT_EQ (rig.preamps[5]->samplesBefore, 0);
    EXPECT_EQ (rig.poweramp->samplesPerStage[1], 0);

    // Stomps on again: each follows its own status (on as built), eight doublings.
    rig.core.applyParameter (1, 1.0f);
    rig.core.applyParameter (72, 0.0f);
    rig.core.processDoubleLayout0 (input.data(), output.data(), 64);
    // Eight doublings make 256, and the dry level is back at 0, so nothing is added.
    for (int i = 0; i < 64; ++i)
        EXPECT_DOUBLE_EQ (output[i], input[i] * 256.0);
    // Index 0 bypasses this one stomp while the common switch stays on. Seven doublings remain, a
    // gain of 128.
    rig.stomps[3]->setParameter (0, 0.0f);
    rig.core.processDoubleLayout0 (input.data(), output.data(), 64);
    EXPECT_DOUBLE_EQ (output[10], input[10] * 128.0);
}

TEST (CorvaneCore, EmptySlotsAndEmptyBlocks)
{
    CorvaneCore core;
    // Null is a permitted content of a stomp slot: the core has to pass over it when it sets the
    // rate and block size and when it processes.
    for (int slot = 0; slot < CorvaneCore::numStompSlots; ++slot)
        core.stomps.set (slot, nullptr);
    core.setSampleRate (48000.0f);
    core.setBlockSize (32);
    for (int slot : { 0, 4, 10 })
    {
        core.setPreampIndex (slot);
        std::vector<double> block = ramp (32);
        core.processDoubleLayout0 (block.data(), block.data(), 32);
        for (double x : block)
            EXPECT_TRUE (std::isfinite (x)) << slot;
    }
    double sample = 2.0;
    // A length of zero must leave the buffer alone, so the sample keeps its 2.0.
    core.processDoubleLayout0 (&sample, &sample, 0);
    EXPECT_EQ (sample, 2.0);
}

TEST (CorvaneCore, DefaultModelsSettleAndPlay)
{
    CorvaneCore core;
    EXPECT_NE (core.preampModels[5], nullptr);
    EXPECT_NE (core.powerampModels[0], nullptr);
    core.setSampleRate (88200.0f);
    core.setBlockSize (256);
    // The rate change has run silence through all power stages, so this also checks that the
    // selected stage was put back.
    EXPECT_EQ (core.powerampModels[0]->getPowerStage(), 1);

    // After the pre-roll, silence stays (nearly) silent.
    std::vector<double> block (256, 0.0);
    core.processDoubleLayout0 (block.data(), block.data(), 256);
    for (double x : block)
        EXPECT_LT (std::abs (x), 1e-6);

    // A guitar-level tone gives a finite signal that is not silent.
    double peak = 0.0;
    for (int b = 0; b < 40; ++b)
    {
        // The phase counts on over the blocks, b * 256 + i, so the tone has no jump at a block
        // edge. Forty blocks are 10240 samples, about 0.12 s.
        for (int i = 0; i < 256; ++i)
            block[i] = 0.2 * std::sin (2.0 * 3.14159265358979323846 * 220.0 * (b * 256 + i) / 88200.0);
        core.processDoubleLayout0 (block.data(), block.data(), 256);
        for (double x : block)
        {
            ASSERT_TRUE (std::isfinite (x));
            peak = std::max (peak, std::abs (x));
        }
    }
    EXPECT_GT (peak, 1e-4);
}

TEST (CorvaneCore, SelectionIgnoresValuesOutOfRange)
{
    CorvaneCore core;
    struct Case
    {
        void (CorvaneCore::*set) (int);
        int (CorvaneCore::*get)() const;
        int valid;
        int invalid[3];
    };
    // Each valid value is the highest index, and the first invalid one is the count itself, one
    // past the end. The valid value is set first, so a bad one that was clamped to 0 or wrapped
    // would show in all but the power amp row, whose sole index is 0.
    const Case cases[] = {
        { &CorvaneCore::setPreampIndex, &CorvaneCore::getPreampIndex, 10, { 11, -1, 1000 } },
        { &CorvaneCore::setTonestackIndex, &CorvaneCore::getTonestackIndex, 2, { 3, -1, 99 } },
        { &CorvaneCore::setPowerampIndex, &CorvaneCore::getPowerampIndex, 0, { 1, -1, 5 } },
        { &CorvaneCore::setVoicingIndex, &CorvaneCore::getVoicingIndex, 8, { 9, -1, 42 } },
    };
    for (const Case& c : cases)
    {
        (core.*c.set) (c.valid);
        for (int bad : c.invalid)
        {
            (core.*c.set) (bad);
            EXPECT_EQ ((core.*c.get)(), c.valid);
        }
    }
}

TEST (CorvaneCore, PrerollLengths)
{
    struct Case
    {
        float rate;
        int samples;
    };
    // A tenth of a second, rounded up: 44100.5 Hz gives 4410.05 and so 4411. Zero, negative and
    // NaN rates give 0, as does 1e12, whose tenth would not fit an int.
    const Case cases[] = { { 44100.0f, 4410 },   { 88200.0f, 8820 },   { 96000.0f, 9600 }, { 48000.0f, 4800 },
                           { 176400.0f, 17640 }, { 44100.5f, 4411 },   { 0.0f, 0 },        { -5.0f, 0 },
                           { 1.0e12f, 0 },       { std::nanf (""), 0 } };
    for (const Case& c : cases)
        EXPECT_EQ (CorvaneCore::computePrerollLength (c.rate), c.samples) << c.rate;
}

TEST (CorvaneCore, RateChangeSettlesEveryModelWithSilence)
{
    for (float rate : { 44100.0f, 88200.0f, 96000.0f })
    {
        Rig rig;
        rig.core.setSampleRate (32000.0f); // 3200 samples, so that 44100 Hz is a change too
        rig.core.setSampleRate (rate);
        // The counts add up over both rate changes: for 44100 Hz, 3200 + 4410 = 7610 samples.
        const long n = 3200 + CorvaneCore::computePrerollLength (rate);
        for (FakePreamp* preamp : rig.preamps)
        {
            EXPECT_EQ (preamp->samplesBefore, n);
            EXPECT_EQ (preamp->samplesAfter, n);
        }
        // Each stage gets the full length, not a fifth of it, while the preamps run just once per
        // rate change.
        for (int stage = 0; stage < 5; ++stage)
            EXPECT_EQ (rig.poweramp->samplesPerStage[stage], n) << stage;
        EXPECT_EQ (rig.poweramp->getPowerStage(), 1);
        EXPECT_EQ (rig.preamps[0]->getSampleRate(), rate);
        EXPECT_EQ (rig.core.tonestacks[2]->getSampleRate(), rate);
        EXPECT_EQ (rig.core.preEq.getSampleRate(), rate);
        EXPECT_EQ (rig.stomps[4]->getSampleRate(), rate);
    }
}

TEST (CorvaneCore, BlockSizeGrowsTheDryBufferOnly)
{
    Rig rig;
    rig.core.setBlockSize (1024);
    EXPECT_EQ (rig.core.getDryBufferCapacity(), 1024);
    EXPECT_EQ (rig.core.getDryBufferSize(), 1024);
    rig.core.setBlockSize (256);
    // A smaller block lowers the size in use but keeps the capacity, so going back to 1024 needs
    // no new memory.
    EXPECT_EQ (rig.core.getDryBufferCapacity(), 1024);
    EXPECT_EQ (rig.core.getDryBufferSize(), 256);
    EXPECT_EQ (rig.preamps[3]->getBlockSize(), 256);
    EXPECT_EQ (rig.stomps[6]->getBlockSize(), 256);
    EXPECT_EQ (rig.core.preEq.getBlockSize(), 256);
}

TEST (CorvaneCore, BlockLongerThanTheDryBufferIsProcessedInChunks)
{
    Rig whole;
    Rig chunked;
    for (Rig* rig : { &whole, &chunked })
    {
        rig->core.setSampleRate (44100.0f);
        // A dry level of 2 brings the dry buffer into the output, so a chunk that mixed in the
        // wrong part of it would differ.
        rig->core.applyParameter (72, 0.5f);
    }
    whole.core.setBlockSize (1); // the dry buffer keeps its 512 samples
    chunked.core.setBlockSize (2000);
    const std::vector<double> input = ramp (2000);
    std::vector<double> a (2000), b (2000);
    whole.core.processDoubleLayout0 (input.data(), a.data(), 2000);
    chunked.core.processDoubleLayout0 (input.data(), b.data(), 2000);
    // Processing 2000 samples did not enlarge the buffer, so the core must have split the block.
    EXPECT_EQ (whole.core.getDryBufferCapacity(), 512);
    for (int i = 0; i < 2000; ++i)
        ASSERT_DOUBLE_EQ (a[i], b[i]) << i;
}

TEST (CorvaneCore, ResetKeepsSelectionAndSettings)
{
    Rig rig;
    rig.core.setPreampIndex (7);
    rig.core.setVoicingIndex (3);
    rig.core.applyParameter (6, 0.0f);
    rig.core.applyParameter (72, 0.25f);
    rig.core.applyParameter (62, 0.9f);
    rig.core.reset();
    EXPECT_EQ (rig.core.getPreampIndex(), 7);
    EXPECT_EQ (rig.core.getVoicingIndex(), 3);
    EXPECT_FALSE (rig.core.isAmplifierPathOn());
    // The stored level is 4 * 0.25 = 1, with the factor already applied.
    EXPECT_EQ (rig.core.getDryLevel(), 1.0);
    EXPECT_EQ (rig.core.tonestacks[1]->targets[0], 0.9f);
    // All preamps are reset exactly once, not just the selected slot 7, so a later switch finds no
    // old state.
    for (FakePreamp* preamp : rig.preamps)
        EXPECT_EQ (preamp->resets, 1);
    EXPECT_EQ (rig.poweramp->resets, 1);
}

TEST (CorvaneCore, ComponentSideStoresThenActs)
{
    Rig rig;
    // setParameter keeps the value for getParameterValue and then acts on it, so the 1.0 reads
    // back as 1.0 while the dry level becomes 4.
    EXPECT_TRUE (rig.core.setParameter (72, 1.0f));
    EXPECT_EQ (rig.core.getParameterValue (72), 1.0f);
    EXPECT_EQ (rig.core.getDryLevel(), 4.0);

    rig.core.applyParameter (72, 0.5f); // a direct call acts without storing
    EXPECT_EQ (rig.core.getDryLevel(), 2.0);
    EXPECT_EQ (rig.core.getParameterValue (72), 1.0f);

    EXPECT_TRUE (rig.core.setParameter (61, 0.3f));
    EXPECT_EQ (rig.preamps[0]->calls, (std::vector<ParameterCall> { { 0, 0.3f } }));
}

TEST (CorvaneCore, TonestackKnobGlidesWhileTheSelectedStackProcesses)
{
    Rig rig (false);
    rig.core.setBlockSize (64);
    // Id 64 is the third tonestack id, counted from 62, and so reaches parameter 2 of the filter.
    rig.core.applyParameter (64, 0.9f); // treble
    std::vector<double> block (64, 0.0);
    rig.core.processDoubleLayout0 (block.data(), block.data(), 64);
    const float fmvTreble = rig.core.tonestacks[0]->getFilter()->getParameter (2);
    // After 64 samples the knob is still on its way from 0.5 to 0.9. The input is silent, so the
    // glide follows the samples processed and not the signal.
    EXPECT_GT (fmvTreble, 0.5f);
    EXPECT_LT (fmvTreble, 0.9f);
    EXPECT_EQ (rig.core.tonestacks[1]->getFilter()->getParameter (2), 0.5f); // not selected: no glide yet
    // Another 1280 samples are enough to finish the glide, after which the wrapper lowers its
    // flag.
    for (int b = 0; b < 20; ++b)
        rig.core.processDoubleLayout0 (block.data(), block.data(), 64);
    EXPECT_NEAR (rig.core.tonestacks[0]->getFilter()->getParameter (2), 0.9f, 0.001f);
    EXPECT_FALSE (rig.core.tonestacks[0]->gliding);
}
