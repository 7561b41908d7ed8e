#include "ChainCabinetResponses.h"
#include "ExportTextWriter.h"
#include "ProcessorTestService.h"
#include "common/ProcessorStateKeys.h"
#include "common/core/ControlMap.h"
#include "dsp/effects/pitch/PitchShifterAlgorithms.h"
#include "dsp/pedals/WayHugeSwollenPickleMKII.h"
#include "framework/core/Base64.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/ProcessorMetadata.h"
#include "presets/CorvaneProfilesManager.h"
#include "support/BoundedWait.h"
#include "support/TraceDocumentWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace idle_tests
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
// The signal before the long silence, in blocks.
constexpr int leadInBlocks = 40;
// What a block at rest may change of the output when it wakes: -140 dBFS.
constexpr double restTolerance = 1.0e-7;
// An instance rests within five seconds of its output falling below -120 dBFS.
constexpr double quietLevel = 1.0e-6;
constexpr double secondsToRest = 5.0;

using Processor = CorvaneProfilerAudioProcessor;

void setHost (Processor& p, int index, float value)
{
    p.getParameters()[index]->setValueNotifyingHost (value);
}

// What one instance played and showed: every output sample, and the readouts after the last block.
struct Render
{
    std::vector<float> output;
    std::vector<float> meters;
    bool wentIdle = false;
    bool idleAtEnd = false;
    bool idleBeforeChange = false;
    bool tracePlays = false;
    std::string restless; // the blocks that were not at rest at the end of the long silence
    // Block by block (those recorded): whether the rig was idle after it, and its output's peak.
    std::vector<bool> idleAfter;
    std::vector<float> blockPeaks;
    // The blocks of silence played before the change in the silence (or all of them) and after it.
    int silenceBefore = 0;
    int silenceAfter = 0;
};

// How long the long silence lasts: a fixed number of blocks, or until some seconds after the rig
// went idle (at most the case's length), as the idling render found it.
struct SilencePlan
{
    int before = 0;
    int after = 0;
    double secondsAfterRest = -1.0; // below 0: the fixed lengths
};

// A program of the table: how it is set up on a fresh instance, and whether its instance must go idle.
struct IdleCase
{
    const char* name;
    int routing;
    std::function<void (Processor&)> setUp;
    bool mustGoIdle;
    // A change made in the middle of the long silence, if any, on another thread.
    std::function<void (Processor&)> midSilenceChange = {};
    // An amplifier trace is loaded: silent blocks run (unrecorded) until it plays and its muted start ended.
    bool loadsTrace = false;
    // The longest silence in the middle of the render (4000 blocks: about 21 s); unless fixedSilence,
    // it ends wakeSecondsAfterRest after the rig went idle (each half, with a change in the silence).
    int silentBlocks = 4000;
    int blockSize = idle_tests::blockSize;
    // Whether it must rest within five seconds of its output falling below -120 dBFS (else only by
    // the end of the silence).
    bool restsSoon = true;
    // The stomp slot a loaded trace plays in (-1: the amplifier slot).
    int stompSlot = -1;
    bool fixedSilence = false;
    double wakeSecondsAfterRest = 2.0;
    // Blocks of a faint input that never falls silent (noise far below -160 dBFS) between two
    // stretches of the signal before the long silence (0: none).
    int faintBlocks = 0;
};

// The blocks of signal before the long silence, which play every sample as continuous play does.
int signalBlocks (const IdleCase& c)
{
    return c.faintBlocks > 0 ? 2 * leadInBlocks + c.faintBlocks : leadInBlocks;
}

// A small trace with a short compensation response, as the amplifier slot or a stomp slot takes it.
Norvex::String smallTraceText (Processor& p, const char* traceType)
{
    const std::string& model = corvane::test::smallPlayableTraceModel();
    const float response[] = { 48000.0f, 0.9f, 0.05f, 0.02f };
    const Norvex::String compensation (Norvex::base64Encode (response, sizeof (response)).c_str());
    Norvex::Program trace (p.getServices().traceManager.defaultTraceProgram);
    trace.setName ("Idle Trace");
    trace.setMetadata ("TraceData",
                       Norvex::Variant (Norvex::String (Norvex::base64Encode (model.data(), model.size()))));
    trace.setMetadata ("TraceType", Norvex::Variant (traceType));
    trace.setMetadata ("TonestackModel", Norvex::Variant ("TonestackModelJCM800"));
    trace.setMetadata ("CompensationSpectrum", Norvex::Variant (compensation));
    return corvane::test::writeExportText (trace, p.getServices().exportKey);
}

void loadAmplifierTrace (Processor& p)
{
    p.setProgramMetadata (ampTypeKey, Norvex::Variant (ampTypeTracerAmp));
    p.getTraceSlots().loadAmp (smallTraceText (p, "Amp"), true);
}

