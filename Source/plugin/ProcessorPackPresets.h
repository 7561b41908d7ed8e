#pragma once

#include "ProcessorLoadFlags.h"
#include "framework/core/Result.h"
#include "framework/program/Program.h"

#include <functional>
#include <memory>

class CorvaneProfilesManager;
class LoadedPreset;
class ProcessorParameterHost;
class ProcessorTraceLoader;
class ProcessorTraceSlots;
namespace Norvex
{
class AudioRig;
}
namespace Norvex::juce_ext
{
class AudioApplication;
}

// Pack presets as the processor loads them: a profile rewrites the whole rig at once (host
// parameters, the guitar chain's own values and models, effect models, traces), honouring the
// session's section locks. Message thread; it holds the host adapter, the rig, the installed packs, the
// parameter host, the trace slots and loader, the load flags and the record of the loaded preset of
// the processor that owns it.
class ProcessorPackPresets
{
public:
    // Writes one program entry and applies it (validated, stored, applied to the rig, with an undo step
    // when the flag is set): the processor's own, so the host adapter never calls back up into it.
    using EntryWriter = std::function<Norvex::Result (const Norvex::String&, const Norvex::Variant&, bool)>;

    ProcessorPackPresets (Norvex::juce_ext::AudioApplication& hostAdapter, Norvex::AudioRig& rigToLoad,
                          CorvaneProfilesManager& installedPacks, ProcessorParameterHost& parameterHost,
                          ProcessorTraceSlots& slots, ProcessorTraceLoader& loader, ProcessorLoadFlags loadFlags,
                          LoadedPreset& loadedPresetRecord, EntryWriter programEntryWriter)
        : application (hostAdapter), rig (rigToLoad), packs (installedPacks), parameters (parameterHost),
          traceSlots (slots), traceLoader (loader), flags (loadFlags), loadedPreset (loadedPresetRecord),
          writeEntry (std::move (programEntryWriter))
    {
    }

    // A load cannot be undone, refreshes the open window and answers "OK"; without `notifyHost` the
    // host parameters and the program's entries are left alone.
    Norvex::Result load (const Norvex::Program& profile, bool keepTraceMetadata, bool notifyHost);
    // By name: "Pack not found" or "Preset not found in selected Pack" when the lookup fails.
    Norvex::Result loadByName (const Norvex::String& packName, const Norvex::String& presetName, bool keepTraceMetadata,
                               bool notifyHost);
    // Pack names compare exactly, preset names ignoring case; -1 and null for none.
    int findPack (const Norvex::String& packName) const;
    const Norvex::Program* findPreset (const Norvex::String& packName, const Norvex::String& presetName) const;

private:
    // The whole open window, after a pack preset loads. The window is looked up from a message of its
    // own: a load runs inside a program change, and JUCE's editor lock is taken before the program's
    // (while JUCE makes the window), never after it.
    void postEditorRepaint();

    Norvex::juce_ext::AudioApplication& application;
    Norvex::AudioRig& rig;
    CorvaneProfilesManager& packs;
    ProcessorParameterHost& parameters;
    ProcessorTraceSlots& traceSlots;
    ProcessorTraceLoader& traceLoader;
    ProcessorLoadFlags flags;
    LoadedPreset& loadedPreset;
    EntryWriter writeEntry;
    // Gone with the object, so that a repaint posted before the plug-in closed finds nothing to do.
    std::shared_ptr<int> alive = std::make_shared<int> (0);
};
