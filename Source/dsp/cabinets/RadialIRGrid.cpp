#include "dsp/cabinets/RadialIRGrid.h"

#include <algorithm>
#include <cmath>

namespace Norvex
{

RadialPadPosition padToPolar (float micX, float micY, float padOriginX, float padOriginY, float padSize) noexcept
{
    const float x = ((micX - padOriginX) / padSize - 0.5f) * 2.0f;
    const float y = ((micY - padOriginY) / padSize - 0.5f) * -2.0f; // the pad's y axis points down
    const float fullTurn = 6.2831855f;
    float angle = std::atan2 (y, x);
    if (angle < 0.0f)
        angle += fullTurn;
    angle /= fullTurn;
    return { std::min (std::sqrt (x * x + y * y), 1.0f), std::min (angle, std::nextafter (1.0f, 0.0f)) };
}

RadialGridAxis openAxis (float value, int32_t count) noexcept
{
    const int32_t last = count - 1;
    const auto i = static_cast<int32_t> (value * static_cast<float> (last));
    RadialGridAxis axis;
    axis.low = std::clamp (i >= last ? i - 1 : i, 0, last - 1);
    axis.high = axis.low + 1;
    const float step = 1.0f / static_cast<float> (last);
    axis.fraction = (value - static_cast<float> (axis.low) / static_cast<float> (last)) / step;
    return axis;
}

RadialGridAxis angleAxis (float angle, int32_t count) noexcept
{
    const auto i = static_cast<int32_t> (angle * static_cast<float> (count));
    RadialGridAxis axis;
    axis.low = std::clamp (i >= count ? i - 1 : i, 0, count - 1);
    axis.high = axis.low == count - 1 ? 0 : axis.low + 1;
    const float step = 1.0f / static_cast<float> (count);
    axis.fraction = (angle - static_cast<float> (axis.low) / static_cast<float> (count)) / step;
    return axis;
}

float distanceDelayMilliseconds (float metres) noexcept
{
    const float samples = std::max (0.0f, metres / 343.1f * 44100.0f);
    return samples / 44100.0f * 1000.0f;
}

float radialLevelGain (float gainOffsetDb, float radiusGainDb, float zGainDb, float wGainDb, float radius, float z,
                       float w) noexcept
{
    const float db = gainOffsetDb - (radiusGainDb * radius + zGainDb * z + wGainDb * w);
    return std::pow (10.0f, 0.05f * db);
}

} // namespace Norvex