// Both cabinets of the chain's section play external responses, long ones.
void loadExternalResponsesIntoTheChainsCabinets (Processor& p)
{
    ASSERT_TRUE (corvane::test::playExternalResponsesInTheChainsCabinets (p));
    // Both responses were read: the external processors' stages take them at their next block.
    ASSERT_TRUE (p.getRig().configureBlocksHere (
        [] (Norvex::RigBlocks& b)
        {
            for (int slot = 0; slot < 2; ++slot)
                EXPECT_TRUE (b.tracer.cabinetSectionLeft.getExternalIRProcessor (slot)
                                 .getLiveProcessor()
                                 .left.getConvolver()
                                 .hasPending())
                    << slot;
        }));
}

void loadAmplifierTraceWithCabinet (Processor& p)
{
    p.setProgramMetadata (ampTypeKey, Norvex::Variant (ampTypeTracerAmp));
    p.getTraceSlots().loadAmp (smallTraceText (p, "AmpCab"), true);
}

void loadStompTrace (Processor& p, int slot)
{
    const Norvex::String* const keys[] = { &tracerStomp1TraceKey, &tracerStomp2TraceKey, &tracerStomp3TraceKey };
    const int statuses[] = { ControlMap::hostIndex ("Tracer Stomp 1 Status"),
                             ControlMap::hostIndex ("Tracer Stomp 2 Status"),
                             ControlMap::hostIndex ("Tracer Stomp 3 Status") };
    setHost (p, statuses[slot], 1.0f);
    p.getTraceSlots().loadStomp (*keys[slot], smallTraceText (p, "Stomp"), true);
}

// Signal, a silence long enough for the tails to end, signal again from the middle of a block (the
// block it starts in must play in full), then a shorter silence.
Render render (const IdleCase& c, bool idleDetection, const SilencePlan& silence)
{
    auto processor = std::make_unique<Processor>();
    Processor& p = *processor;
    p.getRig().setRouting (c.routing);
    p.getRig().setIdleDetection (idleDetection);
    p.setPlayConfigDetails (2, 2, rate, c.blockSize);
    p.prepareToPlay (rate, c.blockSize);
    c.setUp (p);

    Render r;
    juce::AudioBuffer<float> buffer (2, c.blockSize);
    juce::MidiBuffer midi;
    if (c.loadsTrace)
    {
        const auto& chain = p.getRig().blocks().tracer;
        const Norvex::NeuralTracePlayer& player =
            c.stompSlot < 0 ? chain.ampPlayer : *chain.stompPlayers[size_t (c.stompSlot)];
        // The trace is read on a loading thread and taken over at a block's start: blocks run until it
        // plays, however long a loaded machine takes to read it (bounded in time, not in blocks, which a
        // fast audio thread would run through before a slow loader is done).
        const auto plays = [&player]
        { return player.getActiveProcessingState() == Norvex::AudioProcessor::Active && ! player.hasChangesWaiting(); };
        r.tracePlays = corvane::test::pollUntil (plays, std::chrono::seconds (60),
                                                 [&]
                                                 {
                                                     buffer.clear();
                                                     p.processBlock (buffer, midi);
                                                     std::this_thread::sleep_for (std::chrono::microseconds (200));
                                                 });
        for (int b = 0; b < 40; ++b)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
        }
    }
    int64_t t = 0;
    uint32_t noise = 12345u;
    // Outside the sounding samples: digital silence, or a faint noise of that peak that is never zero.
    const auto play = [&] (int blocks, int soundFrom, int soundUntil, float faintPeak = 0.0f)
    {
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < c.blockSize; ++i, ++t)
            {
                const bool sounds = i >= soundFrom && i < soundUntil;
                float faint = 0.0f;
                if (faintPeak > 0.0f)
                {
                    noise = noise * 1664525u + 1013904223u;
                    const float u = (float) (noise >> 8) / (float) (1u << 24); // in [0, 1)
                    faint = (u < 0.5f ? -faintPeak : faintPeak) * (0.5f + u);
                }
                // A plucked tone with a slow vibrato, louder on the left.
                const float tone =
                    sounds ? 0.3f * (float) std::sin (0.031 * (double) t + 0.4 * std::sin (0.0007 * (double) t))
                           : faint;
                buffer.setSample (0, i, tone);
                buffer.setSample (1, i, 0.7f * tone);
            }
            p.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                r.output.insert (r.output.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + c.blockSize);
            r.wentIdle = r.wentIdle || p.getRig().isIdle();
            r.idleAfter.push_back (p.getRig().isIdle());
            r.blockPeaks.push_back (
                std::max (buffer.getMagnitude (0, 0, c.blockSize), buffer.getMagnitude (1, 0, c.blockSize)));
        }
    };
    // Silence for the planned blocks, or until the rig has rested for the seconds asked (at most
    // the planned blocks); gives the blocks played.
    const auto playSilence = [&] (int blocks)
    {
        if (silence.secondsAfterRest < 0.0)
        {
            play (blocks, 0, 0);
            return blocks;
        }
        const int restedBlocks = int (std::ceil (silence.secondsAfterRest * rate / c.blockSize));
        int played = 0;
        for (int rested = 0; played < blocks && rested < restedBlocks; ++played)
        {
            play (1, 0, 0);
            rested = p.getRig().isIdle() ? rested + 1 : 0;
        }
        return played;
    };
    play (leadInBlocks, 0, c.blockSize);
    if (c.faintBlocks > 0)
    {
        play (c.faintBlocks, 0, 0, 1.0e-10f);
        play (leadInBlocks, 0, c.blockSize);
    }
    r.silenceBefore = playSilence (silence.before);
    if (c.midSilenceChange)
    {
        r.idleBeforeChange = p.getRig().isIdle();
        // From another thread, as the editor or the host's message thread would: handed over.
        std::thread changer ([&] { c.midSilenceChange (p); });
        changer.join();
    }
    r.silenceAfter = playSilence (silence.after);
    r.idleAtEnd = p.getRig().isIdle();
    for (auto* block : p.getRig().everyBlock())
        if (block != &p.getRig().blocks().previewTracePlayer && ! block->restsOnSilence())
            r.restless += std::string (block->getName().toStdString()) + "; ";
    // The guitar chain's members, by name, where the chain does not rest.
    const auto& chain = p.getRig().blocks().tracer;
    if (! chain.restsOnSilence())
    {
        const std::pair<const char*, const Norvex::AudioProcessor*> members[] = {
            { "octaver", &chain.octaverLeft },
            { "volume pedal", &chain.volumePedalLeft },
            { "wah", &chain.wahLeft },
            { "compressor", &chain.compressorLeft },
            { "amplifier", &chain.ampOversampler },
            { "amplifier player", &chain.ampPlayer },
            { "stomp player 1", chain.stompPlayers[0].get() },
            { "stomp player 2", chain.stompPlayers[1].get() },
            { "stomp player 3", chain.stompPlayers[2].get() },
            { "post equaliser", &chain.postEqLeft },
            { "matching equaliser", &chain.matchingEqLeft },
            { "cabinet section", &chain.cabinetSectionLeft },
            { "cabinet", &chain.cabinetLeft },
        };
        for (const auto& [name, member] : members)
            if (! member->restsOnSilence())
                r.restless += std::string ("chain member ") + name + "; ";
    }
    play (1, 100, c.blockSize);
    play (20, 0, c.blockSize);
    play (400, 0, 0);

    for (const auto& meter : p.getRig().blocks().levelMeters)
        r.meters.push_back (meter.getLevel());
    r.meters.push_back (p.getRig().blocks().inputPeak.get());
    Norvex::TuningInfo tuning;
    p.getRig().blocks().tuner.getTuningInfo (tuning);
    r.meters.push_back ((float) tuning.frequency);
    r.meters.push_back ((float) tuning.position);
    r.meters.push_back ((float) p.getRig().getLatencySamples());
    return r;
}

