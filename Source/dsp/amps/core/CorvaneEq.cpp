/*
 * Builds a chain of six second-order filter sections, retunes it as parameters arrive and runs
 * audio through it block by block, ending in a gain. A parameter change redesigns the one section
 * it concerns, while a new sample rate redesigns them all. The filter loop works on whichever set
 * of histories it is handed: the real ones for audio and for skipped silence, copies for the two
 * silence tests. That split lets the tests look ahead without disturbing the sound.
 */
#include "dsp/amps/core/CorvaneEq.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

namespace
{
struct BandDesign
{
    int32_t type;
    float frequency;
};

// Construction values of the six bands, in processing order.
constexpr BandDesign bandDesigns[CorvaneEq::NumBands] = {
    { VicanekFilter<double>::HighPass, 10.0f },
    { VicanekFilter<double>::LowShelfFirstOrder, 40.0f },
    { VicanekFilter<double>::Peak, 200.0f },
    { VicanekFilter<double>::Peak, 1000.0f },
    { VicanekFilter<double>::HighShelfFirstOrder, 4000.0f },
    { VicanekFilter<double>::LowPass, 22000.0f },
};

// The limits are in plain units, but the default is a normalised position between them: 0.5 on -18
// to 18 dB means 0 dB, and 0.0 on 10 to 400 Hz means 10 Hz.
struct ParameterDeclaration
{
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
};

// The row number becomes the parameter id in the constructor, so the rows must stay in the order
// of the Parameters enum.
constexpr ParameterDeclaration declarations[CorvaneEq::numParameters] = {
    { "Status", 0.0f, 1.0f, 1.0f },          { "HPF Freq", 10.0f, 400.0f, 0.0f },
    { "LSF Freq", 40.0f, 1000.0f, 0.0f },    { "LSF Gain", -18.0f, 18.0f, 0.5f },
    { "Peak 1 Freq", 40.0f, 4000.0f, 0.5f }, { "Peak 1 Gain", -18.0f, 18.0f, 0.5f },
    { "Peak 1 Q", 0.1f, 5.0f, 0.5f },        { "Peak 2 Freq", 1000.0f, 22000.0f, 0.5f },
    { "Peak 2 Gain", -18.0f, 18.0f, 0.5f },  { "Peak 2 Q", 0.1f, 5.0f, 0.5f },
    { "HSF Freq", 800.0f, 22000.0f, 1.0f },  { "HSF Gain", -18.0f, 18.0f, 0.5f },
    { "LPF Freq", 2000.0f, 22000.0f, 1.0f }, { "Level", -18.0f, 18.0f, 0.5f },
};

// Amplitude ratio, ten to the power of dB / 20: 18 dB gives about 7.94, 0 dB gives 1 and -18 dB
// about 0.126.
float decibelsToGain (float db)
{
    return std::pow (10.0f, 0.05f * db);
}
} // namespace

CorvaneEq::CorvaneEq (const String& name) : ProgrammableSpecializedAudioProcessor<double> (name, numParameters, 1, 1)
{
    // Every section gets a complete, valid design before any parameter exists, because
    // applyParameter later replaces only single fields of it.
    for (int i = 0; i < NumBands; ++i)
    {
        VicanekFilter<double>& band = bands[i];
        band.sampleRate = 44100.0f;
        band.frequency = bandDesigns[i].frequency;
        // 1 / sqrt(2). Only the two peaks have a Q parameter, so the other four sections keep this
        // value.
        band.q = 0.70710677f;
        band.gain = 1.0f;
        band.outputGain = 1.0f;
        // Fully filtered: run gives the unfiltered sample a weight of 1 - mix, here 0.
        band.mix = 1.0f;
        band.a0 = 1.0;
        band.type = bandDesigns[i].type;
        band.altNumerator = false;
        band.computeCoefficients();
    }

    for (int i = 0; i < numParameters; ++i)
    {
        const ParameterDeclaration& d = declarations[i];
        addParameter (i, String (d.name), ParameterRange (d.minimum, d.maximum), d.defaultValue);
    }
    // Must follow the declarations, since applyParameter looks up the plain value of a declared
    // parameter.
    applyProgram();
}

