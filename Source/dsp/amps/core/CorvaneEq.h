#pragma once

#include "common/core/BlockParameters.h"
#include "framework/core/String.h"
#include "framework/dsp/VicanekFilter.h"
#include "framework/processor/ProgrammableProcessor.h"

namespace Norvex
{

/**
    Mono six-band equaliser with an output level: high-pass, low shelf, two peaks, high shelf and
    low-pass, each a matched second-order section run in direct form I over the whole block, then a
    gain. Parameters are normalised 0 to 1 and map linearly onto Hz, dB or Q.

    0 "Status", 1 "HPF Freq", 2 "LSF Freq", 3 "LSF Gain", 4 "Peak 1 Freq", 5 "Peak 1 Gain",
    6 "Peak 1 Q", 7 "Peak 2 Freq", 8 "Peak 2 Gain", 9 "Peak 2 Q", 10 "HSF Freq", 11 "HSF Gain",
    12 "LPF Freq", 13 "Level".
*/
class CorvaneEq : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    using enum BlockParameters::Equaliser::Parameters;
    using Parameters = BlockParameters::Equaliser::Parameters;

    enum Band
    {
        HighPassBand,
        LowShelfBand,
        Peak1Band,
        Peak2Band,
        HighShelfBand,
        LowPassBand,
        NumBands
    };

    static constexpr int numParameters = NumParameters;

    explicit CorvaneEq (const String& name = String ("Corvane Eq"));

    /** Applies one parameter; the value of a band or level comes from the stored program value. */
    void applyParameter (int index, float value) override;

    const VicanekFilter<double>& getBand (int band) const { return bands[band]; }
    double getLevel() const { return level; }

    // For the owners that hand the output on in single precision (the guitar chain's post
    // equaliser): the next block of silence, of the largest size prepared, gives outputs that are
    // zero once held in single precision. Its history may still be falling towards zero; a skipped
    // block runs the bands on (a few operations a sample), so the history when input returns is
    // the one processing would have left. Tries the block on a copy of the history. Audio thread.
    bool isAtRest() const override;

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void onSilenceSkipped (int numSamples) override;

private:
    bool silenceKeepsHistories() const;
    // Runs every band, then the level, over one block with the histories in `histories`.
    void run (VicanekFilter<double> (&histories)[NumBands], const double* input, double* output, int numSamples) const;

    VicanekFilter<double> bands[NumBands];
    double level = 1.0;
};

} // namespace Norvex
