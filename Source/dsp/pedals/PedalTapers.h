#pragma once

namespace Norvex
{

/** Two straight segments through (0, 0), (0.5, middle) and (1, 1), in single precision. */
inline float splitTaper (float knob, float middle)
{
    if (knob <= 0.5f)
        return knob * (middle / 0.5f);
    return middle + (knob - 0.5f) * ((1.0f - middle) / 0.5f);
}

/** The tone taper of the OD808 and Plumes tone pots: 0 to 1, 0.5 at mid travel, slow near both
    ends and fast beside the middle (single precision). */
inline float centreSteepToneTaper (float knob)
{
    if (knob < 0.5f)
    {
        const float x = 2.0f * knob;
        return 0.5f * (x / (6.0f - 5.0f * x));
    }
    const float u = 2.0f * knob - 1.0f;
    return 0.5f * (6.0f * u / (5.0f * u + 1.0f) + 1.0f);
}

} // namespace Norvex
