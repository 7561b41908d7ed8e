/*
 * Drives the product adapter through the interface by which traces are uploaded, downloaded,
 * described and auditioned. The fixture supplies the adapter, a trace manager with its folders,
 * and a processor with an editor that record what they are told to load or clear. Traces are
 * wrapped in CorvaneTavrelProgram before they reach the adapter, while OtherProgram stands for a
 * program it must turn away. Work on the editor is posted rather than done within the call, so
 * tests look at the editor before and after deliverPostedMessages. Some tests remove the trace,
 * the editor or the adapter in between to show that a late message then does nothing.
 */
#include "ProductAdapterFixture.h"

#include "framework/core/JSON.h"
#include "services/product/TraceExchange.h"

using corvane::test::deliverPostedMessages;
using corvane::test::ProductAdapterTest;
using Norvex::Program;
using Norvex::String;
using Norvex::Variant;

namespace
{
// A program of some other product: the adapter must not read it as a trace.
struct OtherProgram : TavrelPluginInterface::ProgramInterface
{
    // Every getter gives an empty string, so a message that quotes the name of such a program
    // shows ''.
    std::string getUserId() const override { return {}; }
    void setUserId (const std::string&, bool) override {}
    std::string getUserName() const override { return {}; }
    void setUserName (const std::string&) override {}
    std::string getTavrelId() const override { return {}; }
    void setTavrelId (const std::string&) override {}
};

juce::var parseJson (const char* text)
{
    return juce::JSON::parse (juce::String (text));
}
} // namespace

TEST_F (ProductAdapterTest, EntityTypesFollowTheTraceTypesExactly)
{
    // The match is exact: "amp" in lower case and an empty type both give an empty entity type
    // instead of a nearest guess.
    const std::pair<const char*, const char*> cases[] = {
        { "Amp", "entity_type_0" },
        { "Amp + Cab", "entity_type_1" },
        { "Stomp", "entity_type_2" },
        { "Stomp + Amp", "entity_type_3" },
        { "Stomp + Amp + Cab", "entity_type_4" },
        { "Merged Amp", "entity_type_5" },
        { "Merged Amp + Cab", "entity_type_6" },
        { "Merged Stomp + Amp", "entity_type_7" },
        { "Merged Stomp + Amp + Cab", "entity_type_8" },
        { "amp", "" },
        { "", "" },
    };
    for (const auto& [traceType, entityType] : cases)
    {
        const CorvaneTavrelProgram trace (makeTrace ("T", traceType));
        EXPECT_EQ (adapter->getEntityType (trace), entityType) << traceType;
    }

    using Pair = std::pair<std::string, std::string>;
    // Vectors compare element by element, so this order is part of what is checked. It does not
    // follow the numbers, and the names are not always the trace types: "Stomp + Amp + Cab" is
    // shown as "Rig".
    const std::vector<Pair> expectedNames {
        { "entity_type_1", "Amp + Cab" },
        { "entity_type_4", "Rig" },
        { "entity_type_0", "Amp" },
        { "entity_type_3", "Stomp + Amp" },
        { "entity_type_2", "Stomp" },
        { "entity_type_6", "Merged Amp + Cab" },
        { "entity_type_8", "Merged Rig" },
        { "entity_type_5", "Merged Amp" },
        { "entity_type_7", "Merged Stomp + Amp" },
        { "folder_type", "Trace Pack" },
    };
    EXPECT_EQ (adapter->getEntityTypeNames(), expectedNames);

    TavrelClient::TavrelEntity item;
    // Looking up a name is case-sensitive too, and an unknown type gives an empty name, not an
    // error.
    for (const auto& [entityType, name] : std::vector<Pair> {
             { "entity_type_4", "Rig" }, { "folder_type", "Trace Pack" }, { "Entity_type_4", "" }, { "", "" } })
    {
        item.entityType = entityType;
        EXPECT_EQ (adapter->getEntityTypeName (item), name) << entityType;
    }
    EXPECT_FALSE (adapter->getEntityImage (item).isValid());

    // Of these four only entity_type_2, the plain stomp, is refused. An empty type gets true, so
    // the answer does not depend on the type being known.
    for (const auto& [entityType, auditioned] : std::vector<std::pair<std::string, bool>> {
             { "entity_type_2", false }, { "entity_type_8", true }, { "folder_type", true }, { "", true } })
        EXPECT_EQ (adapter->canAudition (entityType), auditioned) << entityType;

    EXPECT_TRUE (adapter->getSyncedConfigNamespaces().empty());
    EXPECT_TRUE (adapter->getLocalConfigNamespaces().empty());
}