bool bitIdentical (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// The largest difference between two renders of the same length.
double largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    double largest = 0.0;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        largest = std::max (largest, std::abs ((double) a[i] - (double) b[i]));
    return a.size() == b.size() ? largest : HUGE_VAL;
}

size_t firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return i;
    return std::min (a.size(), b.size());
}

void turnOn (Processor& p, std::initializer_list<int> statuses)
{
    setHost (p, Norvex::AudioRig::effectsStatusIndex, 1.0f);
    for (int index : statuses)
        setHost (p, index, 1.0f);
}

// The guitar chain with its compressor pressing hard, its matching equaliser and, when asked, its
// post equaliser and cabinets at work; its amplifier (and otherwise the cabinets) pass their input
// through and the reverb is off.
void compressAndMatch (Processor& p, bool postEq, bool cabinets = false)
{
    setHost (p, Norvex::AudioRig::reverbStatusIndex, 0.0f);
    setHost (p, ControlMap::hostIndex ("Comp Status"), 1.0f);
    setHost (p, ControlMap::hostIndex ("Comp Threshold"), 0.0f);
    setHost (p, ControlMap::hostIndex ("PostEq Status"), postEq ? 1.0f : 0.0f);
    // This thread runs the blocks: the chain's members are set on the blocks themselves.
    ASSERT_TRUE (p.getRig().configureBlocksHere (
        [cabinets] (Norvex::RigBlocks& b)
        {
            std::vector<Norvex::AudioProcessor*> passing { &b.tracer.ampOversampler };
            if (! cabinets)
                passing.insert (passing.end(), { &b.tracer.cabinetLeft, &b.tracer.cabinetRight });
            for (Norvex::AudioProcessor* block : passing)
            {
                block->setProcessingState (Norvex::AudioProcessor::Bypassed, true);
                block->setActiveProcessingState (Norvex::AudioProcessor::Bypassed);
            }
        }));
}

