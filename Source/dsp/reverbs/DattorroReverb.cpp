#include "dsp/reverbs/DattorroReverb.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

template <typename T>
DattorroReverb<T>::DattorroReverb()
    : SpecializedAudioProcessor<T> (2, 2),
      Parts (10.0, { 6599, 5513, 6249, 4687 }, 1.0, 0.5, { 0.9995f, 1.0 - 0.9995f, T (0), 44100.0f },
             // a is the small value: the recirculating signal is strongly low-passed
             { 0.0005f, 1.0 - 0.0005f, T (0), 44100.0f })
{
    taps.update (values[SizeKind], this->sampleRate, tankLines);
}

template <typename T>
void DattorroReverb<T>::setParameter (int kind, double value)
{
    if (kind < 0 || kind >= numKinds)
        return;
    values[kind] = value;
    switch (kind)
    {
        case PreDelayKind:
            setDelayLineSamples (this->preDelay, value > 0.0 ? delaySamplesForMs (value, this->sampleRate) : 1);
            break;
        case BandwidthKind:
        {
            this->bandwidthFilter.a = value;
            this->bandwidthFilter.b = 1.0 - value;
            const double early = 9.0 * value / (8.0 * value + 1.0);
            for (auto* filter : { &this->earlyFilterLeft, &this->earlyFilterRight })
            {
                filter->a = early;
                filter->b = 1.0 - early;
            }
            break;
        }
        case DecayKind: stages[E1].coefficient = stages[E2].coefficient = std::clamp (value + 0.15, 0.25, 0.5); break;
        case DampingKind:
            for (auto* filter : { &this->dampingLeft, &this->dampingRight })
            {
                filter->a = 1.0 - value;
                filter->b = value;
            }
            break;
        case DecayDiffusionKind: stages[M1].coefficient = stages[M2].coefficient = value; break;
        case SizeKind: setSize (value); break;
        default: break; // stored only: read while processing
    }
}

template <typename T>
double DattorroReverb<T>::getParameter (int kind) const
{
    return kind >= 0 && kind < numKinds ? values[kind] : 0.0;
}

template <typename T>
void DattorroReverb<T>::setSize (double factor)
{
    factor = std::clamp (factor, 0.0, maximumSize);
    for (auto& stage : stages)
    {
        stage.ms = static_cast<double> (stage.baseLength) * factor;
        setDelayLineSamples (stage.line, delaySamplesForMs (stage.ms, this->sampleRate));
    }
    values[SizeKind] = factor;
    taps.update (factor, this->sampleRate, tankLines);
    excursion = PlateTank::excursionSamples (factor, this->sampleRate);
}

template <typename T>
template <typename Self, typename Visit>
bool DattorroReverb<T>::everyLine (Self& self, Visit&& visit)
{
    for (auto* line : { &self.preDelay, &self.lineA, &self.lineB, &self.lineC, &self.lineD, &self.earlyLeft.line,
                        &self.earlyRight.line })
        if (! visit (*line))
            return false;
    for (auto& stage : self.stages)
        if (! visit (stage.line))
            return false;
    return true;
}

// Every step moves the modulator, the pre-delay, each stage's line and the four tank lines by one;
// every processed sample moves both early-reflection lines by one.
template <typename T>
void DattorroReverb<T>::moveOnOverSilence (int numSamples)
{
    this->modulator.skip (numSamples);
    everyLine (*this,
               [numSamples] (DelayLine<T>& line)
               {
                   advanceDelayLine (line, numSamples);
                   return true;
               });
}

template <typename T>
bool DattorroReverb<T>::holdsNothingAbove (double floor) const
{
    return everyLine (*this, [floor] (const DelayLine<T>& line) { return Norvex::holdsNothingAbove (line, floor); });
}

template <typename T>
void DattorroReverb<T>::tick (T left, T right)
{
    step (left, right);
}

