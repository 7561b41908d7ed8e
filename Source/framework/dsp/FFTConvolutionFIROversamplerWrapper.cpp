/*
 * Runs a held processor at a multiple of the host rate. upsample zero-stuffs and low-passes a
 * block, the processor works on it at the high rate, and downsample low-passes again and
 * decimates; forEachPiece cuts the block to what the buffers hold. setProcessor chooses the mono
 * or stereo route as member-function pointers, which the processActiveDouble methods for two
 * outputs call. The four convolvers carry the signal history between blocks, while the buffers are
 * scratch. Until the buffers have a size, a factor above 1 gives only silence; factor 1 goes
 * straight to the processor.
 */
#include "framework/dsp/FFTConvolutionFIROversamplerWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Norvex
{
namespace
{
// Index of the kernel's largest magnitude among its first minimum and first maximum (ties: maximum).
int32_t peakIndex (const std::vector<double>& kernel)
{
    if (kernel.size() < 2)
        return 0;
    size_t minimum = 0, maximum = 0;
    for (size_t i = 1; i < kernel.size(); ++i)
    {
        // Strict comparisons keep the first of equal values: {0, -0.2, 1, -0.2, 0} gives minimum 1
        // and maximum 2, so the result is 2.
        if (kernel[i] < kernel[minimum])
            minimum = i;
        if (kernel[i] > kernel[maximum])
            maximum = i;
    }
    return int32_t (std::fabs (kernel[minimum]) > std::fabs (kernel[maximum]) ? minimum : maximum);
}
} // namespace

// Starts with no processor, so both routes point at methods that accept an empty list. A factor
// below 1 is raised to 1, which keeps the later divisions by it valid.
template <typename T, InstructionSet Set>
FFTConvolutionFIROversamplerWrapper<T, Set>::FFTConvolutionFIROversamplerWrapper (int32_t oversamplingFactor,
                                                                                  int32_t filterLength,
                                                                                  int32_t windowType)
    : SpecializedAudioProcessor<double> (2, 2), upFilterLength (filterLength), downFilterLength (filterLength),
      upWindowType (windowType), downWindowType (windowType), latencyFactor (std::max (1, oversamplingFactor)),
      factor (std::max (1, oversamplingFactor)), processors (16),
      processLayout2 (&FFTConvolutionFIROversamplerWrapper::processMonoAndCopy),
      processLayout3 (&FFTConvolutionFIROversamplerWrapper::processDualMono)
{
    // The unit impulse comes first so that a filter length of zero or less, for which
    // designFIRFilter loads nothing, still leaves filters that pass the signal through.
    upFilterLeft.initDefaultImpulse();
    downFilterLeft.initDefaultImpulse();
    upFilterRight.initDefaultImpulse();
    downFilterRight.initDefaultImpulse();
    designFIRFilter();
}

template <typename T, InstructionSet Set>
FFTConvolutionFIROversamplerWrapper<T, Set>::~FFTConvolutionFIROversamplerWrapper() = default;

// Brings the processor to the high rate before taking it in: at factor 4, 48000 becomes 192000 and
// a block of 512 becomes 2048. Null is ignored and the held processor stays. Afterwards the list
// has exactly one entry.
template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::setProcessor (SpecializedAudioProcessor<double>* processor)
{
    if (processor == nullptr)
        return;
    processor->setSampleRate (float (factor) * sampleRate);
    if (blockSize > 0)
        processor->setBlockSize (blockSize * factor);
    const bool stereoOut = processor->getNumOutputChannels() >= 2;
    const bool stereoIn = processor->getNumInputChannels() >= 2;
    processLayout2 = stereoOut ? &FFTConvolutionFIROversamplerWrapper::processOneInTwoOut
                               : &FFTConvolutionFIROversamplerWrapper::processMonoAndCopy;
    // The stereo route needs two inputs as well as two outputs; a processor with one input and two
    // outputs gets processDualMono here.
    processLayout3 = (stereoOut && stereoIn) ? &FFTConvolutionFIROversamplerWrapper::processOneProcessorStereo
                                             : &FFTConvolutionFIROversamplerWrapper::processDualMono;
    processors.clear();
    processors.add (processor);
}

// The kernels depend on factor, lengths and window types but not on the sample rate, so
// onSampleRateChanged leaves them alone.
template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::designFIRFilter()
{
    // Half the host rate as a fraction of the high rate: factor 4 gives 0.125.
    const float cutoff = 1.0f / (2.0f * float (factor));
    std::vector<double> up (size_t (std::max (0, upFilterLength)));
    std::vector<double> down (size_t (std::max (0, downFilterLength)));
    designWindowedSinc (up.data(), upFilterLength, upWindowType, cutoff);
    designWindowedSinc (down.data(), downFilterLength, downWindowType, cutoff);

    // Zero-stuffing divides the level by the factor; the interpolation kernel restores it.
    std::vector<double> upScaled (up);
    for (auto& v : upScaled)
        v *= double (factor);

    if (! upScaled.empty())
    {
        upFilterLeft.setImpulseResponse (upScaled.data(), int32_t (upScaled.size()));
        upFilterRight.setImpulseResponse (upScaled.data(), int32_t (upScaled.size()));
    }
    if (! down.empty())
    {
        downFilterLeft.setImpulseResponse (down.data(), int32_t (down.size()));
        downFilterRight.setImpulseResponse (down.data(), int32_t (down.size()));
    }
    // The peaks count high-rate samples, so the division turns them into host samples: two 33-tap
    // kernels peaking at 16 give 32 / 4 = 8 at factor 4. The integer division drops any remainder,
    // 32 / 3 giving 10.
    latency = (peakIndex (up) + peakIndex (down)) / latencyFactor;
}

// Counts high-rate samples and only grows. Growing loses the contents, which is acceptable because
// each piece writes the buffers before reading them.
template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::ensureBufferSize (int32_t n)
{
    if (bufferCapacity >= n)
        return;
    for (AlignedBuffer<double>* buffer :
         { &workBuffer, &upsampledLeft, &upsampledRight, &processedLeft, &processedRight })
        if (! buffer->resizeAndClear (n))
            return; // the capacity stays what every buffer still has
    bufferCapacity = n;
}

// At factor 1 every route skips the filters, so their computed delay does not apply.
template <typename T, InstructionSet Set>
float FFTConvolutionFIROversamplerWrapper<T, Set>::getActiveLatency() const
{
    return factor == 1 ? 0.0f : float (latency);
}

template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::onSampleRateChanged (float rate)
{
    for (int i = 0; i < processors.size(); ++i)
        processors[i]->setSampleRate (float (factor) * rate);
}

// Buffers and processors need high-rate lengths, but the convolvers only a partition size, since
// they take calls of any length: with 512 and factor 4, a call of 2048 samples runs through
// partitions of 512. Setting it also drops the filter histories.
template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::onBlockSizeChanged (int size)
{
    ensureBufferSize (size * factor);
    upFilterLeft.setBlockSize (size);
    downFilterLeft.setBlockSize (size);
    upFilterRight.setBlockSize (size);
    downFilterRight.setBlockSize (size);
    for (int i = 0; i < processors.size(); ++i)
        processors[i]->setBlockSize (size * factor);
}

template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::onReset()
{
    // Every filter history goes, not only the overlap: a reset must not let old input ring on.
    upFilterLeft.reset();
    downFilterLeft.reset();
    upFilterRight.reset();
    downFilterRight.reset();
    for (int i = 0; i < processors.size(); ++i)
        processors[i]->reset();
}

// The filters are cleared only on the first skip after a block has run; the processActiveDouble
// methods lower the flag again. The processors move on at every skip, 64 host samples being 256
// for them at factor 4.
template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::onSilenceSkipped (int numSamples)
{
    if (! flushedForSilence)
    {
        // Holding only zeros, the filters give the same output from any place in their partitions.
        for (Convolver* filter : { &upFilterLeft, &downFilterLeft, &upFilterRight, &downFilterRight })
            filter->reset();
        flushedForSilence = true;
    }
    for (int i = 0; i < processors.size(); ++i)
        processors[i]->skipSilence (numSamples * factor);
}

template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::onTempoChanged (float newTempo)
{
    for (int i = 0; i < processors.size(); ++i)
        processors[i]->setTempo (newTempo);
}

template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::onContextChanged (uint64_t newContext)
{
    for (int i = 0; i < processors.size(); ++i)
        processors[i]->setContext (newContext);
}

// Puts each input sample in the first of factor slots and lets the kernel fill the gaps: a, b at
// factor 3 become a 0 0 b 0 0. n * factor must fit workBuffer, which forEachPiece ensures.
template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::upsample (Convolver& filter, const double* input, double* output,
                                                            int n)
{
    const int t = n * factor;
    // Needed on each call, because downsample leaves its filtered signal in the same buffer.
    std::fill (workBuffer.data(), workBuffer.data() + t, 0.0);
    for (int k = 0; k < n; ++k)
        workBuffer[k * factor] = input[k];
    filter.process (workBuffer.data(), output, t);
}

// Filters all n * factor samples although only indices 0, factor, 2 * factor and so on are kept,
// because the convolver's history needs those between.
template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::downsample (Convolver& filter, const double* input, double* output,
                                                              int n)
{
    filter.process (input, workBuffer.data(), n * factor);
    for (int k = 0; k < n; ++k)
        output[k] = workBuffer[k * factor];
}

// Without a processor the signal is copied through, or left alone when both pointers are equal, as
// memcpy must not get overlapping ranges.
template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::runMono (SpecializedAudioProcessor<double>* processor,
                                                           const double* input, double* output, int t)
{
    if (processor != nullptr)
        processor->processDoubleLayout0 (input, output, t);
    else if (output != input)
        std::memcpy (output, input, size_t (t) * sizeof (double));
}

// Calls longer than the buffers (never made by a host that keeps its block size) run in pieces.
template <typename T, InstructionSet Set>
template <typename Body>
void FFTConvolutionFIROversamplerWrapper<T, Set>::forEachPiece (int n, Body&& body)
{
    // In host samples: 2048 at factor 4 gives 512, so n = 1200 runs as 512, 512 and 176. Zero has
    // to leave here, since the loop would never advance.
    const int capacity = bufferCapacity / factor;
    if (capacity <= 0)
        return;
    for (int offset = 0; offset < n; offset += capacity)
        body (offset, std::min (capacity, n - offset));
}

template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::processMono (const double* input, double* output, int n)
{
    SpecializedAudioProcessor<double>* first = processors.size() > 0 ? processors[0] : nullptr;
    // Factor 1 needs no conversion and no buffers, which is why the processActiveDouble methods
    // test the capacity only for other factors.
    if (factor == 1)
    {
        runMono (first, input, output, n);
        return;
    }
    forEachPiece (n,
                  [&] (int offset, int piece)
                  {
                      upsample (upFilterLeft, input + offset, upsampledLeft.data(), piece);
                      runMono (first, upsampledLeft.data(), processedLeft.data(), piece * factor);
                      downsample (downFilterLeft, processedLeft.data(), output + offset, piece);
                  });
}

template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::processActiveDouble0 (const double* input, double* output,
                                                                        int numSamples)
{
    flushedForSilence = false;
    // forEachPiece would run nothing without buffers and leave the output unwritten, so silence is
    // written instead. A negative count becomes 0 before the cast to size_t.
    if (bufferCapacity == 0 && factor != 1)
    {
        std::memset (output, 0, size_t (std::max (0, numSamples)) * sizeof (double));
        return;
    }
    processMono (input, output, numSamples);
}

template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::processActiveDouble2 (const double* input, double* left,
                                                                        double* right, int numSamples)
{
    flushedForSilence = false;
    if (bufferCapacity == 0 && factor != 1)
    {
        std::memset (left, 0, size_t (std::max (0, numSamples)) * sizeof (double));
        std::memset (right, 0, size_t (std::max (0, numSamples)) * sizeof (double));
        return;
    }
    (this->*processLayout2) (input, left, right, numSamples);
}

template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::processActiveDouble3 (const double* inLeft, const double* inRight,
                                                                        double* left, double* right, int numSamples)
{
    flushedForSilence = false;
    if (bufferCapacity == 0 && factor != 1)
    {
        std::memset (left, 0, size_t (std::max (0, numSamples)) * sizeof (double));
        std::memset (right, 0, size_t (std::max (0, numSamples)) * sizeof (double));
        return;
    }
    (this->*processLayout3) (inLeft, inRight, left, right, numSamples);
}

template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::processMonoAndCopy (const double* input, double* left, double* right,
                                                                      int n)
{
    processMono (input, left, n);
    if (right != left)
        std::memcpy (right, left, size_t (std::max (0, n)) * sizeof (double));
}

// One up filter serves the single input, but each output has its own down filter and history.
// processors[0] is read without a test because only setProcessor selects this method, and it adds
// a processor in the same call.
template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::processOneInTwoOut (const double* input, double* left, double* right,
                                                                      int n)
{
    SpecializedAudioProcessor<double>* first = processors[0];
    if (factor == 1)
    {
        first->processDoubleLayout2 (input, left, right, n);
        return;
    }
    forEachPiece (n,
                  [&] (int offset, int piece)
                  {
                      upsample (upFilterLeft, input + offset, upsampledLeft.data(), piece);
                      first->processDoubleLayout2 (upsampledLeft.data(), processedLeft.data(), processedRight.data(),
                                                   piece * factor);
                      downsample (downFilterLeft, processedLeft.data(), left + offset, piece);
                      downsample (downFilterRight, processedRight.data(), right + offset, piece);
                  });
}

// Both channels are upsampled first because the processor takes them in one call. As in
// processOneInTwoOut, a processor must be held.
template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::processOneProcessorStereo (const double* inLeft,
                                                                             const double* inRight, double* left,
                                                                             double* right, int n)
{
    SpecializedAudioProcessor<double>* first = processors[0];
    if (factor == 1)
    {
        first->processDoubleLayout3 (inLeft, inRight, left, right, n);
        return;
    }
    forEachPiece (n,
                  [&] (int offset, int piece)
                  {
                      upsample (upFilterLeft, inLeft + offset, upsampledLeft.data(), piece);
                      upsample (upFilterRight, inRight + offset, upsampledRight.data(), piece);
                      first->processDoubleLayout3 (upsampledLeft.data(), upsampledRight.data(), processedLeft.data(),
                                                   processedRight.data(), piece * factor);
                      downsample (downFilterLeft, processedLeft.data(), left + offset, piece);
                      downsample (downFilterRight, processedRight.data(), right + offset, piece);
                  });
}

template <typename T, InstructionSet Set>
void FFTConvolutionFIROversamplerWrapper<T, Set>::processDualMono (const double* inLeft, const double* inRight,
                                                                   double* left, double* right, int n)
{
    // Each channel needs its own processor; with fewer than two the right output repeats the left.
    SpecializedAudioProcessor<double>* first = processors.size() > 0 ? processors[0] : nullptr;
    SpecializedAudioProcessor<double>* second = processors.size() > 1 ? processors[1] : nullptr;
    // Only a count of exactly one ends here. With an empty list both pointers are null and each
    // channel passes through its own filters.
    if (processors.size() == 1)
    {
        processMonoAndCopy (inLeft, left, right, n);
        return;
    }
    if (factor == 1)
    {
        runMono (first, inLeft, left, n);
        runMono (second, inRight, right, n);
        return;
    }
    forEachPiece (n,
                  [&] (int offset, int piece)
                  {
                      // Each channel keeps to its own pair of filters, so the histories do not
                      // mix, while workBuffer serves both in turn.
                      upsample (upFilterLeft, inLeft + offset, upsampledLeft.data(), piece);
                      runMono (first, upsampledLeft.data(), processedLeft.data(), piece * factor);
                      downsample (downFilterLeft, processedLeft.data(), left + offset, piece);
                      upsample (upFilterRight, inRight + offset, upsampledRight.data(), piece);
                      runMono (second, upsampledRight.data(), processedRight.data(), piece * factor);
                      downsample (downFilterRight, processedRight.data(), right + offset, piece);
                  });
}

// The members are defined in this source and not in the header, so another instruction set needs
// its own instantiation here.
template class FFTConvolutionFIROversamplerWrapper<double, InstructionSet::TwoLaneVector>;
} // namespace Norvex