const IdleCase cases[] = {
    { "built-in program, mono", 0, [] (Processor&) {}, true },
    { "built-in program, stereo", 2, [] (Processor&) {}, true },
    { "amplifier trace", 1, [] (Processor& p) { loadAmplifierTrace (p); }, true, {}, true },
    // Every block at rest: the guitar chain passes its input through and the reverb is off. Halfway
    // through the silence the delay is switched on: the instance works again from that block.
    { "guitar chain passing through, reverb off", 1,
      [] (Processor& p)
      {
          setHost (p, Norvex::AudioRig::reverbStatusIndex, 0.0f);
          ASSERT_TRUE (p.getRig().configureBlocksHere (
              [] (Norvex::RigBlocks& b)
              {
                  b.tracer.setProcessingState (Norvex::AudioProcessor::Bypassed, true);
                  b.tracer.setActiveProcessingState (Norvex::AudioProcessor::Bypassed);
              }));
      },
      true, [] (Processor& p) { turnOn (p, { Norvex::AudioRig::delayStatusIndex }); } },
    { "compressor and matching equaliser, mono to stereo", 1, [] (Processor& p) { compressAndMatch (p, false); },
      true },
    { "compressor and matching equaliser, stereo", 2, [] (Processor& p) { compressAndMatch (p, false); }, true },
    { "compressor, post and matching equalisers", 1, [] (Processor& p) { compressAndMatch (p, true); }, true },
    { "compressor, post and matching equalisers, stereo", 2, [] (Processor& p) { compressAndMatch (p, true); }, true },
    { "compressor, equalisers and cabinets", 1, [] (Processor& p) { compressAndMatch (p, true, true); }, true },
    { "compressor, equalisers and cabinets, stereo", 2, [] (Processor& p) { compressAndMatch (p, true, true); }, true },
    { "long reverb", 1,
      [] (Processor& p)
      {
          turnOn (p, { Norvex::AudioRig::reverbStatusIndex });
          setHost (p, ControlMap::hostIndex ("Reverb Time"), 1.0f);
      },
      false },
    { "space reverb", 1,
      [] (Processor& p)
      {
          turnOn (p, { Norvex::AudioRig::spaceReverbStatusIndex });
          setHost (p, ControlMap::hostIndex ("Spaceverb Time"), 1.0f);
      },
      false },
    { "delay at long feedback", 1,
      [] (Processor& p)
      {
          turnOn (p, { Norvex::AudioRig::delayStatusIndex });
          setHost (p, ControlMap::hostIndex ("Delay Feedback"), 0.95f);
      },
      false },
    { "modulation", 2,
      [] (Processor& p)
      {
          turnOn (p, { Norvex::AudioRig::chorusStatusIndex, Norvex::AudioRig::flangerStatusIndex,
                       Norvex::AudioRig::phaserStatusIndex, Norvex::AudioRig::tremoloStatusIndex });
      },
      true },
    { "modulation, mono", 0,
      [] (Processor& p)
      {
          turnOn (p, { Norvex::AudioRig::chorusStatusIndex, Norvex::AudioRig::flangerStatusIndex,
                       Norvex::AudioRig::phaserStatusIndex, Norvex::AudioRig::tremoloStatusIndex });
      },
      true },
    { "modulation, mono to stereo", 1,
      [] (Processor& p)
      {
          turnOn (p, { Norvex::AudioRig::chorusStatusIndex, Norvex::AudioRig::flangerStatusIndex,
                       Norvex::AudioRig::phaserStatusIndex, Norvex::AudioRig::tremoloStatusIndex });
      },
      true },
    { "delay", 1, [] (Processor& p) { turnOn (p, { Norvex::AudioRig::delayStatusIndex }); }, true },
    { "doubler", 1, [] (Processor& p) { turnOn (p, { Norvex::AudioRig::doublerStatusIndex }); }, true },
    { "noise gate, stereo", 2, [] (Processor& p) { setHost (p, Norvex::AudioRig::noiseGateThresholdIndex, 0.5f); },
      true },
    { "delay after the amplifier", 1,
      [] (Processor& p)
      {
          turnOn (p, { Norvex::AudioRig::delayStatusIndex });
          setHost (p, Norvex::AudioRig::delayPositionIndex, 1.0f);
      },
      true },
    { "delay, mono", 0, [] (Processor& p) { turnOn (p, { Norvex::AudioRig::delayStatusIndex }); }, true },
    { "delay, stereo", 2, [] (Processor& p) { turnOn (p, { Norvex::AudioRig::delayStatusIndex }); }, true },
    { "plate reverb", 1, [] (Processor& p) { p.setProgramMetadata (reverbAlgorithmKey, Norvex::Variant ("Plate")); },
      true },
    { "hall reverb, stereo", 2,
      [] (Processor& p) { p.setProgramMetadata (reverbAlgorithmKey, Norvex::Variant ("Hall")); }, true },
    // The fuzz holds its circuit once it rests: woken long after, it plays as continuous play does.
    { .name = "fuzz, woken eight seconds after the rig rested",
      .routing = 1,
      .setUp = [] (Processor& p) { setHost (p, ControlMap::hostIndex ("FuzzStatus"), 1.0f); },
      .mustGoIdle = true,
      .wakeSecondsAfterRest = 8.0 },
    // Four seconds of faint input between two stretches of the tone, long enough for the fuzz to
    // count itself at rest: it never fell silent, so it plays its model's own output.
    { .name = "fuzz, a faint input that never falls silent before the silence",
      .routing = 1,
      .setUp = [] (Processor& p) { setHost (p, ControlMap::hostIndex ("FuzzStatus"), 1.0f); },
      .mustGoIdle = true,
      .faintBlocks = int (4.0 * rate) / blockSize },
};

// A program of the table of block families: each is played in the three routings and must rest
// within five seconds of its output falling below -120 dBFS.
struct FamilyProgram
{
    const char* name;
    std::function<void (Processor&)> setUp;
    bool loadsTrace = false;
    int stompSlot = -1;
    bool restsSoon = true;
};

