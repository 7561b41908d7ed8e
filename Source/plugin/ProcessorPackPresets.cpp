/*
 * Finds pack presets by name and applies one to the running rig. A load works in layers where
 * later steps overwrite earlier ones: blanked trace entries, parameters, metadata, traces,
 * corrections for older presets, then block resets and the record of where the program came from.
 * Two binders map each preset position or key to the host side and to the tracer, so a value may
 * go to both, one or neither. Section locks, read once near the start, decide what the load leaves
 * alone.
 */
#include "ProcessorPackPresets.h"

#include "ProcessorMetadata.h"
#include "ProcessorParameterHost.h"
#include "ProcessorTraceLoader.h"
#include "ProcessorTraceSlots.h"
#include "common/ProcessorStateKeys.h"
#include "common/core/ControlMap.h"
#include "framework/core/JSON.h"
#include "framework/juce_ext/AudioApplication.h"
#include "framework/juce_ext/JuceText.h"
#include "presets/CorvaneProfilesManager.h"
#include "presets/LoadedPreset.h"
#include "rig/AudioRig.h"

namespace
{
using Norvex::String;
using Norvex::Variant;
using ProcessorParameterRouting::Section;

// Two numberings that must not be mixed: the Index constants are host parameters, looked up by
// name at compile time, and the Position constants count the parameters within a preset.
constexpr int cabMicXIndex = ControlMap::hostIndex ("Cab Mic X Position");
constexpr int reverbDryLevelIndex = ControlMap::hostIndex ("Reverb Dry Level");
constexpr int chorusRateIndex = ControlMap::hostIndex ("Chorus Rate");
constexpr int micXPosition = 53;
constexpr int micAnglePosition = 54;
constexpr int chorusRatePosition = 112;

bool isStompTraceKey (const String& key)
{
    return key == tracerStomp1TraceKey || key == tracerStomp2TraceKey || key == tracerStomp3TraceKey;
}

String stringOf (const Norvex::Program& program, const String& key)
{
    // The entry is fetched only once it is known to exist. Missing and not a text both read as
    // empty, so callers need not tell them apart.
    if (! program.hasMetadata (key))
        return {};
    const Variant& value = program.getMetadataEntry (key).value;
    return value.isString() ? value.getString() : String();
}

float parameterOf (const Norvex::Program& program, int position)
{
    // A preset too short for the position reads as 0. The corrections below tolerate that: a mic
    // angle of 0 is not 0.5, so nothing is mirrored, and a chorus rate of 0 stays 0.
    return position < program.getNumParameters() ? program.getParameter (position).value : 0.0f;
}
} // namespace

