/*
 * Runs blocks of audio in one of five states for five channel layouts, in float and in double.
 * Control passes through two levels: process calls a channel-array entry, which for the running
 * states is an adapter chosen by the layout, and the adapter calls a layout method that jumps
 * through a table filled for the current state. updateProcessingDispatch rebuilds both levels from
 * processingState, activeProcessingState and channelLayout, so a change to those fields shows only
 * once it has run. Muted start and tail count samples and switch to the target state themselves,
 * from inside a processing call. The component half validates sample rate and block size, stores
 * them and then calls the hooks.
 */
#include "framework/dsp/AudioProcessor.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace Norvex
{

namespace
{
// Silence is fed through a ringing-out processor in chunks of this many samples.
constexpr int tailChunkSize = 32;

template <typename T>
void copySamples (const T* source, T* destination, int numSamples)
{
    // Equal pointers mean in-place processing with nothing to copy. The count is tested before the
    // cast because a negative int would become a huge size_t. memmove keeps the result right when
    // the buffers partly overlap, which memcpy does not promise.
    if (source != destination && numSamples > 0)
        std::memmove (destination, source, sizeof (T) * (size_t) numSamples);
}

template <typename T>
void clearSamples (T* destination, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] = T (0);
}

// Mixes into the destination instead of replacing it: the tail functions first place the input
// there and then add the ringing-out on top.
template <typename T>
void addSamples (const T* source, T* destination, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        destination[i] += source[i];
}
}

//==============================================================================
void AudioComponent::setSampleRate (float rate)
{
    // An unchanged rate calls no hooks. NaN compares unequal to everything, so it passes this test
    // and is left for the validation to refuse.
    if (rate == sampleRate)
        return;
    // The virtual call brings in a subclass's own limits. A refused rate is dropped without a
    // report, so a caller who needs to know asks validateSampleRate or reads the rate back.
    if (! validateSampleRate (rate).wasOk())
        return;

    const float oldRate = sampleRate;
    // Stored before the hooks, so code reached from them already reads the new rate through
    // getSampleRate. The second hook serves overrides that also need the old rate, for instance to
    // rescale a length.
    sampleRate = rate;
    onSampleRateChanged (rate);
    onSampleRateChangedFrom (oldRate, rate);
}

void AudioComponent::setBlockSize (int size)
{
    // blockSize starts at 0, so a first call with 0 counts as no change and calls no hook.
    if (size == blockSize)
        return;
    if (! validateBlockSize (size).wasOk())
        return;

    const int oldSize = blockSize;
    blockSize = size;
    onBlockSizeChanged (size);
    onBlockSizeChangedFrom (oldSize, size);
}

void AudioComponent::reset()
{
    onReset();
}
void AudioComponent::copyStateFrom (const AudioComponent& source)
{
    // The sample rate and block size are not copied here; what a copy carries over is decided by
    // the overrides.
    onCopyState (source);
}
void AudioComponent::copyContentsFrom (const AudioComponent& source)
{
    onCopyContents (source);
}

Result AudioComponent::validateSampleRate (float rate)
{
    // Every rate-dependent computation divides by the rate: zero, negative and non-finite rates
    // would poison filters and transition lengths.
    if (! std::isfinite (rate) || rate <= 0.0f)
        return Result::fail ("Sample rate not valid.");
    return Result::ok();
}

Result AudioComponent::validateBlockSize (int)
{
    return Result::ok();
}

void AudioComponent::onSampleRateChanged (float) {}
void AudioComponent::onSampleRateChangedFrom (float, float) {}
void AudioComponent::onBlockSizeChanged (int) {}
void AudioComponent::onBlockSizeChangedFrom (int, int) {}
void AudioComponent::onReset() {}
void AudioComponent::onCopyState (const AudioComponent&) {}
// Copying contents falls back to copying state, so a processor with nothing beyond its state
// overrides onCopyState alone. An override of this hook replaces the fallback and must call
// onCopyState itself if the state is to come along.
void AudioComponent::onCopyContents (const AudioComponent& source)
{
    onCopyState (source);
}

//==============================================================================
AudioProcessor::AudioProcessor (int numInputs, int numOutputs)
    : numInputChannels (numInputs), numOutputChannels (numOutputs)
{
    floatEntry = &AudioProcessor::layoutAdapter0<float>;
    doubleEntry = &AudioProcessor::layoutAdapter0<double>;
    // During construction virtual calls stop at this class, so the onProcessingDispatchUpdated
    // reached from here is the empty base version. A subclass is not told of this first dispatch
    // and has to set up whatever depends on it in its own constructor.
    updateProcessingDispatch();
}

