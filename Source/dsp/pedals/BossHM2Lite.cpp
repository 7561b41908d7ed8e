/*
 * Sets up the fixed voicing of the pedal and maps its knobs onto the stage members that stages()
 * lists. The constructor shapes the clippers and designs the voicing bands once; afterwards the
 * knobs change only the mix of some bands, never their design. Low, High and Dist hand their
 * filter positions to smoothers that glide, while gains, mixes and one-pole coefficients change at
 * once. Each one-pole coefficient is computed for the rate its filter holds at that moment.
 */
#include "dsp/pedals/BossHM2Lite.h"

#include "dsp/circuit/KnobTapers.h"

#include <cmath>

namespace Norvex
{

namespace
{
struct VoicingBand
{
    float frequency;
    float q;
    double gainDb;
    int32_t type;
};

// Fills every design field before computeCoefficients(), which works from them. The gain is
// converted from decibels to a linear factor: 6 dB becomes 1.995. The mix starts at 1, fully in,
// and stays there for bands that no knob drives.
void designVoicingBand (VicanekFilter<double>& band, const VoicingBand& design)
{
    band.frequency = design.frequency;
    band.q = design.q;
    band.gain = static_cast<float> (std::pow (10.0, design.gainDb / 20.0));
    band.type = design.type;
    band.outputGain = 1.0f;
    band.altNumerator = false;
    band.mix = 1.0f;
    band.computeCoefficients();
}

constexpr int32_t peak = VicanekFilter<double>::Peak;
constexpr int32_t highShelf = VicanekFilter<double>::HighShelfFirstOrder;

constexpr VoicingBand inputVoicing[] = { { 80.0f, 0.6f, 6.0, peak }, { 350.0f, 2.2f, 3.0, peak } };

// The order matters: applyParameter() drives entry 0 from Low and entry 1 from High by index. The
// table also needs as many entries as outputBands, since the design loop counts the bands and not
// the entries.
constexpr VoicingBand outputVoicing[] = { { 82.0f, 1.3f, 2.0, peak },     { 820.0f, 1.3f, 3.0, highShelf },
                                          { 2520.0f, 2.6f, 1.73, peak },  { 960.0f, 2.6f, 1.3, peak },
                                          { 1863.0f, 2.6f, -1.44, peak }, { 565.0f, 2.8f, 1.08, peak },
                                          { 320.0f, 3.4f, -2.0, peak } };

// A voicing band driven by a knob's upper half: out up to the middle, fully in at the top.
float upperHalfMix (float knob)
{
    // A knob at 0.75 gives 0.5. A NaN fails the first comparison below and gives 0, so the band
    // stays out.
    const float m = 2.0f * (knob - 0.5f);
    return m >= 0.0f ? (m <= 1.0f ? m : 1.0f) : 0.0f;
}
} // namespace

BossHM2Lite::BossHM2Lite() : ChainedPedal<BossHM2Lite> ("HM2", NumParameters)
{
    clipper1.setKnee (0.8);
    clipper1.setLimits (0.9, -0.45);
    // This is -3 dB. The input gain of clipper1 is not set here because it follows from Dist.
    clipper2.inputGain = 0.7079457843841379;
    clipper2.setKnee (0.5);
    clipper2.setLimit (0.5);
    clipper3.setKnee (0.95);
    clipper3.setLimits (6.55, -6.65);
    clipper4.setKnee (0.95);
    clipper4.setLimits (3.4, -3.1);
    // The bands are designed before applyProgram(), because a later design would put the mixes set
    // by the knobs back to 1.
    for (size_t i = 0; i < inputBands.size(); ++i)
        designVoicingBand (inputBands[i], inputVoicing[i]);
    for (size_t i = 0; i < outputBands.size(); ++i)
        designVoicingBand (outputBands[i], outputVoicing[i]);

    addParameter (StatusParameter, "Status", ParameterRange (0.0f, 1.0f), 1.0f);
    addParameter (AsymmetryPositiveParameter, "ASYP", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (AsymmetryNegativeParameter, "ASYN", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (KneePositiveParameter, "KneeP", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (KneeNegativeParameter, "KneeN", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (ScaleParameter, "Scale", ParameterRange (0.1f, 10.0f), 0.5f);
    addParameter (OffsetParameter, "Offset", ParameterRange (0.0f, 5.0f), 0.5f);
    addParameter (LevelParameter, "Level", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (LowParameter, "Low", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (HighParameter, "High", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (DistParameter, "Dist", ParameterRange (0.0f, 1.0f), 0.5f);
    applyProgram();
}

void BossHM2Lite::applyParameter (int index, float value)
{
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case LevelParameter:
        {
            // Above the middle the knob moves the taper at 0.6 of its speed, so full Level reaches
            // w = 0.8 and not the top of the taper. The two halves meet at 0.5 without a jump.
            const float w = value < 0.5f ? value : 0.5f + 0.6f * (value - 0.5f);
            outputLevel = 0.5 * applyKnobTaper (KnobTaperTenPercentAtMid, w);
            break;
        }
        case LowParameter:
            eqSmoother.setTarget (0, value);
            outputBands[0].mix = upperHalfMix (value);
            break;
        case HighParameter:
        {
            // Only the equaliser stops at 0.985; the shelf mix and the low-pass below use the full
            // travel.
            eqSmoother.setTarget (1, std::min (value, 0.985f));
            outputBands[1].mix = upperHalfMix (value);
            // The corner falls as High rises, from 192 kHz at 0 through 110 kHz at the middle to
            // 28 kHz at 1.
            const float cutoff = (1.0f - value) * 164000.0f + 28000.0f;
            toneLowPass.a = OnePoleLowPass<double>::coefficientForCorner (cutoff, toneLowPass.sampleRate);
            toneLowPass.b = 1.0 - toneLowPass.a;
            break;
        }
        case DistParameter:
        {
            constexpr double twoPi = 2.0 * 3.14159265358979323846;
            preClipSmoother.setTarget (0, value);
            const double B = knobToPotFraction (KnobTaperTenPercentAtMid, value);
            // With the members' starting values the pot adds at most 10 ohms to 220000, so the
            // gain of clipper1 stays near 0.741 and the low-pass corner near 10.1 kHz over the
            // whole travel.
            const double R = B * feedbackPotOhms + feedbackSeriesOhms;
            clipper1.inputGain = R / inputOhms;
            const float lowCorner = static_cast<float> (lowPassScale / (twoPi * R * feedbackCapacitance));
            feedbackLowPass.a = OnePoleLowPass<double>::coefficientForCorner (lowCorner, feedbackLowPass.sampleRate);
            feedbackLowPass.b = 1.0 - feedbackLowPass.a;
            // More Dist lowers R2 and raises the high-pass corner, thinning the bass before
            // clipper1: B = 0 gives 297000 ohms and about 11 Hz, B = 1 gives 47000 ohms and about
            // 72 Hz.
            const double R2 = static_cast<double> ((1.0f - static_cast<float> (B)) * 250.0f) * 1000.0 + 47000.0;
            const float highCorner = static_cast<float> (highPassScale / (twoPi * R2 * 4.7e-8));
            feedbackHighPass.R = DcBlocker<double>::coefficientForCorner (highCorner, feedbackHighPass.sampleRate);
            // Unity up to the middle, then a linear rise to 1.5 at full Dist.
            driveBoost = value >= 0.5f ? 1.0 + (value - 0.5f) : 1.0;
            for (auto& band : inputBands)
                band.mix = value;
            break;
        }
        default: break; // the clipper-shape settings are stored with the program only
    }
}

} // namespace Norvex
