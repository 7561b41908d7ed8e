#include "dsp/effects/pitch/Droptaver.h"

#include "dsp/effects/pitch/PitchShifterAlgorithms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvex
{

namespace
{
struct VocoderSize
{
    int frame;
    int hop;
    int padding;
};

constexpr VocoderSize vocoderSizes[] = { { 1024, 128, 4 }, { 2048, 256, 4 }, { 4096, 1024, 1 } };

int sizeIndexFor (const String& text)
{
    if (text == String (PitchShifterAlgorithms::mediumQualityName))
        return 1;
    if (text == String (PitchShifterAlgorithms::highQualityName))
        return 2;
    return 0; // the low-latency size, also for any other text
}
} // namespace

Droptaver::Droptaver (const String& name) : ProgrammableSpecializedAudioProcessor<double> (name, NumParameters)
{
    for (auto& slot : slots)
        slot = std::make_unique<Slot> (1024, 128, 4, minimumDryCopy);
    addParameter (StatusParameter, String ("Status"), ParameterRange (0.0f, 1.0f), 1.0f);
    addParameter (ShiftParameter, String ("Shift"), ParameterRange (-12.0f, 0.0f), 1.0f);
    addParameter (SemitoneModeParameter, String ("Semitone Mode"), ParameterRange (0.0f, 1.0f), 1.0f);
    addParameter (DryParameter, String ("Dry"), ParameterRange (0.0f, 1.0f), 0.0f);
    addParameter (WetParameter, String ("Wet"), ParameterRange (0.0f, 1.0f), 1.0f);
    addMetadata (String (PitchShifterAlgorithms::algorithmKey),
                 Variant (String (PitchShifterAlgorithms::lowQualityName)));
    applyProgram();
}

void Droptaver::applyParameter (int index, float value)
{
    switch (index)
    {
        case StatusParameter: applyStatus (value); break;
        case ShiftParameter:
        case SemitoneModeParameter: updateRatio(); break;
        case DryParameter: dryLevel.store (value, std::memory_order_relaxed); break;
        case WetParameter: wetLevel.store (value, std::memory_order_relaxed); break;
        default: break;
    }
}

void Droptaver::updateRatio()
{
    const float shift = getParameterValue (ShiftParameter);
    const float semitones = getParameterValue (SemitoneModeParameter) >= 0.5f
                                ? (float) (std::min ((int) (shift * 13.0f), 12) - 12)
                                : getParameterRange (ShiftParameter).toPlainValue (shift);
    ratio.store ((double) std::exp2 (semitones / 12.0f), std::memory_order_relaxed);
}

Result Droptaver::setMetadata (const String& name, const Variant& value)
{
    // The stored value is shared by every thread that sets it: two unserialised assignments free
    // the same text twice.
    const std::lock_guard<std::recursive_mutex> lock (metadataLock);
    return ProgrammableComponent::setMetadata (name, value);
}

Result Droptaver::validateMetadata (const String& name, const Variant& value)
{
    return PitchShifterAlgorithms::validate (name, value);
}

void Droptaver::metadataChanged (const String& name, const Variant& value)
{
    if (! (name == String (PitchShifterAlgorithms::algorithmKey)))
        return;
    algorithmIndex.store (sizeIndexFor (value.getString()), std::memory_order_relaxed);
    reconfigure();
}

void Droptaver::onSampleRateChanged (float)
{
    reconfigure();
}

void Droptaver::onBlockSizeChanged (int)
{
    reconfigure();
}

void Droptaver::reconfigure()
{
    // Whole reconfigurations run one at a time, each reading the settings once it holds the lock:
    // the one published last is built from the latest algorithm, rate and block size.
    const std::lock_guard<std::mutex> lock (reconfigureLock);
    const VocoderSize size = vocoderSizes[algorithmIndex.load (std::memory_order_relaxed)];
    auto fresh = std::make_unique<Slot> (size.frame, size.hop, size.padding, std::max (minimumDryCopy, getBlockSize()));
    fresh->vocoder.setSampleRate (getSampleRate());
    fresh->vocoder.setBlockSize (getBlockSize());
    fresh->vocoder.ratio = ratio.load (std::memory_order_relaxed);
    configuredLatency.store (fresh->vocoder.getLatency(), std::memory_order_relaxed);

    // The free slot is neither active nor pending: the audio thread never touches it. Publishing
    // returns the previous pending slot (adopted or not), which becomes the next free slot.
    slots[(size_t) freeSlot] = std::move (fresh);
    const int previous = pendingSlot.exchange (freeSlot | freshFlag, std::memory_order_acq_rel);
    freeSlot = previous & ~freshFlag;
}

void Droptaver::onReset()
{
    slots[(size_t) activeSlot]->vocoder.reset();
}

void Droptaver::onSilenceSkipped (int numSamples)
{
    PhaseLockedVocoder<double>& vocoder = slots[(size_t) activeSlot]->vocoder;
    vocoder.ratio = ratio.load (std::memory_order_relaxed);
    vocoder.skipSilence (numSamples);
}

void Droptaver::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    if ((pendingSlot.load (std::memory_order_acquire) & freshFlag) != 0)
        activeSlot = pendingSlot.exchange (activeSlot, std::memory_order_acq_rel) & ~freshFlag;
    PhaseLockedVocoder<double>& vocoder = slots[(size_t) activeSlot]->vocoder;
    AlignedBuffer<double>& dryCopy = slots[(size_t) activeSlot]->dryCopy;
    vocoder.ratio = ratio.load (std::memory_order_relaxed);
    const double dry = dryLevel.load (std::memory_order_relaxed);
    const double wet = wetLevel.load (std::memory_order_relaxed);

    // The dry copy lets input and output share a buffer; longer blocks run in chunks of it.
    while (numSamples > 0)
    {
        const int n = std::min (numSamples, dryCopy.size());
        std::memcpy (dryCopy.data(), input, (size_t) n * sizeof (double));
        vocoder.process (input, output, n);
        for (int i = 0; i < n; ++i)
            output[i] = output[i] * wet + dryCopy[i] * dry;
        input += n;
        output += n;
        numSamples -= n;
    }
}

} // namespace Norvex
