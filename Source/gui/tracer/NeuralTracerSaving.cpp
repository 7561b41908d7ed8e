// What the wizard's "Save" does on a save page: a new trace stored and played, one existing trace
// renamed, moved and rewritten, or the descriptive data of several traces updated.

#include "common/TraceVocabulary.h"
#include "framework/juce_ext/AudioApplication.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/host/EditorHost.h"
#include "gui/host/LibraryEditorInterface.h"
#include "gui/host/TracingSession.h"
#include "gui/tracer/NeuralTracerComponent.h"
#include "gui/tracer/TraceProgramEntries.h"
#include "presets/ProgramManager.h"

#include <optional>

namespace
{
using Norvex::juce_ext::fromJuce;
using Norvex::juce_ext::toJuce;
using TraceProgramEntries::textOf;

// Used when a remembered trace no longer sits at its place and also when it cannot be found again
// after a move.
const char* const traceNotFoundMessage =
    "The Trace could not be found. It may have been renamed, moved or deleted meanwhile.";
const juce::String traceTypeKey ("TraceType");
// The full trace program's entry that holds the playable trace program.
const Norvex::String embeddedAmpTraceKey ("TracerAmpTrace");
const juce::String traceUuidKey ("TraceUuid");

// A session key, the stored trace's key it is copied to, and the gear category that must be part of
// the trace's type for the selected-traces update (none: any type).
struct DescriptiveKey
{
    const juce::String& sessionKey;
    const char* storedKey;
    const juce::String* category;
};
// Both updates walk this table. saveEditedTrace copies each row and ignores the category;
// saveSelectedTraces applies it. The session key is also the key inside the embedded program,
// while the stored key belongs to the full trace program around it.
const DescriptiveKey savedDescriptiveKeys[] = {
    { TraceMetadata::InstrumentType, "TraceInstrumentType", nullptr },
    { TraceMetadata::GainType, "TraceGainType", nullptr },
    { TraceMetadata::Notes, "TraceNotes", nullptr },
    { TraceMetadata::Amplifier, "TraceAmplifier", &TraceMetadata::Amplifier },
    { TraceMetadata::Cabinet, "TraceCabinet", &TraceMetadata::Cabinet },
    { TraceMetadata::Microphone, "TraceMicrophone", &TraceMetadata::Microphone },
    { TraceMetadata::Stomp, "TraceStomp", &TraceMetadata::Stomp },
};

// Gives the index of the first folder whose name matches without regard to case, or -1 when there
// is none.
int findFolder (ProgramManager& traces, const juce::String& name)
{
    auto& banks = traces.getBanks();
    for (int b = 0; b < banks.getNumBanks(); ++b)
        if (toJuce (banks.getBank (b).getName()).equalsIgnoreCase (name))
            return b;
    return -1;
}

// Accepts the -1 of a failed findFolder and passes it on as -1, so the two searches can be chained
// without a check between them.
int findTraceIn (ProgramManager& traces, int folder, const juce::String& name)
{
    auto& banks = traces.getBanks();
    if (folder < 0 || folder >= banks.getNumBanks())
        return -1;
    auto& bank = banks.getBank (folder);
    for (int p = 0; p < bank.getNumPrograms(); ++p)
        if (toJuce (bank.getProgram (p).getName()).equalsIgnoreCase (name))
            return p;
    return -1;
}
} // namespace

// Remembers name and uuid beside each position, because a position alone says nothing once folders
// change. Both lists must keep the same length and order, as findReferencedTrace reads them with
// one index.
void NeuralTracerComponent::setTraceReferences (const juce::Array<TraceReference>& references)
{
    traceReferences = references;
    traceIdentities.clearQuick();
    for (const auto& reference : references)
        traceIdentities.add (identityOf (reference));
}

// Takes a snapshot of the trace at this position. If there is none, found is not set, and
// findReferencedTrace later refuses that entry whatever has moved into its place.
NeuralTracerComponent::TraceIdentity NeuralTracerComponent::identityOf (TraceReference reference) const
{
    TraceIdentity identity;
    if (const auto* trace = findStoredTrace (reference))
    {
        identity.found = true;
        identity.name = toJuce (trace->getName());
        identity.uuid = textOf (*trace, traceUuidKey);
    }
    return identity;
}