Norvex::Result ProcessorPackPresets::load (const Norvex::Program& profile, bool keepTraceMetadata, bool notifyHost)
{
    const String ampType = stringOf (profile, ampTypeKey);
    // A preset with neither type leaves the kind as it was.
    if (ampType == ampTypeCorvaneAmp)
        flags.profileAmpKind = 0;
    else if (ampType == ampTypeTracerAmp)
        flags.profileAmpKind = 1;

    // The whole load is one change set: the audio thread plays the preset before it until the set is
    // written, never half of it, so the host never has to play silence for it. The chain's reset would
    // step from what plays to silence: the output fades out before the set and in after it.
    Norvex::AudioRig::ScopedChangeSet changeSet (rig);
    rig.requestFadedSwitch();
    // Up while entries are blanked and parameters written, and again for the corrections further
    // down; the metadata copy and the trace loads run with it down. Each raise needs its own
    // clear, so a return added in between would leave it set.
    flags.applyingProfile = true;

    traceSlots.rememberCablessCabinet();

    // Later tests use this one copy, so a lock cannot apply to one part of the load and not to
    // another.
    const ProcessorTraceLoader::SectionLocks locks = traceLoader.readSectionLocks();
    const bool stompsLocked = locks.stomps;
    const bool eqLocked = locks.eq;
    const bool effectsLocked = locks.effects;

    // Has to come before the preset's own entries are written: a key the preset lacks then ends
    // empty instead of keeping the last program's trace, while blanking afterwards would wipe the
    // new ones. Locked stomps keep their entries.
    if (! keepTraceMetadata)
    {
        for (const String* key : { &tracerAmpTraceKey, &traceTypeKey, &traceUserIdKey, &traceUserNameKey, &traceUuidKey,
                                   &traceInstrumentTypeKey, &traceGainTypeKey, &traceNotesKey, &traceAmplifierKey,
                                   &traceCabinetKey, &traceMicrophoneKey, &traceStompKey, &traceNameKey })
            writeEntry (*key, Variant (String()), true);
        if (! stompsLocked)
            for (const String* key : { &tracerStomp1TraceKey, &tracerStomp2TraceKey, &tracerStomp3TraceKey })
                writeEntry (*key, Variant (String()), true);
    }

    auto& hostBinder = rig.getBinders().hostBinder;
    auto& tracerBinder = rig.getBinders().tracerBinder;
    const auto& sections = rig.getParameterSections();
    for (int position = 0; position < profile.getNumParameters(); ++position)
    {
        const float value = profile.getParameter (position).value;
        const int host = hostBinder.getBoundIndex (position, -1);
        if (host >= 0)
        {
            // A host index past the end of the table reads as section 0.
            const int section = host < static_cast<int> (sections.size()) ? sections[size_t (host)] : 0;
            // The continue skips the tracer write below as well, so a locked section keeps its
            // host value and its tracer value. A position with no host parameter is not tested
            // against the locks.
            if ((section == Section::stompsSection && stompsLocked) || (section == Section::eqSection && eqLocked)
                || (section == Section::effectsSection && effectsLocked))
                continue;
            if (notifyHost)
                parameters.setHostParameter (host, value);
        }
        const int tracerParameter = tracerBinder.getBoundIndex (position, -1);
        // The tracer gets the value directly, whether or not the host is told.
        if (tracerParameter >= 0)
            rig.setBlockParameter (rig.blocks().tracer, tracerParameter, value);
    }
    flags.applyingProfile = false;

    for (const auto& entry : profile.getMetadataMap())
    {
        const String& key = entry.key;
        const Variant& value = entry.value.value;
        if ((effectsLocked && ProcessorTraceLoader::isEffectModelKey (key)) || (stompsLocked && isStompTraceKey (key)))
            continue;
        // The entry is written under the bound name, not under the preset's key. Without
        // notifyHost only the tracer's copy below is set.
        if (notifyHost && hostBinder.isNameBound (key))
            writeEntry (hostBinder.getBoundName (key), value, true);
        if (tracerBinder.isNameBound (key))
            rig.setBlockMetadata (rig.blocks().tracer, tracerBinder.getBoundName (key), value);
    }

    // The trace names are read from the preset, not from the entries just written, so the traces
    // load even when notifyHost is false. A preset without one passes empty text.
    traceSlots.loadAmp (stringOf (profile, tracerAmpTraceKey), true);
    if (! stompsLocked)
        for (const String* key : { &tracerStomp1TraceKey, &tracerStomp2TraceKey, &tracerStomp3TraceKey })
            traceSlots.loadStomp (*key, stringOf (profile, *key), true);

    // Presets of older packs.
    flags.applyingProfile = true;
    // The version tests add up: 710 meets all three, 750 the last two, 850 only the chorus one,
    // and 930 none.
    const int version = profile.getVersion();
    // Comparing with == works because 0.5 is exact in a float. At that angle a position in the
    // lower half is mirrored, so 0.25 becomes 0.75, while 0.5 and above keep the value written in
    // the loop.
    if (version <= 710 && notifyHost && parameterOf (profile, micAnglePosition) == 0.5f)
    {
        const float x = parameterOf (profile, micXPosition);
        if (x < 0.5f)
            parameters.setHostParameter (cabMicXIndex, 1.0f - x);
    }
    if (version <= 799 && notifyHost && ! effectsLocked)
    {
        parameters.setHostParameter (reverbDryLevelIndex, 1.0f);
        writeEntry (reverbAlgorithmKey, Variant (reverbAlgorithmLongPlate), true);
    }
    if (version <= 929 && notifyHost && ! effectsLocked)
    {
        const float x = parameterOf (profile, chorusRatePosition);
        // Bends the rate while keeping its ends: 0 stays 0, 1 gives 9/9 = 1, 0.1 gives 0.9/1.8 =
        // 0.5. For rates from 0 to 1 the divisor is at least 1. The old rate is read from the
        // preset, so the curve is not applied to its own result.
        parameters.setHostParameter (chorusRateIndex, 9.0f * x / (8.0f * x + 1.0f));
    }
    flags.applyingProfile = false;

    // Cleared by the thread that runs the blocks, after the values above.
    using Block = Norvex::AudioRig::Block;
    for (const Block* block : std::initializer_list<const Block*> {
             &rig.blocks().transposerLeft, &rig.blocks().transposerRight, &rig.blocks().noiseGateLeft,
             &rig.blocks().noiseGateRight, &rig.blocks().tracer })
        rig.requestBlockReset (*block);
    // Below 0.5 spillover is off, and the delays and reverbs are cleared. Otherwise they are left
    // out of the resets, so their tails ring on into the new preset. The value is read after the
    // parameters have been written.
    if (parameters.hostParameterValue (Norvex::AudioRig::tailSpilloverIndex) < 0.5f)
        for (const Block* block : std::initializer_list<const Block*> {
                 &rig.blocks().pingPongDelayPreLeft, &rig.blocks().pingPongDelayPreRight,
                 &rig.blocks().pingPongDelayPost, &rig.blocks().multimodeDelayPreLeft,
                 &rig.blocks().multimodeDelayPreRight, &rig.blocks().multimodeDelayPost, &rig.blocks().reverbPreLeft,
                 &rig.blocks().reverbPreRight, &rig.blocks().reverbPost, &rig.blocks().spaceReverb })
            rig.requestBlockReset (*block);
    for (const Block* block : std::initializer_list<const Block*> {
             &rig.blocks().chorusLeft, &rig.blocks().chorusRight, &rig.blocks().multimodeChorus,
             &rig.blocks().flangerLeft, &rig.blocks().flangerRight, &rig.blocks().phaserLeft, &rig.blocks().phaserRight,
             &rig.blocks().tremoloLeft, &rig.blocks().tremoloRight, &rig.blocks().multimodeTremolo,
             &rig.blocks().doubler })
        rig.requestBlockReset (*block);

    // What the rest of the plug-in reads: which pack preset this program comes from.
    writeEntry (profileReferenceKey,
                Variant (ProcessorMetadata::makeProfileReference (profile.getBank(), profile.getName())), false);
    writeEntry (profileNameKey, Variant (profile.getName()), false);
    // A preset carries its pack's name as its bank; the reference above and recordPack below use
    // the same source.
    writeEntry (profilePackKey, Variant (profile.getBank()), false);
    Variant object;
    profile.toVariant (object);
    // Stores the preset as the pack has it: the corrections for older versions went to the host
    // parameters, not into the const profile.
    application.setSessionMetadataDirect (profileKey, Variant (Norvex::JSON::write (object)));
    traceLoader.resetLoadedTraceRecord();
    // Cleared after the writes above, so undo cannot step back into a half-loaded preset.
    application.clearUndoHistory();
    loadedPreset.recordPack (Norvex::juce_ext::toJuce (profile.getBank()),
                             Norvex::juce_ext::toJuce (profile.getName()));

    postEditorRepaint();
    return Norvex::Result::ok();
}

