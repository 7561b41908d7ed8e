/*
 * Averages the magnitude spectrum of a stream over overlapping frames. Incoming samples slide
 * through a window kept in time order, and once it has filled, each further hop hands the whole
 * window to processFrame, which adds that frame's bin magnitudes to running sums. getResult
 * divides the sums by the frame count without changing them, so it can be read in mid-stream.
 * Nothing here locks, so pushing, reading and resetting must not overlap.
 */
#include "zezida_voradi/player/MagnitudeAverager.h"

#include "framework/dsp/WindowFunctions.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

template <typename T>
CircularBuffer<T>::CircularBuffer (int windowSize)
    : data (static_cast<size_t> (std::max (0, windowSize)), T (0)), size (std::max (0, windowSize))
{
}

template <typename T>
void CircularBuffer<T>::push (T sample)
{
    push (&sample, 1);
}

template <typename T>
void CircularBuffer<T>::push (const T* samples, int count)
{
    if (count <= 0 || size == 0)
        return;
    if (count >= size)
    {
        std::copy (samples + count - size, samples + count, data.begin());
        return;
    }
    // Shifting left within one vector works with std::copy because the destination starts before
    // the source. Every push moves the kept samples, so its cost follows the window size, not just
    // count.
    std::copy (data.begin() + count, data.end(), data.begin());
    std::copy (samples, samples + count, data.end() - count);
}

template <typename T>
void CircularBuffer<T>::clear()
{
    std::fill (data.begin(), data.end(), T (0));
}

// The hop is held to 1 … frame, so a frame of 512 with the default hop of 1024 advances by 512.
template <typename T>
FrameAccumulator<T>::FrameAccumulator (int frame, int hop)
    : window (frame), frameSize (frame), hopSize (std::clamp (hop, 1, std::max (1, frame)))
{
}

template <typename T>
void FrameAccumulator<T>::reset()
{
    totalFrameSamples = 0;
    onReset();
    window.clear();
    frameCount = 0;
    filled = 0;
}

template <typename T>
int64_t FrameAccumulator<T>::samplesCovered() const
{
    if (frameCount == 0)
        return 0;
    // Overlap counts once: 3 frames of 4096 at hop 1024 span 3 * 1024 + 3072 = 6144 samples, while
    // totalFrameSamples reads 12288.
    return frameCount * hopSize + frameSize - hopSize;
}

template <typename T>
void FrameAccumulator<T>::push (const T* samples, int count)
{
    int used = 0;
    while (used < count)
    {
        // Stopping exactly at a full window keeps a large push from sliding past a frame boundary,
        // so results don't depend on how the stream is cut into blocks.
        const int k = std::min ({ count - used, hopSize, frameSize - filled });
        window.push (samples + used, k);
        used += k;
        filled += k;
        if (filled >= frameSize)
        {
            processFrame (window.getData());
            totalFrameSamples += frameSize;
            ++frameCount;
            // The overlap stays counted as filled: with 4096 and 1024 it drops to 3072, so 1024
            // new samples complete the next frame.
            filled -= hopSize;
        }
    }
}

template <typename T>
SpectrumAccumulator<T>::SpectrumAccumulator (int size, int windowType)
    : FrameAccumulator<T> (size, defaultHopSize), fftSize (size), magnitudeSum (static_cast<size_t> (size + 2), T (0)),
      work (static_cast<size_t> (size + 2), T (0)), windowFunction (static_cast<size_t> (size), T (0)),
      imaginary (static_cast<size_t> (size / 2 + 1), T (0))
{
    fft.setSize (static_cast<std::size_t> (size));
    std::vector<double> w (static_cast<size_t> (size), 0.0);
    computeWindow (w.data(), size, windowType);
    double sum = 0.0;
    for (int i = 0; i < size; ++i)
    {
        windowFunction[static_cast<size_t> (i)] = static_cast<T> (w[static_cast<size_t> (i)]);
        sum += w[static_cast<size_t> (i)];
    }
    // A window averaging 0.5 gives a gain of 2; one summing to zero falls back to 1 instead of
    // dividing by zero.
    windowGain = sum != 0.0 ? static_cast<T> (size / sum) : T (1);
}

template <typename T>
void SpectrumAccumulator<T>::processFrame (const T* frame)
{
    const int n = fftSize;
    for (int i = 0; i < n; ++i)
        work[static_cast<size_t> (i)] = frame[i] * windowFunction[static_cast<size_t> (i)];
    // Bins 0 … N/2: the real parts land in work, the imaginary parts beside them.
    fft.forward (work.data(), work.data(), imaginary.data());
    for (int k = 0; k <= n / 2; ++k)
    {
        const T re = work[static_cast<size_t> (k)] * windowGain;
        const T im = imaginary[static_cast<size_t> (k)] * windowGain;
        magnitudeSum[static_cast<size_t> (2 * k)] += std::sqrt (re * re + im * im);
    }
}

template <typename T>
void SpectrumAccumulator<T>::getResult (T* output)
{
    const T frames = this->frameCount > 0 ? static_cast<T> (this->frameCount) : T (1);
    for (size_t i = 0; i < magnitudeSum.size(); ++i)
        output[i] = this->frameCount > 0 ? magnitudeSum[i] / frames : T (0);
}

template <typename T>
void SpectrumAccumulator<T>::onReset()
{
    std::fill (magnitudeSum.begin(), magnitudeSum.end(), T (0));
    std::fill (work.begin(), work.end(), T (0));
}

template class CircularBuffer<double>;
template class FrameAccumulator<double>;
template class SpectrumAccumulator<double>;

} // namespace Norvex
