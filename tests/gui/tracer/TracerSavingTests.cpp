/*
 * Presses the wizard's save button and compares the trace files and folders with what the session
 * asked for, in the new-trace, single-trace and batch modes. A test stores traces through the
 * manager, opens the wizard on references to them, edits the session and saves. Results are mostly
 * read back from disk, so a change made only in memory does not pass for a save. A reference is a
 * pair of folder and trace positions, which can go stale when the folders change, so the helpers
 * look traces up again by name.
 */
#include "TracerSaveFixture.h"

#include "framework/core/JSON.h"
#include "gui/tracer/TraceProgramEntries.h"
#include "support/TempHome.h"

#include <map>
#include <string>

// This file's names stay its own when the program's files compile in batches.
namespace tracer_saving_tests
{

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::pumpMessages;
using corvane::test::TracerSaveWizard;
using Norvex::juce_ext::fromJuce;
using Norvex::juce_ext::toJuce;
using Reference = NeuralTracerComponent::TraceReference;
using namespace NeuralTracerComponentCommons;

juce::String textOf (const Norvex::Program& program, const char* key)
{
    return TraceProgramEntries::textOf (program, key);
}

// Adds helpers for storing traces, opening the wizard on them and observing a save. They share the
// plugin's trace manager and the fixture's tracing session, so a change made through one helper is
// seen by the others.
class TracerSaving : public TracerSaveWizard
{
protected:
    NeuralTraceManager& traces = plugin.traces;

    // Gives the folder's current position, or -1 when no folder has the name. The position holds
    // only until the list of folders changes.
    int folderIndex (const char* name)
    {
        auto& banks = traces.getBanks();
        for (int b = 0; b < banks.getNumBanks(); ++b)
            if (toJuce (banks.getBank (b).getName()) == name)
                return b;
        return -1;
    }

    // A missing folder yields { -1, -1 }. A missing trace keeps the folder's position and has a
    // negative second part, which is what stored() tests.
    Reference referenceOf (const char* folder, const char* name)
    {
        const int b = folderIndex (folder);
        return { b, b < 0 ? -1 : traces.getBanks().getBank (b).indexOfProgram (Norvex::String (name)) };
    }

    // Returns the manager's own program, not a copy, so changing it alters the trace in memory.
    // Fetch it again after a save that may move or rename traces.
    Norvex::Program* stored (const char* folder, const char* name)
    {
        const auto reference = referenceOf (folder, name);
        if (reference.second < 0)
            return nullptr;
        return &traces.getBanks().getBank (reference.first).getProgram (reference.second);
    }

    // The trace as its file holds it.
    std::optional<Norvex::Program> readBack (const char* folder, const char* name)
    {
        // Goes to the file itself and not to the manager's list, so that a save which updated only
        // memory is noticed.
        const auto file =
            traces.getRootFolder().getChildFile (folder).getChildFile (juce::String (name) + ".tolvaristrc");
        return traces.readTraceProgram (corvane::test::readFileBytes (file.getFullPathName().toStdString()));
    }

    // A stored trace of the type with old descriptive data; its folder is made when missing.
    void storeTrace (const char* folder, const char* name, const char* type)
    {
        if (folderIndex (folder) < 0)
            makeFolders ({ folder });
        Norvex::Program trace (traces.defaultTraceProgram);
        trace.setName (name);
        const std::pair<const char*, const char*> entries[] = {
            { "TraceType", type },       { "InstrumentType", "Guitar" }, { "GainType", "Clean" },
            { "Notes", "old notes" },    { "Amplifier", "old amp" },     { "Cabinet", "old cab" },
            { "Microphone", "old mic" }, { "Stomp", "old stomp" },
        };
        for (const auto& [key, value] : entries)
            trace.setMetadata (Norvex::String (key), Norvex::Variant (Norvex::String (value)));
        // The full trace wraps the playable program under its own key and carries the descriptive
        // texts beside it. There most keys gain a prefix: "Notes" in the playable program is
        // "TraceNotes" on the full trace, while "TraceType" has the same name in both.
        const auto full = traces.makeFullTraceProgram (trace);
        // A failed ASSERT leaves only this helper, not the test that called it, so the trace's
        // name is added to the failure.
        ASSERT_TRUE (traces.saveProgramAs (full, Norvex::String (name), folderIndex (folder), false, 0).wasOk())
            << name;
    }