void AudioProcessor::setSampleRate (float rate)
{
    // The transition keeps its duration in milliseconds across rate changes.
    if (std::isfinite (rate) && rate > 0.0f && transitionSampleRate > 0.0f)
    {
        // Part samples round up: 250 ms gives 11025 samples at 44100 Hz, 12000 at 48000 Hz and
        // 5513 at 22050 Hz (from 5512.5). transitionPosition is left alone, so a running
        // transition carries on towards the new length.
        const double samples = std::ceil ((double) rate * transitionMilliseconds / 1000.0);
        // The bound is tested in double because converting a value beyond the int range to int is
        // undefined.
        transitionLength = samples >= (double) INT_MAX ? INT_MAX : (int) samples;
        transitionSampleRate = rate;
    }

    // The base returns early for an unchanged rate; the transition length has been brought up to
    // date even then.
    AudioComponent::setSampleRate (rate);
}

//==============================================================================
void AudioProcessor::process (const float* const* inputs, float* const* outputs, int numInputs, int numOutputs,
                              int numSamples)
{
    (this->*floatEntry) (inputs, outputs, numInputs, numOutputs, numSamples);
}

// The layout methods are entry points in their own right as well as the adapters' targets. A
// caller holding separate channel pointers can call one directly and the table still picks the
// function for the current state; channelLayout plays no part on that path.
void AudioProcessor::processFloatLayout0 (const float* input, float* output, int n)
{
    (this->*floatLayoutFunctions.layout0) (input, output, n);
}
void AudioProcessor::processFloatLayout1 (const float* input, float* l, float* r, int n)
{
    (this->*floatLayoutFunctions.layout1) (input, l, r, n);
}
void AudioProcessor::processFloatLayout2 (const float* input, float* l, float* r, int n)
{
    (this->*floatLayoutFunctions.layout2) (input, l, r, n);
}
void AudioProcessor::processFloatLayout3 (const float* il, const float* ir, float* l, float* r, int n)
{
    (this->*floatLayoutFunctions.layout3) (il, ir, l, r, n);
}
void AudioProcessor::processFloatLayout4 (const float* il, const float* ir, float* l, float* r, int n)
{
    (this->*floatLayoutFunctions.layout4) (il, ir, l, r, n);
}

void AudioProcessor::process (const double* const* inputs, double* const* outputs, int numInputs, int numOutputs,
                              int numSamples)
{
    (this->*doubleEntry) (inputs, outputs, numInputs, numOutputs, numSamples);
}

// The double table is filled together with the float one, so a caller may change precision between
// blocks without rebuilding the dispatch.
void AudioProcessor::processDoubleLayout0 (const double* input, double* output, int n)
{
    (this->*doubleLayoutFunctions.layout0) (input, output, n);
}
void AudioProcessor::processDoubleLayout1 (const double* input, double* l, double* r, int n)
{
    (this->*doubleLayoutFunctions.layout1) (input, l, r, n);
}
void AudioProcessor::processDoubleLayout2 (const double* input, double* l, double* r, int n)
{
    (this->*doubleLayoutFunctions.layout2) (input, l, r, n);
}
void AudioProcessor::processDoubleLayout3 (const double* il, const double* ir, double* l, double* r, int n)
{
    (this->*doubleLayoutFunctions.layout3) (il, ir, l, r, n);
}
void AudioProcessor::processDoubleLayout4 (const double* il, const double* ir, double* l, double* r, int n)
{
    (this->*doubleLayoutFunctions.layout4) (il, ir, l, r, n);
}

//==============================================================================
bool AudioProcessor::supportsChannelLayout (int layout) const
{
    // The answer is advice for the caller: setChannelLayout stores what it is given without asking
    // here.
    if (numInputChannels < 1 || numOutputChannels < 1)
        return false;

    switch (layout)
    {
        case Mono: return true;
        case MonoToDualMono:
        // The adapters for these two layouts write out[0] and out[1], hence the second output,
        // while one input is enough. A processor with 1 input and 2 outputs therefore supports
        // Mono, MonoToDualMono and MonoToStereo.
        case MonoToStereo: return numOutputChannels >= 2;
        case Stereo:
        case DualMono: return numInputChannels >= 2 && numOutputChannels >= 2;
        default: return false;
    }
}

float AudioProcessor::getLatency() const
{
    // With processingState Active, a tail that is to end in Bypassed still reports the active
    // latency, because activeProcessingState is Tail until the last tail block has switched it.
    if (processingState == Bypassed || activeProcessingState == Bypassed)
        return getBypassLatency();
    return getActiveLatency();
}

float AudioProcessor::getActiveLatency() const
{
    return 0.0f;
}
float AudioProcessor::getBypassLatency() const
{
    return 0.0f;
}

