/*
 * Turns signal levels into smoothed gains, one sample at a time, for a gate and for compressors
 * with a hard or a soft knee. Each processor moves a single envelope towards a target, with the
 * attack coefficient when rising and the release coefficient otherwise, then derives the gain from
 * it and multiplies the input. The envelope's unit differs: an opening from 0 to 1 in the gate,
 * decibels above the threshold in the hard-knee compressor, and a level in decibels in the
 * soft-knee one. State carries over between calls, so samples must arrive in order.
 */
#include "framework/dsp/DynamicsCores.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

// The share of the remaining distance covered per sample. At 44100 Hz and 10 ms, 441 samples, it
// is 1 - e^(-1/441), about 0.00227, so a step input is about 63% reached after 10 ms. A time of 0
// gives 1, which follows the input at once.
template <typename T>
double EnvelopeDetector<T>::coefficientFor (float rate, double timeMs)
{
    return 1.0 - std::exp (-1000.0 / ((double) rate * timeMs));
}

template <typename T>
void EnvelopeDetector<T>::setSampleRate (float rate)
{
    sampleRate = rate;
    coefficient = (T) coefficientFor (rate, (double) timeMs);
}

template <typename T>
T EnvelopeDetector<T>::process (T x)
{
    state += (x - state) * coefficient;
    return state;
}

// Keeps the running value in the caller's variable and leaves the detector's own state alone, so
// one coefficient can smooth several signals.
template <typename T>
T EnvelopeDetector<T>::process (T* statePtr, T x) const
{
    *statePtr += (x - *statePtr) * coefficient;
    return *statePtr;
}

template <typename T>
void EnvelopeDetector<T>::processBlock (const T* in, T* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = process (in[i]);
}

template <typename T>
void EnvelopeDetector<T>::processBlockAbs (const T* in, T* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = process (std::abs (in[i]));
}

template <typename T>
void EnvelopeDetector<T>::followBlockAbs (const T* in, int n)
{
    for (int i = 0; i < n; ++i)
        process (std::abs (in[i]));
}

template <typename T>
T EnvelopeDetector<T>::processAbs (T x)
{
    return process (std::abs (x));
}

template <typename T>
void BaseDynamicProcessor<T>::setAttack (double ms)
{
    // The time is stored as well as the coefficient because setSampleRate derives the coefficient
    // again from it; time and rate may therefore be set in either order.
    attack.timeMs = (T) ms;
    attack.coefficient = (T) EnvelopeDetector<T>::coefficientFor (attack.sampleRate, ms);
}

template <typename T>
void BaseDynamicProcessor<T>::setRelease (double ms)
{
    release.timeMs = (T) ms;
    release.coefficient = (T) EnvelopeDetector<T>::coefficientFor (release.sampleRate, ms);
}

template <typename T>
void BaseDynamicProcessor<T>::setAttackAndRelease (double attackMs, double releaseMs)
{
    setAttack (attackMs);
    setRelease (releaseMs);
}

template <typename T>
void BaseDynamicProcessor<T>::setThreshold (double dB)
{
    thresholdDb = dB;
    // The gate compares against this linear value, the compressors against the decibel one: -20 dB
    // is stored as 0.1.
    thresholdLinear = std::pow (10.0, dB / 20.0);
}

template <typename T>
void BaseDynamicProcessor<T>::setSampleRate (float rate)
{
    attack.setSampleRate (rate);
    release.setSampleRate (rate);
}

template <typename T>
void BaseDynamicProcessor<T>::processBlock (const T* in, T* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = processSample (in[i]);
}

template <typename T>
void Gate<T>::reset()
{
    this->attack.state = 0;
    this->release.state = 0;
    this->envelope = 0.0;
}

template <typename T>
T Gate<T>::processSample (T x)
{
    // A level exactly at the threshold counts as below it.
    const double target = this->thresholdLinear < std::abs ((double) x) ? 1.0 : 0.0;
    // Attack opens the gate and release closes it. With an attack coefficient of 0.25, a closed
    // gate goes to 0.25 and then 0.4375 on two samples above the threshold.
    const double c = this->envelope < target ? this->attack.coefficient : this->release.coefficient;
    this->envelope += (target - this->envelope) * c;
    gain = this->envelope;
    return x * this->envelope;
}

template <typename T>
void Compressor<T>::reset()
{
    this->attack.state = 0;
    this->release.state = 0;
    this->envelope = 0.0;
    gain = 1.0;
}

template <typename T>
T Compressor<T>::process (T side, T x)
{
    double g = 1.0;
    return computeGain (&g, side, x);
}

template <typename T>
void Compressor<T>::processBlock (const T* side, const T* in, T* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = process (side[i], in[i]);
}

template <typename T>
T Compressor<T>::process (double* gainOut, T x)
{
    return computeGain (gainOut, x, x);
}

template <typename T>
T Compressor<T>::process (double* gainOut, T side, T x)
{
    return computeGain (gainOut, side, x);
}

template <typename T>
void Compressor<T>::processBlock (const T* in, T* out, double* gainsOut, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = computeGain (gainsOut + i, in[i], in[i]);
}

template <typename T>
void Compressor<T>::processBlock (const T* side, const T* in, T* out, double* gainsOut, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = computeGain (gainsOut + i, side[i], in[i]);
}

