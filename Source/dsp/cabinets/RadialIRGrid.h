#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Norvex
{

/** Low and high neighbour along one grid axis and the share of the high one. */
struct RadialGridAxis
{
    int32_t low = 0;
    int32_t high = 1;
    float fraction = 0.0f;
};

/** A microphone position on the square pad in polar form: radius 0 at the centre, 1 at the
    inscribed circle and beyond; angle a fraction of a full turn counter-clockwise from +x. */
struct RadialPadPosition
{
    float radius = 0.0f;
    float angle = 0.0f;
};

RadialPadPosition padToPolar (float micX, float micY, float padOriginX, float padOriginY, float padSize) noexcept;

/** Neighbours along an open axis of `count` steps (at least 2) spanning 0 to 1. */
RadialGridAxis openAxis (float value, int32_t count) noexcept;

/** Neighbours on the closed angle circle of `count` angles (at least 1): the last angle's upper
    neighbour is angle 0. */
RadialGridAxis angleAxis (float angle, int32_t count) noexcept;

/** Weights of the neighbours of a grid with D axes: entry i takes the high index of axis d when
    bit d of i is set, so the first axis varies fastest. */
template <std::size_t D>
std::array<float, (std::size_t { 1 } << D)> gridWeights (const std::array<RadialGridAxis, D>& axes) noexcept
{
    std::array<float, (std::size_t { 1 } << D)> weights {};
    for (std::size_t i = 0; i < weights.size(); ++i)
    {
        float weight = 1.0f;
        for (std::size_t d = 0; d < D; ++d)
            weight *= ((i >> d) & 1u) != 0 ? axes[d].fraction : 1.0f - axes[d].fraction;
        weights[i] = weight;
    }
    return weights;
}

/** Table index of neighbour i (as numbered by gridWeights) on a grid stored with the last axis
    varying fastest: ((i0 × n1 + i1) × n2 + i2) … for axis step counts n. */
template <std::size_t D>
std::size_t neighbourEntry (const std::array<RadialGridAxis, D>& axes, const std::array<int32_t, D>& counts,
                            std::size_t i) noexcept
{
    std::size_t entry = 0;
    for (std::size_t d = 0; d < D; ++d)
    {
        const int32_t index = ((i >> d) & 1u) != 0 ? axes[d].high : axes[d].low;
        entry = entry * static_cast<std::size_t> (counts[d]) + static_cast<std::size_t> (index);
    }
    return entry;
}

/** Speaker-to-microphone delay in milliseconds for a distance in metres (343.1 m/s), measured in
    samples at 44.1 kHz and never negative. */
float distanceDelayMilliseconds (float metres) noexcept;

/** Level of a 4-D cabinet position: the offset less each coordinate's law, as a gain. */
float radialLevelGain (float gainOffsetDb, float radiusGainDb, float zGainDb, float wGainDb, float radius, float z,
                       float w) noexcept;

} // namespace Norvex
