#pragma once

#include "dsp/effects/pitch/PitchDetector.h"
#include "framework/core/String.h"

#include <atomic>
#include <cstdint>

namespace Norvex
{

// What the tuner panel shows: the position inside the note's band (0..1, not smoothed), the
// detected frequency in Hz, the note (0..87) and its class (0 = A .. 11 = G#).
struct TuningInfo
{
    double position = 0.0;
    double frequency = 0.0;
    int32_t noteIndex = 0;
    int32_t noteClass = 0;
};

// Pitch detection plus an 88-note table relative to a calibration pitch. The audio thread pushes
// samples and changes the settings; the readouts run on the message thread without a lock: every
// value they share with the audio thread is atomic, and a table entry is derived from one snapshot
// of the table base, so a recalibration never shows half-written bands.
template <typename T>
class Tuner
{
public:
    static constexpr int numNotes = 88;

    struct Interval
    {
        double start = 0.0;
        double end = 0.0;
        double reserved = 0.0;
        int32_t reservedCount = 0;
        bool startIncluded = true;
        bool endIncluded = false;

        bool contains (double value) const
        {
            return (value > start || (startIncluded && value == start))
                   && (value < end || (endIncluded && value == end));
        }
    };

    struct TunerRange
    {
        String name;
        double frequency = 0.0;
        double referenceFrequency = 0.0;
        Interval frequencyInterval;
        Interval octaveInterval;
    };

    Tuner();

    void push (const T* samples, int count) { accumulator.push (samples, count); }
    void reset();

    // Keeps the needle smoother's cutoff across the change.
    void setSampleRate (float rate);
    // Cutoff in Hz of the needle smoother.
    void setSensitivity (double cutoffHz);
    // Reference pitch of A in Hz: the table base is a 32nd of it.
    void setCalibration (float referenceHz);

    TunerRange getRange (int index) const;
    double getFrequency() const;
    void getTuningInfo (TuningInfo& info) const;
    // The position, smoothed by one step of the needle smoother on every call.
    double getTuningPosition();

    double getSmootherCoefficient() const { return coefficient.load (std::memory_order_relaxed); }

    PitchAccumulator<T> accumulator;

private:
    static const String& noteName (int index);
    static TunerRange makeRange (int index, double base);
    static double positionIn (double frequency, double base);
    static int findNote (double frequency, double base);

    std::atomic<float> frequencyRate { 44100.0f };
    std::atomic<double> coefficient { 0.0 };
    std::atomic<double> complement { 1.0 };
    std::atomic<double> smoothedPosition { 0.0 };
    float smootherRate = 44100.0f;
    double referenceScale = 0.5;
    std::atomic<double> tableBase { 13.75 };
};

extern template class Tuner<double>;

} // namespace Norvex
