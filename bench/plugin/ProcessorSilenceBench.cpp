// What an instance on a silent track costs against one that plays, in one run: two instances of the
// same program in the mono-to-stereo routing at 48 kHz, 128-sample blocks; one plays a tone, the
// other digital silence after it has settled. Each round times 64 blocks of each on this thread's CPU
// clock, in turn; "silenceShare" is the median silent round over the median playing round, and
// "shareOfBuiltInPlaying" the median silent round over that of a third instance playing the built-in
// program in the same rounds (goals: at most 0.05 for the built-in program, 0.10 for the others).
// Row 0 is the built-in program; row 1 the same with the guitar chain passing its input through and
// the reverb off; row 2 the same with the chain's compressor, post and matching equalisers and
// cabinets at work and its amplifier passing through; row 3 the built-in program with its reverb
// off; rows 4 to 8 the built-in program with the plate, then the hall reverb, the delay, the four
// modulation effects, the space reverb; rows 9 on the table of block families: the built-in program
// in mono and in stereo, the space reverb below its longest time, the shimmer, the analog delay, the
// ensemble chorus, an overdrive, the wah and each cabinet alone; then the distortion, the two other
// overdrives and the fuzz.
// "secondsToIdle" is the silence the silent instance took to
// go idle (-1: not within the pre-roll), "secondsQuietToIdle" the part of it after its output fell
// below -120 dBFS for good (goal: at most 5).
#include "common/ProcessorStateKeys.h"
#include "common/core/ControlMap.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"

#include "CpuTime.h"
#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int blockSize = 128;
constexpr double rate = 48000.0;
constexpr int blocksPerRound = 64;

enum class Program
{
    builtIn,
    chainPassingThrough,
    equalisersAtWork,
    builtInReverbOff,
    plateReverb,
    hallReverb,
    delay,
    modulation,
    spaceReverb,
    builtInMono,
    builtInStereo,
    spaceReverbDying,
    shimmer,
    analogDelay,
    ensembleChorus,
    overdrive,
    wah,
    firstCabinetAlone,
    secondCabinetAlone,
    distortion,
    secondOverdrive,
    thirdOverdrive,
    fuzz
};

void passThrough (Norvex::AudioProcessor& block)
{
    block.setProcessingState (Norvex::AudioProcessor::Bypassed, true);
    block.setActiveProcessingState (Norvex::AudioProcessor::Bypassed);
}

