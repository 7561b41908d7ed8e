/*
 * Ramps a gain between one and zero: the caller repeats fadeOutForSwitch until it returns true,
 * makes the switch, then calls switched, while apply moves the gain.
 */
#include "SwitchFade.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{
void SwitchFade::setSampleRate (double sampleRate)
{
    // At 48000 Hz this is 240 samples; the minimum of one keeps the division defined.
    const double samples = std::max (1.0, std::ceil (sampleRate * fadeSeconds));
    step = static_cast<float> (1.0 / samples);
}

void SwitchFade::clear()
{
    gain = 1.0f;
    direction = 0;
}

bool SwitchFade::fadeOutForSwitch (bool playing)
{
    if (! playing)
        gain = 0.0f;
    if (gain <= 0.0f)
    {
        direction = 0;
        return true;
    }
    direction = -1;
    return false;
}

void SwitchFade::switched()
{
    gain = 0.0f;
    direction = 1;
}

void SwitchFade::apply (float* left, float* right, int numSamples)
{
    if (! isActive())
        return;
    for (int i = 0; i < numSamples; ++i)
    {
        gain = std::clamp (gain + static_cast<float> (direction) * step, 0.0f, 1.0f);
        left[i] *= gain;
        if (right != nullptr)
            right[i] *= gain;
    }
    // A finished fade-out keeps its direction, holding the gain at zero until switched is called.
    if (direction > 0 && gain >= 1.0f)
        direction = 0;
}
} // namespace Norvex
