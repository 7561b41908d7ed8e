#pragma once

#include "framework/dsp/RealFFT.h"

#include <cstdint>
#include <vector>

namespace Norvex
{

// A sliding window of the newest samples: data[size − 1] is always the newest.
template <typename T>
class CircularBuffer
{
public:
    explicit CircularBuffer (int size);
    virtual ~CircularBuffer() = default;

    virtual void push (T sample);
    virtual void push (const T* samples, int count);

    void clear();
    const T* getData() const { return data.data(); }
    int getSize() const { return size; }

private:
    std::vector<T> data;
    int size;
};

// Feeds overlapping frames of a stream to processFrame: a frame every hopSize samples once the
// window has filled.
template <typename T>
class FrameAccumulator
{
public:
    FrameAccumulator (int frameSize, int hopSize);
    virtual ~FrameAccumulator() = default;

    virtual void reset();
    // Samples the analysed frames span: 0 before the first frame.
    virtual int64_t samplesCovered() const;
    virtual void push (const T* samples, int count);
    virtual void getResult (T* output) = 0;

    int64_t getFrameCount() const { return frameCount; }
    int64_t getTotalFrameSamples() const { return totalFrameSamples; }
    int getFilled() const { return filled; }
    int getFrameSize() const { return frameSize; }
    int getHopSize() const { return hopSize; }

protected:
    virtual void processFrame (const T* frame) = 0;
    virtual void onReset() {}

    int64_t totalFrameSamples = 0;
    int64_t frameCount = 0;
    CircularBuffer<T> window;
    int frameSize;
    int hopSize;
    int filled = 0;
};

/**
    The average magnitude spectrum of a stream: each frame of N samples (hop 1024) is windowed,
    transformed and scaled by the window's inverse mean, and the magnitude of each bin k = 0 … N/2 is
    summed into entry 2k of N + 2 values (odd entries stay 0). getResult divides by the frame count.
    Allocates only at construction.
*/
template <typename T>
class SpectrumAccumulator : public FrameAccumulator<T>
{
public:
    static constexpr int defaultHopSize = 1024;

    SpectrumAccumulator (int fftSize, int windowType);

    // N + 2 values.
    void getResult (T* output) override;

    int getFftSize() const { return fftSize; }
    T getWindowGain() const { return windowGain; }

protected:
    void processFrame (const T* frame) override;
    void onReset() override;

private:
    int fftSize;
    std::vector<T> magnitudeSum;
    std::vector<T> work;
    std::vector<T> windowFunction;
    std::vector<T> imaginary;
    T windowGain = 1;
    RealFFT<T> fft;
};

extern template class CircularBuffer<double>;
extern template class FrameAccumulator<double>;
extern template class SpectrumAccumulator<double>;

} // namespace Norvex
