// The plug-in's block function on the host's single-precision buffers: 128-sample blocks of stereo
// noise at 48 kHz, for each routing (0 mono, 1 mono to stereo, 2 stereo). "Rig" runs the processor
// as a new instance starts (goal: at most 0.10 of one core); "AllEffectsOn" switches every delay,
// reverb and modulation block on as well; "GuitarChain" runs only the processor's guitar chain on
// the same buffers, so that Rig minus GuitarChain is what the effect and reverb blocks around it
// take (goal: at most 0.02 of one core at the default program). "coreShare" is the share of one
// core taken in real time. Each row first plays until its first-play page faults are over (the delay
// lines and reverbs touch their memory for the first time as they fill), so that they stay out of the
// timed window; "warmupSeconds" is the audio that took.
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <initializer_list>
#include <memory>
#include <random>

namespace
{
constexpr int blockSize = 128;
constexpr double rate = 48000.0;

enum class Variant
{
    rig,
    allEffectsOn,
    guitarChain
};

void switchOn (Norvex::AudioProcessor& block)
{
    auto& programmable = dynamic_cast<Norvex::ProgrammableComponent&> (block);
    programmable.setParameter (0, 1.0f);
    block.setActiveProcessingState (Norvex::AudioProcessor::Active);
}

long minorPageFaults()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Plays blocks a second of audio at a time until a second passes without a page fault: at least two
// seconds (the reverbs' and delays' longest lines), at most thirty. Returns the seconds played.
template <typename Play>
double playPastFirstPageFaults (Play&& play)
{
    const int blocksPerSecond = int (rate) / blockSize;
    const int least = int (corvane::bench::runCount (2)), most = int (corvane::bench::runCount (30));
    int seconds = 0;
    for (long faults = minorPageFaults(); seconds < most;)
    {
        for (int i = 0; i < blocksPerSecond; ++i)
            play();
        ++seconds;
        const long now = minorPageFaults();
        if (seconds >= least && now == faults)
            break;
        faults = now;
    }
    return double (seconds);
}

void runProcessorBlocks (benchmark::State& state, Variant variant)
{
    auto processor = std::make_unique<CorvaneProfilerAudioProcessor>();
    auto& rig = processor->getRig();
    rig.setRouting (static_cast<int32_t> (state.range (0)));
    processor->prepareToPlay (rate, blockSize);
    // This thread runs the blocks: it switches them on itself, through the rig.
    if (variant == Variant::allEffectsOn
        && ! rig.configureBlocksHere (
            [] (Norvex::RigBlocks& p)
            {
                for (Norvex::AudioProcessor* block : std::initializer_list<Norvex::AudioProcessor*> {
                         &p.pingPongDelayPost, &p.reverbPost, &p.spaceReverb, &p.doubler, &p.chorusLeft, &p.chorusRight,
                         &p.flangerLeft, &p.flangerRight, &p.phaserLeft, &p.phaserRight, &p.tremoloLeft,
                         &p.tremoloRight })
                    switchOn (*block);
            }))
    {
        state.SkipWithError ("not the rig's block thread");
        return;
    }

    std::mt19937 generator (7);
    std::uniform_real_distribution<float> noise (-0.3f, 0.3f);
    juce::AudioBuffer<float> source (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (c, i, noise (generator));
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // False, with nothing played, when the guitar chain alone plays and this thread does not run the
    // rig's blocks.
    auto play = [&]
    {
        buffer.makeCopyOf (source, true);
        bool played = true;
        if (variant != Variant::guitarChain)
            processor->processBlock (buffer, midi);
        else
            played = rig.configureBlocksHere (
                [&] (Norvex::RigBlocks& p)
                {
                    if (p.routing == 0)
                        p.tracer.processFloatLayout0 (buffer.getReadPointer (0), buffer.getWritePointer (0), blockSize);
                    else
                        p.tracer.processFloatLayout3 (buffer.getReadPointer (0), buffer.getReadPointer (1),
                                                      buffer.getWritePointer (0), buffer.getWritePointer (1),
                                                      blockSize);
                });
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::DoNotOptimize (buffer.getReadPointer (1));
        return played;
    };
    const double warmupSeconds = playPastFirstPageFaults (play);
    for (auto _ : state)
    {
        if (! play())
        {
            state.SkipWithError ("not the rig's block thread");
            return;
        }
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["coreShare"] = benchmark::Counter ((double) state.iterations() * blockSize / rate,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["warmupSeconds"] = warmupSeconds;
}

void BM_ProcessorRig (benchmark::State& state)
{
    runProcessorBlocks (state, Variant::rig);
}
void BM_ProcessorAllEffectsOn (benchmark::State& state)
{
    runProcessorBlocks (state, Variant::allEffectsOn);
}
void BM_ProcessorGuitarChain (benchmark::State& state)
{
    runProcessorBlocks (state, Variant::guitarChain);
}
BENCHMARK (BM_ProcessorRig)->DenseRange (0, 2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessorAllEffectsOn)->DenseRange (0, 2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessorGuitarChain)->DenseRange (0, 2)->Unit (benchmark::kMicrosecond);
} // namespace
