#pragma once

#include "framework/core/PointersArray.h"
#include "framework/core/Uncopyable.h"
#include "framework/dsp/AlignedBuffer.h"
#include "framework/dsp/FFTConvolver.h"
#include "framework/dsp/InstructionSet.h"
#include "framework/dsp/SampleTypeProcessors.h"
#include "framework/dsp/WindowFunctions.h"

#include <cstdint>

namespace Norvex
{
// Runs a wrapped processor at `factor` times the host rate: zero-stuffing, a windowed-sinc FIR
// low-pass done by FFT convolution, the processor at the high rate, the same low-pass again and
// decimation. Latency (host samples) = (peak index of the up kernel + of the down kernel) / factor.
template <typename T, InstructionSet Set>
class FFTConvolutionFIROversamplerWrapper : public SpecializedAudioProcessor<double>, private Uncopyable
{
public:
    explicit FFTConvolutionFIROversamplerWrapper (int32_t oversamplingFactor = 4, int32_t filterLength = 33,
                                                  int32_t windowType = KaiserWindow);
    ~FFTConvolutionFIROversamplerWrapper() override;

    // Takes ownership; the processor runs at factor x the wrapper's rate. Replaces (deletes) any
    // processor held so far.
    void setProcessor (SpecializedAudioProcessor<double>* processor);
    int32_t getNumProcessors() const { return processors.size(); }
    SpecializedAudioProcessor<double>* getProcessor (int32_t index) const { return processors[index]; }

    // Designs both kernels for the current factor and loads the four convolvers.
    void designFIRFilter();
    void ensureBufferSize (int32_t n);

    int32_t getFactor() const { return factor; }
    int32_t getLatencySamples() const { return latency; }
    float getActiveLatency() const override;

protected:
    // Skipped on silence by an owner that tells when its output can no longer be heard: the filter
    // histories (holding at most that) are flushed once, then every wrapped processor moves on by
    // the samples it would have run. Audio thread.
    void onSilenceSkipped (int numSamples) override;
    void onSampleRateChanged (float rate) override;
    void onBlockSizeChanged (int size) override;
    void onReset() override;
    void onTempoChanged (float newTempo) override;
    void onContextChanged (uint64_t newContext) override;

    void processActiveDouble0 (const double* input, double* output, int numSamples) override;
    void processActiveDouble2 (const double* input, double* left, double* right, int numSamples) override;
    void processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                               int numSamples) override;

private:
    using Convolver = FFTConvolver<double, Set>;
    using Layout2Function = void (FFTConvolutionFIROversamplerWrapper::*) (const double*, double*, double*, int);
    using Layout3Function = void (FFTConvolutionFIROversamplerWrapper::*) (const double*, const double*, double*,
                                                                           double*, int);

    template <typename Body>
    void forEachPiece (int n, Body&& body);
    void upsample (Convolver& filter, const double* input, double* output, int n);
    void downsample (Convolver& filter, const double* input, double* output, int n);
    void runMono (SpecializedAudioProcessor<double>* processor, const double* input, double* output, int t);

    void processMono (const double* input, double* output, int n);
    void processOneInTwoOut (const double* input, double* left, double* right, int n);
    void processMonoAndCopy (const double* input, double* left, double* right, int n);
    void processOneProcessorStereo (const double* inLeft, const double* inRight, double* left, double* right, int n);
    void processDualMono (const double* inLeft, const double* inRight, double* left, double* right, int n);

    int32_t upFilterLength;
    int32_t downFilterLength;
    int32_t upWindowType;
    int32_t downWindowType;
    int32_t latencyFactor;
    int32_t factor;
    int32_t latency = 0;
    int32_t bufferCapacity = 0;
    AlignedBuffer<double> workBuffer;
    AlignedBuffer<double> upsampledLeft;
    AlignedBuffer<double> upsampledRight;
    AlignedBuffer<double> processedLeft;
    AlignedBuffer<double> processedRight;
    Convolver upFilterLeft, downFilterLeft, upFilterRight, downFilterRight;
    OwnedPointersArray<SpecializedAudioProcessor<double>> processors;
    Layout2Function processLayout2;
    Layout3Function processLayout3;
    bool flushedForSilence = false; // audio thread: since the last block that ran
};

extern template class FFTConvolutionFIROversamplerWrapper<double, InstructionSet::TwoLaneVector>;
} // namespace Norvex
