#pragma once

#include "framework/dsp/AlignedBuffer.h"
#include "framework/dsp/OouraFFTProcessor.h"

namespace Norvex
{

// Short-time Fourier engine: cuts a stream into Hann-windowed frames of N samples every H samples,
// zero-pads them to N x P, hands each spectrum to the subclass and overlap-adds the inverse
// transforms back into a stream. Frame, hop and padding grow with the rate factor d (1 up to
// 44.1 kHz, then the power of two at or above rate / 44100).
//
// Every sample leaves exactly N samples after it entered, whatever the block sizes: hops collect
// in an input hop while the previous output hop is played, so no host block size leaves gaps.
// Buffers are sized only at construction and on a change of the rate factor, off the audio thread.
template <typename T>
class FrequencySpectrumProcessor
{
public:
    FrequencySpectrumProcessor (int frameLength, int hopLength, int paddingFactor, float sampleRate = 44100.0f);
    virtual ~FrequencySpectrumProcessor() = 0;

    FrequencySpectrumProcessor (const FrequencySpectrumProcessor&) = delete;
    FrequencySpectrumProcessor& operator= (const FrequencySpectrumProcessor&) = delete;

    // One block of any length; input and output may be the same buffer.
    void process (const T* input, T* output, int numSamples);

    // Rebuilds the buffers when the rate factor changes.
    void setSampleRate (float rate);
    void setBlockSize (int numSamples) { blockSizeChanged (numSamples); }
    // Clears all audio and the subclass's state.
    void reset();
    // Every buffer of audio holds only zeros (either sign): silence in gives zeros out, and only the
    // place in the hop and what the subclass keeps from frame to frame move on. Reads every buffer:
    // ask rarely. Audio thread.
    bool holdsOnlySilence() const;
    // What processing numSamples of exact zeros does to an engine that holds only silence: the place
    // in the hop moves on and each hop completed hands the subclass a silent spectrum
    // (silentSpectrum). Audio thread.
    void skipSilence (int numSamples);

    int getLatency() const { return frameSize; }
    int getFrameSize() const { return frameSize; }
    int getHopSize() const { return hopSize; }
    int getPaddingFactor() const { return padding; }
    int getOverlap() const { return overlap; }
    int getNumBins() const { return bins; }
    int getRateFactor() const { return rateFactor; }

protected:
    virtual void hopReceived (T*, int) {}
    // Spectrum of one frame (the usual DFT, bins 0 .. N x P / 2) to the spectrum to resynthesise.
    virtual void processSpectrum (const T* inReal, const T* inImag, T* outReal, T* outImag, int numBins) = 0;
    virtual void hopProduced (T*, int) {}
    // A frame of zeros skipped in silence: by default its (zero) spectrum is processed and the
    // result, zeros, left unused; a subclass may move its state on more cheaply.
    virtual void silentSpectrum (const T* zeroReal, const T* zeroImag, T* outReal, T* outImag, int numBins)
    {
        processSpectrum (zeroReal, zeroImag, outReal, outImag, numBins);
    }
    virtual void sampleRateChanged (float) {}
    virtual void blockSizeChanged (int) {}
    virtual void resetState() {}
    virtual void sizesChanged (int, int, int) {}

private:
    static int rateFactorFor (float rate);
    void rebuild();
    void processHop();

    const int baseFrame;
    const int baseHop;
    const int basePadding;
    float sampleRate;
    int rateFactor = 1;
    int frameSize = 0;
    int hopSize = 0;
    int padding = 0;
    int overlap = 0;
    int bins = 0;

    OouraFFTProcessor fft;
    AlignedBuffer<T> inputHop;
    AlignedBuffer<T> outputHop;
    int hopFill = 0;
    AlignedBuffer<T> analysisFrame;
    AlignedBuffer<T> windowedFrame;
    AlignedBuffer<T> synthesisFrame;
    AlignedBuffer<T> overlapSum;
    AlignedBuffer<T> analysisWindow;
    AlignedBuffer<T> synthesisWindow;
    AlignedBuffer<T> inputReal, inputImag, outputReal, outputImag;
    bool inputSpectrumCleared = false; // the input spectrum holds the zeros skipSilence hands on
};

extern template class FrequencySpectrumProcessor<double>;

} // namespace Norvex
