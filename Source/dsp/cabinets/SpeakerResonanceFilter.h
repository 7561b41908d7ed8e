#pragma once

#include "framework/dsp/IIRFilter.h"
#include "framework/dsp/IIRFilterStructures.h"

namespace Norvex
{

/**
    Fourth-order speaker resonance: a bump of +1.45 dB at DC, a dip of about -6.4 dB near 80 Hz,
    flat again between 300 and 500 Hz and about -5.8 dB at 20 kHz (the analog prototype). Poles:
    a pair at 85.4 Hz (Q 0.62) and real poles at 28 and 1828 Hz; zeros: a pair at 72 Hz (Q 1.28)
    and real zeros at 44 and 3840 Hz. Bilinear transform without pre-warping, redone at every rate.
*/
template <typename T>
class SpeakerResonanceFilter : public IIRFilter<T, 4, TDFII>
{
public:
    SpeakerResonanceFilter()
    {
        static constexpr double numerator[5] = { -450228.51684929966, -2426.259410312306, -5.113368535823665,
                                                 -0.008161523760950525, -3.2965550730270195e-07 };
        static constexpr double denominator[5] = { -380933.882858662, -3345.4420106879443, -8.127164004165037,
                                                   -0.008201245504436263, -6.546327052622022e-07 };
        for (int k = 0; k < 5; ++k)
        {
            this->analogNumerator[k] = numerator[k];
            this->analogDenominator[k] = denominator[k];
        }
        this->sampleRate = 44100.0f;
        this->updateDigitalCoefficients();
    }
};

} // namespace Norvex
