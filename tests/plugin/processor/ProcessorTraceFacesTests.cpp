/*
 * Checks that the faces the window uses for tracing work on the managers' own state and on no copy
 * of it. One fixture builds a bare session with a face on it, so changes on one side are looked
 * for on the other, with no processor involved. Later tests start a whole processor and compare
 * what it hands out through EditorHost with the managers in its services. The last ones look up
 * trace programs by slot key and follow a refusal through writes to the stomp slots.
 */
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "plugin/ProcessorTraceFaces.h"
#include "services/traces/NeuralTraceCabinetManager.h"
#include "services/traces/NeuralTraceManager.h"
#include "services/traces/NeuralTraceTracingManager.h"
#include "support/TraceRegistrationWait.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// The window's faces of the tracer's managers pass every read and change on to the manager they hold:
// what a page changes through a face is the manager's own state.
class ProcessorTraceFaces : public ::testing::Test
{
protected:
    // Must stay declared before the face: members are built in declaration order and destroyed in
    // reverse, so the session exists for as long as the face refers to it.
    NeuralTraceTracingManager session { { juce::File(), juce::File(), juce::File() } };
    ProcessorTracingSession face { session };
};

// Addresses are compared, not values: a face that returned an equal copy would pass a value check,
// yet a page's changes would then be lost.
TEST_F (ProcessorTraceFaces, TheSessionsStateIsTheManagersOwn)
{
    EXPECT_EQ (&face.sessionKind(), &session.sessionKind);
    EXPECT_EQ (&face.recordings(), &session.recordings);
    EXPECT_EQ (&face.tracingProgram(), &session.tracingProgram);
    EXPECT_EQ (&face.folderName(), &session.folderName);
    EXPECT_EQ (&face.wizardText(), &session.wizardText);
    EXPECT_EQ (&face.wizardFlag(), &session.wizardFlag);
    EXPECT_EQ (&face.stoppingMode(), &session.stoppingMode);
    EXPECT_EQ (&face.modelData(), &session.modelData);
    EXPECT_EQ (&face.state(), &session.state);
    EXPECT_EQ (&face.currentIndex(), &session.currentIndex);
    EXPECT_EQ (&face.progress(), &session.progress);
    EXPECT_EQ (&face.batchProgress(), &session.batchProgress);

    // This flag comes back as a plain value with no address to compare, so both values are tried
    // and a constant answer would fail.
    for (const bool valid : { true, false })
    {
        session.recordingsValid = valid;
        EXPECT_EQ (face.recordingsValid(), valid);
    }
    // The index on the face's side against the session's backend. Index 1, for example, must store
    // GPU in the session and read back as 1, so the two directions of the mapping have to agree.
    const std::pair<int, GlobalTrainingWrapper::TrainingBackend> backends[] = {
        { 0, GlobalTrainingWrapper::CPU },
        { 1, GlobalTrainingWrapper::GPU },
        { 2, GlobalTrainingWrapper::GPULowPrecision }
    };
    for (const auto& [index, backend] : backends)
    {
        face.setTrainingBackend (index);
        EXPECT_EQ (session.trainingBackend, backend) << index;
        EXPECT_EQ (face.getTrainingBackend(), index);
    }
    EXPECT_FALSE (face.isBatchThreadRunning());
}

TEST_F (ProcessorTraceFaces, ReportsReachTheSessionsCallbacksAndAreDroppedWithoutThem)
{
    // No callback is set yet, so these two reports must pass without a call. The counts of one
    // further down also show that they are not kept and delivered later, which would give two.
    face.reportParameter (3, 0.5f);
    face.reportMetadata (Norvex::String ("TraceNotes"), Norvex::Variant (Norvex::String ("none")));

    std::vector<std::pair<int, float>> parameters;
    std::vector<Norvex::String> keys;
    // Both callbacks hold references to the local vectors, so reports may be made only while this
    // test body runs.
    session.onParameterChanged = [&parameters] (int index, float value) { parameters.emplace_back (index, value); };
    session.onMetadataChanged = [&keys] (const Norvex::String& key, const Norvex::Variant&) { keys.push_back (key); };
    face.reportParameter (3, 0.5f);
    face.reportMetadata (Norvex::String ("TraceNotes"), Norvex::Variant (Norvex::String ("crunchy")));
    ASSERT_EQ (parameters.size(), 1u);
    EXPECT_EQ (parameters[0], std::make_pair (3, 0.5f));
    ASSERT_EQ (keys.size(), 1u);
    EXPECT_TRUE (keys[0].equals ("TraceNotes"));
}

TEST_F (ProcessorTraceFaces, TheTrainingRunIsReadAsTheRunRecordsIt)
{
    auto& run = *session.trainingWrapper.run;
    // A snapshot: auto copies the result, so the writes to the run below do not show in it and the
    // state has to be read a second time.
    const auto idle = face.getTrainingRun();
    EXPECT_FALSE (idle.running || idle.cancelling || idle.succeeded);

    // The fields are set by hand in place of a training thread, which makes the expected values
    // exact. 0.25 has an exact binary form, so the progress can be compared without a tolerance.
    run.running = true;
    run.cancelling = true;
    run.succeeded = true;
    run.progress = 0.25;
    run.setErrorText ("failed");
    run.setBackendNote ("No GPU was found: training on the CPU");
    run.setModelJson (nlohmann::json { { "layers", 2 } });
    const auto shown = face.getTrainingRun();
    EXPECT_TRUE (shown.running && shown.cancelling && shown.succeeded);
    EXPECT_EQ (shown.progress, 0.25);
    EXPECT_EQ (shown.errorText, "failed");
    EXPECT_EQ (shown.backendNote, "No GPU was found: training on the CPU");
    EXPECT_EQ (face.getTrainedModel(), (nlohmann::json { { "layers", 2 } }));
    run.running = false;
    EXPECT_FALSE (face.requestTrainingStop()) << "no trainer: nothing to stop";
}