// Returns null for a position outside the current banks, including the -1 values the searches
// give. The pointer refers to a program owned by its bank, so look it up again after a rename,
// move or other structure change.
Norvex::Program* NeuralTracerComponent::findStoredTrace (TraceReference reference) const
{
    auto& banks = traceManager.getBanks();
    if (reference.first < 0 || reference.first >= banks.getNumBanks())
        return nullptr;
    auto& bank = banks.getBank (reference.first);
    if (reference.second < 0 || reference.second >= bank.getNumPrograms())
        return nullptr;
    return &bank.getProgram (reference.second);
}

// Returns the trace only if it is still the remembered one. If position 2 was remembered as "Lead"
// and a deletion has since moved "Rhythm" there, the names differ and the result is null, so the
// edits are not written into the wrong trace. The name must match exactly here, including case.
Norvex::Program* NeuralTracerComponent::findReferencedTrace (int index) const
{
    if (index < 0 || index >= traceReferences.size() || index >= traceIdentities.size())
        return nullptr;
    const auto& remembered = traceIdentities.getReference (index);
    auto* trace = findStoredTrace (traceReferences[index]);
    if (trace == nullptr || ! remembered.found || toJuce (trace->getName()) != remembered.name
        || textOf (*trace, traceUuidKey) != remembered.uuid)
        return nullptr;
    return trace;
}

// The box is asynchronous: the call returns at once, so a caller that must stop has to return by
// itself.
void NeuralTracerComponent::showSaveError (const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Error", message, "OK",
                                            findPluginWindow (*this));
}

// Reports only the first missing choice, so the user sees one message at a time.
// saveSelectedTraces does not call it, since there an empty choice means "leave unchanged".
bool NeuralTracerComponent::checkSelections()
{
    const auto& program = tracingManager.tracingProgram();
    if (textOf (program, TraceMetadata::InstrumentType).isEmpty())
    {
        showSaveError ("Please select a Trace instrument type");
        return false;
    }
    if (textOf (program, TraceMetadata::GainType).isEmpty())
    {
        showSaveError ("Please select a Trace gain type");
        return false;
    }
    return true;
}

void NeuralTracerComponent::saveNewTrace()
{
    if (! checkSelections())
        return;
    const Norvex::String error = tracingManager.saveTrace (0, ProgramManager::namedStructureNotification);
    // The error text doubles as the result: empty means saved. After a failure the wizard stays
    // open with its session kept, so the user can try again.
    if (! error.isEmpty())
    {
        showSaveError (toJuce (error));
        return;
    }
    // Must run before resetTracer, because it finds the new trace by the folder and program names
    // held in the session.
    loadSavedTrace();
    setVisible (false);
    resetTracer();
}

// Finds the trace just saved by name and hands it to the active editor. The trace is already
// stored at this point, so a missing editor or trace ends the method without a message.
void NeuralTracerComponent::loadSavedTrace()
{
    auto* editor = dynamic_cast<LibraryEditorInterface*> (processor.hostWindow().getActiveEditor());
    if (editor == nullptr)
        return;
    const int folder = findFolder (traceManager, toJuce (tracingManager.folderName()));
    const int index = findTraceIn (traceManager, folder, toJuce (tracingManager.tracingProgram().getName()));
    const auto* trace = findStoredTrace ({ folder, index });
    if (trace == nullptr)
        return;
    // Only a pure "Stomp" type goes to the stomp player; combined types such as "Stomp + Amp" use
    // the amp player.
    const bool stomp = textOf (*trace, traceTypeKey) == TraceTypes::Stomp;
    editor->loadNeuralTrace (toJuce (traceManager.getBanks().getBank (folder).getName()), toJuce (trace->getName()),
                             stomp ? TracePlayers::stompTracePlayer : TracePlayers::ampTracePlayer);
}