    // The wizard opened on stored traces, the session holding the first one's playable program.
    NeuralTracerPageSaveComponent& openOn (DisplayMode mode, const juce::Array<Reference>& references)
    {
        // With no references, or a first one out of range, the session stays as it was and the
        // page still opens. The tests on stale references depend on this.
        if (auto* first = references.isEmpty() ? nullptr : findAt (references.getFirst()))
        {
            // The session is filled before the page is shown, so the controls start from this
            // trace's texts. Tests that want other values set them after this helper returns.
            tracing.tracingProgram =
                Norvex::Program (first->getMetadataEntry (NeuralTraceManager::tracerAmpTraceKey).value);
            tracing.folderName = traces.getBanks().getBank (references.getFirst().first).getName();
        }
        auto& page = showSavePage (mode);
        host->setTraceReferences (references);
        return page;
    }

    // Checks both positions against the current counts, so pairs such as { -1, -1 } or { 0, 40 }
    // give null and no lookup beyond the end.
    Norvex::Program* findAt (Reference reference)
    {
        auto& banks = traces.getBanks();
        if (reference.first < 0 || reference.first >= banks.getNumBanks())
            return nullptr;
        auto& bank = banks.getBank (reference.first);
        return reference.second >= 0 && reference.second < bank.getNumPrograms() ? &bank.getProgram (reference.second)
                                                                                 : nullptr;
    }

    // Every file under the trace folders with its size and time: what a save wrote.
    std::map<std::string, std::string> diskState()
    {
        // The map is ordered by path, so two states compare equal whatever order the directory was
        // walked in.
        std::map<std::string, std::string> state;
        for (const auto& entry :
             juce::RangedDirectoryIterator (traces.getRootFolder(), true, "*", juce::File::findFilesAndDirectories))
        {
            const auto& file = entry.getFile();
            const auto path = file.getFullPathName().toStdString();
            // A file counts with its modification time and its full content, so a rewrite with the
            // same bytes still shows when the time differs. A folder counts only by being there.
            state[path] = file.isDirectory() ? std::string ("folder")
                                             : std::to_string (file.getLastModificationTime().toMilliseconds()) + ":"
                                                   + corvane::test::readFileBytes (path);
        }
        return state;
    }

    // Presses "Save" and answers the alert it shows; the alert's message, or "" when none came.
    juce::String saveExpectingAlert()
    {
        // The answerer exists before the click, so it is ready for the alert. JUCE delivers a
        // triggered click as a message, so the save itself runs during the wait.
        AlertAnswerer answer ("OK");
        host->forwardButton.triggerClick();
        if (! answer.wait())
            return {};
        EXPECT_EQ (answer.title, "Error");
        return answer.message;
    }

    void saveExpectingNoAlert()
    {
        AlertAnswerer answer ("OK");
        host->forwardButton.triggerClick();
        // Here the wait is expected to run out. It also gives the posted click time to be handled,
        // so callers can check the saved files straight afterwards.
        EXPECT_FALSE (answer.wait (300)) << answer.message;
    }

    // A session a new-trace save can store: one recording and a model.
    void prepareNewTrace (const char* name, const char* folder)
    {
        // The entry refers to the recording only by its path. Name and folder are taken as given,
        // so a test can pass an empty name to provoke a refusal.
        TracingRecordingEntry entry;
        entry.path = fromJuce (recording.getFile().getFullPathName());
        tracing.recordings = { entry };
        tracing.modelData = nlohmann::json { { "version", "0.5.1" }, { "weights", { 0.5, -0.25 } } };
        tracing.tracingProgram.setName (Norvex::String (name));
        tracing.folderName = Norvex::String (folder);
        setSessionText ("TraceType", "Amp");
    }

    // Lives as long as the fixture, which keeps the path in the recording entry reserved during a
    // save. JUCE removes a file at that path when this object is destroyed.
    juce::TemporaryFile recording { ".wav" };
};
} // namespace

