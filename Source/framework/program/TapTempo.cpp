#include "framework/program/TapTempo.h"

namespace Norvex
{

TapTempo::TapTempo() : times (new int64_t[static_cast<size_t> (historySize)]()), capacity (historySize) {}

bool TapTempo::tap (int64_t timeMs, double& averageMs)
{
    // Newest first: every time moves one place toward the old end, the oldest falls out.
    for (int i = historySize - 1; i > 0; --i)
        times[static_cast<size_t> (i)] = times[static_cast<size_t> (i - 1)];
    times[0] = timeMs;

    // A single long interval blocks the result until it has left the history, so a pause
    // starts a new measurement without any explicit reset.
    int64_t sum = 0;
    for (int i = 0; i < historySize - 1; ++i)
    {
        const int64_t interval = times[static_cast<size_t> (i)] - times[static_cast<size_t> (i + 1)];
        if (interval > maxIntervalMs)
            return false;
        sum += interval;
    }

    lastIntervalMs = static_cast<double> (sum) / static_cast<double> (historySize - 1);
    averageMs = lastIntervalMs;
    return true;
}

} // namespace Norvex