void onWithModel (Processor& p, int status, const Norvex::String& key, const Norvex::String& model)
{
    turnOn (p, { status });
    p.setProgramMetadata (key, Norvex::Variant (model));
}

FamilyProgram stompProgram (const char* name, int status)
{
    return { name, [status] (Processor& p) { setHost (p, status, 1.0f); } };
}

const FamilyProgram reverbPrograms[] = {
    { "built-in program", [] (Processor&) {} },
    { "plate reverb", [] (Processor& p) { p.setProgramMetadata (reverbAlgorithmKey, Norvex::Variant ("Plate")); } },
    { "hall reverb", [] (Processor& p) { p.setProgramMetadata (reverbAlgorithmKey, Norvex::Variant ("Hall")); } },
    // At its longest time the space reverb's tail sustains; below it the tail dies away.
    { "space reverb",
      [] (Processor& p)
      {
          turnOn (p, { Norvex::AudioRig::spaceReverbStatusIndex });
          setHost (p, ControlMap::hostIndex ("Spaceverb Time"), 0.5f);
          setHost (p, ControlMap::hostIndex ("Spaceverb Shimmer Level"), 0.0f);
      } },
    { "shimmer",
      [] (Processor& p)
      {
          turnOn (p, { Norvex::AudioRig::spaceReverbStatusIndex });
          setHost (p, ControlMap::hostIndex ("Spaceverb Time"), 0.5f);
          setHost (p, ControlMap::hostIndex ("Spaceverb Shimmer Delay"), 1.0f);
      } },
};

const FamilyProgram delayAndModulationPrograms[] = {
    { "delay", [] (Processor& p) { turnOn (p, { Norvex::AudioRig::delayStatusIndex }); } },
    { "analog delay",
      [] (Processor& p) { onWithModel (p, Norvex::AudioRig::delayStatusIndex, delayModelKey, delayModelAnalog); } },
    { "slapback delay",
      [] (Processor& p) { onWithModel (p, Norvex::AudioRig::delayStatusIndex, delayModelKey, delayModelSlapback); } },
    { "cassette delay",
      [] (Processor& p) { onWithModel (p, Norvex::AudioRig::delayStatusIndex, delayModelKey, delayModelCassette); } },
    { "50s echo",
      [] (Processor& p) { onWithModel (p, Norvex::AudioRig::delayStatusIndex, delayModelKey, delayModel50sEcho); } },
    { "chorus", [] (Processor& p) { turnOn (p, { Norvex::AudioRig::chorusStatusIndex }); } },
    { "ensemble chorus", [] (Processor& p)
      { onWithModel (p, Norvex::AudioRig::chorusStatusIndex, chorusModelKey, chorusModelEnsemble); } },
    { "juno chorus",
      [] (Processor& p) { onWithModel (p, Norvex::AudioRig::chorusStatusIndex, chorusModelKey, chorusModelJuno); } },
    { "spring chorus",
      [] (Processor& p) { onWithModel (p, Norvex::AudioRig::chorusStatusIndex, chorusModelKey, chorusModelSpring); } },
    { "phaser chorus", [] (Processor& p)
      { onWithModel (p, Norvex::AudioRig::chorusStatusIndex, chorusModelKey, chorusModelPhaserChorus); } },
    { "flanger", [] (Processor& p) { turnOn (p, { Norvex::AudioRig::flangerStatusIndex }); } },
    { "phaser", [] (Processor& p) { turnOn (p, { Norvex::AudioRig::phaserStatusIndex }); } },
    { "tremolo", [] (Processor& p) { turnOn (p, { Norvex::AudioRig::tremoloStatusIndex }); } },
    { "doubler", [] (Processor& p) { turnOn (p, { Norvex::AudioRig::doublerStatusIndex }); } },
};

const FamilyProgram chainPrograms[] = {
    stompProgram ("Comp Status", ControlMap::hostIndex ("Comp Status")),
    stompProgram ("Od1 Status", ControlMap::hostIndex ("Od1 Status")),
    // With these two overdrives on, the amplifier's output takes seconds to fall from -120 dBFS to
    // the bottom of the range: the cabinets rest once it gives exact zeros.
    stompProgram ("Od2 Status", ControlMap::hostIndex ("Od2 Status")),
    stompProgram ("Od3 Status", ControlMap::hostIndex ("Od3 Status")),
    // The fuzz holds its circuit once it rests (run on, its solution wanders around its operating point).
    stompProgram ("FuzzStatus", ControlMap::hostIndex ("FuzzStatus")),
    stompProgram ("Boost1 Status", ControlMap::hostIndex ("Boost1 Status")),
    stompProgram ("Boost2 Status", ControlMap::hostIndex ("Boost2 Status")),
    stompProgram ("Od4 Status", ControlMap::hostIndex ("Od4 Status")),
    stompProgram ("Dist1 Status", ControlMap::hostIndex ("Dist1 Status")),
    stompProgram ("Volume Pedal Status", ControlMap::hostIndex ("Volume Pedal Status")),
    stompProgram ("Wha1 Status", ControlMap::hostIndex ("Wha1 Status")),
    { "first cabinet alone", [] (Processor& p) { setHost (p, ControlMap::hostIndex ("Cab2Status"), 0.0f); } },
    { "second cabinet alone", [] (Processor& p) { setHost (p, ControlMap::hostIndex ("CabStatus"), 0.0f); } },
};