TEST_F (TracerSaving, ASaveWithoutInstrumentOrGainTypeWritesNothing)
{
    storeTrace ("Alpha", "Kept", "Amp");
    // Taken after the trace is stored, so that the comparison covers an existing file as well as
    // new ones.
    const auto before = diskState();
    struct Case
    {
        DisplayMode mode;
        const char* instrument;
        const char* gain;
        const char* message;
    };
    // The third case lacks both texts and expects the instrument's message, which fixes the order
    // of the two checks.
    const Case cases[] = {
        { newTracingSession, "", "Clean", "Please select a Trace instrument type" },
        { newTracingSession, "Guitar", "", "Please select a Trace gain type" },
        { traceEditor, "", "", "Please select a Trace instrument type" },
        { saveOneTrace, "Bass", "", "Please select a Trace gain type" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message + juce::String (" in mode ") + juce::String (static_cast<int> (c.mode)));
        if (c.mode == newTracingSession)
        {
            showSavePage (c.mode);
            prepareNewTrace ("Unsaved", "Alpha");
        }
        else
        {
            openOn (c.mode, { referenceOf ("Alpha", "Kept") });
            // A rename that would show on disk as a new file if the refused save went through.
            tracing.tracingProgram.setName ("Renamed");
        }
        // Set after the wizard is opened, because opening on a stored trace loads that trace's
        // "Guitar" and "Clean" into the session and would cover the gap under test.
        setSessionText ("InstrumentType", c.instrument);
        setSessionText ("GainType", c.gain);
        EXPECT_EQ (saveExpectingAlert(), c.message);
        EXPECT_TRUE (host->isVisible());
        EXPECT_EQ (host->getCurrentPageIndex(), host->getNumPages() - 1) << "the wizard stays on its save page";
        EXPECT_EQ (diskState(), before);
        if (host->isCurrentlyModal (false))
            host->exitModalState (0);
    }
}

TEST_F (TracerSaving, ANewTraceIsStoredInItsNewFolderAndTheWizardStartsAfresh)
{
    showSavePage (newTracingSession);
    // The name is empty, so the first save must fail, and "Fresh Folder" does not exist yet, so
    // the second one has to create it.
    prepareNewTrace ("", "Fresh Folder");
    setSessionText ("InstrumentType", "Bass");
    setSessionText ("GainType", "Clean");
    EXPECT_EQ (saveExpectingAlert(), "Trace name cannot be empty") << "the manager's text, shown as it is";
    EXPECT_TRUE (host->isVisible());
    EXPECT_EQ (host->getCurrentPageIndex(), 5);

    // Only the name changes between the two tries: the refused save must leave the recording, the
    // model and the texts in the session.
    tracing.tracingProgram.setName ("My Trace");
    saveExpectingNoAlert();
    const auto back = readBack ("Fresh Folder", "My Trace");
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (textOf (*back, "TraceInstrumentType"), "Bass");
    EXPECT_EQ (textOf (*back, "TraceType"), "Amp");
    // After a successful save the wizard closes, returns to its first page and empties the
    // session, ready for another trace.
    EXPECT_FALSE (host->isVisible());
    EXPECT_EQ (host->getDisplayMode(), newTracingSession);
    EXPECT_EQ (host->getCurrentPageIndex(), 0);
    EXPECT_TRUE (tracing.tracingProgram.getName().isEmpty()) << "the session was reset";
    EXPECT_TRUE (tracing.recordings.empty());
}

