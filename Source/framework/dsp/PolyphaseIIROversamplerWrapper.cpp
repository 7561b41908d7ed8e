/*
 * Runs wrapped processors at a power-of-two multiple of the host's rate by passing audio up
 * through half-band stages, through the processors and back down. An active call checks its input,
 * cuts it into pieces that fit the stage buffers and recurses one stage per doubling until the
 * inner processors run. Changes of factor, sample rate or block size are passed on to the
 * processors scaled by the factor. A block size must have been set before an oversampled call,
 * because the stage buffers are made then. The quiet count follows the blocks so that a tail can
 * be closed with exact zeros and rest can be reported.
 */
#include "framework/dsp/PolyphaseIIROversamplerWrapper.h"

#include "framework/dsp/SampleBounds.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace Norvex
{
// Designs each stage once and gives the same coefficients to its upsampler and downsampler. A null
// list or a count below 1 leaves no stages, which fixes the factor at 1.
template <typename T, InstructionSet Set>
PolyphaseIIROversamplerWrapper<T, Set>::PolyphaseIIROversamplerWrapper (const PolyphaseIIRStageSpecification* stages,
                                                                        int32_t numStages)
    : SpecializedAudioProcessor<double> (2, 2), processors (16)
{
    stageCount = (stages != nullptr && numStages > 0) ? numStages : 0;
    for (int32_t i = 0; i < stageCount; ++i)
    {
        std::vector<double> chain0, chain1;
        designPolyphaseCoefficients (stages[i].transition, stages[i].attenuation, stages[i].coefficientsPerPath, chain0,
                                     chain1);
        // The design makes both chains equally long, so the size of chain0 serves for both.
        upsamplers.push_back (std::make_unique<Upsampler> (chain0.data(), chain1.data(), int32_t (chain0.size())));
        downsamplers.push_back (std::make_unique<Downsampler> (chain0.data(), chain1.data(), int32_t (chain0.size())));
    }
    stageBuffers.resize (size_t (stageCount));
    // Starts at the highest factor the stages allow; setFactor can lower it later.
    factor = getRealisableFactor (maxFactor);
}

template <typename T, InstructionSet Set>
PolyphaseIIROversamplerWrapper<T, Set>::~PolyphaseIIROversamplerWrapper() = default;

// Rounds a request up to a power of two, bounded by maxFactor and by one doubling per stage. With
// two stages and a maxFactor of at least 4, a request of 3 gives 4 and one of 8 also gives 4;
// requests of 1 or less give 1.
template <typename T, InstructionSet Set>
int32_t PolyphaseIIROversamplerWrapper<T, Set>::getRealisableFactor (int32_t requested) const
{
    int32_t limit = 1;
    for (int32_t i = 0; i < stageCount && limit * 2 <= maxFactor; ++i)
        limit *= 2;
    int32_t realised = 1;
    while (realised < requested && realised < limit)
        realised *= 2;
    return realised;
}

template <typename T, InstructionSet Set>
void PolyphaseIIROversamplerWrapper<T, Set>::setFactor (int32_t requested)
{
    // Compares the realised factor, not the request, so asking for 3 while running at 4 does not
    // disturb the sound.
    const int32_t f = getRealisableFactor (requested);
    if (f == factor)
        return;
    factor = f;
    quiet.restart(); // the wrapped processors start again at their new rate
    for (int i = 0; i < processors.size(); ++i)
    {
        processors[i]->setSampleRate (float (factor) * sampleRate);
        if (blockSize > 0)
            processors[i]->setBlockSize (factor * blockSize);
    }
    // The filter states belong to the signal at the old factor and would leak into the new one.
    // The stage buffers need no change, as they are sized for all the stages whatever the factor.
    for (int32_t i = 0; i < stageCount; ++i)
    {
        upsamplers[i]->reset();
        downsamplers[i]->reset();
    }
}

template <typename T, InstructionSet Set>
void PolyphaseIIROversamplerWrapper<T, Set>::addProcessor (SpecializedAudioProcessor<double>* processor)
{
    if (processor == nullptr)
        return;
    // The processor learns the oversampled rate, and the block size if one is known, before it
    // joins the list, so it is set up when it first runs.
    processor->setSampleRate (float (factor) * sampleRate);
    if (blockSize > 0)
        processor->setBlockSize (factor * blockSize);
    processors.add (processor);
}

template <typename T, InstructionSet Set>
float PolyphaseIIROversamplerWrapper<T, Set>::getActiveLatency() const
{
    float total = 0.0f;
    if (stageCount >= 1 && factor >= 2)
    {
        // A stage's latency is counted in samples of its own high rate, so dividing by 2, 4, 8 and
        // so on brings it to the host's rate. At factor 4, with latencies of 3 and 2 samples, the
        // stages add (3 + 3) / 2 + (2 + 2) / 4 = 4 samples. Stages above the current factor are
        // left out.
        for (int32_t i = 0, m = 2; i < stageCount && m <= factor; ++i, m *= 2)
            total += upsamplers[i]->getLatency() / float (m) + downsamplers[i]->getLatency() / float (m);
    }
    // The first processor stands for the others too: with one processor per channel, the second's
    // latency is not looked at.
    if (processors.size() > 0)
        total += processors[0]->getLatency() / float (factor);
    return total;
}

// The stages need no new design, because their transition bands are fractions of the sampling
// rate.
template <typename T, InstructionSet Set>
void PolyphaseIIROversamplerWrapper<T, Set>::onSampleRateChanged (float rate)
{
    quiet.restart();
    for (int i = 0; i < processors.size(); ++i)
        processors[i]->setSampleRate (float (factor) * rate);
}

template <typename T, InstructionSet Set>
void PolyphaseIIROversamplerWrapper<T, Set>::onBlockSizeChanged (int size)
{
    // Buffers only grow; a smaller block size keeps the larger ones.
    if (bufferCapacity < size)
    {
        // Every stage's buffers are made before any old one is given up: a failed allocation
        // leaves the previous buffers (and capacity) in use.
        std::vector<AlignedChannels<double>> fresh (stageBuffers.size());
        bool allocated = true;
        // Stage i holds the signal after i + 1 doublings: for a size of 512 that is 1024, 2048 and
        // 4096 samples. The loop stops at the first failure.
        for (size_t i = 0; i < fresh.size() && allocated; ++i)
            allocated = fresh[i].setSize (stageBufferCount, size * (2 << i));
        if (allocated)
        {
            // Buffers and capacity change together, since forEachPiece relies on the capacity to
            // keep pieces within the buffers. After a failed allocation, longer calls are cut to
            // the old capacity.
            stageBuffers = std::move (fresh);
            bufferCapacity = size;
        }
    }
    for (int32_t i = 0; i < stageCount; ++i)
    {
        upsamplers[i]->setBlockSize (size * (1 << i));
        downsamplers[i]->setBlockSize (size * (1 << i));
    }
    for (int i = 0; i < processors.size(); ++i)
        processors[i]->setBlockSize (size * factor);
}

// Also called from the processing calls when a sample is out of bounds, so it runs in the middle
// of playback and must leave factor, rates and buffers alone.
template <typename T, InstructionSet Set>
void PolyphaseIIROversamplerWrapper<T, Set>::onReset()
{
    quiet.restart();
    for (int32_t i = 0; i < stageCount; ++i)
    {
        upsamplers[i]->reset();
        downsamplers[i]->reset();
    }
    for (int i = 0; i < processors.size(); ++i)
        processors[i]->reset();
}

template <typename T, InstructionSet Set>
bool PolyphaseIIROversamplerWrapper<T, Set>::isAtRest() const
{
    // Asks just the processors the last block used, as recorded in processorsRun; one that was not
    // run has no say in whether the sound has ended.
    for (int i = 0; i < std::min (processorsRun, processors.size()); ++i)
        if (! processors[i]->restsOnSilence())
            return false;
    return quiet.isLongEnough (getSampleRate());
}

// Replaces what is left of a decaying tail with exact zeros once the input is zero and the output
// has been quiet for long enough. It has to come after the run, or the run would write over the
// zeros.
template <typename T, InstructionSet Set>
void PolyphaseIIROversamplerWrapper<T, Set>::closeAfterQuiet (bool zerosIn, std::initializer_list<double*> outputs,
                                                              int numSamples)
{
    // The count takes this block in: a block whose output left the inaudible level restarted it.
    if (! zerosIn || numSamples < 1 || ! quiet.isLongEnough (getSampleRate()))
        return;
    for (double* output : outputs)
        std::fill (output, output + numSamples, 0.0);
}

// Passed on unscaled, unlike rate and block size: the tempo does not depend on the oversampling
// factor.
template <typename T, InstructionSet Set>
void PolyphaseIIROversamplerWrapper<T, Set>::onTempoChanged (float newTempo)
{
    for (int i = 0; i < processors.size(); ++i)
        processors[i]->setTempo (newTempo);
}

template <typename T, InstructionSet Set>
void PolyphaseIIROversamplerWrapper<T, Set>::onContextChanged (uint64_t newContext)
{
    for (int i = 0; i < processors.size(); ++i)
        processors[i]->setContext (newContext);
}

// Uses the first processor alone, even when there are more. Without one the signal is copied,
// except in place, where memcpy must not be given the same memory twice.
template <typename T, InstructionSet Set>
void PolyphaseIIROversamplerWrapper<T, Set>::runInnerMono (const double* input, double* output, int n)
{
    if (processors.size() > 0)
        processors[0]->processDoubleLayout0 (input, output, n);
    else if (output != input)
        std::memcpy (output, input, size_t (n) * sizeof (double));
}

template <typename T, InstructionSet Set>
void PolyphaseIIROversamplerWrapper<T, Set>::runInnerStereo (const double* inLeft, const double* inRight, double* left,
                                                             double* right, int n)
{
    // Two processors act as a pair of mono processors, the first for left and the second for
    // right; further ones are not run.
    if (processors.size() >= 2)
    {
        processors[0]->processDoubleLayout0 (inLeft, left, n);
        processors[1]->processDoubleLayout0 (inRight, right, n);
        return;
    }
    if (processors.size() == 1)
    {
        // A single processor: its own stereo processing when it has one, else its mono result on both sides.
        SpecializedAudioProcessor<double>* only = processors[0];
        if (only->getNumInputChannels() >= 2 && only->getNumOutputChannels() >= 2)
            only->processDoubleLayout3 (inLeft, inRight, left, right, n);
        else
        {
            // This route hears the left input only; the right input does not affect the result.
            only->processDoubleLayout0 (inLeft, left, n);
            std::memcpy (right, left, size_t (n) * sizeof (double));
        }
        return;
    }
    if (left != inLeft)
        std::memcpy (left, inLeft, size_t (n) * sizeof (double));
    if (right != inRight)
        std::memcpy (right, inRight, size_t (n) * sizeof (double));
}

// Handles one doubling and leaves the rest to a call one stage deeper. For n = 64 and f = 4, stage
// 0 makes 128 samples, stage 1 makes 256, the processor runs on those 256, and the two
// downsamplers return to 128 and then 64. Each depth has its own buffers, so a deeper call cannot
// overwrite samples its caller still needs.
template <typename T, InstructionSet Set>
void PolyphaseIIROversamplerWrapper<T, Set>::processMono (const double* input, double* output, int n, int f, int depth)
{
    // Reached only when the whole wrapper runs at factor 1, since f == 2 goes straight to the
    // inner processor instead of recursing.
    if (f == 1)
    {
        runInnerMono (input, output, n);
        return;
    }
    upsamplers[depth]->process (input, stageBuffers[size_t (depth)][upsampledLeft], n, 0);
    if (f == 2)
        runInnerMono (stageBuffers[size_t (depth)][upsampledLeft], stageBuffers[size_t (depth)][processedLeft], 2 * n);
    else
        processMono (stageBuffers[size_t (depth)][upsampledLeft], stageBuffers[size_t (depth)][processedLeft], 2 * n,
                     f / 2, depth + 1);
    // Output is written last, after the input has been fully read at this depth, so the two may be
    // the same buffer. Channel 0 means mono shares the left filter states with stereo.
    downsamplers[depth]->process (stageBuffers[size_t (depth)][processedLeft], output, n, 0);
}

// Same recursion as processMono, with left and right kept in separate buffers of the stage and
// separate states of its filters.
template <typename T, InstructionSet Set>
void PolyphaseIIROversamplerWrapper<T, Set>::processStereo (const double* inLeft, const double* inRight, double* left,
                                                            double* right, int n, int f, int depth)
{
    if (f == 1)
    {
        runInnerStereo (inLeft, inRight, left, right, n);
        return;
    }
    upsamplers[depth]->processStereo (inLeft, inRight, stageBuffers[size_t (depth)][upsampledLeft],
                                      stageBuffers[size_t (depth)][upsampledRight], n);
    if (f == 2)
        runInnerStereo (stageBuffers[size_t (depth)][upsampledLeft], stageBuffers[size_t (depth)][upsampledRight],
                        stageBuffers[size_t (depth)][processedLeft], stageBuffers[size_t (depth)][processedRight],
                        2 * n);
    else
        processStereo (stageBuffers[size_t (depth)][upsampledLeft], stageBuffers[size_t (depth)][upsampledRight],
                       stageBuffers[size_t (depth)][processedLeft], stageBuffers[size_t (depth)][processedRight], 2 * n,
                       f / 2, depth + 1);
    downsamplers[depth]->processStereo (stageBuffers[size_t (depth)][processedLeft],
                                        stageBuffers[size_t (depth)][processedRight], left, right, n);
}

// Calls longer than the buffers (never made by a host that keeps its block size) run in pieces;
// without buffers (no block size yet) an oversampled call outputs silence.
template <typename T, InstructionSet Set>
template <typename Body>
void PolyphaseIIROversamplerWrapper<T, Set>::forEachPiece (int n, Body&& body)
{
    // Factor 1 touches no stage buffer, so the whole call goes in one piece. Otherwise, with a
    // capacity of 512, a call of 1200 samples runs as 512, 512 and 176; the filter states carry
    // over from piece to piece.
    const int capacity = factor == 1 ? n : bufferCapacity;
    for (int offset = 0; capacity > 0 && offset < n; offset += capacity)
        body (offset, std::min (capacity, n - offset));
}

// A block that brings a sample that is not finite or beyond the bound, or makes one, plays as
// silence and clears every stage and wrapped processor: the half-band filters would keep a NaN for
// good, and a wrapped processor that turns it into silence would hide it from every block after.
template <typename T, InstructionSet Set>
void PolyphaseIIROversamplerWrapper<T, Set>::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    // Checked before anything is written, so a bad input never reaches the filters.
    const bool outside = hasSampleOutOfBounds (input, numSamples);
    if ((factor != 1 && bufferCapacity == 0) || outside)
    {
        // A negative count turned into size_t would become huge, hence the lower limit of 0.
        std::memset (output, 0, size_t (std::max (0, numSamples)) * sizeof (double));
        if (outside)
            onReset();
        return;
    }
    // Kept for isAtRest, which is asked between blocks.
    processorsRun = std::min (1, processors.size());
    // Measured before the run, because in place the run overwrites the input.
    const bool zerosIn = QuietCount::liesWithin (input, numSamples, 0.0);
    quiet.followRun (
        { input }, { output }, numSamples, QuietCount::inaudibleLevel,
        [&]
        {
            forEachPiece (numSamples, [&] (int offset, int piece)
                          { processMono (input + offset, output + offset, piece, factor, 0); });
        },
        QuietCount::inaudibleLevel);
    closeAfterQuiet (zerosIn, { output }, numSamples);
    // Comes last and looks at the finished output. If a sample had to be silenced, the states that
    // produced it are cleared too, so the next block starts fresh.
    if (silenceSamplesOutOfBounds (output, numSamples))
        onReset();
}