TEST_F (ProductAdapterTest, EntityMetadataRenamesTheDescriptiveEntriesInOrder)
{
    Program trace = makeTrace ("Lead", "Stomp + Amp + Cab");
    // Notes are set first but expected last, so the order of the metadata is the adapter's own and
    // not the order of setting. The prefix "Trace" is dropped from these seven names, while
    // TraceType keeps it.
    const char* entries[][2] = { { "TraceNotes", "warm" },           { "TraceStomp", "Boost" },
                                 { "TraceMicrophone", "57" },        { "TraceCabinet", "4x12" },
                                 { "TraceAmplifier", "Plexi" },      { "TraceGainType", "High" },
                                 { "TraceInstrumentType", "Guitar" } };
    for (const auto& entry : entries)
        setText (trace, entry[0], entry[1]);

    const juce::var metadata (adapter->createEntityMetadata (CorvaneTavrelProgram (trace)));
    juce::StringArray names;
    for (const auto& property : metadata.getDynamicObject()->getProperties())
        names.add (property.name.toString() + "=" + property.value.toString());
    EXPECT_EQ (names.joinIntoString (","), "TraceType=Stomp + Amp + Cab,InstrumentType=Guitar,GainType=High,"
                                           "Amplifier=Plexi,Cabinet=4x12,Microphone=57,Stomp=Boost,Notes=warm");

    // A program without any of the entries.
    const juce::var empty (adapter->createEntityMetadata (CorvaneTavrelProgram (Program (String ("x"), 3, String()))));
    // Missing entries are left out altogether; they do not appear as properties with empty values.
    EXPECT_EQ (juce::JSON::toString (empty), "{\r\n}");
    // A foreign program still gives an object, only without properties, so a caller can read it
    // like any other.
    const juce::var refused (adapter->createEntityMetadata (OtherProgram()));
    EXPECT_EQ (refused.getDynamicObject()->getProperties().size(), 0);
}

TEST_F (ProductAdapterTest, UploadChecksRefuseWithTheFirstReason)
{
    // Places a whole stomp program, in its variant form, inside the trace's metadata under the
    // given key. The embedded program names its owner in "UserId", while the outer trace uses
    // "TraceUserId".
    const auto embedOwnedBy = [this] (Program& trace, const char* key, const char* owner)
    {
        Program stomp (manager.defaultTraceProgram);
        stomp.setName (String ("Fuzz"));
        setText (stomp, "UserId", owner);
        Variant object;
        stomp.toVariant (object);
        trace.setMetadata (String (key), object);
    };
    // An external cabinet counts only while it is switched on: the mode text marks cabinet 2 as
    // external, and parameter 60 is its switch.
    const auto cabinet2External = [this] (float status)
    {
        Program trace = makeTrace ("Lead");
        setText (trace, "TracerAmpCabIRMode2", "TracerAmpCabIRModeExternal");
        trace.setParameterValue (60, status);
        return trace;
    };

    struct Case
    {
        const char* what;
        Program trace;
        const char* expected;
    };
    // A case is pushed first and then altered through back(). That reference ends with the next
    // push_back, so each case must be finished before another is added.
    std::vector<Case> cases;
    cases.push_back ({ "plain trace", makeTrace ("Lead"), "" });
    cases.push_back ({ "model", makeTrace ("Lead"), "' - incorrect program type." });
    cases.back().trace.setModel (String ("X"));
    cases.push_back ({ "amp type", makeTrace ("Lead"), "' - incorrect amp type." });
    setText (cases.back().trace, "AmpType", "");
    // Uploads are checked for user "u1", so a trace of "u2" is refused and one marked "u1" passes.
    cases.push_back ({ "owner", makeTrace ("Lead"), "' - it was originally made by another user." });
    setText (cases.back().trace, "TraceUserId", "u2");
    cases.push_back ({ "own trace", makeTrace ("Lead"), "" });
    setText (cases.back().trace, "TraceUserId", "u1");
    cases.push_back ({ "embedded stomp", makeTrace ("Lead"), "' - it contains a Trace made by another user." });
    // The outer trace belongs to the uploader, so the refusal can only come from the stomp inside
    // it.
    setText (cases.back().trace, "TraceUserId", "u1");
    embedOwnedBy (cases.back().trace, "TracerStomp2Trace", "u2");
    cases.push_back ({ "embedded own stomp", makeTrace ("Lead"), "" });
    embedOwnedBy (cases.back().trace, "TracerStomp3Trace", "u1");
    // The switch counts as on strictly above 0.5: 0.5 itself passes and 0.51 is refused.
    cases.push_back ({ "cabinet at 0.5", cabinet2External (0.5f), "" });
    cases.push_back (
        { "cabinet at 0.51", cabinet2External (0.51f), "' - it contains one or more external cabinet IRs." });
    cases.push_back ({ "cabinet 1 off", makeTrace ("Lead"), "" });
    setText (cases.back().trace, "TracerAmpCabIRMode1", "TracerAmpCabIRModeExternal");
    // Parameter 50 is the switch of cabinet 1. At zero the external mode does no harm and the
    // upload is allowed.
    cases.back().trace.setParameterValue (50, 0.0f);

    for (const auto& c : cases)
    {
        const juce::Result result = adapter->validateProgramForUpload (CorvaneTavrelProgram (c.trace), "u1");
        // A passing result has an empty message. The others begin with the closing quote of the
        // name, so "Cannot upload Trace 'Lead" goes in front of them only when a refusal is
        // expected.
        const juce::String expected (c.expected);
        EXPECT_EQ (result.getErrorMessage(), expected.isEmpty() ? expected : "Cannot upload Trace 'Lead" + expected)
            << c.what;
    }
    EXPECT_EQ (adapter->validateProgramForUpload (OtherProgram(), "u1").getErrorMessage(),
               "Cannot upload Trace '' - incorrect program type.");
    EXPECT_EQ (adapter->getUploadWarning (CorvaneTavrelProgram (makeTrace ("Lead"))), std::nullopt);
    const std::shared_ptr<TavrelPluginInterface::ProgramInterface> program =
        std::make_shared<CorvaneTavrelProgram> (makeTrace ("Lead"));
    // Shared pointers compare by address, so this asks for the very same program back, not an
    // equal copy.
    EXPECT_EQ (adapter->prepareProgramForUpload (program), program);
}

