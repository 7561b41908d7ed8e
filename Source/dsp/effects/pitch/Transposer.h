#pragma once

#include "dsp/effects/pitch/PhaseLockedVocoder.h"
#include "dsp/effects/pitch/RollersPitchShifter.h"
#include "framework/dsp/AlignedBuffer.h"
#include "framework/dsp/QuietCount.h"
#include "framework/processor/ProgrammableProcessor.h"

#include <atomic>

namespace Norvex
{

/**
    Shifts the guitar by -12 to +12 semitones, in whole semitones or continuously, with the
    algorithm named by the "Algorithm" metadata: three vocoder sizes (latency one frame) or the
    filter-bank shifter (no latency). Parameters: 0 "Status", 1 "Shift" (-12 to 12), 2 "Semitone
    Mode". Off, or with no shift, the input passes unchanged.
*/
class Transposer : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    enum Parameters
    {
        StatusParameter = 0,
        ShiftParameter,
        SemitoneModeParameter,
        NumParameters
    };

    static constexpr const char* zoruDiriduAlgorithmName = "ZoruDiridu LQ / LL";

    explicit Transposer (const String& name);
    ~Transposer() override = default;

    void applyParameter (int index, float value) override;
    Result validateMetadata (const String& name, const Variant& value) override;
    void metadataChanged (const String& name, const Variant& value) override;
    float getActiveLatency() const override;

    double getRatio() const { return lowVocoder.ratio; }
    bool isPassingThrough() const { return routine.load (std::memory_order_relaxed) == PassThrough; }
    // Passing through with no algorithm waiting: the next block only notes that it passed through,
    // which matters only to a vocoder switched to later (it starts from silence). Shifting, at rest
    // on the routine the last block ran: a vocoder when it holds only silence (checked in full: ask
    // rarely), the filter bank after half a second of input and output within the inaudible level
    // (QuietCount). While an owner skips it, the vocoder's phases turn and the filter bank's
    // oscillators move on as silence would move them (its bands, inaudible, are flushed). Audio
    // thread.
    bool isAtRest() const override;
    bool isStillAtRest() const override;
    static constexpr double restHoldSeconds = 0.5;
    bool hasChangesWaiting() const override { return algorithmChanged.load (std::memory_order_acquire); }

protected:
    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void onSilenceSkipped (int numSamples) override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;

private:
    enum Routine
    {
        PassThrough = -1,
        LowQuality = 0,
        MediumQuality,
        HighQuality,
        FilterBank,
        Unrecognised
    };

    static Routine routineFor (const String& algorithm);
    PhaseLockedVocoder<double>* vocoderFor (int routineIndex);
    const PhaseLockedVocoder<double>* vocoderFor (int routineIndex) const
    {
        return const_cast<Transposer*> (this)->vocoderFor (routineIndex);
    }
    void selectRoutine();
    void updateShift();
    void runFilterBank (const double* input, double* output, int numSamples);

    PhaseLockedVocoder<double> lowVocoder { 1024, 128, 4 };
    PhaseLockedVocoder<double> mediumVocoder { 2048, 256, 4 };
    PhaseLockedVocoder<double> highVocoder { 4096, 1024, 1 };
    RollersPitchShifter filterBank;
    std::atomic<int> routine { FilterBank };
    std::atomic<int> algorithm { FilterBank };
    std::atomic<bool> algorithmChanged { false };
    int lastRoutine = FilterBank;
    AlignedBuffer<float> filterInput { 512 };
    AlignedBuffer<float> filterOutput { 512 };
    QuietCount filterBankQuiet; // audio thread: the filter bank's blocks; a reset restarts it
};

} // namespace Norvex
