/*
 * Checks what ProgramManager's operations do to three things at once: the banks in memory, the
 * program files under a root folder, and the calls its listeners get. The main fixture runs each
 * test twice, with plain and with enciphered files, on the same three banks. Listener calls are
 * posted to the JUCE message loop and arrive only when a test runs that loop, so a test delivers
 * them before it compares. Failures are forced through static hooks, which outlive a single test
 * and have to be reset after it. Refused operations are expected to leave banks, files and
 * listeners as they were.
 */
#include "support/TempHome.h"

#include "framework/core/File.h"
#include "framework/core/JSON.h"
#include "presets/ProgramManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using corvane::test::filesBelow;
using corvane::test::readFileBytes;
using corvane::test::writeFileBytes;
using Norvex::Program;
using Norvex::ProgramBank;
using Norvex::String;
namespace fs = std::filesystem;

namespace juce
{
// The Linux message loop's one-message step (JUCE's own, used by its dispatch loop).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
const std::string traceKey = "corvane-test-key";

// Runs every call posted to the message thread so far.
void deliverPostedCalls()
{
    // The argument true makes the step return false when no message is waiting, which ends the
    // loop. With false it would wait for a message that may not come.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

Norvex::ApplicationDescriptor makeApplication()
{
    Norvex::ApplicationDescriptor application (true); // "2.7.4" is 20704
    application.setName ("Corvane");
    application.setVersion ("2.7.4");
    return application;
}

// A program named "Default" with two parameters, "Parameter 0" and "Parameter 1". Both start at
// 0.5, the value many tests expect again as the saved or reverted one.
Program makeTemplate()
{
    Program program ("Default", 2, "Corvane");
    return program;
}

// Keeps the bank's order, so a comparison also checks the index of each program.
std::vector<std::string> programNames (const ProgramBank& bank)
{
    std::vector<std::string> names;
    for (int i = 0; i < bank.getNumPrograms(); ++i)
        names.push_back (bank.getProgram (i).getName().toStdString());
    return names;
}

// Takes the place of the rename that puts a finished temporary file over the real one, and reports
// failure as the C function does. With it set, writing a program file fails at its last step and
// the old file has to survive.
int failingRename (const char*, const char*)
{
    return -1;
}

// Writes each call as text so a test can compare a whole sequence: the five numbers follow in
// argument order, as in "structure 1 2 1 2 -1" after saving program 2 of bank 1. A -1 stands where
// there is no index to give.
struct RecordingListener : ProgramManager::Listener
{
    void banksStructureChanged (int a, int b, int c, int d, int e) override
    {
        calls.push_back ("structure " + std::to_string (a) + " " + std::to_string (b) + " " + std::to_string (c) + " "
                         + std::to_string (d) + " " + std::to_string (e));
    }
    void programDataChanged() override { calls.push_back ("data"); }

    std::vector<std::string> calls;
};

// A manager that records its hooks and the thread they ran on.
class RecordingManager : public ProgramManager
{
public:
    using ProgramManager::ProgramManager;

    // Also notes whether the hook ran on the message thread, which the test with a second thread
    // reads afterwards.
    void prepareNewProgram (Program& program) override
    {
        hooks.push_back ("new " + program.getName().toStdString());
        onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    }
    // Stamps the program just before it is written, so a test can tell that the hook's change
    // reached the program held in memory. The recorded text includes the bank, which shows that
    // the bank name was set before the hook ran.
    void prepareProgramForSaving (Program& program) override
    {
        hooks.push_back ("saving " + program.getName().toStdString() + " in " + program.getBank().toStdString());
        program.setMetadata ("Stamp", Norvex::Variant ("stamped"));
    }
    void programSavedAs() override { hooks.push_back ("saved as"); }
    // Marks the time during which the change runs. The overrides below copy that mark, so a
    // selection made outside a change shows up as false in selectionsInChange.
    void runProgramChange (const std::function<void()>& change) override
    {
        ++changes;
        inChange = true;
        change();
        inChange = false;
    }
    // Records where the selection was made and then hands over to the real one, so the banks
    // change as they would without the recording.
    void setCurrentBank (int index, bool flag) override
    {
        selectionsInChange.push_back (inChange);
        ProgramManager::setCurrentBank (index, flag);
    }
    void setCurrentProgram (int index, bool force) override
    {
        selectionsInChange.push_back (inChange);
        ProgramManager::setCurrentProgram (index, force);
    }

    std::vector<std::string> hooks;
    bool onMessageThread = false;
    // Changes run through runProgramChange, and whether each selection ran inside one.
    int changes = 0;
    bool inChange = false;
    std::vector<bool> selectionsInChange;
};

// The file change a test makes fail.
std::optional<ProgramManager::FileChange> failingChange;

// An empty failingChange compares unequal to any change, so this function can stay installed for a
// whole test and fails only the kind of change named at the time. The file plays no part in the
// decision.
bool failForcedChange (ProgramManager::FileChange change, const juce::File&)
{
    return failingChange == change;
}

// Banks "Default" (Default) and "Rock" (Default, Clean, Lead, Fixed: read-only) and "Jazz"
// (Default, lead) on disk and in memory; "Rock" is current with "Clean" current.
class ProgramManagerFiles : public ::testing::TestWithParam<bool>
{
protected:
    // The order in which banks are added gives the indices used throughout: 0 is "Default", 1 is
    // "Rock" and 2 is "Jazz". Each bank starts with a seed program "Default" at index 0, which
    // puts "Clean", "Lead" and "Fixed" at 1 to 3.
    void SetUp() override
    {
        Program templateProgram = makeTemplate();
        // The entry is added to the template with an empty value, so the programs built from it
        // carry "Stamp" before the saving hook fills it in.
        templateProgram.addMetadata ("Stamp", Norvex::Variant (""));
        banks.addOrReplaceBank (ProgramBank ("Default", templateProgram, &application), true);
        ProgramBank rock ("Rock", templateProgram, &application);
        for (const char* name : { "Clean", "Lead", "Fixed" })
            rock.addOrReplaceProgram (Program (name, templateProgram), false);
        rock.getProgram (3).setReadOnly (true);
        rock.setCurrentProgramIndex (1);
        banks.addOrReplaceBank (rock, true);
        ProgramBank jazz ("Jazz", templateProgram, &application);
        jazz.addOrReplaceProgram (Program ("lead", templateProgram), false);
        // Added with false, which leaves "Rock" the current bank.
        banks.addOrReplaceBank (jazz, false);

        for (int b = 0; b < banks.getNumBanks(); ++b)
            for (int p = 0; p < banks.getBank (b).getNumPrograms(); ++p)
            {
                // saveProgram refuses read-only programs, so "Fixed" exists in memory only and has
                // no file. Later checks on files depend on that.
                if (! banks.getBank (b).getProgram (p).isReadOnly())
                {
                    // The last argument 0 asks for no notification, so these saves leave nothing
                    // for a test to find.
                    ASSERT_TRUE (manager.saveProgram (b, p, 0).wasOk());
                }
            }
        // Clears what the setup itself recorded. The listener is added after the saves and the
        // loop is run once, so each test starts with empty records.
        manager.hooks.clear();
        manager.addListener (&listener);
        deliverPostedCalls();
    }

    // The two hooks are static and shared by the whole process. Left in place, they would make
    // file operations fail in the tests that follow.
    void TearDown() override
    {
        Norvex::File::setRenameFunctionForTesting (nullptr);
        ProgramManager::setFileChangeFailureForTesting (nullptr);
        failingChange.reset();
    }

    bool enciphered() const { return GetParam(); }
    std::string kind() const { return enciphered() ? "Trace" : "Preset"; }
    std::string extension() const { return enciphered() ? "tolvaristrc" : "cvup"; }
    fs::path fileOf (const std::string& bank, const std::string& program) const
    {
        return root / bank / (program + "." + extension());
    }
    // The program JSON object of a file of this manager.
    Norvex::Variant programIn (const fs::path& file) const
    {
        // Decodes with the manager's own codec, so one helper serves both file kinds. Text that
        // cannot be decoded is replaced by an empty string, which avoids reading an empty optional
        // and lets the test go on with a recorded failure.
        const auto text = manager.decodeProgramData (readFileBytes (file));
        Norvex::Variant object;
        EXPECT_TRUE (text.has_value()) << file;
        EXPECT_TRUE (Norvex::JSON::parse (String (text.value_or ("")), object).wasOk()) << file;
        return object;
    }
    // Looks the bank up by its fixed index on each call. After banks are added or deleted below
    // that index, the same call gives a different bank.
    ProgramBank& rock() { return banks.getBank (1); }
    ProgramBank& jazz() { return banks.getBank (2); }
    // Runs the message loop, then returns the calls and clears them, so each use sees only what
    // was posted since the one before. A test that expects an empty list has to come here too, as
    // an undelivered call would otherwise go unnoticed.
    std::vector<std::string> delivered()
    {
        deliverPostedCalls();
        auto calls = listener.calls;
        listener.calls.clear();
        return calls;
    }

    // Declaration order matters: root is built from home, banks takes the address of application,
    // and manager takes banks, root and application. Moving one above what it uses would hand out
    // an object not yet constructed.
    corvane::test::TempHome home;
    const Norvex::ApplicationDescriptor application = makeApplication();
    Norvex::ProgramBankAggregator banks { &application };
    const fs::path root = home.path() / "Presets";
    RecordingManager manager { banks,
                               juce::File (root.string()),
                               enciphered() ? "tolvaristrc" : "cvup",
                               enciphered(),
                               enciphered() ? traceKey : std::string(),
                               enciphered() ? "Trace" : "Preset",
                               &application };
    RecordingListener listener;
};

// Fills the file kind into an expected message: "{kind} is read-only" becomes "Trace is read-only"
// or "Preset is read-only". The 6 is the length of "{kind}". The search starts from the front
// after each replacement and ends because the inserted word holds no placeholder itself.
std::string withKind (std::string text, const std::string& kind)
{
    for (auto at = text.find ("{kind}"); at != std::string::npos; at = text.find ("{kind}"))
        text.replace (at, 6, kind);
    return text;
}
} // namespace

// Bool() supplies false and then true, so each TEST_P body runs once per file kind. The names
// "Presets" and "Traces" replace the bare parameter in the test listing.
INSTANTIATE_TEST_SUITE_P (PlainAndEnciphered, ProgramManagerFiles, ::testing::Bool(),
                          [] (const auto& info)
                          { return info.param ? std::string ("Traces") : std::string ("Presets"); });

TEST_P (ProgramManagerFiles, RefusalsChangeNothing)
{
    // These two files exist on disk but not in the banks, as if another instance had saved them.
    // An operation that checked only the list in memory would overwrite them.
    writeFileBytes (fileOf ("Rock", "Stray"), "saved by another instance");
    writeFileBytes (fileOf ("Jazz", "Clean"), "saved by another instance");
    const Program settings ("Any", makeTemplate());
    struct Case
    {
        const char* what;
        std::function<juce::Result (ProgramManager&)> operation;
        const char* message;
    };
    // Names are compared without regard to case, so "rOCK" and "clean" collide with listed ones. A
    // program rename that changes only the case finds the program itself and is refused too.
    // Moving a program into its own bank fails the same way, since its name is already there.
    // Where a notification argument is given it is 3, which posts a call on success, so silence is
    // a real result.
    const Case cases[] = {
        { "bank without a name", [] (ProgramManager& m) { return m.createBank ("", 3); },
          "Folder name cannot be empty" },
        { "bank of a listed name", [] (ProgramManager& m) { return m.createBank ("rOCK", 3); },
          "A folder named 'rOCK' already exists, please remove it and try again or choose another name." },
        { "bank with a separator", [] (ProgramManager& m) { return m.createBank ("a/b", 3); },
          "Invalid file name (contains a path separator): a/b" },
        { "bank named ..", [] (ProgramManager& m) { return m.createBank ("..", 3); }, "Invalid file name: .." },
        { "new program without a name", [&] (ProgramManager& m) { return m.saveProgramAs (settings, "", 1, true, 3); },
          "{kind} name cannot be empty" },
        { "new program of a listed name",
          [&] (ProgramManager& m) { return m.saveProgramAs (settings, "LEAD", 1, true, 3); },
          "A {kind} named 'LEAD' already exists in 'Rock'. Please remove it and try again or choose another name or folder." },
        { "new program over a file not listed",
          [&] (ProgramManager& m) { return m.saveProgramAs (settings, "Stray", 1, true, 3); },
          "A {kind} named 'Stray' already exists in 'Rock'. Please remove it and try again or choose another name or folder." },
        { "new program named ~", [&] (ProgramManager& m) { return m.saveProgramAs (settings, "~x", 1, true, 3); },
          "Invalid file name (starts with ~): ~x" },
        { "save without a program", [] (ProgramManager& m) { return m.saveProgram (1, -1, 3); }, "{kind} not found" },
        { "save without a bank", [] (ProgramManager& m) { return m.saveProgram (-1, 0, 3); }, "{kind} not found" },
        { "save a read-only program", [] (ProgramManager& m) { return m.saveProgram (1, 3, 3); },
          "{kind} is read-only" },
        { "rename onto a listed name", [] (ProgramManager& m) { return m.renameProgram (1, 2, "clean", 3); },
          "A {kind} named 'clean' already exists.\nPlease remove it and try again or choose another name." },
        { "rename changing case alone", [] (ProgramManager& m) { return m.renameProgram (1, 2, "LEAD", 3); },
          "A {kind} named 'LEAD' already exists.\nPlease remove it and try again or choose another name." },
        { "rename onto a file not listed", [] (ProgramManager& m) { return m.renameProgram (1, 2, "Stray", 3); },
          "A {kind} named 'Stray' already exists.\nPlease remove it and try again or choose another name." },
        { "rename to nothing", [] (ProgramManager& m) { return m.renameProgram (1, 2, "", 3); },
          "{kind} name cannot be empty" },
        { "rename into another folder", [] (ProgramManager& m) { return m.renameProgram (1, 2, "../Lead", 3); },
          "Invalid file name (contains a path separator): ../Lead" },
        { "rename a read-only program", [] (ProgramManager& m) { return m.renameProgram (1, 3, "Free", 3); },
          "{kind} is read-only" },
        { "move into its own bank", [] (ProgramManager& m) { return m.moveProgram (1, 2, 1, 3); },
          "A {kind} named 'Lead' already exists in the destination folder.\nPlease rename it and try again." },
        { "move onto a listed name", [] (ProgramManager& m) { return m.moveProgram (1, 2, 2, 3); },
          "A {kind} named 'Lead' already exists in the destination folder.\nPlease rename it and try again." },
        { "move onto a file not listed", [] (ProgramManager& m) { return m.moveProgram (1, 1, 2, 3); },
          "A {kind} named 'Clean' already exists in the destination folder.\nPlease rename it and try again." },
        { "move a read-only program", [] (ProgramManager& m) { return m.moveProgram (1, 3, 0, 3); },
          "{kind} is read-only" },
    };
    // Taken after the stray files were written, so they are part of the state that has to stay
    // unchanged.
    const auto filesBefore = filesBelow (root);
    for (const auto& c : cases)
    {
        const juce::Result result = c.operation (manager);
        EXPECT_TRUE (result.failed()) << c.what;
        EXPECT_EQ (result.getErrorMessage().toStdString(), withKind (c.message, kind())) << c.what;
        // Compared after each case and not once at the end, so a change is reported for the
        // operation that caused it.
        EXPECT_EQ (filesBelow (root), filesBefore) << c.what;
        EXPECT_EQ (delivered(), std::vector<std::string>()) << c.what;
    }
    EXPECT_EQ (banks.getNumBanks(), 3);
    EXPECT_EQ (programNames (rock()), std::vector<std::string> ({ "Default", "Clean", "Lead", "Fixed" }));
    EXPECT_EQ (rock().getCurrentProgramIndex(), 1);
    EXPECT_EQ (programNames (jazz()), std::vector<std::string> ({ "Default", "lead" }));
    // The hooks change the program they are given, so a refusal has to come before the first hook
    // is called.
    EXPECT_EQ (manager.hooks, std::vector<std::string>());
}

TEST_P (ProgramManagerFiles, FilesHoldTheProgramText)
{
    const auto text = readFileBytes (fileOf ("Rock", "Lead"));
    Norvex::Variant stored;
    rock().getProgram (2).toVariant (stored);
    const std::string json = Norvex::JSON::write (stored).toStdString();
    if (enciphered())
    {
        // An enciphered file is 16 bytes plus the text padded to the next multiple of 16, with a
        // full extra block when the length is a multiple already. A text of 100 bytes gives 16 +
        // 16 * 7 = 128, and one of 96 bytes gives the same 128.
        EXPECT_EQ (text.size(), 16 + 16 * (json.size() / 16 + 1));
        EXPECT_EQ (manager.decodeProgramData (text), json);
    }
    else
    {
        // A plain file is the JSON text byte for byte, with nothing before or after it.
        EXPECT_EQ (text, json);
    }
    // The folder reader reads them back through the manager's codec.
    Norvex::ProgramBankStorage storage (&application, manager.getFileCodec(), nullptr);
    // Reads the folders with a separate storage object that shares only the codec, so the files
    // have to be complete by themselves.
    const auto loaded =
        storage.readBankFolders (Norvex::File (String (root.string())), extension(), "Rock", makeTemplate());
    ASSERT_EQ (loaded.banks.size(), 3u); // Default, Jazz, Rock
    // The reader returns programs by name, not in the order they had in memory, and "Fixed" is
    // missing because it has no file.
    EXPECT_EQ (programNames (loaded.banks[2]), std::vector<std::string> ({ "Clean", "Default", "Lead" }));
}

TEST_P (ProgramManagerFiles, CreatingABankCopiesTheCurrentProgram)
{
    // Edits the current program in memory only. The new banks have to start from this edited value
    // and not from the template's 0.5.
    rock().getProgram (1).setParameterValue (0, 0.9f);
    // The folder exists but no bank is listed for it. createBank takes such a folder over, whereas
    // renaming a bank onto one is refused.
    fs::create_directories (root / "Blues");

    for (const char* name : { "Metal", "Blues" })
    {
        ASSERT_TRUE (manager.createBank (name, 3).wasOk()) << name;
        const ProgramBank& bank = banks.getBank (banks.getNumBanks() - 1);
        EXPECT_EQ (bank.getName().toStdString(), name);
        ASSERT_EQ (programNames (bank), std::vector<std::string> ({ "Default" }));
        EXPECT_FLOAT_EQ (bank.getProgram (0).getParameter (0).value, 0.9f);
        // The copy holds the edited value but counts as unmodified, since it is the starting point
        // of its new bank.
        EXPECT_FALSE (bank.getProgram (0).isModified());
        EXPECT_TRUE (fs::is_directory (root / name));
        EXPECT_TRUE (fs::is_empty (root / name)) << "no file for the bank's first program";
    }
    EXPECT_EQ (listener.calls, std::vector<std::string>()) << "delivered on the message loop only";
    // Three banks were there before, so the new ones get indices 3 and 4. The -1 after each stands
    // for no particular program.
    EXPECT_EQ (delivered(), std::vector<std::string> ({ "structure 3 -1 3 -1 -1", "structure 4 -1 4 -1 -1" }));
}

TEST_P (ProgramManagerFiles, SavingAsStoresTheGivenSettingsAndSelectsThem)
{
    // The current program is an unsaved one of "Jazz" holding edits.
    Program draft ("Draft", jazz().getTemplateProgram());
    draft.setUnsaved (true);
    jazz().addOrReplaceProgram (draft, true);
    // Makes "Jazz" current, so the draft in it is the program the user is working on.
    banks.setDefaultBankIndex (2);
    Program& current = *jazz().getCurrentProgram();
    current.setParameterValue (1, 0.125f);
    current.setModified (true);

    // The argument is a reference to the draft inside "Jazz", and this same call removes that
    // draft. The settings therefore have to be copied before the removal, and the reference must
    // not be used afterwards.
    ASSERT_TRUE (manager.saveProgramAs (current, "Solo", 1, true, 3).wasOk());

    EXPECT_EQ (programNames (jazz()), std::vector<std::string> ({ "Default", "lead" })) << "the draft is dropped";
    // The draft was at index 2. With it gone, the selection falls back to "lead" at index 1.
    EXPECT_EQ (jazz().getCurrentProgramIndex(), 1);
    EXPECT_EQ (banks.getDefaultBankIndex(), 1);
    EXPECT_EQ (programNames (rock()), std::vector<std::string> ({ "Default", "Clean", "Lead", "Fixed", "Solo" }));
    EXPECT_EQ (rock().getCurrentProgramIndex(), 4);
    const Program& solo = rock().getProgram (4);
    EXPECT_FLOAT_EQ (solo.getParameter (1).value, 0.125f);
    EXPECT_FALSE (solo.isModified());
    EXPECT_EQ (solo.getMetadataEntry ("Stamp").value.getString().toStdString(), "stamped");
    // Gives the required order: the new program is prepared under its new name, then prepared for
    // saving with its bank already set, and the last hook runs when the save is done.
    EXPECT_EQ (manager.hooks, std::vector<std::string> ({ "new Solo", "saving Solo in Rock", "saved as" }));

    const Norvex::Variant stored = programIn (fileOf ("Rock", "Solo"));
    EXPECT_EQ (stored.getProperty ("Name").getString().toStdString(), "Solo");
    EXPECT_EQ (stored.getProperty ("Attributes").getProperty ("Bank").getString().toStdString(), "Rock");
    // 20704 is the number for version 2.7.4, 2 * 10000 + 7 * 100 + 4. The file records the version
    // of the application that wrote it.
    EXPECT_EQ (stored.getProperty ("Attributes").getProperty ("Version").getInt(), 20704);
    EXPECT_EQ (delivered(), std::vector<std::string> ({ "structure 1 4 1 4 -1" }));

    // Filed away only: the current selection stays where it is, bank aside.
    ASSERT_TRUE (manager.saveProgramAs (solo, "Copy", 2, false, 2).wasOk());
    EXPECT_EQ (programNames (jazz()), std::vector<std::string> ({ "Default", "lead", "Copy" }));
    EXPECT_EQ (jazz().getCurrentProgramIndex(), 1);
    // Notification 2 posts a structure change without indices, while the 3 used above named bank 1
    // and program 4.
    EXPECT_EQ (delivered(), std::vector<std::string> ({ "structure -1 -1 -1 -1 -1" }));
}

TEST_P (ProgramManagerFiles, AFailedSaveLosesNothing)
{
    Program draft ("Draft", makeTemplate());
    draft.setUnsaved (true);
    draft.setParameterValue (0, 0.75f);
    // Adds the draft at the end, as index 4, and makes it current, so a failing save has unsaved
    // work to lose.
    rock().addOrReplaceProgram (draft, true);
    Program& current = *rock().getCurrentProgram();
    current.setParameterValue (0, 0.25f);
    current.setModified (true);
    const auto filesBefore = filesBelow (root);
    // From here on no program file can be put in place. Checks on names and flags still pass, so
    // the operations below get as far as writing and fail there.
    Norvex::File::setRenameFunctionForTesting (&failingRename);

    const std::string folder = (root / "Rock").string();
    const std::string permissions = ".\nPlease check your user permissions for the folder:\n";
    const juce::Result savedAs = manager.saveProgramAs (current, "Solo", 2, true, 3);
    EXPECT_EQ (savedAs.getErrorMessage().toStdString(),
               "Error while saving the " + kind() + permissions + (root / "Jazz").string());
    // Compares addresses: the draft must not have been removed or replaced by a copy. The test
    // stops if it was, because the next lines read through the reference.
    ASSERT_EQ (rock().getCurrentProgram(), &current) << "the unsaved program stays current";
    EXPECT_FLOAT_EQ (current.getParameter (0).value, 0.25f);
    EXPECT_TRUE (current.isModified());

    rock().setCurrentProgramIndex (2);
    rock().getProgram (2).setParameterValue (0, 0.5f);
    rock().getProgram (2).setModified (true);
    const juce::Result saved = manager.saveProgram (1, 2, 3);
    EXPECT_EQ (saved.getErrorMessage().toStdString(), "Error while saving the " + kind() + permissions + folder);
    // The modified flag may be cleared only after the file is written. Cleared earlier, the
    // program would look saved while its edits exist in memory alone.
    EXPECT_TRUE (rock().getProgram (2).isModified());

    EXPECT_EQ (manager.renameProgram (1, 2, "Solo", 3).getErrorMessage().toStdString(),
               "Error while renaming the " + kind() + permissions + folder);
    EXPECT_EQ (rock().getProgram (2).getName().toStdString(), "Lead");
    // The message names the destination folder, as that is where writing failed, while save and
    // rename name the program's own folder.
    EXPECT_EQ (manager.moveProgram (1, 2, 0, 3).getErrorMessage().toStdString(),
               "Error while moving the " + kind() + permissions + (root / "Default").string());
    EXPECT_EQ (programNames (rock()), std::vector<std::string> ({ "Default", "Clean", "Lead", "Fixed", "Draft" }));

    EXPECT_EQ (filesBelow (root), filesBefore) << "every old file byte for byte";
    EXPECT_EQ (delivered(), std::vector<std::string>());
}

TEST_P (ProgramManagerFiles, SavingOverwritesTheFileWithTheHeldProgram)
{
    Program& lead = rock().getProgram (2);
    lead.setParameterValue (1, 0.875f);
    lead.setModified (true);
    lead.setUnsaved (true);
    // Removes the folder along with the files in it, so saving has to create the folder again and
    // cannot rely on an existing file.
    fs::remove_all (root / "Rock");

    ASSERT_TRUE (manager.saveProgram (1, 2, 3).wasOk());
    EXPECT_FALSE (lead.isModified());
    EXPECT_FALSE (lead.isUnsaved());
    EXPECT_EQ (lead.getMetadataEntry ("Stamp").value.getString().toStdString(), "stamped")
        << "the hook's stamp is held";
    const Norvex::Variant stored = programIn (fileOf ("Rock", "Lead"));
    // 0.875 is 7/8, which a float holds exactly. It comes back from the JSON text as the same
    // double, so no tolerance is needed.
    EXPECT_DOUBLE_EQ (
        stored.getProperty ("Parameters").getElements()->operator[] (1).getProperty ("Parameter 1").getDouble(), 0.875);
    EXPECT_EQ (delivered(), std::vector<std::string> ({ "structure 1 2 1 2 -1" }));

    // Notification 1 posts a data change and 0 posts nothing, so the two saves together deliver a
    // single call.
    ASSERT_TRUE (manager.saveProgram (1, 2, 1).wasOk());
    ASSERT_TRUE (manager.saveProgram (1, 2, 0).wasOk());
    EXPECT_EQ (delivered(), std::vector<std::string> ({ "data" }));
}

TEST_P (ProgramManagerFiles, RenamingKeepsThePlaceAndTheEdits)
{
    // "Clean" is current with an edit that is not saved.
    Program& clean = rock().getProgram (1);
    clean.setParameterValue (0, 0.1f);
    clean.setModified (true);

    // Renaming has to keep two versions of the program apart: the file gets the new name with the
    // saved values, while the program in memory gets the new name and keeps its edit.
    ASSERT_TRUE (manager.renameProgram (1, 1, "Glass", 3).wasOk());
    EXPECT_EQ (programNames (rock()), std::vector<std::string> ({ "Default", "Glass", "Lead", "Fixed" }));
    // Read through the reference taken before the rename, so the program has to be renamed in its
    // place and not removed and added again.
    EXPECT_FLOAT_EQ (clean.getParameter (0).value, 0.1f);
    EXPECT_TRUE (clean.isModified());
    EXPECT_FALSE (fs::exists (fileOf ("Rock", "Clean")));
    const Norvex::Variant stored = programIn (fileOf ("Rock", "Glass"));
    EXPECT_EQ (stored.getProperty ("Name").getString().toStdString(), "Glass");
    // 0.5 is the value from the last save. Finding 0.1 here would mean that the rename had saved
    // the edit without being asked.
    EXPECT_DOUBLE_EQ (
        stored.getProperty ("Parameters").getElements()->operator[] (0).getProperty ("Parameter 0").getDouble(), 0.5)
        << "the file holds the saved values";
    EXPECT_EQ (delivered(), std::vector<std::string> ({ "structure 1 1 1 1 -1" }));

    const auto filesBefore = filesBelow (root);
    // A rename to the same name is accepted and does nothing: no file is written and no call is
    // posted. A change of letter case, by contrast, is refused.
    EXPECT_TRUE (manager.renameProgram (1, 1, "Glass", 3).wasOk());
    EXPECT_EQ (filesBelow (root), filesBefore);
    EXPECT_EQ (delivered(), std::vector<std::string>());
}

TEST_P (ProgramManagerFiles, MovingKeepsIndicesAndTheCurrentProgram)
{
    // Moving "Clean", which lies before the current "Lead": the source index follows "Lead".
    rock().setCurrentProgramIndex (2);
    // "Clean" leaves index 1, so "Lead" slides from 2 to 1 and the current index has to go down
    // with it. Left at 2, it would select "Fixed".
    ASSERT_TRUE (manager.moveProgram (1, 1, 0, 3).wasOk());
    EXPECT_EQ (programNames (rock()), std::vector<std::string> ({ "Default", "Lead", "Fixed" }));
    EXPECT_EQ (rock().getCurrentProgramIndex(), 1);
    EXPECT_EQ (programNames (banks.getBank (0)), std::vector<std::string> ({ "Default", "Clean" }));
    EXPECT_EQ (banks.getBank (0).getProgram (1).getBank().toStdString(), "Default");
    EXPECT_FALSE (fs::exists (fileOf ("Rock", "Clean")));
    // The bank's name is stored inside the program file, so moving the file alone is not enough
    // and its text has to be written anew.
    EXPECT_EQ (programIn (fileOf ("Default", "Clean"))
                   .getProperty ("Attributes")
                   .getProperty ("Bank")
                   .getString()
                   .toStdString(),
               "Default");
    // The indices are those of the destination: bank 0, where the program now lies at index 1.
    EXPECT_EQ (delivered(), std::vector<std::string> ({ "structure 0 1 0 1 -1" }));

    // Moving the current program with an edit: it stays current, edited, in its new bank.
    Program& lead = rock().getProgram (1);
    lead.setParameterValue (1, 0.3f);
    lead.setModified (true);
    fs::remove_all (root / "Blues");
    // The new bank becomes index 3 and holds just its seed. The 0 keeps the creation out of the
    // calls checked at the end.
    ASSERT_TRUE (manager.createBank ("Blues", 0).wasOk());
    ASSERT_TRUE (manager.moveProgram (1, 1, 3, 2).wasOk());
    // The moved program was the one being worked on, so its new bank becomes current and the
    // selection goes along with it.
    EXPECT_EQ (banks.getDefaultBankIndex(), 3);
    ProgramBank& blues = banks.getBank (3);
    EXPECT_EQ (programNames (blues), std::vector<std::string> ({ "Default", "Lead" }));
    ASSERT_EQ (blues.getCurrentProgramIndex(), 1);
    // Memory keeps the edited 0.3 with its modified flag, while the moved file below holds the
    // saved 0.5. A move does not save.
    EXPECT_FLOAT_EQ (blues.getProgram (1).getParameter (1).value, 0.3f);
    EXPECT_TRUE (blues.getProgram (1).isModified());
    EXPECT_DOUBLE_EQ (programIn (fileOf ("Blues", "Lead"))
                          .getProperty ("Parameters")
                          .getElements()
                          ->
                          operator[] (1)
                          .getProperty ("Parameter 1")
                          .getDouble(),
                      0.5);
    EXPECT_EQ (programNames (rock()), std::vector<std::string> ({ "Default", "Fixed" }));
    // "Lead" was the current program of "Rock", so with it gone the selection there falls back to
    // index 0.
    EXPECT_EQ (rock().getCurrentProgramIndex(), 0);
    EXPECT_EQ (delivered(), std::vector<std::string> ({ "structure -1 -1 -1 -1 -1" }));
}

TEST_P (ProgramManagerFiles, FilesAndFolders)
{
    struct Case
    {
        int bank;
        int program;
        fs::path expected;
    };
    // An invalid bank gives the root, and program -1 gives the bank's own folder. A program index
    // past the end gives the root and not the bank's folder, so the result is not necessarily the
    // nearest existing parent.
    const Case cases[] = {
        { -1, -1, root }, { -1, 1, root }, { 7, -1, root }, { 1, -1, root / "Rock" }, { 1, 2, fileOf ("Rock", "Lead") },
        { 1, 9, root },
    };
    for (const auto& c : cases)
        EXPECT_EQ (manager.getFile (c.bank, c.program).getFullPathName().toStdString(), c.expected.string())
            << c.bank << " " << c.program;

    // The name is set directly on the program, past the checks made by rename and save as. getFile
    // has to catch it by itself, and it returns an empty file and not a path outside the bank's
    // folder.
    rock().getProgram (2).setName ("../../Escape");
    EXPECT_EQ (manager.getFile (1, 2).getFullPathName().toStdString(), "") << "a name that leaves its folder";
    EXPECT_EQ (manager.saveProgram (1, 2, 3).getErrorMessage().toStdString(),
               "Invalid file name (contains a path separator): ../../Escape");
}

TEST_P (ProgramManagerFiles, OtherThreadsWaitForTheMessageThread)
{
    const Program settings ("Any", makeTemplate());
    // Starts as a failure, so the check at the end cannot pass unless the call really assigned its
    // result.
    juce::Result result = juce::Result::fail ("not run");
    std::atomic<bool> finished { false };
    // Calls the manager from a thread that is not the message thread. The call returns only when
    // the work has been done over there, and the flag is set after the result has been stored.
    std::thread tracing (
        [&]
        {
            result = manager.saveProgramAs (settings, "Traced", 2, false, 3);
            finished = true;
        });
    // This thread has to keep running the loop, because the other one is waiting for it. Joining
    // first would leave both waiting for each other.
    while (! finished)
        juce::dispatchNextMessageOnSystemQueue (true);
    tracing.join();

    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_TRUE (manager.onMessageThread);
    EXPECT_TRUE (fs::exists (fileOf ("Jazz", "Traced")));
    // The program was not selected, as the fourth argument is false, but listeners are still told
    // where it is: bank 2, index 2, behind "Default" and "lead".
    EXPECT_EQ (delivered(), std::vector<std::string> ({ "structure 2 2 2 2 -1" }));
}

TEST (ProgramManager, NotificationsReachOnlyLiveManagersAndListeners)
{
    const auto application = makeApplication();
    Norvex::ProgramBankAggregator banks (&application);
    RecordingListener kept;
    RecordingListener removed;
    {
        // The manager lives in an inner block so that it is destroyed before the last delivery,
        // while both listeners live on. Nothing is saved here, so the folder does not need to
        // exist.
        ProgramManager manager (banks, juce::File ("/nowhere"), "cvup", false, {}, "Preset", &application);
        manager.addListener (&kept);
        manager.addListener (&removed);
        // Of these four kinds, 1 posts a data change and 3 a structure change with the given
        // indices and -1 at the end. 0 and 7 post nothing.
        manager.notifyListeners (1, 0, 0, 0, 0);
        manager.notifyListeners (3, 1, 2, 3, 4);
        manager.notifyListeners (0, 1, 2, 3, 4);
        manager.notifyListeners (7, 1, 2, 3, 4);
        // Removed after the calls were posted but before they are delivered. It must get none of
        // them, so the listeners have to be looked up on delivery and not when posting.
        manager.removeListener (&removed);
        deliverPostedCalls();
        EXPECT_EQ (kept.calls, std::vector<std::string> ({ "data", "structure 1 2 3 4 -1" }));
        EXPECT_EQ (removed.calls, std::vector<std::string>());

        // Posted while the manager is alive and left undelivered when the block ends. The delivery
        // has to notice that the manager is gone before it touches it.
        manager.notifyListenersOfBanksStructureChange (5, 6, 7, 8, 0);
    }
    deliverPostedCalls();
    EXPECT_EQ (kept.calls.size(), 2u) << "a call posted before the manager went is dropped";
}

TEST (ProgramManager, SelectionAndTheSharedClipboard)
{
    const auto application = makeApplication();
    Norvex::ProgramBankAggregator banks (&application);
    ProgramBank rock ("Rock", makeTemplate(), &application);
    rock.addOrReplaceProgram (Program ("Lead", makeTemplate()), false);
    banks.addOrReplaceBank (ProgramBank ("Default", makeTemplate(), &application), true);
    banks.addOrReplaceBank (rock, false);
    // Both managers work on the same banks, so a selection made through one is also what the other
    // sees.
    ProgramManager presets (banks, juce::File ("/nowhere"), "cvup", false, {}, "Preset", &application);
    ProgramManager traces (banks, juce::File ("/nowhere"), "tolvaristrc", true, traceKey, "Trace", &application);

    // Selecting by name ignores letter case, for banks and for programs.
    presets.selectBankByName ("ROCK", false);
    EXPECT_EQ (banks.getDefaultBankIndex(), 1);
    presets.selectProgramByName ("lead", true);
    EXPECT_EQ (banks.getBank (1).getCurrentProgramIndex(), 1);
    // An empty name and names that are not listed are ignored, so the selection has to stay on
    // bank 1 and program 1.
    presets.selectBankByName (String(), false);
    presets.selectBankByName ("Blues", false);
    presets.selectProgramByName ("Solo", false);
    EXPECT_EQ (banks.getDefaultBankIndex(), 1);
    EXPECT_EQ (banks.getBank (1).getCurrentProgramIndex(), 1);

    // Leaving a bank reverts its current program's edits.
    Program& lead = banks.getBank (1).getProgram (1);
    lead.setParameterValue (0, 0.9f);
    // Choosing the bank that is already current does not count as leaving it, so the edit to 0.9
    // survives. The switch to "Default" does leave it and brings back the saved 0.5.
    presets.setCurrentBankByName ("Rock");
    EXPECT_FLOAT_EQ (lead.getParameter (0).value, 0.9f);
    presets.setCurrentBankByName ("Default");
    EXPECT_FLOAT_EQ (lead.getParameter (0).value, 0.5f);
    EXPECT_EQ (banks.getDefaultBankIndex(), 0);

    // Compares the addresses of the two pointers: the clipboard is one object for both managers,
    // so settings copied in one can be pasted in the other. It starts out empty.
    EXPECT_EQ (&presets.getSettingsClipboard(), &traces.getSettingsClipboard());
    EXPECT_EQ (presets.getSettingsClipboard(), nullptr);
    EXPECT_TRUE (presets.getSelectNeighbourOnDelete());
    // A manager of its own holds no default program data.
    EXPECT_TRUE (presets.getDefaultObject().isNull());
}

TEST_P (ProgramManagerFiles, DeletionAndFolderRenameRefusalsChangeNothing)
{
    // Installed for the whole test but inactive until failingChange is set, so the rows that need
    // no forced failure run with the normal file operations.
    ProgramManager::setFileChangeFailureForTesting (failForcedChange);
    // A folder on disk without a bank in the list, which the rename check has to find by looking
    // at the disk.
    fs::create_directories (root / "Stray");
    // Builds the message for a failed file change. Its placeholder for the file kind, where there
    // is one, is filled in later by withKind, like that of the other rows.
    const auto folderText = [&] (const char* what, const char* folder) {
        return std::string (what) + ".\nPlease check your user permissions for the folder:\n"
               + (root / folder).string();
    };
    // The flag is set only while the operation runs. The rows after it need "Jazz" writable, or
    // they would stop at the read-only check and not reach their own.
    const auto readOnlyJazz = [this] (const std::function<juce::Result()>& operation)
    {
        jazz().setReadOnly (true);
        const auto result = operation();
        jazz().setReadOnly (false);
        return result;
    };
    // Makes one kind of change fail for the length of a single operation and clears it again, so a
    // failure cannot leak into the next row.
    const auto failing = [] (ProgramManager::FileChange change, const std::function<juce::Result()>& operation)
    {
        failingChange = change;
        const auto result = operation();
        failingChange.reset();
        return result;
    };
    using Change = ProgramManager::FileChange;
    struct Case
    {
        const char* what;
        std::function<juce::Result()> operation;
        std::string message;
    };
    // In the forced failures the file or folder stays on disk, so the bank or program has to stay
    // in the list as well. Memory may follow only after the disk change has succeeded, otherwise
    // the two would disagree.
    const Case cases[] = {
        { "delete a read-only program", [&] { return manager.deleteProgram (1, 3); }, "{kind} is read-only" },
        { "delete a missing program", [&] { return manager.deleteProgram (1, 9); }, "{kind} not found" },
        { "delete without a bank", [&] { return manager.deleteProgram (-1, 0); }, "{kind} not found" },
        { "program file that stays",
          [&] { return failing (Change::deleteProgramFile, [&] { return manager.deleteProgram (1, 2); }); },
          folderText ("Error deleting the {kind}", "Rock") },
        { "delete a read-only bank", [&] { return readOnlyJazz ([&] { return manager.deleteBank (2); }); },
          "Bank is read-only" },
        { "delete a missing bank", [&] { return manager.deleteBank (5); }, "Folder not found" },
        { "folder that stays",
          [&] { return failing (Change::deleteBankFolder, [&] { return manager.deleteBank (2); }); },
          folderText ("Error deleting the folder", "Jazz") },
        { "rename a read-only bank", [&] { return readOnlyJazz ([&] { return manager.renameBank (2, "Bop", 1); }); },
          "Bank is read-only" },
        { "rename to nothing", [&] { return manager.renameBank (2, "", 1); }, "Folder name cannot be empty" },
        { "rename out of the root", [&] { return manager.renameBank (2, "../x", 1); },
          "Invalid file name (contains a path separator): ../x" },
        { "rename onto a listed bank", [&] { return manager.renameBank (2, "ROCK", 1); },
          "A folder named 'ROCK' already exists.\nPlease remove it and try again or choose another name." },
        { "rename onto a folder not listed", [&] { return manager.renameBank (2, "Stray", 1); },
          "A folder named 'Stray' already exists.\nPlease remove it and try again or choose another name." },
        { "folder that cannot be renamed",
          [&] { return failing (Change::renameBankFolder, [&] { return manager.renameBank (2, "Bop", 1); }); },
          "Error renaming folder" },
    };
    const auto filesBefore = filesBelow (root);
    for (const auto& c : cases)
    {
        const juce::Result result = c.operation();
        EXPECT_TRUE (result.failed()) << c.what;
        EXPECT_EQ (result.getErrorMessage().toStdString(), withKind (c.message, kind())) << c.what;
        EXPECT_EQ (filesBelow (root), filesBefore) << c.what;
        EXPECT_EQ (delivered(), std::vector<std::string>()) << c.what;
    }
    EXPECT_TRUE (fs::is_directory (root / "Jazz"));
    EXPECT_FALSE (fs::exists (root / "Bop"));
    EXPECT_EQ (banks.getNumBanks(), 3);
    EXPECT_EQ (programNames (rock()), std::vector<std::string> ({ "Default", "Clean", "Lead", "Fixed" }));
    EXPECT_EQ (jazz().getName().toStdString(), "Jazz");
    EXPECT_EQ (banks.getDefaultBankIndex(), 1);
    EXPECT_EQ (rock().getCurrentProgramIndex(), 1);

    // Banks whose names are no folder below the root are refused before anything is deleted.
    for (const char* name : { "..", "" })
    {
        // Joined to the root, ".." names the folder above it and the empty name gives the root
        // itself. A recursive delete of either would take the other banks with it, so the name has
        // to be checked first.
        banks.addOrReplaceBank (ProgramBank (name, makeTemplate(), &application), false);
        EXPECT_TRUE (manager.deleteBank (banks.getNumBanks() - 1).failed()) << name;
        EXPECT_TRUE (fs::is_directory (root)) << name;
    }
    EXPECT_EQ (filesBelow (root), filesBefore);
}

TEST_P (ProgramManagerFiles, DeletingAProgramHandsOverToANeighbour)
{
    // A copy and not a reference, because each row deletes a program and the next one needs the
    // full bank again.
    const ProgramBank original = rock(); // Default, Clean, Lead, Fixed
    // One deletion: whether a neighbour takes over, the current and the deleted index, the names
    // left, and the index expected to be current afterwards.
    struct Case
    {
        bool neighbour;
        int current;
        int deleted;
        std::vector<std::string> names;
        int expectedCurrent;
    };
    // In the last row the current index drops from 2 to 1, but it still means "Lead", since
    // "Clean" before it was removed. In the second row the index stays 0 while the program behind
    // it changes from "Default" to "Clean".
    const Case cases[] = {
        { true, 1, 1, { "Default", "Lead", "Fixed" }, 0 },   // the one before
        { true, 0, 0, { "Clean", "Lead", "Fixed" }, 0 },     // the first: the next, then first
        { false, 2, 2, { "Default", "Clean", "Fixed" }, 0 }, // the seed
        { true, 1, 2, { "Default", "Clean", "Fixed" }, 1 },  // another one: the current stays
        { true, 2, 1, { "Default", "Lead", "Fixed" }, 1 },   // one before the current
    };
    for (const auto& c : cases)
    {
        // Puts the full bank back and makes it current. The saves after it restore the file
        // deleted by the row before. They stop before index 3, as "Fixed" is read-only and would
        // be refused.
        banks.addOrReplaceBank (original, true);
        for (int p = 0; p < 3; ++p)
            ASSERT_TRUE (manager.saveProgram (1, p, 0).wasOk());
        rock().setCurrentProgramIndex (c.current);
        manager.setSelectNeighbourOnDelete (c.neighbour);
        // Clears the selections recorded by earlier rows, so the loop at the end judges this
        // deletion alone.
        manager.selectionsInChange.clear();
        // The name is copied out before the deletion, since the program it belongs to will be gone
        // when the checks need it.
        const std::string name = rock().getProgram (c.deleted).getName().toStdString();
        delivered();

        ASSERT_TRUE (manager.deleteProgram (1, c.deleted).wasOk()) << name;
        EXPECT_EQ (programNames (rock()), c.names) << name;
        EXPECT_EQ (rock().getCurrentProgramIndex(), c.expectedCurrent) << name;
        EXPECT_FALSE (fs::exists (fileOf ("Rock", name))) << name;
        // The other programs' files have to stay. "Fixed" is the exception, having had no file to
        // begin with.
        for (const auto& kept : c.names)
            EXPECT_EQ (fs::exists (fileOf ("Rock", kept)), kept != "Fixed") << kept;
        EXPECT_EQ (delivered(), std::vector<std::string> ({ "structure 1 -1 -1 -1 -1" })) << name;
        for (const bool inside : manager.selectionsInChange)
            EXPECT_TRUE (inside) << name << ": selections change the banks inside runProgramChange";
    }
}

TEST_P (ProgramManagerFiles, EmptiedBanksAndListsGetAFreshSeed)
{
    // A folder holding only "default" (its file replaced the seed, ignoring case): deletable, and
    // the emptied bank gets a fresh "Default", which is not written, as a new bank's.
    for (const bool neighbour : { true, false })
    {
        // A new bank brings its own seed "Default". Adding "default" replaces that seed and does
        // not join it, because names are matched without regard to case, so the bank holds exactly
        // one program.
        ProgramBank solo ("Solo", makeTemplate(), &application);
        solo.addOrReplaceProgram (Program ("default", makeTemplate()), true);
        ASSERT_EQ (programNames (solo), std::vector<std::string> ({ "default" }));
        banks.addOrReplaceBank (solo, true);
        const int bank = banks.indexOfBank ("Solo");
        ASSERT_TRUE (manager.saveProgram (bank, 0, 0).wasOk());
        manager.setSelectNeighbourOnDelete (neighbour);
        delivered();

        ASSERT_TRUE (manager.deleteProgram (bank, 0).wasOk());
        EXPECT_EQ (programNames (banks.getBank (bank)), std::vector<std::string> ({ "Default" })) << neighbour;
        EXPECT_EQ (banks.getBank (bank).getCurrentProgramIndex(), 0) << neighbour;
        // The fresh seed exists in memory only. The folder stays, but the deleted program's file
        // is gone and no new one is written.
        EXPECT_TRUE (fs::is_empty (root / "Solo")) << neighbour;
        EXPECT_EQ (delivered(), std::vector<std::string> ({ "structure " + std::to_string (bank) + " -1 -1 -1 -1" }));
        // Removes the bank again so that the second round, with the other neighbour setting,
        // starts from the same state.
        ASSERT_TRUE (manager.deleteBank (bank).wasOk());
    }

    // A list holding only a bank "default" (the folder reader took it for "Default", ignoring case):
    // deleting it leaves a fresh bank "Default", current.
    Norvex::ProgramBankAggregator single (&application);
    single.addOrReplaceBank (ProgramBank ("default", makeTemplate(), &application), true);
    fs::create_directories (root / "default");
    // A second manager over a list of its own but with the same root folder, so the fixture's
    // banks play no part in this half of the test.
    ProgramManager onlyDefault (single, juce::File (root.string()), "cvup", false, std::string(), "Preset",
                                &application);
    // The parameter picks the neighbour setting here, not the file kind, so both settings are
    // covered by the two runs of the test.
    onlyDefault.setSelectNeighbourOnDelete (GetParam());
    ASSERT_TRUE (onlyDefault.deleteBank (0).wasOk());
    ASSERT_EQ (single.getNumBanks(), 1);
    EXPECT_EQ (single.getBank (0).getName().toStdString(), "Default");
    EXPECT_EQ (single.getDefaultBankIndex(), 0);
    EXPECT_EQ (single.getBank (0).getCurrentProgramIndex(), 0);
    EXPECT_FALSE (fs::exists (root / "default"));
    // Delivers what this local manager has posted before it goes out of scope at the end of the
    // test.
    deliverPostedCalls();
}

TEST_P (ProgramManagerFiles, DeletingABankHandsOverAndFollowsNoLink)
{
    // A link inside the folder names a folder outside the root: the link goes, its files stay.
    const fs::path outside = home.path() / "Outside";
    writeFileBytes (outside / "keep.txt", "kept");
    // A recursive delete that followed this link would empty a folder the manager does not own.
    // Only the link itself may go.
    fs::create_directory_symlink (outside, root / "Jazz" / "link");

    banks.setDefaultBankIndex (2);
    manager.setSelectNeighbourOnDelete (true);
    ASSERT_TRUE (manager.deleteBank (2).wasOk());
    EXPECT_FALSE (fs::exists (root / "Jazz"));
    EXPECT_EQ (readFileBytes (outside / "keep.txt"), "kept");
    EXPECT_EQ (banks.getNumBanks(), 2);
    EXPECT_EQ (banks.getDefaultBankIndex(), 1) << "the bank before it";
    EXPECT_EQ (delivered(), std::vector<std::string> ({ "structure 1 -1 -1 -1 -1" }));

    // The current bank at 0 hands over to bank 1, which then becomes bank 0.
    banks.setDefaultBankIndex (0);
    // Nothing lies before bank 0, so the bank after it takes over. "Rock" then slides from index 1
    // to 0, and the current index has to end at 0 and not at 1.
    ASSERT_TRUE (manager.deleteBank (0).wasOk());
    EXPECT_EQ (banks.getBank (0).getName().toStdString(), "Rock");
    EXPECT_EQ (banks.getDefaultBankIndex(), 0);
    EXPECT_FALSE (fs::exists (root / "Default"));
    EXPECT_EQ (delivered(), std::vector<std::string> ({ "structure 0 -1 -1 -1 -1" }));
    for (const bool inside : manager.selectionsInChange)
        EXPECT_TRUE (inside);
    // Two deletions give two changes, so each deletion is wrapped as a whole and the saves made
    // during setup do not count.
    EXPECT_EQ (manager.changes, 2);

    // Without neighbours the bank "Default" takes over; without one the index just follows.
    banks.addOrReplaceBank (ProgramBank ("Default", makeTemplate(), &application), false);
    // The list is now "Rock", "Default", "Blues", with "Blues" current at index 2, which is the
    // bank deleted next.
    banks.addOrReplaceBank (ProgramBank ("Blues", makeTemplate(), &application), true);
    manager.setSelectNeighbourOnDelete (false);
    ASSERT_TRUE (manager.deleteBank (2).wasOk());
    EXPECT_EQ (banks.getBank (banks.getDefaultBankIndex()).getName().toStdString(), "Default");
    delivered();
}

TEST_P (ProgramManagerFiles, RenamingAFolderMovesAndRewritesItsPrograms)
{
    // "Clean" is current with an edit that is not saved.
    Program& clean = rock().getProgram (1);
    clean.setParameterValue (0, 0.1f);
    clean.setModified (true);

    // The rename takes two steps: the folder gets its new name, and then each program file in it
    // is rewritten, because the bank's name is also stored inside the files.
    ASSERT_TRUE (manager.renameBank (1, "Live", 1).wasOk());
    EXPECT_FALSE (fs::exists (root / "Rock"));
    EXPECT_EQ (rock().getName().toStdString(), "Live");
    // The last number is the flag passed to renameBank, 1 here and 0 in the last rename of this
    // test. The program fields are -1, as the whole bank changed.
    EXPECT_EQ (delivered(), std::vector<std::string> ({ "structure 1 -1 1 -1 1" }));
    // "Fixed" had no file before, since read-only programs are skipped during setup. The rename
    // writes one for it too, so being read-only does not keep a program out of this rewrite.
    for (const char* name : { "Clean", "Lead", "Fixed" })
        EXPECT_EQ (
            programIn (fileOf ("Live", name)).getProperty ("Attributes").getProperty ("Bank").getString().toStdString(),
            "Live")
            << name;
    // The rewrite uses the values of the last save, so the unsaved 0.1 stays in memory and does
    // not slip into the file.
    EXPECT_DOUBLE_EQ (programIn (fileOf ("Live", "Clean"))
                          .getProperty ("Parameters")
                          .getElements()
                          ->
                          operator[] (0)
                          .getProperty ("Parameter 0")
                          .getDouble(),
                      0.5)
        << "the file holds the saved values";
    EXPECT_FLOAT_EQ (rock().getProgram (1).getParameter (0).value, 0.1f);
    EXPECT_TRUE (rock().getProgram (1).isModified());
    EXPECT_EQ (rock().getProgram (2).getBank().toStdString(), "Live");
    EXPECT_GT (manager.changes, 0);

    // Other letter case alone: nothing changes, nothing is posted.
    const auto filesBefore = filesBelow (root);
    // Unlike a program rename, a bank rename that changes only the case answers ok. It keeps the
    // old spelling, so success does not mean that the bank now has the given name.
    EXPECT_TRUE (manager.renameBank (1, "LIVE", 0).wasOk());
    EXPECT_EQ (filesBelow (root), filesBefore);
    EXPECT_EQ (rock().getName().toStdString(), "Live");
    EXPECT_EQ (delivered(), std::vector<std::string>());

    // Files that cannot be rewritten after the rename: the failure is told, the rename is posted.
    Norvex::File::setRenameFunctionForTesting (failingRename);
    // The forced failure hits the rewriting of the files but not the rename of the folder. The
    // folder is therefore already "Bop" when the error comes back, and the old name is not
    // restored.
    const auto result = manager.renameBank (2, "Bop", 0);
    EXPECT_EQ (result.getErrorMessage().toStdString(),
               withKind ("Error while saving the {kind}.\nPlease check your user permissions for the folder:\n", kind())
                   + (root / "Bop").string());
    // The program's file moved along with its folder and is still there, as a failed rewrite
    // leaves the existing file in place.
    EXPECT_TRUE (fs::exists (fileOf ("Bop", "lead")));
    EXPECT_EQ (jazz().getName().toStdString(), "Bop");
    // Listeners are told in spite of the failed result, because the bank's name did change and
    // they would otherwise go on showing "Jazz".
    EXPECT_EQ (delivered(), std::vector<std::string> ({ "structure 2 -1 2 -1 0" }));
}

TEST_P (ProgramManagerFiles, FavouritesAreStoredWithoutTheUnsavedEdits)
{
    // "Lead" holds an edit that is not saved.
    Program& lead = rock().getProgram (2);
    lead.setParameterValue (0, 0.9f);
    lead.setModified (true);

    // Writes the flag together with the values of the last save. Storing the program as it stands
    // in memory would save the edit to 0.9 as a side effect.
    ASSERT_TRUE (manager.saveFavourite (1, 2, true, 1).wasOk());
    const Norvex::Variant stored = programIn (fileOf ("Rock", "Lead"));
    EXPECT_TRUE (stored.getProperty ("Attributes").getProperty ("Favourited").getBool());
    EXPECT_DOUBLE_EQ (
        stored.getProperty ("Parameters").getElements()->operator[] (0).getProperty ("Parameter 0").getDouble(), 0.5)
        << "the file holds the saved values";
    EXPECT_TRUE (lead.isFavourited());
    // The edit is still unsaved, so the modified flag has to stay set although the file has just
    // been written.
    EXPECT_TRUE (lead.isModified());
    EXPECT_FLOAT_EQ (lead.getParameter (0).value, 0.9f);
    EXPECT_EQ (delivered(), std::vector<std::string> ({ "data" }));

    // A read-only program is refused as saveProgram refuses it; an unsaved one only takes the flag.
    EXPECT_EQ (manager.saveFavourite (1, 3, true, 1).getErrorMessage().toStdString(),
               withKind ("{kind} is read-only", kind()));
    Program draft ("Draft", makeTemplate());
    draft.setUnsaved (true);
    rock().addOrReplaceProgram (draft, false);
    // A program without a file has nothing to update: the flag is kept in memory, no file appears,
    // and no call is posted although 1 was passed.
    ASSERT_TRUE (manager.saveFavourite (1, 4, true, 1).wasOk());
    EXPECT_TRUE (rock().getProgram (4).isFavourited());
    EXPECT_FALSE (fs::exists (fileOf ("Rock", "Draft")));
    EXPECT_EQ (delivered(), std::vector<std::string>());
}

// A temporary that a killed save of a program left beside its file goes with the next save of that
// program, once it is a minute old; a younger one (a save another instance is making) and the
// temporaries of other programs stay.
TEST_P (ProgramManagerFiles, TheNextSaveOfAProgramRemovesItsKilledSavesTemporaries)
{
    const auto file = fileOf ("Rock", "Lead");
    // A temporary is named after its target, with a dot in front and a suffix behind, as in
    // ".Lead.cvup.k1LLed" for the plain kind. That is how the leftovers of one program can be told
    // from those of another.
    const auto old = file.parent_path() / ("." + file.filename().string() + ".k1LLed");
    const auto young = file.parent_path() / ("." + file.filename().string() + ".y0uNg1");
    const auto otherProgram = file.parent_path() / ("." + fileOf ("Rock", "Clean").filename().string() + ".k1LLed");
    for (const auto& leftover : { old, young, otherProgram })
        writeFileBytes (leftover, "half a save");
    // Sets two of the files back by five minutes, well past the one-minute limit. The third keeps
    // its present time and has to count as a save still in progress.
    for (const auto& leftover : { old, otherProgram })
        fs::last_write_time (leftover, fs::file_time_type::clock::now() - std::chrono::minutes (5));

    ASSERT_TRUE (manager.saveProgram (1, 2, 0).wasOk());
    EXPECT_FALSE (fs::exists (old));
    EXPECT_TRUE (fs::exists (young));
    // As old as the one removed, but it belongs to "Clean", so saving "Lead" must leave it alone.
    EXPECT_TRUE (fs::exists (otherProgram));
    EXPECT_TRUE (programIn (file).isObject());
}