TEST_F (ProductAdapterTest, SerialisedTracesComeBackAsThemselves)
{
    Program trace = makeTrace ("Crunch", "Amp + Cab");
    setText (trace, "TraceNotes", "edge of breakup");
    trace.setParameterValue (60, 0.25f);
    const auto bytes = adapter->serializeProgram (CorvaneTavrelProgram (trace));
    ASSERT_TRUE (bytes.has_value());
    EXPECT_EQ (adapter->getProgramName (CorvaneTavrelProgram (trace)), "Crunch");

    // Programs are compared through their JSON text, which covers the whole content at once
    // instead of field by field.
    Variant expected;
    trace.toVariant (expected);
    // The same bytes must be readable under the trace's own type and under the folder type.
    for (const char* entityType : { "entity_type_1", "folder_type" })
    {
        const auto read = adapter->createProgramFromData (*bytes, entityType);
        ASSERT_NE (read, nullptr) << entityType;
        const auto* program = dynamic_cast<const CorvaneTavrelProgram*> (read.get());
        ASSERT_NE (program, nullptr);
        Variant actual;
        program->program.toVariant (actual);
        EXPECT_EQ (Norvex::JSON::write (actual), Norvex::JSON::write (expected)) << entityType;
        EXPECT_FLOAT_EQ (program->program.getParameter (60).value, 0.25f);
    }

    // The bytes are good; the unknown entity type alone makes the read fail.
    EXPECT_EQ (adapter->createProgramFromData (*bytes, "entity_type_9"), nullptr);
    EXPECT_EQ (adapter->serializeProgram (OtherProgram()), std::nullopt);

    // Wraps any text in the encoding of a trace file, so that the cases using it fail because of
    // the text inside and not because of the wrapping.
    const auto encode = [this] (const std::string& text)
    {
        const auto encoded = manager.encodeProgramData (text);
        return juce::MemoryBlock (encoded->data(), encoded->size());
    };
    std::string blankFirst = Norvex::JSON::write (expected).toStdString();
    // JSON itself permits a leading blank, but the adapter takes the text for a trace only without
    // one.
    blankFirst.insert (blankFirst.begin(), ' ');
    EXPECT_EQ (adapter->createProgramFromData (encode (blankFirst), "entity_type_1"), nullptr);
    EXPECT_EQ (adapter->createProgramFromData (encode ("{\"Name\": "), "entity_type_1"), nullptr);
    // 16 is the length of the text without its closing zero.
    EXPECT_EQ (adapter->createProgramFromData (juce::MemoryBlock ("not a trace file", 16), "entity_type_1"), nullptr);
    EXPECT_EQ (adapter->createProgramFromData (juce::MemoryBlock(), "entity_type_1"), nullptr);

    // Past the size limit nothing is read, even bytes that begin like a trace file.
    juce::MemoryBlock large (*bytes);
    // Growing the block keeps the valid bytes at the front and fills the rest with zeros, one byte
    // past the limit.
    large.setSize (TraceExchange::maxDownloadBytes + 1, true);
    EXPECT_EQ (adapter->createProgramFromData (large, "entity_type_1"), nullptr);
}

