// What an instance on a silent track costs against one that plays, in one run: two instances of the
// same program at 48 kHz, 128-sample blocks (mono to stereo unless the row says otherwise); one plays
// a tone, the other digital silence after it has settled. Each round times 64 blocks of each on this
// thread's CPU clock, in turn; "silenceShare" is the median silent round over the median playing
// round, and "shareOfBuiltInPlaying" the median silent round over that of a third instance playing
// the built-in program in the same rounds (goals: at most 0.05 for the built-in program, 0.10 for the
// others). One row per program of the table of block families: the built-in program in the three
// routings, every reverb algorithm, every delay, every modulation effect, the doubler, every stomp, a
// trace in each slot, both cabinets, the tuner and the transposer; and a few rows that take the
// built-in program apart (the guitar chain passing its input through, its equalisers at work).
// "secondsToIdle" is the silence the silent instance took to go idle (-1: not within the pre-roll),
// "secondsQuietToIdle" the part of it after its output fell below -120 dBFS for good (goal: at most 5).
#include "common/ProcessorStateKeys.h"
#include "common/core/ControlMap.h"
#include "dsp/effects/pitch/GuitarTuner.h"
#include "dsp/effects/pitch/PitchShifterAlgorithms.h"
#include "framework/core/Base64.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/processor/ChainCabinetResponses.h"
#include "plugin/processor/ExportTextWriter.h"
#include "support/TraceDocumentWriter.h"

#include "CpuTime.h"
#include "SmokeRun.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int blockSize = 128;
constexpr double rate = 48000.0;
constexpr int blocksPerRound = 64;

using Processor = CorvaneProfilerAudioProcessor;

void setHost (Processor& p, int index, float value)
{
    p.getParameters()[index]->setValueNotifyingHost (value);
}

void turnOn (Processor& p, std::initializer_list<int> statuses)
{
    setHost (p, Norvex::AudioRig::effectsStatusIndex, 1.0f);
    for (int index : statuses)
        setHost (p, index, 1.0f);
}

void onWithModel (Processor& p, int status, const Norvex::String& key, const Norvex::String& model)
{
    turnOn (p, { status });
    p.setProgramMetadata (key, Norvex::Variant (model));
}

void passThrough (Norvex::AudioProcessor& block)
{
    block.setProcessingState (Norvex::AudioProcessor::Bypassed, true);
    block.setActiveProcessingState (Norvex::AudioProcessor::Bypassed);
}

// A trace of the standard network (its receptive field 4,093 frames) with a short compensation
// response, as a slot takes it.
Norvex::String traceText (Processor& p, const char* traceType)
{
    static const std::string model = corvane::test::writeTraceDocument (corvane::test::standardTraceStages()).dump();
    const float response[] = { 48000.0f, 0.9f, 0.05f, 0.02f };
    const Norvex::String compensation (Norvex::base64Encode (response, sizeof (response)).c_str());
    Norvex::Program trace (p.getServices().traceManager.defaultTraceProgram);
    trace.setName ("Silence Bench Trace");
    trace.setMetadata ("TraceData",
                       Norvex::Variant (Norvex::String (Norvex::base64Encode (model.data(), model.size()))));
    trace.setMetadata ("TraceType", Norvex::Variant (traceType));
    trace.setMetadata ("TonestackModel", Norvex::Variant ("TonestackModelJCM800"));
    trace.setMetadata ("CompensationSpectrum", Norvex::Variant (compensation));
    return corvane::test::writeExportText (trace, p.getServices().exportKey);
}

void loadAmplifierTrace (Processor& p, const char* traceType)
{
    p.setProgramMetadata (ampTypeKey, Norvex::Variant (ampTypeTracerAmp));
    p.getTraceSlots().loadAmp (traceText (p, traceType), true);
}

void loadStompTrace (Processor& p, int slot)
{
    const Norvex::String* const keys[] = { &tracerStomp1TraceKey, &tracerStomp2TraceKey, &tracerStomp3TraceKey };
    const int statuses[] = { ControlMap::hostIndex ("Tracer Stomp 1 Status"),
                             ControlMap::hostIndex ("Tracer Stomp 2 Status"),
                             ControlMap::hostIndex ("Tracer Stomp 3 Status") };
    setHost (p, statuses[slot], 1.0f);
    p.getTraceSlots().loadStomp (*keys[slot], traceText (p, "Stomp"), true);
}

