/*
 * Exercises the trace store from single programs up to whole folders: building a full program
 * around an embedded trace, stamping identifiers and owners on saving, reading enciphered files,
 * and registering folders as banks. A full program carries the trace's details twice, as summary
 * entries outside and inside the embedded trace, and many checks compare the two. The registration
 * tests write files first, then register and deliver the posted calls on this thread before they
 * look at banks and counters.
 */
#include "support/BoundedWait.h"
#include "support/TempHome.h"

#include "common/TraceVocabulary.h"
#include "framework/core/JSON.h"
#include "presets/core/ProgramFileCodec.h"
#include "services/traces/NeuralTraceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Norvex::Program;
using Norvex::String;
using Norvex::Variant;

namespace
{
// The manager and the codecs that write its test files have to share this key, or the files do not
// decipher.
const std::string testKey = "trace-test-key16";

juce::String text (const Program& program, const char* name)
{
    const String key (name);
    if (! program.hasMetadata (key) || ! program.getMetadataEntry (key).value.isString())
        return "<none>";
    return juce::String::fromUTF8 (program.getMetadataEntry (key).value.getString().toUTF8());
}

// Reads from the trace inside the full program, where text above reads the summary outside. The
// same detail can differ between the two.
juce::String embeddedText (const Program& program, const juce::String& name)
{
    const Variant value = NeuralTraceManager::getEmbeddedTraceMetadata (program, name);
    return value.isString() ? juce::String::fromUTF8 (value.getString().toUTF8()) : juce::String ("<none>");
}

// Gives the program text that a trace file holds before it is enciphered.
std::string jsonOf (const Program& program)
{
    Variant object;
    program.toVariant (object);
    return Norvex::JSON::write (object).toStdString();
}

// makeFullTraceProgram builds on the template set here, which is why the full programs below carry
// its model name and its "Routing" entry. The template has to be in place before a test makes or
// reads a trace.
class NeuralTraceManagerTest : public ::testing::Test
{
protected:
    NeuralTraceManagerTest()
    {
        // The processor's template: a few parameters and the summary entries of a trace.
        Program plugin ("Default", 3, "");
        for (const auto& summary : NeuralTraceManager::summaryKeys)
            plugin.addMetadata (summary.fullProgramKey, Variant (String ("")));
        plugin.addMetadata (NeuralTraceManager::tracerAmpTraceKey, Variant (String ("")));
        plugin.addMetadata (String ("Routing"), Variant (String ("Mono")));
        plugin.setModel (String ("FullNeuralTraceModel"));
        manager.fullProgramTemplate = plugin;
    }

    // Fills a copy of the default trace and wraps it, so that the type, the owner and the notes
    // stand in the embedded trace as well as in the summary. With the default arguments the trace
    // has no owner.
    Program traceOfType (const char* traceType, const char* userId = "", const char* user = "")
    {
        Program trace (manager.defaultTraceProgram);
        trace.setName (String ("Amp"));
        trace.setMetadata (String ("TraceType"), Variant (String (traceType)));
        trace.setMetadata (String ("UserId"), Variant (String (userId)));
        trace.setMetadata (String ("User"), Variant (String (user)));
        trace.setMetadata (String ("Notes"), Variant (String ("bright")));
        return manager.makeFullTraceProgram (trace);
    }

    // The order of these members matters: the manager takes its folder from home and a pointer to
    // application, so both are built before it and destroyed after it.
    const corvane::test::TempHome home;
    Norvex::ApplicationDescriptor application { true };
    NeuralTraceManager manager { &application, juce::File (juce::String (home.path().string())).getChildFile ("Traces"),
                                 testKey };
};

// A version 4 UUID written as 32 hex digits without dashes has its version, 4, at index 12 and its
// variant, one of 8, 9, a or b, at index 16. The length is tested first, so the indices exist.
bool isVersion4Hex (const juce::String& uuid)
{
    return uuid.length() == 32 && uuid.containsOnly ("0123456789abcdef") && uuid[12] == '4'
           && juce::String ("89ab").containsChar (uuid[16]);
}
} // namespace

