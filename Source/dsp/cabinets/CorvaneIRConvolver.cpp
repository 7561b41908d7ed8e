/*
 * Runs audio through one impulse response and keeps that response in two forms: the samples as
 * given, and the version loaded into the convolver for the current rate. Each rate change converts
 * from the stored original, so conversion losses do not add up. The setters for the response, rate
 * and block size share one recursive lock, while the processing method takes no lock itself and
 * asks the convolver for the latest response before a block.
 */
#include "dsp/cabinets/CorvaneIRConvolver.h"

#include "framework/dsp/ImpulseResponseResampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Norvex
{

namespace
{
// Goertzel magnitude of x at omega.
double goertzelMagnitude (const float* x, int length, float omega)
{
    // At low frequencies this lies close to 2 (about 1.996 for 440 Hz at 44.1 kHz), where rounding
    // errors build up, hence the doubles.
    const double coefficient = 2.0 * std::cos (double (omega));
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double s = double (x[i]) + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // Together these are s1 - e^(-j omega) * s2, whose magnitude is that of the bin; since the
    // squares are summed, it does not matter which part is called real.
    const double re = std::sin (double (omega)) * s2;
    const double im = s1 - std::cos (double (omega)) * s2;
    return std::sqrt (re * re + im * im);
}

// The angle of the bin nearest 440 Hz in a transform of `length` samples at `rate`.
float angleNear440Hz (int length, float rate)
{
    // 2048 samples at 44100 Hz give 20.43, so bin 20 at about 430.7 Hz; the same response as 2230
    // samples at 48000 Hz also gives bin 20, at about 430.5 Hz. At 44100 Hz, 50 samples or fewer
    // give bin 0, the plain sum.
    const auto bin = static_cast<int> (440.0 * double (length) / double (rate) + 0.5);
    return float (bin) * 6.2831855f / float (length);
}

// Level correction of a resampled response; a correction that would divide by zero leaves the
// response as it is.
void correctLevel (std::vector<float>& resampled, float rate, const float* source, int sourceLength, float sourceRate,
                   bool matchGainAt440Hz)
{
    const int length = static_cast<int> (resampled.size());
    // Zero stands for "no correction" and survives when either divisor below is zero.
    double factor = 0.0;
    if (matchGainAt440Hz)
    {
        const double target = goertzelMagnitude (source, sourceLength, angleNear440Hz (sourceLength, sourceRate));
        const double current = goertzelMagnitude (resampled.data(), length, angleNear440Hz (length, rate));
        if (current > 0.0)
            factor = target / current;
    }
    else
    {
        double sum = 0.0;
        for (float x : resampled)
            sum += std::abs (double (x));
        // With magnitudes summing to 4, the convolution can raise a peak at most fourfold.
        if (sum > 0.0)
            factor = 4.0 / sum;
    }
    // The negated comparison also catches NaN.
    if (! (factor > 0.0) || ! std::isfinite (factor))
        return;
    for (float& x : resampled)
        x = static_cast<float> (double (x) * factor);
}
} // namespace

template <typename T>
CorvaneIRConvolver<T>::CorvaneIRConvolver (bool matchGain)
    : SpecializedAudioProcessor<T> (1, 1), matchGainAt440Hz (matchGain)
{
    // resetImpulseResponse copies its unit impulse without asking for capacity, so it relies on
    // the room reserved here.
    impulseResponse.ensureCapacity (4096);
    impulseResponse.clear();
    impulseResponse.setLength (4096);
    impulseResponse.getChannel (0)[0] = 1.0f;
}

template <typename T>
bool CorvaneIRConvolver<T>::loadConverted (const float* samples, int length, float sourceRate, float rate)
{
    const double convertedLength = std::ceil (double (rate) * double (length) / double (sourceRate));
    // Tested as a double before the cast, and negated so that NaN fails as well. 2048 samples from
    // 44100 to 48000 Hz need 2229.1, rounded up to 2230.
    if (! (convertedLength >= 1.0 && convertedLength <= double (maximumLength)))
        return false;
    std::vector<float> converted (static_cast<size_t> (convertedLength));
    if (! resampleMinimumPhase (samples, length, converted.data(), static_cast<int> (converted.size()), sourceRate,
                                rate))
        return false;
    correctLevel (converted, rate, samples, length, sourceRate, matchGainAt440Hz);
    // Loaded only once conversion has succeeded; until then the previous response stays in place.
    convolver.load (converted.data(), static_cast<int32_t> (converted.size()));
    return true;
}

template <typename T>
bool CorvaneIRConvolver<T>::setImpulseResponse (const float* samples, int length, float sampleRate)
{
    if (samples == nullptr || length < 1 || length > maximumLength || ! std::isfinite (sampleRate)
        || sampleRate <= 0.0f)
        return false;
    // A single NaN or infinity would spread through the convolution into the output.
    if (! std::all_of (samples, samples + length, [] (float x) { return std::isfinite (x); }))
        return false;
    const std::lock_guard<std::recursive_mutex> configuring (configurationLock);
    // Room is secured before the convolver is touched, so a failure here changes neither the
    // response in use nor the stored source.
    if (! impulseResponse.ensureCapacity (length))
        return false;

    const float rate = this->getSampleRate();
    if (sampleRate != rate)
    {
        if (! loadConverted (samples, length, sampleRate, rate))
            return false;
    }
    else
    {
        // At equal rates the samples go in unchanged, without the level correction.
        convolver.load (samples, length);
    }
    // Stores the original rather than the converted samples, as later rate changes start from it.
    std::copy (samples, samples + length, impulseResponse.getChannel (0));
    impulseResponse.setLength (length);
    impulseResponseSampleRate = sampleRate;
    identity = false;
    return true;
}

template <typename T>
void CorvaneIRConvolver<T>::resetImpulseResponse()
{
    const std::lock_guard<std::recursive_mutex> configuring (configurationLock);
    convolver.load (unitImpulse64.data(), static_cast<int32_t> (unitImpulse64.size()));
    std::copy (unitImpulse64.begin(), unitImpulse64.end(), impulseResponse.getChannel (0));
    impulseResponse.setLength (static_cast<int> (unitImpulse64.size()));
    impulseResponseSampleRate = this->getSampleRate();
    identity = true;
}

template <typename T>
void CorvaneIRConvolver<T>::setSampleRate (float rate)
{
    const std::lock_guard<std::recursive_mutex> configuring (configurationLock);
    SpecializedAudioProcessor<T>::setSampleRate (rate);
}

template <typename T>
void CorvaneIRConvolver<T>::setBlockSize (int size)
{
    const std::lock_guard<std::recursive_mutex> configuring (configurationLock);
    SpecializedAudioProcessor<T>::setBlockSize (size);
}

template <typename T>
void CorvaneIRConvolver<T>::onSampleRateChangedFrom (float, float newRate)
{
    if (identity)
    {
        // A unit impulse is right at any rate, whereas conversion could rescale it, to a magnitude
        // sum of 4 when matchGainAt440Hz is off. This call takes the configuration lock again if
        // the caller holds it, which the recursive mutex allows.
        resetImpulseResponse();
        return;
    }
    // Always from the stored source, so the response in use is minimum-phase after any change.
    loadConverted (impulseResponse.getChannel (0), impulseResponse.getLength(), impulseResponseSampleRate, newRate);
}

template <typename T>
void CorvaneIRConvolver<T>::onBlockSizeChanged (int newSize)
{
    convolver.setBlockSize (newSize);
}

template <typename T>
void CorvaneIRConvolver<T>::onReset()
{
    // Every history goes, the input partitions as well as the overlap: both carry the tail.
    convolver.getActive().reset();
}

template <typename T>
void CorvaneIRConvolver<T>::processActiveFloat0 (const float* input, float* output, int numSamples)
{
    // With the flag set, a newly loaded response is not picked up here and has to be taken
    // elsewhere.
    if (! responsesTakenByOwner)
        convolver.takeLatest();
    convolver.getActive().process (input, output, numSamples);
    // Read once, so the whole block gets the same gain; relaxed order is enough because no other
    // data depends on it.
    const float g = gain.load (std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
        output[i] *= g;
}

// The member definitions are visible only in this source file, so other sources can link against
// the float version alone.
template class CorvaneIRConvolver<float>;

} // namespace Norvex
