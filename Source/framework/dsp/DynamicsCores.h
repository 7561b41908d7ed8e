#pragma once

// Sample-by-sample dynamics cores: a one-pole envelope follower, a gate and
// hard- and soft-knee compressors. Owners feed them one sample at a time and
// may set their fields directly; nothing here allocates.

namespace Norvex
{

template <typename T>
class EnvelopeDetector
{
public:
    EnvelopeDetector() = default;
    virtual ~EnvelopeDetector() = default;

    // Stores the rate and recomputes the coefficient from the stored time.
    virtual void setSampleRate (float rate);
    virtual T process (T x);
    virtual T process (T* statePtr, T x) const;
    virtual void processBlock (const T* in, T* out, int n);
    virtual void processBlockAbs (const T* in, T* out, int n);
    virtual void followBlockAbs (const T* in, int n);
    virtual T processAbs (T x);
    virtual void reset() { state = 0; }
    virtual void setState (T value) { state = value; }

    // 1 - exp(-1000 / (rate * ms)): the per-sample step of a one-pole follower.
    static double coefficientFor (float rate, double timeMs);

    float sampleRate = 44100.0f;
    T timeMs = 0;
    T coefficient = 0;
    T state = 0;
};

template <typename T>
class BaseDynamicProcessor
{
public:
    BaseDynamicProcessor() = default;

    virtual void setAttack (double ms);
    virtual double getAttack() const { return attack.timeMs; }
    virtual void setRelease (double ms);
    virtual double getRelease() const { return release.timeMs; }
    virtual void setAttackAndRelease (double attackMs, double releaseMs);
    virtual void setThreshold (double dB);
    virtual double getThreshold() const { return thresholdDb; }
    virtual void setSampleRate (float rate);
    virtual void reset() = 0;
    virtual ~BaseDynamicProcessor() = default;
    virtual T processSample (T x) = 0;
    virtual void processBlock (const T* in, T* out, int n);

    double thresholdLinear = 1.0;
    double thresholdDb = 0.0;
    EnvelopeDetector<T> attack;
    EnvelopeDetector<T> release;
    double envelope = 0.0;
};

// Opens (gain towards 1) while |x| is above the threshold, closes otherwise;
// no hold and no hysteresis.
template <typename T>
class Gate : public BaseDynamicProcessor<T>
{
public:
    void reset() override;
    T processSample (T x) override;

    double gain = 1.0;
};

// Feed-forward hard-knee compressor working on the smoothed overshoot in dB.
template <typename T>
class Compressor : public BaseDynamicProcessor<T>
{
public:
    void reset() override;
    T processSample (T x) override { return process (x, x); }

    virtual void setSlope (double newSlope) { slope = newSlope; }
    virtual double getGain() const { return gain; }
    virtual T process (T side, T x);
    virtual void processBlock (const T* side, const T* in, T* out, int n);
    virtual T process (double* gainOut, T x);
    virtual T process (double* gainOut, T side, T x);
    virtual void processBlock (const T* in, T* out, double* gainsOut, int n);
    virtual void processBlock (const T* side, const T* in, T* out, double* gainsOut, int n);
    virtual T computeGain (double* gainOut, T side, T x);
    // This hard knee fed silence on both inputs gives silence out whatever its envelope, which only
    // falls by release steps: true while the envelope is not negative and the gain is the one it
    // gives.
    bool restsOnSilentSide() const;
    // The release steps and gain of numSamples of side silence, exactly as computeGain takes them,
    // without the output.
    void followSilentSide (int numSamples);
    // The gain of this hard knee at an envelope (an overshoot in dB).
    double hardKneeGain (double envelope) const;

    using BaseDynamicProcessor<T>::processBlock;

    double slope = 1.0;
    double gain = 1.0;
};

// Compressor whose envelope is an absolute level in dB, with a quadratic knee
// of width kneeDb centred on the threshold.
template <typename T>
class SoftKneeCompressor : public Compressor<T>
{
public:
    void setThreshold (double dB) override;
    void setSlope (double newSlope) override;
    T computeGain (double* gainOut, T side, T x) override;

    virtual void setKnee (double dB);
    virtual double getKnee() const { return kneeDb; }

    double kneeDb = 0.0;
    double kneeStart = 0.0;
    double kneeEnd = 0.0;
    double kneeFactor = 0.0;

private:
    void updateKnee();
};

} // namespace Norvex