//==============================================================================
void AudioProcessor::setProcessingState (ProcessingState state, bool force)
{
    // An equal state returns before anything else, so force does not rebuild the dispatch for a
    // state that is already set.
    if (state == processingState)
        return;

    // This hook runs while processingState still holds the old value. With force a running
    // transition does not hold the change back: forcing Silent in the middle of a tail gives zeros
    // from the next block.
    onProcessingStateChanging (state, force);
    processingState = state;

    // A running transition keeps the dispatch; the new main state takes effect when it ends.
    if (force || (activeProcessingState != MutedStart && activeProcessingState != Tail))
        updateProcessingDispatch();

    onProcessingStateChanged (state);
}

void AudioProcessor::setActiveProcessingState (ProcessingState state)
{
    if (state == activeProcessingState)
        return;

    // advanceTransition also comes through here, so both hooks can run inside a processing call
    // and have to be quick enough for the audio thread.
    onActiveProcessingStateChanging (state);
    activeProcessingState = state;
    // While processingState is anything but Active it alone picks the functions, and the value
    // just stored does not show. Otherwise entering MutedStart or Tail sets transitionPosition
    // back to 0, which is what starts a transition.
    updateProcessingDispatch();
    onActiveProcessingStateChanged (state);
}

void AudioProcessor::setTempo (float beatsPerMinute)
{
    if (beatsPerMinute == tempo)
        return;
    tempo = beatsPerMinute;
    onTempoChanged (beatsPerMinute);
}

void AudioProcessor::setContext (uint64_t newContext)
{
    if (newContext == context)
        return;
    context = newContext;
    onContextChanged (newContext);
}

void AudioProcessor::setChannelLayout (ChannelLayout layout)
{
    // There is no test for an unchanged layout: each call rebuilds the dispatch, and a muted start
    // or tail in effect begins its count again. While bypassed or silent the channel-array entry
    // does not depend on the layout, so a new one is merely stored for later.
    channelLayout = layout;
    updateProcessingDispatch();
}

void AudioProcessor::setNumInputChannels (int count)
{
    if (count == numInputChannels)
        return;
    // The dispatch does not depend on the channel counts and is not rebuilt; process receives its
    // own counts with each call.
    numInputChannels = count;
    onNumInputChannelsChanged (count);
}

void AudioProcessor::setNumOutputChannels (int count)
{
    if (count == numOutputChannels)
        return;
    numOutputChannels = count;
    onNumOutputChannelsChanged (count);
}

void AudioProcessor::setTransition (double milliseconds, ProcessingState targetState)
{
    transitionMilliseconds = milliseconds;
    // Rounds up, so 10 ms at 44100 Hz gives 441 samples. Nothing starts here: counting begins when
    // MutedStart or Tail becomes the effective state. A length of 0 still lasts one processing
    // call, because the position is compared after the block.
    transitionLength = (int) std::ceil (milliseconds * (double) transitionSampleRate / 1000.0);
    transitionTargetState = targetState;
}

//==============================================================================
template <typename T>
void AudioProcessor::setEntries (ArrayEntry<T> entry)
{
    // The two entries have different pointer types, so the branch for the other precision would
    // not compile if it were instantiated; if constexpr discards it.
    if constexpr (std::is_same_v<T, float>)
        floatEntry = entry;
    else
        doubleEntry = entry;
}

void AudioProcessor::setLayoutEntries()
{
    // Only the adapter depends on the layout. Which state function it ends in is left to the
    // table, so the three running states share this switch.
    switch (channelLayout)
    {
        case Mono:
            setEntries<float> (&AudioProcessor::layoutAdapter0<float>);
            setEntries<double> (&AudioProcessor::layoutAdapter0<double>);
            break;
        case MonoToDualMono:
            setEntries<float> (&AudioProcessor::layoutAdapter1<float>);
            setEntries<double> (&AudioProcessor::layoutAdapter1<double>);
            break;
        case MonoToStereo:
            setEntries<float> (&AudioProcessor::layoutAdapter2<float>);
            setEntries<double> (&AudioProcessor::layoutAdapter2<double>);
            break;
        case Stereo:
            setEntries<float> (&AudioProcessor::layoutAdapter3<float>);
            setEntries<double> (&AudioProcessor::layoutAdapter3<double>);
            break;
        case DualMono:
            setEntries<float> (&AudioProcessor::layoutAdapter4<float>);
            setEntries<double> (&AudioProcessor::layoutAdapter4<double>);
            break;
        // A value outside the enumeration gets silent outputs instead of an adapter that would
        // index channels.
        default:
            setEntries<float> (&AudioProcessor::arraySilence<float>);
            setEntries<double> (&AudioProcessor::arraySilence<double>);
            break;
    }
    // Called after both entries are set, so an override may replace them. Bypassed and Silent do
    // not pass through here and give no such call.
    onProcessingDispatchUpdated (channelLayout);
}

