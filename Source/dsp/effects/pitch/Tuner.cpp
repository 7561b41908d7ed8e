/*
 * Turns a measured frequency into the nearest note and a position from 0 to 1 within that note's
 * band. The accumulator's result times the sample rate gives the frequency, and makeRange builds
 * each band from the calibrated base, the frequency of note 0. getTuningInfo reports the
 * unsmoothed values, while getTuningPosition also moves a one-pole smoother whose coefficient
 * comes from setSensitivity. Values are exchanged through relaxed atomics, each consistent by
 * itself but not as a set.
 */
#include "dsp/effects/pitch/Tuner.h"

#include <array>
#include <cmath>

namespace Norvex
{

namespace
{
constexpr double twoPi = 6.283185307179586;

// Note 0 is A, and the octave number rises at C, not at A: index 2 is B0, index 3 is C1, index 48
// is A4 and index 87 is C8. The sharp sign follows the octave, as in A4#.
std::array<String, 88> makeNoteNames()
{
    static const char* const letters[12] = { "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#" };
    std::array<String, 88> names;
    int octave = 0;
    for (int i = 0; i < 88; ++i)
    {
        const int noteClass = i % 12;
        if (noteClass == 3)
            ++octave;
        std::string label (1, letters[noteClass][0]);
        label += std::to_string (octave);
        if (letters[noteClass][1] == '#')
            label += "#";
        names[(size_t) i] = String (label);
    }
    return names;
}
} // namespace

// The index is not checked and must lie from 0 to 87. The table is built on the first call.
template <typename T>
const String& Tuner<T>::noteName (int index)
{
    static const std::array<String, 88> names = makeNoteNames();
    return names[(size_t) index];
}

template <typename T>
Tuner<T>::Tuner()
{
    noteName (0); // the shared labels exist before any audio-thread use
}

template <typename T>
void Tuner<T>::reset()
{
    accumulator.reset();
    smoothedPosition.store (0.0, std::memory_order_relaxed);
}

// Keeps the cutoff in Hz across a rate change by solving the coefficient formula of setSensitivity
// backwards. This needs the old smootherRate, so the new one is stored only afterwards.
template <typename T>
void Tuner<T>::setSampleRate (float rate)
{
    frequencyRate.store (rate, std::memory_order_relaxed);
    double c = coefficient.load (std::memory_order_relaxed);
    // At 1 the division below would be by zero.
    if (c >= 1.0)
        c = 0.999999;
    const float cutoff = (float) (c / ((1.0 - c) * twoPi / smootherRate));
    smootherRate = rate;
    setSensitivity ((double) cutoff);
}

// One-pole coefficient for a cutoff: 10 Hz at 44100 gives w and c of about 0.0014, so each update
// moves about 0.14 percent of the way.
template <typename T>
void Tuner<T>::setSensitivity (double cutoffHz)
{
    const double w = cutoffHz * twoPi / smootherRate;
    const double c = w / (w + 1.0);
    coefficient.store (c, std::memory_order_relaxed);
    complement.store (1.0 - c, std::memory_order_relaxed);
}

template <typename T>
void Tuner<T>::setCalibration (float referenceHz)
{
    // 0.0625 is four octaves down, from A4 at index 48 to A0 at index 0: apart from the scale, 440
    // becomes 27.5.
    const float base = (float) (referenceHz * (float) referenceScale) * 0.0625f;
    tableBase.store ((double) base, std::memory_order_relaxed);
}

// A band reaches half a semitone either side of its note. With a base of 27.5, index 48 is 440 Hz,
// from about 427.5 to 452.9. The end of one band equals the start of the next, so no frequency
// falls between them.
template <typename T>
typename Tuner<T>::TunerRange Tuner<T>::makeRange (int index, double base)
{
    TunerRange range;
    range.name = noteName (index);
    range.frequency = (double) (std::exp2 ((float) index / 12.0f) * (float) base);
    range.referenceFrequency = base;
    range.frequencyInterval.start = base * std::exp2 ((index - 0.5) / 12.0);
    range.frequencyInterval.end = base * std::exp2 ((index + 0.5) / 12.0);
    range.octaveInterval.start = (index - 0.5) / 12.0;
    range.octaveInterval.end = (index + 0.5) / 12.0;
    return range;
}

template <typename T>
typename Tuner<T>::TunerRange Tuner<T>::getRange (int index) const
{
    return makeRange (index, tableBase.load (std::memory_order_relaxed));
}

template <typename T>
double Tuner<T>::getFrequency() const
{
    return (double) frequencyRate.load (std::memory_order_relaxed) * (double) accumulator.getResult();
}

template <typename T>
double Tuner<T>::positionIn (double frequency, double base)
{
    if (frequency < makeRange (0, base).frequencyInterval.start)
        return 0.0;
    if (frequency >= makeRange (numNotes - 1, base).frequencyInterval.end)
        return 1.0;
    for (int i = 0; i < numNotes; ++i)
    {
        const TunerRange range = makeRange (i, base);
        if (! range.frequencyInterval.contains (frequency))
            continue;
        const double s = range.frequencyInterval.start;
        const double e = range.frequencyInterval.end;
        // The nominal note lands in the middle of its band.
        const double corrected = frequency * ((s + e) / 2.0) / range.frequency;
        if (corrected < s)
            return 0.0;
        // That factor can push a frequency near the top of the band past its end.
        if (corrected > e)
            return 1.0;
        return (double) (float) ((corrected - s) / (e - s));
    }
    return 0.0;
}

// Frequencies outside the table go to the first or last note, so the result is a valid index even
// with no pitch found and a frequency of zero.
template <typename T>
int Tuner<T>::findNote (double frequency, double base)
{
    if (frequency < makeRange (0, base).frequencyInterval.start)
        return 0;
    if (frequency >= makeRange (numNotes - 1, base).frequencyInterval.end)
        return numNotes - 1;
    for (int i = 0; i < numNotes; ++i)
        if (makeRange (i, base).frequencyInterval.contains (frequency))
            return i;
    return 0;
}

template <typename T>
void Tuner<T>::getTuningInfo (TuningInfo& info) const
{
    // Base and frequency are read once, so the position and the note come from the same
    // calibration and measurement.
    const double base = tableBase.load (std::memory_order_relaxed);
    const double frequency = getFrequency();
    info.position = positionIn (frequency, base);
    info.frequency = frequency;
    info.noteIndex = findNote ((double) (float) frequency, base);
    info.noteClass = info.noteIndex % 12;
}

// Each call moves the smoother one step, so the result depends on how often it is called. With a
// coefficient of 0.5 and a steady position of 0.5, calls after a reset return 0.25, then 0.375.
template <typename T>
double Tuner<T>::getTuningPosition()
{
    const double position = positionIn (getFrequency(), tableBase.load (std::memory_order_relaxed));
    const double smoothed =
        coefficient.load (std::memory_order_relaxed) * position
        + complement.load (std::memory_order_relaxed) * smoothedPosition.load (std::memory_order_relaxed);
    smoothedPosition.store (smoothed, std::memory_order_relaxed);
    return smoothed;
}

template class Tuner<double>;

} // namespace Norvex