// The four tremolo models (oversampled), the octaver, the transposer at a shift on each of its
// algorithms, and the tuner reading (or muting) the input.
void shiftBothTransposers (Processor& p, const char* algorithm)
{
    for (auto* transposer : { &p.getRig().blocks().transposerLeft, &p.getRig().blocks().transposerRight })
    {
        p.getRig().setBlockParameter (*transposer, Norvex::Transposer::ShiftParameter, 0.3f);
        if (algorithm != nullptr)
            p.getRig().setBlockMetadata (*transposer, Norvex::String ("Algorithm"), Norvex::Variant (algorithm));
    }
}

void tunerOn (Processor& p, bool muted)
{
    auto& tuner = p.getRig().blocks().tuner;
    p.getRig().setBlockParameter (tuner, Norvex::GuitarTuner::StatusParameter, 1.0f);
    p.getRig().setBlockParameter (tuner, Norvex::GuitarTuner::MuteParameter, muted ? 1.0f : 0.0f);
}

const FamilyProgram tremoloAndPitchPrograms[] = {
    { "pump tremolo",
      [] (Processor& p) { onWithModel (p, Norvex::AudioRig::tremoloStatusIndex, tremoloModelKey, tremoloModelPump); } },
    { "vintage tremolo", [] (Processor& p)
      { onWithModel (p, Norvex::AudioRig::tremoloStatusIndex, tremoloModelKey, tremoloModelVintage); } },
    { "vowel tremolo", [] (Processor& p)
      { onWithModel (p, Norvex::AudioRig::tremoloStatusIndex, tremoloModelKey, tremoloModelVowel); } },
    { "doppler tremolo", [] (Processor& p)
      { onWithModel (p, Norvex::AudioRig::tremoloStatusIndex, tremoloModelKey, tremoloModelDoppler); } },
    { "octaver",
      [] (Processor& p)
      {
          setHost (p, ControlMap::hostIndex ("Octaver Status"), 1.0f);
          setHost (p, ControlMap::hostIndex ("Octaver Shift"), 0.0f);
      } },
    { "transposer", [] (Processor& p) { shiftBothTransposers (p, nullptr); } },
    { "transposer, vocoder",
      [] (Processor& p) { shiftBothTransposers (p, Norvex::PitchShifterAlgorithms::lowQualityName); } },
    { "tuner", [] (Processor& p) { tunerOn (p, false); } },
    { "tuner muted", [] (Processor& p) { tunerOn (p, true); } },
};

// A trace in each slot: the amplifier's (with the player's own cabinet, or through the chain's cabinet
// section) and each stomp's.
const FamilyProgram tracePrograms[] = {
    { "amplifier trace with its cabinet", loadAmplifierTraceWithCabinet, true },
    { "amplifier trace through the chain's cabinets", loadAmplifierTrace, true },
    { "amplifier trace through the chain's cabinets, external responses",
      [] (Processor& p)
      {
          loadAmplifierTrace (p);
          loadExternalResponsesIntoTheChainsCabinets (p);
      },
      true },
    { "stomp trace 1", [] (Processor& p) { loadStompTrace (p, 0); }, true, 0 },
    { "stomp trace 2", [] (Processor& p) { loadStompTrace (p, 1); }, true, 1 },
    { "stomp trace 3", [] (Processor& p) { loadStompTrace (p, 2); }, true, 2 },
};

constexpr int blocksOf (double seconds, int size = blockSize)
{
    return int (seconds * rate) / size;
}

void reverbOff (Processor& p)
{
    setHost (p, Norvex::AudioRig::reverbStatusIndex, 0.0f);
}

// The built-in program through a silence that lasts the seconds given, whenever the rig went idle.
IdleCase lastingSilence (const char* name, int routing, double seconds)
{
    IdleCase c { name, routing, [] (Processor&) {}, true };
    c.silentBlocks = blocksOf (seconds);
    c.fixedSilence = true;
    return c;
}