// A program of the table: its name, routing (0 mono, 1 mono to stereo, 2 stereo) and how a fresh
// instance is set to it; false when this thread does not run the instance's blocks.
struct SilenceProgram
{
    const char* name;
    int routing;
    std::function<bool (Processor&)> setUp;
};

template <typename F>
std::function<bool (Processor&)> always (F f)
{
    return [f] (Processor& p)
    {
        f (p);
        return true;
    };
}

// The transposers' shift (and their algorithm, when given), set on the blocks after a first block
// has taken the program's own settings.
std::function<bool (Processor&)> transposerAtAShift (const char* algorithm)
{
    return always (
        [algorithm] (Processor& p)
        {
            juce::AudioBuffer<float> zeros (2, blockSize);
            zeros.clear();
            juce::MidiBuffer midi;
            p.processBlock (zeros, midi);
            auto& rig = p.getRig();
            for (auto* transposer : { &rig.blocks().transposerLeft, &rig.blocks().transposerRight })
            {
                rig.setBlockParameter (*transposer, Norvex::Transposer::ShiftParameter, 0.3f);
                if (algorithm != nullptr)
                    rig.setBlockMetadata (*transposer, Norvex::String (Norvex::PitchShifterAlgorithms::algorithmKey),
                                          Norvex::Variant (algorithm));
            }
        });
}

std::function<bool (Processor&)> stomp (int index)
{
    return always ([index] (Processor& p) { setHost (p, index, 1.0f); });
}