void AudioProcessor::onSilenceSkipped (int) {}

void AudioProcessor::updateProcessingDispatch()
{
    // processingState wins unless it is Active: Bypassed over Tail gives Bypassed, Active over
    // Tail gives Tail.
    const ProcessingState effective = processingState == Active ? activeProcessingState : processingState;

    switch (effective)
    {
        case Active:
            // A pointer to a virtual member function still calls the override of the actual
            // object, so a subclass changes behaviour by overriding the functions and needs no
            // table of its own. The order matters: each position must hold the function for the
            // layout of that number.
            floatLayoutFunctions = { &AudioProcessor::processActiveFloat0, &AudioProcessor::processActiveFloat1,
                                     &AudioProcessor::processActiveFloat2, &AudioProcessor::processActiveFloat3,
                                     &AudioProcessor::processActiveFloat4 };
            doubleLayoutFunctions = { &AudioProcessor::processActiveDouble0, &AudioProcessor::processActiveDouble1,
                                      &AudioProcessor::processActiveDouble2, &AudioProcessor::processActiveDouble3,
                                      &AudioProcessor::processActiveDouble4 };
            setLayoutEntries();
            return;

        case Bypassed:
            // This entry copies channels itself and does not use the table. Overrides of the
            // processBypass functions are therefore reached through the single-layout methods, not
            // through the channel-array process; the same holds for the silent functions below.
            floatEntry = &AudioProcessor::arrayBypass<float>;
            doubleEntry = &AudioProcessor::arrayBypass<double>;
            floatLayoutFunctions = { &AudioProcessor::processBypassFloat0, &AudioProcessor::processBypassFloat1,
                                     &AudioProcessor::processBypassFloat2, &AudioProcessor::processBypassFloat3,
                                     &AudioProcessor::processBypassFloat4 };
            doubleLayoutFunctions = { &AudioProcessor::processBypassDouble0, &AudioProcessor::processBypassDouble1,
                                      &AudioProcessor::processBypassDouble2, &AudioProcessor::processBypassDouble3,
                                      &AudioProcessor::processBypassDouble4 };
            return;

        case Silent:
            floatEntry = &AudioProcessor::arraySilence<float>;
            doubleEntry = &AudioProcessor::arraySilence<double>;
            floatLayoutFunctions = { &AudioProcessor::processSilentFloat0, &AudioProcessor::processSilentFloat1,
                                     &AudioProcessor::processSilentFloat2, &AudioProcessor::processSilentFloat3,
                                     &AudioProcessor::processSilentFloat4 };
            doubleLayoutFunctions = { &AudioProcessor::processSilentDouble0, &AudioProcessor::processSilentDouble1,
                                      &AudioProcessor::processSilentDouble2, &AudioProcessor::processSilentDouble3,
                                      &AudioProcessor::processSilentDouble4 };
            return;

        case MutedStart:
            // Each rebuild in this state restarts the count, so calling this function in the
            // middle of a muted start lengthens it.
            transitionPosition = 0;
            floatLayoutFunctions = { &AudioProcessor::processMutedStartFloat0, &AudioProcessor::processMutedStartFloat1,
                                     &AudioProcessor::processMutedStartFloat2, &AudioProcessor::processMutedStartFloat3,
                                     &AudioProcessor::processMutedStartFloat4 };
            doubleLayoutFunctions = { &AudioProcessor::processMutedStartDouble0,
                                      &AudioProcessor::processMutedStartDouble1,
                                      &AudioProcessor::processMutedStartDouble2,
                                      &AudioProcessor::processMutedStartDouble3,
                                      &AudioProcessor::processMutedStartDouble4 };
            // This can hold only when processingState itself is MutedStart, since otherwise
            // activeProcessingState is MutedStart here. The channel-array entry then stays as it
            // was, while the layout methods already use the new table.
            if (activeProcessingState == Bypassed || activeProcessingState == Silent)
                return;
            setLayoutEntries();
            return;

        case Tail:
            transitionPosition = 0;
            floatLayoutFunctions = { &AudioProcessor::processTailFloat0, &AudioProcessor::processTailFloat1,
                                     &AudioProcessor::processTailFloat2, &AudioProcessor::processTailFloat3,
                                     &AudioProcessor::processTailFloat4 };
            doubleLayoutFunctions = { &AudioProcessor::processTailDouble0, &AudioProcessor::processTailDouble1,
                                      &AudioProcessor::processTailDouble2, &AudioProcessor::processTailDouble3,
                                      &AudioProcessor::processTailDouble4 };
            if (activeProcessingState == Bypassed || activeProcessingState == Silent)
                return;
            setLayoutEntries();
            return;

        default: return; // not a state: the dispatch stays as it was
    }
}