TEST_F (NeuralTraceManagerTest, TheDefaultTraceProgramHoldsTheTraceParametersAndEntries)
{
    const Program& trace = manager.defaultTraceProgram;
    EXPECT_TRUE (trace.getModel().isEmpty());
    ASSERT_EQ (trace.getNumParameters(), 15);
    EXPECT_EQ (trace.getParameterIndex (String ("Gain")), 0);
    EXPECT_EQ (trace.getParameterIndex (String ("CabLPFFrequency")), 14);
    EXPECT_FLOAT_EQ (trace.getParameter (10).value, 0.0f);
    EXPECT_FLOAT_EQ (trace.getParameter (14).value, 1.0f);
    EXPECT_EQ (trace.getMetadataMap().size(), 23);
    EXPECT_EQ (text (trace, "TonestackModel"), "TonestackModelGenericAmp");
    EXPECT_EQ (text (trace, "Stomp"), "");
    // This is 0.088 rounded to a float and widened to a double. The double nearest to 0.088 lies
    // too far away for this comparison.
    EXPECT_DOUBLE_EQ (trace.getMetadataEntry (String ("CabMatchingAudioFileStartTime")).value.getDouble(),
                      0.08799999952316284);
    EXPECT_TRUE (manager.presetOnlyMetadataKeys.contains ("TracerStomp3Trace"));
}

TEST_F (NeuralTraceManagerTest, AFullTraceProgramSummarisesAndEmbedsItsTrace)
{
    const Program full = traceOfType ("Amp + Cab", "u1", "Ann");
    EXPECT_EQ (full.getModel(), String ("FullNeuralTraceModel"));
    EXPECT_EQ (full.getName(), String ("Amp"));
    EXPECT_EQ (text (full, "TraceType"), "Amp + Cab");
    EXPECT_EQ (text (full, "TraceUserId"), "u1");
    EXPECT_EQ (text (full, "TraceUserName"), "Ann");
    EXPECT_EQ (text (full, "TraceNotes"), "bright");
    // The trace has no such entry; the value comes from the processor's template.
    EXPECT_EQ (text (full, "Routing"), "Mono");
    EXPECT_EQ (embeddedText (full, TraceMetadata::TonestackModel), "TonestackModelGenericAmp");

    // Writing into the embedded trace leaves the summary alone: after "dark" goes in, "TraceNotes"
    // outside still reads "bright". Code that changes one has to take care of the other.
    Program changed (full);
    NeuralTraceManager::setEmbeddedTraceMetadata (changed, TraceMetadata::Notes, Variant (String ("dark")));
    EXPECT_EQ (embeddedText (changed, TraceMetadata::Notes), "dark");
    EXPECT_EQ (text (changed, "TraceNotes"), "bright");
}

TEST_F (NeuralTraceManagerTest, AFirstSaveGivesOneNewIdentifierExceptInsideMergedTraces)
{
    Program amp = traceOfType ("Amp");
    manager.prepareNewProgram (amp);
    const juce::String uuid = text (amp, "TraceUuid");
    EXPECT_TRUE (isVersion4Hex (uuid)) << uuid;
    EXPECT_EQ (embeddedText (amp, TraceMetadata::TraceUuid), uuid);

    Program merged = traceOfType ("Merged Amp");
    manager.prepareNewProgram (merged);
    EXPECT_TRUE (isVersion4Hex (text (merged, "TraceUuid")));
    EXPECT_NE (text (merged, "TraceUuid"), uuid);
    EXPECT_EQ (embeddedText (merged, TraceMetadata::TraceUuid), "");
}

