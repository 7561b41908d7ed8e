#include "dsp/amps/tonestacks/NamedTonestackFilter.h"

namespace Norvex
{

float twoSegmentTaper (float knob, float mid)
{
    if (knob <= 0.5f)
        return (knob + knob) * mid;
    const float slope = 2.0f * (1.0f - mid);
    return (knob + -0.5f) * slope + mid;
}

} // namespace Norvex
