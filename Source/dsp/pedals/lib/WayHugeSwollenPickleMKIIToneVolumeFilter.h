#pragma once

#include "dsp/pedals/lib/IIRFilter.h"

namespace NorvexLib
{
/**
    The fuzz's tone network and volume control after its clipping stage, as one sixth-order circuit.
    Parameters: 0 Voice, 1 Filter, 2 Scoop, 3 Loudness (normalised knob values, not clamped). The
    denominator does not depend on Loudness and its constant term on no knob, so the filter stays
    finite at the ends of every pot; Loudness 0 leaves the 1 Ohm under the wiper (about -100 dB).
*/
class WayHugeSwollenPickleMKIIToneVolumeFilter : public ParametricIIRFilter<double, 6, 4, TDFII>
{
public:
    enum Parameters
    {
        VoiceParameter = 0,
        FilterParameter,
        ScoopParameter,
        LoudnessParameter
    };

    WayHugeSwollenPickleMKIIToneVolumeFilter();

    void updateCoefficients() override;

    // The resistance loading the volume control; the expanded circuit terms hold for 10 kOhm.
    double loadOhms = 10000.0;
};
} // namespace NorvexLib
