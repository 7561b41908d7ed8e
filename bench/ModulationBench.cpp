#include "dsp/effects/modulation/Chorus.h"
#include "dsp/effects/modulation/Flanger.h"
#include "dsp/effects/modulation/LabChorus.h"
#include "dsp/effects/modulation/LabTremolo.h"
#include "dsp/effects/modulation/MultimodeChorus.h"
#include "dsp/effects/modulation/MultimodeTremolo.h"
#include "dsp/effects/modulation/Phaser.h"
#include "dsp/effects/modulation/Tremolo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using namespace Norvex;

constexpr int blockSize = 128;

// One 48 kHz block through `block`: stereo when `stereo`, else mono. Reports "time_per_sample"
// (the time of one sample frame).
void runBlocks (benchmark::State& state, AudioProcessor& block, bool stereo)
{
    block.setSampleRate (48000.0f);
    block.setBlockSize (blockSize);
    std::vector<double> left (blockSize), right (blockSize), outLeft (blockSize), outRight (blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        left[(size_t) i] = 0.3 * std::sin (0.05 * i);
        right[(size_t) i] = 0.3 * std::cos (0.07 * i);
    }
    for (auto _ : state)
    {
        if (stereo)
            block.processDoubleLayout3 (left.data(), right.data(), outLeft.data(), outRight.data(), blockSize);
        else
            block.processDoubleLayout0 (left.data(), outLeft.data(), blockSize);
        benchmark::DoNotOptimize (outLeft.data());
        benchmark::DoNotOptimize (outRight.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["time_per_sample"] = benchmark::Counter ((double) (state.iterations() * blockSize),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A block at its own defaults; the flanger, phaser and plain tremolo are mono blocks (the processor
// runs one per channel), the others stereo.
template <typename Block, bool Stereo>
void Default (benchmark::State& state)
{
    Block block;
    block.applyProgram(); // the plain tremolo leaves it to its owner
    runBlocks (state, block, Stereo);
}
BENCHMARK_TEMPLATE (Default, LabChorus, true);
BENCHMARK_TEMPLATE (Default, Chorus, true);
BENCHMARK_TEMPLATE (Default, Flanger, false);
BENCHMARK_TEMPLATE (Default, Phaser, false);
BENCHMARK_TEMPLATE (Default, LabTremolo, true);
BENCHMARK_TEMPLATE (Default, Tremolo, false);

// Argument: the model (MultimodeChorus: 0 Ensamble, 1 Juno, 2 Spring, 3 Phaser Chorus; MultimodeTremolo:
// 0 Pump, 1 Vintage, 2 Vowel, 3 Doppler); stereo.
template <typename Multimode>
void Model (benchmark::State& state)
{
    Multimode block;
    block.applyMetadata (Multimode::modelKey, Variant (Multimode::modelNames[state.range (0)]));
    runBlocks (state, block, true);
    state.SetLabel (Multimode::modelNames[state.range (0)].toStdString());
}
BENCHMARK_TEMPLATE (Model, MultimodeChorus)->DenseRange (0, 3);
BENCHMARK_TEMPLATE (Model, MultimodeTremolo)->DenseRange (0, 3);

} // namespace
