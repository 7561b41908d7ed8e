// The whole rack of effect blocks around the guitar chain, in the plug-in's processing order, each
// active at its own defaults: tuner, transposers, noise gates, multimode delay, doubler, choruses,
// multimode chorus, flangers, phasers, tremolos, multimode tremolo. The blocks the plug-in keeps in
// pairs run one per channel; the others run stereo. 128-sample blocks of stereo noise at 48 kHz.
// "coreShare" is the share of one core the rack takes in real time (goal: at most 0.05).
#include "dsp/effects/NoiseGate.h"
#include "dsp/effects/delay/GuitarDoubler.h"
#include "dsp/effects/delay/MultimodeDelay.h"
#include "dsp/effects/modulation/Chorus.h"
#include "dsp/effects/modulation/Flanger.h"
#include "dsp/effects/modulation/MultimodeChorus.h"
#include "dsp/effects/modulation/MultimodeTremolo.h"
#include "dsp/effects/modulation/Phaser.h"
#include "dsp/effects/modulation/Tremolo.h"
#include "dsp/effects/pitch/GuitarTuner.h"
#include "dsp/effects/pitch/Transposer.h"
#include "framework/dsp/ScopedFlushDenormals.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using namespace Norvex;
using Block = ProgrammableSpecializedAudioProcessor<double>;

constexpr int blockSize = 128;
constexpr float rate = 48000.0f;

struct Rack
{
    GuitarTuner tuner { String ("Guitar Tuner") };
    Transposer transposers[2] { Transposer (String ("Transposer")), Transposer (String ("Transposer")) };
    NoiseGate noiseGates[2] { NoiseGate (String ("Noise Gate")), NoiseGate (String ("Noise Gate")) };
    MultimodeDelay multiDelay;
    GuitarDoubler doubler;
    Chorus choruses[2];
    MultimodeChorus multiChorus;
    Flanger flangers[2];
    Phaser phasers[2];
    Tremolo tremolos[2];
    MultimodeTremolo multiTremolo;

    // The pairs: first instance on the left channel, second on the right.
    Block* pairs[6][2] = { { &transposers[0], &transposers[1] }, { &noiseGates[0], &noiseGates[1] },
                           { &choruses[0], &choruses[1] },       { &flangers[0], &flangers[1] },
                           { &phasers[0], &phasers[1] },         { &tremolos[0], &tremolos[1] } };
    Block* stereoBlocks[4] = { &multiDelay, &doubler, &multiChorus, &multiTremolo };

    Rack()
    {
        prepare (tuner, AudioProcessor::Mono);
        for (auto& pair : pairs)
            for (Block* block : pair)
                prepare (*block, AudioProcessor::Mono);
        for (Block* block : stereoBlocks)
            prepare (*block, AudioProcessor::Stereo);
    }

    static void prepare (Block& block, AudioProcessor::ChannelLayout layout)
    {
        block.setSampleRate (rate);
        block.setBlockSize (blockSize);
        block.setChannelLayout (layout);
        block.applyProgram();
        for (int i = 0; i < block.getNumParameters(); ++i)
            if (block.getParameter (i)->name == String ("Status"))
                block.setParameter (i, 1.0f);
        block.setActiveProcessingState (AudioProcessor::Active);
    }

    // In place, in the plug-in's order; the tuner listens to the left channel and passes it through.
    void process (double* left, double* right)
    {
        tuner.processDoubleLayout0 (left, left, blockSize);
        for (int p = 0; p < 2; ++p)
        {
            pairs[p][0]->processDoubleLayout0 (left, left, blockSize);
            pairs[p][1]->processDoubleLayout0 (right, right, blockSize);
        }
        multiDelay.processDoubleLayout3 (left, right, left, right, blockSize);
        doubler.processDoubleLayout3 (left, right, left, right, blockSize);
        choruses[0].processDoubleLayout0 (left, left, blockSize);
        choruses[1].processDoubleLayout0 (right, right, blockSize);
        multiChorus.processDoubleLayout3 (left, right, left, right, blockSize);
        for (int p = 3; p < 6; ++p)
        {
            pairs[p][0]->processDoubleLayout0 (left, left, blockSize);
            pairs[p][1]->processDoubleLayout0 (right, right, blockSize);
        }
        multiTremolo.processDoubleLayout3 (left, right, left, right, blockSize);
    }
};

void BM_EffectsRackAt48000 (benchmark::State& state)
{
    ScopedFlushDenormals flush;
    auto rack = std::make_unique<Rack>();

    std::mt19937 generator (3);
    std::uniform_real_distribution<double> noise (-0.3, 0.3);
    std::vector<double> sourceLeft (blockSize), sourceRight (blockSize), left (blockSize), right (blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        sourceLeft[(size_t) i] = noise (generator);
        sourceRight[(size_t) i] = noise (generator);
    }

    for (auto _ : state)
    {
        left = sourceLeft;
        right = sourceRight;
        rack->process (left.data(), right.data());
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["coreShare"] = benchmark::Counter ((double) state.iterations() * blockSize / rate,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_EffectsRackAt48000)->Unit (benchmark::kMicrosecond);
} // namespace