//==============================================================================
// Channel-array entries.

template <typename T>
void AudioProcessor::layoutAdapter0 (const T* const* in, T* const* out, int, int, int n)
{
    // The channel counts are not consulted, so the caller's arrays must reach both indices. With
    // both set to 1, the second channel is processed and the other outputs are left untouched.
    if constexpr (std::is_same_v<T, float>)
        processFloatLayout0 (in[inputChannelIndex], out[outputChannelIndex], n);
    else
        processDoubleLayout0 (in[inputChannelIndex], out[outputChannelIndex], n);
}

template <typename T>
void AudioProcessor::layoutAdapter1 (const T* const* in, T* const* out, int, int, int n)
{
    // Only the input follows its channel index. The outputs are fixed at 0 and 1, so two output
    // pointers must be present.
    if constexpr (std::is_same_v<T, float>)
        processFloatLayout1 (in[inputChannelIndex], out[0], out[1], n);
    else
        processDoubleLayout1 (in[inputChannelIndex], out[0], out[1], n);
}

template <typename T>
void AudioProcessor::layoutAdapter2 (const T* const* in, T* const* out, int, int, int n)
{
    if constexpr (std::is_same_v<T, float>)
        processFloatLayout2 (in[inputChannelIndex], out[0], out[1], n);
    else
        processDoubleLayout2 (in[inputChannelIndex], out[0], out[1], n);
}

template <typename T>
void AudioProcessor::layoutAdapter3 (const T* const* in, T* const* out, int, int, int n)
{
    // Both channel indices are ignored here; the arrays need two inputs and two outputs.
    if constexpr (std::is_same_v<T, float>)
        processFloatLayout3 (in[0], in[1], out[0], out[1], n);
    else
        processDoubleLayout3 (in[0], in[1], out[0], out[1], n);
}

template <typename T>
void AudioProcessor::layoutAdapter4 (const T* const* in, T* const* out, int, int, int n)
{
    if constexpr (std::is_same_v<T, float>)
        processFloatLayout4 (in[0], in[1], out[0], out[1], n);
    else
        processDoubleLayout4 (in[0], in[1], out[0], out[1], n);
}

template <typename T>
void AudioProcessor::arrayBypass (const T* const* in, T* const* out, int numInputs, int numOutputs, int n)
{
    // Stops at the smaller count: 2 inputs and 1 output copy channel 0 only, and outputs past the
    // last input are left as they are. Neither the layout nor the channel indices matter.
    for (int i = 0; i < numInputs && i < numOutputs; ++i)
        copySamples (in[i], out[i], n);
}

template <typename T>
void AudioProcessor::arraySilence (const T* const*, T* const* out, int, int numOutputs, int n)
{
    // Clears every output passed in, including those the current layout would not write.
    for (int i = 0; i < numOutputs; ++i)
        clearSamples (out[i], n);
}

//==============================================================================
// Active defaults.

void AudioProcessor::processActiveFloat0 (const float*, float*, int) {}
void AudioProcessor::processActiveFloat1 (const float* in, float* l, float* r, int n)
{
    // The call is virtual, so a processor that overrides only layout 0 gets this layout too, its
    // state advancing once per block. The right output is written last, which lets it share memory
    // with the input.
    processActiveFloat0 (in, l, n);
    copySamples<float> (l, r, n);
}
void AudioProcessor::processActiveFloat2 (const float* in, float* l, float* r, int n)
{
    processActiveFloat0 (in, l, n);
    copySamples<float> (l, r, n);
}
// The outputs keep whatever their buffers held, which for in-place buffers is the input. A
// processor that offers joint stereo or dual mono has to override these.
void AudioProcessor::processActiveFloat3 (const float*, const float*, float*, float*, int) {}
void AudioProcessor::processActiveFloat4 (const float*, const float*, float*, float*, int) {}

void AudioProcessor::processActiveDouble0 (const double*, double*, int) {}
// Runs the double layout 0, never the float one: a processor that overrides only the float
// functions does no processing of its own on double buffers.
void AudioProcessor::processActiveDouble1 (const double* in, double* l, double* r, int n)
{
    processActiveDouble0 (in, l, n);
    copySamples<double> (l, r, n);
}
void AudioProcessor::processActiveDouble2 (const double* in, double* l, double* r, int n)
{
    processActiveDouble0 (in, l, n);
    copySamples<double> (l, r, n);
}
void AudioProcessor::processActiveDouble3 (const double*, const double*, double*, double*, int) {}
void AudioProcessor::processActiveDouble4 (const double*, const double*, double*, double*, int) {}

