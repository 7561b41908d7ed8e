// The trace network's forward pass on the standard set-up (16 channels into 8, kernel 3, dilations
// 1 … 512 twice: 13,802 weights, 13,320 multiply-adds per sample, receptive field 4,093) at 48 kHz in
// 128-sample blocks on one core, for every instruction-set variant this machine runs. Goal: at least
// 30 times real time with the best variant. The second argument is 1 for the fused layer kernels and
// 0 for one pass per step, so one run compares the two.

#include "framework/dsp/InstructionSet.h"
#include "support/TraceArchitectures.h"
#include "support/TraceDocumentWriter.h"
#include "zezida_voradi/network/TraceModelLoader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

// Plays blocks of a 110 Hz tone through the model for the benchmark's iterations and sets the
// real-time and multiply-add rates.
void playTone (benchmark::State& state, Norvex::WaveNetModel& model, size_t blockLength, double multiplyAdds)
{
    std::vector<double> block (blockLength);
    size_t t = 0;
    for (auto _ : state)
    {
        for (double& x : block)
            x = 0.5 * std::sin (2.0 * M_PI * 110.0 * double (t++) / sampleRate);
        model.process (block.data(), block.data(), block.size(), true, 1.0f, 1.0f, -80.0f);
        benchmark::DoNotOptimize (block.data());
    }
    const double samples = double (state.iterations()) * double (blockLength);
    state.counters["realtime_x"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
    state.counters["MAC_per_s"] = benchmark::Counter (samples * multiplyAdds, benchmark::Counter::kIsRate);
}

void forwardPass (benchmark::State& state)
{
    const auto variant = Norvex::SimdVariant (state.range (0));
    Norvex::ScopedSimdVariant scope (variant);
    if (! scope.isActive())
    {
        state.SkipWithError ("not supported by this processor");
        return;
    }
    const corvane::test::TraceArchitecture standard { "Standard", corvane::test::standardTraceStages() };
    std::unique_ptr<Norvex::WaveNetModel> model;
    Norvex::loadTraceModel (model, corvane::test::writeTraceDocument (standard.stages));
    model->fusedLayers = state.range (1) != 0;

    const auto blockLength = size_t (state.range (2));
    playTone (state, *model, blockLength, standard.multiplyAddsPerSample());
    state.SetLabel (std::string (Norvex::SimdDispatch::getName (variant))
                    + (model->fusedLayers ? " fused" : " separate") + " " + std::to_string (blockLength));
}

BENCHMARK (forwardPass)
    ->ArgsProduct ({ benchmark::CreateDenseRange (int (Norvex::SimdVariant::Portable),
                                                  int (Norvex::SimdVariant::Avx512), 1),
                     { 0, 1 },
                     { 64, 128 } })
    ->Unit (benchmark::kMicrosecond);

// Every architecture of corvane::test::traceArchitectures() on the processor's own variant in
// 128-sample blocks: its multiply-adds per sample beside its speed, so the rows compare with the
// standard network's (the third).
void architectureForwardPass (benchmark::State& state)
{
    const corvane::test::TraceArchitecture& architecture =
        corvane::test::traceArchitectures()[size_t (state.range (0))];
    std::unique_ptr<Norvex::WaveNetModel> model;
    Norvex::loadTraceModel (model,
                            corvane::test::writeTraceDocument (architecture.stages, architecture.documentOptions()));
    playTone (state, *model, 128, architecture.multiplyAddsPerSample());
    state.SetLabel (architecture.name);
}

BENCHMARK (architectureForwardPass)
    ->DenseRange (0, int (corvane::test::traceArchitectures().size()) - 1)
    ->Unit (benchmark::kMicrosecond);
} // namespace
