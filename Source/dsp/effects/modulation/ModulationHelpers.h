#pragma once

#include "framework/dsp/DelayLine.h"
#include "framework/dsp/Oscillator.h"

#include <algorithm>
#include <cmath>

namespace Norvex::Modulation
{

/** Five-way selector of a position: trunc (5 v), the top position counted in the step below. */
inline int fiveWayIndex (float position)
{
    const int i = (int) std::trunc (5.0f * std::clamp (position, 0.0f, 1.0f));
    return std::min (i, 4);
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
