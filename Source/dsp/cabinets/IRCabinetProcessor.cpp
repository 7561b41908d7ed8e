/*
 * Runs the mono cabinet chain block by block and pairs two such chains for two channels. New
 * sections are computed in the owner's design and new responses in a spare convolver; the audio
 * thread adopts both at the start of a block, while the filter memories stay in running. The rest
 * checks try silence on copies of those filters, and onSilenceSkipped then moves the state on
 * without processing audio. The two-channel processor remembers whether its last block used both
 * stages, so that rest and skipping concern only the stages that ran.
 */
#include "dsp/cabinets/IRCabinetProcessor.h"

#include <algorithm>

namespace Norvex
{

namespace
{
void designSection (VicanekFilter<double>& section, int32_t type, float frequency, float rate)
{
    section.sampleRate = rate;
    section.frequency = frequency;
    section.q = 0.70710677f;
    section.gain = 1.0f;
    section.outputGain = 1.0f;
    section.mix = 1.0f;
    section.a0 = 1.0;
    section.type = type;
    section.altNumerator = false;
    section.computeCoefficients();
    section.reset();
}

// Takes another set's coefficients and mix, keeping this section's memory.
void takeCoefficients (VicanekFilter<double>& section, const VicanekFilter<double>& from)
{
    // The assignment below copies the whole record, histories included. Without these four saved
    // values each new setting would restart the filter from the design's memory, a jump in the
    // signal.
    const double x1 = section.x1, x2 = section.x2, y1 = section.y1, y2 = section.y2;
    section = from;
    section.x1 = x1;
    section.x2 = x2;
    section.y1 = y1;
    section.y2 = y2;
}
} // namespace

template <typename T>
IRCabinetProcessor<T>::IRCabinetProcessor() : SpecializedAudioProcessor<T> (1, 1)
{
    designSection (design.highPass, VicanekFilter<double>::HighPass, 10.0f, this->getSampleRate());
    designSection (design.lowPass, VicanekFilter<double>::LowPass, 22000.0f, this->getSampleRate());
    // Both sets start equal, so the first block runs valid coefficients even if no section was
    // ever posted.
    running = design;
}

template <typename T>
void IRCabinetProcessor<T>::loadImpulseResponse (const float* samples, int length)
{
    convolver.load (samples, length);
}

template <typename T>
void IRCabinetProcessor<T>::setDelay (float milliseconds)
{
    if (milliseconds == 0.0f)
    {
        // Only the mix changes here: the crossfader is not told of a zero length, so its previous
        // length stays for the next non-zero call.
        delayCrossfader.setMix (0.0f);
        return;
    }
    delayCrossfader.setMix (1.0f);
    if (delayCrossfader.mailboxMode)
        delayCrossfader.post (DelayMixer<float>::delayMilliseconds, milliseconds);
    else
        delayCrossfader.setDelayDirectly (milliseconds);
}

template <typename T>
void IRCabinetProcessor<T>::setHighPassSection (float frequency, float mix)
{
    redesignSection (design.highPass, frequency, mix);
}

template <typename T>
void IRCabinetProcessor<T>::setLowPassSection (float frequency, float mix)
{
    redesignSection (design.lowPass, frequency, mix);
}

// The section is a reference into design, and the whole design is posted. A high-pass change
// followed by a low-pass change before the next block therefore loses nothing: the later record
// carries both. Nothing locks design, so calls must not overlap.
template <typename T>
void IRCabinetProcessor<T>::redesignSection (VicanekFilter<double>& section, float frequency, float mix)
{
    section.frequency = frequency;
    section.mix = mix;
    section.computeCoefficients();
    sectionUpdates.post (design);
}

template <typename T>
void IRCabinetProcessor<T>::takeSections()
{
    if (! sectionUpdates.take())
        return;
    takeCoefficients (running.highPass, sectionUpdates.getReadRecord().highPass);
    takeCoefficients (running.lowPass, sectionUpdates.getReadRecord().lowPass);
}

//==============================================================================
template <typename T>
void IRCabinetProcessor<T>::onSampleRateChanged (float newRate)
{
    // No block runs: the owner's and the running sections change together.
    takeSections();
    // A set posted at the old rate has just been taken. Left waiting, it would replace the
    // coefficients computed here at the next block.
    design.highPass.setSampleRate (newRate);
    design.lowPass.setSampleRate (newRate);
    takeCoefficients (running.highPass, design.highPass);
    takeCoefficients (running.lowPass, design.lowPass);
    resonanceFilter.setSampleRate (newRate);
    delayCrossfader.setSampleRate (newRate);
}

template <typename T>
void IRCabinetProcessor<T>::onBlockSizeChanged (int newSize)
{
    convolver.setBlockSize (newSize);
    // This capacity becomes the chunk length in processActiveFloat0, so no chunk outgrows the size
    // given to the convolver and the delay unless the holder already had more room.
    scratch.ensureCapacity (newSize);
    scratch.setLength (newSize);
    delayCrossfader.prepare (newSize);
}

// Clears signal memory only; gains, coefficients and delay settings stay. A response still waiting
// needs no reset, as it was cleared before its publication.
template <typename T>
void IRCabinetProcessor<T>::onReset()
{
    resonanceFilter.reset();
    // Every history of the convolver goes, the input spectra as well as the overlap: the spectra
    // of the blocks before would otherwise play the old tail again through the response.
    convolver.getActive().reset();
    delayCrossfader.reset();
    running.highPass.reset();
    running.lowPass.reset();
}

template <typename T>
void IRCabinetProcessor<T>::processActiveFloat0 (const float* input, float* output, int numSamples)
{
    // Both hand-overs happen once per call, before the loop, so all chunks of a block use the same
    // response and sections.
    convolver.takeLatest();
    takeSections();
    const int chunk = scratch.getCapacity();
    // With a capacity of 512, a block of 1200 samples runs as 512, 512 and 176. The capacity must
    // be at least 1, as it is the loop's step.
    for (int offset = 0; offset < numSamples; offset += chunk)
        processChunk (input + offset, output + offset, std::min (chunk, numSamples - offset));
}

template <typename T>
void IRCabinetProcessor<T>::processChunk (const float* input, float* output, int n)
{
    // The filtered signal goes to scratch so that the dry input is still there for the blend when
    // input and output are the same buffer.
    float* resonant = scratch.getChannel (0);
    for (int k = 0; k < n; ++k)
        resonant[k] = static_cast<float> (resonanceFilter.processSample (static_cast<double> (input[k])));

    // Read once, so one share holds for the whole chunk. With 0.25, a resonant 0.8 and a dry 0.4
    // give 0.2 + 0.3 = 0.5. The filter runs even at 0, which keeps its memory current for a later
    // rise.
    const float amount = resonanceAmount.load (std::memory_order_relaxed);
    for (int k = 0; k < n; ++k)
        output[k] = resonant[k] * amount + input[k] * (1.0f - amount);

    delayCrossfader.process (output, output, n);

    const float gainIn = getInputGain();
    for (int k = 0; k < n; ++k)
        output[k] *= gainIn;

    convolver.getActive().process (output, output, n);

    for (int k = 0; k < n; ++k)
        output[k] = running.lowPass.processSample (running.highPass.processSample (output[k]));

    const float gainOut = outputGain.load (std::memory_order_relaxed);
    for (int k = 0; k < n; ++k)
        output[k] *= gainOut;
}

// The cheap tests come first: silenceStaysZero may have to run a whole block through the filters.
// A waiting response or section set prevents rest, so that a real block takes it over.
template <typename T>
bool IRCabinetProcessor<T>::isAtRest() const
{
    return nothingWaiting() && delayCrossfader.holdsOnlySilence() && convolver.getActive().holdsOnlySilence()
           && silenceStaysZero();
}

template <typename T>
bool IRCabinetProcessor<T>::isStillAtRest() const
{
    return nothingWaiting() && delayCrossfader.isSettled() && silenceStaysZero();
}

// One sample of silence through copies of the closing filters: whether it left both histories bit
// for bit as they were (then so would any number of them, each giving `output`).
template <typename T>
bool IRCabinetProcessor<T>::silenceKeepsClosingFilters (double& output) const
{
    // Working on copies lets a rest check ask the question without moving the running filters.
    VicanekFilter<double> highPass = running.highPass;
    VicanekFilter<double> lowPass = running.lowPass;
    output = lowPass.processSample (highPass.processSample (0.0));
    return highPass.hasHistoryOf (running.highPass) && lowPass.hasHistoryOf (running.lowPass);
}

template <typename T>
bool IRCabinetProcessor<T>::silenceStaysZero() const
{
    // At least one sample is tried, even when the block size is 0.
    const int horizon = std::max (1, this->getBlockSize());
    // The output is stored as float, so a double such as 1e-50 counts as zero: it lies below the
    // smallest float above zero, about 1.4e-45.
    const auto zeroInSinglePrecision = [] (double y) { return static_cast<float> (y) == 0.0f; };
    // Settled filters answer from one sample.
    double resonanceOut = 0.0, closingOut = 0.0;
    if (resonanceFilter.silenceKeepsMemory (resonanceOut) && silenceKeepsClosingFilters (closingOut))
        return zeroInSinglePrecision (resonanceOut) && zeroInSinglePrecision (closingOut);
    if (! resonanceFilter.silenceResponseSatisfies (horizon, zeroInSinglePrecision))
        return false;
    VicanekFilter<double> highPass = running.highPass;
    VicanekFilter<double> lowPass = running.lowPass;
    // The sections are fed exact zeros because the resonance filter has just been shown to give
    // nothing else over the same horizon.
    for (int k = 0; k < horizon; ++k)
        if (! zeroInSinglePrecision (lowPass.processSample (highPass.processSample (0.0))))
            return false;
    return true;
}

template <typename T>
void IRCabinetProcessor<T>::onSilenceSkipped (int numSamples)
{
    // At rest the filters' answer to silence is zero in single precision: what their memories
    // still hold can no longer be heard, so they are emptied rather than run on (a memory decaying
    // towards the bottom of the double range would take minutes, each step a slow one).
    double unused = 0.0;
    if (! resonanceFilter.silenceKeepsMemory (unused))
        resonanceFilter.reset();
    delayCrossfader.skipSilence (numSamples);
    convolver.getActive().skipSilence (numSamples);
    // The two sections are tested as a pair and emptied as a pair. Memories that silence leaves
    // unchanged are kept.
    if (! silenceKeepsClosingFilters (unused))
    {
        running.highPass.reset();
        running.lowPass.reset();
    }
}

//==============================================================================
template <typename T>
IRCabinetDualChannelProcessor<T>::IRCabinetDualChannelProcessor() : SpecializedAudioProcessor<T> (2, 2)
{
    left.setSampleRate (44100.0f);
    right.setSampleRate (44100.0f);
}

template <typename T>
void IRCabinetDualChannelProcessor<T>::onSampleRateChanged (float newRate)
{
    left.setSampleRate (newRate);
    right.setSampleRate (newRate);
}

template <typename T>
void IRCabinetDualChannelProcessor<T>::onBlockSizeChanged (int newSize)
{
    left.setBlockSize (newSize);
    right.setBlockSize (newSize);
}

template <typename T>
void IRCabinetDualChannelProcessor<T>::onReset()
{
    left.reset();
    right.reset();
}

template <typename T>
void IRCabinetDualChannelProcessor<T>::onSilenceSkipped (int numSamples)
{
    left.skipSilence (numSamples);
    // Matches the rest checks: a right stage that sat out the last block was not asked whether it
    // rests, so its state must not move.
    if (lastRanBothStages)
        right.skipSilence (numSamples);
}

template <typename T>
void IRCabinetDualChannelProcessor<T>::pan (float* outLeft, float* outRight, int numSamples) const
{
    // One value serves both channels for the whole block, so the two factors add up to 1: at 0.25
    // the left is scaled by 0.75 and the right by 0.25.
    const float p = panning.load (std::memory_order_relaxed);
    for (int k = 0; k < numSamples; ++k)
    {
        outLeft[k] *= 1.0f - p;
        outRight[k] *= p;
    }
}

template <typename T>
void IRCabinetDualChannelProcessor<T>::processActiveFloat0 (const float* input, float* output, int numSamples)
{
    lastRanBothStages = false;
    left.processFloatLayout0 (input, output, numSamples);
}

template <typename T>
void IRCabinetDualChannelProcessor<T>::processActiveFloat1 (const float* input, float* outLeft, float* outRight,
                                                            int numSamples)
{
    lastRanBothStages = false;
    left.processFloatLayout0 (input, outLeft, numSamples);
    // The copy has to come before pan, which scales each side in place by a different factor.
    std::copy (outLeft, outLeft + numSamples, outRight);
    pan (outLeft, outRight, numSamples);
}

template <typename T>
void IRCabinetDualChannelProcessor<T>::processActiveFloat3 (const float* inLeft, const float* inRight, float* outLeft,
                                                            float* outRight, int numSamples)
{
    // Layout 4 does the processing and also sets lastRanBothStages for this layout.
    processActiveFloat4 (inLeft, inRight, outLeft, outRight, numSamples);
    pan (outLeft, outRight, numSamples);
}

template <typename T>
void IRCabinetDualChannelProcessor<T>::processActiveFloat4 (const float* inLeft, const float* inRight, float* outLeft,
                                                            float* outRight, int numSamples)
{
    lastRanBothStages = true;
    left.processFloatLayout0 (inLeft, outLeft, numSamples);
    right.processFloatLayout0 (inRight, outRight, numSamples);
}

// The member bodies are in this source file and the header declares these instantiations extern,
// so other sources link against the two made here.
template class IRCabinetProcessor<float>;
template class IRCabinetDualChannelProcessor<float>;

} // namespace Norvex
