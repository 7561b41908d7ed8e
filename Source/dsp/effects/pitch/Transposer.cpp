/*
 * Shifts pitch by handing each block to one of three vocoders, to the filter bank, or straight
 * through. Parameters and the named algorithm are reduced to one routine by selectRoutine, while
 * updateShift gives the same ratio to every engine, so a switch needs no new ratio.
 * processActiveDouble0 picks up a waiting algorithm, compares the routine with lastRoutine to see
 * whether a vocoder must start afresh, then runs it. The rest methods use the same lastRoutine to
 * decide whether silence may be skipped and whose state moves on.
 */
#include "dsp/effects/pitch/Transposer.h"

#include "dsp/effects/pitch/PitchShifterAlgorithms.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Norvex
{

Transposer::Transposer (const String& name) : ProgrammableSpecializedAudioProcessor<double> (name, NumParameters)
{
    for (auto* vocoder : { &lowVocoder, &mediumVocoder, &highVocoder })
        vocoder->ratio = 0.5;
    addParameter (StatusParameter, String ("Status"), ParameterRange (0.0f, 1.0f), 1.0f);
    // Values are held from 0 to 1, so the default 0.5 is the middle of the range: no shift.
    addParameter (ShiftParameter, String ("Shift"), ParameterRange (-12.0f, 12.0f), 0.5f);
    addParameter (SemitoneModeParameter, String ("Semitone Mode"), ParameterRange (0.0f, 1.0f), 1.0f);
    addMetadata (String (PitchShifterAlgorithms::algorithmKey), Variant (String (zoruDiriduAlgorithmName)));
    applyProgram();
}

// Names must match exactly. Any other text gives Unrecognised, which selectRoutine answers by
// leaving the current routine in place.
Transposer::Routine Transposer::routineFor (const String& text)
{
    if (text == String (PitchShifterAlgorithms::lowQualityName))
        return LowQuality;
    if (text == String (PitchShifterAlgorithms::mediumQualityName))
        return MediumQuality;
    if (text == String (PitchShifterAlgorithms::highQualityName))
        return HighQuality;
    if (text == String (zoruDiriduAlgorithmName))
        return FilterBank;
    return Unrecognised;
}

// Null stands for a routine without a vocoder: pass-through, the filter bank or an unrecognised
// name. Callers branch on it.
PhaseLockedVocoder<double>* Transposer::vocoderFor (int routineIndex)
{
    switch (routineIndex)
    {
        case LowQuality: return &lowVocoder;
        case MediumQuality: return &mediumVocoder;
        case HighQuality: return &highVocoder;
        default: return nullptr;
    }
}

// All three parameters can turn the shift on or off, so the routine is chosen again on each
// change; the ratio depends on only two of them. The value is read back through getParameterValue.
void Transposer::applyParameter (int index, float)
{
    selectRoutine();
    if (index == ShiftParameter || index == SemitoneModeParameter)
        updateShift();
}

Result Transposer::validateMetadata (const String& name, const Variant& value)
{
    return PitchShifterAlgorithms::validate (name, value);
}

void Transposer::metadataChanged (const String& name, const Variant& value)
{
    if (! (name == String (PitchShifterAlgorithms::algorithmKey)))
        return;
    // Any thread may name the algorithm; the routine is chosen again on the thread that plays the
    // block, at its next block, from the parameters that thread wrote.
    algorithm.store (routineFor (value.getString()), std::memory_order_relaxed);
    // Set after the algorithm, with release order, so that the block that takes the flag also sees
    // the name stored before it.
    algorithmChanged.store (true, std::memory_order_release);
}

float Transposer::getActiveLatency() const
{
    switch (algorithm.load (std::memory_order_relaxed))
    {
        case LowQuality: return (float) lowVocoder.getLatency();
        case MediumQuality: return (float) mediumVocoder.getLatency();
        case HighQuality: return (float) highVocoder.getLatency();
        default: return 0.0f;
    }
}

void Transposer::selectRoutine()
{
    const bool on = getParameterValue (StatusParameter) >= 0.5f;
    const bool semitones = getParameterValue (SemitoneModeParameter) >= 0.5f;
    float shift = getParameterValue (ShiftParameter);
    // In semitone mode the whole middle step counts as no shift: 0.51 x 25 is 12.75, which
    // truncates to 12. In continuous mode only exactly 0.5 passes through.
    if (semitones && (int) (shift * 25.0f) == 12)
        shift = 0.5f;
    if (! on || shift == 0.5f)
    {
        routine.store (PassThrough, std::memory_order_relaxed);
        return;
    }
    const int chosen = algorithm.load (std::memory_order_relaxed);
    if (chosen != Unrecognised)
        routine.store (chosen, std::memory_order_relaxed);
}

void Transposer::updateShift()
{
    const float shift = getParameterValue (ShiftParameter);
    // The 25 steps run from -12 to +12: 0.75 gives 18, thus +6 semitones and a ratio of about
    // 1.414. The limit of 24 is for a value of 1.0, which would otherwise give a step of its own
    // at +13.
    const float semitones = getParameterValue (SemitoneModeParameter) >= 0.5f
                                ? (float) (std::min ((int) (shift * 25.0f), 24) - 12)
                                : getParameterRange (ShiftParameter).toPlainValue (shift);
    const float ratio = std::exp2 (semitones / 12.0f);
    for (auto* vocoder : { &lowVocoder, &mediumVocoder, &highVocoder })
        vocoder->ratio = (double) ratio;
    filterBank.setRatio (ratio);
}

void Transposer::onSampleRateChanged (float newRate)
{
    for (auto* vocoder : { &lowVocoder, &mediumVocoder, &highVocoder })
        vocoder->setSampleRate (newRate);
    filterBank.setSampleRate (newRate);
}

void Transposer::onBlockSizeChanged (int newSize)
{
    for (auto* vocoder : { &lowVocoder, &mediumVocoder, &highVocoder })
        vocoder->setBlockSize (newSize);
    filterBank.setBlockSize (newSize);
    // Only ever grown; a smaller block uses the front of the buffers.
    if (newSize > filterInput.size())
    {
        filterInput.resizeAndClear (newSize);
        filterOutput.resizeAndClear (newSize);
    }
}

void Transposer::onReset()
{
    for (auto* vocoder : { &lowVocoder, &mediumVocoder, &highVocoder })
        vocoder->reset();
    filterBank.reset();
    filterBankQuiet.restart();
}

bool Transposer::isAtRest() const
{
    const int current = routine.load (std::memory_order_relaxed);
    // Resting straight after a vocoder would leave lastRoutine naming it. A later switch back
    // would then look like no change, and the vocoder would start with its old audio instead of
    // being reset.
    if (current == PassThrough)
        return lastRoutine != LowQuality && lastRoutine != MediumQuality && lastRoutine != HighQuality;
    // A routine switched to: the next block resets the vocoder it starts.
    if (current != lastRoutine)
        return false;
    // Reads whole buffers, so this is the costly branch; isStillAtRest avoids it by comparing
    // routines only.
    if (const auto* vocoder = vocoderFor (current))
        return vocoder->holdsOnlySilence();
    return current == FilterBank && filterBankQuiet.isLongEnough (getSampleRate(), restHoldSeconds);
}

bool Transposer::isStillAtRest() const
{
    // Skipped, the state changes only as silence changes it: what can end the rest is a routine
    // switched to.
    const int current = routine.load (std::memory_order_relaxed);
    if (current == PassThrough)
        return isAtRest();
    return current == lastRoutine;
}

// Goes by lastRoutine because that engine ran the last block and holds the state to move on. After
// a pass-through block there is nothing to move.
void Transposer::onSilenceSkipped (int numSamples)
{
    if (auto* vocoder = vocoderFor (lastRoutine))
        vocoder->skipSilence (numSamples);
    else if (lastRoutine == FilterBank)
        filterBank.skipSilence (numSamples);
}

// Converts to single precision and back. Each chunk is copied in before its output is written, so
// input and output may be the same buffer. With buffers of 512, a block of 1200 runs as 512, 512
// and 176.
void Transposer::runFilterBank (const double* input, double* output, int numSamples)
{
    // In chunks of the prepared buffers: a longer block than announced is still processed whole.
    while (numSamples > 0)
    {
        const int n = std::min (numSamples, filterInput.size());
        for (int i = 0; i < n; ++i)
            filterInput[i] = (float) input[i];
        filterBank.process (filterInput.data(), filterOutput.data(), n);
        for (int i = 0; i < n; ++i)
            output[i] = (double) filterOutput[i];
        input += n;
        output += n;
        numSamples -= n;
    }
}

void Transposer::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    // The exchange takes the request and clears it in one step, so a name set during this block is
    // kept for the next one.
    if (algorithmChanged.exchange (false, std::memory_order_acq_rel))
        selectRoutine();
    // Read once, so the whole block runs on one routine even if the stored one changes meanwhile.
    const int current = routine.load (std::memory_order_relaxed);
    auto* vocoder = vocoderFor (current);
    // A vocoder that sat idle still holds old audio: it starts again from silence.
    if (current != lastRoutine && vocoder != nullptr)
        vocoder->reset();
    lastRoutine = current;

    if (vocoder != nullptr)
        vocoder->process (input, output, numSamples);
    else if (current == FilterBank)
        filterBankQuiet.followRun (
            { input }, { output }, numSamples, QuietCount::inaudibleLevel,
            [&] { runFilterBank (input, output, numSamples); }, QuietCount::inaudibleLevel);
    else if (input != output)
        std::memmove (output, input, (size_t) numSamples * sizeof (double));
}

} // namespace Norvex
