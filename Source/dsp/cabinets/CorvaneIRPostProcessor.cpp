/*
 * Runs the grid cabinet into the output buffer, convolves that result with the angled-microphone
 * response, and blends the two by the mic angle. The convolver is where configuration and audio
 * meet: a rate change loads a response into it, and a block takes the newest one before its first
 * chunk.
 */
#include "dsp/cabinets/CorvaneIRPostProcessor.h"

#include "dsp/cabinets/AngledMicResponse.h"
#include "dsp/cabinets/BuiltInCabinetImpulseResponses.h"
#include "framework/dsp/ImpulseResponseResampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Norvex
{

template <typename T>
CorvaneIRPostProcessor<T>::CorvaneIRPostProcessor()
    : SpecializedAudioProcessor<T> (1, 1), irHandler (makeBuiltInCabinetHandler()),
      azimut (std::make_unique<Azimut> (irHandler.get()))
{
    filteredBuffer.clear();
    // The stored taps go in unconverted; onSampleRateChanged loads a fitted set when the rate
    // differs from theirs.
    angleFilter.load (angledMicResponse().data(), static_cast<int32_t> (angledMicResponse().size()));
}

// The Azimut goes first: its cores read the grid description.
template <typename T>
CorvaneIRPostProcessor<T>::~CorvaneIRPostProcessor()
{
    azimut.reset();
}

template <typename T>
void CorvaneIRPostProcessor<T>::onSampleRateChanged (float newRate)
{
    const auto& stored = angledMicResponse();
    if (newRate != angledMicResponseSampleRate)
    {
        // Band-limited conversion keeps a signal's level, so a response gains samples at a higher
        // rate: scaling by the rate ratio keeps its gain.
        const double length = std::ceil (double (stored.size()) * double (newRate) / angledMicResponseSampleRate);
        std::vector<float> converted (static_cast<size_t> (length));
        // If the conversion fails, nothing is loaded and the previous response stays, while the
        // cabinet still moves to the new rate.
        if (resampleBuffer (stored.data(), static_cast<int> (stored.size()), converted.data(),
                            static_cast<int> (converted.size()), angledMicResponseSampleRate, newRate))
        {
            // At twice the stored rate, 100 taps become 200 and each is halved, so their sum stays
            // about the same.
            const float scale = angledMicResponseSampleRate / newRate;
            for (float& x : converted)
                x *= scale;
            angleFilter.load (converted.data(), static_cast<int32_t> (converted.size()));
        }
    }
    else
    {
        angleFilter.load (stored.data(), static_cast<int32_t> (stored.size()));
    }
    azimut->setSampleRate (newRate);
}

template <typename T>
void CorvaneIRPostProcessor<T>::onBlockSizeChanged (int newSize)
{
    angleFilter.setBlockSize (newSize);
    filteredBuffer.ensureCapacity (newSize);
    filteredBuffer.setLength (newSize);
    azimut->setBlockSize (newSize);
}

template <typename T>
void CorvaneIRPostProcessor<T>::onReset()
{
    // Every history goes, the input partitions as well as the overlap: both carry the tail.
    angleFilter.getActive().reset();
    azimut->reset();
}

template <typename T>
void CorvaneIRPostProcessor<T>::processActiveFloat0 (const float* input, float* output, int numSamples)
{
    // The cabinet's result in output is both the convolver's input and the uncoloured half of the
    // blend.
    azimut->processFloatLayout0 (input, output, numSamples);
    angleFilter.takeLatest();
    const float angle = micAngle.load (std::memory_order_relaxed);
    float* filtered = filteredBuffer.getChannel (0);
    const int chunk = filteredBuffer.getCapacity();
    // With a capacity of 512, a block of 1200 runs as 512, 512 and 176.
    for (int offset = 0; offset < numSamples; offset += chunk)
    {
        const int n = std::min (chunk, numSamples - offset);
        float* out = output + offset;
        // Runs even at angle 0, so the convolver's history is current when the angle is raised.
        angleFilter.getActive().process (out, filtered, n);
        for (int i = 0; i < n; ++i)
            out[i] = filtered[i] * angle + out[i] * (1.0f - angle);
    }
}

template class CorvaneIRPostProcessor<float>;

} // namespace Norvex