//==============================================================================
// Silence and bypass.

void AudioProcessor::processSilentFloat0 (const float*, float* out, int n)
{
    // No active function is run, so in this default the processor's state stays where it was and
    // the next active block carries on from it.
    clearSamples (out, n);
}
void AudioProcessor::processSilentFloat1 (const float*, float* l, float* r, int n)
{
    clearSamples (l, n);
    clearSamples (r, n);
}
void AudioProcessor::processSilentFloat2 (const float*, float* l, float* r, int n)
{
    clearSamples (l, n);
    clearSamples (r, n);
}
void AudioProcessor::processSilentFloat3 (const float*, const float*, float* l, float* r, int n)
{
    clearSamples (l, n);
    clearSamples (r, n);
}
void AudioProcessor::processSilentFloat4 (const float*, const float*, float* l, float* r, int n)
{
    clearSamples (l, n);
    clearSamples (r, n);
}

void AudioProcessor::processSilentDouble0 (const double*, double* out, int n)
{
    clearSamples (out, n);
}
void AudioProcessor::processSilentDouble1 (const double*, double* l, double* r, int n)
{
    clearSamples (l, n);
    clearSamples (r, n);
}
void AudioProcessor::processSilentDouble2 (const double*, double* l, double* r, int n)
{
    clearSamples (l, n);
    clearSamples (r, n);
}
void AudioProcessor::processSilentDouble3 (const double*, const double*, double* l, double* r, int n)
{
    clearSamples (l, n);
    clearSamples (r, n);
}
void AudioProcessor::processSilentDouble4 (const double*, const double*, double* l, double* r, int n)
{
    clearSamples (l, n);
    clearSamples (r, n);
}

// Layouts 1 and 2 copy the one input to both outputs; the right output is written first so an
// input shared with the left output is still intact when it is read.
void AudioProcessor::processBypassFloat0 (const float* in, float* out, int n)
{
    copySamples (in, out, n);
}
void AudioProcessor::processBypassFloat1 (const float* in, float* l, float* r, int n)
{
    copySamples (in, r, n);
    copySamples (in, l, n);
}
void AudioProcessor::processBypassFloat2 (const float* in, float* l, float* r, int n)
{
    copySamples (in, r, n);
    copySamples (in, l, n);
}
void AudioProcessor::processBypassFloat3 (const float* il, const float* ir, float* l, float* r, int n)
{
    // The left output is written before ir is read, so l must not share memory with ir. Sharing l
    // with il and r with ir is fine.
    copySamples (il, l, n);
    copySamples (ir, r, n);
}
void AudioProcessor::processBypassFloat4 (const float* il, const float* ir, float* l, float* r, int n)
{
    copySamples (il, l, n);
    copySamples (ir, r, n);
}

void AudioProcessor::processBypassDouble0 (const double* in, double* out, int n)
{
    copySamples (in, out, n);
}
void AudioProcessor::processBypassDouble1 (const double* in, double* l, double* r, int n)
{
    copySamples (in, r, n);
    copySamples (in, l, n);
}
void AudioProcessor::processBypassDouble2 (const double* in, double* l, double* r, int n)
{
    copySamples (in, r, n);
    copySamples (in, l, n);
}
void AudioProcessor::processBypassDouble3 (const double* il, const double* ir, double* l, double* r, int n)
{
    copySamples (il, l, n);
    copySamples (ir, r, n);
}
void AudioProcessor::processBypassDouble4 (const double* il, const double* ir, double* l, double* r, int n)
{
    copySamples (il, l, n);
    copySamples (ir, r, n);
}

//==============================================================================
// Transitions: muted start and tail.

void AudioProcessor::advanceTransition (int numSamples)
{
    transitionPosition += numSamples;
    // The test follows the block, so a transition ends on a block boundary: 11025 samples in
    // blocks of 512 take 22 blocks, or 11264 samples. The next block goes straight to the target's
    // functions, with no fade. If the target is the state already running, nothing switches and
    // that state goes on.
    if (transitionPosition >= transitionLength && transitionTargetState != activeProcessingState)
        setActiveProcessingState (transitionTargetState);
}

template <typename T>
void AudioProcessor::runActive0 (const T* in, T* out, int n)
{
    if constexpr (std::is_same_v<T, float>)
        processActiveFloat0 (in, out, n);
    else
        processActiveDouble0 (in, out, n);
}