TEST_F (TracerSaving, AnEditedTraceIsRenamedMovedIntoANewFolderAndRewritten)
{
    storeTrace ("Alpha", "Old Name", "Amp + Cab");
    storeTrace ("Alpha", "Other", "Amp");
    // Kept as text before the save, because the trace is about to leave this folder and its old
    // name.
    const auto uuid = textOf (*stored ("Alpha", "Old Name"), "TraceUuid");
    openOn (saveOneTrace, { referenceOf ("Alpha", "Old Name") });
    tracing.tracingProgram.setName ("New Name");
    tracing.folderName = "Beta";
    // Saving a single trace stores the session's playable program with its parameter values,
    // unlike the batch mode, which copies descriptive texts only.
    tracing.tracingProgram.setParameterValue (0, 0.75f);
    setSessionText ("Notes", "new notes");
    setSessionText ("Cabinet", "2x12");
    setSessionText ("Stomp", "not part of the type");
    setSessionText ("GainType", "High Gain");
    saveExpectingNoAlert();

    // The old trace must be gone from the manager and from disk, or the move would leave a
    // duplicate behind.
    EXPECT_EQ (stored ("Alpha", "Old Name"), nullptr);
    EXPECT_FALSE (traces.getRootFolder().getChildFile ("Alpha").getChildFile ("Old Name.tolvaristrc").exists());
    ASSERT_NE (stored ("Alpha", "Other"), nullptr) << "the folder's other trace stays";
    const auto back = readBack ("Beta", "New Name");
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (textOf (*back, "TraceUuid"), uuid) << "a rename keeps the trace's identity";
    EXPECT_EQ (textOf (*back, "TraceNotes"), "new notes");
    EXPECT_EQ (textOf (*back, "TraceCabinet"), "2x12");
    EXPECT_EQ (textOf (*back, "TraceGainType"), "High Gain");
    EXPECT_EQ (textOf (*back, "TraceStomp"), "") << "gear the type does not include is emptied";
    // The playable program inside the trace has a name and texts of its own, so the rename and the
    // new notes must reach both levels.
    const Norvex::Program playable (back->getMetadataEntry (NeuralTraceManager::tracerAmpTraceKey).value);
    EXPECT_EQ (toJuce (playable.getName()), "New Name");
    EXPECT_FLOAT_EQ (playable.getParameter (0).value, 0.75f);
    EXPECT_EQ (textOf (playable, "Notes"), "new notes");

    EXPECT_FALSE (host->isVisible());
    EXPECT_FALSE (host->isCurrentlyModal (false));
    EXPECT_EQ (host->getDisplayMode(), newTracingSession);
}

TEST_F (TracerSaving, AnEditedTraceLeftInPlaceIsRewrittenWithoutRenameOrMove)
{
    storeTrace ("Alpha", "Same", "Stomp");
    const auto reference = referenceOf ("Alpha", "Same");
    openOn (traceEditor, { reference });
    setSessionText ("Stomp", "A drive");
    saveExpectingNoAlert();
    EXPECT_EQ (referenceOf ("Alpha", "Same"), reference);
    // The two are "Alpha" and one folder this test did not make itself.
    EXPECT_EQ (traces.getBanks().getNumBanks(), 2) << "no folder was made";
    const auto back = readBack ("Alpha", "Same");
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (textOf (*back, "TraceStomp"), "A drive");
    // The stored trace and the session both held "old amp". Saving one trace empties the gear
    // outside its type even when the user did not touch it.
    EXPECT_EQ (textOf (*back, "TraceAmplifier"), "") << "a stomp trace has no amplifier";
}

TEST_F (TracerSaving, AMergedTraceKeepsItsPlayableProgramAndType)
{
    storeTrace ("Rigs", "Whole Rig", "Merged Amp + Cab");
    auto* rig = stored ("Rigs", "Whole Rig");
    ASSERT_NE (rig, nullptr);
    // The merged type is set on the stored trace itself and saved through the manager, so the test
    // starts from a merged trace whatever storing made of the type.
    rig->setMetadata ("TraceType", Norvex::Variant (Norvex::String ("Merged Amp + Cab")));
    ASSERT_TRUE (
        traces.saveProgram (referenceOf ("Rigs", "Whole Rig").first, referenceOf ("Rigs", "Whole Rig").second, 0)
            .wasOk());
    // Written out as JSON text, the whole playable program can be compared at once, parameters
    // included.
    const auto beforeText = Norvex::JSON::write (rig->getMetadataEntry (NeuralTraceManager::tracerAmpTraceKey).value);

    for (const auto mode : { saveOneTrace, saveSelectedTraces })
    {
        SCOPED_TRACE (static_cast<int> (mode));
        openOn (mode, { referenceOf ("Rigs", "Whole Rig") });
        // The session claims another type here and a changed parameter below. Neither may reach a
        // merged trace, while the notes are taken over in both modes.
        setSessionText ("TraceType", "Amp");
        setSessionText ("Notes", mode == saveOneTrace ? "edited" : "batch");
        setSessionText ("Cabinet", "4x10");
        tracing.tracingProgram.setParameterValue (0, 0.1f);
        saveExpectingNoAlert();
        const auto back = readBack ("Rigs", "Whole Rig");
        ASSERT_TRUE (back.has_value());
        EXPECT_EQ (textOf (*back, "TraceType"), "Merged Amp + Cab");
        EXPECT_EQ (textOf (*back, "TraceNotes"), mode == saveOneTrace ? "edited" : "batch");
        EXPECT_EQ (Norvex::JSON::write (back->getMetadataEntry (NeuralTraceManager::tracerAmpTraceKey).value),
                   beforeText);
        // The save has closed the wizard, so it is made visible again for the second mode.
        host->setVisible (true);
    }
}