void NeuralTracerComponent::closeAfterSaving()
{
    resetTracer();
    // The modal state is ended only if the wizard is the foremost modal component; it is hidden in
    // either case.
    if (isCurrentlyModal (true))
        exitModalState (0);
    setVisible (false);
}

// Works in stages: rename, move to another folder, rewrite the contents, save. Nothing is rolled
// back when a stage fails, so each stage updates the remembered reference or identity and a second
// "Save" carries on from where the trace now is.
void NeuralTracerComponent::saveEditedTrace()
{
    if (! checkSelections())
        return;
    // The reference was taken when the wizard opened; the folders may have changed since.
    const auto* referenced = findReferencedTrace (0);
    if (referenced == nullptr)
    {
        showSaveError (traceNotFoundMessage);
        return;
    }
    // Done before the session's entries are read, so that the copies made below include what it
    // changes.
    tracingManager.applyTraceTypeToProgram();
    const auto& session = tracingManager.tracingProgram();
    TraceReference reference = traceReferences.getFirst();
    // Name and type are copied now because the pointer may not survive the rename and move that
    // follow.
    const juce::String oldName = toJuce (referenced->getName());
    const juce::String traceType = textOf (*referenced, traceTypeKey);
    const juce::String newName = toJuce (session.getName());

    // Reports a failure that comes after the rename stage. The rename, folder and move calls pass
    // 0 instead of namedStructureNotification, so the structure change is announced here for
    // whatever has already been done.
    const auto fail = [this] (const juce::Result& result, TraceReference at)
    {
        showSaveError (result.getErrorMessage());
        traceManager.notifyListenersOfBanksStructureChange (at.first, at.second, at.first, at.second, -1);
    };

    if (newName != oldName)
    {
        const auto renamed = traceManager.renameProgram (reference.first, reference.second, session.getName(), 0);
        if (renamed.failed())
        {
            // As this is the first stage, no earlier change needs announcing and the message alone
            // is enough.
            showSaveError (renamed.getErrorMessage());
            return;
        }
        // Done even when a later step fails: a second "Save" finds the trace under its new name.
        traceIdentities.getReference (0).name = newName;
    }

    const juce::String wantedFolder = toJuce (tracingManager.folderName());
    const juce::String oldFolder = toJuce (traceManager.getBanks().getBank (reference.first).getName());
    if (wantedFolder != oldFolder)
    {
        // A folder is created only when no existing name matches, ignoring case.
        if (findFolder (traceManager, wantedFolder) < 0)
            if (const auto made = traceManager.createBank (tracingManager.folderName(), 0); made.failed())
            {
                fail (made, reference);
                return;
            }
        // The folder is searched for again, because its index was unknown, or -1, before it was
        // created.
        const auto moved =
            traceManager.moveProgram (reference.first, reference.second, findFolder (traceManager, wantedFolder), 0);
        if (moved.failed())
        {
            fail (moved, reference);
            return;
        }
        // Neither the folder's index nor the trace's place in it is known after the move, so both
        // are looked up by name, using the new name the rename has already applied.
        const int folder = findFolder (traceManager, wantedFolder);
        reference = { folder, findTraceIn (traceManager, folder, newName) };
        if (traceReferences.isEmpty())
            traceReferences.add (reference);
        else
            traceReferences.set (0, reference);
        // Refreshed along with the reference; otherwise a retry after a failed save would compare
        // the new place with an outdated identity.
        traceIdentities.set (0, identityOf (reference));
    }

    // Fetched again, since the earlier pointer belongs to the place before the move. It is null
    // when the search gave -1.
    auto* stored = findStoredTrace (reference);
    if (stored == nullptr)
    {
        showSaveError (traceNotFoundMessage);
        return;
    }
    // Decided by the type the stored trace had, not the session's. A merged trace keeps its
    // embedded program and its type; only its descriptive entries are rewritten.
    const bool merged = isMergedTraceTypeText (traceType);
    traceManager.runProgramChange (
        [&]
        {
            if (! merged)
            {
                Norvex::Variant object;
                // The whole session program becomes the embedded one, so its other changes are
                // stored as well as the descriptive entries.
                session.toVariant (object);
                TraceProgramEntries::setValue (*stored, embeddedAmpTraceKey, object);
                TraceProgramEntries::setText (*stored, traceTypeKey, textOf (session, traceTypeKey));
            }
            // Empty values are copied too, so notes cleared on the page are also cleared in the
            // trace. saveSelectedTraces skips them instead.
            for (const auto& key : savedDescriptiveKeys)
                TraceProgramEntries::setText (*stored, key.storedKey, textOf (session, key.sessionKey));
        });

    // This last stage passes the notification, which also covers the silent rename and move before
    // it.
    if (const auto saved =
            traceManager.saveProgram (reference.first, reference.second, ProgramManager::namedStructureNotification);
        saved.failed())
    {
        fail (saved, reference);
        return;
    }
    closeAfterSaving();
}

