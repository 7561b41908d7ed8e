#pragma once

#include <cstdint>

namespace Norvex
{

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