void CorvaneEq::applyParameter (int index, float value)
{
    if (index < 0 || index >= numParameters)
        return;

    if (index == StatusParameter)
    {
        // A value that is not a number fails the comparison and bypasses.
        setActiveProcessingState (value >= 0.5f ? Active : Bypassed);
        return;
    }

    // Apart from the status, the argument itself is not used, so the new value must already be
    // stored when this method is called.
    const float plain = getParameterPlainValue (index);
    VicanekFilter<double>* band = nullptr;
    switch (index)
    {
        case HighPassFrequencyParameter:
            band = &bands[HighPassBand];
            band->frequency = plain;
            break;
        case LowShelfFrequencyParameter:
            band = &bands[LowShelfBand];
            band->frequency = plain;
            break;
        case LowShelfGainParameter:
            band = &bands[LowShelfBand];
            band->gain = decibelsToGain (plain);
            break;
        case Peak1FrequencyParameter:
            band = &bands[Peak1Band];
            band->frequency = plain;
            break;
        case Peak1GainParameter:
            band = &bands[Peak1Band];
            band->gain = decibelsToGain (plain);
            break;
        case Peak1QParameter:
            band = &bands[Peak1Band];
            band->q = plain;
            break;
        case Peak2FrequencyParameter:
            band = &bands[Peak2Band];
            band->frequency = plain;
            break;
        case Peak2GainParameter:
            band = &bands[Peak2Band];
            band->gain = decibelsToGain (plain);
            break;
        case Peak2QParameter:
            band = &bands[Peak2Band];
            band->q = plain;
            break;
        case HighShelfFrequencyParameter:
            band = &bands[HighShelfBand];
            band->frequency = plain;
            break;
        case HighShelfGainParameter:
            band = &bands[HighShelfBand];
            band->gain = decibelsToGain (plain);
            break;
        case LowPassFrequencyParameter:
            band = &bands[LowPassBand];
            band->frequency = plain;
            break;
        case LevelParameter: level = static_cast<double> (decibelsToGain (plain)); break;
        default: break;
    }
    // The level leaves the pointer null: it is no part of a filter design, and run picks it up at
    // its next call.
    if (band != nullptr)
        band->computeCoefficients();
}

void CorvaneEq::onSampleRateChanged (float newRate)
{
    for (VicanekFilter<double>& band : bands)
    {
        band.sampleRate = newRate;
        band.computeCoefficients();
    }
}

void CorvaneEq::onReset()
{
    for (VicanekFilter<double>& band : bands)
        band.reset();
}

namespace
{
// Silence in pieces of this size (on the stack).
constexpr int silencePiece = 64;
} // namespace

// Takes the cheap answer first and otherwise plays silence through copies of the sections, level
// included. A history that is not a number yields outputs that fail the comparison with zero, so
// it never counts as rest.
bool CorvaneEq::isAtRest() const
{
    const auto silent = [] (const VicanekFilter<double>& band)
    { return band.x1 == 0.0 && band.x2 == 0.0 && band.y1 == 0.0 && band.y2 == 0.0; };
    if (std::all_of (std::begin (bands), std::end (bands), silent))
        return true;
    VicanekFilter<double> histories[NumBands];
    std::copy (std::begin (bands), std::end (bands), std::begin (histories));
    const double zeros[silencePiece] = {};
    double output[silencePiece];
    // Runs at least one piece and always whole ones, so a block size of 100 is tried with 128
    // samples. The copies carry their histories from piece to piece.
    for (int done = 0; done < std::max (1, getBlockSize()); done += silencePiece)
    {
        run (histories, zeros, output, silencePiece);
        // The narrowing to float decides: 1e-46 becomes zero and passes, 1e-30 survives and fails.
        if (! std::all_of (std::begin (output), std::end (output),
                           [] (double y) { return static_cast<float> (y) == 0.0f; }))
            return false;
    }
    return true;
}

