/*
 * Turns a stream of samples into overlapping spectra and back. process plays one finished hop
 * while it collects the next, and a full hop runs processHop, which slides the analysis frame,
 * transforms it, lets the subclass fill the output spectrum and overlap-adds the result. hopFill,
 * the place in the hop, is shared with skipSilence, so either can take over in mid-hop as long as
 * the buffers hold only silence when samples are skipped. rebuild derives the sizes from the base
 * sizes and the rate factor.
 */
#include "dsp/effects/pitch/ShortTimeFourierProcessor.h"

#include "framework/dsp/WindowFunctions.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Norvex
{

template <typename T>
FrequencySpectrumProcessor<T>::FrequencySpectrumProcessor (int frameLength, int hopLength, int paddingFactor,
                                                           float rate)
    : baseFrame (frameLength), baseHop (hopLength), basePadding (paddingFactor), sampleRate (rate),
      rateFactor (rateFactorFor (rate))
{
    // No hook is called from here, since a virtual call in a constructor does not reach the
    // subclass: it reads the first sizes through the getters.
    rebuild();
}

// Pure virtual in the class, yet the body is needed because the destructor of each subclass calls
// it.
template <typename T>
FrequencySpectrumProcessor<T>::~FrequencySpectrumProcessor() = default;

// The quotient is truncated before it is rounded up to a power of two: 48 kHz gives 1, 96 kHz
// gives 2 (from 2.18), and a quotient of 3 gives 4.
template <typename T>
int FrequencySpectrumProcessor<T>::rateFactorFor (float rate)
{
    const int ratio = (int) (rate / 44100.0f);
    int factor = 1;
    while (factor < ratio)
        factor *= 2;
    return factor;
}

// Frame and padding both grow with the factor, so the transform grows with its square: 1024 x 4 is
// 4096 points at factor 1 and 2048 x 8 is 16384 at factor 2. The overlap keeps its value because
// frame and hop scale alike.
template <typename T>
void FrequencySpectrumProcessor<T>::rebuild()
{
    frameSize = baseFrame * rateFactor;
    hopSize = baseHop * rateFactor;
    padding = basePadding * rateFactor;
    overlap = baseFrame / baseHop;
    const int fftSize = frameSize * padding;
    bins = fftSize / 2 + 1;
    fft.setSize ((uint64_t) fftSize);

    inputHop.resizeAndClear (hopSize);
    outputHop.resizeAndClear (hopSize);
    hopFill = 0;
    analysisFrame.resizeAndClear (frameSize);
    windowedFrame.resizeAndClear (fftSize);
    synthesisFrame.resizeAndClear (fftSize);
    overlapSum.resizeAndClear (frameSize - hopSize);
    for (auto* spectrum : { &inputReal, &inputImag, &outputReal, &outputImag })
        spectrum->resizeAndClear (bins);

    std::vector<double> window ((size_t) frameSize);
    computeWindow (window.data(), frameSize, HannWindow);
    analysisWindow.resizeAndClear (frameSize);
    synthesisWindow.resizeAndClear (frameSize);
    for (int n = 0; n < frameSize; ++n)
        analysisWindow[n] = synthesisWindow[n] = (T) window[(size_t) n];

    // Normalise the synthesis window so that the overlapping analysis x synthesis products add up
    // to one in the steady state.
    std::vector<double> sum ((size_t) hopSize, 0.0);
    // Frame positions that are equal modulo the hop land on the same output sample, so one sum per
    // hop position is enough. This relies on the hop dividing the frame.
    for (int n = 0; n < frameSize; ++n)
        sum[(size_t) (n % hopSize)] += (double) analysisWindow[n] * (double) synthesisWindow[n];
    for (int n = 0; n < frameSize; ++n)
        synthesisWindow[n] = (T) ((double) synthesisWindow[n] / sum[(size_t) (n % hopSize)]);
}

template <typename T>
void FrequencySpectrumProcessor<T>::setSampleRate (float rate)
{
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    const int factor = rateFactorFor (rate);
    // A new rate with the same factor, such as 44.1 to 48 kHz, keeps the buffers and the audio in
    // them; only sampleRateChanged hears of it.
    if (factor != rateFactor)
    {
        rateFactor = factor;
        rebuild();
        resetState();
        sizesChanged (frameSize, hopSize, padding);
    }
    sampleRateChanged (rate);
}

template <typename T>
void FrequencySpectrumProcessor<T>::reset()
{
    inputHop.clear();
    outputHop.clear();
    hopFill = 0;
    analysisFrame.clear();
    synthesisFrame.clear();
    overlapSum.clear();
    resetState();
}

template <typename T>
void FrequencySpectrumProcessor<T>::process (const T* input, T* output, int numSamples)
{
    // The output hop still to play and the input hop being collected always add up to H samples.
    while (numSamples > 0)
    {
        // Stops at the hop boundary. With a hop of 128 and hopFill at 100, a block of 512 runs as
        // 28, 128, 128, 128 and 100.
        const int k = std::min (numSamples, hopSize - hopFill);
        for (int i = 0; i < k; ++i)
        {
            // Read before the output is written, which is what lets both pointers name the same
            // buffer.
            const T x = input[i];
            output[i] = outputHop[hopFill + i];
            inputHop[hopFill + i] = x;
        }
        hopFill += k;
        input += k;
        output += k;
        numSamples -= k;
        if (hopFill == hopSize)
        {
            processHop();
            hopFill = 0;
        }
    }
}

// The windowed and synthesis frames are left out because the next hop overwrites their audio
// before reading it.
template <typename T>
bool FrequencySpectrumProcessor<T>::holdsOnlySilence() const
{
    const auto zero = [] (const AlignedBuffer<T>& values)
    { return std::all_of (values.begin(), values.end(), [] (T x) { return x == T (0); }); };
    return zero (inputHop) && zero (outputHop) && zero (analysisFrame) && zero (overlapSum);
}

template <typename T>
void FrequencySpectrumProcessor<T>::skipSilence (int numSamples)
{
    while (numSamples > 0)
    {
        const int k = std::min (numSamples, hopSize - hopFill);
        hopFill += k;
        numSamples -= k;
        if (hopFill < hopSize)
            break;
        hopFill = 0;
        // A frame of zeros transforms to zeros: the buffers keep them, and so does the overlap.
        hopReceived (inputHop.data(), hopSize);
        // The flag lets a long silence clear the spectrum once; processHop lowers it again before
        // it writes a new one.
        if (! inputSpectrumCleared)
        {
            inputReal.clear();
            inputImag.clear();
            inputSpectrumCleared = true;
        }
        silentSpectrum (inputReal.data(), inputImag.data(), outputReal.data(), outputImag.data(), bins);
        hopProduced (outputHop.data(), hopSize);
    }
}

template <typename T>
void FrequencySpectrumProcessor<T>::processHop()
{
    inputSpectrumCleared = false;
    const int n = frameSize;
    const int h = hopSize;
    hopReceived (inputHop.data(), h);

    T* frame = analysisFrame.data();
    // The ranges overlap, hence memmove. The newest hop then goes at the end of the frame.
    std::memmove (frame, frame + h, (size_t) (n - h) * sizeof (T));
    std::memcpy (frame + n - h, inputHop.data(), (size_t) h * sizeof (T));
    // Only the first n slots are written, so the rest keep the zeros from rebuild and form the
    // padding.
    for (int i = 0; i < n; ++i)
        windowedFrame[i] = frame[i] * analysisWindow[i];

    fft.forwardToRealImagDouble (windowedFrame.data(), inputReal.data(), inputImag.data());
    processSpectrum (inputReal.data(), inputImag.data(), outputReal.data(), outputImag.data(), bins);
    fft.inverseFromRealImagDouble (synthesisFrame.data(), outputReal.data(), outputImag.data());

    T* result = synthesisFrame.data();
    for (int i = 0; i < n; ++i)
        result[i] *= synthesisWindow[i];
    T* sum = overlapSum.data();
    const int tail = n - h;
    for (int i = 0; i < h; ++i)
        outputHop[i] = result[i] + (i < tail ? sum[i] : T (0));
    // With a frame of 1024 and a hop of 128, 768 of the 896 sums move down and the last 128 are
    // cleared. When the tail is shorter than a hop nothing moves and all of it is cleared.
    std::memmove (sum, sum + std::min (h, tail), (size_t) std::max (tail - h, 0) * sizeof (T));
    std::fill (sum + std::max (tail - h, 0), sum + tail, T (0));
    for (int i = 0; i < tail; ++i)
        sum[i] += result[h + i];
    hopProduced (outputHop.data(), h);
}

template class FrequencySpectrumProcessor<double>;

} // namespace Norvex