// The built-in program through long silences: its amplifier rests after two seconds of input and
// output within the inaudible level, its reverb half a second after its tail fell that far. The
// rows named after their silence last that long whenever the rig went idle.
const IdleCase longSilenceCases[] = {
    { "built-in program, reverb off, mono", 0, reverbOff, true, {}, false, blocksOf (30.0) },
    { "built-in program, reverb off, mono to stereo", 1, reverbOff, true, {}, false, blocksOf (30.0) },
    { "built-in program, reverb off, stereo", 2, reverbOff, true, {}, false, blocksOf (30.0) },
    { "built-in program, reverb off, delay on in the silence", 1, reverbOff, true,
      [] (Processor& p) { turnOn (p, { Norvex::AudioRig::delayStatusIndex }); }, false, blocksOf (30.0) },
    { "built-in program, reverb off, reverb on in the silence", 1, reverbOff, true,
      [] (Processor& p) { setHost (p, Norvex::AudioRig::reverbStatusIndex, 1.0f); }, false, blocksOf (30.0) },
    // A tone control turned after the amplifier rested starts a glide of its tone stack (about 15 ms):
    // short blocks ask whether every block rests before it ends. (At its top the control's taper is
    // too flat for the end of a glide to show.)
    { "built-in program, reverb off, treble turned down in the silence, 128-sample blocks", 1,
      [] (Processor& p)
      {
          reverbOff (p);
          setHost (p, ControlMap::hostIndex ("Preamp Treble"), 1.0f);
      },
      true, [] (Processor& p) { setHost (p, ControlMap::hostIndex ("Preamp Treble"), 0.2f); }, false,
      blocksOf (30.0, 128), 128 },
    // The same for a stomp's knob; with the overdrive on, the amplifier takes some 11 s to rest.
    { "built-in program, reverb off, overdrive tone turned in the silence, 128-sample blocks", 1,
      [] (Processor& p)
      {
          reverbOff (p);
          setHost (p, ControlMap::hostIndex ("Od2 Status"), 1.0f);
          setHost (p, ControlMap::hostIndex ("Od2 Tone"), 0.9f);
      },
      true, [] (Processor& p) { setHost (p, ControlMap::hostIndex ("Od2 Tone"), 0.1f); }, false, blocksOf (60.0, 128),
      128, false },
    lastingSilence ("built-in program, mono, 30 s", 0, 30.0),
    lastingSilence ("built-in program, mono to stereo, 30 s", 1, 30.0),
    lastingSilence ("built-in program, stereo, 30 s", 2, 30.0),
    lastingSilence ("built-in program, mono to stereo, 120 s", 1, 120.0),
};
// The built-in program of an instance that finds no core pack installed: it plays the program's own
// values, as the pack's preset would have set them.
const IdleCase withoutCorePackCases[] = {
    { "built-in program without the core pack, mono", 0, [] (Processor&) {}, true },
    { "built-in program without the core pack, mono to stereo", 1, [] (Processor&) {}, true },
    { "built-in program without the core pack, stereo", 2, [] (Processor&) {}, true },
};
} // namespace idle_tests

using namespace idle_tests;

namespace
{
void expectIdlingPlaysAsContinuous (const IdleCase& c)
{
    SCOPED_TRACE (c.name);
    // The idling instance first: the silence ends some seconds after it went idle (with a change in
    // the silence, each half does), and continuous play gets the same silence.
    const SilencePlan longest { c.midSilenceChange ? c.silentBlocks / 2 : c.silentBlocks,
                                c.midSilenceChange ? c.silentBlocks - c.silentBlocks / 2 : 0,
                                c.fixedSilence ? -1.0 : c.wakeSecondsAfterRest };
    const Render idling = render (c, true, longest);
    const Render continuous = render (c, false, { idling.silenceBefore, idling.silenceAfter });
    EXPECT_FALSE (continuous.wentIdle);
    if (c.loadsTrace)
    {
        ASSERT_TRUE (continuous.tracePlays && idling.tracePlays);
    }
    // Until the input first falls silent, every sample is the same and the rig never rests; afterwards
    // a block that rested may have left out what could no longer be heard.
    const int signal = signalBlocks (c);
    const size_t leadIn = size_t (signal * c.blockSize * 2);
    for (int b = 0; b < signal; ++b)
        EXPECT_FALSE (idling.idleAfter[size_t (b)]) << "idle after block " << b << " of the signal";
    ASSERT_EQ (continuous.output.size(), idling.output.size());
    const size_t first = firstDifference (continuous.output, idling.output);
    EXPECT_GE (first, leadIn) << "first difference at sample " << first << " of " << continuous.output.size();
    EXPECT_LE (largestDifference (continuous.output, idling.output), restTolerance)
        << "first difference at sample " << first << " of " << continuous.output.size();
    ASSERT_EQ (continuous.meters.size(), idling.meters.size());
    for (size_t i = 0; i < continuous.meters.size(); ++i)
        EXPECT_NEAR (continuous.meters[i], idling.meters[i], restTolerance) << "readout " << i;
    if (c.mustGoIdle)
    {
        EXPECT_TRUE (idling.wentIdle) << "not at rest: " << idling.restless;
        EXPECT_TRUE (c.midSilenceChange ? idling.idleBeforeChange : idling.idleAtEnd)
            << "not at rest: " << idling.restless;
        // The first block of the silence from which continuous play stays below -120 dBFS, and the
        // block the idling instance first rests after, counted in blocks.
        const int silenceEnd = signal + idling.silenceBefore;
        int quietFrom = silenceEnd;
        while (quietFrom > signal && continuous.blockPeaks[size_t (quietFrom - 1)] < quietLevel)
            --quietFrom;
        int idleFrom = signal;
        while (idleFrom < silenceEnd && ! idling.idleAfter[size_t (idleFrom)])
            ++idleFrom;
        EXPECT_LT (quietFrom, silenceEnd) << "the output never fell below -120 dBFS";
        if (c.restsSoon)
        {
            EXPECT_LE (idleFrom - quietFrom, int (secondsToRest * rate) / c.blockSize)
                << "quiet from block " << quietFrom << ", idle from block " << idleFrom;
        }
    }
}
} // namespace

