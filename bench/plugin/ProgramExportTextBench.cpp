// Export texts of trace programs on the message thread: writing one as a preset's trace slot does
// when a trace is loaded (JSON, zlib level 9, AES-128-CBC, base64), and reading it back as the
// program application does, for a trace program of about 220 KB of JSON.
#include "common/ProductKeys.h"
#include "plugin/ProgramExportText.h"

#include "framework/core/Base64.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
// A trace program whose model text is base64 of noise-like weights, as trained models are.
Norvex::Program makeTraceProgram()
{
    Norvex::Program program ("Crunch", 15, "NeuralTrace");
    std::vector<uint8_t> weights (165 * 1024);
    uint32_t state = 12345;
    for (auto& byte : weights)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t> (state >> 24);
    }
    program.addMetadata ("TraceData", Norvex::Variant (Norvex::String (Norvex::base64Encode (weights))));
    program.addMetadata ("TraceType", Norvex::Variant ("Amp + Cab"));
    program.addMetadata ("TonestackModel", Norvex::Variant ("TonestackModelJCM800"));
    return program;
}

void BM_EncodeTraceProgramText (benchmark::State& state)
{
    const Norvex::Program program = makeTraceProgram();
    const std::string key = ProductKeys::traceFileKey();
    size_t length = 0;
    for (auto _ : state)
    {
        const Norvex::String text = ProgramExportText::encode (program, key);
        length = text.getSizeInBytes();
        benchmark::DoNotOptimize (text);
    }
    state.counters["textBytes"] = static_cast<double> (length);
}
BENCHMARK (BM_EncodeTraceProgramText)->Unit (benchmark::kMillisecond);

void BM_DecodeTraceProgramText (benchmark::State& state)
{
    const std::string key = ProductKeys::traceFileKey();
    const Norvex::String text = ProgramExportText::encode (makeTraceProgram(), key);
    for (auto _ : state)
        benchmark::DoNotOptimize (ProgramExportText::decode (text, key));
}
BENCHMARK (BM_DecodeTraceProgramText)->Unit (benchmark::kMillisecond);
} // namespace
