#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace corvane::test
{
// Rendering a signal through a processor the way a host calls it: in blocks of `blockSize` samples,
// the last one shorter. Header-only, so a test's lambda is called directly.

// Calls block (offset, length) for each block of a signal `total` samples long.
template <typename Block>
void forEachBlock (std::size_t total, int blockSize, Block&& block)
{
    const auto step = static_cast<std::size_t> (blockSize);
    for (std::size_t offset = 0; offset < total; offset += step)
        block (offset, static_cast<int> (std::min (step, total - offset)));
}

// Runs block (data, length) over a signal in place.
template <typename Sample, typename Block>
void processInBlocks (std::vector<Sample>& signal, int blockSize, Block&& block)
{
    forEachBlock (signal.size(), blockSize,
                  [&] (std::size_t offset, int length) { block (signal.data() + offset, length); });
}

// Runs block (in, out, length) from `input` into a new signal of the same length and returns it.
template <typename Sample, typename Block>
std::vector<Sample> renderInBlocks (const std::vector<Sample>& input, int blockSize, Block&& block)
{
    std::vector<Sample> output (input.size());
    forEachBlock (input.size(), blockSize,
                  [&] (std::size_t offset, int length)
                  { block (input.data() + offset, output.data() + offset, length); });
    return output;
}

} // namespace corvane::test