const std::vector<SilenceProgram>& silencePrograms()
{
    using Rig = Norvex::AudioRig;
    static const std::vector<SilenceProgram> programs {
        { "built-in program", 1, always ([] (Processor&) {}) },
        { "built-in program, mono", 0, always ([] (Processor&) {}) },
        { "built-in program, stereo", 2, always ([] (Processor&) {}) },
        { "built-in program, reverb off", 1,
          always ([] (Processor& p) { setHost (p, Rig::reverbStatusIndex, 0.0f); }) },
        { "guitar chain passing through, reverb off", 1,
          [] (Processor& p)
          {
              setHost (p, Rig::reverbStatusIndex, 0.0f);
              return p.getRig().configureBlocksHere ([] (Norvex::RigBlocks& b) { passThrough (b.tracer); });
          } },
        { "compressor and equalisers at work, amplifier passing through", 1,
          [] (Processor& p)
          {
              setHost (p, Rig::reverbStatusIndex, 0.0f);
              setHost (p, ControlMap::hostIndex ("Comp Status"), 1.0f);
              setHost (p, ControlMap::hostIndex ("Comp Threshold"), 0.0f);
              setHost (p, ControlMap::hostIndex ("PostEq Status"), 1.0f);
              return p.getRig().configureBlocksHere ([] (Norvex::RigBlocks& b)
                                                     { passThrough (b.tracer.ampOversampler); });
          } },
        // Reverbs.
        { "plate reverb", 1,
          always ([] (Processor& p)
                  { p.setProgramMetadata (reverbAlgorithmKey, Norvex::Variant (reverbAlgorithmPlate)); }) },
        { "long plate reverb", 1,
          always ([] (Processor& p)
                  { p.setProgramMetadata (reverbAlgorithmKey, Norvex::Variant (reverbAlgorithmLongPlate)); }) },
        { "hall reverb", 1,
          always ([] (Processor& p)
                  { p.setProgramMetadata (reverbAlgorithmKey, Norvex::Variant (reverbAlgorithmHall)); }) },
        { "space reverb at its longest time", 1,
          always ([] (Processor& p) { turnOn (p, { Rig::spaceReverbStatusIndex }); }) },
        { "space reverb", 1,
          always (
              [] (Processor& p)
              {
                  turnOn (p, { Rig::spaceReverbStatusIndex });
                  setHost (p, ControlMap::hostIndex ("Spaceverb Time"), 0.5f);
                  setHost (p, ControlMap::hostIndex ("Spaceverb Shimmer Level"), 0.0f);
              }) },
        { "shimmer", 1,
          always (
              [] (Processor& p)
              {
                  turnOn (p, { Rig::spaceReverbStatusIndex });
                  setHost (p, ControlMap::hostIndex ("Spaceverb Time"), 0.5f);
                  setHost (p, ControlMap::hostIndex ("Spaceverb Shimmer Delay"), 1.0f);
              }) },
        // Delays.
        { "delay", 1, always ([] (Processor& p) { turnOn (p, { Rig::delayStatusIndex }); }) },
        { "analog delay", 1,
          always ([] (Processor& p) { onWithModel (p, Rig::delayStatusIndex, delayModelKey, delayModelAnalog); }) },
        { "slapback delay", 1,
          always ([] (Processor& p) { onWithModel (p, Rig::delayStatusIndex, delayModelKey, delayModelSlapback); }) },
        { "cassette delay", 1,
          always ([] (Processor& p) { onWithModel (p, Rig::delayStatusIndex, delayModelKey, delayModelCassette); }) },
        { "50s echo", 1,
          always ([] (Processor& p) { onWithModel (p, Rig::delayStatusIndex, delayModelKey, delayModel50sEcho); }) },
        // Modulation.
        { "chorus", 1, always ([] (Processor& p) { turnOn (p, { Rig::chorusStatusIndex }); }) },
        { "ensemble chorus", 1,
          always ([] (Processor& p)
                  { onWithModel (p, Rig::chorusStatusIndex, chorusModelKey, chorusModelEnsemble); }) },
        { "juno chorus", 1,
          always ([] (Processor& p) { onWithModel (p, Rig::chorusStatusIndex, chorusModelKey, chorusModelJuno); }) },
        { "spring chorus", 1,
          always ([] (Processor& p) { onWithModel (p, Rig::chorusStatusIndex, chorusModelKey, chorusModelSpring); }) },
        { "phaser chorus", 1,
          always ([] (Processor& p)
                  { onWithModel (p, Rig::chorusStatusIndex, chorusModelKey, chorusModelPhaserChorus); }) },
        { "flanger", 1, always ([] (Processor& p) { turnOn (p, { Rig::flangerStatusIndex }); }) },
        { "phaser", 1, always ([] (Processor& p) { turnOn (p, { Rig::phaserStatusIndex }); }) },
        { "tremolo", 1, always ([] (Processor& p) { turnOn (p, { Rig::tremoloStatusIndex }); }) },
        { "pump tremolo", 1,
          always ([] (Processor& p) { onWithModel (p, Rig::tremoloStatusIndex, tremoloModelKey, tremoloModelPump); }) },
        { "vintage tremolo", 1,
          always ([] (Processor& p)
                  { onWithModel (p, Rig::tremoloStatusIndex, tremoloModelKey, tremoloModelVintage); }) },
        { "vowel tremolo", 1,
          always ([] (Processor& p)
                  { onWithModel (p, Rig::tremoloStatusIndex, tremoloModelKey, tremoloModelVowel); }) },
        { "doppler tremolo", 1,
          always ([] (Processor& p)
                  { onWithModel (p, Rig::tremoloStatusIndex, tremoloModelKey, tremoloModelDoppler); }) },
        { "the four modulation effects", 1,
          always (
              [] (Processor& p)
              {
                  turnOn (p, { Rig::chorusStatusIndex, Rig::flangerStatusIndex, Rig::phaserStatusIndex,
                               Rig::tremoloStatusIndex });
              }) },
        { "doubler", 1, always ([] (Processor& p) { turnOn (p, { Rig::doublerStatusIndex }); }) },
        // Stomps.
        { "compressor", 1, stomp (ControlMap::hostIndex ("Comp Status")) },
        { "octaver", 1, stomp (ControlMap::hostIndex ("Octaver Status")) },
        { "octaver, an octave down", 1,
          always (
              [] (Processor& p)
              {
                  setHost (p, ControlMap::hostIndex ("Octaver Status"), 1.0f);
                  setHost (p, ControlMap::hostIndex ("Octaver Shift"), 0.0f);
              }) },
        { "overdrive 1", 1, stomp (ControlMap::hostIndex ("Od1 Status")) },
        { "overdrive 2", 1, stomp (ControlMap::hostIndex ("Od2 Status")) },
        { "overdrive 3", 1, stomp (ControlMap::hostIndex ("Od3 Status")) },
        { "overdrive 4", 1, stomp (ControlMap::hostIndex ("Od4 Status")) },
        { "boost 1", 1, stomp (ControlMap::hostIndex ("Boost1 Status")) },
        { "boost 2", 1, stomp (ControlMap::hostIndex ("Boost2 Status")) },
        { "distortion", 1, stomp (ControlMap::hostIndex ("Dist1 Status")) },
        { "fuzz", 1, stomp (ControlMap::hostIndex ("FuzzStatus")) },
        { "volume pedal", 1, stomp (ControlMap::hostIndex ("Volume Pedal Status")) },
        { "wah", 1, stomp (ControlMap::hostIndex ("Wha1 Status")) },
        // A trace in each slot.
        { "amplifier trace through the chain's cabinets", 1,
          always ([] (Processor& p) { loadAmplifierTrace (p, "Amp"); }) },
        { "amplifier trace through the chain's cabinets, external responses", 1,
          always (
              [] (Processor& p)
              {
                  loadAmplifierTrace (p, "Amp");
                  corvane::test::playExternalResponsesInTheChainsCabinets (p);
              }) },
        { "amplifier trace with its cabinet", 1, always ([] (Processor& p) { loadAmplifierTrace (p, "AmpCab"); }) },
        { "stomp trace 1", 1, always ([] (Processor& p) { loadStompTrace (p, 0); }) },
        { "stomp trace 2", 1, always ([] (Processor& p) { loadStompTrace (p, 1); }) },
        { "stomp trace 3", 1, always ([] (Processor& p) { loadStompTrace (p, 2); }) },
        // Cabinets.
        { "first cabinet alone", 1,
          always ([] (Processor& p) { setHost (p, ControlMap::hostIndex ("Cab2Status"), 0.0f); }) },
        { "second cabinet alone", 1,
          always ([] (Processor& p) { setHost (p, ControlMap::hostIndex ("CabStatus"), 0.0f); }) },
        // The tuner and the transposer.
        { "tuner", 1,
          always ([] (Processor& p)
                  { p.getRigMonitor().handOverTunerParameter (Norvex::GuitarTuner::StatusParameter, 1.0f); }) },
        { "transposer", 1,
          always ([] (Processor& p)
                  { p.setSessionMetadata ("TransposeAlgorithm", Norvex::Variant ("RazodIzor LQ / LL")); }) },
        { "tuner muted", 1,
          always (
              [] (Processor& p)
              {
                  p.getRigMonitor().handOverTunerParameter (Norvex::GuitarTuner::StatusParameter, 1.0f);
                  p.getRigMonitor().handOverTunerParameter (Norvex::GuitarTuner::MuteParameter, 1.0f);
              }) },
        { "transposer at a shift, filter bank", 1, transposerAtAShift (nullptr) },
        { "transposer at a shift, vocoder", 1, transposerAtAShift (Norvex::PitchShifterAlgorithms::lowQualityName) },
    };
    return programs;
}

