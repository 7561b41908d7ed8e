/*
 * Measures two impulse-response processors on 128-sample blocks at 48 kHz: a cabinet section with
 * two grid cabinets, and an external response read from a WAV file. Both use decaying sines as
 * their responses, do their loading and preparation before timing, and then share one loop that
 * processes the same block over and over. The result is reported as time per block and as a share
 * of one core.
 */
#include "dsp/cabinets/CorvaneIRPostProcessorV2.h"
#include "framework/dsp/ScopedFlushDenormals.h"
#include "support/AudioFixtureWriter.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{

using namespace Norvex;

constexpr float rate = 48000.0f;
constexpr int blockSize = 128;

// The frequency is in radians per sample, so 0.03 is about 229 Hz at 48 kHz. The first sample is 0
// and the envelope drops to 1/e every 800 samples, reaching about 0.006 at 4096.
std::vector<float> decayingResponse (int length, float frequency)
{
    std::vector<float> response (static_cast<size_t> (length));
    for (size_t n = 0; n < response.size(); ++n)
        response[n] = std::exp (-static_cast<float> (n) / 800.0f) * std::sin (frequency * static_cast<float> (n));
    return response;
}

// Seconds of processing per second of audio: the share of one core the processing takes.
void reportCoreShare (benchmark::State& state)
{
    state.counters["core_share"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize / rate,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void processBlocks (benchmark::State& state, AudioProcessor& processor)
{
    const ScopedFlushDenormals noDenormals;
    // Input and output are separate buffers, so the input needs no refill between iterations.
    std::vector<float> in = decayingResponse (blockSize, 0.03f), out (blockSize);
    for (auto _ : state)
    {
        processor.processFloatLayout0 (in.data(), out.data(), blockSize);
        benchmark::DoNotOptimize (out.data());
    }
    reportCoreShare (state);
}

// The section with both slots on two microphone-grid cabinets playing a 4-D set of 4096-sample responses.
void BM_CabinetSectionTwoGridCabinets (benchmark::State& state)
{
    constexpr int length = 4096;
    std::vector<std::vector<float>> responses;
    // One response per grid point, 2 * 2 * 2 * 2 = 16, with frequencies from 0.01 to 0.16 so that
    // no two are alike.
    for (int k = 0; k < 16; ++k)
        responses.push_back (decayingResponse (length, 0.01f * static_cast<float> (k + 1)));
    RadialIR4DCabinetProcessor::IRHandler handler;
    handler.radiusCount = handler.angleCount = handler.zCount = handler.wCount = 2;
    handler.irLength = length;
    handler.sampleRate = rate;
    // The handler holds bare pointers into `responses`, which must stay alive and unresized while
    // the handler is in use.
    handler.irs = std::make_unique<const float*[]> (16);
    for (int k = 0; k < 16; ++k)
        handler.irs[k] = responses[static_cast<size_t> (k)].data();

    // Declared after the responses and the handler, so it is destroyed before them; both slots are
    // given the address of this one handler.
    CorvaneIRPostProcessorV2<float> section;
    section.setSampleRate (rate);
    section.setBlockSize (blockSize);
    for (int slot : { 0, 1 })
        setCabinetIRHandler (section, slot, &handler);
    // Silent blocks, run outside the timed loop. The sleeps add up to at least 200 ms.
    std::vector<float> in (blockSize, 0.0f), out (blockSize);
    for (int i = 0; i < 200; ++i) // let the worker prepare the responses
    {
        section.processFloatLayout0 (in.data(), out.data(), blockSize);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    processBlocks (state, section);
}
// A block lasts 2667 microseconds of audio, so a reported 26.7 microseconds is a core share of
// 0.01.
BENCHMARK (BM_CabinetSectionTwoGridCabinets)->Unit (benchmark::kMicrosecond);

// The external impulse-response processor on a 20000-sample response, live (argument 0) and
// consolidated (argument 1).
void BM_ExternalIRProcessor20000 (benchmark::State& state)
{
    // Declared first, so the folder with the response file outlives the processor that reads it.
    corvane::test::TempHome home;
    const std::vector<float> response = decayingResponse (20000, 0.02f);
    corvane::test::WaveLayout layout;
    // Format 3 is IEEE float in a WAV header, which matches the 32-bit values appended below:
    // 20000 samples make 80000 bytes of data.
    layout.format = 3;
    layout.bitsPerSample = 32;
    layout.sampleRate = 48000;
    std::string bytes;
    for (float s : response)
        bytes += corvane::test::floatLittleEndian (s);
    const auto path = home.path() / "response.wav";
    corvane::test::writeFileBytes (path, corvane::test::makeWave (layout, bytes));

    ExternalIRProcessor processor;
    processor.setSampleRate (rate);
    processor.setBlockSize (blockSize);
    // After an error is set here the timed loop runs no iterations, so a failed load is not
    // reported as a fast result.
    if (processor.setMetadata ("IRPath0", Variant (String (path.string().c_str()))).failed())
        state.SkipWithError ("the response did not load");
    processor.setParameter (ExternalIRProcessor::ConsolidateParameter, static_cast<float> (state.range (0)));
    processBlocks (state, processor);
}
BENCHMARK (BM_ExternalIRProcessor20000)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

} // namespace