// One sample of silence through copies of the bands: whether it left every history bit for bit as
// it was (then so would any number of them).
bool CorvaneEq::silenceKeepsHistories() const
{
    // Histories can stand still without being zero: the smallest positive double times 0.9 rounds
    // back to itself, so such a tail would never die out by itself.
    VicanekFilter<double> histories[NumBands];
    std::copy (std::begin (bands), std::end (bands), std::begin (histories));
    const double zero = 0.0;
    double output = 0.0;
    run (histories, &zero, &output, 1);
    for (int band = 0; band < NumBands; ++band)
        if (! histories[band].hasHistoryOf (bands[band]))
            return false;
    return true;
}

// Brings the real histories to where the skipped silence would have left them, trying the two
// cheap ways out before the full run.
void CorvaneEq::onSilenceSkipped (int numSamples)
{
    // Skipped, the equaliser gave zeros in single precision: histories this far below them can no
    // longer be heard (what they would still give lies some 400 dB down), so they go at once rather
    // than falling through the double range for minutes of silence.
    constexpr double inaudibleHistory = 1.0e-20;
    // All four values of all six sections must be below the limit; a single one at 1e-15 keeps the
    // whole chain running.
    const auto negligible = [] (const VicanekFilter<double>& band)
    {
        return std::abs (band.x1) < inaudibleHistory && std::abs (band.x2) < inaudibleHistory
               && std::abs (band.y1) < inaudibleHistory && std::abs (band.y2) < inaudibleHistory;
    };
    if (std::all_of (std::begin (bands), std::end (bands), negligible))
    {
        for (VicanekFilter<double>& band : bands)
            band.reset();
        return;
    }
    // Histories that silence no longer moves have nothing to move on.
    if (silenceKeepsHistories())
        return;
    const double zeros[silencePiece] = {};
    double output[silencePiece];
    // Unlike the trial in isAtRest, this advances by the exact count: 150 samples run as 64, 64
    // and 22. The outputs are discarded.
    for (int done = 0; done < numSamples; done += silencePiece)
        run (bands, zeros, output, std::min (silencePiece, numSamples - done));
}

void CorvaneEq::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    run (bands, input, output, numSamples);
}

// Changes nothing but the histories passed in and the output, which is why const methods can call
// it on copies. Input and output may be the same buffer, as each sample is read before its place
// is written. With no samples, both output and histories stay as they are.
void CorvaneEq::run (VicanekFilter<double> (&histories)[NumBands], const double* input, double* output,
                     int numSamples) const
{
    if (numSamples < 1)
        return;

    const double* source = input;
    for (VicanekFilter<double>& band : histories)
    {
        // Coefficients and histories are held in locals during the loop; the histories have to be
        // written back afterwards, or the next block would continue from old samples.
        const double b0 = band.b0, b1 = band.b1, b2 = band.b2, a1 = band.a1, a2 = band.a2;
        const double wet = static_cast<double> (band.mix);
        const double dry = static_cast<double> (1.0f - band.mix);
        double x1 = band.x1, x2 = band.x2, y1 = band.y1, y2 = band.y2;
        for (int i = 0; i < numSamples; ++i)
        {
            const double x = source[i];
            // There is no division by a0 here, so the stored coefficients must already be
            // normalised to it.
            const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            // The history keeps the pure filter output, before the mix, so the mix does not enter
            // the recursion.
            y1 = y;
            output[i] = y * wet + x * dry;
        }
        band.x1 = x1;
        band.x2 = x2;
        band.y1 = y1;
        band.y2 = y2;
        source = output; // the later bands work in place
    }

    // One gain for the whole block, applied after the last section, so it has no effect on the
    // histories.
    const double gain = level;
    for (int i = 0; i < numSamples; ++i)
        output[i] *= gain;
}

} // namespace Norvex