TEST_F (NeuralTraceManagerTest, SavingStampsTheOwnerOnlyForTheSignedInAccount)
{
    // The expected values come in pairs, summary first and embedded trace second, since a merged
    // trace is stamped outside but not inside.
    struct Case
    {
        const char* name;
        const char* sessionId;
        const char* sessionName;
        const char* traceType;
        const char* userId;
        const char* user;
        const char* expectedId;
        const char* expectedUser;
        const char* expectedEmbeddedId;
        const char* expectedEmbeddedUser;
        const char* expectedSavedWith;
    };
    // The owner is written when the trace has none or already belongs to the session's account. So
    // id "u1" with the name "Old" becomes "Ann", while "u2" and "Bob" stay. Without a session the
    // owner stays empty, yet the saving program is still recorded.
    const Case cases[] = {
        { "own new trace", "u1", "Ann", "Amp", "", "", "u1", "Ann", "u1", "Ann", "Tolvaris Corvane" },
        { "own trace, renamed account", "u1", "Ann", "Amp", "u1", "Old", "u1", "Ann", "u1", "Ann", "Tolvaris Corvane" },
        { "another account's trace", "u1", "Ann", "Amp", "u2", "Bob", "u2", "Bob", "u2", "Bob", "Tolvaris Corvane" },
        { "no session", "", "", "Stomp", "", "", "", "", "", "", "Tolvaris Corvane" },
        { "merged trace", "u1", "Ann", "Merged Amp", "", "", "u1", "Ann", "", "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        manager.setSessionAccountSource (
            [&c] {
                return NeuralTraceManager::SessionAccount { c.sessionId, c.sessionName };
            });
        Program full = traceOfType (c.traceType, c.userId, c.user);
        full.setBank (String ("Live"));
        manager.prepareProgramForSaving (full);
        EXPECT_EQ (text (full, "TraceUserId"), c.expectedId);
        EXPECT_EQ (text (full, "TraceUserName"), c.expectedUser);
        EXPECT_EQ (embeddedText (full, TraceMetadata::UserId), c.expectedEmbeddedId);
        EXPECT_EQ (embeddedText (full, TraceMetadata::User), c.expectedEmbeddedUser);
        EXPECT_EQ (embeddedText (full, TraceMetadata::PluginSavedWith), c.expectedSavedWith);
    }
}

TEST_F (NeuralTraceManagerTest, AForeignEmbeddedProgramIsSavedWithoutTheEmbeddedSteps)
{
    Program full = traceOfType ("Amp");
    // This program has no metadata at all, so it cannot pass for a trace. The outer identifier and
    // owner are still written, and nothing is added inside.
    Program foreign (String ("Foreign"), 1, String());
    Variant object;
    foreign.toVariant (object);
    full.setMetadata (NeuralTraceManager::tracerAmpTraceKey, object);
    manager.setSessionAccountSource ([] { return NeuralTraceManager::SessionAccount { "u1", "Ann" }; });
    manager.prepareNewProgram (full);
    manager.prepareProgramForSaving (full);
    EXPECT_TRUE (isVersion4Hex (text (full, "TraceUuid")));
    EXPECT_EQ (text (full, "TraceUserId"), "u1");
    EXPECT_EQ (embeddedText (full, TraceMetadata::PluginSavedWith), "<none>");
}

TEST_F (NeuralTraceManagerTest, FolderNamesLeaveOutDefaultInNaturalOrder)
{
    auto& banks = manager.getBanks();
    // The banks go in out of order. "trace 2" comes before "Trace 10" because 2 is less than 10
    // and letter case does not count.
    for (const char* name : { "Default", "Trace 10", "trace 2" })
        banks.addOrReplaceBank (Norvex::ProgramBank (String (name), manager.fullProgramTemplate, &application), false);
    EXPECT_EQ (manager.getFolderNamesExceptDefault(), juce::StringArray ({ "trace 2", "Trace 10" }));
}

