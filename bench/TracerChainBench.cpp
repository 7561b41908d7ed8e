// The whole tracer chain at 48 kHz in 128-sample blocks, mono and stereo: with the circuit amplifier
// (two cores at 4x oversampling) and with a neural amplifier trace (the standard trace with its
// compensation response). The share of one core is the inverse of the real-time factor.

#include "framework/core/Base64.h"
#include "rig/CorvaneTracer.h"
#include "support/TraceDocumentWriter.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int blockLength = 128;
constexpr float sampleRate = 48000.0f;

void tracerChain (benchmark::State& state)
{
    // The first argument picks the channel count, the second the amplifier.
    const bool stereo = state.range (0) != 0;
    const bool neural = state.range (1) != 0;
    Norvex::CorvaneTracer tracer;
    tracer.setSampleRate (sampleRate);
    tracer.setBlockSize (blockLength);
    // Without this branch no metadata is set, and the tracer runs with the amplifier it starts
    // with, which the label calls the circuit amplifier.
    if (neural)
    {
        const auto document = corvane::test::writeTraceDocument (corvane::test::standardTraceStages());
        std::vector<float> compensation { 48000.0f, 1.0f, 0.25f, -0.125f };
        tracer.setMetadata (Norvex::TracerKeys::NeuralTracerAmpNamModelData,
                            Norvex::Variant (Norvex::String (document.dump().c_str())));
        tracer.setMetadata (Norvex::TracerKeys::NeuralTracerAmpTraceType, Norvex::Variant (Norvex::String ("Amp")));
        // The floats travel as text: four of them are 16 raw bytes, which become 24 Base64
        // characters.
        tracer.setMetadata (
            Norvex::TracerKeys::NeuralTracerAmpCompensationSpectrum,
            Norvex::Variant (Norvex::String (
                Norvex::base64Encode (compensation.data(), compensation.size() * sizeof (float)).c_str())));
        tracer.setMetadata (Norvex::TracerKeys::PlayerAmpType,
                            Norvex::Variant (Norvex::TracerPlayerAmpTypes::PlayerAmpTypeNeuralTracer));
    }

    std::vector<double> inLeft (blockLength), inRight (blockLength), left (blockLength), right (blockLength);
    // Runs on across blocks, so the second block starts at sample 128 and the sines stay
    // continuous; restarting at 0 would put a jump at each block boundary.
    size_t t = 0;
    for (auto _ : state)
    {
        // This fill is inside the timed loop and computes both inputs even in mono, so its cost is
        // part of every figure.
        for (int i = 0; i < blockLength; ++i, ++t)
        {
            inLeft[static_cast<size_t> (i)] = 0.3 * std::sin (2.0 * M_PI * 110.0 * double (t) / sampleRate);
            inRight[static_cast<size_t> (i)] = 0.3 * std::sin (2.0 * M_PI * 146.8 * double (t) / sampleRate);
        }
        if (stereo)
            tracer.processDoubleLayout3 (inLeft.data(), inRight.data(), left.data(), right.data(), blockLength);
        else
            tracer.processDoubleLayout0 (inLeft.data(), left.data(), blockLength);
        // In mono the right output is never written and keeps its initial zeros.
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    // Seconds of audio produced, which the rate counter divides by the time taken. For example,
    // 375 blocks of 128 samples are one second at 48 kHz; done in 0.1 s they give 10, a tenth of a
    // core.
    const double seconds = double (state.iterations()) * blockLength / sampleRate;
    state.counters["realtime_x"] = benchmark::Counter (seconds, benchmark::Counter::kIsRate);
    state.SetLabel (std::string (stereo ? "stereo" : "mono") + (neural ? ", neural amplifier" : ", circuit amplifier"));
}

// Four runs: each channel count with each amplifier.
BENCHMARK (tracerChain)->ArgsProduct ({ { 0, 1 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);
} // namespace