TEST_F (ProductAdapterTest, NamesAreCheckedAgainstTheFolderIgnoringCase)
{
    addFolder ("live", { "Clean" });
    // The clash is found whatever the case, and the message repeats the spelling that was asked
    // for, not the stored one.
    EXPECT_EQ (adapter->checkProgramNameAvailable ("LIVE", "CLEAN", "entity_type_0").getErrorMessage(),
               "A Trace named 'CLEAN' already exists in 'LIVE'. Please remove it and try again or choose another "
               "name or folder.");
    EXPECT_TRUE (adapter->checkProgramNameAvailable ("live", "Lead", "entity_type_0").wasOk());
    // An empty folder, an unknown folder and an empty name all pass: this check reports clashes
    // only. Saving into an empty folder name is refused separately by saveProgramIntoFolder.
    EXPECT_TRUE (adapter->checkProgramNameAvailable ("", "Clean", "entity_type_0").wasOk());
    EXPECT_TRUE (adapter->checkProgramNameAvailable ("elsewhere", "Clean", "entity_type_0").wasOk());
    EXPECT_TRUE (adapter->checkProgramNameAvailable ("live", "", "entity_type_0").wasOk());
    // "Clean" does exist in "live", yet the type is what gets reported, so the type is checked
    // before the name.
    EXPECT_EQ (adapter->checkProgramNameAvailable ("live", "Clean", "amp").getErrorMessage(), "Invalid entity type");

    addFolder ("Trace 10", {});
    addFolder ("trace 2", {});
    // Numbers are compared by value and case is ignored. A plain character order would put "Trace
    // 10" before "trace 2", since 1 sorts before 2.
    EXPECT_EQ (adapter->getFolderNames ("folder_type"), juce::StringArray ({ "live", "trace 2", "Trace 10" }));
    EXPECT_TRUE (adapter->getFolderNames ("").isEmpty());
}

TEST_F (ProductAdapterTest, TheDefaultFolderRefusesATraceNamedLikeOneItHolds)
{
    addFolder ("Default", { "Default", "Clean" });
    // The first trace shares the folder's own name and the clash is with the second, so the search
    // must go on past the first.
    EXPECT_EQ (adapter->checkProgramNameAvailable ("default", "CLEAN", "entity_type_0").getErrorMessage(),
               "A Trace named 'CLEAN' already exists in 'default'. Please remove it and try again or choose another "
               "name or folder.");
}