TEST_F (NeuralTraceManagerTest, SelectionsWaitForTheRegistration)
{
    auto& banks = manager.getBanks();
    for (const char* name : { "Default", "live" })
    {
        // The new bank already holds a copy of the template at index 0, so "Crunch" lands at index
        // 1.
        Norvex::ProgramBank bank (String (name), manager.fullProgramTemplate, &application);
        bank.addOrReplaceProgram (Program (String ("Crunch"), manager.fullProgramTemplate), false);
        banks.addOrReplaceBank (bank, false);
    }
    // Starting from bank 0 makes the later move to bank 1 visible.
    banks.setDefaultBankIndex (0);

    // In this state a selection is only remembered: the index stays 0 until finishRegistration
    // applies the bank and then the program within it. Both names are given in another letter case
    // than the stored ones.
    manager.setRegistrationState (NeuralTraceManager::registering);
    manager.selectBankByName (String ("Live"), false);
    manager.selectProgramByName (String ("crunch"), false);
    EXPECT_EQ (banks.getDefaultBankIndex(), 0);

    manager.finishRegistration();
    ASSERT_EQ (banks.getDefaultBankIndex(), 1);
    EXPECT_EQ (banks.getBank (1).getProgram (banks.getBank (1).getCurrentProgramIndex()).getName(), String ("Crunch"));

    // After registration selections apply at once; unknown names fall back to "Default".
    manager.selectBankByName (String ("Nowhere"), false);
    EXPECT_EQ (banks.getDefaultBankIndex(), 0);
    manager.selectBankByName (String ("LIVE"), false);
    // An empty program name matches nothing. Bank 1 goes back from "Crunch" to its first program,
    // and the list stands on bank 0 again.
    manager.selectProgramByName (String (""), false);
    EXPECT_EQ (banks.getBank (1).getCurrentProgramIndex(), 0); // the template copy is named "Default"
    EXPECT_EQ (banks.getDefaultBankIndex(), 0);
}

TEST_F (NeuralTraceManagerTest, TraceFilesAreReadOnlyWhenTheyDecipherToProgramText)
{
    const ProgramFileCodec codec (true, testKey);
    const Program full = traceOfType ("Amp");
    const std::string json = jsonOf (full);
    const auto stored = codec.encode (json);
    ASSERT_TRUE (stored.has_value());
    EXPECT_NE (*stored, *codec.encode (json)); // a fresh initialisation vector for every write

    // The stored name is "Amp". For a program that may be changed, the name passed in, that of the
    // file, takes its place.
    const auto read = manager.readTraceFile (*stored, "Clean Amp");
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (read->getName(), String ("Clean Amp"));
    EXPECT_EQ (text (*read, "TraceType"), "Amp");

    // A read-only program keeps the name written inside it, whatever its file is called.
    Program locked (full);
    locked.setName (String ("Old Name"));
    locked.setReadOnly (true);
    const auto readOnly = manager.readTraceFile (*codec.encode (jsonOf (locked)), "Clean Amp");
    ASSERT_TRUE (readOnly.has_value());
    EXPECT_EQ (readOnly->getName(), String ("Old Name"));

    // Each row breaks one condition. JSON itself allows a space in front, but the deciphered text
    // must start with the program at once. A wrong key yields bytes that are no program text, and
    // well-formed JSON without a name is refused as well.
    const struct
    {
        const char* name;
        std::string bytes;
    } unreadable[] = {
        { "sixteen bytes", stored->substr (0, 16) },
        { "text after a space", *codec.encode (" " + json) },
        { "another key", *ProgramFileCodec (true, "another-key-1234").encode (json) },
        { "not JSON", *codec.encode ("{\"Name\": ") },
        { "no name", *codec.encode ("{\"Parameters\": []}") },
        { "plain text", json },
    };
    for (const auto& c : unreadable)
        EXPECT_FALSE (manager.readTraceFile (c.bytes, "X").has_value()) << c.name;

    // With deciphering switched off, the same plain text that was refused above is accepted.
    manager.decryptOnRead = false;
    EXPECT_TRUE (manager.readTraceFile (json, "Plain").has_value());
}