template <typename T, InstructionSet Set>
void PolyphaseIIROversamplerWrapper<T, Set>::processActiveDouble3 (const double* inLeft, const double* inRight,
                                                                   double* left, double* right, int numSamples)
{
    const bool outside = hasSampleOutOfBounds (inLeft, numSamples) || hasSampleOutOfBounds (inRight, numSamples);
    // One bad channel silences both and resets everything, since the stages and processors hold
    // state for the two together.
    if ((factor != 1 && bufferCapacity == 0) || outside)
    {
        std::memset (left, 0, size_t (std::max (0, numSamples)) * sizeof (double));
        std::memset (right, 0, size_t (std::max (0, numSamples)) * sizeof (double));
        if (outside)
            onReset();
        return;
    }
    // At most two processors take part in a stereo block, matching runInnerStereo.
    processorsRun = std::min (2, processors.size());
    const bool zerosIn =
        QuietCount::liesWithin (inLeft, numSamples, 0.0) && QuietCount::liesWithin (inRight, numSamples, 0.0);
    quiet.followRun (
        { inLeft, inRight }, { left, right }, numSamples, QuietCount::inaudibleLevel,
        [&]
        {
            forEachPiece (numSamples,
                          [&] (int offset, int piece) {
                              processStereo (inLeft + offset, inRight + offset, left + offset, right + offset, piece,
                                             factor, 0);
                          });
        },
        QuietCount::inaudibleLevel);
    closeAfterQuiet (zerosIn, { left, right }, numSamples);
    // Each side is silenced in a call that is sure to run. Joining both calls with || in one
    // condition would skip the second whenever the first found something, leaving bad samples in
    // that channel.
    const bool leftOutside = silenceSamplesOutOfBounds (left, numSamples);
    if (silenceSamplesOutOfBounds (right, numSamples) || leftOutside)
        onReset();
}

// The bodies are compiled here for this one combination; using another sample type or instruction
// set needs a further line like this one.
template class PolyphaseIIROversamplerWrapper<double, InstructionSet::TwoLaneVector>;
} // namespace Norvex
