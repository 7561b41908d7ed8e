#pragma once

#include <cstdint>
#include <memory>

namespace Norvex
{

// Derives an interval from repeated taps: the average of the intervals between the last
// historySize taps, as long as none of them is longer than maxIntervalMs.
class TapTempo
{
public:
    TapTempo();

    // Records a tap at timeMs (milliseconds). Returns true and sets averageMs when every interval
    // of the history is at most maxIntervalMs; otherwise false (the tap stays recorded).
    bool tap (int64_t timeMs, double& averageMs);

    int getHistorySize() const { return historySize; }
    int64_t getMaxIntervalMs() const { return maxIntervalMs; }
    double getLowerLimit() const { return lowerLimit; }
    double getUpperLimit() const { return upperLimit; }
    // The average interval of the last successful tap, -1 before the first one.
    double getLastIntervalMs() const { return lastIntervalMs; }
    // Tap times, newest first.
    int64_t getTime (int index) const { return times[static_cast<size_t> (index)]; }

private:
    int32_t historySize = 3;
    int64_t maxIntervalMs = 3000;
    double lowerLimit = 2.0;
    double upperLimit = 960.0;
    std::unique_ptr<int64_t[]> times;
    int32_t capacity = 3;
    double lastIntervalMs = -1.0;
};

} // namespace Norvex