TEST_F (NeuralTraceManagerTest, OlderFilesBecomeFullTracePrograms)
{
    Program older (manager.defaultTraceProgram);
    older.setName (String ("Vintage"));
    older.setMetadata (String ("UserId"), Variant (String ("u1")));
    // Older versions wrote the trace program itself, its model as null.
    Variant object;
    older.toVariant (object);
    // toVariant writes the empty model as text, so the null of the older files has to be put in by
    // hand.
    object.setProperty ("Model", Variant());
    const std::string json = Norvex::JSON::write (object).toStdString();

    const auto read = manager.readTraceFile (*ProgramFileCodec (true, testKey).encode (json), "Vintage");
    ASSERT_TRUE (read.has_value());
    // The old program is wrapped as a new trace would be: its "UserId" also appears as
    // "TraceUserId" in the summary, and the embedded copy keeps its 15 parameters.
    EXPECT_EQ (read->getModel(), String ("FullNeuralTraceModel"));
    EXPECT_EQ (text (*read, "TraceUserId"), "u1");
    EXPECT_EQ (embeddedText (*read, TraceMetadata::UserId), "u1");
    EXPECT_EQ (Program (read->getMetadataEntry (NeuralTraceManager::tracerAmpTraceKey).value).getNumParameters(), 15);

    // A program with a model of its own is not an old trace and passes through unchanged. The JSON
    // texts are compared, which covers the whole content.
    Variant otherModel;
    ASSERT_TRUE (Norvex::JSON::parse (String ("{\"Model\":\"Other\",\"Name\":\"x\"}"), otherModel).wasOk());
    EXPECT_EQ (Norvex::JSON::write (manager.migrateTraceVariant (otherModel)), Norvex::JSON::write (otherModel));
}

namespace juce
{
// The Linux message loop's one-message step (JUCE's own, used by its dispatch loop).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Runs queued messages until none is left, including those that a delivered message posts itself.
// Passing true makes the step return on an empty queue where it would otherwise wait for the next
// message.
void deliverPostedCalls()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// Notifications arrive through posted calls, so the counts are read after deliverPostedCalls.
struct NotificationCounter : ProgramManager::Listener
{
    void banksStructureChanged (int, int, int, int, int) override { ++structureChanges; }
    void programDataChanged() override { ++dataChanges; }
    int structureChanges = 0;
    int dataChanges = 0;
};

class TraceRegistrationTest : public NeuralTraceManagerTest
{
protected:
    TraceRegistrationTest() { manager.addListener (&counter); }
    // The counter is destroyed before the base class destroys the manager, so it has to be taken
    // off the listener list here or the manager would keep a dangling pointer.
    ~TraceRegistrationTest() override { manager.removeListener (&counter); }

    juce::File folder (const char* relative) const
    {
        return juce::File (juce::String (home.path().string())).getChildFile (relative);
    }

    // Writes a trace file as the manager would: the full program's JSON text, enciphered.
    void writeTrace (const char* relativePath, const char* nameInside, const char* owner, bool readOnly = false)
    {
        Program full = traceOfType ("Amp", owner);
        // The name is set on the outer program after wrapping, so the embedded trace is still
        // called "Amp".
        full.setName (String (nameInside));
        full.setMetadata (String ("TraceUserId"), Variant (String (owner)));
        full.setReadOnly (readOnly);
        writeBytes (relativePath, *ProgramFileCodec (true, testKey).encode (jsonOf (full)));
    }

    void writeBytes (const char* relativePath, const std::string& bytes) const
    {
        corvane::test::writeFileBytes (home.path() / relativePath, bytes);
    }

    std::vector<std::string> bankNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < manager.getBanks().getNumBanks(); ++i)
            names.push_back (manager.getBanks().getBank (i).getName().toStdString());
        return names;
    }

    std::vector<std::string> programNames (int bankIndex)
    {
        std::vector<std::string> names;
        const auto& bank = manager.getBanks().getBank (bankIndex);
        for (int i = 0; i < bank.getNumPrograms(); ++i)
            names.push_back (bank.getProgram (i).getName().toStdString());
        return names;
    }

    NotificationCounter counter;
};
} // namespace

