#pragma once

#include "CorvaneTracer.h"
#include "dsp/effects/NoiseGate.h"
#include "dsp/effects/PeakMeters.h"
#include "dsp/effects/delay/GuitarDoubler.h"
#include "dsp/effects/delay/MultimodeDelay.h"
#include "dsp/effects/modulation/Chorus.h"
#include "dsp/effects/modulation/Flanger.h"
#include "dsp/effects/modulation/MultimodeChorus.h"
#include "dsp/effects/modulation/MultimodeTremolo.h"
#include "dsp/effects/modulation/Phaser.h"
#include "dsp/effects/modulation/Tremolo.h"
#include "dsp/effects/pitch/GuitarTuner.h"
#include "dsp/effects/pitch/Transposer.h"
#include "dsp/reverbs/FilteredPingPongDelayEffect.h"
#include "dsp/reverbs/MultiReverb.h"
#include "dsp/reverbs/SpaceReverbV1.h"
#include "framework/dsp/DelayLine.h"
#include "zezida_voradi/player/NeuralTracePlayer.h"

#include <atomic>
#include <cstdint>

namespace Norvex
{
// What the rig plays with: its levels and routing, its meters and every block, in the order they are
// built (and destroyed in reverse). The rig owns them and is the only one that writes them; everyone
// else reads them through AudioRig::blocks(), which is const, and changes them through the rig's calls.
struct RigBlocks
{
    using PingPongDelay = FilteredPingPongDelayEffect<double, DelayLine>;

    // Latest-value cells of their own: the audio thread reads each once a block.
    std::atomic<float> inputGain { 2.0f };  // the input level setting at its centre: +6 dB
    std::atomic<float> outputGain { 1.0f }; // the output level at its centre: 0 dB
    std::atomic<int32_t> routing { 0 };     // 0 mono, 1 mono to stereo, 2 stereo
    PeakHolder<float> inputPeak;
    GuitarTuner tuner { String ("Guitar Tuner") };
    // Pairs: the left one also plays alone in mono.
    Transposer transposerLeft { String ("Transposer") };
    Transposer transposerRight { String ("Transposer") };
    NoiseGate noiseGateLeft { String ("Noise Gate") };
    NoiseGate noiseGateRight { String ("Noise Gate") };
    // The guitar chain: stomps, amplifier, cabinets and equalisers.
    CorvaneTracer tracer;
    // Threes: a pair before the amplifier, then the one after it (which also widens mono to stereo).
    PingPongDelay pingPongDelayPreLeft { String ("Filtered Ping Pong Delay") };
    PingPongDelay pingPongDelayPreRight { String ("Filtered Ping Pong Delay") };
    PingPongDelay pingPongDelayPost { String ("Filtered Ping Pong Delay") };
    MultimodeDelay multimodeDelayPreLeft;
    MultimodeDelay multimodeDelayPreRight;
    MultimodeDelay multimodeDelayPost;
    MultiReverb reverbPreLeft { String ("Multi Reverb") };
    MultiReverb reverbPreRight { String ("Multi Reverb") };
    MultiReverb reverbPost { String ("Multi Reverb") };
    SpaceReverbV1 spaceReverb { String ("Space Reverb V1") };
    GuitarDoubler doubler;
    Chorus chorusLeft;
    Chorus chorusRight;
    MultimodeChorus multimodeChorus;
    Flanger flangerLeft;
    Flanger flangerRight;
    Phaser phaserLeft;
    Phaser phaserRight;
    Tremolo tremoloLeft;
    Tremolo tremoloRight;
    MultimodeTremolo multimodeTremolo;
    // Plays the trace being made in the Neural Tracer, so the user hears it while it is traced.
    NeuralTracePlayer previewTracePlayer { String ("Neural Tracer Preview Player") };
    // Set while the tracer wizard's "Preview Trace" is on and the wizard shows: the block function
    // plays the trace being made (the editor sets it, the audio thread reads it once a block).
    std::atomic<bool> tracerOpen { false };
    // The input meters, then the output meters (left, right each).
    PeakDetector<float> levelMeters[4];
};
} // namespace Norvex
