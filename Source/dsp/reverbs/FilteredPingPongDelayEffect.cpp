#include "dsp/reverbs/FilteredPingPongDelayEffect.h"

#include "framework/dsp/DelayLineTiming.h"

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
T FilteredPingPongDelayEffect<T, Line>::tap (typename Base::ChannelLine& line, LFO<T>& modulator,
                                             VicanekFilter<T>& lowPass, VicanekFilter<T>& highPass)
{
    const double m = (double) modulator.getNextValue();
    const double p = line.initialDelay - m * modulationDepth * excursion;
    const T delayed = p <= 0.0 ? line.delayed() : line.tap (p);
    return highPass.processSample (lowPass.processSample (delayed));
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    auto& a = this->lines[0];
    const double f = this->feedback, dry = this->dryLevel, wet = this->wetLevel;
    for (int i = 0; i < numSamples; ++i)
    {
        const T x = (T) input[i];
        a.write (limitRecirculation ((T) (x + f * a.delayed())));
        output[i] = dry * x + wet * tap (a, modulatorLeft, lowPassLeft, highPassLeft);
    }
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::processActiveDouble2 (const double* input, double* left, double* right,
                                                                 int numSamples)
{
    (this->*routeMono) (input, left, right, numSamples);
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::processActiveDouble3 (const double* inLeft, const double* inRight,
                                                                 double* left, double* right, int numSamples)
{
    (this->*routeStereo) (inLeft, inRight, left, right, numSamples);
}

template <typename T, template <typename> class Line>
template <bool Crossed, bool RightTakesInput>
void FilteredPingPongDelayEffect<T, Line>::runLines (const double* inLeft, const double* inRight, double* left,
                                                     double* right, int numSamples)
{
    auto& a = this->lines[0];
    auto& b = this->lines[1];
    const double f = this->feedback, dry = this->dryLevel, wet = this->wetLevel;
    for (int i = 0; i < numSamples; ++i)
    {
        const T xL = (T) inLeft[i];
        const T xR = (T) inRight[i];
        // Both line outputs are taken before either line is written.
        const T outA = a.delayed();
        const T outB = b.delayed();
        a.write (limitRecirculation ((T) (xL + f * (Crossed ? outB : outA))));
        b.write (limitRecirculation ((T) ((RightTakesInput ? xR : T (0)) + f * (Crossed ? outA : outB))));
        left[i] = dry * xL + wet * tap (a, modulatorLeft, lowPassLeft, highPassLeft);
        right[i] = dry * xR + wet * tap (b, modulatorRight, lowPassRight, highPassRight);
    }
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

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::onSampleRateChangedFrom (float oldRate, float newRate)
{
    Base::onSampleRateChangedFrom (oldRate, newRate);
    for (auto* filter : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        filter->setSampleRate (newRate);
    for (auto* modulator : { &modulatorLeft, &modulatorRight })
        modulator->setSampleRate (newRate);
    const int scaled = (int) (excursion * (double) newRate / (double) oldRate);
    excursion = scaled < 1 ? 0 : scaled;
}

template <typename T, template <typename> class Line>
void FilteredPingPongDelayEffect<T, Line>::onReset()
{
    Base::onReset();
    for (auto* filter : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        filter->reset();
    for (auto* modulator : { &modulatorLeft, &modulatorRight })
        modulator->reset();
}

template class FilteredPingPongDelayEffect<double, DelayLine>;

} // namespace Norvex