TEST_F (TraceRegistrationTest, WithoutAFolderTheListHoldsOneEmptyDefaultBank)
{
    manager.registerTraces();
    deliverPostedCalls();
    EXPECT_EQ (manager.getRegistrationState(), NeuralTraceManager::registered);
    EXPECT_EQ (bankNames(), std::vector<std::string> { "Default" });
    // The seeded bank is emptied of the template copy that a new bank would otherwise hold.
    EXPECT_EQ (manager.getBanks().getBank (0).getNumPrograms(), 0);
    EXPECT_EQ (manager.getBanks().getDefaultBankIndex(), 0);
    EXPECT_EQ (counter.structureChanges, 1);
    EXPECT_EQ (counter.dataChanges, 0);
}

TEST_F (TraceRegistrationTest, FoldersBecomeBanksOfTheirReadableTraceFiles)
{
    // The files cover one rule each: the file name replaces "Old Name", but a read-only trace
    // keeps "Kept Name". The extension in capitals, the sixteen bytes that cannot be deciphered,
    // the hidden folder and the file outside a bank folder are passed over. "A" and "a" count as
    // one name, so "Pair" ends up with one program.
    writeTrace ("Traces/Live.Set/Clean Amp.tolvaristrc", "Old Name", "u9");
    writeTrace ("Traces/Live.Set/Locked.tolvaristrc", "Kept Name", "u9", true);
    writeTrace ("Traces/Live.Set/Capitals.TOLVARISTRC", "Capitals", "u9");
    writeBytes ("Traces/Live.Set/Short.tolvaristrc", std::string (16, 'x'));
    writeTrace ("Traces/.hidden/Hidden.tolvaristrc", "Hidden", "u9");
    writeTrace ("Traces/Loose.tolvaristrc", "Loose", "u9");
    writeTrace ("Traces/Pair/A.tolvaristrc", "A", "u9");
    writeTrace ("Traces/Pair/a.tolvaristrc", "a", "u9");
    writeTrace ("Traces/default/Ownerless.tolvaristrc", "Ownerless", "");
    const std::string ownerlessBefore =
        corvane::test::readFileBytes (home.path() / "Traces/default/Ownerless.tolvaristrc");
    const std::string ownedBefore =
        corvane::test::readFileBytes (home.path() / "Traces/Live.Set/Clean Amp.tolvaristrc");

    manager.registerTraces();
    deliverPostedCalls();

    // The seeded "Default" bank is replaced by the folder "default".
    ASSERT_EQ (bankNames(), (std::vector<std::string> { "default", "Live.Set", "Pair" }));
    EXPECT_EQ (manager.getBanks().getDefaultBankIndex(), 0);
    // The folder name "Live.Set" is kept whole, including the part after the dot, and each program
    // knows its bank by it.
    EXPECT_EQ (programNames (1), (std::vector<std::string> { "Clean Amp", "Kept Name" }));
    EXPECT_EQ (manager.getBanks().getBank (1).getProgram (0).getBank(), String ("Live.Set"));
    EXPECT_EQ (manager.getBanks().getBank (2).getNumPrograms(), 1);
    // However many banks and programs were read, the listeners hear of the result once.
    EXPECT_EQ (counter.dataChanges, 1);
    EXPECT_EQ (counter.structureChanges, 1);

    // Only the trace without an owner was written again (a new initialisation vector).
    EXPECT_NE (corvane::test::readFileBytes (home.path() / "Traces/default/Ownerless.tolvaristrc"), ownerlessBefore);
    EXPECT_EQ (corvane::test::readFileBytes (home.path() / "Traces/Live.Set/Clean Amp.tolvaristrc"), ownedBefore);
    // The saving entry inside the trace shows that the file went through the normal saving steps
    // and was not just copied.
    const auto reread = manager.readTraceFile (
        corvane::test::readFileBytes (home.path() / "Traces/default/Ownerless.tolvaristrc"), "Ownerless");
    ASSERT_TRUE (reread.has_value());
    EXPECT_EQ (embeddedText (*reread, TraceMetadata::PluginSavedWith), "Tolvaris Corvane");
}

