#pragma once

#include "framework/dsp/DelayLine.h"
#include "framework/dsp/Oscillator.h"
#include "framework/dsp/VicanekFilter.h"
#include "framework/program/ParameterCurves.h"

#include <algorithm>
#include <cmath>

namespace Norvex::Modulation
{

/** A position limited to 0..1; NaN counts as 0, so no index or tap is ever made from it. */
inline float unitPosition (float position)
{
    return position > 0.0f ? std::min (position, 1.0f) : 0.0f;
}

/** Five-way selector of a position: trunc (5 v), the top position counted in the step below. */
inline int fiveWayIndex (float position)
{
    const int i = (int) std::trunc (5.0f * unitPosition (position));
    return std::min (i, 4);
}

/** A tap distance kept within [1, longest] whatever the parameters made of it (NaN gives 1). */
inline double tapWithin (double distance, double longest)
{
    return distance >= 1.0 ? std::min (distance, longest) : 1.0;
}

/** An equaliser or smoothing section at 44.1 kHz with a Butterworth q, designed. */
inline void setUpSection (VicanekFilter<double>& section, int type, float frequency)
{
    section.type = type;
    section.frequency = frequency;
    section.q = 0.70710677f;
    section.setSampleRate (44100.0f);
}

/** The five section types a "Type" position selects, by the five-way index. */
inline int filterTypeFor (float position)
{
    using Filter = VicanekFilter<double>;
    static constexpr int types[] = { Filter::HighPass, Filter::LowShelf, Filter::PeakSymmetric, Filter::HighShelf,
                                     Filter::LowPass };
    return types[fiveWayIndex (position)];
}

/** An equaliser section's four controls, in the order of each section's parameters. */
enum FilterControl
{
    TypeControl = 0,
    GainControl,
    QControl,
    FrequencyControl
};

/** One of an equaliser's four controls (the type, the gain in dB, the q, the frequency in Hz), from
    its position and mapped value; the section is redesigned. */
inline void applyFilterControl (VicanekFilter<double>& section, int control, float position, double value)
{
    switch (control)
    {
        case TypeControl: section.type = filterTypeFor (position); break;
        case GainControl: section.gain = (float) std::pow (10.0, value / 20.0); break;
        case QControl: section.q = (float) value; break;
        default: section.frequency = (float) value; break;
    }
    section.computeCoefficients();
}

/** Milliseconds of the note length a "Tempo" position selects, in single precision. */
inline float tempoDurationMs (float position, float tempo)
{
    const int index = TempoDivisions::getIndexForPosition (unitPosition (position));
    return (60000.0f / tempo) * 4.0f * TempoDivisions::getLength (index);
}

/** An LFO swinging over 0..1 (sine starting at its peak-to-trough midpoint going down: phase 0.75). */
inline void setUpLfo (LFO<double>& lfo, int waveform, double frequency, double phaseOffset, float rate = 44100.0f)
{
    lfo.waveform = waveform;
    lfo.initialPhase[LFO<double>::Sine] = 0.75;
    lfo.frequency = frequency;
    lfo.depth = 0.5;
    lfo.offset = 0.5;
    lfo.phaseOffset = phaseOffset;
    lfo.setSampleRate (rate);
    lfo.reset();
}

/** A new waveform restarts the LFO from its offset and the waveform's start phase. */
inline void setWaveform (LFO<double>& lfo, float position)
{
    lfo.waveform = fiveWayIndex (position);
    lfo.reset();
}

/** A new frequency keeps the phase; the increment follows at once. Non-positive rates are ignored. */
inline void setFrequency (LFO<double>& lfo, double frequency)
{
    if (! (frequency > 0.0) || ! std::isfinite (frequency))
        return;
    lfo.frequency = frequency;
    lfo.setSampleRate (lfo.sampleRate);
}

/** Moves a running LFO's phase by `amount` cycles, wrapped into [0, 1). */
inline void advancePhase (LFO<double>& lfo, double amount)
{
    double phase = lfo.phase + amount;
    phase -= std::floor (phase);
    lfo.phase = phase < 1.0 ? phase : 0.0;
}

/** A new phase offset for a running LFO: it shifts by the change and keeps running. */
inline void shiftPhaseOffset (LFO<double>& lfo, double offset)
{
    advancePhase (lfo, offset - lfo.phaseOffset);
    lfo.phaseOffset = offset;
}

/** ceil (samples) as a delay count; below 1 or at 2^31 and more there is no count: 0. */
inline int delayCount (float samples)
{
    const float n = std::ceil (samples);
    return n >= 1.0f && n < 2147483648.0f ? (int) n : 0;
}

/** Moves the line to `samples` of delay, growing it only when it is too short (callers reserve room
    off the audio thread). */
inline void setLineDelay (DelayLine<double>& line, int samples)
{
    if (samples == line.initialDelay)
        return;
    line.ensureCapacity (samples + 1);
    line.setDelay (samples);
    line.initialDelay = samples;
}

/** On a rate change the line keeps its length in milliseconds, rounded up to whole samples, with
    room for `longestMs` at the new rate. */
inline void rescaleLine (DelayLine<double>& line, float newRate, double longestMs)
{
    if (line.sampleRate == newRate)
        return;
    line.sampleRate = newRate;
    const int samples = delayCount ((float) (line.initialDelayMs * newRate / 1000.0));
    line.ensureCapacity (std::max (samples, delayCount ((float) (longestMs * newRate / 1000.0))) + 1);
    setLineDelay (line, samples);
    line.initialDelayMs = (double) samples / (double) newRate * 1000.0;
}

} // namespace Norvex::Modulation
