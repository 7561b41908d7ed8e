#include "dsp/pedals/lib/ImpedanceSimulator.h"

namespace NorvexLib
{
template <typename T>
ImpedanceSimulator<T>::ImpedanceSimulator()
{
    section.sampleRate = this->getSampleRate();
    section.frequency = 3200.0f;
    section.q = 0.9f;
    section.gain = 1.0f;
    section.outputScale = 1.0f;
    section.mix = 1.0f;
    section.type = 3; // peaking
    section.variant = false;
    designVicanekBiquad (section);
}

template <typename T>
void ImpedanceSimulator<T>::onSampleRateChanged (float newRate)
{
    section.sampleRate = newRate;
    designVicanekBiquad (section);
}

template <typename T>
void ImpedanceSimulator<T>::onReset()
{
    section.x1 = section.x2 = section.y1 = section.y2 = 0.0;
}

template <typename T>
void ImpedanceSimulator<T>::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    if (numSamples <= 0)
        return;
    const float wet = section.mix;
    const auto m = static_cast<double> (wet);
    const auto d = static_cast<double> (1.0f - wet); // formed in single precision
    const double b0 = section.b0, b1 = section.b1, b2 = section.b2, a1 = section.a1, a2 = section.a2;
    // The loop works on local copies of the memory; writing them back after it makes two short
    // blocks give the same samples as one long block.
    double x1 = section.x1, x2 = section.x2, y1 = section.y1, y2 = section.y2;
    for (int i = 0; i < numSamples; ++i)
    {
        // Read before output[i] is written, so both pointers may name the same buffer.
        const double x = input[i];
        const double y = ((b0 * x + b1 * x1) + b2 * x2) - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        output[i] = x * d + y * m;
    }
    section.x1 = x1;
    section.x2 = x2;
    section.y1 = y1;
    section.y2 = y2;
}

template class ImpedanceSimulator<double>;
} // namespace NorvexLib
