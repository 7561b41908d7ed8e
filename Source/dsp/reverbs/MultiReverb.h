#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/reverbs/DattorroReverb.h"
#include "dsp/reverbs/GriesingerHallReverb.h"
#include "dsp/reverbs/PlateReverb.h"
#include "dsp/reverbs/RackReverbBlock.h"
#include "dsp/reverbs/ReverbStages.h"
#include "framework/dsp/ProcessorCrossfader.h"
#include "framework/dsp/VicanekFilter.h"

#include <cstdint>

namespace Norvex
{

/** Everything the rack's reverb takes from the parameter side at the start of a block. */
struct MultiReverbSettings
{
    int algorithm = 0; // MultiReverb::Algorithm
    double dryGain = 1.0;
    double wetGain = 0.5;
    double preDelayMs = 0.0;
    double time = 1.0;           // plain value: the plate's size
    double timeNormalised = 1.0; // the hall's decay control
    float modulationDepth = 0.0f;
    float modulationRate = 0.0f;
    double highPassFrequency = 20.0;
    double lowPassFrequency = 22050.0;
    uint32_t clearCount = 0; // raised for every clearing the parameter side asks for
    // Long-plate kinds without a crossfade slot, set on both instances (bit k: kind k is set).
    uint32_t longPlateKindsSet = 0;
    double longPlateValues[DattorroReverb<double>::numKinds] = {};
    GriesingerHallReverb<double>::Voicing hallVoicing {};
    uint32_t hallVoicingCount = 0;
};

/**
    The rack's reverb: three algorithms ("LongPlate", "Plate", "Hall") behind a short modulated
    pre-stage, then a high-pass and a low-pass section and a dry/wet mix. The long plate takes its
    pre-delay and size through a crossfade between two instances.

    Parameter changes never touch what the audio thread is using: the long plate's pre-delay and
    size go through the crossfader's slots, and every other setting (algorithm, levels, the plate's
    and the hall's lengths, filter frequencies, the pre-stages' modulation, the clearing that comes
    with switching off) is published whole into one latest-value slot and applied at the start of
    the next block. Every line is allocated for its longest setting when the reverb is built or the
    rate changes, so applying a setting allocates nothing.
*/
class MultiReverb : public RackReverbBlock<MultiReverbSettings>
{
public:
    using enum BlockParameters::Reverb::Parameters;
    using Parameters = BlockParameters::Reverb::Parameters;

    enum Algorithm
    {
        LongPlate = 0,
        Plate,
        Hall
    };

    using LongPlateReverb = DattorroReverb<double>;
    using LongPlateCrossfader = ProcessorCrossfader<LongPlateReverb, double>;
    using PreStage = ReverbStages::PreStage;
    using Settings = MultiReverbSettings;

    static constexpr double fadeMilliseconds = 500.0;
    static constexpr int fadeCurveType = 1;
    static constexpr double preStageExcursionMs = ReverbStages::preStageExcursionMs;

    explicit MultiReverb (const String& name);

    void applyParameter (int index, float value) override;

    /** A setting of the long plate by kind: kinds with a crossfade slot (pre-delay, size) are faded
        in, the others reach both instances at the start of the next block. Parameter side. */
    void setLongPlateParameter (int kind, double value);

    /** New coefficients for the hall, written into it at the start of the next block. Parameter
        side; getHallVoicing gives the voicing last handed over (the built one at first). */
    void setHallVoicing (const GriesingerHallReverb<double>::Voicing& voicing);
    const GriesingerHallReverb<double>::Voicing& getHallVoicing() const noexcept { return pending.hallVoicing; }

    /** At rest after half a second of input and output within the inaudible level (QuietCount)
        with no fade running, and the pre-stage's lines (and the long plate's, longer than that)
        holding nothing above it: the filters and lines keep what is left while an owner skips the
        block, and the pre-stage's and the tank's modulators move on exactly. Audio thread. */
    bool isAtRest() const override;
    bool isStillAtRest() const override;
    bool hasChangesWaiting() const override;
    static constexpr double restFloor = QuietCount::inaudibleLevel;
    static constexpr double restHoldSeconds = 0.5;

    LongPlateCrossfader crossfader;
    PlateReverb plate;
    GriesingerHallReverb<double> hall;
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
    /** The selected algorithm from the pre-stage outputs in left (and right for a stereo input) into
        left and right. */
    void runTwoOutputs (bool stereoInput, double* left, double* right, int n);
    template <typename Tank>
    static void runTank (Tank& tank, bool stereoInput, double* left, double* right, int n);
    void filterAndMix (double* out, const double* dry, VicanekFilter<double>& highPass, VicanekFilter<double>& lowPass,
                       int n) const;

    bool lastRanStereoInput = false; // the right pre-stage ran in the last block (audio thread)
};

} // namespace Norvex