TEST_F (TracerSaving, SelectedTracesTakeTheFilledFieldsTheirTypesInclude)
{
    storeTrace ("Mixed", "Amp Only", "Amp");
    storeTrace ("Mixed", "Amp Cab", "Amp + Cab");
    storeTrace ("Mixed", "Pedal", "Stomp");
    storeTrace ("Mixed", "Exported", "Amp + Cab");
    // A playable program kept as text (an export, or damage) stays as it is.
    auto* exported = stored ("Mixed", "Exported");
    exported->setMetadata (NeuralTraceManager::tracerAmpTraceKey, Norvex::Variant (Norvex::String ("H4sIAAAA")));
    // The changed entry is saved at once, so the file holds the text too and the batch save starts
    // from it.
    const auto exportedReference = referenceOf ("Mixed", "Exported");
    ASSERT_TRUE (traces.saveProgram (exportedReference.first, exportedReference.second, 0).wasOk());

    const char* names[] = { "Amp Only", "Amp Cab", "Pedal", "Exported" };
    juce::Array<Reference> references;
    for (const char* name : names)
        references.add (referenceOf ("Mixed", name));
    openOn (saveSelectedTraces, references);
    // Opening has loaded the first trace's texts into the session. The default program replaces
    // them, so the fields set below are the filled ones and the instrument, amplifier and
    // microphone stay empty.
    tracing.tracingProgram = traces.defaultTraceProgram;
    setSessionText ("GainType", "Mid Gain");
    setSessionText ("Notes", "shared notes");
    setSessionText ("Cabinet", "2x12");
    setSessionText ("Stomp", "Drive");
    // A value that must not spread: the stored playable programs are expected to keep 0.5.
    tracing.tracingProgram.setParameterValue (0, 0.9f);
    saveExpectingNoAlert();
    EXPECT_FALSE (host->isVisible());

    // Gear goes only to the types that include it: "Amp Cab" takes "2x12" but keeps "old stomp",
    // and "Pedal" does the reverse. Gear outside the type keeps its old text here, whereas saving
    // a single trace empties it.
    struct Expected
    {
        const char* name;
        const char* cabinet;
        const char* stomp;
    };
    for (const auto& e : { Expected { "Amp Only", "old cab", "old stomp" }, Expected { "Amp Cab", "2x12", "old stomp" },
                           Expected { "Pedal", "old cab", "Drive" }, Expected { "Exported", "2x12", "old stomp" } })
    {
        SCOPED_TRACE (e.name);
        const auto back = readBack ("Mixed", e.name);
        ASSERT_TRUE (back.has_value());
        EXPECT_EQ (textOf (*back, "TraceGainType"), "Mid Gain");
        EXPECT_EQ (textOf (*back, "TraceNotes"), "shared notes");
        EXPECT_EQ (textOf (*back, "TraceInstrumentType"), "Guitar") << "an empty field leaves the trace's own value";
        EXPECT_EQ (textOf (*back, "TraceMicrophone"), "old mic");
        EXPECT_EQ (textOf (*back, "TraceAmplifier"), "old amp");
        EXPECT_EQ (textOf (*back, "TraceCabinet"), e.cabinet);
        EXPECT_EQ (textOf (*back, "TraceStomp"), e.stomp);
        const auto& playable = back->getMetadataEntry (NeuralTraceManager::tracerAmpTraceKey).value;
        if (juce::String (e.name) == "Exported")
        {
            ASSERT_TRUE (playable.isString());
            EXPECT_EQ (toJuce (playable.getString()), "H4sIAAAA");
            // The entry is plain text, so there is no playable program to build for the checks
            // below.
            continue;
        }
        const Norvex::Program working (playable);
        EXPECT_EQ (textOf (working, "Notes"), "shared notes");
        EXPECT_EQ (textOf (working, "Cabinet"), e.cabinet);
        EXPECT_EQ (textOf (working, "InstrumentType"), "Guitar");
        EXPECT_FLOAT_EQ (working.getParameter (0).value, 0.5f) << "only descriptive data is copied";
    }
}