// An instance that goes idle on digital silence plays every sample as the one that never does, and
// leaves the meters, the tuner and the latency where it leaves them; where every block rests, it goes
// idle (before a change in the silence, or by the end).
TEST (ProcessorIdle, SilenceSkipsTheBlocksWithoutChangingASample)
{
    for (const auto& c : cases)
        expectIdlingPlaysAsContinuous (c);
}

TEST (ProcessorIdle, LongSilencesOfTheBuiltInProgramChangeNoSample)
{
    for (const auto& c : longSilenceCases)
        expectIdlingPlaysAsContinuous (c);
}

// Run where the test program installed no pack (see the test program's main).
TEST (ProcessorIdleWithoutCorePack, TheBuiltInProgramRestsAndPlaysAsContinuous)
{
    if (! corvane::test::runsWithoutCorePack())
        GTEST_SKIP() << "the core pack is installed in this run";
    {
        Processor probe;
        ASSERT_LT (probe.getServices().packs->findPack (ProcessorMetadata::builtInPackName), 0);
    }
    for (const auto& c : withoutCorePackCases)
        expectIdlingPlaysAsContinuous (c);
}

namespace
{
// Every program of a table in one routing: its instance rests within five seconds of its output
// falling below -120 dBFS, and plays within -140 dBFS of continuous play.
void expectEveryProgramRests (const FamilyProgram* programs, size_t count, int routing)
{
    static const char* const routings[] = { "mono", "mono to stereo", "stereo" };
    static constexpr double wakeSecondsByRouting[] = { 4.0, 3.0, 2.0 };
    for (size_t i = 0; i < count; ++i)
    {
        const FamilyProgram& program = programs[i];
        const std::string name = std::string (program.name) + ", " + routings[routing];
        IdleCase c { name.c_str(), routing, program.setUp, true };
        // Each routing wakes its programs at another time after they rested.
        c.wakeSecondsAfterRest = wakeSecondsByRouting[routing];
        c.loadsTrace = program.loadsTrace;
        c.stompSlot = program.stompSlot;
        c.restsSoon = program.restsSoon;
        expectIdlingPlaysAsContinuous (c);
    }
}

// The routing: 0 mono, 1 mono to stereo, 2 stereo. Each routing is a suite of its own, so that the
// tables' long renders spread over the test runner's jobs.
class ProcessorIdleFamilies : public testing::TestWithParam<int>
{
};
} // namespace

TEST_P (ProcessorIdleFamilies, EveryReverbRests)
{
    expectEveryProgramRests (reverbPrograms, std::size (reverbPrograms), GetParam());
}

TEST_P (ProcessorIdleFamilies, EveryDelayAndModulationEffectRests)
{
    expectEveryProgramRests (delayAndModulationPrograms, std::size (delayAndModulationPrograms), GetParam());
}

INSTANTIATE_TEST_SUITE_P (Mono, ProcessorIdleFamilies, testing::Values (0));
INSTANTIATE_TEST_SUITE_P (MonoToStereo, ProcessorIdleFamilies, testing::Values (1));
INSTANTIATE_TEST_SUITE_P (Stereo, ProcessorIdleFamilies, testing::Values (2));

namespace
{
// The guitar chain's stomps and cabinets and the traces, which load and play a network, in suites of
// their own beside the families' (each suite a test runner's job with its own time-out).
class ProcessorIdleChain : public testing::TestWithParam<int>
{
};
} // namespace

TEST_P (ProcessorIdleChain, EveryStompAndCabinetRests)
{
    expectEveryProgramRests (chainPrograms, std::size (chainPrograms), GetParam());
}

TEST_P (ProcessorIdleChain, ATraceInEverySlotRests)
{
    expectEveryProgramRests (tracePrograms, std::size (tracePrograms), GetParam());
}

INSTANTIATE_TEST_SUITE_P (Mono, ProcessorIdleChain, testing::Values (0));
INSTANTIATE_TEST_SUITE_P (MonoToStereo, ProcessorIdleChain, testing::Values (1));
INSTANTIATE_TEST_SUITE_P (Stereo, ProcessorIdleChain, testing::Values (2));

namespace
{
// The tremolo models and the pitch blocks, in suites of their own beside the families' (each suite
// a test runner's job with its own time-out).
class ProcessorIdleTremoloAndPitch : public testing::TestWithParam<int>
{
};
} // namespace

TEST_P (ProcessorIdleTremoloAndPitch, EveryTremoloModelAndPitchBlockRests)
{
    expectEveryProgramRests (tremoloAndPitchPrograms, std::size (tremoloAndPitchPrograms), GetParam());
}

INSTANTIATE_TEST_SUITE_P (Mono, ProcessorIdleTremoloAndPitch, testing::Values (0));
INSTANTIATE_TEST_SUITE_P (MonoToStereo, ProcessorIdleTremoloAndPitch, testing::Values (1));
INSTANTIATE_TEST_SUITE_P (Stereo, ProcessorIdleTremoloAndPitch, testing::Values (2));
