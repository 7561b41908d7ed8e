// One trace settings matching of an amplifier-and-cabinet trace (the standard trace) with 10-second
// files: white noise for the tone section, a test signal and its processed recording for the cabinet.
// Not on the audio path: it runs on a worker thread while the player is silent.

#include "support/AudioFixtureWriter.h"
#include "support/TempHome.h"
#include "support/TraceDocumentWriter.h"
#include "zezida_voradi/player/NeuralTracePlayer.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <random>
#include <vector>

namespace
{
std::string writeSeconds (const std::filesystem::path& path, uint32_t seed, bool sweep)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-0.5f, 0.5f);
    corvane::test::WaveLayout layout;
    layout.format = 3;
    layout.bitsPerSample = 32;
    std::string bytes;
    for (int i = 0; i < 441000; ++i)
    {
        const double t = i / 44100.0;
        const double x = sweep ? 0.4
                                         * std::sin (2.0 * M_PI * 20.0 * 10.0 / std::log (1000.0)
                                                     * (std::exp (t / 10.0 * std::log (1000.0)) - 1.0))
                                     + 0.05 * value (random)
                               : value (random);
        bytes += corvane::test::floatLittleEndian (static_cast<float> (x));
    }
    std::ofstream (path, std::ios::binary) << corvane::test::makeWave (layout, bytes);
    return path.string();
}

void traceMatching (benchmark::State& state)
{
    corvane::test::TempHome home;
    const auto noise = writeSeconds (home.path() / "WhiteNoise.wav", 1, false);
    const auto tone = writeSeconds (home.path() / "TracerTone.wav", 2, true);
    const auto processed = writeSeconds (home.path() / "Processed.wav", 2, true);

    Norvex::NeuralTracePlayer player ("Neural Trace Player");
    player.setSampleRate (48000.0f);
    player.setBlockSize (512);
    player.setMetadata (Norvex::TracePlayerKeys::NamModelData,
                        Norvex::Variant (Norvex::String (
                            corvane::test::writeTraceDocument (corvane::test::standardTraceStages()).dump().c_str())));
    player.setMetadata (Norvex::TracePlayerKeys::CabMatchingAudioFileEndTime, Norvex::Variant (1.0));
    std::streambuf* console = std::cout.rdbuf (nullptr); // the matching's progress lines
    for (auto _ : state)
        benchmark::DoNotOptimize (player.match (Norvex::String (noise.c_str()), Norvex::String (processed.c_str()),
                                                Norvex::String (tone.c_str())));
    std::cout.rdbuf (console);
}

BENCHMARK (traceMatching)->Iterations (corvane::bench::runCount (1))->Unit (benchmark::kSecond);
} // namespace
