#include "ProcessorTailLength.h"

#include "common/core/ControlMap.h"
#include "framework/program/ParameterCurves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace ProcessorTailLength
{
namespace
{
constexpr int effectsStatus = ControlMap::hostIndex ("Effects Status");
constexpr int outputLevel = ControlMap::hostIndex ("Output Level");
constexpr int delayStatus = ControlMap::hostIndex ("Delay Status");
constexpr int delayTime = ControlMap::hostIndex ("Delay Delay Time");
constexpr int delayTempo = ControlMap::hostIndex ("Delay Delay Tempo");
constexpr int delaySync = ControlMap::hostIndex ("Delay BPM Sync");
constexpr int delayFeedback = ControlMap::hostIndex ("Delay Feedback");
constexpr int delayMix = ControlMap::hostIndex ("Delay Mix");
constexpr int reverbStatus = ControlMap::hostIndex ("Reverb Status");
constexpr int reverbWet = ControlMap::hostIndex ("Reverb Wet Level");
constexpr int reverbPreDelay = ControlMap::hostIndex ("Reverb Pre Delay");
constexpr int reverbTime = ControlMap::hostIndex ("Reverb Time");
constexpr int spaceStatus = ControlMap::hostIndex ("Spaceverb Status");
constexpr int spaceWet = ControlMap::hostIndex ("Spaceverb Wet Level");
constexpr int spacePreDelay = ControlMap::hostIndex ("Spaceverb Pre Delay");
constexpr int spaceTime = ControlMap::hostIndex ("Spaceverb Time");
constexpr int spaceShimmer = ControlMap::hostIndex ("Spaceverb Shimmer Level");
constexpr int spaceShimmerWindow = ControlMap::hostIndex ("Spaceverb Shimmer Delay");

// The chain without the effects: cabinet responses, the amplifier's filters, modulation.
constexpr double chainSeconds = 0.5;
// How far a full-scale input falls to reach -90 dBFS.
constexpr double decibelsToFall = 90.0;
// The span in decibels over which the reverbs' measured decays fall: a wet level w shortens a decay
// by the share 20 log10 (w) of it (the flattest measured slope, so the shortened decay stays long
// enough).
constexpr double reverbSpanDecibels = 95.0;
// What the measured decays get on top: a tenth, and half a repeat of a delay (its repeats are steps,
// so a setting between two measured ones may ring one repeat longer than the line between them).
constexpr double marginFactor = 1.1;
constexpr double marginSeconds = 0.1;

// The digital delay: each pass of the line multiplies the repeats by "Feedback" exactly (what
// recirculates is the plain line output), its filters ring for a little after the last one. The
// line's free time runs to 1000 ms over the control's range; in time with the host it plays the
// division.
constexpr double digitalLongestFreeMs = 1000.0;
constexpr double digitalRingSeconds = 0.2;

// The other delay models: measured from full-scale noise at the top mix, by nominal repeat time and
// "Feedback". A negative entry never falls below -90 dBFS within the longest finite tail.
constexpr double never = -1.0;
constexpr double labShortestMs = 5.0;
constexpr double labLongestMs = 2000.0;
constexpr std::array<double, 7> labRepeatMs { 5.0, 105.0, 205.0, 500.0, 1000.0, 1500.0, 2000.0 };
constexpr std::array<double, 8> labFeedback { 0.0, 0.3, 0.5, 0.7, 0.8, 0.9, 0.95, 1.0 };
using LabTable = std::array<std::array<double, labFeedback.size()>, labRepeatMs.size()>;

constexpr LabTable analogSeconds { {
    { 0.014, 0.056, 0.086, 0.157, 0.237, 0.423, 0.700, 1.772 },
    { 0.114, 0.856, 1.385, 2.522, 3.784, 7.027, 11.421, 29.744 },
    { 0.214, 1.656, 2.683, 4.912, 7.400, 13.822, 22.315, 55.916 },
    { 0.509, 4.016, 6.509, 11.992, 17.866, 32.080, 53.153, never },
    { 1.009, 8.016, 13.009, 23.991, 35.866, never, never, never },
    { 1.509, 12.016, 19.509, 35.992, 53.866, never, never, never },
    { 2.009, 16.016, 26.009, 47.992, never, never, never, never },
} };
constexpr LabTable cassetteSeconds { {
    { 0.015, 0.027, 0.036, 0.046, 0.053, 0.064, 0.069, 0.074 },
    { 0.215, 0.631, 0.928, 1.350, 1.560, 1.992, 2.191, 2.572 },
    { 0.415, 1.231, 1.828, 2.649, 3.224, 4.045, 4.455, 5.072 },
    { 1.005, 3.418, 4.483, 6.484, 7.944, 9.855, 11.129, 12.629 },
    { 2.005, 6.772, 8.996, 12.984, 15.944, 19.854, 21.946, 25.629 },
    { 3.005, 10.272, 13.483, 19.443, 23.921, 29.727, 32.946, 38.630 },
    { 4.005, 13.983, 17.996, 27.853, 31.985, 39.854, 45.856, 51.948 },
} };
// Its last entry falls below -90 dBFS only after 60.2 s.
constexpr LabTable fiftiesEchoSeconds { {
    { 0.017, 0.025, 0.026, 0.026, 0.026, 0.026, 0.026, 0.026 },
    { 0.117, 0.226, 0.226, 0.227, 0.227, 0.332, 0.332, 0.332 },
    { 0.217, 0.426, 0.426, 0.632, 0.638, 0.638, 0.638, 0.638 },
    { 0.512, 1.494, 1.523, 2.025, 2.031, 2.530, 2.532, 2.536 },
    { 1.012, 3.023, 5.030, 8.052, 10.069, 14.100, 17.124, 22.163 },
    { 1.512, 6.030, 9.041, 13.564, 18.085, 27.130, 33.162, 43.716 },
    { 2.012, 8.031, 14.045, 20.072, 28.099, 38.140, 48.178, never },
} };
// The slapback keeps its single repeat whatever the feedback: the repeat and its filters' ring.
constexpr double slapbackRingSeconds = 0.01;

// The rack reverb's algorithms by "Reverb Time", at the top wet level.
constexpr std::array<double, 8> reverbTimes { 0.0, 0.25, 0.5, 0.75, 0.8, 0.9, 0.95, 1.0 };
constexpr std::array<double, 8> longPlateSeconds { 3.736, 11.981, 19.933, 27.740, 29.264, 32.249, 33.576, 35.306 };
constexpr std::array<double, 8> plateSeconds { 0.845, 0.628, 0.696, 0.877, 0.946, 1.070, 1.119, 1.096 };
constexpr std::array<double, 8> hallSeconds { 1.790, 2.399, 3.343, 5.305, 5.680, 7.436, 9.051, 12.328 };

// The space reverb by "Spaceverb Time", "Spaceverb Shimmer Level" and "Spaceverb Shimmer Delay", at
// the top wet level, the longer of its two shimmer modes. A short shimmer window with strong shimmer
// lifts the loop above unity: the reverb's level control brings it down within about 32 s, and at
// the longest time it sustains.
constexpr std::array<double, 7> spaceTimes { 0.0, 0.5, 0.8, 0.9, 0.95, 0.98, 1.0 };
constexpr std::array<double, 4> spaceShimmers { 0.0, 0.25, 0.5, 1.0 };
constexpr std::array<double, 5> spaceWindows { 0.0, 0.1, 0.25, 0.5, 1.0 };
using SpaceRow = std::array<std::array<double, spaceWindows.size()>, spaceShimmers.size()>;
constexpr std::array<SpaceRow, spaceTimes.size()> spaceSeconds { {
    { { { 2.87, 2.87, 2.87, 2.87, 2.87 },
        { 2.92, 2.87, 2.94, 2.99, 3.60 },
        { 2.99, 2.87, 2.95, 3.11, 3.95 },
        { 3.18, 2.88, 3.06, 3.43, 4.27 } } },
    { { { 4.36, 4.36, 4.36, 4.36, 4.36 },
        { 4.38, 4.47, 4.48, 4.58, 5.47 },
        { 4.64, 4.59, 4.80, 5.12, 6.91 },
        { 6.93, 5.21, 5.64, 6.76, 9.77 } } },
    { { { 6.45, 6.45, 6.45, 6.45, 6.45 },
        { 7.05, 6.62, 6.86, 7.05, 7.94 },
        { 19.38, 7.20, 7.51, 8.18, 10.18 },
        { 32.12, 9.03, 9.50, 11.21, 15.57 } } },
    { { { 8.84, 8.84, 8.84, 8.84, 8.84 },
        { 10.75, 9.30, 9.14, 9.50, 10.32 },
        { 31.31, 10.08, 10.39, 10.54, 12.75 },
        { 32.12, 11.85, 12.91, 13.90, 18.99 } } },
    { { { 12.62, 12.62, 12.62, 12.62, 12.62 },
        { 17.51, 13.65, 13.28, 13.63, 13.64 },
        { 31.24, 14.73, 13.93, 14.19, 15.44 },
        { 32.14, 16.95, 16.81, 17.69, 21.63 } } },
    { { { 17.68, 17.68, 17.68, 17.68, 17.68 },
        { 29.98, 18.68, 18.11, 18.24, 18.20 },
        { 31.24, 20.38, 18.67, 19.18, 20.14 },
        { 32.14, 23.64, 21.55, 23.76, 25.59 } } },
    { { { 24.25, 24.25, 24.25, 24.25, 24.25 },
        { never, 25.89, 24.31, 24.90, 24.91 },
        { never, 28.07, 24.89, 27.00, 27.25 },
        { never, 33.57, 28.31, 31.56, 33.03 } } },
} };

float valueOf (const Settings& settings, int index)
{
    const float value = settings.hostValue ? settings.hostValue (index) : 0.0f;
    return std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : 0.0f;
}

bool isOn (const Settings& settings, int index)
{
    return valueOf (settings, index) >= 0.5f;
}

// The plain value of a flat parameter of its control row's range (linear rows only).
double plainValue (const Settings& settings, int index)
{
    const ControlMap::Control* control = ControlMap::atHost (index);
    const double value = valueOf (settings, index);
    if (control == nullptr)
        return value;
    return control->minimum + value * (control->maximum - control->minimum);
}

// Where x lies between the points of an ascending axis: the lower index and the weight of the next.
struct Position
{
    size_t index;
    double weight;
};

template <size_t n>
Position positionOn (const std::array<double, n>& axis, double x)
{
    if (! (x > axis.front()))
        return { 0, 0.0 };
    for (size_t i = 0; i + 1 < n; ++i)
        if (x <= axis[i + 1])
            return { i, (x - axis[i]) / (axis[i + 1] - axis[i]) };
    return { n - 1, 0.0 };
}

// The line between two decays; a decay that never ends on the side that counts wins.
double between (double low, double high, double weight)
{
    if (weight <= 0.0)
        return low;
    if (weight >= 1.0)
        return high;
    if (std::isinf (low) || std::isinf (high))
        return infinite;
    return low + weight * (high - low);
}

double entry (double measured)
{
    return measured < 0.0 ? infinite : measured;
}

template <size_t n>
double along (const std::array<double, n>& axis, const std::array<double, n>& values, double x)
{
    const Position p = positionOn (axis, x);
    return between (entry (values[p.index]), entry (values[std::min (p.index + 1, n - 1)]), p.weight);
}

double labSeconds (const LabTable& table, double repeatMs, double feedback)
{
    const auto row = [&table, feedback] (size_t r) { return along (labFeedback, table[r], feedback); };
    // Beyond the longest time the decays grow faster than the time (the measured ones do).
    if (repeatMs > labLongestMs)
        return row (labRepeatMs.size() - 1) * std::pow (repeatMs / labLongestMs, 1.5);
    const Position p = positionOn (labRepeatMs, repeatMs);
    return between (row (p.index), row (std::min (p.index + 1, labRepeatMs.size() - 1)), p.weight);
}

// A decay with the margin, kept finite when the measured one is (up to the longest finite tail).
double withMargin (double seconds, double repeatSeconds = 0.0)
{
    if (std::isinf (seconds) || seconds <= 0.0)
        return seconds; // a ring that never ends, or an effect that adds nothing
    const double lifted = marginFactor * seconds + marginSeconds + 0.5 * repeatSeconds;
    return std::min (lifted, std::max (seconds, longestFiniteSeconds - marginSeconds));
}

// The decay of a wet level w of the one measured at the top level: the part after `fixedSeconds`
// shortened by the decibels w takes off.
double atWetLevel (double seconds, double wet, double spanDecibels, double fixedSeconds = 0.0)
{
    if (wet >= 1.0 || std::isinf (seconds))
        return seconds;
    if (wet <= 0.0)
        return 0.0;
    const double share = std::max (0.0, spanDecibels + 20.0 * std::log10 (wet)) / spanDecibels;
    if (share <= 0.0)
        return 0.0;
    const double fixed = std::min (fixedSeconds, seconds);
    return fixed + (seconds - fixed) * share;
}

// A reverb's decay starts after its pre-delay; a reverb that adds nothing has none.
double afterPreDelay (double seconds, double preDelayMs)
{
    return seconds > 0.0 ? seconds + preDelayMs / 1000.0 : 0.0;
}

double tempoOf (const Settings& settings)
{
    return std::isfinite (settings.tempo) && settings.tempo > 0.0 ? settings.tempo : 120.0;
}

// The repeat time the delay plays in milliseconds: the free time over `longestFreeMs`, or the
// division at the tempo.
double repeatMs (const Settings& settings, double shortestFreeMs, double longestFreeMs)
{
    if (isOn (settings, delaySync))
    {
        const int division = Norvex::TempoDivisions::getIndexForPosition (valueOf (settings, delayTempo));
        return Norvex::TempoDivisions::getDurationMs (division, static_cast<float> (tempoOf (settings)));
    }
    return shortestFreeMs + valueOf (settings, delayTime) * (longestFreeMs - shortestFreeMs);
}

double digitalSeconds (const Settings& settings)
{
    const double line = repeatMs (settings, 0.01, digitalLongestFreeMs) / 1000.0;
    const double wet = valueOf (settings, delayMix);
    if (wet <= 0.0)
        return 0.0;
    const double fall = decibelsToFall + 20.0 * std::log10 (wet);
    if (fall <= 0.0)
        return digitalRingSeconds;
    const double feedback = valueOf (settings, delayFeedback);
    if (feedback >= 0.9999)
        return infinite;
    const double passes = feedback <= 0.0 ? 0.0 : fall / (-20.0 * std::log10 (feedback));
    return digitalRingSeconds + line * (1.05 * passes + 1.0);
}
} // namespace

double delaySeconds (const Settings& settings)
{
    if (settings.delayModel == DelayModel::digital)
        return digitalSeconds (settings);
    const double ms = repeatMs (settings, labShortestMs, labLongestMs);
    const double wet = valueOf (settings, delayMix);
    double measured = ms / 1000.0 + slapbackRingSeconds;
    if (settings.delayModel != DelayModel::slapback)
    {
        const LabTable& table = settings.delayModel == DelayModel::analog     ? analogSeconds
                                : settings.delayModel == DelayModel::cassette ? cassetteSeconds
                                                                              : fiftiesEchoSeconds;
        measured = labSeconds (table, ms, valueOf (settings, delayFeedback));
    }
    return withMargin (atWetLevel (measured, wet, decibelsToFall, ms / 1000.0), ms / 1000.0);
}

double reverbSeconds (const Settings& settings)
{
    const auto& table = settings.reverbAlgorithm == ReverbAlgorithm::plate  ? plateSeconds
                        : settings.reverbAlgorithm == ReverbAlgorithm::hall ? hallSeconds
                                                                            : longPlateSeconds;
    const double measured = along (reverbTimes, table, valueOf (settings, reverbTime));
    return afterPreDelay (withMargin (atWetLevel (measured, valueOf (settings, reverbWet), reverbSpanDecibels)),
                          plainValue (settings, reverbPreDelay));
}

double spaceReverbSeconds (const Settings& settings)
{
    const Position t = positionOn (spaceTimes, valueOf (settings, spaceTime));
    const Position s = positionOn (spaceShimmers, valueOf (settings, spaceShimmer));
    const Position w = positionOn (spaceWindows, valueOf (settings, spaceShimmerWindow));
    const auto atTime = [&s, &w] (size_t time)
    {
        const auto atShimmer = [&w, time] (size_t shimmer)
        {
            const auto& row = spaceSeconds[time][shimmer];
            return between (entry (row[w.index]), entry (row[std::min (w.index + 1, row.size() - 1)]), w.weight);
        };
        return between (atShimmer (s.index), atShimmer (std::min (s.index + 1, spaceShimmers.size() - 1)), s.weight);
    };
    const double measured =
        between (atTime (t.index), atTime (std::min (t.index + 1, spaceTimes.size() - 1)), t.weight);
    return afterPreDelay (withMargin (atWetLevel (measured, valueOf (settings, spaceWet), reverbSpanDecibels)),
                          plainValue (settings, spacePreDelay));
}

double secondsFor (const Settings& settings)
{
    double effects = 0.0;
    if (isOn (settings, effectsStatus))
    {
        if (isOn (settings, delayStatus))
            effects += delaySeconds (settings);
        if (isOn (settings, reverbStatus))
            effects += reverbSeconds (settings);
        if (isOn (settings, spaceStatus))
            effects += spaceReverbSeconds (settings);
    }
    // A raised output level leaves the decays that much further to fall.
    const double boost = std::max (0.0, plainValue (settings, outputLevel));
    effects *= (decibelsToFall + boost) / decibelsToFall;
    if (effects > longestFiniteSeconds)
        return infinite;
    return chainSeconds + effects;
}
} // namespace ProcessorTailLength
