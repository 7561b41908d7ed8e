/*
 * Keeps a set of delay lines at one common delay, taken either from a time in milliseconds or from
 * a tempo division. Parameter, tempo and sample-rate changes all end in setDelaySamples, which
 * sets the lines, refreshes the tail length and then notifies the subclass hook. Line capacity is
 * reserved separately for the longest delay the settings can ask for. Feedback, wet level and
 * delay together decide how long the effect may ring after it is switched off.
 */
#include "dsp/effects/BaseMultichannelDelayEffect.h"

#include "framework/dsp/DelayLineTiming.h"
#include "framework/program/ParameterCurves.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

template <typename T, int NumChannels, template <typename> class Line>
BaseMultichannelDelayEffect<T, NumChannels, Line>::BaseMultichannelDelayEffect (const String& name, int numParameters,
                                                                                float minimumDelayMs,
                                                                                float maximumDelayMs)
    : ProgrammableSpecializedAudioProcessor<T> (name, numParameters)
{
    this->addParameter (StatusParameter, String ("Status"), ParameterRange (0.0f, 1.0f), 1.0f);
    this->addParameter (DelayTimeParameter, String ("Delay Time"), ParameterRange (minimumDelayMs, maximumDelayMs),
                        0.5f);
    this->addParameter (DelayTempoParameter, String ("Delay Tempo"), ParameterRange (0.0f, 1.0f), 0.5f);
    this->addParameter (BpmSyncParameter, String ("BPM Sync"), ParameterRange (0.0f, 1.0f), 0.0f);
    this->addParameter (FeedbackParameter, String ("Feedback"), ParameterRange (0.0f, 1.0f), 0.5f);
    this->addParameter (DryLevelParameter, String ("Dry Level"), ParameterRange (0.0f, 1.0f), 1.0f);
    this->addParameter (WetLevelParameter, String ("Wet Level"), ParameterRange (0.0f, 1.0f), 0.5f);
    this->addParameter (TailSpilloverParameter, String ("Tail Spillover"), ParameterRange (0.0f, 1.0f), 0.0f);

    // Has to come after the parameters are added, since it reads the range of the delay time.
    reserveForLongestDelay();
    setDelaySamples (delaySamplesForMs (maximumDelayMs, 44100.0));
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::reserveForLongestDelay (double marginMs)
{
    // The margin only grows, so a later call with a smaller one keeps the room reserved earlier.
    longestDelayMarginMs = std::max (longestDelayMarginMs, marginMs);
    // The longest "Delay Time" the range allows, even when an owner narrows the range later, and the
    // longest tempo division at 120 BPM.
    double longest = std::max (longestTempoDelayMs, (double) this->getParameterRange (DelayTimeParameter).maximum)
                     + longestDelayMarginMs;
    // A limit of 0 means none. It caps the sum including the margin: 2000 ms plus 50 ms under a
    // limit of 1500 ms reserves 1500 ms.
    if (longestDelayLimitMs > 0.0)
        longest = std::min (longest, longestDelayLimitMs);
    for (auto& line : lines)
        reserveDelaySamples (line, delaySamplesForMs (longest, line.sampleRate));
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::limitLongestDelay (double ms)
{
    longestDelayLimitMs = ms;
    for (auto& line : lines)
    {
        // Lines that report no rebuild keep their stored delay time; for the others it is read
        // back from the delay the line now holds.
        if (! line.rebuildFor (delaySamplesForMs (ms, line.sampleRate)))
            continue;
        line.initialDelayMs = std::max (0.0, (double) line.initialDelay / (double) line.sampleRate * 1000.0);
    }
    updateTailLength();
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::applyParameter (int index, float value)
{
    // The range check comes first, so interceptParameter sees base parameters only. An override
    // that returns true has dealt with the change, and nothing below runs.
    if (index < 0 || index >= numBaseParameters || interceptParameter (index, value))
        return;

    switch (index)
    {
        case StatusParameter:
            if (this->applyStatusWithTail (value, this->getParameterValue (TailSpilloverParameter) >= 0.5f))
                this->reset();
            break;
        case DelayTimeParameter:
            // While synced, a new delay time has no effect on the lines; switching sync off
            // applies the stored value. The tempo division works the same way in reverse.
            if (! tempoSync)
                applyFreeDelay (value);
            break;
        case DelayTempoParameter:
            if (tempoSync)
                applyTempoDelay (value);
            break;
        case BpmSyncParameter:
            // The flag is set before the delay is applied, and the delay comes from the parameter
            // of the mode just entered, so the switch is heard without touching another control.
            tempoSync = value >= 0.5f;
            if (tempoSync)
                applyTempoDelay (this->getParameterValue (DelayTempoParameter));
            else
                applyFreeDelay (this->getParameterValue (DelayTimeParameter));
            break;
        case FeedbackParameter:
            feedback = mapped (index, value);
            updateTailLength();
            break;
        case DryLevelParameter: dryLevel = mapped (index, value); break;
        case WetLevelParameter:
            wetLevel = mapped (index, value);
            // Must follow the assignment, because the tail calculation starts from wetLevel.
            updateTailLength();
            break;
        default: break;
    }
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::applyFreeDelay (float position)
{
    // The normalised position goes through the parameter's range first; 500 ms at 44100 Hz then
    // gives 22050 samples.
    const float ms = this->getParameterRange (DelayTimeParameter).toPlainValue (position);
    setDelaySamples (samplesFromFloat (ms * this->sampleRate / 1000.0f));
}

template <typename T, int NumChannels, template <typename> class Line>
float BaseMultichannelDelayEffect<T, NumChannels, Line>::tempoDelayMs (float position) const
{
    const int index = TempoDivisions::getIndexForPosition (position);
    // 60000 / tempo is one beat in milliseconds and four beats make a whole note: at 120 BPM that
    // is 2000 ms, so a length of 0.25 gives 500 ms.
    return 60000.0f / this->tempo * 4.0f * TempoDivisions::getLength (index);
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::applyTempoDelay (float position)
{
    const int index = TempoDivisions::getIndexForPosition (position);
    const float wholeNoteMs = 60000.0f / this->tempo * 4.0f;
    // The product is formed in double here, unlike in tempoDelayMs, so the two can differ in the
    // last digits.
    const double ms = (double) wholeNoteMs * (double) TempoDivisions::getLength (index);
    setDelaySamples (delaySamplesForMs (ms, this->sampleRate));
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::setDelaySamples (int samples)
{
    // Zero and negative counts become 0 for the lines, while delaySamplesChanged still receives
    // the count as it was passed in.
    const int delay = samples < 1 ? 0 : samples;
    for (auto& line : lines)
    {
        setDelayLineSamples (line, delay);
        // Kept in milliseconds so that a rate change can work out the matching sample count.
        line.initialDelayMs = std::max (0.0, (double) line.initialDelay / (double) line.sampleRate * 1000.0);
    }
    // Runs after the loop, since the tail is measured from the first line's new delay.
    updateTailLength();
    delaySamplesChanged (samples);
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::updateTailLength()
{
    setTailForFeedback (this->getParameterValue (FeedbackParameter));
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::setTailForFeedback (float normalisedFeedback)
{
    // The factor 0.99 makes the level shrink on every pass even at full feedback; otherwise the
    // loop below would never end.
    const float f = normalisedFeedback * 0.99f;
    float a = (float) wetLevel;
    int repeats = 1;
    // Counts repeats until the level is at most one millionth. With wetLevel 0.5 and feedback 0.5,
    // f is 0.495 and repeats ends at 20; a 500 ms delay then gives 500 * 20 * 4 = 40000 ms. With
    // wetLevel 0 the count stays 1.
    while (a > 1e-6f)
    {
        ++repeats;
        a *= f;
    }
    const auto& left = lines[0];
    const double delayMs = std::max (0.0, (double) left.initialDelay / (double) left.sampleRate * 1000.0);
    // The cap of 120000 ms keeps high feedback on a long delay from holding the tail open for more
    // than two minutes.
    this->setTransition (std::min (120000.0, delayMs * repeats * 4.0), AudioProcessor::Bypassed);
}

// By default nothing is intercepted, and applyParameter handles every base parameter itself.
template <typename T, int NumChannels, template <typename> class Line>
bool BaseMultichannelDelayEffect<T, NumChannels, Line>::interceptParameter (int, float)
{
    return false;
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::delaySamplesChanged (int)
{
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onSampleRateChangedFrom (float, float newRate)
{
    for (auto& line : lines)
    {
        // Each line is compared by its own rate, so the old rate passed in is not needed.
        if (line.sampleRate == newRate)
            continue;
        // The time is held constant, not the count: 500 ms is 22050 samples at 44100 Hz and 24000
        // at 48000 Hz.
        const int samples = delaySamplesForMs (line.initialDelayMs, newRate);
        line.sampleRate = newRate;
        reserveDelaySamples (line, samples);
        setDelayLineSamples (line, samples);
        line.initialDelayMs = std::max (0.0, (double) line.initialDelay / (double) newRate * 1000.0);
    }
    // Needs the new rate already stored in the lines, as the capacity is computed from it.
    reserveForLongestDelay();
    // The delay comes from the settings at the new rate, as their application there gives it: a count
    // carried over from another rate would round otherwise.
    if (tempoSync)
        applyTempoDelay (this->getParameterValue (DelayTempoParameter));
    else
        applyFreeDelay (this->getParameterValue (DelayTimeParameter));
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onReset()
{
    for (auto& line : lines)
        line.restart();
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onTempoChanged (float)
{
    // A free delay time does not depend on the tempo and is left alone.
    if (tempoSync)
        applyTempoDelay (this->getParameterValue (DelayTempoParameter));
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onProcessingStateChanging (
    AudioProcessor::ProcessingState newState, bool force)
{
    if (newState != AudioProcessor::Bypassed)
        return;
    // A forced bypass cuts the repeats even with spillover on.
    if (this->getParameterValue (TailSpilloverParameter) < 0.5f || force)
        this->reset();
    else
        this->setActiveProcessingState (AudioProcessor::Tail); // ring out the repeats, then bypass
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onCopyState (const AudioComponent& source)
{
    // The cast gives null for any other kind of component, which is then ignored. A match has the
    // same channel count, so the lines pair up by index.
    if (const auto* other = dynamic_cast<const BaseMultichannelDelayEffect*> (&source))
        for (int i = 0; i < NumChannels; ++i)
        {
            lines[i].copyFrom (other->lines[i], true);
            lines[i].written = other->lines[i].written;
        }
}

template <typename T, int NumChannels, template <typename> class Line>
void BaseMultichannelDelayEffect<T, NumChannels, Line>::onCopyContents (const AudioComponent& source)
{
    if (const auto* other = dynamic_cast<const BaseMultichannelDelayEffect*> (&source))
        for (int i = 0; i < NumChannels; ++i)
        {
            // Differs from onCopyState only in the flag passed to copyFrom.
            lines[i].copyFrom (other->lines[i], false);
            lines[i].written = other->lines[i].written;
        }
}

// The member bodies are defined in this source file, so another sample type, channel count or line
// type needs its own instantiation here to link.
template class BaseMultichannelDelayEffect<double, 2, DelayLine>;

} // namespace Norvex
