/*
 * Renders one mono input through two slots, slot 0 into the output and slot 1 into a separate
 * buffer, then mixes them by the balance. Each chunk copies the owner's atomic switches and modes
 * into played; the rest check and the silence skipping work from that record, so they follow what
 * was last heard. Rate, block size and reset go to the unheard processors too, so a mode can turn
 * without any preparation.
 */
#include "dsp/cabinets/CorvaneIRPostProcessorV2.h"

#include "dsp/cabinets/Azimut4CabinetHandler.h"

#include <algorithm>
#include <utility>

namespace Norvex
{

template <typename T>
CorvaneIRPostProcessorV2<T>::CorvaneIRPostProcessorV2() : SpecializedAudioProcessor<T> (1, 1)
{
    secondCabinetBuffer.ensureCapacity (512);
    secondCabinetBuffer.setLength (512);
    for (size_t slot = 0; slot < numSlots; ++slot)
    {
        // A slot starts on the same transparent cabinet that a null handler selects later.
        cabinets[slot] = std::make_unique<Azimut4> (getTransparentCabinet().handler.get());
        // The section's cabinets only attenuate; 0 dB (from construction) holds until Level is set.
        cabinets[slot]->setParameterRange (Azimut4::LevelParameter, ParameterRange (-36.0f, 0.0f));
        externalIRProcessors[slot] = std::make_unique<ExternalIRProcessor>();
    }
    // Gives the children a common starting rate; inside a constructor this call reaches this
    // class's own version.
    onSampleRateChanged (44100.0f);
}

template <typename T>
template <typename Operation>
void CorvaneIRPostProcessorV2<T>::forEachChild (Operation operation)
{
    // Both kinds are passed as AudioProcessor, so one operation serves the cabinets and the
    // external processors alike.
    for (size_t slot = 0; slot < numSlots; ++slot)
    {
        operation (static_cast<AudioProcessor&> (*cabinets[slot]));
        operation (static_cast<AudioProcessor&> (*externalIRProcessors[slot]));
    }
}

template <typename T>
void CorvaneIRPostProcessorV2<T>::onSampleRateChanged (float newRate)
{
    forEachChild ([newRate] (AudioProcessor& child) { child.setSampleRate (newRate); });
}

template <typename T>
void CorvaneIRPostProcessorV2<T>::onBlockSizeChanged (int newSize)
{
    forEachChild ([newSize] (AudioProcessor& child) { child.setBlockSize (newSize); });
    secondCabinetBuffer.ensureCapacity (newSize);
    secondCabinetBuffer.setLength (newSize);
}

template <typename T>
void CorvaneIRPostProcessorV2<T>::onReset()
{
    forEachChild ([] (AudioProcessor& child) { child.reset(); });
}

// The processor a slot plays at the mode the block took.
template <typename T>
AudioProcessor& CorvaneIRPostProcessorV2<T>::heardProcessor (size_t slot) noexcept
{
    // The section owns both processors: the one the const look-up names is this section's to change.
    return const_cast<AudioProcessor&> (std::as_const (*this).heardProcessor (slot));
}

template <typename T>
const AudioProcessor& CorvaneIRPostProcessorV2<T>::heardProcessor (size_t slot) const noexcept
{
    // Reads the recorded mode, not the atomic, so a mode turned during a chunk cannot change the
    // processor halfway through it.
    if (played[slot].mode != 0)
        return *externalIRProcessors[slot];
    return *cabinets[slot];
}

// With still false it asks the full question, with still true the follow-up one for a section
// already at rest.
template <typename T>
bool CorvaneIRPostProcessorV2<T>::heardRest (bool still) const
{
    for (size_t slot = 0; slot < numSlots; ++slot)
    {
        const bool enabled = cabinetEnabled[slot].load (std::memory_order_relaxed);
        // Compared for a disabled slot as well: turning its mode from 0 to 1 ends the rest until a
        // processed block has recorded the 1.
        if (enabled != played[slot].enabled
            || cabinetIRMode[slot].load (std::memory_order_relaxed) != played[slot].mode)
            return false;
        // A disabled slot adds only zeros, so its processor has no say; with both slots off the
        // section rests.
        if (! enabled)
            continue;
        const AudioProcessor& heard = heardProcessor (slot);
        if (! (still ? heard.staysAtRestOnSilence() : heard.restsOnSilence()))
            return false;
    }
    return true;
}

template <typename T>
void CorvaneIRPostProcessorV2<T>::onSilenceSkipped (int numSamples)
{
    for (size_t slot = 0; slot < numSlots; ++slot)
        if (played[slot].enabled)
            heardProcessor (slot).skipSilence (numSamples);
}

template <typename T>
void CorvaneIRPostProcessorV2<T>::processActiveFloat0 (const float* input, float* output, int numSamples)
{
    // Longer blocks than announced run in pieces the second slot's buffer holds.
    const int size = std::max (1, secondCabinetBuffer.getCapacity());
    // The loop below would make no pass for an empty block; this call still records the switches
    // and modes and hands the heard processors a block of 0 samples.
    if (numSamples <= 0)
    {
        processChunk (input, output, 0);
        return;
    }
    // With a capacity of 512, 700 samples run as 512 and 188. Each piece reads the settings
    // afresh, so a switch can take effect between pieces.
    for (int offset = 0; offset < numSamples; offset += size)
        processChunk (input + offset, output + offset, std::min (size, numSamples - offset));
}

template <typename T>
void CorvaneIRPostProcessorV2<T>::processChunk (const float* input, float* output, int n)
{
    float* second = secondCabinetBuffer.getChannel (0);
    // Slot 0 writes the output before slot 1 reads the input, which is why the two buffers must
    // differ.
    float* const destinations[numSlots] = { output, second };
    for (size_t slot = 0; slot < numSlots; ++slot)
    {
        played[slot] = { cabinetEnabled[slot].load (std::memory_order_relaxed),
                         cabinetIRMode[slot].load (std::memory_order_relaxed) };
        // A disabled slot's processor is not run and keeps its state; its destination is zeroed
        // because the mix below reads both buffers.
        if (played[slot].enabled)
            heardProcessor (slot).processFloatLayout0 (input, destinations[slot], n);
        else
            std::fill (destinations[slot], destinations[slot] + std::max (n, 0), 0.0f);
    }
    if (n <= 0)
        return;
    const float balance = cabinetBalance.load (std::memory_order_relaxed);
    // The weights ignore the switches: at balance 0.25 with slot 1 off, slot 0 is heard at 0.75,
    // not at full level.
    for (int k = 0; k < n; ++k)
        output[k] = second[k] * balance + output[k] * (1.0f - balance);
}

template class CorvaneIRPostProcessorV2<float>;

void setCabinetIRHandler (CorvaneIRPostProcessorV2<float>& section, int slot,
                          const RadialIR4DCabinetProcessor::IRHandler* handler)
{
    // Checked here because getCabinet indexes its array without a check.
    if (slot < 0 || slot >= CorvaneIRPostProcessorV2<float>::numSlots)
        return;
    const RadialIR4DCabinetProcessor::IRHandler* h =
        handler != nullptr ? handler : getTransparentCabinet().handler.get();
    Azimut4& cabinet = section.getCabinet (slot);
    // Both cores receive the same set, so the cabinet's response does not depend on which core is
    // playing.
    cabinet.getActiveCore().getRadial().publishHandler (h);
    cabinet.getTwinCore().getRadial().publishHandler (h);
}

void setCabinetIRHandlerOnBothCabinets (CorvaneIRPostProcessorV2<float>& first, CorvaneIRPostProcessorV2<float>& second,
                                        int slot, const RadialIR4DCabinetProcessor::IRHandler* handler)
{
    // Both sections share the one handler, so it must outlive its use in each. The two hand-overs
    // are separate, and each section adopts the set at its own next block.
    setCabinetIRHandler (first, slot, handler);
    setCabinetIRHandler (second, slot, handler);
}

} // namespace Norvex