template <typename T>
void DattorroReverb<T>::step (T left, T right)
{
    const double m = static_cast<double> (this->modulator.getNextValue()) * values[ModulationDepthKind];
    const double decay = values[DecayKind];

    T diffused = this->bandwidthFilter.processSample (this->pushPreDelay (left, right));
    for (int i = ID1; i <= ID4; ++i)
        diffused = stages[i].process (diffused);

    const T fromD = this->lineD.buffer[this->lineD.readIndex];
    const T fromB = this->lineB.buffer[this->lineB.readIndex];
    // The modulated read sits 1 to 1 + excursion * depth samples behind the write position.
    const double modulatedDelay = excursion * m + 1.0;

    auto runHalf = [&] (T fromOtherHalf, Stage& modulated, DelayLine<T>& first, OnePoleLowPass<T>& damping,
                        Stage& decayStage, DelayLine<T>& second)
    {
        const T x = static_cast<T> (diffused + decay * fromOtherHalf);
        modulated.process (x);
        const T swept = readDelayLine (modulated.line, modulatedDelay);

        const T out = first.buffer[first.readIndex];
        first.buffer[first.writeIndex] = swept;
        advanceDelayLine (first);

        const T damped = static_cast<T> (damping.processSample (out) * decay);
        second.buffer[second.writeIndex] = decayStage.process (damped);
        advanceDelayLine (second);
    };
    runHalf (fromD, stages[M1], this->lineA, this->dampingLeft, stages[E1], this->lineB);
    runHalf (fromB, stages[M2], this->lineC, this->dampingRight, stages[E2], this->lineD);
}

template <typename T>
void DattorroReverb<T>::onSampleRateChangedFrom (float, float newRate)
{
    Parts::changePartsRate (newRate);
    for (auto& stage : stages)
        changeDelayLineRate (stage.line, newRate, static_cast<double> (stage.baseLength) * maximumSize);
    // The stages' lengths and the pre-delay come from the settings at the new rate, as setting them
    // there gives them: counts carried over from the rate they were set at would round otherwise.
    setSize (values[SizeKind]);
    setParameter (PreDelayKind, values[PreDelayKind]);
    // A rate change (the host's prepare) clears the lines for real: their pages are touched here,
    // off the audio thread, rather than at the audio thread's first writes.
    this->linesWritten.mark();
    this->earlyLeft.markWritten();
    this->earlyRight.markWritten();
    onReset();
}

template <typename T>
void DattorroReverb<T>::onReset()
{
    // The stages' lines are written by the same steps as the tank's.
    const bool written = Parts::clearParts();
    for (auto& stage : stages)
        clearDelayLine (stage.line, written);
}

template <typename T>
void DattorroReverb<T>::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    const double level = values[EarlyReflectionLevelKind], dry = values[DryGainKind], wet = values[WetGainKind];
    for (int i = 0; i < numSamples; ++i)
    {
        const T x = static_cast<T> (input[i]);
        const T early = this->earlyFilterLeft.processSample (this->earlyLeft.processSample (x)) * level
                        + this->earlyFilterRight.processSample (this->earlyRight.processSample (x)) * level;
        step (x, x);
        output[i] = (early + outputLeft() + outputRight()) * wet + x * dry;
    }
}

template <typename T>
void DattorroReverb<T>::processActiveDouble2 (const double* input, double* left, double* right, int numSamples)
{
    const double level = values[EarlyReflectionLevelKind], dry = values[DryGainKind], wet = values[WetGainKind];
    for (int i = 0; i < numSamples; ++i)
    {
        const T x = static_cast<T> (input[i]);
        const T earlyL = this->earlyFilterLeft.processSample (this->earlyLeft.processSample (x));
        const T earlyR = this->earlyFilterRight.processSample (this->earlyRight.processSample (x));
        step (x, x);
        left[i] = (earlyL * level + outputLeft()) * wet + x * dry;
        right[i] = (earlyR * level + outputRight()) * wet + x * dry;
    }
}

template <typename T>
void DattorroReverb<T>::processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                              int numSamples)
{
    const double level = values[EarlyReflectionLevelKind], dry = values[DryGainKind], wet = values[WetGainKind];
    for (int i = 0; i < numSamples; ++i)
    {
        const T xL = static_cast<T> (inLeft[i]);
        const T xR = static_cast<T> (inRight[i]);
        const T earlyL = this->earlyFilterLeft.processSample (this->earlyLeft.processSample (xL));
        const T earlyR = this->earlyFilterRight.processSample (this->earlyRight.processSample (xR));
        step (xL, xR);
        left[i] = (earlyL * level + outputLeft()) * wet + xL * dry;
        right[i] = (earlyR * level + outputRight()) * wet + xR * dry;
    }
}

template class DattorroReverb<double>;

} // namespace Norvex