TEST_F (TraceRegistrationTest, TheOlderFolderMovesInWithBackUps)
{
    writeTrace ("User Traces/Old Bank/Legacy.tolvaristrc", "Legacy", "u9");
    writeTrace ("Traces/Bank/Current.tolvaristrc", "Current", "u9");
    // The first backup name is taken: the next numbered one is used.
    ASSERT_TRUE (folder ("User Traces (Legacy)").createDirectory());
    // Has to be set before registerTraces, which moves the folders before it reads the banks.
    manager.legacyTracesFolder = folder ("User Traces");

    manager.registerTraces();
    deliverPostedCalls();

    EXPECT_FALSE (folder ("User Traces").exists());
    EXPECT_TRUE (folder ("User Traces (Legacy)(2)/Old Bank/Legacy.tolvaristrc").existsAsFile());
    // The current folder is set aside as a whole and the older one takes its place; the two are
    // not merged. That is why "Bank" is gone from the list, although its file survives in the
    // backup.
    EXPECT_TRUE (folder ("Traces (Old)/Bank/Current.tolvaristrc").existsAsFile());
    EXPECT_TRUE (folder ("Traces/Old Bank/Legacy.tolvaristrc").existsAsFile());
    EXPECT_FALSE (folder ("Traces/Bank").exists());
    EXPECT_EQ (bankNames(), (std::vector<std::string> { "Default", "Old Bank" }));
}

TEST_F (TraceRegistrationTest, TheThreadRegistersOnceAndAppliesTheRememberedSelection)
{
    writeTrace ("Traces/Live/Crunch.tolvaristrc", "Crunch", "u9");
    writeTrace ("Traces/Live/Lead.tolvaristrc", "Lead", "u9");
    // Nothing is registered yet, so both names are kept for later, again in another letter case
    // than the files use.
    manager.selectBankByName (String ("live"), false);
    manager.selectProgramByName (String ("LEAD"), false);

    manager.startRegistration();
    // No message loop runs in this test, so the wait delivers the posted calls itself between two
    // looks at the state.
    corvane::test::pollUntil ([&] { return manager.getRegistrationState() == NeuralTraceManager::registered; },
                              std::chrono::seconds (30),
                              []
                              {
                                  deliverPostedCalls();
                                  juce::Thread::sleep (10);
                              });
    ASSERT_EQ (manager.getRegistrationState(), NeuralTraceManager::registered);
    const auto& banks = manager.getBanks();
    ASSERT_EQ (banks.getBank (banks.getDefaultBankIndex()).getName(), String ("Live"));
    const auto& live = banks.getBank (banks.getDefaultBankIndex());
    EXPECT_EQ (live.getProgram (live.getCurrentProgramIndex()).getName(), String ("Lead"));

    // A second registration finds the state past its start and leaves the list alone.
    manager.getBanks().removeAllBanks();
    manager.registerTraces();
    EXPECT_EQ (manager.getBanks().getNumBanks(), 0);
}

TEST_F (TraceRegistrationTest, AManagerClosedDuringRegistrationStopsItsThread)
{
    // Traces without an owner are saved again during registration. Those saves need the message
    // thread, which keeps the registration thread waiting when the manager closes.
    for (int i = 0; i < 20; ++i)
        writeTrace (("Traces/Bank/Ownerless " + std::to_string (i) + ".tolvaristrc").c_str(), "x", "");
    {
        NeuralTraceManager closing (&application, folder ("Traces"), testKey);
        closing.fullProgramTemplate = manager.fullProgramTemplate;
        closing.startRegistration();
        // The re-saves wait for this (message) thread, which does not deliver them before closing.
        juce::Thread::sleep (50);
    }
    // Calls of the closed manager may still be queued. They are delivered now, when acting on the
    // manager would touch freed memory.
    deliverPostedCalls();
    // There is no value to compare: the test passes by getting here without a hang or a crash.
    SUCCEED();
}
