/*
 * Sets up an overdrive whose Drive and Attack knobs write straight into the clipper and one-pole
 * filters, while Tone and Level glide through a smoother into a fourth-order circuit. Two versions
 * of that circuit share one numerator table and differ only in their denominators. Both redesign
 * through designTwoKnobCircuit, which reads the knobs from the filter passed to it.
 */
#include "dsp/pedals/HorizonDevicesPrecisionDriveLite.h"

#include "dsp/pedals/TwoKnobPolynomial.h"

namespace Norvex
{

namespace
{
// Row i holds the terms of the i-th power of s. The first two rows are empty, which gives the two
// zeros at DC; the last is empty too, so any real fourth-order denominator term makes the response
// fall at high frequencies.
constexpr TwoKnobTerms numeratorTerms[5] = {
    { 0, 0, 0, 0, 0, 0, 0, 0, 0 },      { 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { 0, 0, 255000, 0, 0, 0, 0, 0, 0 }, { 0, 0, 12.342, 499.29, 0, 0, -280.5, 0, 0 },
    { 0, 0, 0, 0, 0, 0, 0, 0, 0 },
};

constexpr TwoKnobTerms pedalDenominatorTerms[5] = {
    { 55000000, 0, 0, 0, 0, 0, 0, 0, 0 },
    { 8329662, 49500, 550000, 0, -60500, 0, 0, 0, 0 },
    { 284224.4944, 7486.6, 55246.62, 495, -9147.6, -55000, -605, 0, 0 },
    { 125.8565924, 254.2771, 24.667324, 49.621, -310.3771, -24.662, -60.621, -49.5, 60.5 },
    { 0.00271524, 0.06171, 0.0005324, 0.0121, -0.06171, -0.0005324, -0.0121, -0.0121, 0.0121 },
};

// The last row is about eleven orders of magnitude smaller than the pedal's, which pushes the
// high-frequency roll-off far out of the audio range.
constexpr TwoKnobTerms tracerDenominatorTerms[5] = {
    { 55000000, 0, 0, 0, 0, 0, 0, 0, 0 },
    { 8318662, 49500, 550000, 0, -60500, 0, 0, 0, 0 },
    { 282562.962, 7474.5, 55136.62, 495, -9135.5, -55000, -605, 0, 0 },
    { 69.6762, 252.45, 13.662, 49.5, -308.55, -13.662, -60.5, -49.5, 60.5 },
    { 1.2342e-14, 2.805e-13, 2.42e-15, 5.5e-14, -2.805e-13, -2.42e-15, -5.5e-14, -5.5e-14, 5.5e-14 },
};

} // namespace

HorizonDevicesPrecisionDriveToneLevelCircuit::HorizonDevicesPrecisionDriveToneLevelCircuit()
{
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    updateCoefficients();
}

void HorizonDevicesPrecisionDriveToneLevelCircuit::updateCoefficients()
{
    designTwoKnobCircuit (*this, numeratorTerms, pedalDenominatorTerms);
}

HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer::HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer()
{
    parameters[0] = 0.5f;
    parameters[1] = 0.5f;
    updateCoefficients();
}

void HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer::updateCoefficients()
{
    designTwoKnobCircuit (*this, numeratorTerms, tracerDenominatorTerms);
}

HorizonDevicesPrecisionDriveLite::HorizonDevicesPrecisionDriveLite()
    : ChainedPedal<HorizonDevicesPrecisionDriveLite> ("Precision Drive", NumParameters)
{
    clipper1.inputGain = 15.0;
    // The casts keep the single-precision value: (double) 0.8f is slightly more than 0.8, so
    // dropping the f suffix would change the knee a little.
    clipper1.setKnee ((double) 0.8f);
    // Unequal limits make this clipper asymmetric; the second one has a single limit for both
    // sides.
    clipper1.setLimits ((double) 0.7f, -0.75);
    clipper2.inputGain = (double) 0.4466835856437683f;
    clipper2.setKnee ((double) 0.95f);
    clipper2.setLimit (4.0);
    addParameter (StatusParameter, "Status", ParameterRange (0.0f, 1.0f), 1.0f);
    addParameter (DriveParameter, "Drive", ParameterRange (0.0f, 1.0f), 0.0f);
    addParameter (ToneParameter, "Tone", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (LevelParameter, "Level", ParameterRange (0.0f, 1.0f), 0.5f);
    addParameter (AttackParameter, "Attack", ParameterRange (0.0f, 1.0f), 0.0f);
    applyProgram();
}

void HorizonDevicesPrecisionDriveLite::applyParameter (int index, float value)
{
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case DriveParameter:
        {
            // Gain runs from 15 to 510 while the low-pass corner falls from 25000 to 9500 Hz.
            // Drive 0.5 gives a gain of 262.5 and a corner of 17250 Hz, and Drive 0 matches the
            // values the members start with.
            clipper1.inputGain = (double) (495.0f * value + 15.0f);
            const float cutoff = (1.0f - value) * 15500.0f + 9500.0f;
            feedbackLowPass.a = OnePoleLowPass<double>::coefficientForCorner (cutoff, feedbackLowPass.sampleRate);
            // a and b must add up to 1, so b has to follow each change of a.
            feedbackLowPass.b = 1.0 - feedbackLowPass.a;
            break;
        }
        case ToneParameter: toneLevelSmoother.setTarget (0, value); break;
        case LevelParameter: toneLevelSmoother.setTarget (1, value); break;
        case AttackParameter:
        {
            // Six switch positions over the knob's travel; the very top is the last one.
            int position = (int) (6.0f * value);
            if (position == 6)
                position = 5;
            // Guards the table lookup; a position outside 0..5 leaves the present corner as it is.
            if (position >= 0 && position <= 5)
                feedbackHighPass.R =
                    DcBlocker<double>::coefficientForCorner (attackCorners[position], feedbackHighPass.sampleRate);
            break;
        }
        default: break;
    }
}

} // namespace Norvex
