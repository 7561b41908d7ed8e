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

/**
    Output-level mapping shared by the circuit tonestacks: the level knob goes through a level taper
    and then spans a range in decibels. Held as a mix-in beside the filter base.
*/
struct CorvaneTonestackModel
{
    double minimumLevelDb = -36.0;
    double maximumLevelDb = 36.0;
    int32_t levelTaperType = 0;
    float levelTaperShape = 0.0f;        // k
    float levelTaperBreakpoint = 0.0f;   // c
    bool modelFlags[2] = { true, true }; // kept for the owners of the model; not read by the filters

    /** The level taper, in double precision (the knob is not clamped). */
    double applyLevelTaper (double value) const;

    /** Linear gain for a level knob value: 10^(0.05 dB) with dB spanning the level range. */
    double levelGain (float knob) const;
};

} // namespace Norvex
