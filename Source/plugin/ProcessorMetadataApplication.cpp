/*
 * Turns a changed metadata entry into calls on the rig, the trace slots, the trace list or the
 * parameter host, chosen by comparing keys; a key that matches no branch does nothing. Program
 * entries are applied inside a change set, session entries without one. The last amplifier type is
 * remembered to tell a first choice from a change, and the reverb algorithm is published for other
 * threads. Routing is the program entry that also reads the session, where a locked routing can
 * override it.
 */
#include "ProcessorMetadataApplication.h"

#include "ProcessorParameterHost.h"
#include "ProcessorTraceLoader.h"
#include "ProcessorTraceSlots.h"

#include "common/ProcessorStateKeys.h"
#include "framework/juce_ext/AudioApplication.h"
#include "framework/juce_ext/JuceText.h"
#include "rig/AudioRig.h"
#include "services/traces/NeuralTraceCabinetManager.h"
#include "services/traces/NeuralTraceManager.h"
#include "zezida_voradi/player/TraceMetadataNames.h"

#include <cmath>

namespace
{
using Norvex::String;
using Norvex::Variant;

// Parameter numbers within a single block, as setBlockParameter takes them. They are not host
// parameter indices, and the same number means something else in another block.
constexpr int reverbAlgorithmParameter = 1;
constexpr int tunerMuteParameter = 1;
constexpr int tunerSensitivityParameter = 2;
constexpr int tunerFrequencyParameter = 3;
constexpr int transposerShiftParameter = 1;
constexpr int transposerSemitoneParameter = 2;

const String transposerAlgorithmKey ("Algorithm");
const String playerAmpTypeKey ("PlayerAmpType");

// A text naming a setting (a routing, an algorithm): empty names nothing.
bool isNamed (const Variant& value)
{
    return value.isString() && ! value.getString().isEmpty();
}

bool isStompSlotEntry (const String& key)
{
    return key == tracerStomp1TraceKey || key == tracerStomp2TraceKey || key == tracerStomp3TraceKey;
}

// The input level control: -24 dB to +24 dB, plus the factor two of the input stage.
float inputGainOf (double normalised)
{
    // The 0.05 is 1/20, which turns decibels into an amplitude factor. 0.5 gives 0 dB and a gain
    // of 2, 0 gives -24 dB and about 0.126, 1 gives +24 dB and about 31.7. Nothing is clamped
    // here, so a value outside 0 to 1 goes beyond that range.
    return static_cast<float> (2.0 * std::pow (10.0, (48.0 * normalised - 24.0) * 0.05));
}
} // namespace

// Runs the branch for one program entry. The chorus, delay and tremolo branches pass on only that
// the model changed, not the value.
void ProcessorMetadataApplication::applyProgramEntry (const String& key, const Variant& value)
{
    // A trace or cabinet entry sets several metadata entries of the chain: they play from one block on.
    const Norvex::AudioRig::ScopedChangeSet changeSet (rig);
    if (key == reverbAlgorithmKey)
        applyReverbAlgorithm (value);
    else if (key == routingKey)
        applyRouting (value);
    else if (key == ampTypeKey)
        applyAmpType (value);
    else if (key == tracerAmpTraceKey)
    {
        // The flag holds back only an empty text. With the flag down an empty text reaches
        // loadAmp, and a value that is no string reaches it as empty text whatever the flag says.
        // The stomp slots below follow the same rule.
        if (! (skipEmptyTraceSlots && value.isString() && value.getString().isEmpty()))
            traceSlots.loadAmp (value.isString() ? value.getString() : String(), false);
    }
    else if (isStompSlotEntry (key))
    {
        if (! (skipEmptyTraceSlots && value.isString() && value.getString().isEmpty()))
            traceSlots.loadStomp (key, value.isString() ? value.getString() : String(), false);
    }
    else if (key == tracerAmpCabIRMode1Key || key == tracerAmpCabIRMode2Key)
    {
        // Only the exact external name selects the external mode; another text, or a value that is
        // no string, gives the internal one.
        const bool external = value.isString() && value.getString() == tracerAmpCabIRModeExternal;
        rig.setBlockMetadata (rig.blocks().tracer,
                              key == tracerAmpCabIRMode1Key ? Norvex::TracerKeys::NeuralTracerAmpCabIRMode1
                                                            : Norvex::TracerKeys::NeuralTracerAmpCabIRMode2,
                              Variant (external ? Norvex::TracerCabIRModes::NeuralTracerAmpCabIRModeExternal
                                                : Norvex::TracerCabIRModes::NeuralTracerAmpCabIRModeInternal));
    }
    else if (key == tracerAmpInternalCabIR1Key || key == tracerAmpInternalCabIR2Key)
        applyTraceCabinet (key == tracerAmpInternalCabIR1Key ? 0 : 1, value);
    else if (key == tracerAmpExternalCabIR1Key || key == tracerAmpExternalCabIR2Key)
        rig.setBlockMetadata (rig.blocks().tracer,
                              key == tracerAmpExternalCabIR1Key ? Norvex::TracerKeys::NeuralTracerAmpExternalCabIR1
                                                                : Norvex::TracerKeys::NeuralTracerAmpExternalCabIR2,
                              value);
    else if (key == chorusModelKey)
        parameterHost.applyChorusModel();
    else if (key == delayModelKey)
        parameterHost.applyDelayModel();
    else if (key == tremoloModelKey)
        parameterHost.applyTremoloModel();
}