TEST_F (ProductAdapterTest, DownloadsAreSavedIntoTheNamedFolderAndLoadedOnce)
{
    addFolder ("Live", { "Clean" });
    const CorvaneTavrelProgram trace (makeTrace ("Downloaded"));

    // The trace is called "Downloaded" but is saved as "Lead": the name passed in wins over the
    // one it carries.
    const auto firstSave = adapter->saveProgramIntoFolder (trace, "LIVE", "Lead", "entity_type_0", &processor);
    ASSERT_TRUE (firstSave.wasOk()) << firstSave.getErrorMessage();
    ASSERT_EQ (manager.getBanks().getNumBanks(), 2); // no folder made for the other spelling
    EXPECT_TRUE (tracesFolder().getChildFile ("Live").getChildFile ("Lead.tolvaristrc").existsAsFile());
    EXPECT_TRUE (processor.editor.loads.empty()); // posted, not at once
    deliverPostedMessages();
    const auto& live = manager.getBanks().getBank (1);
    ASSERT_EQ (processor.editor.loads.size(), 1u);
    // A recorded load is a pair of bank index and program index within that bank. Bank 0 was there
    // before the test, so "Live" is bank 1.
    EXPECT_EQ (processor.editor.loads[0].first, 1);
    EXPECT_EQ (live.getProgram (processor.editor.loads[0].second).getName(), String ("Lead"));

    // A new folder is made; without a processor nothing is loaded.
    ASSERT_TRUE (adapter->saveProgramIntoFolder (trace, "Fresh", "Lead", "folder_type", nullptr).wasOk());
    deliverPostedMessages();
    EXPECT_EQ (manager.getBanks().getBank (2).getName(), String ("Fresh"));
    EXPECT_EQ (processor.editor.loads.size(), 1u);
    // The load after a save goes through the editor; the processor's own list of loads, which
    // auditions fill, stays empty.
    EXPECT_TRUE (processor.loads.empty());

    // Refusals create nothing.
    const std::pair<const char*, const char*> refused[] = {
        { "", "Cannot create folder. Please try a different folder." },
        { "../x", "Cannot create folder. Please try a different folder." },
        { "~", "Cannot create folder. Please try a different folder." },
    };
    for (const auto& [folder, message] : refused)
        EXPECT_EQ (
            adapter->saveProgramIntoFolder (trace, folder, "Lead", "entity_type_0", &processor).getErrorMessage(),
            message)
            << folder;
    // This refusal and the next two name the new folder "Other". Each must happen before the
    // folder is made, or the check below would find it on disk.
    EXPECT_EQ (adapter->saveProgramIntoFolder (trace, "Other", "a/b", "entity_type_0", &processor).getErrorMessage(),
               "Invalid file name (contains a path separator): a/b");
    EXPECT_EQ (adapter->saveProgramIntoFolder (trace, "Other", "Lead", "entity_type_x", &processor).getErrorMessage(),
               "Invalid entity type");
    EXPECT_FALSE (
        adapter->saveProgramIntoFolder (OtherProgram(), "Other", "Lead", "entity_type_0", &processor).wasOk());
    // Unlike the name check alone, saving reports the folder in its stored spelling, "Live", and
    // the trace as it was asked for, "LEAD".
    EXPECT_EQ (adapter->saveProgramIntoFolder (trace, "live", "LEAD", "entity_type_0", &processor).getErrorMessage(),
               "A Trace named 'LEAD' already exists in 'Live'. Please remove it and try again or choose another name "
               "or folder.");
    // Three banks are the one from the start, "Live" and "Fresh".
    EXPECT_EQ (manager.getBanks().getNumBanks(), 3);
    EXPECT_FALSE (tracesFolder().getChildFile ("Other").exists());
    // Delivering once more would bring out a load that a refused save had posted.
    deliverPostedMessages();
    EXPECT_EQ (processor.editor.loads.size(), 1u);
}

TEST_F (ProductAdapterTest, ThePostedLoadFindsNothingWhenTheTraceOrTheAdapterIsGone)
{
    const CorvaneTavrelProgram trace (makeTrace ("Downloaded"));
    ASSERT_TRUE (adapter->saveProgramIntoFolder (trace, "Live", "Lead", "entity_type_0", &processor).wasOk());
    auto& live = manager.getBanks().getBank (1);
    // The trace just saved is the last program of its bank. Removing it after the save but before
    // delivery leaves the posted load without a target.
    live.removeProgram (live.getNumPrograms() - 1);
    deliverPostedMessages();
    EXPECT_TRUE (processor.editor.loads.empty());

    ASSERT_TRUE (adapter->saveProgramIntoFolder (trace, "Live", "Solo", "entity_type_0", &processor).wasOk());
    // The editor closes while the load is waiting. The load is then dropped, not kept until an
    // editor opens again.
    processor.editorOpen = false;
    deliverPostedMessages();
    EXPECT_TRUE (processor.editor.loads.empty());

    processor.editorOpen = true;
    ASSERT_TRUE (adapter->saveProgramIntoFolder (trace, "Live", "Rhythm", "entity_type_0", &processor).wasOk());
    // The message outlives the adapter that posted it, so its handler has to notice that the
    // adapter is gone before using it.
    adapter.reset();
    deliverPostedMessages();
    EXPECT_TRUE (processor.editor.loads.empty());
}

