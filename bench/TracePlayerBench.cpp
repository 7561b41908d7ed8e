// A stereo neural trace player on the standard trace (amplifier trace with its cabinet and a short
// compensation response) in 128-sample blocks: at 48 kHz the trace runs directly, at 44.1 kHz each
// side converts to the trace's 48 kHz and back. Goal: conversion adds at most 20 % to the time.

#include "framework/core/Base64.h"
#include "support/TraceDocumentWriter.h"
#include "zezida_voradi/player/NeuralTracePlayer.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int blockLength = 128;

void stereoTracePlayer (benchmark::State& state)
{
    const auto hostRate = static_cast<float> (state.range (0));
    Norvex::NeuralTracePlayer player ("Neural Trace Player");
    player.setSampleRate (hostRate);
    player.setBlockSize (blockLength);
    player.setChannelLayout (Norvex::AudioProcessor::Stereo);
    const auto document = corvane::test::writeTraceDocument (corvane::test::standardTraceStages());
    player.setMetadata (Norvex::TracePlayerKeys::NamModelData,
                        Norvex::Variant (Norvex::String (document.dump().c_str())));
    std::vector<float> compensation { 48000.0f, 1.0f, 0.25f, -0.125f };
    player.setMetadata (Norvex::TracePlayerKeys::CompensationSpectrum,
                        Norvex::Variant (Norvex::String (
                            Norvex::base64Encode (compensation.data(), compensation.size() * sizeof (float)).c_str())));

    std::vector<double> inLeft (blockLength), inRight (blockLength), left (blockLength), right (blockLength);
    size_t t = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < blockLength; ++i, ++t)
        {
            inLeft[static_cast<size_t> (i)] = 0.5 * std::sin (2.0 * M_PI * 110.0 * double (t) / hostRate);
            inRight[static_cast<size_t> (i)] = 0.5 * std::sin (2.0 * M_PI * 164.8 * double (t) / hostRate);
        }
        player.processDoubleLayout3 (inLeft.data(), inRight.data(), left.data(), right.data(), blockLength);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    const double seconds = double (state.iterations()) * blockLength / hostRate;
    state.counters["realtime_x"] = benchmark::Counter (seconds, benchmark::Counter::kIsRate);
    state.SetLabel (hostRate == 48000.0f ? "direct" : "converted");
}

BENCHMARK (stereoTracePlayer)->Arg (48000)->Arg (44100)->Unit (benchmark::kMicrosecond);
} // namespace