template <typename T>
T Compressor<T>::computeGain (double* gainOut, T side, T x)
{
    const double magnitude = std::abs ((double) side);
    // A zero side input has no overshoot.
    const double over = magnitude > 0.0 ? std::max (0.0, 20.0 * std::log10 (magnitude) - this->thresholdDb) : 0.0;
    // The smoothing works on decibels of overshoot, not on the gain, so attack and release times
    // describe how the overshoot moves.
    const double c = over > this->envelope ? this->attack.coefficient : this->release.coefficient;
    this->envelope += (over - this->envelope) * c;

    const double g = hardKneeGain (this->envelope);
    *gainOut = g;
    gain = g;
    return x * g;
}

template <typename T>
bool Compressor<T>::restsOnSilentSide() const
{
    // A zero side input has no overshoot, so the envelope takes release steps towards zero; a
    // finite, positive gain keeps a zero input zero.
    const double e = this->envelope;
    const double g = hardKneeGain (e);
    // The exact comparison works because computeGain stores the result of the same function; it
    // fails once a changed slope gives the current envelope another gain. The test e >= 0 also
    // turns away a NaN envelope, for which hardKneeGain returns 1.
    return e >= 0.0 && g == gain && std::isfinite (g) && g > 0.0;
}

template <typename T>
void Compressor<T>::followSilentSide (int numSamples)
{
    if (numSamples < 1)
        return;
    // An envelope released below negligibleOvershootDb is let go to zero: its gain differs from 1
    // by far less than a 24-bit step, and its steps would otherwise end at the smallest subnormal,
    // never at zero, each a slow one.
    constexpr double negligibleOvershootDb = 1.0e-30;
    double e = this->envelope;
    const double c = this->release.coefficient;
    // Takes the same release steps computeGain would take on zero side input, but stops early once
    // the envelope is negligible. From 12 dB with a 441-sample release that is after roughly
    // 31,600 steps, however large numSamples is.
    for (int i = 0; i < numSamples && std::abs (e) >= negligibleOvershootDb; ++i)
        e += (0.0 - e) * c;
    if (std::abs (e) < negligibleOvershootDb)
        e = 0.0;
    this->envelope = e;
    gain = hardKneeGain (e);
}

template <typename T>
double Compressor<T>::hardKneeGain (double e) const
{
    if (! (e > 0.0))
        return 1.0;
    // In effect 10^((slope - 1) * e / 20): with slope 0.25, 12 dB of overshoot becomes 3 dB, a cut
    // of 9 dB and a gain of about 0.355.
    return std::pow (10.0, ((slope * e + this->thresholdDb) - (this->thresholdDb + e)) * 0.05);
}

template <typename T>
void SoftKneeCompressor<T>::updateKnee()
{
    // These three values depend on threshold, slope and knee width, so each setter stores its
    // value first and then calls this. For -20 dB, slope 0.25 and a 6 dB knee they are -23, -17
    // and 0.0625.
    kneeStart = this->thresholdDb - kneeDb / 2.0;
    kneeEnd = this->thresholdDb + kneeDb / 2.0;
    // With no knee the factor is never read; keep it finite instead of dividing by zero.
    kneeFactor = kneeDb != 0.0 ? (1.0 - this->slope) / (2.0 * kneeDb) : 0.0;
}

template <typename T>
void SoftKneeCompressor<T>::setThreshold (double dB)
{
    Compressor<T>::setThreshold (dB);
    updateKnee();
}

template <typename T>
void SoftKneeCompressor<T>::setSlope (double newSlope)
{
    this->slope = newSlope;
    updateKnee();
}

template <typename T>
void SoftKneeCompressor<T>::setKnee (double dB)
{
    kneeDb = dB;
    updateKnee();
}

template <typename T>
T SoftKneeCompressor<T>::computeGain (double* gainOut, T side, T x)
{
    // log10(0) is -inf, which the knee floor turns into the knee start.
    const double level = std::max (kneeStart, 20.0 * std::log10 (std::abs ((double) side)));
    const double c = level > this->envelope ? this->attack.coefficient : this->release.coefficient;
    this->envelope += (level - this->envelope) * c;

    const double e = this->envelope;
    // The curve meets the straight line at the knee's end: with the values from updateKnee's
    // example, -17 dB gives -(6 * 6) * 0.0625 = -2.25 dB, and the line gives (-20 + 17) * 0.75 =
    // -2.25 dB. Without a knee, start and end both equal the threshold and the middle case is
    // skipped.
    double dB = 0.0;
    if (e <= kneeStart)
        dB = 0.0;
    else if (kneeDb > 0.0 && e < kneeEnd)
        dB = -((e - kneeStart) * (e - kneeStart)) * kneeFactor;
    else
        dB = (this->thresholdDb - e) * (1.0 - this->slope);

    const double g = std::pow (10.0, dB * 0.05);
    *gainOut = g;
    this->gain = g;
    return x * g;
}

// The template bodies are in this source file, so another sample type needs its own instantiation
// here before other sources can link to it.
template class EnvelopeDetector<float>;
template class EnvelopeDetector<double>;
template class BaseDynamicProcessor<double>;
template class Gate<double>;
template class Compressor<double>;
template class SoftKneeCompressor<double>;

} // namespace Norvex