int ProcessorPackPresets::findPack (const Norvex::String& packName) const
{
    return packs.findPack (packName);
}

// The pointer leads into the pack's own bank and is good only while that bank stays unchanged.
// Letter case is ignored and the first match wins; an empty name or an unknown pack gives null.
const Norvex::Program* ProcessorPackPresets::findPreset (const Norvex::String& packName,
                                                         const Norvex::String& presetName) const
{
    const int pack = findPack (packName);
    if (pack < 0 || presetName.isEmpty())
        return nullptr;
    const Norvex::ProgramBank& bank = packs.getPackProgramBank (pack);
    for (int i = 0; i < bank.getNumPrograms(); ++i)
        if (bank.getProgram (i).getName().equalsIgnoreCase (presetName))
            return &bank.getProgram (i);
    return nullptr;
}

Norvex::Result ProcessorPackPresets::loadByName (const Norvex::String& packName, const Norvex::String& presetName,
                                                 bool keepTraceMetadata, bool notifyHost)
{
    // findPreset would return null for a missing pack too; the separate test lets the caller tell
    // the two failures apart.
    if (findPack (packName) < 0)
        return Norvex::Result::fail ("Pack not found");
    if (const Norvex::Program* preset = findPreset (packName, presetName))
        return load (*preset, keepTraceMetadata, notifyHost);
    return Norvex::Result::fail ("Preset not found in selected Pack");
}

void ProcessorPackPresets::postEditorRepaint()
{
    // The call runs later from the message loop, when this object may be gone. The lambda
    // therefore holds a weak pointer to the alive token instead of this, and touches the
    // application only while the token lives. The application must outlive this object for that to
    // hold.
    juce::MessageManager::callAsync (
        [stillHere = std::weak_ptr<int> (alive), &owner = application]
        {
            if (stillHere.expired())
                return;
            if (juce::AudioProcessorEditor* window = owner.getActiveEditor())
                window->repaint();
        });
}
