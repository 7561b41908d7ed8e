#include "dsp/reverbs/FilteredPingPongDelayEffect.h"

#include "framework/dsp/DelayLineTiming.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

namespace
{
template <typename T>
void setUpFilter (VicanekFilter<T>& filter, int type)
{
    filter.type = type;
    filter.q = 0.70710677f;
    filter.gain = 1.0f;
    filter.mix = 1.0f;
    filter.frequency = 1000.0f;
    filter.sampleRate = 44100.0f;
    filter.computeCoefficients();
}

template <typename T>
void setUpModulator (LFO<T>& modulator)
{
    modulator.waveform = LFO<T>::Sine;
    modulator.depth = 0.5;
    modulator.offset = 0.5;
    modulator.initialPhase[LFO<T>::Sine] = 0.75; // starts at 0 and moves in 0 .. 1
    modulator.frequency = 1.0;
    modulator.setSampleRate (44100.0f);
    modulator.reset();
}

} // namespace

template <typename T, template <typename> class Line>
FilteredPingPongDelayEffect<T, Line>::FilteredPingPongDelayEffect (const String& name)
    : Base (name, numParameters, 0.01f, 1000.0f)
{
    setUpFilter (highPassLeft, VicanekFilter<T>::HighPass);
    setUpFilter (highPassRight, VicanekFilter<T>::HighPass);
    setUpFilter (lowPassLeft, VicanekFilter<T>::LowPass);
    setUpFilter (lowPassRight, VicanekFilter<T>::LowPass);
    setUpModulator (modulatorLeft);
    setUpModulator (modulatorRight);

    this->addParameter (HighPassFrequencyParameter, String ("HPF Frequency"),
                        ParameterRange (10.0f, 10000.0f, 1, 9.0f, 0.0f), 0.0f);
    this->addParameter (LowPassFrequencyParameter, String ("LPF Frequency"),
                        ParameterRange (500.0f, 22000.0f, 1, 9.0f, 0.0f), 1.0f);
    this->addParameter (PingPongParameter, String ("Ping Pong"), ParameterRange (0.0f, 1.0f), 1.0f);
    this->addParameter (ModulationRateParameter, String ("Modulation Rate"), ParameterRange (0.1f, 10.0f), 0.0f);
    this->addParameter (ModulationDepthParameter, String ("Modulation Depth"), ParameterRange (0.0f, 1.0f), 0.0f);
    this->addParameter (ModulationTypeParameter, String ("Modulation Type"), ParameterRange (0.0f, 1.0f), 0.0f);
    this->applyProgram();
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::applyParameter (int index, float value)
{
    if (index < Base::numBaseParameters)
    {
        Base::applyParameter (index, value);
        return;
    }
    const double plain = this->mapped (index, value);
    switch (index)
    {
        case HighPassFrequencyParameter:
        case LowPassFrequencyParameter:
        {
            const bool highPass = index == HighPassFrequencyParameter;
            for (auto* filter : { highPass ? &highPassLeft : &lowPassLeft, highPass ? &highPassRight : &lowPassRight })
            {
                filter->frequency = (float) plain;
                filter->computeCoefficients();
            }
            break;
        }
        case PingPongParameter:
            if (value >= 0.5f)
            {
                routeMono = &FilteredPingPongDelayEffect::routeMonoCrossed;
                routeStereo = &FilteredPingPongDelayEffect::routeStereoCrossed;
            }
            else
            {
                routeMono = &FilteredPingPongDelayEffect::routeMonoParallel;
                routeStereo = &FilteredPingPongDelayEffect::routeStereoParallel;
            }
            break;
        case ModulationRateParameter:
            for (auto* modulator : { &modulatorLeft, &modulatorRight })
            {
                modulator->frequency = plain;
                modulator->setSampleRate (this->sampleRate);
            }
            break;
        case ModulationDepthParameter: modulationDepth = plain; break;
        case ModulationTypeParameter:
        {
            int waveform = (int) (5.0f * value);
            if (waveform >= 5)
                waveform = 4;
            for (auto* modulator : { &modulatorLeft, &modulatorRight })
            {
                modulator->waveform = std::max (0, waveform);
                modulator->reset();
            }
            break;
        }
        default: break;
    }
}

template <typename T, template <typename> class Line>
T FilteredPingPongDelayEffect<T, Line>::limitRecirculation (T x)
{
    constexpr T knee = T (4);
    const T magnitude = std::abs (x);
    if (magnitude <= knee)
        return x;
    const T limited = knee + knee * std::tanh ((magnitude - knee) / knee);
    return x < T (0) ? -limited : limited;
}

template <typename T, template <typename> class Line>
T FilteredPingPongDelayEffect<T, Line>::modulatedRead (typename Base::ChannelLine& line, QuadratureLFO<T>& modulator,
                                                       double depth, double excursionSamples)
{
    const double m = (double) modulator.getNextValue();
    const double p = line.initialDelay - m * depth * excursionSamples;
    return p <= 0.0 ? line.delayed() : line.tap (p);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::hearRepeats (const T* inputs, double* output, const T* reads, int n,
                                                        VicanekFilter<T>& lowPass, VicanekFilter<T>& highPass,
                                                        double dry, double wet)
{
    VicanekFilter<T> low = lowPass, high = highPass;
    for (int i = 0; i < n; ++i)
        output[i] = dry * inputs[i] + wet * high.processSample (low.processSample (reads[i]));
    lowPass = low;
    highPass = high;
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    ranBothLines = false;
    const bool silentIn = QuietCount::liesWithin (input, numSamples, QuietCount::inaudibleLevel);
    auto& a = this->lines[0];
    const double f = this->feedback, dry = this->dryLevel, wet = this->wetLevel;
    T inputs[pieceLength], reads[pieceLength];
    // Local copies: writes into the line cannot touch them, so they stay in registers.
    QuadratureLFO<T> modulator = modulatorLeft;
    const double depth = modulationDepth, swing = excursion;
    for (int start = 0; start < numSamples; start += pieceLength)
    {
        const int n = std::min (pieceLength, numSamples - start);
        for (int i = 0; i < n; ++i)
        {
            const T x = inputs[i] = (T) input[start + i];
            a.write (limitRecirculation ((T) (x + f * a.delayed())));
            reads[i] = modulatedRead (a, modulator, depth, swing);
        }
        hearRepeats (inputs, output + start, reads, n, lowPassLeft, highPassLeft, dry, wet);
    }
    modulatorLeft = modulator;
    quiet.follow (silentIn && QuietCount::liesWithin (output, numSamples, QuietCount::inaudibleLevel), numSamples);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::processActiveDouble2 (const double* input, double* left, double* right,
                                                                 int numSamples)
{
    ranBothLines = true;
    quiet.followRun (
        { input }, { left, right }, numSamples, QuietCount::inaudibleLevel,
        [&] { (this->*routeMono) (input, left, right, numSamples); }, QuietCount::inaudibleLevel);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::processActiveDouble3 (const double* inLeft, const double* inRight,
                                                                 double* left, double* right, int numSamples)
{
    ranBothLines = true;
    quiet.followRun (
        { inLeft, inRight }, { left, right }, numSamples, QuietCount::inaudibleLevel,
        [&] { (this->*routeStereo) (inLeft, inRight, left, right, numSamples); }, QuietCount::inaudibleLevel);
}

template <typename T, template <typename> class Line>
template <bool Crossed, bool RightTakesInput>
void FilteredPingPongDelayEffect<T, Line>::runLines (const double* inLeft, const double* inRight, double* left,
                                                     double* right, int numSamples)
{
    auto& a = this->lines[0];
    auto& b = this->lines[1];
    const double f = this->feedback, dry = this->dryLevel, wet = this->wetLevel;
    // The inputs of a piece are kept: an output written in place may be the other channel's input.
    T inputsLeft[pieceLength], inputsRight[pieceLength], readsLeft[pieceLength], readsRight[pieceLength];
    QuadratureLFO<T> modulatorA = modulatorLeft, modulatorB = modulatorRight;
    const double depth = modulationDepth, swing = excursion;
    for (int start = 0; start < numSamples; start += pieceLength)
    {
        const int n = std::min (pieceLength, numSamples - start);
        for (int i = 0; i < n; ++i)
        {
            const T xL = inputsLeft[i] = (T) inLeft[start + i];
            const T xR = inputsRight[i] = (T) inRight[start + i];
            // Both line outputs are taken before either line is written.
            const T outA = a.delayed();
            const T outB = b.delayed();
            a.write (limitRecirculation ((T) (xL + f * (Crossed ? outB : outA))));
            b.write (limitRecirculation ((T) ((RightTakesInput ? xR : T (0)) + f * (Crossed ? outA : outB))));
            readsLeft[i] = modulatedRead (a, modulatorA, depth, swing);
            readsRight[i] = modulatedRead (b, modulatorB, depth, swing);
        }
        hearRepeats (inputsLeft, left + start, readsLeft, n, lowPassLeft, highPassLeft, dry, wet);
        hearRepeats (inputsRight, right + start, readsRight, n, lowPassRight, highPassRight, dry, wet);
    }
    modulatorLeft = modulatorA;
    modulatorRight = modulatorB;
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::routeMonoCrossed (const double* input, double* left, double* right,
                                                             int numSamples)
{
    runLines<true, false> (input, input, left, right, numSamples);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::routeMonoParallel (const double* input, double* left, double* right,
                                                              int numSamples)
{
    runLines<false, true> (input, input, left, right, numSamples);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::routeStereoCrossed (const double* inLeft, const double* inRight,
                                                               double* left, double* right, int numSamples)
{
    runLines<true, true> (inLeft, inRight, left, right, numSamples);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::routeStereoParallel (const double* inLeft, const double* inRight,
                                                                double* left, double* right, int numSamples)
{
    runLines<false, true> (inLeft, inRight, left, right, numSamples);
}

// Only one processing ever rests: the mono one, on the left line and modulator. The reverbs run
// their pre-stages one channel each; the two-line routings (the rig's own ping-pong) never rest.
template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::onSilenceSkipped (int numSamples)
{
    // The lines keep their positions too: moved on without being written, a read would reach
    // samples that processing would have written over.
    modulatorLeft.skip (numSamples);
    if (ranBothLines)
        modulatorRight.skip (numSamples);
}

template <typename T, template <typename> class Line>
bool FilteredPingPongDelayEffect<T, Line>::linesHoldNothingAbove (double floor) const
{
    return this->lines[0].holdsNothingAbove (floor, excursion)
           && (! ranBothLines || this->lines[1].holdsNothingAbove (floor, excursion));
}

template <typename T, template <typename> class Line>
bool FilteredPingPongDelayEffect<T, Line>::isStillAtRest() const
{
    return quiet.isLongEnough (this->getSampleRate(), restHoldSeconds);
}

template <typename T, template <typename> class Line>
bool FilteredPingPongDelayEffect<T, Line>::isAtRest() const
{
    // The lines are heard through the wet level only; a wet level raised later (a change, which wakes
    // the block) makes what is left at most ten times as loud.
    return isStillAtRest()
           && linesHoldNothingAbove (QuietCount::inaudibleLevel / std::max (0.1, std::abs (this->wetLevel)));
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::onSampleRateChangedFrom (float oldRate, float newRate)
{
    Base::onSampleRateChangedFrom (oldRate, newRate);
    for (auto* filter : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        filter->setSampleRate (newRate);
    for (auto* modulator : { &modulatorLeft, &modulatorRight })
        modulator->setSampleRate (newRate);
    if (excursion != convertedExcursion)
    {
        originExcursion = excursion;
        originRate = oldRate;
    }
    const int scaled = (int) (originExcursion * (double) newRate / (double) originRate);
    excursion = newRate == originRate ? originExcursion : (scaled < 1 ? 0 : scaled);
    convertedExcursion = excursion;
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::onReset()
{
    Base::onReset();
    quiet.restart();
    ranBothLines = false;
    for (auto* filter : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        filter->reset();
    for (auto* modulator : { &modulatorLeft, &modulatorRight })
        modulator->reset();
}

template class FilteredPingPongDelayEffect<double, DelayLine>;

} // namespace Norvex