// A value that names nothing selects the long plate. A name that is not known returns before
// anything is stored or sent, so the reverbs and the algorithm reported for the tail keep their
// last setting together.
void ProcessorMetadataApplication::applyReverbAlgorithm (const Variant& value)
{
    // The reverb maps v to algorithm floor (3 v): the middle of each third.
    float position = 1.0f / 6.0f;
    auto algorithm = ProcessorTailLength::ReverbAlgorithm::longPlate;
    if (isNamed (value))
    {
        const String& name = value.getString();
        if (name == reverbAlgorithmPlate)
        {
            // 3 x 0.5 = 1.5, so algorithm 1; the long plate's 1/6 gives 0.5 and algorithm 0, the
            // hall's 5/6 gives 2.5 and algorithm 2. From the middle of a third, float rounding
            // cannot tip the floor into its neighbour.
            position = 0.5f;
            algorithm = ProcessorTailLength::ReverbAlgorithm::plate;
        }
        else if (name == reverbAlgorithmHall)
        {
            position = 5.0f / 6.0f;
            algorithm = ProcessorTailLength::ReverbAlgorithm::hall;
        }
        else if (name != reverbAlgorithmLongPlate)
            return;
    }
    // Relaxed order is enough because the value stands alone: a reader draws no conclusion from it
    // about other data.
    reverbAlgorithm.store (algorithm, std::memory_order_relaxed);
    for (auto* reverb : { &rig.blocks().reverbPreLeft, &rig.blocks().reverbPreRight, &rig.blocks().reverbPost })
        rig.setBlockParameter (*reverb, reverbAlgorithmParameter, position);
}

void ProcessorMetadataApplication::applyRouting (const Variant& value)
{
    // Returns before the lock is read, so a locked routing takes effect only when an entry with a
    // name arrives.
    if (! isNamed (value))
        return;
    String name = value.getString();
    // A lock replaces the program's choice: with stereo locked, a mono program still gets the
    // stereo layout and routing 2. An empty lock, or the name for none, leaves the program's own
    // routing in force.
    const Variant& locked = application.getSessionMetadata (lockedRoutingKey);
    if (locked.isString() && ! locked.getString().isEmpty() && locked.getString() != lockedRoutingNone)
        name = locked.getString();

    if (name == routingMono)
    {
        rig.setTracerLayout (Norvex::AudioProcessor::Mono);
        rig.setRouting (0);
    }
    else if (name == routingMonoStereo)
    {
        rig.setTracerLayout (Norvex::AudioProcessor::MonoToStereo);
        rig.setRouting (1);
    }
    else if (name == routingStereo)
    {
        rig.setTracerLayout (Norvex::AudioProcessor::Stereo);
        rig.setRouting (2);
    }
    else
    {
        // A name outside the three sets routing 0 alone; the tracer's layout stays as last set.
        rig.setRouting (0);
    }
}

