#pragma once

#include "dsp/effects/pitch/Tuner.h"
#include "framework/processor/ProgrammableProcessor.h"

#include <array>
#include <atomic>

namespace Norvex
{

/**
    First block of the chain: passes the guitar through (or silences it while muted) and detects
    its pitch for the tuner panel. Parameters: 0 "Status", 1 "Mute", 2 "Sensitivity" (needle
    smoothing cutoff, 200 to 800 Hz), 3 "CalibrationFrequency" (pitch of A, 200 to 600 Hz).
    Status on and Mute off: active; Status on and Mute on: silent but still analysing; Status
    off: bypass, the last reading stays.
*/
class GuitarTuner : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum Parameters
    {
        StatusParameter = 0,
        MuteParameter,
        SensitivityParameter,
        CalibrationFrequencyParameter,
        NumParameters
    };

    explicit GuitarTuner (const String& name);
    ~GuitarTuner() override = default;

    void applyParameter (int index, float value) override;

    // Message-thread readouts, safe while the audio thread runs.
    void getTuningInfo (TuningInfo& info) const { tuner.getTuningInfo (info); }
    double getTuningPosition() { return tuner.getTuningPosition(); }

    // A setting (normalised, or plain through its range) as the thread that runs the block last
    // applied it, and its range, which is fixed once built: any thread may read them while the
    // block plays, without touching the block's program.
    float getAppliedSetting (int index) const;
    float getAppliedSettingPlain (int index) const;
    const ParameterRange& getSettingRange (int index) const;

    Tuner<double> tuner;

    /** Analysing (on, muted or not) with a window and a last analysis of zeros only: more silence
        leaves the reading where it is; while an owner skips it, playing or muted, the place of its
        next analysis moves on as the silence would have moved it. Audio thread. */
    bool isAtRest() const override { return tuner.accumulator.holdsOnlySilence(); }
    // Skipped, only a reset changes it.
    bool isStillAtRest() const override { return tuner.accumulator.lastAnalysisWasSilent(); }

protected:
    void onSilenceSkipped (int numSamples) override { tuner.accumulator.skipSilence (numSamples); }
    // Muted, it still reads the input.
    bool analysesWhileSilent() const override { return true; }
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;
    void processSilentDouble0 (const double* input, double* output, int numSamples) override;
    void processSilentDouble2 (const double* input, double* left, double* right, int numSamples) override;
    void processSilentDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    void updateProcessingState();

    std::array<ParameterRange, NumParameters> settingRanges;
    std::array<std::atomic<float>, NumParameters> appliedSettings {};
};

} // namespace Norvex
