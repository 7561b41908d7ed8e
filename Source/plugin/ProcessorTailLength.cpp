#include "ProcessorTailLength.h"

#include "common/core/ControlMap.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int effectsStatus = ControlMap::hostIndex ("Effects Status");
constexpr int delayStatus = ControlMap::hostIndex ("Delay Status");
constexpr int delayTime = ControlMap::hostIndex ("Delay Delay Time");
constexpr int delaySync = ControlMap::hostIndex ("Delay BPM Sync");
constexpr int delayFeedback = ControlMap::hostIndex ("Delay Feedback");
constexpr int reverbStatus = ControlMap::hostIndex ("Reverb Status");
constexpr int reverbTime = ControlMap::hostIndex ("Reverb Time");
constexpr int spaceStatus = ControlMap::hostIndex ("Spaceverb Status");
constexpr int spaceTime = ControlMap::hostIndex ("Spaceverb Time");

// The chain without the effects: cabinet responses, the amplifier's filters, modulation.
constexpr double chainSeconds = 0.5;
// The level from which the repeats fall: 90 dB down to -90 dBFS.
constexpr double decibelsToFall = 90.0;
// A delay repeating in time with the host: the longest repeat time the divisions reach.
constexpr double longestSyncedRepeatSeconds = 2.0;

bool isOn (const std::function<float (int)>& hostValue, int index)
{
    return hostValue (index) >= 0.5f;
}

// The plain value of a flat parameter of its control row's range (linear rows only).
double plainValue (const std::function<float (int)>& hostValue, int index)
{
    const ControlMap::Control* control = ControlMap::atHost (index);
    const double value = std::clamp (static_cast<double> (hostValue (index)), 0.0, 1.0);
    if (control == nullptr)
        return value;
    return control->minimum + value * (control->maximum - control->minimum);
}

// Each repeat comes back `feedback` times as loud: the repeats until they are 90 dB down, with
// one more for the feedback paths' own filters and saturation.
double delaySeconds (const std::function<float (int)>& hostValue)
{
    const double repeat =
        isOn (hostValue, delaySync) ? longestSyncedRepeatSeconds : plainValue (hostValue, delayTime) / 1000.0;
    const double feedback = std::clamp (static_cast<double> (hostValue (delayFeedback)), 0.0, 0.999);
    const double repeats = feedback <= 0.001 ? 1.0 : decibelsToFall / (-20.0 * std::log10 (feedback)) + 2.0;
    return repeat * repeats;
}

// The reverb's and the space reverb's decay over their length settings, measured with a margin.
double reverbSeconds (const std::function<float (int)>& hostValue)
{
    return 2.0 + 12.0 * std::clamp (static_cast<double> (hostValue (reverbTime)), 0.0, 1.0);
}

double spaceReverbSeconds (const std::function<float (int)>& hostValue)
{
    return 4.0 + 26.0 * std::clamp (static_cast<double> (hostValue (spaceTime)), 0.0, 1.0);
}
} // namespace

double ProcessorTailLength::secondsFor (const std::function<float (int)>& hostValue)
{
    double total = chainSeconds;
    if (isOn (hostValue, effectsStatus))
    {
        if (isOn (hostValue, delayStatus))
            total += delaySeconds (hostValue);
        if (isOn (hostValue, reverbStatus))
            total += reverbSeconds (hostValue);
        if (isOn (hostValue, spaceStatus))
            total += spaceReverbSeconds (hostValue);
    }
    return std::min (total, maximumSeconds);
}
