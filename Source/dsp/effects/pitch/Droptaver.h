#pragma once

#include "common/core/BlockParameters.h"
#include "dsp/effects/pitch/PhaseLockedVocoder.h"
#include "framework/dsp/AlignedBuffer.h"
#include "framework/processor/ProgrammableProcessor.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace Norvex
{

/**
    Octaver: lowers the pitch by 0 to 12 semitones with a phase-locked vocoder and mixes it with
    the dry input. Parameters: 0 "Status", 1 "Shift" (-12 to 0), 2 "Semitone Mode", 3 "Dry",
    4 "Wet"; metadata "Algorithm" picks the vocoder size.

    A new algorithm, rate or block size needs a vocoder of another size: it is built off the audio
    thread in a free slot, with a dry copy of the block size, and published as pending; the audio
    thread adopts it at the start of a block, with the current ratio. Three slots (active, pending,
    free) are exchanged atomically, so a reconfiguration never writes or frees memory the audio
    thread may be using. Metadata changes and reconfigurations may come from several threads at
    once: each runs whole under its own lock, which the audio thread never takes, so the stored
    "Algorithm" and the vocoder built last always agree.
*/
class Droptaver : public ProgrammableSpecializedAudioProcessor<double>
{
public:
    using enum BlockParameters::Droptaver::Parameters;
    using Parameters = BlockParameters::Droptaver::Parameters;

    explicit Droptaver (const String& name);
    ~Droptaver() override = default;

    void applyParameter (int index, float value) override;
    Result setMetadata (const String& name, const Variant& value) override;
    Result validateMetadata (const String& name, const Variant& value) override;
    void metadataChanged (const String& name, const Variant& value) override;

    double getRatio() const { return ratio.load (std::memory_order_relaxed); }
    // The latency of the vocoder most recently configured.
    int getConfiguredLatency() const { return configuredLatency.load (std::memory_order_relaxed); }

    // At rest when its vocoder holds only silence (checked in full: ask rarely); a vocoder built and
    // not yet adopted is a change waiting. While an owner skips it, the vocoder's phases turn as
    // silent frames turn them. Audio thread.
    bool isAtRest() const override { return slots[(size_t) activeSlot]->vocoder.holdsOnlySilence(); }
    bool isStillAtRest() const override { return true; }
    bool hasChangesWaiting() const override { return (pendingSlot.load (std::memory_order_acquire) & freshFlag) != 0; }

protected:
    void onSilenceSkipped (int numSamples) override;
    void onSampleRateChanged (float newRate) override;
    void onBlockSizeChanged (int newSize) override;
    void onReset() override;
    void processActiveDouble0 (const double* input, double* output, int numSamples) override;

private:
    static constexpr int freshFlag = 4;
    static constexpr int minimumDryCopy = 512;

    // The dry copy lives with its vocoder: a larger block size brings a new one with the next
    // vocoder instead of reallocating the buffer the audio thread is copying into.
    struct Slot
    {
        Slot (int frame, int hop, int padding, int blockSize) : vocoder (frame, hop, padding), dryCopy (blockSize) {}

        PhaseLockedVocoder<double> vocoder;
        AlignedBuffer<double> dryCopy;
    };

    void reconfigure();
    void updateRatio();

    std::array<std::unique_ptr<Slot>, 3> slots;
    int activeSlot = 0;                 // audio thread only
    int freeSlot = 1;                   // reconfiguring thread only, under reconfigureLock
    std::atomic<int> pendingSlot { 2 }; // slot index, with freshFlag while not yet adopted
    std::recursive_mutex metadataLock;  // a listener may set metadata again from its callback
    std::mutex reconfigureLock;
    std::atomic<int> algorithmIndex { 0 };
    std::atomic<int> configuredLatency { 0 };
    std::atomic<double> ratio { 1.0 };
    std::atomic<double> dryLevel { 0.0 };
    std::atomic<double> wetLevel { 1.0 };
};

} // namespace Norvex
