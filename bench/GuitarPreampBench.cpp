// Guitar preamp models at 176.4 kHz: both halves of each model over 512-sample
// blocks of a plucked tone; items are samples.
#include "dsp/amps/preamps/Ac30Preamp.h"
#include "dsp/amps/preamps/BassmanPreamp.h"
#include "dsp/amps/preamps/Evh5153Preamp.h"
#include "dsp/amps/preamps/Pv5150Preamp.h"
#include "dsp/amps/preamps/TCrownPreamp.h"
#include "dsp/amps/preamps/UberPreamp.h"
#include "dsp/amps/preamps/Vh4Preamp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// The output of process goes straight into processAfterTonestack, with no tone stack between them,
// so the time is that of the two halves alone. The second call works in place on block.
template <typename Model>
void guitarPreamp (benchmark::State& state)
{
    constexpr double rate = 176400.0;
    constexpr int blockSize = 512;
    Model model;
    model.setSampleRate ((float) rate);
    model.reset();

    // The input is filled before the loop, so its sines are not timed. Its 64 blocks are 32768
    // samples, about 0.19 s, over which the amplitude falls from 0.3 to about 0.17.
    std::vector<double> input (blockSize * 64);
    for (size_t i = 0; i < input.size(); ++i)
    {
        const double t = (double) i / rate;
        input[i] = 0.3 * std::exp (-3.0 * t) * std::sin (2.0 * M_PI * 110.0 * t);
    }
    std::vector<double> block (blockSize);
    size_t offset = 0;
    for (auto _ : state)
    {
        model.process (input.data() + offset, block.data(), blockSize);
        model.processAfterTonestack (block.data(), block.data(), blockSize);
        benchmark::DoNotOptimize (block.data());
        // The buffer length is a multiple of blockSize, so a block never runs past the end: after
        // offset 32256 comes 32768 % 32768 = 0, the start of the pluck.
        offset = (offset + blockSize) % input.size();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK_TEMPLATE (guitarPreamp, Norvex::BassmanPreamp);
BENCHMARK_TEMPLATE (guitarPreamp, Norvex::Evh5153Preamp);
BENCHMARK_TEMPLATE (guitarPreamp, Norvex::Ac30Preamp);
BENCHMARK_TEMPLATE (guitarPreamp, Norvex::UberPreamp);
BENCHMARK_TEMPLATE (guitarPreamp, Norvex::Pv5150Preamp);
BENCHMARK_TEMPLATE (guitarPreamp, Norvex::TCrownPreamp);
BENCHMARK_TEMPLATE (guitarPreamp, Norvex::Vh4Preamp);