void ProcessorMetadataApplication::applyAmpType (const Variant& value)
{
    // A change of amplifier is swapped behind a short silence; the first one, made as the instance
    // is built, comes before anything plays.
    const String type = value.isString() ? value.getString() : String();
    // From nothing to A there is no mute, from A to A this block is skipped, from A to B the
    // tracer is muted first. An empty type after A mutes too and clears the record, so the type
    // after it counts as a first one.
    if (type.isEmpty() || currentAmpType.isEmpty() || type != currentAmpType)
    {
        if (! currentAmpType.isEmpty())
            rig.muteTracerBriefly();
        currentAmpType = type;
    }
    // Anything but the circuit amplifier's name, empty text included, selects the traced
    // amplifier. The entry is written even when the type has not changed.
    const bool circuit = type == ampTypeCorvaneAmp;
    rig.setBlockMetadata (rig.blocks().tracer, playerAmpTypeKey,
                          Variant (circuit ? Norvex::TracerPlayerAmpTypes::PlayerAmpTypeCorvaneTracer
                                           : Norvex::TracerPlayerAmpTypes::PlayerAmpTypeNeuralTracer));
    if (circuit)
        traceLoader.resetLoadedTraceRecord();
}

void ProcessorMetadataApplication::applyTraceCabinet (int slot, const Variant& value)
{
    const juce::String name = value.isString() ? Norvex::juce_ext::toJuce (value.getString()) : juce::String();
    // An empty name never reaches loadCabinet. The handler is passed on as a plain pointer that
    // carries no ownership, so the cabinet has to stay alive for as long as the rig uses it.
    Norvex::CorvaneCabinetV2* const cabinet = name.isEmpty() ? nullptr : traceCabinets.loadCabinet (name);
    // No cabinet of that name: the slot plays the transparent cabinet.
    rig.setTraceCabinet (slot, cabinet != nullptr ? cabinet->handler.get() : nullptr);
}

// Numbers are accepted as integer or double, and a value of the wrong type leaves the setting as
// it was. The transposers' algorithm is the exception: it is handed on without a type check.
void ProcessorMetadataApplication::applySessionEntry (const String& key, const Variant& value)
{
    if (key == inputLevelKey)
    {
        if (value.isInt() || value.isDouble())
            rig.setInputGain (inputGainOf (value.getDouble()));
    }
    else if (key == tunerMuteKey)
    {
        if (value.isBool())
            rig.setBlockParameter (rig.blocks().tuner, tunerMuteParameter, value.getBool() ? 1.0f : 0.0f);
    }
    else if (key == tunerFrequencyKey)
    {
        // The frequency goes through the plain setter, unlike the tuner's mute and sensitivity;
        // keep the two setters apart when adding entries.
        if (value.isInt() || value.isDouble())
            rig.setBlockParameterPlain (rig.blocks().tuner, tunerFrequencyParameter,
                                        static_cast<float> (value.getDouble()));
    }
    else if (key == tunerSensitivityKey)
    {
        if (value.isInt() || value.isDouble())
            rig.setBlockParameter (rig.blocks().tuner, tunerSensitivityParameter,
                                   static_cast<float> (value.getDouble()));
    }
    else if (key == currentlyLoadedTraceBankNameKey)
    {
        if (value.isString())
            traces.selectBankByName (value.getString(), false);
    }
    else if (key == currentlyLoadedTraceProgramNameKey)
    {
        if (value.isString())
            traces.selectProgramByName (value.getString(), false);
    }
    else if (key == transposeShiftKey)
    {
        // Both transposers get the same shift, so the left and right channels do not drift apart
        // in pitch.
        if (value.isInt() || value.isDouble())
            for (auto* transposer : { &rig.blocks().transposerLeft, &rig.blocks().transposerRight })
                rig.setBlockParameter (*transposer, transposerShiftParameter, static_cast<float> (value.getDouble()));
    }
    else if (key == transposeSemitoneModeKey)
    {
        if (value.isBool())
            for (auto* transposer : { &rig.blocks().transposerLeft, &rig.blocks().transposerRight })
                rig.setBlockParameter (*transposer, transposerSemitoneParameter, value.getBool() ? 1.0f : 0.0f);
    }
    else if (key == transposeAlgorithmKey)
    {
        for (auto* transposer : { &rig.blocks().transposerLeft, &rig.blocks().transposerRight })
            rig.setBlockMetadata (*transposer, transposerAlgorithmKey, value);
    }
}
