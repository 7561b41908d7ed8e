/*
 * Measures a tuner, a vocoder and two pitch blocks on sine input at 48 kHz in 128-sample blocks.
 * The Transposer and Droptaver benchmarks only configure their block and leave the timed loop to
 * runPitchBlock, while the tuner and the vocoder have loops of their own. Counters relate the
 * measured time to the duration of the audio processed: a share of 0.1 means that a second of
 * audio takes a tenth of a second to compute.
 */
#include "dsp/effects/pitch/Droptaver.h"
#include "dsp/effects/pitch/GuitarTuner.h"
#include "dsp/effects/pitch/PhaseLockedVocoder.h"
#include "dsp/effects/pitch/PitchShifterAlgorithms.h"
#include "dsp/effects/pitch/Transposer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

using namespace Norvex;

// The tuner's worst 128-sample block at 48 kHz: the one that completes a hop and runs the analysis
// (two 8192-point transforms and the peak search). "blockShare" is the time over the block period.
void BM_TunerAnalysingBlock (benchmark::State& state)
{
    constexpr int block = 128;
    constexpr double rate = 48000.0;
    GuitarTuner tuner (String ("Guitar Tuner"));
    tuner.setSampleRate ((float) rate);
    tuner.setParameter (GuitarTuner::StatusParameter, 1.0f);

    std::vector<double> signal (8192);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.5 * std::sin (6.283185307179586 * 110.0 * (double) i / rate)
                    + 0.2 * std::sin (6.283185307179586 * 330.0 * (double) i / rate);
    std::vector<double> out (signal.size());
    // Feeds 3968 samples untimed, so that the first timed block brings the total to 4096, a
    // multiple of the 1024-sample hop.
    tuner.processDoubleLayout0 (signal.data(), out.data(), 4096 - block);

    for (auto _ : state)
    {
        tuner.processDoubleLayout0 (signal.data(), out.data(), block);
        benchmark::DoNotOptimize (out.data());
        state.PauseTiming();
        // The other 896 samples of the hop pass with the timer stopped. The next timed block then
        // ends at 5120, again on a hop boundary; if the two lengths did not add up to 1024, the
        // timed block would drift away from the analysis.
        tuner.processDoubleLayout0 (signal.data() + block, out.data(), 1024 - block);
        state.ResumeTiming();
    }
    // The value is seconds of audio in the timed blocks. As an inverted rate it becomes computing
    // time over audio time: a block lasts 2.67 ms, so one that takes 267 microseconds reads 0.1.
    // The untimed 896 samples are left out of both sides.
    state.counters["blockShare"] = benchmark::Counter ((double) state.iterations() * block / rate,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_TunerAnalysingBlock)->Unit (benchmark::kMicrosecond);

// One vocoder size at 48 kHz, an octave down, in 128-sample blocks: "coreShare" is the share of
// one core that one channel takes.
void BM_VocoderChannel (benchmark::State& state)
{
    constexpr int block = 128;
    constexpr double rate = 48000.0;
    PhaseLockedVocoder<double> vocoder ((int) state.range (0), (int) state.range (1), (int) state.range (2));
    vocoder.setSampleRate ((float) rate);
    vocoder.ratio = 0.5;
    std::vector<double> signal (48000);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.5 * std::sin (6.283185307179586 * 196.0 * (double) i / rate)
                    + 0.2 * std::sin (6.283185307179586 * 587.0 * (double) i / rate);
    std::vector<double> out ((size_t) block);
    size_t position = 0;
    for (auto _ : state)
    {
        vocoder.process (signal.data() + position, out.data(), block);
        benchmark::DoNotOptimize (out.data());
        // The modulus is 47872, which is 374 blocks, so the position goes from 47744 back to 0 and
        // a full block can be read from every position it takes.
        position = (position + block) % (signal.size() - block);
    }
    state.counters["coreShare"] = benchmark::Counter ((double) state.iterations() * block / rate,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // The factor 1e-9 turns the inverted rate from seconds into nanoseconds per sample. A
    // coreShare of 0.1 corresponds to about 2083 ns, a tenth of the 20.8 microsecond sample
    // period.
    state.counters["nsPerSample"] = benchmark::Counter ((double) state.iterations() * block * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// One channel of a pitch block at 48 kHz in 128-sample blocks: "coreShare" is the share of one core.
template <typename Block>
void runPitchBlock (benchmark::State& state, Block& block)
{
    // Nothing below passes these two values to the block, so the caller must already have set the
    // same rate and block size on it; otherwise the counters would describe another setting than
    // the one that ran.
    constexpr int blockSize = 128;
    constexpr double rate = 48000.0;
    std::vector<double> signal (48000);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.5 * std::sin (6.283185307179586 * 196.0 * (double) i / rate);
    std::vector<double> out ((size_t) blockSize);
    size_t position = 0;
    for (auto _ : state)
    {
        block.processDoubleLayout0 (signal.data() + position, out.data(), blockSize);
        benchmark::DoNotOptimize (out.data());
        // Wraps one block before the end of the signal, so the read above stays within it.
        position = (position + blockSize) % (signal.size() - blockSize);
    }
    state.counters["coreShare"] = benchmark::Counter ((double) state.iterations() * blockSize / rate,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["nsPerSample"] = benchmark::Counter ((double) state.iterations() * blockSize * 1e-9,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TransposerAlgorithm (benchmark::State& state)
{
    // The benchmark argument indexes this array, so its order defines what arguments 0 to 3 mean.
    // A new entry also needs a wider range in the registration.
    const char* names[] = { PitchShifterAlgorithms::lowQualityName, PitchShifterAlgorithms::mediumQualityName,
                            PitchShifterAlgorithms::highQualityName, Transposer::zoruDiriduAlgorithmName };
    Transposer transposer (String ("Transposer"));
    transposer.setSampleRate (48000.0f);
    transposer.setBlockSize (128);
    // The algorithm is chosen by name through metadata, not through a numbered parameter like the
    // shift below.
    transposer.setMetadata (String (PitchShifterAlgorithms::algorithmKey), Variant (String (names[state.range (0)])));
    transposer.setParameter (Transposer::ShiftParameter, 0.3f);
    // The report would otherwise show only the index of the algorithm.
    state.SetLabel (names[state.range (0)]);
    runPitchBlock (state, transposer);
}
// DenseRange includes both ends, which gives four runs, one for each name.
BENCHMARK (BM_TransposerAlgorithm)->DenseRange (0, 3);

void BM_Octaver (benchmark::State& state)
{
    Droptaver octaver (String ("Octaver"));
    octaver.setSampleRate (48000.0f);
    octaver.setBlockSize (128);
    octaver.setParameter (Droptaver::ShiftParameter, 0.0f);
    octaver.setParameter (Droptaver::DryParameter, 0.5f);
    runPitchBlock (state, octaver);
}
BENCHMARK (BM_Octaver);

// The three numbers of each set go to the vocoder's constructor in this order.
BENCHMARK (BM_VocoderChannel)->Args ({ 1024, 128, 4 })->Args ({ 2048, 256, 4 })->Args ({ 4096, 1024, 1 });

} // namespace
