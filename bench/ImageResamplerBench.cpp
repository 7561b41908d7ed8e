// The GUI's Lanczos image resampler on packed bytes: a 1024 x 1024 ARGB picture reduced to
// 170 x 170 (a profile picture; goal at most 15 ms) and a 100 x 100 film-strip frame enlarged to
// 200 x 200 (a knob on a doubled display; goal at most 1 ms). Each run is a fresh resampler, as
// every cache miss is.

#include "common/images/LanczosImageResampler.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
std::vector<std::uint8_t> picture (int width, int height)
{
    std::vector<std::uint8_t> bytes (static_cast<size_t> (width) * static_cast<size_t> (height) * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t> ((i * 2654435761u) >> 24);
    return bytes;
}

void ImageResample (benchmark::State& state)
{
    const int sourceSide = static_cast<int> (state.range (0));
    const int targetSide = static_cast<int> (state.range (1));
    const auto source = picture (sourceSide, sourceSide);
    std::vector<std::uint8_t> target (static_cast<size_t> (targetSide) * static_cast<size_t> (targetSide) * 4);
    for (auto _ : state)
    {
        CorvaneGui::LanczosImageResampler resampler;
        const bool done =
            resampler.resample (source.data(), sourceSide, sourceSide, 4, target.data(), targetSide, targetSide);
        benchmark::DoNotOptimize (done);
        benchmark::DoNotOptimize (target.data());
    }
}
BENCHMARK (ImageResample)->Args ({ 1024, 170 })->Args ({ 100, 200 })->Unit (benchmark::kMillisecond);
} // namespace