template <typename T>
void AudioProcessor::runActivePair (int layout, const T* in, T* l, T* r, int n)
{
    if constexpr (std::is_same_v<T, float>)
    {
        // The layout comes from the wrapper that was called, not from channelLayout, so a direct
        // call to a layout method runs the matching active function. Any value but MonoToDualMono
        // counts as MonoToStereo.
        if (layout == MonoToDualMono)
            processActiveFloat1 (in, l, r, n);
        else
            processActiveFloat2 (in, l, r, n);
    }
    else
    {
        if (layout == MonoToDualMono)
            processActiveDouble1 (in, l, r, n);
        else
            processActiveDouble2 (in, l, r, n);
    }
}

template <typename T>
void AudioProcessor::runActiveStereo (int layout, const T* il, const T* ir, T* l, T* r, int n)
{
    if constexpr (std::is_same_v<T, float>)
    {
        if (layout == Stereo)
            processActiveFloat3 (il, ir, l, r, n);
        else
            processActiveFloat4 (il, ir, l, r, n);
    }
    else
    {
        if (layout == Stereo)
            processActiveDouble3 (il, ir, l, r, n);
        else
            processActiveDouble4 (il, ir, l, r, n);
    }
}

template <typename T>
void AudioProcessor::mutedStart0 (const T* in, T* out, int n)
{
    // Process first, clear second: with in-place buffers, clearing first would wipe the input. The
    // processor is given the real signal, so its state already follows it when the output is let
    // through.
    runActive0 (in, out, n);
    clearSamples (out, n);
    advanceTransition (n);
}

template <typename T>
void AudioProcessor::mutedStartPair (int layout, const T* in, T* l, T* r, int n)
{
    runActivePair (layout, in, l, r, n);
    clearSamples (l, n);
    clearSamples (r, n);
    // Comes last because it can call the state hooks and replace the dispatch; by then this
    // block's output is complete.
    advanceTransition (n);
}

template <typename T>
void AudioProcessor::mutedStartStereo (int layout, const T* il, const T* ir, T* l, T* r, int n)
{
    runActiveStereo (layout, il, ir, l, r, n);
    clearSamples (l, n);
    clearSamples (r, n);
    advanceTransition (n);
}

template <typename T>
void AudioProcessor::tail0 (const T* in, T* out, int n)
{
    // The input passes through unchanged while the processor is fed zeros, so what it adds is only
    // the decay of what it heard before.
    copySamples (in, out, n);
    T scratch[tailChunkSize];
    // Chunking lets a small fixed stack buffer serve any block size without allocating. With n =
    // 100 the chunks start at 0, 32, 64 and 96 and hold 32, 32, 32 and 4 samples.
    for (int start = 0; start < n; start += tailChunkSize)
    {
        const int length = n - start < tailChunkSize ? n - start : tailChunkSize;
        // Cleared on each round because the buffer still holds the previous chunk's output, which
        // would otherwise be fed back in as input.
        clearSamples (scratch, length);
        // Input and output are the same buffer, so an active function must work in place and
        // accept blocks of 1 to 32 samples, even if its owner uses larger ones. A function that
        // does nothing leaves the zeros and adds nothing.
        runActive0<T> (scratch, scratch, length);
        addSamples (scratch, out + start, length);
    }
    advanceTransition (n);
}

template <typename T>
void AudioProcessor::tailPair (int layout, const T* in, T* l, T* r, int n)
{
    // Right first, as in the bypass copies, since in and l may be the same buffer.
    copySamples (in, r, n);
    copySamples (in, l, n);
    T scratchLeft[tailChunkSize];
    T scratchRight[tailChunkSize];
    for (int start = 0; start < n; start += tailChunkSize)
    {
        const int length = n - start < tailChunkSize ? n - start : tailChunkSize;
        clearSamples (scratchLeft, length);
        // The active pair only writes this buffer, yet it is cleared too: a function that leaves
        // the right output alone then adds zeros and not stale stack contents.
        clearSamples (scratchRight, length);
        runActivePair<T> (layout, scratchLeft, scratchLeft, scratchRight, length);
        addSamples (scratchLeft, l + start, length);
        addSamples (scratchRight, r + start, length);
    }
    advanceTransition (n);
}

template <typename T>
void AudioProcessor::tailStereo (int layout, const T* il, const T* ir, T* l, T* r, int n)
{
    copySamples (il, l, n);
    copySamples (ir, r, n);
    T scratchLeft[tailChunkSize];
    T scratchRight[tailChunkSize];
    for (int start = 0; start < n; start += tailChunkSize)
    {
        const int length = n - start < tailChunkSize ? n - start : tailChunkSize;
        clearSamples (scratchLeft, length);
        clearSamples (scratchRight, length);
        // Both channels run in place, so a joint stereo function must read the left and right
        // samples of a position before it writes either of them.
        runActiveStereo<T> (layout, scratchLeft, scratchRight, scratchLeft, scratchRight, length);
        addSamples (scratchLeft, l + start, length);
        addSamples (scratchRight, r + start, length);
    }
    advanceTransition (n);
}

