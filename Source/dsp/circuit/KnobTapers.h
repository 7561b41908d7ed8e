#pragma once

#include <cstdint>

namespace Norvex
{

/** Knob taper shapes of circuit-filter pots (the knob value is a normalised float). */
enum KnobTaperType : int32_t
{
    KnobTaperLinear = 0,
    KnobTaperLogarithmic = 1,
    KnobTaperReverseLogarithmic = 2,
    KnobTaperCentreSteep = 3,
    KnobTaperCentreFlat = 4,
    KnobTaperTenPercentAtMid = 5,
    KnobTaperNinetyPercentAtMid = 6
};

/** Maps a knob value through a pot taper, in single precision. Types 7 and above are linear. */
float applyKnobTaper (int32_t type, float value);

/**
    The wiper position of a pot for a knob value: tapered, clamped to [0.005, 0.995] in single
    precision and widened, so that neither leg of the pot is ever zero.
*/
double knobToPotFraction (int32_t type, float value);

} // namespace Norvex