TEST_F (ProcessorTraceFaces, TheCabinetListNamesTheManagersEntriesInTheirOrder)
{
    const juce::TemporaryFile folder;
    const auto root = folder.getFile();
    // juce::TemporaryFile only chooses a path. Creating the subfolder also creates the root above
    // it, so the files can be written next.
    ASSERT_TRUE (root.getChildFile ("sub").createDirectory().wasOk());
    for (const auto* name : { "4x12 Greenback - Near.cvc", "sub/2x12 Blue - Far.cvc", "notes.txt" })
        ASSERT_TRUE (root.getChildFile (name).replaceWithText ("x"));
    const NeuralTraceCabinetManager cabinets (root);
    const ProcessorTraceCabinets list (cabinets);

    juce::StringArray expected;
    for (const auto& entry : cabinets.getEntries())
        expected.add (entry.name);
    // Guards against two empty lists comparing equal. Of the three files, the two .cvc ones count,
    // including the one in the subfolder, and notes.txt does not.
    EXPECT_EQ (expected.size(), 2);
    EXPECT_EQ (list.getCabinetNames(), expected);
    // A manager without a folder gives an empty list. The temporary manager lives until the end of
    // the full expression, so the face can still read it here.
    EXPECT_TRUE (ProcessorTraceCabinets (NeuralTraceCabinetManager (juce::File())).getCabinetNames().isEmpty());
    // The temporary file's own clean-up does not delete recursively, so the filled folder is
    // removed here.
    root.deleteRecursively();
}

// The processor hands the window faces of its own services' managers.
TEST (ProcessorTraceFacesOfTheProcessor, AreFacesOfTheServicesManagers)
{
    CorvaneProfilerAudioProcessor processor;
    // The library's folders are read once the registration thread has filled them.
    ASSERT_TRUE (corvane::test::waitForTraceRegistration (processor));
    auto& services = processor.getServices();
    // The calls below go through the interface the window uses, not through the processor's own
    // type.
    EditorHost& host = processor;
    EXPECT_EQ (&host.library().getTracingSession()->recordings(), &services.tracingManager.recordings);
    EXPECT_EQ (&host.library().getTraceLibrary()->getFullProgramTemplate(), &services.traceManager.fullProgramTemplate);
    EXPECT_EQ (&host.library().getTraceLibrary()->getDefaultTraceProgram(), &services.traceManager.defaultTraceProgram);
    EXPECT_EQ (host.library().getTraceLibrary()->getRegistrationState(),
               static_cast<int32_t> (services.traceManager.getRegistrationState()));
    EXPECT_EQ (host.library().getTraceLibrary()->getFolderNamesExceptDefault(),
               services.traceManager.getFolderNamesExceptDefault());
    // Only the number of names is compared here; their order is covered by the fixture's cabinet
    // test.
    EXPECT_EQ (host.getTraceCabinets().getCabinetNames().size(),
               static_cast<int> (services.traceCabinetManager.getEntries().size()));
}

// The window finds a trace slot's program by the slot's key; any other key reads the last stomp's.
TEST (ProcessorTraceFacesOfTheProcessor, TraceProgramsAreFoundByTheirSlotKeys)
{
    CorvaneProfilerAudioProcessor processor;
    // The expected programs are held as pointers, so a lookup must return the slot's own program
    // and not one with equal contents.
    const std::pair<const char*, const Norvex::Program*> cases[] = {
        { "TracerAmpTrace", &processor.getServices().traceProgram (0) },
        { "TracerStomp1Trace", &processor.getServices().traceProgram (1) },
        { "TracerStomp2Trace", &processor.getServices().traceProgram (2) },
        { "TracerStomp3Trace", &processor.getServices().traceProgram (3) },
        { "AnythingElse", &processor.getServices().traceProgram (3) },
        { "", &processor.getServices().traceProgram (3) },
    };
    for (const auto& [key, program] : cases)
        EXPECT_EQ (&processor.getTraceProgram (Norvex::String (key)), program) << key;
}

// A stomp slot's stored entry that is no trace at all is refused as unreadable, in its own slot
// only; the entry stays as stored.
TEST (ProcessorTraceFacesOfTheProcessor, AnUnreadableStompEntryIsRefusedInItsOwnSlot)
{
    CorvaneProfilerAudioProcessor processor;
    const Norvex::String stomp1 ("TracerStomp1Trace"), stomp2 ("TracerStomp2Trace");
    processor.setProgramMetadata (stomp2, Norvex::Variant (Norvex::String ("not a trace at all")));
    // Written after the unreadable entry on purpose: if the slots shared one refusal, this write
    // to the first stomp would replace the second one's and the check below would fail.
    processor.setProgramMetadata (stomp1, Norvex::Variant (Norvex::String()));
    const Norvex::Result refusal = processor.getTraceSlotRefusal (stomp2);
    EXPECT_TRUE (refusal.failed());
    // Only the start of the message is fixed, so the text after it may change without breaking the
    // test.
    EXPECT_TRUE (refusal.getMessage().startsWith ("The trace cannot be read")) << refusal.getMessage().toStdString();
    EXPECT_TRUE (processor.getTraceSlotRefusal (stomp1).wasOk());
    EXPECT_EQ (processor.getProgramMetadata (stomp2).getString(), Norvex::String ("not a trace at all"));
    // Replacing the entry must settle the refusal anew, or the old reason would outlive the entry
    // that caused it.
    processor.setProgramMetadata (stomp2, Norvex::Variant (Norvex::String()));
    EXPECT_TRUE (processor.getTraceSlotRefusal (stomp2).wasOk());
}
} // namespace