// Applies the filled-in entries to each referenced trace. A trace that is missing or cannot be
// saved is reported and the loop goes on, so one failure does not hold back the others.
void NeuralTracerComponent::saveSelectedTraces()
{
    const auto& session = tracingManager.tracingProgram();
    bool allSaved = true;
    for (int i = 0; i < traceReferences.size(); ++i)
    {
        auto* stored = findReferencedTrace (i);
        if (stored == nullptr)
        {
            const auto& remembered = traceIdentities[i];
            // The remembered name tells the user which trace is meant; without one the general
            // message stands alone.
            showSaveError ((remembered.found ? remembered.name + ": " : juce::String()) + traceNotFoundMessage);
            allSaved = false;
            continue;
        }
        const juce::String traceType = textOf (*stored, traceTypeKey);
        // The playable program is updated only when it is one: a text (an export or a damaged entry) is
        // kept as it is rather than replaced by an empty program.
        std::optional<Norvex::Program> working;
        // Leaves working empty when the entry is absent or is not an object; the trace's own
        // descriptive entries are still updated.
        if (stored->hasMetadata (embeddedAmpTraceKey))
            if (const auto& object = stored->getMetadataEntry (embeddedAmpTraceKey).value; object.isObject())
                working.emplace (object);

        traceManager.runProgramChange (
            [&]
            {
                for (const auto& key : savedDescriptiveKeys)
                {
                    const juce::String value = textOf (session, key.sessionKey);
                    // An empty value leaves the trace as it is, so traces with different notes
                    // keep them unless new ones are entered. A gear entry is also skipped when its
                    // category does not fit this trace's type, for example a cabinet when the
                    // selection includes a trace without one.
                    if (value.isEmpty()
                        || (key.category != nullptr
                            && ! tracingManager.traceTypeMatchesCategory (fromJuce (*key.category),
                                                                          fromJuce (traceType))))
                        continue;
                    // The same value goes into both programs under their different keys, so the
                    // embedded program and the trace around it agree.
                    if (working)
                        TraceProgramEntries::setText (*working, key.sessionKey, value);
                    TraceProgramEntries::setText (*stored, key.storedKey, value);
                }
                // For a merged type the edited copy is dropped and the embedded entry stays as it
                // was, as in saveEditedTrace.
                if (working && ! isMergedTraceTypeText (traceType))
                {
                    Norvex::Variant object;
                    working->toVariant (object);
                    TraceProgramEntries::setValue (*stored, embeddedAmpTraceKey, object);
                }
            });

        const auto reference = traceReferences[i];
        // Saved with 0, leaving the listeners to be told once after the loop rather than for each
        // trace.
        if (const auto saved = traceManager.saveProgram (reference.first, reference.second, 0); saved.failed())
        {
            showSaveError (toJuce (stored->getName()) + ": " + saved.getErrorMessage());
            allSaved = false;
        }
    }
    // Sent even after failures, because other traces in the selection may have changed.
    traceManager.notifyListenersOfProgramDataChange();
    // After any failure the wizard stays open with its entries, and another "Save" goes through
    // all the references again.
    if (allSaved)
        closeAfterSaving();
}
