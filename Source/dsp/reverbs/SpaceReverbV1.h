#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/reverbs/NorvexSpaceReverbV1.h"
#include "dsp/reverbs/RackReverbBlock.h"
#include "dsp/reverbs/ReverbStages.h"
#include "framework/dsp/VicanekFilter.h"

#include <cstdint>

namespace Norvex
{

/** Everything the shimmer reverb takes from the parameter side at the start of a block, in plain
    values (filled from the parameters when the block is built). */
struct SpaceReverbV1Settings
{
    double dryGain = 0.0, wetGain = 0.0;
    double preDelayMs = 0.0;
    double earlyReflectionLevel = 0.0, bandwidth = 0.0, regeneration = 0.0;
    double decay1 = 0.0, decay2 = 0.0, decay3 = 0.0, decayDiffusion = 0.0, damping = 0.0;
    double diffusion1 = 0.0, diffusion2 = 0.0, definition = 0.0, chorus1 = 0.0, chorus2 = 0.0;
    double modulationFactor = 0.0, modulationSpeed = 0.0;
    double shimmerLevel = 0.0, shimmerWindowMs = 0.0, shimmerRate = -1.0;
    int outputTapSet = 0;
    double highPassFrequency = 20.0, lowPassFrequency = 22050.0;
    float preModulationRate = 0.0f, preModulationDepth = 0.0f; // normalised, as the pre-stages take them
    uint32_t clearCount = 0;                                   // raised for every clearing the parameter side asks for
    // Raised whenever "Pre Delay" or "Shim. Pre Delay" is applied: only then do the lengths move.
    uint32_t preDelayCount = 0, shimmerWindowCount = 0;
};

/**
    The rack's ambient reverb with a pitch-shifted shimmer in its tail: a short modulated pre-stage
    per channel (whose output is also the dry signal), the shimmer network, a high-pass and a
    low-pass section per channel on the wet signal, and dry and wet levels.

    Parameter changes never touch what the audio thread is using: every setting (levels, the network's
    voicing, pre-delay, shimmer window and interval, output taps, filter frequencies, the pre-stages'
    modulation, the clearing that comes with switching off) is published whole into one latest-value
    slot and applied at the start of the next block. The network's lines are allocated for their
    longest settings when it is built or the rate changes, so applying a setting allocates nothing.

    Switching off rings out for up to 30 s when "Tail Spillover" is on; otherwise the reverb is
    cleared and starts from silence when it is switched on again.
*/
class SpaceReverbV1 : public RackReverbBlock<SpaceReverbV1Settings>
{
public:
    using enum BlockParameters::SpaceReverb::Parameters;
    using Parameters = BlockParameters::SpaceReverb::Parameters;

    using Network = NorvexSpaceReverbV1<double>;
    using PreStage = ReverbStages::PreStage;
    using Settings = SpaceReverbV1Settings;

    /** An internal parameter and the plain value the plug-in gives it. */
    struct FixedValue
    {
        int parameter;
        float value;
    };
    static constexpr int numFixedValues = 15;
    static const FixedValue fixedValues[numFixedValues];

    /** Sets every internal parameter to its fixed value (through the parameter's inverse curve, in the
        listed order) and makes the current values the program's saved defaults. */
    void applyFixedValues();

    explicit SpaceReverbV1 (const String& name);

    void applyParameter (int index, float value) override;

    /** At rest after half a second of input and output within the inaudible level (QuietCount),
        with the pre-stage's lines, the tank's lines and what the shifters can still read (up to two
        seconds back) holding nothing above it: the filters and lines keep what is left while an
        owner skips the block, and the modulators, the shifters' sweeps and the level control move
        on exactly. Audio thread. */
    bool isAtRest() const override;
    bool isStillAtRest() const override { return quiet.isLongEnough (getSampleRate(), restHoldSeconds); }
    bool hasChangesWaiting() const override { return hasSettingsWaiting(); }
    static constexpr double restFloor = QuietCount::inaudibleLevel;
    static constexpr double restHoldSeconds = 0.5;

    Network network;
    PreStage preStageLeft, preStageRight;
    VicanekFilter<double> highPassLeft, highPassRight, lowPassLeft, lowPassRight;

protected:
    void onSampleRateChangedFrom (float oldRate, float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void onSilenceSkipped (int numSamples) override;

    void applySettings (const Settings& s) override;
    void clearRunningState() override;
    void runMono (const double* input, double* output, int n) override;
    void runMonoToStereo (const double* input, double* left, double* right, int n) override;
    void runStereo (const double* inLeft, const double* inRight, double* left, double* right, int n) override;

private:
    // "Regeneration" at the top of its range: the tail may sustain there (bounded by the network).
    double longestRegeneration = 0.0;
    bool lastRanStereoInput = false; // the right pre-stage ran in the last block (audio thread)

    /** Every setting but the two lengths (pre-delay and shimmer window). Audio side. */
    void applyAllButLengths (const Settings& s);

    /** The network over the pre-stage outputs in left (and right for a stereo input), into left and
        right, each with its early reflections. */
    void runNetwork (bool stereoInput, double* left, double* right, int n);
};

} // namespace Norvex