TEST_F (TracerSaving, AFailingTraceIsReportedByNameAndTheOthersAreSaved)
{
    storeTrace ("Good", "Fine", "Amp");
    storeTrace ("Broken", "Stuck", "Amp");
    // The failing trace comes first, so finding the second one saved proves that the loop goes on
    // after a failure.
    openOn (saveSelectedTraces, { referenceOf ("Broken", "Stuck"), referenceOf ("Good", "Fine") });
    // The folder on disk became a file: nothing can be written into it.
    const auto brokenFolder = traces.getRootFolder().getChildFile ("Broken");
    // A file takes the folder's place under the same name, so the folder cannot simply be made
    // again during the save.
    ASSERT_TRUE (brokenFolder.deleteRecursively());
    ASSERT_TRUE (brokenFolder.replaceWithText ("in the way"));
    setSessionText ("Notes", "batch notes");
    const auto message = saveExpectingAlert();
    // Only the start is compared: the trace's name and the general message.
    EXPECT_TRUE (message.startsWith ("Stuck: Error while saving the Trace.")) << message;
    EXPECT_TRUE (host->isVisible()) << "the wizard stays open";
    EXPECT_EQ (host->getDisplayMode(), saveSelectedTraces);
    const auto back = readBack ("Good", "Fine");
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (textOf (*back, "TraceNotes"), "batch notes");
    // Removes the blocking file so that it does not stay among the trace folders.
    brokenFolder.deleteFile();
}

TEST_F (TracerSaving, AReferenceThatNoLongerNamesItsTraceIsRefused)
{
    storeTrace ("Alpha", "Bravo", "Amp");
    storeTrace ("Alpha", "Charlie", "Amp");
    struct Case
    {
        const char* name;
        DisplayMode mode;
        // The pair { -2, -2 } is a marker for "where Bravo is now", filled in when the case runs
        // because the position depends on what has been stored.
        Reference reference;
        bool storeBefore; // another trace took the referenced position after the wizard opened
        const char* prefix;
    };
    const Case cases[] = {
        { "absent", saveOneTrace, { -1, -1 }, false, "" },
        { "beyond the folders", traceEditor, { 7, 0 }, false, "" },
        { "beyond the traces", saveOneTrace, { 0, 40 }, false, "" },
        { "re-sorted", saveOneTrace, { -2, -2 }, true, "" },
        { "re-sorted, several", saveSelectedTraces, { -2, -2 }, true, "Bravo: " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reference = c.reference.first == -2 ? referenceOf ("Alpha", "Bravo") : c.reference;
        openOn (c.mode, { reference });
        // Name, instrument and gain type are filled in so that the save gets past those checks and
        // can fail only on the reference. For the first three cases opening loads nothing into the
        // session.
        tracing.tracingProgram.setName ("Bravo");
        setSessionText ("InstrumentType", "Guitar");
        setSessionText ("GainType", "Clean");
        setSessionText ("Notes", "must not land");
        // The position now holds another trace, as after a registration or a download re-sorted the folder.
        std::optional<Norvex::Program> original;
        // Another trace is imitated by changing the name and the identity of the program at that
        // position, in memory only. The position stays valid, so a check of the range alone would
        // let the save through.
        if (c.storeBefore)
        {
            auto& held = traces.getBanks().getBank (reference.first).getProgram (reference.second);
            original.emplace (held);
            held.setName ("Alfa");
            held.setMetadata ("TraceUuid", Norvex::Variant (Norvex::String ("another")));
        }
        const auto before = diskState();
        const auto message = saveExpectingAlert();
        // The batch message names "Bravo", the trace the wizard was opened on, and not "Alfa",
        // which now holds the position. The single modes show the text without a name.
        EXPECT_EQ (message,
                   juce::String (c.prefix)
                       + "The Trace could not be found. It may have been renamed, moved or deleted meanwhile.");
        EXPECT_EQ (diskState(), before) << "nothing written";
        EXPECT_TRUE (host->isVisible());
        // Puts the trace back under its own name and identity, because the next case looks up
        // "Bravo" by name again.
        if (original)
            traces.getBanks().getBank (reference.first).getProgram (reference.second) = *original;
        host->exitModalState (0);
    }
}

} // namespace tracer_saving_tests
