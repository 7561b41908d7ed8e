/*
 * Turns an impulse response file, or a unit impulse in its place, into a cabinet effect that runs
 * either as a live chain or as ready-made convolutions. A path set as metadata is checked, read,
 * resampled and normalised, then loaded into two identical chains: one plays the audio, the other
 * serves only to be rendered. Parameter changes go to both chains, so a render matches what the
 * live chain would play with the same settings. Switching consolidation on sends a unit impulse
 * through the render chain and hands the result to four convolvers. Each audio block then picks
 * one route and records it, and the rest and silence queries rely on that record.
 */
#include "dsp/cabinets/Zenit.h"

#include "dsp/cabinets/DoubleBufferedConvolver.h"
#include "dsp/cabinets/ExternalIRPathKey.h"
#include "framework/core/AudioFile.h"
#include "framework/core/File.h"
#include "framework/dsp/ImpulseResponseResampling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>

namespace Norvex
{

namespace
{
const String& pathPrefix = irPathMetadataPrefix;

// Variables are expanded before the path is resolved, so a stored text may contain them. Checking
// and loading both go through here and therefore agree on the file a text names.
String resolveResponsePath (const String& text)
{
    return File::resolvePath (File::expandPathVariables (text));
}

// Network names would make the file system wait on a remote host: refused before any access.
bool isNetworkName (const String& text)
{
    const std::string s = text.toStdString();
    return s.rfind ("//", 0) == 0 || s.rfind ("\\\\", 0) == 0 || s.find ("://") != std::string::npos;
}

// A null value and an empty text both stand for "no file": validateMetadata() accepts them and
// applyMetadata() answers with the unit impulse.
bool isEmptyValue (const Variant& value)
{
    return value.isNull() || value.toString().isEmpty();
}
} // namespace

template <typename T, int NumChannels, InstructionSet Set>
Zenit<T, NumChannels, Set>::Zenit()
    : ProgrammableSpecializedAudioProcessor<T> ("External IR Processor", NumParameters, 2, 2)
{
    // inChunks() steps by this capacity, so it has to be above zero before the first block.
    // Starting at 512 also lets blocks run before a block size has been announced.
    inputCopies.ensureCapacity (512);
    inputCopies.setLength (512);
    // A single 1 followed by zeros. It is filled only here and read by each later render, so
    // nothing may write to it afterwards.
    impulse.assign (maximumFrames, 0.0f);
    impulse[0] = 1.0f;
    render.assign (maximumFrames, 0.0f);
    panned.assign (maximumFrames, 0.0f);
    for (Convolver& convolver : consolidatedConvolvers)
        convolver.initDefaultImpulse();
    renderProcessor.left.getDelayCrossfader().mailboxMode = false;
    renderProcessor.right.getDelayCrossfader().mailboxMode = false;

    const ParameterRange unit (0.0f, 1.0f);
    // The last argument is a position from 0 to 1, not a plain value: 0 and 1 lie outside the
    // plain ranges of the two filters. Those defaults are exactly the ends at which
    // applyParameter() bypasses each filter.
    this->addParameter (StatusParameter, "Status0", unit, 1.0f);
    this->addParameter (InputLevelParameter, "Input Level0", ParameterRange (-18.0f, 18.0f), 0.5f);
    this->addParameter (ResonanceParameter, "Resonance0", ParameterRange (0.0f, 100.0f), 0.0f);
    this->addParameter (HighPassParameter, "HPF Frequency0", ParameterRange (10.0f, 400.0f), 0.0f);
    this->addParameter (LowPassParameter, "LPF Frequency0", ParameterRange (6000.0f, 22000.0f), 1.0f);
    this->addParameter (DelayParameter, "Delay0", cabinetDelayRange(), 0.0f);
    this->addParameter (PanningParameter, "Panning0", ParameterRange (-100.0f, 100.0f), 0.0f);
    this->addParameter (OutputLevelParameter, "Output Level0", unit, 0.5f);
    this->addParameter (PhaseParameter, "Phase0", unit, 0.0f);
    this->addParameter (SoloParameter, "Solo0", unit, 0.0f);
    this->addParameter (ConsolidateParameter, "Consolidate", unit, 0.0f);
    this->addMetadata (irPathMetadataName (0), Variant (String()));
    // With the member defaults, status on and solo off, this puts both chains into the active
    // state.
    updateChannelState();
}

// Covers both sides of both chains. A setting sent to the live stages alone would make the
// consolidated sound differ from the live one.
template <typename T, int NumChannels, InstructionSet Set>
template <typename Operation>
void Zenit<T, NumChannels, Set>::forEachStage (Operation operation)
{
    operation (liveProcessor.left);
    operation (liveProcessor.right);
    operation (renderProcessor.left);
    operation (renderProcessor.right);
}

template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::applyParameter (int index, float value)
{
    // Two forms of the same setting are in use: value is the position from 0 to 1, plain the same
    // setting in the parameter's own range. Since plain is looked up by index, the new value has
    // to be stored before this method runs.
    const float plain = this->getParameterPlainValue (index);
    switch (index)
    {
        case StatusParameter:
            channelStatus = value >= 0.5f;
            updateChannelState();
            break;
        case InputLevelParameter:
        {
            // Decibels to a linear factor: +18 dB gives about 7.94, 0 dB gives 1 and -18 dB about
            // 0.126.
            const float gain = std::pow (10.0f, 0.05f * plain);
            forEachStage ([gain] (IRCabinetProcessor<T>& stage) { stage.setInputLevel (gain); });
            break;
        }
        case ResonanceParameter:
            forEachStage ([value] (IRCabinetProcessor<T>& stage) { stage.setResonanceAmount (value); });
            break;
        case HighPassParameter:
            // The bottom of the range bypasses the section.
            forEachStage ([value, plain] (IRCabinetProcessor<T>& stage)
                          { stage.setHighPassSection (plain, value == 0.0f ? 0.0f : 1.0f); });
            break;
        // Here the top of the range is the bypass. The comparison is exact, so a position just
        // below 1 already switches the section in.
        case LowPassParameter:
            forEachStage ([value, plain] (IRCabinetProcessor<T>& stage)
                          { stage.setLowPassSection (plain, value == 1.0f ? 0.0f : 1.0f); });
            break;
        case DelayParameter: forEachStage ([plain] (IRCabinetProcessor<T>& stage) { stage.setDelay (plain); }); break;
        // Panning concerns the balance between the two sides, so it goes to each pair as a whole
        // and not to the single stages.
        case PanningParameter:
            liveProcessor.setPanning (value);
            renderProcessor.setPanning (value);
            break;
        case OutputLevelParameter:
            forEachStage ([value] (IRCabinetProcessor<T>& stage) { stage.setOutputGain (value); });
            break;
        case PhaseParameter:
            forEachStage ([value] (IRCabinetProcessor<T>& stage) { stage.setPhaseInverted (value >= 0.5f); });
            break;
        case SoloParameter:
            channelSolo = value >= 0.5f;
            updateChannelState();
            break;
        case ConsolidateParameter:
            // Only the change from off to on renders; a repeated "on" keeps the present renders.
            // They are a snapshot: a parameter moved while consolidation is on reaches the stages,
            // but is heard in the renders only after switching off and on again.
            if (value >= 0.5f && ! consolidated.load (std::memory_order_relaxed))
                consolidate();
            // Stored after rendering, so a block that finds the flag set also finds the finished
            // renders.
            consolidated.store (value >= 0.5f, std::memory_order_relaxed);
            break;
        default: break;
    }
}

// Solo overrides a status that is off: the chains fall silent only when both are off. The render
// chain follows too, so consolidating a silenced channel renders silence.
template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::updateChannelState()
{
    const auto state = (channelSolo || channelStatus) ? AudioProcessor::Active : AudioProcessor::Silent;
    liveProcessor.setActiveProcessingState (state);
    renderProcessor.setActiveProcessingState (state);
}

//==============================================================================
template <typename T, int NumChannels, InstructionSet Set>
Result Zenit<T, NumChannels, Set>::validateMetadata (const String& name, const Variant& value)
{
    if (! name.startsWith (pathPrefix))
        return Result::fail (String ("Unknown Metadata key: ") + name);
    // Clearing the path is a valid change and touches no file.
    if (isEmptyValue (value))
        return Result::ok();

    // The response is read at the processing rate, which a preparation may be changing.
    const std::lock_guard<std::recursive_mutex> configuring (configurationLock);

    const String text = value.toString();
    const String path = resolveResponsePath (text);
    // The order matters: both name tests come before the File query, and || stops at the first
    // hit. The text is tested as well as the path because expanding and resolving can change how a
    // name begins.
    if (path.isEmpty() || isNetworkName (text) || isNetworkName (path) || ! File (path).exists())
        return Result::fail (String ("File: ") + path + " does not exist");
    if (! File (path).isRegularFile())
        return Result::fail (String ("File: ") + path + " is not a valid audio format");

    // Only the channel and frame counts are taken from this object. They separate an unreadable
    // file from an empty one in the message, before the samples themselves are judged below.
    AudioFile header;
    if (header.load (path.toUTF8(), maximumFrames, true) != AudioFile::ok)
        return Result::fail (String ("File: ") + path + " is not a valid audio format");
    if (header.getNumChannels() < 1 || header.getNumFrames() < 1)
        return Result::fail (String ("File: ") + path + " is empty");
    // A response without a level to normalise is refused like one without frames.
    if (loadResponse (path, this->getSampleRate()).empty())
        return Result::fail (String ("File: ") + path + " is empty");
    return Result::ok();
}

// A weaker test than validateMetadata(): a regular file that holds no audio passes here and is
// refused there.
template <typename T, int NumChannels, InstructionSet Set>
bool Zenit<T, NumChannels, Set>::namesLocalResponseFile (const String& text)
{
    const String path = resolveResponsePath (text);
    return ! path.isEmpty() && ! isNetworkName (text) && ! isNetworkName (path) && File (path).isRegularFile();
}

template <typename T, int NumChannels, InstructionSet Set>
std::vector<float> Zenit<T, NumChannels, Set>::loadResponse (const String& path, float processingRate)
{
    // Repeated here because this function is public and static, so a caller may arrive without
    // having gone through validateMetadata().
    if (isNetworkName (path) || ! File (path).isRegularFile())
        return {};
    AudioFile file;
    // The file's rate becomes a divisor further down, so zero or less is refused here.
    if (file.load (path.toUTF8(), maximumFrames, false) != AudioFile::ok || file.getSampleRate() <= 0)
        return {};
    AudioFile::SampleReader reader (file);
    const float* x = reader.getChannel (0);
    const int frames = static_cast<int> (std::min<uint32_t> (reader.getNumFrames(), maximumFrames));
    if (x == nullptr || frames < 1)
        return {};

    std::vector<float> h;
    const float fileRate = static_cast<float> (file.getSampleRate());
    // The processing rate is cut to a whole number for this comparison, so 44100.5 counts as 44100
    // and the samples are taken over unchanged.
    if (file.getSampleRate() == static_cast<int32_t> (processingRate))
        h.assign (x, x + frames);
    else
    {
        const float ratio = processingRate / fileRate;
        // The extra sample keeps the length at 1 or more even when the product rounds down to 0.
        // From 44100 to 88200 Hz the ratio is 2, so 20000 frames become 40001 samples: the result
        // may be longer than maximumFrames, which limits only what is read.
        const int length = static_cast<int> (ratio * static_cast<float> (frames)) + 1;
        h.resize (static_cast<size_t> (length));
        if (! resampleBuffer (x, frames, h.data(), length, fileRate, processingRate))
            return {};
        // Resampling to a higher rate spreads the energy: keep the level of the file's own rate.
        for (float& sample : h)
            sample *= 1.0f / ratio;
    }

    // The order of the highest and lowest sample decides the polarity below. For equal values the
    // first position counts.
    size_t iMax = 0, iMin = 0;
    if (h.size() >= 2)
    {
        iMax = static_cast<size_t> (std::max_element (h.begin(), h.end()) - h.begin());
        iMin = static_cast<size_t> (std::min_element (h.begin(), h.end()) - h.begin());
    }
    float sum = 0.0f, peak = 0.0f;
    for (float sample : h)
    {
        sum += std::abs (sample);
        // A NaN sample does not show in peak, because std::max keeps its first argument when the
        // comparison is false. It does turn sum into NaN, which the finite test below catches.
        peak = std::max (peak, std::abs (sample));
    }
    // A silent or broken response has no level to normalise: the caller plays the unit impulse. A
    // response of subnormal samples only counts as silent too, as its scale would overflow.
    const float scale = 1.0f / sum;
    if (! (peak >= std::numeric_limits<float>::min()) || ! std::isfinite (sum) || ! std::isfinite (scale))
        return {};
    // Example: { 0, -0.5, 0.25, 0.25 } has the sum 1, and its minimum at index 1 comes before its
    // maximum at index 2. The factor is -4 and the result { 0, 2, -1, -1 }, with an absolute sum
    // of 4.
    const float sign = iMin < iMax ? -4.0f : 4.0f;
    for (float& sample : h)
        sample = sample * scale * sign;
    return h;
}

template <typename T, int NumChannels, InstructionSet Set>
Result Zenit<T, NumChannels, Set>::setMetadata (const String& name, const Variant& value)
{
    // Taken around the whole base call, so that checking, storing and loading form one step.
    // validateMetadata() takes the same lock again on this thread, which the recursive mutex
    // permits.
    const std::lock_guard<std::recursive_mutex> configuring (configurationLock);
    return ProgrammableSpecializedAudioProcessor<T>::setMetadata (name, value);
}

template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::applyMetadata (const String& name, const Variant& value)
{
    if (! name.startsWith (pathPrefix))
        return;
    // Skips the six letters of "IRPath" and leaves the channel number. "IRPath0" gives 0 and is
    // loaded; "IRPath1", a bare "IRPath" or a number with letters after it is ignored without an
    // error.
    const std::string number = name.toStdString().substr (6);
    char* end = nullptr;
    const double channel = std::strtod (number.c_str(), &end);
    if (number.empty() || end != number.c_str() + number.size() || static_cast<int> (channel) != 0)
        return;

    if (isEmptyValue (value))
    {
        loadIntoChannel (nullptr, 0);
        return;
    }
    // The file is read a second time, since validateMetadata() discards its own result. Should the
    // file have vanished in between, the response is empty and its length of 0 selects the unit
    // impulse.
    const std::vector<float> response = loadResponse (resolveResponsePath (value.toString()), this->getSampleRate());
    loadIntoChannel (response.data(), static_cast<int> (response.size()));
}

template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::loadIntoChannel (const float* samples, int length)
{
    // A length of 0 loads the unit impulse.
    forEachStage ([samples, length] (IRCabinetProcessor<T>& stage) { stage.loadImpulseResponse (samples, length); });
}

//==============================================================================
template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::consolidate()
{
    // Before any preparation there is nothing sized to render into: the renders stay as they are.
    if (renderProcessor.getBlockSize() < 1)
        return;
    // Each pass starts from a cleared chain; otherwise the tail of earlier samples would be added
    // to the response.
    renderProcessor.reset();
    renderImpulse();
    // Two convolvers get the same response because each keeps the history of its own signal: left
    // and right cannot share one when their inputs differ.
    renderInto (consolidatedConvolvers[0], render);
    renderInto (consolidatedConvolvers[1], render);

    renderProcessor.reset();
    renderImpulse();
    // The position from 0 to 1 is used directly as the right gain and its complement as the left
    // one: 0.25 gives 0.75 on the left and 0.25 on the right. Both sides pass through the same
    // buffer, so the left has to be handed over before the right overwrites it.
    const float q = this->getParameterValue (PanningParameter);
    std::transform (render.begin(), render.end(), panned.begin(), [q] (float s) { return s * (1.0f - q); });
    renderInto (consolidatedConvolvers[2], panned);
    std::transform (render.begin(), render.end(), panned.begin(), [q] (float s) { return s * q; });
    renderInto (consolidatedConvolvers[3], panned);
}

template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::renderImpulse()
{
    // In blocks of the size the chain was prepared for: longer ones would need storage of their own.
    const int chunk = renderProcessor.getBlockSize();
    for (int offset = 0; offset < maximumFrames; offset += chunk)
        renderProcessor.processFloatLayout0 (impulse.data() + offset, render.data() + offset,
                                             std::min (chunk, maximumFrames - offset));
}

template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::renderInto (Convolver& target, const std::vector<float>& response)
{
    // Trimmed as a loaded response is: a silent render keeps 64 zero samples. A convolver no
    // preparation has sized yet keeps what it holds.
    target.replaceImpulseResponse (response.data(), static_cast<int32_t> (response.size()),
                                   DoubleBufferedConvolver::trimThreshold);
}

template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::prepareConsolidatedConvolvers (int blockSize)
{
    for (Convolver& convolver : consolidatedConvolvers)
    {
        // A copy, because the pointer leads into storage of the convolver that reserve() may
        // replace. The samples are put back only when reserve() reports true, with a threshold of
        // 0 because a render was already trimmed when it was made.
        const std::vector<float> held (convolver.getImpulseResponse(),
                                       convolver.getImpulseResponse() + convolver.getImpulseLength());
        if (convolver.reserve (maximumFrames, blockSize))
            convolver.replaceImpulseResponse (held.data(), static_cast<int32_t> (held.size()), 0.0f);
    }
}

//==============================================================================
template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::setSampleRate (float rate)
{
    // Held until the base call returns, which includes reading the response again for the new
    // rate.
    const std::lock_guard<std::recursive_mutex> configuring (configurationLock);
    ProgrammableSpecializedAudioProcessor<T>::setSampleRate (rate);
}

template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::setBlockSize (int size)
{
    const std::lock_guard<std::recursive_mutex> configuring (configurationLock);
    ProgrammableSpecializedAudioProcessor<T>::setBlockSize (size);
}

template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::onSampleRateChanged (float newRate)
{
    liveProcessor.setSampleRate (newRate);
    renderProcessor.setSampleRate (newRate);
    // The file is read again for the new rate; a failure resets the channel rather than playing
    // the old response at the wrong rate.
    const Variant path = this->getMetadata (irPathMetadataName (0));
    // Takes the full route of a new path: check, store, load. Both reads of the file use
    // getSampleRate() and not newRate, so the new rate has to be stored before this method is
    // called.
    if (this->setMetadata (irPathMetadataName (0), path).failed())
        loadIntoChannel (nullptr, 0);
}

template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::onBlockSizeChanged (int newSize)
{
    // The copies only grow. After a change to smaller blocks the larger capacity stays, and
    // inChunks() simply cuts less often.
    if (newSize > inputCopies.getCapacity())
    {
        inputCopies.ensureCapacity (newSize);
        inputCopies.setLength (newSize);
    }
    liveProcessor.setBlockSize (newSize);
    renderProcessor.setBlockSize (newSize);
    prepareConsolidatedConvolvers (newSize);
}

template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::onReset()
{
    // The render chain is left out because consolidate() resets it before each pass.
    liveProcessor.reset();
}

template <typename T, int NumChannels, InstructionSet Set>
bool Zenit<T, NumChannels, Set>::isAtRest() const
{
    // If the switch was moved after the last block, the record describes the other route and says
    // nothing about the one to come. The answer is no until a block has been played the new way.
    if (! playedAsSwitched())
        return false;
    if (rendersPlayed == 0)
        return liveProcessor.restsOnSilence();
    // The range covers just the convolvers of the last layout: 2 and 3 after
    // processActiveFloat3(), only 0 after processActiveFloat0().
    const auto first = consolidatedConvolvers.begin() + static_cast<std::ptrdiff_t> (firstRenderPlayed);
    return std::all_of (first, first + static_cast<std::ptrdiff_t> (rendersPlayed),
                        [] (const Convolver& convolver) { return convolver.holdsOnlySilence(); });
}

// Moves forward only what the last block played, the same selection that isAtRest() judged.
// Convolvers of other layouts stay where they are.
template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::onSilenceSkipped (int numSamples)
{
    if (rendersPlayed == 0)
    {
        liveProcessor.skipSilence (numSamples);
        return;
    }
    for (size_t i = firstRenderPlayed; i < firstRenderPlayed + rendersPlayed; ++i)
        consolidatedConvolvers[i].skipSilence (numSamples);
}

template <typename T, int NumChannels, InstructionSet Set>
template <typename Chunk>
void Zenit<T, NumChannels, Set>::inChunks (int numSamples, Chunk chunk)
{
    // Longer blocks than announced are cut to the copies' size instead of overflowing them.
    const int size = inputCopies.getCapacity();
    // With a capacity of 512, a block of 1200 samples is handed on as 512, 512 and 176. A count of
    // 0 makes no call.
    for (int offset = 0; offset < numSamples; offset += size)
        chunk (offset, std::min (size, numSamples - offset));
}

template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::processActiveFloat0 (const float* input, float* output, int numSamples)
{
    // Read once per block, so each chunk of the block takes the same route and the record below
    // holds for the whole block.
    const bool useRenders = consolidated.load (std::memory_order_relaxed);
    firstRenderPlayed = 0;
    rendersPlayed = useRenders ? 1 : 0;
    float* copy = inputCopies.getChannel (0);
    inChunks (numSamples,
              [&] (int offset, int n)
              {
                  std::copy (input + offset, input + offset + n, copy);
                  if (useRenders)
                      consolidatedConvolvers[0].process (copy, output + offset, n);
                  else
                      liveProcessor.processFloatLayout0 (copy, output + offset, n);
              });
}

template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::processActiveFloat1 (const float* input, float* left, float* right, int numSamples)
{
    const bool useRenders = consolidated.load (std::memory_order_relaxed);
    firstRenderPlayed = 0;
    rendersPlayed = useRenders ? 2 : 0;
    float* copy = inputCopies.getChannel (0);
    inChunks (numSamples,
              [&] (int offset, int n)
              {
                  // Needed when input and left are the same buffer: the first convolver writes
                  // left before the second one reads its input.
                  std::copy (input + offset, input + offset + n, copy);
                  if (useRenders)
                  {
                      consolidatedConvolvers[0].process (copy, left + offset, n);
                      consolidatedConvolvers[1].process (copy, right + offset, n);
                  }
                  else
                      liveProcessor.processFloatLayout1 (copy, left + offset, right + offset, n);
              });
}

// Shared by both layouts with two inputs. leftRender picks a neighbouring pair of convolvers, so
// it may be 2 at most; liveLayout is the method of the live chain that plays the same layout.
template <typename T, int NumChannels, InstructionSet Set>
template <typename LiveLayout>
void Zenit<T, NumChannels, Set>::processTwoInputs (const float* inLeft, const float* inRight, float* left, float* right,
                                                   int numSamples, size_t leftRender, LiveLayout liveLayout)
{
    const bool useRenders = consolidated.load (std::memory_order_relaxed);
    firstRenderPlayed = leftRender;
    rendersPlayed = useRenders ? 2 : 0;
    Convolver& leftConvolver = consolidatedConvolvers[leftRender];
    Convolver& rightConvolver = consolidatedConvolvers[leftRender + 1];
    float* copyLeft = inputCopies.getChannel (0);
    float* copyRight = inputCopies.getChannel (1);
    inChunks (numSamples,
              [&] (int offset, int n)
              {
                  // Both inputs are copied before either output is written, so an output may lie
                  // in the buffer of either input.
                  std::copy (inLeft + offset, inLeft + offset + n, copyLeft);
                  std::copy (inRight + offset, inRight + offset + n, copyRight);
                  if (useRenders)
                  {
                      leftConvolver.process (copyLeft, left + offset, n);
                      rightConvolver.process (copyRight, right + offset, n);
                  }
                  else
                      (liveProcessor.*liveLayout) (copyLeft, copyRight, left + offset, right + offset, n);
              });
}

template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::processActiveFloat3 (const float* inLeft, const float* inRight, float* left,
                                                      float* right, int numSamples)
{
    // The panned renders: the response x (1 - panning) on the left, x panning on the right.
    processTwoInputs (inLeft, inRight, left, right, numSamples, 2,
                      &IRCabinetDualChannelProcessor<T>::processFloatLayout3);
}

// Uses the pair without panning, convolvers 0 and 1: when consolidated, each input reaches its own
// output at full level, whatever the panning was at the render.
template <typename T, int NumChannels, InstructionSet Set>
void Zenit<T, NumChannels, Set>::processActiveFloat4 (const float* inLeft, const float* inRight, float* left,
                                                      float* right, int numSamples)
{
    processTwoInputs (inLeft, inRight, left, right, numSamples, 0,
                      &IRCabinetDualChannelProcessor<T>::processFloatLayout4);
}

// The method bodies live in this source file and the header declares this form as extern, so this
// line supplies the code that other sources link against. Another form would also need the
// assertion in the class widened.
template class Zenit<float, 1, InstructionSet::TwoLaneVector>;

} // namespace Norvex