// Null when this thread does not run the instance's blocks, which the program sets.
std::unique_ptr<CorvaneProfilerAudioProcessor> makeInstance (Program program)
{
    auto processor = std::make_unique<CorvaneProfilerAudioProcessor>();
    auto& rig = processor->getRig();
    rig.setRouting (program == Program::builtInMono ? 0 : program == Program::builtInStereo ? 2 : 1);
    processor->setPlayConfigDetails (2, 2, rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    const auto setHost = [&] (int index, float value)
    { processor->getParameters()[index]->setValueNotifyingHost (value); };
    if (program <= Program::builtInReverbOff && program != Program::builtIn)
        setHost (Norvex::AudioRig::reverbStatusIndex, 0.0f);
    if (program == Program::plateReverb || program == Program::hallReverb)
        processor->setProgramMetadata (reverbAlgorithmKey,
                                       Norvex::Variant (program == Program::plateReverb ? "Plate" : "Hall"));
    const auto turnOn = [&] (std::initializer_list<int> statuses)
    {
        setHost (Norvex::AudioRig::effectsStatusIndex, 1.0f);
        for (int index : statuses)
            setHost (index, 1.0f);
    };
    if (program == Program::delay)
        turnOn ({ Norvex::AudioRig::delayStatusIndex });
    if (program == Program::modulation)
        turnOn ({ Norvex::AudioRig::chorusStatusIndex, Norvex::AudioRig::flangerStatusIndex,
                  Norvex::AudioRig::phaserStatusIndex, Norvex::AudioRig::tremoloStatusIndex });
    if (program == Program::spaceReverb || program == Program::spaceReverbDying || program == Program::shimmer)
        turnOn ({ Norvex::AudioRig::spaceReverbStatusIndex });
    // Below its longest time the space reverb's tail dies away.
    if (program == Program::spaceReverbDying || program == Program::shimmer)
        setHost (ControlMap::hostIndex ("Spaceverb Time"), 0.5f);
    if (program == Program::spaceReverbDying)
        setHost (ControlMap::hostIndex ("Spaceverb Shimmer Level"), 0.0f);
    if (program == Program::shimmer)
        setHost (ControlMap::hostIndex ("Spaceverb Shimmer Delay"), 1.0f);
    if (program == Program::analogDelay)
    {
        turnOn ({ Norvex::AudioRig::delayStatusIndex });
        processor->setProgramMetadata (delayModelKey, Norvex::Variant (delayModelAnalog));
    }
    if (program == Program::ensembleChorus)
    {
        turnOn ({ Norvex::AudioRig::chorusStatusIndex });
        processor->setProgramMetadata (chorusModelKey, Norvex::Variant (chorusModelEnsemble));
    }
    if (program == Program::overdrive)
        setHost (ControlMap::hostIndex ("Od1 Status"), 1.0f);
    // The rows of the amplifier's stomps that rest by their own rules: the stomp each switches on.
    constexpr std::pair<Program, int> stompRows[] = {
        { Program::distortion, ControlMap::hostIndex ("Dist1 Status") },
        { Program::secondOverdrive, ControlMap::hostIndex ("Od2 Status") },
        { Program::thirdOverdrive, ControlMap::hostIndex ("Od3 Status") },
        { Program::fuzz, ControlMap::hostIndex ("FuzzStatus") },
    };
    for (const auto& [row, status] : stompRows)
        if (program == row)
            setHost (status, 1.0f);
    if (program == Program::wah)
        setHost (ControlMap::hostIndex ("Wha1 Status"), 1.0f);
    if (program == Program::firstCabinetAlone)
        setHost (ControlMap::hostIndex ("Cab2Status"), 0.0f);
    if (program == Program::secondCabinetAlone)
        setHost (ControlMap::hostIndex ("CabStatus"), 0.0f);
    // This thread runs the blocks: the states are set on the blocks themselves, through the rig.
    bool onBlockThread = true;
    if (program == Program::chainPassingThrough)
        onBlockThread = rig.configureBlocksHere ([] (Norvex::RigBlocks& b) { passThrough (b.tracer); });
    if (program == Program::equalisersAtWork)
    {
        setHost (ControlMap::hostIndex ("Comp Status"), 1.0f);
        setHost (ControlMap::hostIndex ("Comp Threshold"), 0.0f);
        setHost (ControlMap::hostIndex ("PostEq Status"), 1.0f);
        onBlockThread = rig.configureBlocksHere ([] (Norvex::RigBlocks& b) { passThrough (b.tracer.ampOversampler); });
    }
    if (! onBlockThread)
        return nullptr;
    return processor;
}

void BM_ProcessorSilenceAgainstPlaying (benchmark::State& state)
{
    const auto program = static_cast<Program> (state.range (0));
    auto playing = makeInstance (program);
    auto silent = makeInstance (program);
    auto builtIn = makeInstance (Program::builtIn);
    if (! playing || ! silent || ! builtIn)
    {
        state.SkipWithError ("not the rig's block thread");
        return;
    }
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    long t = 0;
    const auto playToneInto = [&] (CorvaneProfilerAudioProcessor& instance)
    {
        for (int i = 0; i < blockSize; ++i, ++t)
        {
            const float tone = 0.3f * (float) std::sin (0.031 * (double) t);
            buffer.setSample (0, i, tone);
            buffer.setSample (1, i, tone);
        }
        instance.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    };
    const auto playTone = [&] { playToneInto (*playing); };
    const auto playSilence = [&]
    {
        buffer.clear();
        silent->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    };
    // A second of tone into both, then silence into the silent one until it goes idle (its tails
    // end; a reverb's tank may take minutes to reach the bottom of the double range), at most ten
    // minutes; ten seconds of tone into the playing ones (their lines have all been touched).
    const int second = int (rate) / blockSize;
    for (int b = 0; b < second; ++b)
    {
        playTone();
        buffer.clear();
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (0, i, 0.3f * (float) std::sin (0.031 * (double) (b * blockSize + i)));
        silent->processBlock (buffer, midi);
    }
    double secondsToIdle = -1.0;
    int loudBlocks = 0; // of the silence, up to the last whose output reached -120 dBFS
    for (int b = 0; b < int (corvane::bench::runCount (600)) * second && secondsToIdle < 0.0; ++b)
    {
        playSilence();
        if (buffer.getMagnitude (0, blockSize) >= 1.0e-6f)
            loudBlocks = b + 1;
        if (silent->getRig().isIdle())
            secondsToIdle = (b + 1) / double (second);
    }
    for (int b = 0; b < int (corvane::bench::runCount (10)) * second; ++b)
    {
        playTone();
        playToneInto (*builtIn);
    }

    std::vector<double> playingRounds, silentRounds, builtInRounds;
    for (auto _ : state)
    {
        double start = corvane::bench::threadCpuSeconds();
        for (int b = 0; b < blocksPerRound; ++b)
            playTone();
        playingRounds.push_back (corvane::bench::threadCpuSeconds() - start);
        start = corvane::bench::threadCpuSeconds();
        for (int b = 0; b < blocksPerRound; ++b)
            playSilence();
        silentRounds.push_back (corvane::bench::threadCpuSeconds() - start);
        start = corvane::bench::threadCpuSeconds();
        for (int b = 0; b < blocksPerRound; ++b)
            playToneInto (*builtIn);
        builtInRounds.push_back (corvane::bench::threadCpuSeconds() - start);
    }
    const double playingMedian = corvane::bench::medianOf (playingRounds);
    state.counters["silenceShare"] =
        playingMedian > 0.0 ? corvane::bench::medianOf (silentRounds) / playingMedian : 0.0;
    const double builtInMedian = corvane::bench::medianOf (builtInRounds);
    state.counters["shareOfBuiltInPlaying"] =
        builtInMedian > 0.0 ? corvane::bench::medianOf (silentRounds) / builtInMedian : 0.0;
    state.counters["silentInstanceIdle"] = silent->getRig().isIdle() ? 1.0 : 0.0;
    state.counters["secondsToIdle"] = secondsToIdle;
    state.counters["secondsQuietToIdle"] = secondsToIdle < 0.0 ? -1.0 : secondsToIdle - loudBlocks / double (second);
}
BENCHMARK (BM_ProcessorSilenceAgainstPlaying)
    ->DenseRange (0, static_cast<int> (Program::fuzz))
    ->Iterations (corvane::bench::runCount (200))
    ->Unit (benchmark::kMillisecond);
} // namespace
