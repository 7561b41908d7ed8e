#pragma once

#include "dsp/cabinets/Azimut4.h"
#include "dsp/cabinets/Zenit.h"
#include "framework/dsp/TemporaryBufferHolder.h"

#include <array>
#include <atomic>
#include <memory>

namespace Norvex
{

/**
    The second-generation cabinet section: two cabinet slots rendered in parallel from one mono
    signal and mixed by a balance. Each slot holds a microphone-grid cabinet and an external
    impulse-response processor; its mode picks the one heard, its switch silences the slot.
    Input and output must be different buffers.
*/
template <typename T>
class CorvaneIRPostProcessorV2 : public SpecializedAudioProcessor<T>
{
    static_assert (std::is_same_v<T, float>, "the cabinet section runs in single precision");

public:
    static constexpr int numSlots = 2;

    CorvaneIRPostProcessorV2();

    Azimut4& getCabinet (int slot) noexcept { return *cabinets[static_cast<size_t> (slot)]; }
    ExternalIRProcessor& getExternalIRProcessor (int slot) noexcept
    {
        return *externalIRProcessors[static_cast<size_t> (slot)];
    }

    // Owner's settings, each read once per block.
    void setCabinetEnabled (int slot, bool enabled) noexcept
    {
        cabinetEnabled[static_cast<size_t> (slot)].store (enabled, std::memory_order_relaxed);
    }
    /** 0 plays the microphone-grid cabinet, any other value the external processor. */
    void setCabinetIRMode (int slot, int mode) noexcept
    {
        cabinetIRMode[static_cast<size_t> (slot)].store (mode, std::memory_order_relaxed);
    }
    int getCabinetIRMode (int slot) const noexcept
    {
        return cabinetIRMode[static_cast<size_t> (slot)].load (std::memory_order_relaxed);
    }
    bool isCabinetEnabled (int slot) const noexcept
    {
        return cabinetEnabled[static_cast<size_t> (slot)].load (std::memory_order_relaxed);
    }
    /** Share of slot 1 in the output, 0 to 1. */
    void setCabinetBalance (float balance) noexcept { cabinetBalance.store (balance, std::memory_order_relaxed); }

    // Audio thread. At rest when every slot is switched and set as the last block played it and the
    // processor each enabled slot plays rests by its own rule (the responses' tails have played
    // out and no response, microphone move or setting waits or fades). The processors no slot plays
    // keep their state whatever the input, so they are not asked; a switch or mode turned since the
    // last block wakes the section, whose next block plays the processor now chosen.
    bool isAtRest() const override { return heardRest (false); }
    bool isStillAtRest() const override { return heardRest (true); }

protected:
    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void processActiveFloat0 (const float* input, float* output, int numSamples) override;
    // The processors the last block played move on as the silence would have moved them.
    void onSilenceSkipped (int numSamples) override;

private:
    // How the last block played a slot (audio thread).
    struct PlayedSlot
    {
        bool enabled = true;
        int mode = 0;
    };

    template <typename Operation>
    void forEachChild (Operation operation);
    AudioProcessor& heardProcessor (size_t slot) noexcept;
    const AudioProcessor& heardProcessor (size_t slot) const noexcept;
    void processChunk (const float* input, float* output, int n);
    bool heardRest (bool still) const;

    std::array<std::unique_ptr<Azimut4>, numSlots> cabinets;
    std::array<std::unique_ptr<ExternalIRProcessor>, numSlots> externalIRProcessors;
    TemporaryBufferHolder<float, 1> secondCabinetBuffer;
    std::array<std::atomic<bool>, numSlots> cabinetEnabled { true, true };
    std::array<std::atomic<int>, numSlots> cabinetIRMode { 0, 0 };
    std::atomic<float> cabinetBalance { 0.5f };
    std::array<PlayedSlot, numSlots> played {};
};

extern template class CorvaneIRPostProcessorV2<float>;

/** Owner's thread: hands a cabinet's impulse-response set to both cores of a slot's cabinet (null
    selects the transparent cabinet). Each core adopts it at the start of the next block it
    processes; of several handed over between two blocks only the newest is adopted. A slot other
    than 0 or 1, or a set that cannot be played, changes nothing. The handler must outlive its use. */
void setCabinetIRHandler (CorvaneIRPostProcessorV2<float>& section, int slot,
                          const RadialIR4DCabinetProcessor::IRHandler* handler);

/** The same slot of the two sections a stereo owner keeps alike. */
void setCabinetIRHandlerOnBothCabinets (CorvaneIRPostProcessorV2<float>& first, CorvaneIRPostProcessorV2<float>& second,
                                        int slot, const RadialIR4DCabinetProcessor::IRHandler* handler);

} // namespace Norvex
