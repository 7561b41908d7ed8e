#pragma once

#include "dsp/pedals/lib/AudioProcessor.h"
#include "dsp/pedals/lib/VicanekBiquad.h"

namespace NorvexLib
{
/**
    The source impedance a fuzz input presents: one matched peaking section at 3200 Hz (quality
    0.9) blended with the dry signal by the section's `mix`. The owner sets the level through the
    section's `outputScale` and the depth at the centre through its `gain`, calling
    designVicanekBiquad after each change. A new simulator passes its input unchanged.

    A rate change keeps the section's memory; a reset clears it, so that a reset simulator plays as a
    new one.
*/
template <typename T>
class ImpedanceSimulator : public SpecializedAudioProcessor<T>
{
public:
    ImpedanceSimulator();

    VicanekBiquad section;

protected:
    void onSampleRateChanged (float newRate) override;
    void onReset() override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
};

extern template class ImpedanceSimulator<double>;
} // namespace NorvexLib