// Null when this thread does not run the instance's blocks, which the program sets.
std::unique_ptr<Processor> makeInstance (const SilenceProgram& program)
{
    auto processor = std::make_unique<Processor>();
    processor->getRig().setRouting (program.routing);
    processor->setPlayConfigDetails (2, 2, rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    if (! program.setUp (*processor))
        return nullptr;
    return processor;
}

void BM_ProcessorSilenceAgainstPlaying (benchmark::State& state, const SilenceProgram& program)
{
    auto playing = makeInstance (program);
    auto silent = makeInstance (program);
    auto builtIn = makeInstance (silencePrograms().front());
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
    // Past the muted start of a trace's swap (150 ms) before the tone.
    for (int b = 0; b < int (rate) / blockSize / 2; ++b)
        for (auto* instance : { playing.get(), silent.get() })
        {
            buffer.clear();
            instance->processBlock (buffer, midi);
        }
    // A second of tone into both, then silence into the silent one until it goes idle (its tails
    // end), at most two minutes (a program that rests does so seconds after its output falls below
    // -120 dBFS); ten seconds of tone into the playing ones (their lines have all been touched).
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
    for (int b = 0; b < int (corvane::bench::runCount (120)) * second && secondsToIdle < 0.0; ++b)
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
// One benchmark per program, named after it.
const bool registered = []
{
    for (const SilenceProgram& program : silencePrograms())
        benchmark::RegisterBenchmark ((std::string ("BM_ProcessorSilenceAgainstPlaying/") + program.name).c_str(),
                                      [&program] (benchmark::State& state)
                                      { BM_ProcessorSilenceAgainstPlaying (state, program); })
            ->Iterations (corvane::bench::runCount (100))
            ->Unit (benchmark::kMillisecond);
    return true;
}();
} // namespace