TEST_F (ProductAdapterTest, DescriptionsShowTheLinesOfTheTraceType)
{
    // Every property is filled in whatever the type, so a line missing from the description was
    // left out because of the type and not for want of a value. The juce::var takes over the new
    // object by reference count.
    const auto all = [] (const char* traceType)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("TraceType", traceType);
        for (const char* property : { "InstrumentType", "GainType", "Amplifier", "Cabinet", "Microphone", "Stomp" })
            object->setProperty (property, juce::String (property).toLowerCase());
        object->setProperty ("Notes", "line one\nline two");
        return juce::var (object);
    };
    const std::pair<const char*, const char*> cases[] = {
        { "Stomp",
          "Type: Stomp\nInstrument: instrumenttype\nGain Type: gaintype\nStomp: stomp\nNotes: line one\nline two" },
        { "Amp + Cab", "Type: Amp + Cab\nInstrument: instrumenttype\nGain Type: gaintype\nAmplifier: amplifier\n"
                       "Cabinet: cabinet\nMicrophone: microphone\nNotes: line one\nline two" },
        { "Amp", "Type: Amp\nInstrument: instrumenttype\nGain Type: gaintype\nAmplifier: amplifier\n"
                 "Notes: line one\nline two" },
        { "Stomp + Amp + Cab", "Type: Stomp + Amp + Cab\nInstrument: instrumenttype\nGain Type: gaintype\n"
                               "Amplifier: amplifier\nCabinet: cabinet\nMicrophone: microphone\nStomp: stomp\n"
                               "Notes: line one\nline two" },
    };
    for (const auto& [traceType, expected] : cases)
        EXPECT_EQ (adapter->getEntityDescription (all (traceType), "entity_type_0"), expected) << traceType;

    // For a folder the notes stand alone, without the "Notes: " label, and the other properties
    // are ignored.
    EXPECT_EQ (adapter->getEntityDescription (all ("Amp"), "folder_type"), "line one\nline two");
    EXPECT_EQ (adapter->getEntityDescription (parseJson ("{\"TraceType\": \"Amp\"}"), "folder_type"), "");
    // Without a TraceType the lines that have a value are still written, and the number 3 becomes
    // text. Each line before the notes ends in a newline, so one remains at the end when there are
    // no notes.
    EXPECT_EQ (adapter->getEntityDescription (parseJson ("{\"GainType\": 3}"), "entity_type_2"), "Gain Type: 3\n");
    // Metadata that is not an object, such as an array or a string, gives an empty description.
    EXPECT_EQ (adapter->getEntityDescription (parseJson ("[1, 2]"), "entity_type_0"), "");
    EXPECT_EQ (adapter->getEntityDescription (juce::var ("Notes"), "folder_type"), "");
}

TEST_F (ProductAdapterTest, AuditionsLoadIntoTheSlotOfTheTraceTypeAndClearThePresetInfo)
{
    // The type doubles as the name, which lets the recorded load be recognised below. An empty
    // type goes to the amplifier player.
    for (const char* traceType : { "Stomp", "Amp + Cab", "" })
        ASSERT_TRUE (
            adapter->auditionProgram (CorvaneTavrelProgram (makeTrace (traceType, traceType)), processor).wasOk());
    ASSERT_EQ (processor.loads.size(), 3u);
    const NeuralTraceManager::TracePlayerType expectedTypes[] = { NeuralTraceManager::stompTracePlayer,
                                                                  NeuralTraceManager::ampTracePlayer,
                                                                  NeuralTraceManager::ampTracePlayer };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (processor.loads[i].playerType, expectedTypes[i]);
        EXPECT_TRUE (processor.loads[i].recordAsLoaded);
        EXPECT_TRUE (processor.loads[i].ignoreSectionLocks);
    }
    EXPECT_EQ (processor.loads[0].name, "Stomp");
    EXPECT_EQ (processor.editor.clears, 0); // posted
    deliverPostedMessages();
    // Each audition posts a clear of its own; three auditions give three clears, not one combined.
    EXPECT_EQ (processor.editor.clears, 3);

    // A foreign program is refused before anything reaches the processor, so the number of loads
    // does not change.
    EXPECT_FALSE (adapter->auditionProgram (OtherProgram(), processor).wasOk());
    EXPECT_EQ (processor.loads.size(), 3u);

    ASSERT_TRUE (adapter->auditionProgram (CorvaneTavrelProgram (makeTrace ("Amp")), processor).wasOk());
    // The audition itself already succeeded within the call. Only the posted clear is still
    // waiting, and it lapses with the adapter, so the count stays at 3.
    adapter.reset();
    deliverPostedMessages();
    EXPECT_EQ (processor.editor.clears, 3);
}
