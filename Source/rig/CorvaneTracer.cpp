#include "rig/CorvaneTracer.h"

#include "dsp/amps/core/CorvaneCore.h"
#include "dsp/amps/tonestacks/BaxandallTonestack.h"
#include "dsp/amps/tonestacks/FMVTonestack.h"
#include "dsp/cabinets/Azimut.h"
#include "dsp/cabinets/Azimut4.h"
#include "dsp/cabinets/ExternalIRPathKey.h"
#include "dsp/cabinets/ImpulseResponseText.h"
#include "dsp/effects/pitch/PitchShifterAlgorithms.h"
#include "framework/core/AudioFile.h"
#include "framework/dsp/OversamplerStages.h"
#include "zezida_voradi/player/SinglePrecisionStage.h"
#include "zezida_voradi/player/TraceMetadataNames.h"
#include "zezida_voradi/player/TraceTonestacks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Norvex
{

namespace
{
struct TracerParameter
{
    int id;
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
};

// Every declared id (9 and 103 keep the placeholders), with its range and normalised default.
constexpr TracerParameter tracerParameters[] = {
    { 0, "Status", 0.0f, 1.0f, 1.0f },
    { 1, "Stomps Status", 0.0f, 1.0f, 1.0f },
    { 2, "PreEq Status", 0.0f, 1.0f, 1.0f },
    { 3, "Preamp Status", 0.0f, 1.0f, 1.0f },
    { 4, "Tonestack Status", 0.0f, 1.0f, 1.0f },
    { 5, "Poweramp Status", 0.0f, 1.0f, 1.0f },
    { 6, "Amplifier Status", 0.0f, 1.0f, 1.0f },
    { 7, "Cabinet Status", 0.0f, 1.0f, 1.0f },
    { 8, "PostEq Status", 0.0f, 1.0f, 1.0f },
    { 10, "Octaver Status", 0.0f, 1.0f, 0.0f },
    { 11, "Octaver Shift", 0.0f, 1.0f, 1.0f },
    { 12, "Octaver Semitone Mode", 0.0f, 1.0f, 1.0f },
    { 13, "Octaver Dry Level", 0.0f, 1.0f, 0.0f },
    { 14, "Octaver Wet Level", 0.0f, 1.0f, 1.0f },
    { 15, "Volume Pedal Status", 0.0f, 1.0f, 0.0f },
    { 16, "Volume Pedal Level", 0.0f, 1.0f, 1.0f },
    { 17, "Wah1 Status", 0.0f, 1.0f, 0.0f },
    { 18, "Wah1 Level", 0.0f, 1.0f, 0.5f },
    { 19, "Wah1 AutoBypass", 0.0f, 1.0f, 0.0f },
    { 20, "Compressor Status", 0.0f, 1.0f, 0.0f },
    { 21, "Compressor Threshold", 0.0f, 1.0f, 0.5f },
    { 22, "Compressor Ratio", 0.0f, 1.0f, 1.0f },
    { 23, "Compressor Attack", 0.0f, 1.0f, 0.5f },
    { 24, "Compressor Release", 0.0f, 1.0f, 0.5f },
    { 25, "Compressor Makeup Gain", 0.0f, 1.0f, 0.5f },
    { 26, "NeuralTracerStomp1Status", 0.0f, 1.0f, 0.0f },
    { 27, "NeuralTracerStomp1Gain", 0.0f, 1.0f, 0.5f },
    { 28, "NeuralTracerStomp1Volume", 0.0f, 1.0f, 0.5f },
    { 29, "NeuralTracerStomp1Tone1", 0.0f, 1.0f, 0.5f },
    { 30, "NeuralTracerStomp1Tone2", 0.0f, 1.0f, 0.5f },
    { 31, "NeuralTracerStomp1Tone3", 0.0f, 1.0f, 0.5f },
    { 32, "NeuralTracerStomp2Status", 0.0f, 1.0f, 0.0f },
    { 33, "NeuralTracerStomp2Gain", 0.0f, 1.0f, 0.5f },
    { 34, "NeuralTracerStomp2Volume", 0.0f, 1.0f, 0.5f },
    { 35, "NeuralTracerStomp2Tone1", 0.0f, 1.0f, 0.5f },
    { 36, "NeuralTracerStomp2Tone2", 0.0f, 1.0f, 0.5f },
    { 37, "NeuralTracerStomp2Tone3", 0.0f, 1.0f, 0.5f },
    { 38, "NeuralTracerStomp3Status", 0.0f, 1.0f, 0.0f },
    { 39, "NeuralTracerStomp3Gain", 0.0f, 1.0f, 0.5f },
    { 40, "NeuralTracerStomp3Volume", 0.0f, 1.0f, 0.5f },
    { 41, "NeuralTracerStomp3Tone1", 0.0f, 1.0f, 0.5f },
    { 42, "NeuralTracerStomp3Tone2", 0.0f, 1.0f, 0.5f },
    { 43, "NeuralTracerStomp3Tone3", 0.0f, 1.0f, 0.5f },
    { 44, "Od1 Status", 0.0f, 1.0f, 0.0f },
    { 45, "Od1 Gain", 0.0f, 1.0f, 0.5f },
    { 46, "Od1 Tone", 0.0f, 1.0f, 0.5f },
    { 47, "Od1 Level", 0.0f, 1.0f, 0.5f },
    { 48, "Od2 Status", 0.0f, 1.0f, 0.0f },
    { 49, "Od2 Gain", 0.0f, 1.0f, 0.5f },
    { 50, "Od2 Tone", 0.0f, 1.0f, 0.5f },
    { 51, "Od2 Level", 0.0f, 1.0f, 0.5f },
    { 52, "Od3 Status", 0.0f, 1.0f, 0.0f },
    { 53, "Od3 Gain", 0.0f, 1.0f, 0.5f },
    { 54, "Od3 Bass", 0.0f, 1.0f, 0.5f },
    { 55, "Od3 Treble", 0.0f, 1.0f, 0.5f },
    { 56, "Od3 Level", 0.0f, 1.0f, 0.5f },
    { 57, "Boost1 Status", 0.0f, 1.0f, 0.0f },
    { 58, "Boost1 Level", 0.0f, 1.0f, 0.5f },
    { 59, "Od4 Status", 0.0f, 1.0f, 0.0f },
    { 60, "Od4 Gain", 0.0f, 1.0f, 0.5f },
    { 61, "Od4 Bright", 0.0f, 1.0f, 0.5f },
    { 62, "Od4 Attack", 0.0f, 1.0f, 0.5f },
    { 63, "Od4 Level", 0.0f, 1.0f, 0.5f },
    { 64, "Dist1 Status", 0.0f, 1.0f, 0.0f },
    { 65, "Dist1 Gain", 0.0f, 1.0f, 0.5f },
    { 66, "Dist1 Low", 0.0f, 1.0f, 0.5f },
    { 67, "Dist1 High", 0.0f, 1.0f, 0.5f },
    { 68, "Dist1 Level", 0.0f, 1.0f, 0.5f },
    { 69, "FuzzStatus", 0.0f, 1.0f, 0.0f },
    { 70, "FuzzLoudness", 0.0f, 1.0f, 0.5f },
    { 71, "FuzzSustain", 0.0f, 1.0f, 0.5f },
    { 72, "FuzzFilter", 0.0f, 1.0f, 0.5f },
    { 73, "FuzzScoop", 0.0f, 1.0f, 0.5f },
    { 74, "FuzzCrunch", 0.0f, 1.0f, 0.5f },
    { 75, "FuzzClip", 0.0f, 1.0f, 0.0f },
    { 76, "FuzzVoice", 0.0f, 1.0f, 0.0f },
    { 77, "FuzzImpedance", 0.0f, 1.0f, 0.2f },
    { 78, "Boost2 Status", 0.0f, 1.0f, 0.0f },
    { 79, "Boost2 Band1 Level", 0.0f, 1.0f, 0.5f },
    { 80, "Boost2 Band2 Level", 0.0f, 1.0f, 0.5f },
    { 81, "Boost2 Band3 Level", 0.0f, 1.0f, 0.5f },
    { 82, "Boost2 Band4 Level", 0.0f, 1.0f, 0.5f },
    { 83, "Boost2 Band5 Level", 0.0f, 1.0f, 0.5f },
    { 84, "Boost2 Band6 Level", 0.0f, 1.0f, 0.5f },
    { 85, "Pre Eq Hp Freq", 0.0f, 1.0f, 0.0f },
    { 86, "Pre Eq Ls Freq", 0.0f, 1.0f, 0.5f },
    { 87, "Pre Eq Ls Gain", 0.0f, 1.0f, 0.5f },
    { 88, "Pre Eq P1 Freq", 0.0f, 1.0f, 0.5f },
    { 89, "Pre Eq P1 Gain", 0.0f, 1.0f, 0.5f },
    { 90, "Pre Eq P1 Q", 0.0f, 1.0f, 0.5f },
    { 91, "Pre Eq P2 Freq", 0.0f, 1.0f, 0.5f },
    { 92, "Pre Eq P2 Gain", 0.0f, 1.0f, 0.5f },
    { 93, "Pre Eq P2 Q", 0.0f, 1.0f, 0.5f },
    { 94, "Pre Eq Hs Freq", 0.0f, 1.0f, 0.5f },
    { 95, "Pre Eq Hs Gain", 0.0f, 1.0f, 0.5f },
    { 96, "Pre Eq Lp Freq", 0.0f, 1.0f, 1.0f },
    { 97, "Pre Eq Level", 0.0f, 1.0f, 0.5f },
    { 98, "Preamp Gain", 0.0f, 1.0f, 0.5f },
    { 99, "Preamp Bass", 0.0f, 1.0f, 0.5f },
    { 100, "Preamp Mids", 0.0f, 1.0f, 0.5f },
    { 101, "Preamp Treble", 0.0f, 1.0f, 0.5f },
    { 102, "Preamp Volume", 0.0f, 1.0f, 0.5f },
    { 104, "Poweramp Resonance", 0.0f, 1.0f, 0.5f },
    { 105, "Poweramp Presence", 0.0f, 1.0f, 0.5f },
    { 106, "Poweramp Bias", 0.0f, 1.0f, 0.5f },
    { 107, "Poweramp Sag", 0.0f, 1.0f, 0.0f },
    { 108, "Poweramp Level", 0.0f, 1.0f, 0.5f },
    { 109, "Direct Dry Level", 0.0f, 1.0f, 0.0f },
    { 110, "AmpStatus", 0.0f, 1.0f, 1.0f },
    { 111, "Cab Mic X Position", 0.0f, 1.0f, 0.5f },
    { 112, "Cab Mic Y Position", 0.0f, 1.0f, 0.5f },
    { 113, "Cab Mic Z Position", 0.0f, 1.0f, 0.0f },
    { 114, "Cab Mic Angle", 0.0f, 1.0f, 0.0f },
    { 115, "Cab Resonance", 0.0f, 1.0f, 0.0f },
    { 116, "Cab HPF", 0.0f, 1.0f, 0.0f },
    { 117, "Cab LPF", 0.0f, 1.0f, 1.0f },
    { 118, "CabLevel", 0.0f, 1.0f, 0.5f },
    { 119, "CabPhase", 0.0f, 1.0f, 0.0f },
    { 120, "CabStatus", 0.0f, 1.0f, 1.0f },
    { 121, "Cab2MicXPosition", 0.0f, 1.0f, 0.5f },
    { 122, "Cab2MicYPosition", 0.0f, 1.0f, 0.5f },
    { 123, "Cab2MicZPosition", 0.0f, 1.0f, 0.0f },
    { 124, "Cab2MicAngle", 0.0f, 1.0f, 0.0f },
    { 125, "Cab2Resonance", 0.0f, 1.0f, 0.0f },
    { 126, "Cab2HPFFrequency", 0.0f, 1.0f, 0.0f },
    { 127, "Cab2LPFFrequency", 0.0f, 1.0f, 1.0f },
    { 128, "Cab2Level", 0.0f, 1.0f, 0.5f },
    { 129, "Cab2Phase", 0.0f, 1.0f, 0.0f },
    { 130, "Cab2Status", 0.0f, 1.0f, 1.0f },
    { 131, "CabsBalance", 0.0f, 1.0f, 0.5f },
    { 132, "Post Eq Hp Freq", 0.0f, 1.0f, 0.0f },
    { 133, "Post Eq Ls Freq", 0.0f, 1.0f, 0.5f },
    { 134, "Post Eq Ls Gain", 0.0f, 1.0f, 0.5f },
    { 135, "Post Eq P1 Freq", 0.0f, 1.0f, 0.5f },
    { 136, "Post Eq P1 Gain", 0.0f, 1.0f, 0.5f },
    { 137, "Post Eq P1 Q", 0.0f, 1.0f, 0.5f },
    { 138, "Post Eq P2 Freq", 0.0f, 1.0f, 0.5f },
    { 139, "Post Eq P2 Gain", 0.0f, 1.0f, 0.5f },
    { 140, "Post Eq P2 Q", 0.0f, 1.0f, 0.5f },
    { 141, "Post Eq Hs Freq", 0.0f, 1.0f, 0.5f },
    { 142, "Post Eq Hs Gain", 0.0f, 1.0f, 0.5f },
    { 143, "Post Eq Lp Freq", 0.0f, 1.0f, 1.0f },
    { 144, "Post Eq Level", 0.0f, 1.0f, 0.5f },
    { 145, "Matching Region Start", 0.0f, 1.0f, 0.0f },
    { 146, "Matching Region End", 0.0f, 1.0f, 1.0f },
    { 147, "Reference Level", -18.0f, 18.0f, 0.5f },
    { 148, "Direct Input Level", 0.0f, 1.0f, 0.5f },
    { 149, "Direct Output Level", -18.0f, 18.0f, 0.5f },
    { 150, "NoiseGateThreshold", 0.0f, 1.0f, 0.0f },
};

float decibelsToGain (float decibels)
{
    return std::pow (10.0f, 0.05f * decibels);
}
} // namespace

CorvaneTracer::CorvaneTracer()
    : ProgrammableSpecializedAudioProcessor<double> ("Corvane Tracer", numSlots, 2, 2),
      ampOversampler (tracerOversamplerStageSpecs, 3)
{
    for (auto& value : pendingValues)
        value.store (0.0f);
    for (auto& flag : pendingFlags)
        flag.store (false);

    for (auto* octaver : { &octaverLeft, &octaverRight })
    {
        octaver->setMetadata (String (PitchShifterAlgorithms::algorithmKey),
                              Variant (String (PitchShifterAlgorithms::lowQualityName)));
        octaver->commitProgram();
    }

    for (int i = 0; i < 2; ++i)
    {
        auto* core = new CorvaneCore();
        core->setSampleRate (static_cast<float> (maximumOversampling) * ampOversampler.getSampleRate());
        ampOversampler.addProcessor (core);
    }
    ampOversampler.setFactor (4);

    for (int i = 0; i < numStompPlayers; ++i)
    {
        char name[48];
        std::snprintf (name, sizeof (name), "Neural Tracer Stomp %i Player", i + 1);
        stompPlayers[static_cast<size_t> (i)] = std::make_unique<NeuralTracePlayer> (String (name));
        stompPlayers[static_cast<size_t> (i)]->setMetadata (TracePlayerKeys::TraceType,
                                                            Variant (TracePlayerTraceTypes::Stomp));
    }

    declareParameters();
    declareMetadata();
    fillBinders();

    applyProgram();
    applyPendingParameters();
}

CorvaneTracer::~CorvaneTracer() = default;

CorvaneCore& CorvaneTracer::getCore (int index) const
{
    return *static_cast<CorvaneCore*> (ampOversampler.getProcessor (index));
}

void CorvaneTracer::declareParameters()
{
    for (const auto& p : tracerParameters)
        addParameter (p.id, String (p.name), ParameterRange (p.minimum, p.maximum), p.defaultValue);
}

void CorvaneTracer::declareMetadata()
{
    addMetadata (TracerKeys::PreampModel, Variant (String ("EVH5150III")));
    addMetadata (TracerKeys::TonestackModel, Variant (String ("JCM800")));
    addMetadata (TracerKeys::PowerampModel, Variant (TracerPowerampNames::Default));
    addMetadata (TracerKeys::PowerampTubes, Variant (String ("EL34")));
    addMetadata (TracerKeys::MatchingEq, Variant (String()));
    addMetadata (TracerKeys::AudioDirect, Variant (String()));
    addMetadata (TracerKeys::AudioReference, Variant (String()));
    addMetadata (TracerKeys::OutputMode, Variant (TracerOutputModeNames::Stream));
    addMetadata (TracerKeys::PlayerAmpType, Variant (TracerPlayerAmpTypes::PlayerAmpTypeCorvaneTracer));
    for (size_t i = 9; i < 22; ++i)
        addMetadata (*TracerKeys::all[i], Variant (String()));
    addMetadata (TracerKeys::NeuralTracerInputLevelScalingFactor, Variant (1.0));
    addMetadata (TracerKeys::NeuralTracerAmpCabIRMode1, Variant (TracerCabIRModes::NeuralTracerAmpCabIRModeInternal));
    addMetadata (TracerKeys::NeuralTracerAmpCabIRMode2, Variant (TracerCabIRModes::NeuralTracerAmpCabIRModeInternal));
    addMetadata (TracerKeys::NeuralTracerAmpExternalCabIR1, Variant (String()));
    addMetadata (TracerKeys::NeuralTracerAmpExternalCabIR2, Variant (String()));
}

void CorvaneTracer::fillBinders()
{
    for (int id = 10; id <= 14; ++id)
        octaverBinder.bindIndex (id, id - 10);
    for (int id = StompsStatusId; id <= AmplifierStatusId; ++id)
        coreBinder.bindIndex (id, id);
    volumePedalBinder.bindIndex (15, 0);
    volumePedalBinder.bindIndex (16, 1);
    for (int id = 17; id <= 19; ++id)
        wahBinder.bindIndex (id, id - 17);
    for (int id = 20; id <= 25; ++id)
        compressorBinder.bindIndex (id, id - 20);

    const String* stompKeys[numStompPlayers][3] = {
        { &TracerKeys::NeuralTracerStomp1NamModelData, &TracerKeys::NeuralTracerStomp1TonestackModel,
          &TracerKeys::NeuralTracerStomp1CompensationSpectrum },
        { &TracerKeys::NeuralTracerStomp2NamModelData, &TracerKeys::NeuralTracerStomp2TonestackModel,
          &TracerKeys::NeuralTracerStomp2CompensationSpectrum },
        { &TracerKeys::NeuralTracerStomp3NamModelData, &TracerKeys::NeuralTracerStomp3TonestackModel,
          &TracerKeys::NeuralTracerStomp3CompensationSpectrum },
    };
    // Status, Gain, Volume, then Tone1 to Tone3 as treble, bass and middle.
    constexpr int stompTargets[6] = {
        NeuralTracePlayer::StatusParameter,        NeuralTracePlayer::GainParameter,
        NeuralTracePlayer::VolumeParameter,        NeuralTracePlayer::TonestackTrebleParameter,
        NeuralTracePlayer::TonestackBassParameter, NeuralTracePlayer::TonestackMiddleParameter
    };
    for (int s = 0; s < numStompPlayers; ++s)
    {
        auto& binder = stompBinders[static_cast<size_t> (s)];
        for (int k = 0; k < 6; ++k)
            binder.bindIndex (26 + 6 * s + k, stompTargets[k]);
        binder.bindName (*stompKeys[s][0], TracePlayerKeys::NamModelData);
        binder.bindName (*stompKeys[s][1], TracePlayerKeys::TonestackModel);
        binder.bindName (*stompKeys[s][2], TracePlayerKeys::CompensationSpectrum);
    }

    for (int id = 44; id <= 69; ++id)
        coreBinder.bindIndex (id, id - 37);
    // The fuzz: Status, Impedance, Sustain, Clip, Crunch, Voice, Filter, Scoop, Loudness.
    const int fuzzIds[] = { 77, 71, 75, 74, 76, 72, 73, 70 };
    for (int k = 0; k < 8; ++k)
        coreBinder.bindIndex (fuzzIds[k], 33 + k);
    for (int id = 78; id <= 109; ++id)
        coreBinder.bindIndex (id, id - 37);

    const int ampIds[] = { 98, 102, 99, 100, 101, 104, 105, 108, 111, 112, 113, 114, 115, 116, 117 };
    for (int k = 0; k < 15; ++k)
        ampPlayerBinder.bindIndex (ampIds[k], 1 + k);
    ampPlayerBinder.bindName (TracerKeys::NeuralTracerAmpNamModelData, TracePlayerKeys::NamModelData);
    ampPlayerBinder.bindName (TracerKeys::NeuralTracerAmpTraceType, TracePlayerKeys::TraceType);
    ampPlayerBinder.bindName (TracerKeys::NeuralTracerAmpTonestackModel, TracePlayerKeys::TonestackModel);
    ampPlayerBinder.bindName (TracerKeys::NeuralTracerAmpCompensationSpectrum, TracePlayerKeys::CompensationSpectrum);

    postEqBinder.bindIndex (PostEqStatusId, 0);
    for (int id = 132; id <= 144; ++id)
        postEqBinder.bindIndex (id, id - 131);
}

float CorvaneTracer::getActiveLatency() const
{
    return getOutputMode() == TracerOutputMode::Stream ? ampOversampler.getLatency() : 0.0f;
}

int CorvaneTracer::oversamplingFactorFor (float rate)
{
    const double wanted = std::min (static_cast<double> (maximumOversampling), std::ceil (4.0 * 44100.0 / rate));
    int factor = 1;
    while (factor < wanted && factor < maximumOversampling)
        factor *= 2;
    return factor;
}

void CorvaneTracer::applyParameter (int id, float value)
{
    if (id < 0 || id >= numSlots)
        return;
    pendingValues[static_cast<size_t> (id)].store (value, std::memory_order_relaxed);
    pendingFlags[static_cast<size_t> (id)].store (true, std::memory_order_release);
    anyPending.store (true, std::memory_order_release);
}

void CorvaneTracer::applyPendingParameters()
{
    if (! anyPending.exchange (false, std::memory_order_acquire))
        return;
    for (int id = 0; id < numSlots; ++id)
        if (pendingFlags[static_cast<size_t> (id)].exchange (false, std::memory_order_acquire))
            dispatchParameter (id, pendingValues[static_cast<size_t> (id)].load (std::memory_order_relaxed));
    if (pendingSelections.exchange (false, std::memory_order_acquire))
        applyCoreSelections();
    if (pendingAmpType.exchange (false, std::memory_order_acquire))
        applyPlayerAmpType();
    if (pendingCabinetStates.exchange (false, std::memory_order_acquire))
        updateCabinetStates();
}

template <typename Processor>
void CorvaneTracer::forwardToPair (ParameterBinder& binder, Processor& left, Processor& right, int id, float value)
{
    const int index = binder.getBoundIndex (id, -1);
    if (index < 0)
        return;
    left.setParameter (index, value);
    right.setParameter (index, value);
}

void CorvaneTracer::setStompsState (float value)
{
    const auto state = value >= 0.5f ? Active : Bypassed;
    for (AudioProcessor* pedal :
         std::initializer_list<AudioProcessor*> { &octaverLeft, &octaverRight, &volumePedalLeft, &volumePedalRight,
                                                  &wahLeft, &wahRight, &compressorLeft, &compressorRight })
        pedal->setProcessingState (state, true);
    for (auto& player : stompPlayers)
        player->setProcessingState (state, false);
}

void CorvaneTracer::dispatchParameter (int id, float v)
{
    if (id < 1 || id >= numSlots || id == 9)
        return;

    if (id >= 10 && id <= 14)
        return forwardToPair (octaverBinder, octaverLeft, octaverRight, id, v);
    if (id == 15 || id == 16)
        return forwardToPair (volumePedalBinder, volumePedalLeft, volumePedalRight, id, v);
    if (id >= 17 && id <= 19)
        return forwardToPair (wahBinder, wahLeft, wahRight, id, v);
    if (id >= 20 && id <= 25)
        return forwardToPair (compressorBinder, compressorLeft, compressorRight, id, v);
    if (id >= 26 && id <= 43)
    {
        const int slot = (id - 26) / 6;
        const int index = stompBinders[static_cast<size_t> (slot)].getBoundIndex (id, -1);
        if (index >= 0)
            stompPlayers[static_cast<size_t> (slot)]->setParameter (index, v);
        return;
    }
    if (id == PostEqStatusId || (id >= 132 && id <= 144))
        return forwardToPair (postEqBinder, postEqLeft, postEqRight, id, v);

    switch (id)
    {
        case StompsStatusId: setStompsState (v); break;
        case PreEqStatusId:
            if (neuralAmplifierSelected.load (std::memory_order_acquire))
                return;
            break;
        case CabinetStatusId: requestChange (pendingCabinetStates); return;
        case AmpStatusId: requestChange (pendingAmpType); return;
        case CabStatusId:
        case Cab2StatusId:
        {
            const int slot = id == CabStatusId ? 0 : 1;
            cabinetSectionLeft.setCabinetEnabled (slot, v >= 0.5f);
            cabinetSectionRight.setCabinetEnabled (slot, v >= 0.5f);
            requestChange (pendingCabinetStates);
            return;
        }
        case CabsBalanceId:
            cabinetSectionLeft.setCabinetBalance (v);
            cabinetSectionRight.setCabinetBalance (v);
            return;
        case RegionStartId:
        case RegionEndId:
        {
            RegionCell& cell = id == RegionStartId ? regionStart : regionEnd;
            cell.value.store (v, std::memory_order_relaxed);
            cell.changed.store (true, std::memory_order_release);
            return;
        }
        case ReferenceLevelId: referenceGain.store (static_cast<double> (decibelsToGain (-18.0f + v * 36.0f))); return;
        case DirectOutputLevelId:
            directOutputGain.store (static_cast<double> (decibelsToGain (-18.0f + v * 36.0f)));
            return;
        case DirectInputLevelId: directInputGain.store (static_cast<double> (v + v)); return;
        case NoiseGateThresholdId:
            ampPlayer.setParameter (NeuralTracePlayer::NamPlayerGateThresholdParameter, v);
            for (auto& player : stompPlayers)
                player->setParameter (NeuralTracePlayer::NamPlayerGateThresholdParameter, v);
            return;
        default: break;
    }

    if ((id >= CabMicXId && id <= CabPhaseId) || (id >= Cab2MicXId && id <= 129))
        return setCabinetControl (id, v);

    // The rest reach the circuit cores, and the amplifier's own controls the amp player too.
    const int coreIndex = coreBinder.getBoundIndex (id, -1);
    if (coreIndex >= 0)
    {
        getCore (0).setParameter (coreIndex, v);
        getCore (1).setParameter (coreIndex, v);
    }
    const int playerIndex = ampPlayerBinder.getBoundIndex (id, -1);
    if (playerIndex >= 0)
        ampPlayer.setParameter (playerIndex, v);
}

void CorvaneTracer::setCabinetControl (int id, float v)
{
    const bool second = id >= Cab2MicXId;
    const int control = id - (second ? Cab2MicXId : CabMicXId); // 0 X, 1 Y, 2 Z, 3 angle, 4 resonance … 8 phase
    const float currentX = pendingValues[static_cast<size_t> (second ? Cab2MicXId : CabMicXId)].load();
    const float currentY = pendingValues[static_cast<size_t> (second ? Cab2MicYId : CabMicYId)].load();
    const float x = control == 0 ? v : currentX;
    const float y = control == 1 ? v : currentY;

    if (! second)
    {
        for (auto* cabinet : { &cabinetLeft, &cabinetRight })
        {
            Azimut& azimut = cabinet->getAzimut();
            switch (control)
            {
                case 0:
                case 1:
                    azimut.setParameter (Azimut::XParameter, x);
                    azimut.setParameter (Azimut::YParameter, y);
                    break;
                case 2: azimut.setParameter (Azimut::ZParameter, v); break;
                case 3: cabinet->setMicAngle (v); break;
                case 4: azimut.setParameter (Azimut::ResonanceParameter, v); break;
                case 5: azimut.setParameter (Azimut::HighPassParameter, v); break;
                case 6: azimut.setParameter (Azimut::LowPassParameter, v); break;
                default: break;
            }
        }
        const int playerIndex = ampPlayerBinder.getBoundIndex (id, -1);
        if (playerIndex >= 0)
            ampPlayer.setParameter (playerIndex, v);
    }

    constexpr int cabinetParameters[9] = { Azimut4::XParameter,         Azimut4::YParameter,
                                           Azimut4::ZParameter,         Azimut4::WParameter,
                                           Azimut4::ResonanceParameter, Azimut4::HighPassParameter,
                                           Azimut4::LowPassParameter,   Azimut4::LevelParameter,
                                           Azimut4::PhaseParameter };
    constexpr int externalParameters[9] = { -1,
                                            -1,
                                            -1,
                                            -1,
                                            ExternalIRProcessor::ResonanceParameter,
                                            ExternalIRProcessor::HighPassParameter,
                                            ExternalIRProcessor::LowPassParameter,
                                            ExternalIRProcessor::InputLevelParameter,
                                            ExternalIRProcessor::PhaseParameter };
    const int slot = second ? 1 : 0;
    for (auto* section : { &cabinetSectionLeft, &cabinetSectionRight })
    {
        Azimut4& cabinet = section->getCabinet (slot);
        if (control <= 1)
        {
            cabinet.setParameter (Azimut4::XParameter, x);
            cabinet.setParameter (Azimut4::YParameter, y);
        }
        else
        {
            cabinet.setParameter (cabinetParameters[control], v);
        }
        if (externalParameters[control] >= 0)
            section->getExternalIRProcessor (slot).setParameter (externalParameters[control], v);
    }
}

const String& CorvaneTracer::toPlayerTonestackModel (const String& tracerName)
{
    return tracerTonestackToPlayerTonestack (tracerName);
}

void CorvaneTracer::selectFmvTonestack (CorvaneCore& core, int modelNumber)
{
    auto* fmv = dynamic_cast<FMVTonestack*> (core.tonestacks[0]->getFilter());
    if (fmv == nullptr)
        return;
    const int variant = core.fmvVoicingBinder.getBoundIndex (modelNumber, -1);
    const int32_t plainTapers[4] = { 1, 0, 0, 1 };
    std::copy (plainTapers, plainTapers + 4, fmv->knobTapers);
    bool written = false;
    for (const auto& set : fmvComponentSets())
        if (set.variant == variant)
        {
            writeFmvComponents (*fmv, set);
            written = true;
        }
    if (! written)
    {
        fmv->circuitMode = variant;
        fmv->updateCoefficients();
    }
    core.setTonestackIndex (0);
    core.setVoicingIndex (modelNumber);
}

void CorvaneTracer::applyCoreSelections()
{
    const int preamp = pendingPreamp.exchange (-1, std::memory_order_acquire);
    const int tonestack = pendingTonestackModel.exchange (-1, std::memory_order_acquire);
    const int tubes = pendingTubeStage.exchange (-1, std::memory_order_acquire);
    const bool defaultPoweramp = pendingDefaultPoweramp.exchange (false, std::memory_order_acquire);
    for (int i = 0; i < 2; ++i)
    {
        CorvaneCore& core = getCore (i);
        if (preamp >= 0)
            core.setPreampIndex (preamp);
        if (tonestack == baxandallModelNumber)
        {
            const int model = core.baxandallVoicingBinder.getBoundIndex (baxandallModelNumber, -1);
            if (auto* baxandall = dynamic_cast<BaxandallTonestack*> (core.tonestacks[2]->getFilter()))
            {
                if (model == 0)
                    writeBaxandallComponents (*baxandall, baxandallBassComponents());
                else
                    baxandall->updateCoefficients();
            }
            core.setTonestackIndex (2);
            core.setVoicingIndex (baxandallModelNumber);
        }
        else if (tonestack == peaveyModelNumber)
        {
            core.setTonestackIndex (1);
            core.setVoicingIndex (peaveyModelNumber);
        }
        else if (tonestack >= 0)
        {
            selectFmvTonestack (core, tonestack);
        }
        if (defaultPoweramp)
            core.setPowerampIndex (0);
        if (tubes >= 0)
            core.powerampModels[0]->setPowerStage (tubes);
    }
}

void CorvaneTracer::applyPlayerAmpType()
{
    const bool neural = neuralAmplifierSelected.load (std::memory_order_acquire);
    const float ampOn = pendingValues[AmpStatusId].load (std::memory_order_relaxed);
    const float preEq = pendingValues[PreEqStatusId].load (std::memory_order_relaxed);
    for (int i = 0; i < 2; ++i)
    {
        getCore (i).setParameter (AmplifierStatusId, neural ? 0.0f : 1.0f);
        getCore (i).setParameter (PreEqStatusId, neural ? 0.0f : preEq);
    }
    ampPlayer.setParameter (NeuralTracePlayer::StatusParameter, neural && ampOn >= 0.5f ? 1.0f : 0.0f);
}

void CorvaneTracer::updateCabinetStates()
{
    const bool cabinetOn = pendingValues[CabinetStatusId].load (std::memory_order_relaxed) >= 0.5f;
    const bool anyCab = pendingValues[CabStatusId].load (std::memory_order_relaxed) >= 0.5f
                        || pendingValues[Cab2StatusId].load (std::memory_order_relaxed) >= 0.5f;
    const bool neural = neuralAmplifierSelected.load (std::memory_order_acquire);
    const auto traceCab = traceNeedsCabinet.load (std::memory_order_acquire) && anyCab ? Active : Bypassed;
    const auto circuitState = cabinetOn && ! neural ? Active : Bypassed;
    for (AudioProcessor* stage :
         std::initializer_list<AudioProcessor*> { &matchingEqLeft, &matchingEqRight, &cabinetLeft, &cabinetRight })
        stage->setActiveProcessingState (circuitState);
    const auto sectionState = neural ? traceCab : Bypassed;
    cabinetSectionLeft.setActiveProcessingState (sectionState);
    cabinetSectionRight.setActiveProcessingState (sectionState);
}

void CorvaneTracer::setExternalCabinetIR (CorvaneIRPostProcessorV2<float>& section, int cabinet, const String& path)
{
    section.getExternalIRProcessor (cabinet).setMetadata (irPathMetadataName (0), Variant (path));
}

void CorvaneTracer::loadRecording (bool direct, const String& path)
{
    const std::string file = path.toStdString();
    AudioFile header;
    if (file.empty() || header.load (file.c_str(), 0, true) < 0 || header.getSampleRate() <= 0)
        return;
    silenceAndWait();

    AudioPlayerMono<double>& loaded = direct ? directPlayer : referencePlayer;
    AudioPlayerMono<double>& other = direct ? referencePlayer : directPlayer;
    const float duration =
        std::max (static_cast<float> (header.getNumFrames()) * 1000.0f / static_cast<float> (header.getSampleRate()),
                  other.getLengthMs());
    directPlayer.resizeToMs (duration);
    referencePlayer.resizeToMs (duration);
    loaded.loadFile (path);
    directPlayer.commitPendingBuffer();
    referencePlayer.commitPendingBuffer();

    // The newest region, whether or not a block has taken it over yet.
    regionStart.changed.store (false);
    regionEnd.changed.store (false);
    const float start = pendingValues[RegionStartId].load();
    const float end = pendingValues[RegionEndId].load();
    directPlayer.setEndFraction (end);
    referencePlayer.setEndFraction (end);
    directPlayer.setStartFraction (start);
    referencePlayer.setStartFraction (start);
    directPlayer.reset();
    referencePlayer.reset();
    setProcessingState (Active, true);
}

void CorvaneTracer::applyMatchingEq (const String& text)
{
    if (text.isEmpty())
    {
        matchingEqLeft.resetImpulseResponse();
        matchingEqRight.resetImpulseResponse();
        return;
    }
    if (const auto values = decodeResponseText (text))
    {
        const int taps = static_cast<int> (values->size()) - 1;
        matchingEqLeft.setImpulseResponse (values->data() + 1, taps, (*values)[0]);
        matchingEqRight.setImpulseResponse (values->data() + 1, taps, (*values)[0]);
    }
}

void CorvaneTracer::requestChange (std::atomic<bool>& flag)
{
    flag.store (true, std::memory_order_release);
    anyPending.store (true, std::memory_order_release);
}

void CorvaneTracer::metadataChanged (const String& name, const Variant& value)
{
    if (name.isEmpty())
        return;
    static const String emptyText;
    const String& text = value.isString() ? value.getString() : emptyText;

    const auto indexIn = [&text] (const auto& table) -> int
    {
        for (const auto& row : table)
            if (text == row.first)
                return row.second;
        return -1;
    };

    if (name == TracerKeys::PreampModel)
    {
        static const std::pair<const char*, int> preamps[] = {
            { "AmpegSVT", 9 },      { "BognerUberschall", 5 }, { "DiezelVH4", 8 },  { "EVH5150III", 3 },
            { "FenderBassman", 0 }, { "MesaTripleCrown", 7 },  { "Peavey5150", 6 }, { "Wizard", 1 },
            { "Wizard Low", 2 },    { "VoxAC30", 4 },          { "Veskar", 10 },
        };
        const int number = indexIn (preamps);
        if (number >= 0)
        {
            pendingPreamp.store (number, std::memory_order_release);
            requestChange (pendingSelections);
        }
    }
    else if (name == TracerKeys::TonestackModel)
    {
        static const std::pair<const char*, int> tonestacks[] = {
            { "AmpegSVT", baxandallModelNumber },
            { "BognerUberschall", 3 },
            { "DiezelVH4", 7 },
            { "JCM800", 1 },
            { "MesaTripleCrown", 6 },
            { "FenderBassman", 0 },
            { "EVH5150III", 4 },
            { "Peavey5150", peaveyModelNumber },
            { "VoxAC30", 2 },
        };
        const int number = indexIn (tonestacks);
        if (number >= 0)
        {
            pendingTonestackModel.store (number, std::memory_order_release);
            requestChange (pendingSelections);
        }
    }
    else if (name == TracerKeys::PowerampModel)
    {
        if (text == TracerPowerampNames::Default)
        {
            pendingDefaultPoweramp.store (true, std::memory_order_release);
            requestChange (pendingSelections);
        }
    }
    else if (name == TracerKeys::PowerampTubes)
    {
        static const std::pair<const char*, int> tubes[] = {
            { "6L6", 1 }, { "EL34", 0 }, { "KT88", 2 }, { "KT77", 3 }, { "EL84", 4 },
        };
        const int stage = indexIn (tubes);
        if (stage >= 0)
        {
            pendingTubeStage.store (stage, std::memory_order_release);
            requestChange (pendingSelections);
        }
    }
    else if (name == TracerKeys::OutputMode)
    {
        if (text == TracerOutputModeNames::Stream)
            setOutputMode (TracerOutputMode::Stream);
        else if (text == TracerOutputModeNames::LoopDirect)
            setOutputMode (TracerOutputMode::LoopDirect);
        else if (text == TracerOutputModeNames::LoopReference)
            setOutputMode (TracerOutputMode::LoopReference);
    }
    else if (name == TracerKeys::AudioReference || name == TracerKeys::AudioDirect)
    {
        loadRecording (name == TracerKeys::AudioDirect, text);
    }
    else if (name == TracerKeys::MatchingEq)
    {
        applyMatchingEq (text);
    }
    else if (name == TracerKeys::PlayerAmpType)
    {
        neuralAmplifierSelected.store (text == TracerPlayerAmpTypes::PlayerAmpTypeNeuralTracer,
                                       std::memory_order_release);
        requestChange (pendingAmpType);
        requestChange (pendingCabinetStates);
    }
    else if (name == TracerKeys::NeuralTracerAmpNamModelData || name == TracerKeys::NeuralTracerAmpCompensationSpectrum)
    {
        ampPlayer.setMetadata (ampPlayerBinder.getBoundName (name), value);
    }
    else if (name == TracerKeys::NeuralTracerAmpTraceType)
    {
        for (const String* type : TracerTraceTypes::all)
            if (text == *type)
            {
                ampPlayer.setMetadata (TracePlayerKeys::TraceType, Variant (text));
                break;
            }
        traceNeedsCabinet.store (text == TracerTraceTypes::Amp || text == TracerTraceTypes::StompAmp,
                                 std::memory_order_release);
        requestChange (pendingCabinetStates);
    }
    else if (name == TracerKeys::NeuralTracerAmpTonestackModel)
    {
        ampPlayer.setMetadata (TracePlayerKeys::TonestackModel, Variant (toPlayerTonestackModel (text)));
    }
    else if (name == TracerKeys::NeuralTracerInputLevelScalingFactor)
    {
        const Variant factor (value.getDouble());
        ampPlayer.setMetadata (TracePlayerKeys::InputLevelScalingFactor, factor);
        for (auto& player : stompPlayers)
            player->setMetadata (TracePlayerKeys::InputLevelScalingFactor, factor);
    }
    else if (name == TracerKeys::NeuralTracerAmpExternalCabIR1 || name == TracerKeys::NeuralTracerAmpExternalCabIR2)
    {
        const int cabinet = name == TracerKeys::NeuralTracerAmpExternalCabIR1 ? 0 : 1;
        setExternalCabinetIR (cabinetSectionLeft, cabinet, text);
        setExternalCabinetIR (cabinetSectionRight, cabinet, text);
    }
    else if (name == TracerKeys::NeuralTracerAmpCabIRMode1 || name == TracerKeys::NeuralTracerAmpCabIRMode2)
    {
        const int cabinet = name == TracerKeys::NeuralTracerAmpCabIRMode1 ? 0 : 1;
        const int mode = text == TracerCabIRModes::NeuralTracerAmpCabIRModeExternal ? 1 : 0;
        cabinetSectionLeft.setCabinetIRMode (cabinet, mode);
        cabinetSectionRight.setCabinetIRMode (cabinet, mode);
    }
    else
    {
        for (int s = 0; s < numStompPlayers; ++s)
        {
            auto& binder = stompBinders[static_cast<size_t> (s)];
            if (! binder.isNameBound (name))
                continue;
            const String& bound = binder.getBoundName (name);
            if (bound == TracePlayerKeys::TonestackModel)
                stompPlayers[static_cast<size_t> (s)]->setMetadata (bound, Variant (toPlayerTonestackModel (text)));
            else
                stompPlayers[static_cast<size_t> (s)]->setMetadata (bound, value);
            return;
        }
    }
}

Result CorvaneTracer::validateMetadata (const String& name, const Variant& value)
{
    if (name == TracerKeys::MatchingEq)
    {
        if (value.isString() && ! value.getString().isEmpty() && ! decodeResponseText (value.getString()).has_value())
            return Result::fail ("Invalid matching equaliser");
        return Result::ok();
    }
    if (! (name == TracerKeys::AudioReference || name == TracerKeys::AudioDirect))
        return Result::ok();

    const std::string path = value.isString() ? value.getString().toStdString() : std::string();
    std::error_code error;
    if (path.empty() || ! std::filesystem::is_regular_file (std::filesystem::path (path), error))
        return Result::fail ("Error loading the file");
    AudioFile header;
    if (header.load (path.c_str(), 0, true) < 0)
        return Result::fail ("Error loading the file");
    return Result::ok();
}

void CorvaneTracer::silenceAndWait()
{
    if (getProcessingState() != Silent)
        setProcessingState (Silent, true);
    std::lock_guard<std::mutex> barrier (blockMutex);
}

void CorvaneTracer::applyPendingRegion()
{
    if (regionStart.changed.exchange (false, std::memory_order_acquire))
    {
        const float fraction = regionStart.value.load (std::memory_order_relaxed);
        directPlayer.setStartFraction (fraction);
        referencePlayer.setStartFraction (fraction);
    }
    if (regionEnd.changed.exchange (false, std::memory_order_acquire))
    {
        const float fraction = regionEnd.value.load (std::memory_order_relaxed);
        directPlayer.setEndFraction (fraction);
        referencePlayer.setEndFraction (fraction);
    }
}

template <typename Work>
void CorvaneTracer::forEachMember (Work&& work)
{
    work (octaverLeft);
    work (octaverRight);
    work (volumePedalLeft);
    work (volumePedalRight);
    work (wahLeft);
    work (wahRight);
    work (compressorLeft);
    work (compressorRight);
    for (auto& player : stompPlayers)
        work (*player);
    work (ampOversampler);
    work (ampPlayer);
    work (cabinetSectionLeft);
    work (cabinetSectionRight);
    work (postEqLeft);
    work (postEqRight);
    work (matchingEqLeft);
    work (matchingEqRight);
    work (cabinetLeft);
    work (cabinetRight);
}

void CorvaneTracer::onSampleRateChanged (float rate)
{
    ampOversampler.setFactor (oversamplingFactorFor (rate));
    forEachMember ([rate] (AudioComponent& member) { member.setSampleRate (rate); });
    // Unchanged rates leave the recordings alone.
    directPlayer.setSampleRate (rate);
    referencePlayer.setSampleRate (rate);
}

void CorvaneTracer::onBlockSizeChanged (int size)
{
    forEachMember ([size] (AudioComponent& member) { member.setBlockSize (size); });
    directPlayer.setBlockSize (size);
    referencePlayer.setBlockSize (size);
    if (size > 0 && floatScratch.size() < static_cast<size_t> (2 * size))
        floatScratch.assign (static_cast<size_t> (2 * size), 0.0f);
}

void CorvaneTracer::onReset()
{
    forEachMember ([] (AudioComponent& member) { member.reset(); });
    directPlayer.reset();
    referencePlayer.reset();
}

void CorvaneTracer::playLooped (double* out, int n)
{
    const bool reference = getOutputMode() == TracerOutputMode::LoopReference;
    AudioPlayerMono<double>& heard = reference ? referencePlayer : directPlayer;
    AudioPlayerMono<double>& silent = reference ? directPlayer : referencePlayer;
    heard.readBlock (out, n);
    silent.advance (n);
    applyPendingRegion();

    if (reference)
    {
        const double gain = referenceGain.load (std::memory_order_relaxed);
        for (int i = 0; i < n; ++i)
            out[i] *= gain;
        return;
    }

    const double inputGain = directInputGain.load (std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        out[i] *= inputGain;
    octaverLeft.processDoubleLayout0 (out, out, n);
    volumePedalLeft.processDoubleLayout0 (out, out, n);
    wahLeft.processDoubleLayout0 (out, out, n);
    compressorLeft.processDoubleLayout0 (out, out, n);
    ampOversampler.processDoubleLayout0 (out, out, n);
    postEqLeft.processDoubleLayout0 (out, out, n);
    runSinglePrecisionStage (matchingEqLeft, out, n, floatScratch);
    runSinglePrecisionStage (cabinetLeft, out, n, floatScratch);
    const double outputGain = directOutputGain.load (std::memory_order_relaxed);
    for (int i = 0; i < n; ++i)
        out[i] *= outputGain;
}

void CorvaneTracer::runStreamMono (const double* in, double* out, int n)
{
    octaverLeft.processDoubleLayout0 (in, out, n);
    volumePedalLeft.processDoubleLayout0 (out, out, n);
    wahLeft.processDoubleLayout0 (out, out, n);
    compressorLeft.processDoubleLayout0 (out, out, n);
    for (auto& player : stompPlayers)
        player->processDoubleLayout0 (out, out, n);
    ampOversampler.processDoubleLayout0 (out, out, n);
    ampPlayer.processDoubleLayout0 (out, out, n);
    runSinglePrecisionStage (cabinetSectionLeft, out, n, floatScratch);
    postEqLeft.processDoubleLayout0 (out, out, n);
    runSinglePrecisionStage (matchingEqLeft, out, n, floatScratch);
    runSinglePrecisionStage (cabinetLeft, out, n, floatScratch);
}

void CorvaneTracer::runStreamStereo (const double* inLeft, const double* inRight, double* left, double* right, int n)
{
    octaverLeft.processDoubleLayout0 (inLeft, left, n);
    octaverRight.processDoubleLayout0 (inRight, right, n);
    volumePedalLeft.processDoubleLayout0 (left, left, n);
    volumePedalRight.processDoubleLayout0 (right, right, n);
    wahLeft.processDoubleLayout0 (left, left, n);
    wahRight.processDoubleLayout0 (right, right, n);
    compressorLeft.processDoubleLayout0 (left, left, n);
    compressorRight.processDoubleLayout0 (right, right, n);
    for (auto& player : stompPlayers)
        player->processDoubleLayout3 (left, right, left, right, n);
    ampOversampler.processDoubleLayout3 (left, right, left, right, n);
    ampPlayer.processDoubleLayout3 (left, right, left, right, n);
    runSinglePrecisionStage (cabinetSectionLeft, left, n, floatScratch);
    runSinglePrecisionStage (cabinetSectionRight, right, n, floatScratch);
    postEqLeft.processDoubleLayout0 (left, left, n);
    postEqRight.processDoubleLayout0 (right, right, n);
    runSinglePrecisionStage (matchingEqLeft, left, n, floatScratch);
    runSinglePrecisionStage (matchingEqRight, right, n, floatScratch);
    runSinglePrecisionStage (cabinetLeft, left, n, floatScratch);
    runSinglePrecisionStage (cabinetRight, right, n, floatScratch);
}

void CorvaneTracer::processActiveDouble0 (const double* input, double* output, int numSamples)
{
    std::unique_lock<std::mutex> block (blockMutex, std::try_to_lock);
    if (! block.owns_lock() || getProcessingState() == Silent)
    {
        std::fill (output, output + numSamples, 0.0);
        return;
    }
    applyPendingParameters();
    if (getOutputMode() == TracerOutputMode::Stream)
        runStreamMono (input, output, numSamples);
    else
        playLooped (output, numSamples);
}

void CorvaneTracer::processActiveDouble3 (const double* inLeft, const double* inRight, double* left, double* right,
                                          int numSamples)
{
    std::unique_lock<std::mutex> block (blockMutex, std::try_to_lock);
    if (! block.owns_lock() || getProcessingState() == Silent)
    {
        std::fill (left, left + numSamples, 0.0);
        std::fill (right, right + numSamples, 0.0);
        return;
    }
    applyPendingParameters();
    if (getOutputMode() == TracerOutputMode::Stream)
    {
        runStreamStereo (inLeft, inRight, left, right, numSamples);
        return;
    }
    playLooped (left, numSamples);
    std::copy (left, left + numSamples, right);
}

} // namespace Norvex
