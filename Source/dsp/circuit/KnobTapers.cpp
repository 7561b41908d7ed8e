/*
 * Bends a normalised knob value by the chosen taper and limits the result to a usable wiper
 * position; knobToPotFraction runs applyKnobTaper first and clamps afterwards.
 */
#include "dsp/circuit/KnobTapers.h"

namespace Norvex
{

namespace
{
constexpr float taperShape = 5.5f;

float logarithmicTaper (float v)
{
    // Runs from 0 to 1 and stays low at first: 0.5 gives 0.5 / 3.25, about 0.154.
    return v / (taperShape - (taperShape - 1.0f) * v);
}

float reverseLogarithmicTaper (float v)
{
    // The exact inverse of logarithmicTaper: 0.5 gives about 0.846.
    return taperShape * v / (1.0f + (taperShape - 1.0f) * v);
}
} // namespace

float applyKnobTaper (int32_t type, float v)
{
    switch (type)
    {
        case KnobTaperLogarithmic: return logarithmicTaper (v);
        case KnobTaperReverseLogarithmic: return reverseLogarithmicTaper (v);
        // Each half is a full taper scaled to half size, and both halves meet at 0.5.
        case KnobTaperCentreSteep:
            if (v < 0.5f)
                return 0.5f * logarithmicTaper (2.0f * v);
            return 0.5f * (1.0f + reverseLogarithmicTaper (2.0f * v - 1.0f));
        case KnobTaperCentreFlat:
            if (v < 0.5f)
                return 0.5f * reverseLogarithmicTaper (2.0f * v);
            return 0.5f * (1.0f + logarithmicTaper (2.0f * v - 1.0f));
        case KnobTaperTenPercentAtMid:
            if (v <= 0.5f)
                return 0.1f * (2.0f * v);
            // Continues from 0.1 at mid-travel and reaches 0.1 + 1.8 * 0.5 = 1 at the end.
            return 0.1f + 1.8f * (v - 0.5f);
        case KnobTaperNinetyPercentAtMid:
            if (v <= 0.5f)
                return 0.9f * (2.0f * v);
            return 0.9f + 0.20000005f * (v - 0.5f);
        default: return v;
    }
}

double knobToPotFraction (int32_t type, float value)
{
    const float tapered = applyKnobTaper (type, value);
    // std::clamp would pass a NaN through; the pot legs must stay finite and non-zero.
    const float clamped = tapered >= 0.005f ? (tapered <= 0.995f ? tapered : 0.995f) : 0.005f;
    return static_cast<double> (clamped);
}

} // namespace Norvex