// Member templates cannot be virtual, so these plain functions are what the table points to and
// what a subclass overrides. Each one fixes its layout and lets T follow from the buffer type.
void AudioProcessor::processMutedStartFloat0 (const float* in, float* out, int n)
{
    mutedStart0 (in, out, n);
}
void AudioProcessor::processMutedStartFloat1 (const float* in, float* l, float* r, int n)
{
    mutedStartPair (MonoToDualMono, in, l, r, n);
}
void AudioProcessor::processMutedStartFloat2 (const float* in, float* l, float* r, int n)
{
    mutedStartPair (MonoToStereo, in, l, r, n);
}
void AudioProcessor::processMutedStartFloat3 (const float* il, const float* ir, float* l, float* r, int n)
{
    mutedStartStereo (Stereo, il, ir, l, r, n);
}
void AudioProcessor::processMutedStartFloat4 (const float* il, const float* ir, float* l, float* r, int n)
{
    mutedStartStereo (DualMono, il, ir, l, r, n);
}

void AudioProcessor::processMutedStartDouble0 (const double* in, double* out, int n)
{
    mutedStart0 (in, out, n);
}
void AudioProcessor::processMutedStartDouble1 (const double* in, double* l, double* r, int n)
{
    mutedStartPair (MonoToDualMono, in, l, r, n);
}
void AudioProcessor::processMutedStartDouble2 (const double* in, double* l, double* r, int n)
{
    mutedStartPair (MonoToStereo, in, l, r, n);
}
void AudioProcessor::processMutedStartDouble3 (const double* il, const double* ir, double* l, double* r, int n)
{
    mutedStartStereo (Stereo, il, ir, l, r, n);
}
void AudioProcessor::processMutedStartDouble4 (const double* il, const double* ir, double* l, double* r, int n)
{
    mutedStartStereo (DualMono, il, ir, l, r, n);
}

// advanceTransition is private and runs inside the shared templates. An override of a tail or
// muted-start function that does not call its base version counts no samples, and the transition
// does not end by itself.
void AudioProcessor::processTailFloat0 (const float* in, float* out, int n)
{
    tail0 (in, out, n);
}
void AudioProcessor::processTailFloat1 (const float* in, float* l, float* r, int n)
{
    tailPair (MonoToDualMono, in, l, r, n);
}
void AudioProcessor::processTailFloat2 (const float* in, float* l, float* r, int n)
{
    tailPair (MonoToStereo, in, l, r, n);
}
void AudioProcessor::processTailFloat3 (const float* il, const float* ir, float* l, float* r, int n)
{
    tailStereo (Stereo, il, ir, l, r, n);
}
void AudioProcessor::processTailFloat4 (const float* il, const float* ir, float* l, float* r, int n)
{
    tailStereo (DualMono, il, ir, l, r, n);
}

// Double buffers make T double, so the ringing-out comes from the active double functions. The
// position counter is shared with the float path.
void AudioProcessor::processTailDouble0 (const double* in, double* out, int n)
{
    tail0 (in, out, n);
}
void AudioProcessor::processTailDouble1 (const double* in, double* l, double* r, int n)
{
    tailPair (MonoToDualMono, in, l, r, n);
}
void AudioProcessor::processTailDouble2 (const double* in, double* l, double* r, int n)
{
    tailPair (MonoToStereo, in, l, r, n);
}
void AudioProcessor::processTailDouble3 (const double* il, const double* ir, double* l, double* r, int n)
{
    tailStereo (Stereo, il, ir, l, r, n);
}
void AudioProcessor::processTailDouble4 (const double* il, const double* ir, double* l, double* r, int n)
{
    tailStereo (DualMono, il, ir, l, r, n);
}

//==============================================================================
// Hooks, empty in the base.

void AudioProcessor::onTempoChanged (float) {}
void AudioProcessor::onContextChanged (uint64_t) {}
// Returns nothing, so an override can prepare for the change but cannot refuse it.
void AudioProcessor::onProcessingStateChanging (ProcessingState, bool) {}
void AudioProcessor::onProcessingStateChanged (ProcessingState) {}
void AudioProcessor::onActiveProcessingStateChanging (ProcessingState) {}
void AudioProcessor::onActiveProcessingStateChanged (ProcessingState) {}
void AudioProcessor::onProcessingDispatchUpdated (int) {}
// The new count is already stored when this runs, and the old one is no longer available.
void AudioProcessor::onNumInputChannelsChanged (int) {}
void AudioProcessor::onNumOutputChannelsChanged (int) {}

} // namespace Norvex
