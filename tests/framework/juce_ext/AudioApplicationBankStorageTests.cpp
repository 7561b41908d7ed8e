/*
 * Exercises how an application loads its program banks from disk, either as folders with one
 * program per file or as single bank files, and how it converts the second form into the first.
 * Helpers build the files in a temporary home folder, a loader or the converter runs on them, and
 * the tests compare bank lists, standard output and the files on disk. The fixture empties the
 * bank list before a test, and tests that load in several rounds call SetUp() again. The last test
 * stands apart and compares the storage's naming rule with JUCE's.
 */
#include "TestApplication.h"
#include "support/TempHome.h"

#include "framework/core/File.h"
#include "framework/core/JSON.h"
#include "framework/program/ProgramBankStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace Norvex;
using corvane::test::readFileBytes;
using corvane::test::TestApplication;
using corvane::test::testDescriptor;
using corvane::test::writeFileBytes;
using Norvex::juce_ext::AudioApplication;
namespace fs = std::filesystem;

namespace
{
File toFile (const fs::path& path)
{
    return File (String (path.string()));
}

// What a program file holds: the program JSON of a copy of the template.
struct StoredProgram
{
    // The name and bank written inside the file. They are independent of its path, which is how
    // tests create files whose contents disagree with their location.
    std::string name;
    std::string bank;
    // Stored as the value of parameter 1. Different values let a test tell whether the contents of
    // the right file arrived.
    float drive = 0.25f;
    // Loading and converting leave the name inside a read-only program alone, even where it
    // disagrees with the file name.
    bool readOnly = false;
};

// Copies the template under the stored name and bank, then overrides parameter 1 and the read-only
// flag. The other parameters keep the template's values.
Program makeProgram (const Program& templateProgram, const StoredProgram& stored)
{
    Program program (String (stored.name), templateProgram, String (stored.bank), 3);
    program.setParameterValue (1, stored.drive);
    program.setReadOnly (stored.readOnly);
    return program;
}

// Uses the program's own serialisation, so these files follow the format of the application
// without a second description of it here.
std::string programText (const Program& templateProgram, const StoredProgram& stored)
{
    Variant object;
    makeProgram (templateProgram, stored).toVariant (object);
    return JSON::write (object).toStdString();
}

// A bank file of the test application holding exactly these programs.
std::string bankText (const Program& templateProgram, const std::string& bankName,
                      const std::vector<StoredProgram>& programs, int currentProgram = 0,
                      const char* applicationName = nullptr)
{
    // A real bank supplies the surrounding properties. Its program list is then replaced as a
    // whole, so the file holds the given programs in the given order, without the template's
    // program and without sorting.
    const ProgramBank bank (String (bankName), templateProgram, &testDescriptor());
    Variant object;
    bank.toVariant (object);
    Variant list = Variant::makeArray();
    for (const auto& stored : programs)
    {
        Variant element;
        makeProgram (templateProgram, stored).toVariant (element);
        list.getElements()->add (element);
    }
    object.setProperty ("Programs", list);
    // The index counts in the order given here, before a loader sorts the programs: 0 with Zed,
    // Alpha means Zed.
    object.setProperty ("Default Program", Variant (currentProgram));
    // Without a name the application entry stays as the bank wrote it. A name replaces the whole
    // entry, which makes the file look like one from another application.
    if (applicationName != nullptr)
    {
        Variant application = Variant::makeObject();
        application.setProperty ("Name", Variant (applicationName));
        object.setProperty ("Application", application);
    }
    return JSON::write (object).toStdString();
}

// Keeps the order of the aggregator, because the tests check sorting and the position of an added
// bank as well as the names.
std::vector<std::string> bankNames (ProgramBankAggregator& banks)
{
    std::vector<std::string> names;
    for (int i = 0; i < banks.getNumBanks(); ++i)
        names.push_back (banks.getBank (i).getName().toStdString());
    return names;
}

// Keeps the bank's order, so a position in the returned list is also the index for getProgram().
std::vector<std::string> programNames (const ProgramBank& bank)
{
    std::vector<std::string> names;
    for (int i = 0; i < bank.getNumPrograms(); ++i)
        names.push_back (bank.getProgram (i).getName().toStdString());
    return names;
}

// Every regular file below folder, as paths relative to it, sorted.
std::vector<std::string> filesBelow (const fs::path& folder)
{
    std::vector<std::string> files;
    // Iterating over a missing folder would throw, and an absent target root has to count as
    // having no files.
    if (! fs::exists (folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator (folder))
        if (entry.is_regular_file())
            files.push_back (fs::relative (entry.path(), folder).string());
    // Directory iteration has no defined order. This sort goes by byte value, so upper case
    // precedes lower case: "User Preset 1.cvup" comes before "default.cvup".
    std::sort (files.begin(), files.end());
    return files;
}

// A parse error is recorded as a test failure but does not end the test; the caller still gets
// whatever json holds.
Variant parseFile (const fs::path& file)
{
    Variant json;
    EXPECT_TRUE (JSON::parse (String (readFileBytes (file)), json).wasOk()) << file;
    return json;
}

// Counters for renameThenFail, at namespace scope because its signature has no room for a context.
// They outlive a single test, so a test sets both before it installs the function.
int failingRenames = 0;
int renamesBeforeFailure = 0;

// Lets the first renamesBeforeFailure renames through, then fails every one.
int renameThenFail (const char* from, const char* to)
{
    // With renamesBeforeFailure at 1, the first call lowers it to 0 and performs a real rename.
    // The second finds 0, counts a failure and returns -1 without touching the file system.
    if (renamesBeforeFailure > 0)
    {
        --renamesBeforeFailure;
        return std::rename (from, to);
    }
    ++failingRenames;
    return -1;
}

// Gives a test a temporary home folder, an application and an empty bank list. SetUp() clears the
// banks but leaves files alone, so a test can call it between two loads of the same folder.
class AudioApplicationBankStorage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Start from an empty bank list, as the plug-in does before loading its banks.
        AudioApplication::ScopedProgramChange change (app);
        app.getProgramBanks().removeAllBanks();
    }

    // Puts the real rename back even when a failed ASSERT left the test early; otherwise the
    // replacement would stay in force for later tests in the process.
    void TearDown() override { File::setRenameFunctionForTesting (nullptr); }

    ProgramBankAggregator& banks() { return app.getProgramBanks(); }
    const Program& templateProgram() const { return app.templateProgram; }

    // The path and the stored names are passed separately, so a file can lie in one folder and
    // name another bank.
    void writeProgram (const fs::path& file, const StoredProgram& stored)
    {
        writeFileBytes (file, programText (templateProgram(), stored));
    }

    // Declared first, so that the temporary home exists before the application and the path
    // derived from it are constructed, and is destroyed after them.
    corvane::test::TempHome home;
    TestApplication app;
    // Just a path: the folder does not exist until a test or a conversion writes below it, and one
    // test relies on its absence.
    const fs::path root = home.path() / "Documents" / "Presets";
};

//==============================================================================
TEST_F (AudioApplicationBankStorage, LoadersWithoutAFolderLeaveOneCurrentDefaultBank)
{
    writeFileBytes (home.path() / "plain.txt", "not a folder");
    // A File without a path, a path that does not exist, and a regular file where a folder is
    // expected.
    const File roots[] = { File(), toFile (home.path() / "missing"), toFile (home.path() / "plain.txt") };

    for (int loader = 0; loader < 2; ++loader)
        for (const File& folder : roots)
        {
            SCOPED_TRACE (std::string (loader == 0 ? "folders " : "files ") + folder.getFullPathName().toStdString());
            // Without this the Default bank of the previous round would still be listed, and a
            // loader that added none would go unnoticed.
            SetUp();
            if (loader == 0)
                app.loadBankFolders (folder, ".cvup", "Default", templateProgram());
            else
                app.loadBankFiles (folder, ".bank", "Default", templateProgram());

            ASSERT_EQ (bankNames (banks()), std::vector<std::string> ({ "Default" }));
            EXPECT_EQ (banks().getDefaultBankIndex(), 0);
            const ProgramBank& bank = banks().getBank (0);
            EXPECT_EQ (programNames (bank), std::vector<std::string> ({ "Default" }));
            EXPECT_EQ (bank.getCurrentProgramIndex(), 0);
            EXPECT_EQ (bank.getProgram (0).getBank().toStdString(), "Default");
        }
}

TEST_F (AudioApplicationBankStorage, LoadBankFoldersReadsOneBankPerFolderInSortedOrder)
{
    // Three of the files below count: Rock/Lead, Rock/Clean and ambient/Pad. The others are passed
    // over for a wrong ending, a deeper folder, broken or empty JSON, missing parameters, a folder
    // name with a leading dot, or a place directly in the root.
    writeProgram (root / "Rock" / "Lead.cvup", { "Lead", "Rock", 0.75f });
    writeProgram (root / "Rock" / "Clean.cvup", { "Clean", "Rock", 0.125f });
    writeProgram (root / "Rock" / "Notes.txt", { "Notes", "Rock" });
    writeProgram (root / "Rock" / "Lead.cvup.bak", { "Backup", "Rock" });
    writeProgram (root / "Rock" / "Deeper" / "Inner.cvup", { "Inner", "Rock" });
    writeFileBytes (root / "Rock" / "Broken.cvup", "{ \"Name\" : ");
    writeFileBytes (root / "Rock" / "Empty.cvup", "");
    writeFileBytes (root / "Rock" / "NoParameters.cvup", R"({ "Name" : "NoParameters" })");
    writeProgram (root / "ambient" / "Pad.cvup", { "Pad", "ambient", 0.5f });
    writeProgram (root / ".hidden" / "Secret.cvup", { "Secret", ".hidden" });
    writeProgram (root / "Loose.cvup", { "Loose", "" });

    testing::internal::CaptureStdout();
    app.loadBankFolders (toFile (root), ".cvup", "rock", templateProgram());
    // Files are skipped silently; the loader's messages concern names that it corrects.
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "");

    // The order ignores case: by byte value "Rock" would come before "ambient". The wanted name
    // "rock" is matched without regard to case as well and selects index 1.
    ASSERT_EQ (bankNames (banks()), std::vector<std::string> ({ "ambient", "Rock" }));
    EXPECT_EQ (banks().getDefaultBankIndex(), 1);

    // Every bank keeps the template's own program; it stays the bank's current program.
    const ProgramBank& rock = banks().getBank (1);
    ASSERT_EQ (programNames (rock), std::vector<std::string> ({ "Clean", "Default", "Lead" }));
    // The template's program sorts between Clean and Lead, so the current index has to follow it
    // to 1.
    EXPECT_EQ (rock.getCurrentProgramIndex(), 1);
    EXPECT_FLOAT_EQ (rock.getProgram (0).getParameter (1).value, 0.125f);
    EXPECT_FLOAT_EQ (rock.getProgram (2).getParameter (1).value, 0.75f);
    for (int i = 0; i < rock.getNumPrograms(); ++i)
        EXPECT_EQ (rock.getProgram (i).getBank().toStdString(), "Rock");

    EXPECT_EQ (programNames (banks().getBank (0)), std::vector<std::string> ({ "Default", "Pad" }));
}

TEST_F (AudioApplicationBankStorage, LoadBankFoldersCorrectsMismatchedNamesWithOneLineEach)
{
    // Crunch has a wrong name, Fixed a wrong name together with the read-only flag, Solo a wrong
    // bank, and Both a wrong name and a wrong bank.
    writeProgram (root / "Rock" / "Crunch.cvup", { "Old Name", "Rock", 0.125f });
    writeProgram (root / "Rock" / "Fixed.cvup", { "Factory", "Rock", 0.5f, true });
    writeProgram (root / "Rock" / "Solo.cvup", { "Solo", "Jazz", 0.75f });
    writeProgram (root / "Rock" / "Both.cvup", { "Neither", "Metal" });

    testing::internal::CaptureStdout();
    app.loadBankFolders (toFile (root), ".cvup", "Rock", templateProgram());
    // The lines follow the order of the file names, not the order of writing, and for Both the
    // name is handled before the bank.
    EXPECT_EQ (testing::internal::GetCapturedStdout(),
               "Loaded program file 'Both' with mismatched name 'Neither'. Correcting... \n"
               "Loaded program file from folder 'Rock' with mismatched bank name 'Metal'. Correcting... \n"
               "Loaded program file 'Crunch' with mismatched name 'Old Name'. Correcting... \n"
               "Loaded program file 'Fixed' with mismatched name 'Factory'. Correcting... \n"
               "Loaded program file from folder 'Rock' with mismatched bank name 'Jazz'. Correcting... \n");

    // The read-only program keeps its stored name.
    const ProgramBank& rock = banks().getBank (banks().indexOfBank ("Rock"));
    // Sorted by the names after correction: Fixed.cvup appears as Factory, while Old Name and
    // Neither have given way to their file names.
    ASSERT_EQ (programNames (rock), std::vector<std::string> ({ "Both", "Crunch", "Default", "Factory", "Solo" }));
    EXPECT_FLOAT_EQ (rock.getProgram (1).getParameter (1).value, 0.125f);
    EXPECT_TRUE (rock.getProgram (3).isReadOnly());
    for (int i = 0; i < rock.getNumPrograms(); ++i)
        EXPECT_EQ (rock.getProgram (i).getBank().toStdString(), "Rock");
}

TEST_F (AudioApplicationBankStorage, LoadBankFoldersReadsEveryFileThroughTheGivenDecoder)
{
    // Stored bytes are the text reversed; a file the decoder refuses is skipped like a broken one.
    struct ReversingDecoder : ProgramFileDecoder
    {
        // The first block holds the raw bytes of the file, the second receives the JSON text to
        // parse. The capacity serves as the byte count, so both blocks have the same size and no
        // terminator is added.
        Result decode (const HeapBlock<unsigned char>& stored, HeapBlock<unsigned char>& text) const override
        {
            // A reversed JSON object starts with '}'. The capacity has to be tested first, because
            // an empty file has no byte 0 to look at. Plain.cvup starts with '{' and is refused
            // here.
            if (stored.getCapacity() == 0 || stored.getData()[0] != '}')
                return Result::fail ("not reversed");
            // reverse_copy writes into existing storage, so the block needs its full size
            // beforehand.
            text.allocate (stored.getCapacity());
            std::reverse_copy (stored.getData(), stored.getData() + stored.getCapacity(), text.getData());
            return Result::ok();
        }
    };
    const auto reversed = [this] (const StoredProgram& stored)
    {
        std::string text = programText (templateProgram(), stored);
        std::reverse (text.begin(), text.end());
        return text;
    };
    writeFileBytes (root / "Rock" / "Lead.cvup", reversed ({ "Lead", "Rock", 0.75f }));
    writeFileBytes (root / "Rock" / "Clean.cvup", reversed ({ "Clean", "Rock", 0.125f }));
    writeProgram (root / "Rock" / "Plain.cvup", { "Plain", "Rock" });

    // The temporary decoder lives until this statement ends, so the loader can use it during the
    // call but must not keep a reference to it.
    app.loadBankFolders (toFile (root), ".cvup", "Rock", templateProgram(), ReversingDecoder());

    const ProgramBank& rock = banks().getBank (banks().indexOfBank ("Rock"));
    ASSERT_EQ (programNames (rock), std::vector<std::string> ({ "Clean", "Default", "Lead" }));
    EXPECT_FLOAT_EQ (rock.getProgram (0).getParameter (1).value, 0.125f);
    EXPECT_FLOAT_EQ (rock.getProgram (2).getParameter (1).value, 0.75f);
}

TEST_F (AudioApplicationBankStorage, AMissingBankNamePrintsAsNull)
{
    // Without a "Bank" attribute the program keeps the template's bank, here a null text.
    Program templateWithoutBank (app.templateProgram);
    // Changes a copy, so the application's own template keeps its bank.
    templateWithoutBank.setBank (String());
    writeFileBytes (root / "Rock" / "Bare.cvup", R"({ "Name" : "Bare", "Parameters" : [ { "Drive" : 0.5 } ] })");

    testing::internal::CaptureStdout();
    app.loadBankFolders (toFile (root), ".cvup", "Rock", templateWithoutBank);
    // A null bank counts as a mismatch with the folder name and is corrected like a wrong one.
    EXPECT_EQ (testing::internal::GetCapturedStdout(),
               "Loaded program file from folder 'Rock' with mismatched bank name '<null>'. Correcting... \n");
    const ProgramBank& rock = banks().getBank (banks().indexOfBank ("Rock"));
    EXPECT_EQ (programNames (rock), std::vector<std::string> ({ "Bare", "Default" }));
    EXPECT_EQ (rock.getProgram (0).getBank().toStdString(), "Rock");
}

TEST_F (AudioApplicationBankStorage, FoldersDifferingOnlyInCaseBecomeOneBank)
{
    writeProgram (root / "Rock" / "Upper.cvup", { "Upper", "Rock" });
    writeProgram (root / "rock" / "Lower.cvup", { "Lower", "rock" });

    app.loadBankFolders (toFile (root), ".cvup", "Rock", templateProgram());

    // The later folder replaces the earlier one whole: its name and only its programs.
    ASSERT_EQ (banks().getNumBanks(), 1);
    const ProgramBank& bank = banks().getBank (0);
    // Which folder comes later is not fixed, so either spelling is accepted and decides the
    // expected program: "Rock" brings Upper, "rock" brings Lower. A bank that merged both folders
    // would fail.
    const std::string name = bank.getName().toStdString();
    ASSERT_TRUE (name == "Rock" || name == "rock") << name;
    EXPECT_EQ (programNames (bank), std::vector<std::string> ({ "Default", name == "Rock" ? "Upper" : "Lower" }));
    EXPECT_EQ (banks().getDefaultBankIndex(), 0);
}

TEST_F (AudioApplicationBankStorage, AWantedBankThatIsMissingAddsACurrentDefaultBank)
{
    writeProgram (root / "Rock" / "Lead.cvup", { "Lead", "Rock" });
    writeProgram (root / "Jazz" / "Smooth.cvup", { "Smooth", "Jazz" });

    struct Case
    {
        const char* wanted;
        std::vector<std::string> banks;
        int current;
    };
    // The added bank is called "Default" whatever name was wanted, and it goes to the end instead
    // of its sorted place, hence index 2 after Jazz and Rock. "ROCK" finds Rock without regard to
    // case, so nothing is added.
    const Case cases[] = {
        { "Default", { "Jazz", "Rock", "Default" }, 2 },
        { "", { "Jazz", "Rock", "Default" }, 2 },
        { "Blues", { "Jazz", "Rock", "Default" }, 2 },
        { "ROCK", { "Jazz", "Rock" }, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.wanted);
        SetUp();
        app.loadBankFolders (toFile (root), ".cvup", c.wanted, templateProgram());
        EXPECT_EQ (bankNames (banks()), c.banks);
        EXPECT_EQ (banks().getDefaultBankIndex(), c.current);
    }
}

TEST_F (AudioApplicationBankStorage, LoadBankFilesReadsOneBankPerFile)
{
    const fs::path folder = home.path() / "Banks";
    // The bank's name comes from inside the file, not from the file name: B.bank yields "Blues".
    // Zed is listed first and is current through index 0. Sorting moves it to 1, and the current
    // index has to move with it.
    writeFileBytes (folder / "B.bank", bankText (templateProgram(), "Blues",
                                                 { { "Zed", "Blues", 0.75f }, { "Alpha", "Blues", 0.125f } }, 0));
    writeFileBytes (folder / "a.bank", bankText (templateProgram(), "Acoustic", { { "Strum", "Acoustic" } }));
    writeFileBytes (folder / "c.txt", bankText (templateProgram(), "Text", { { "T", "Text" } }));
    // A well-formed bank of another application is skipped, as are the broken file and the JSON
    // array below.
    writeFileBytes (folder / "foreign.bank",
                    bankText (templateProgram(), "Foreign", { { "F", "Foreign" } }, 0, "Other Product"));
    writeFileBytes (folder / "broken.bank", "{ \"Name\" : \"Broken\", ");
    writeFileBytes (folder / "list.bank", "[ 1, 2 ]");

    // The extension is accepted with or without its leading dot.
    for (const char* extension : { ".bank", "bank" })
    {
        SCOPED_TRACE (extension);
        SetUp();
        testing::internal::CaptureStdout();
        app.loadBankFiles (toFile (folder), extension, "blues", templateProgram());
        EXPECT_EQ (testing::internal::GetCapturedStdout(), "");

        ASSERT_EQ (bankNames (banks()), std::vector<std::string> ({ "Acoustic", "Blues" }));
        EXPECT_EQ (banks().getDefaultBankIndex(), 1);
        const ProgramBank& blues = banks().getBank (1);
        // Sorted by name; the stored current program ("Zed") stays current.
        ASSERT_EQ (programNames (blues), std::vector<std::string> ({ "Alpha", "Zed" }));
        EXPECT_EQ (blues.getCurrentProgramIndex(), 1);
        EXPECT_FLOAT_EQ (blues.getProgram (0).getParameter (1).value, 0.125f);
        // The template's own program is not added to a bank read from a file, unlike in banks
        // loaded from folders.
        EXPECT_EQ (programNames (banks().getBank (0)), std::vector<std::string> ({ "Strum" }));
    }

    // A wanted bank that no file holds: a "Default" bank is added and becomes current.
    SetUp();
    app.loadBankFiles (toFile (folder), ".bank", "Default", templateProgram());
    EXPECT_EQ (bankNames (banks()), std::vector<std::string> ({ "Acoustic", "Blues", "Default" }));
    EXPECT_EQ (banks().getDefaultBankIndex(), 2);
}

//==============================================================================
TEST_F (AudioApplicationBankStorage, ConvertBankFilesTurnsDefaultIntoTheUserNames)
{
    const fs::path folder = home.path() / "Banks";
    // Both renaming rules meet here: the bank "Default" becomes "User Presets 1" and the program
    // "Default" becomes "User Preset 1", while Warm keeps its name and merely changes bank. The
    // values 0.75 and 0.125 identify the two after the round trip.
    const std::string bankFile =
        bankText (templateProgram(), "Default", { { "Default", "Default", 0.75f }, { "Warm", "Default", 0.125f } });
    writeFileBytes (folder / "Old.bank", bankFile);
    writeFileBytes (folder / "Ignored.txt", bankText (templateProgram(), "Text", { { "T", "Text" } }));

    testing::internal::CaptureStdout();
    EXPECT_TRUE (app.convertBankFiles (toFile (folder), ".bank", toFile (root), "cvup", templateProgram()));
    const fs::path first = root / "User Presets 1" / "User Preset 1.cvup";
    const fs::path second = root / "User Presets 1" / "Warm.cvup";
    EXPECT_EQ (testing::internal::GetCapturedStdout(),
               "Created program file: " + first.string() + "\nCreated program file: " + second.string() + "\n");

    EXPECT_EQ (filesBelow (root),
               std::vector<std::string> ({ "User Presets 1/User Preset 1.cvup", "User Presets 1/Warm.cvup" }));
    // The names inside the file have to change along with the path, otherwise loading the folder
    // further down would print correction lines.
    const Variant json = parseFile (first);
    EXPECT_EQ (json.getProperty ("Name").getString().toStdString(), "User Preset 1");
    EXPECT_EQ (json.getProperty ("Attributes").getProperty ("Bank").getString().toStdString(), "User Presets 1");
    EXPECT_EQ (parseFile (second).getProperty ("Attributes").getProperty ("Bank").getString().toStdString(),
               "User Presets 1");

    // The bank file stays where it was, unchanged.
    EXPECT_EQ (readFileBytes (folder / "Old.bank"), bankFile);

    // The folders load back without corrections, values kept.
    testing::internal::CaptureStdout();
    app.loadBankFolders (toFile (root), ".cvup", "Default", templateProgram());
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "");
    // No folder is called Default, so the loader adds a bank of that name as well. The converted
    // bank is therefore looked up by name and not by position.
    const ProgramBank& bank = banks().getBank (banks().indexOfBank ("User Presets 1"));
    // Three programs although two were converted, because loading from folders adds the template's
    // Default program.
    ASSERT_EQ (programNames (bank), std::vector<std::string> ({ "Default", "User Preset 1", "Warm" }));
    EXPECT_FLOAT_EQ (bank.getProgram (1).getParameter (1).value, 0.75f);
    EXPECT_FLOAT_EQ (bank.getProgram (2).getParameter (1).value, 0.125f);
}

TEST_F (AudioApplicationBankStorage, ConvertBankFilesComparesWithDefaultExactly)
{
    const fs::path folder = home.path() / "Banks";
    // The lower-case bank and program names do not count as "Default" and stay as they are. The
    // second program does match but is read-only.
    writeFileBytes (
        folder / "Lower.bank",
        bankText (templateProgram(), "default", { { "default", "default" }, { "Default", "default", 0.5f, true } }));

    testing::internal::CaptureStdout();
    EXPECT_TRUE (app.convertBankFiles (toFile (folder), ".bank", toFile (root), "cvup", templateProgram()));
    testing::internal::GetCapturedStdout();

    EXPECT_EQ (filesBelow (root), std::vector<std::string> ({ "default/User Preset 1.cvup", "default/default.cvup" }));
    // A read-only "Default" keeps its name; only its file takes the new one.
    const Variant readOnly = parseFile (root / "default" / "User Preset 1.cvup");
    EXPECT_EQ (readOnly.getProperty ("Name").getString().toStdString(), "Default");
    EXPECT_TRUE (readOnly.getProperty ("Attributes").getProperty ("Read Only").getBool());
    EXPECT_EQ (readOnly.getProperty ("Attributes").getProperty ("Bank").getString().toStdString(), "default");
    EXPECT_EQ (parseFile (root / "default" / "default.cvup").getProperty ("Name").getString().toStdString(), "default");
}

TEST_F (AudioApplicationBankStorage, ASecondConversionRewritesTheSameContent)
{
    const fs::path folder = home.path() / "Banks";
    writeFileBytes (folder / "One.bank", bankText (templateProgram(), "Default", { { "Default", "Default", 0.75f } }));
    writeFileBytes (folder / "Two.bank", bankText (templateProgram(), "Live Set",
                                                   { { "Opener", "Live Set", 0.125f }, { "Closer", "Live Set" } }));

    testing::internal::CaptureStdout();
    ASSERT_TRUE (app.convertBankFiles (toFile (folder), ".bank", toFile (root), "cvup", templateProgram()));
    const std::string firstOutput = testing::internal::GetCapturedStdout();
    const auto files = filesBelow (root);
    ASSERT_EQ (files, std::vector<std::string> (
                          { "Live Set/Closer.cvup", "Live Set/Opener.cvup", "User Presets 1/User Preset 1.cvup" }));
    // The contents are kept in memory before the second run, because that run writes to the same
    // paths.
    std::vector<std::string> contents;
    for (const auto& file : files)
        contents.push_back (readFileBytes (root / file));

    testing::internal::CaptureStdout();
    ASSERT_TRUE (app.convertBankFiles (toFile (folder), ".bank", toFile (root), "cvup", templateProgram()));
    // Files that already exist are written again and reported with the same lines; the list below
    // shows that no further numbered names appear beside them.
    EXPECT_EQ (testing::internal::GetCapturedStdout(), firstOutput);
    ASSERT_EQ (filesBelow (root), files);
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ (readFileBytes (root / files[i]), contents[i]) << files[i];
}

TEST_F (AudioApplicationBankStorage, ConvertBankFilesStopsAtTheFirstProgramItCannotWrite)
{
    const fs::path folder = home.path() / "Banks";
    writeFileBytes (folder / "Set.bank", bankText (templateProgram(), "Set",
                                                   { { "First", "Set" }, { "Second", "Set" }, { "Third", "Set" } }));

    // A target root that is a regular file: nothing can be written below it.
    const fs::path fileRoot = home.path() / "NotAFolder";
    writeFileBytes (fileRoot, "x");
    testing::internal::CaptureStdout();
    // The very first program fails, and its message is the whole output: Second and Third are not
    // attempted.
    EXPECT_FALSE (app.convertBankFiles (toFile (folder), ".bank", toFile (fileRoot), "cvup", templateProgram()));
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "Error creating program file '"
                                                           + (fileRoot / "Set" / "First.cvup").string()
                                                           + "' - quitting process.\n");
    EXPECT_EQ (readFileBytes (fileRoot), "x");

    // A write that fails part way: the files written before it stay, nothing after it is tried.
    renamesBeforeFailure = 1;
    failingRenames = 0;
    // Writing a program file involves a rename, so the rename decides which program fails. First
    // uses up the one that is let through, Second gets -1, and Third is never reached.
    File::setRenameFunctionForTesting (renameThenFail);
    testing::internal::CaptureStdout();
    EXPECT_FALSE (app.convertBankFiles (toFile (folder), ".bank", toFile (root), "cvup", templateProgram()));
    // Restored as soon as the conversion is over, so that the checks run with the real function;
    // TearDown() covers an early exit.
    File::setRenameFunctionForTesting (nullptr);
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "Created program file: " + (root / "Set" / "First.cvup").string()
                                                           + "\n" + "Error creating program file '"
                                                           + (root / "Set" / "Second.cvup").string()
                                                           + "' - quitting process.\n");
    // A single failure shows that the conversion neither tried Second again nor went on to Third.
    EXPECT_EQ (failingRenames, 1);
    // This listing would also reveal a temporary file that the failed write had left below the
    // root.
    EXPECT_EQ (filesBelow (root), std::vector<std::string> ({ "Set/First.cvup" }));
}

TEST_F (AudioApplicationBankStorage, ConvertedNamesNeverLeaveTheTargetRoot)
{
    // Each case is one bank with one program. An empty list of files goes with a skip message as
    // the output.
    struct Case
    {
        const char* bankName;
        const char* programName;
        std::vector<std::string> files; // below the target root
        std::string output;             // with <root> for the target root
    };
    // Characters that are illegal in file names are removed and leading dots stripped:
    // "../../escape" becomes "....escape" and then "escape", and "Take:1?" becomes "Take1". Inner
    // dots stay, as in "Vol. 2". Names with nothing left, such as ".." or three spaces, are
    // skipped, and so are the ones that start with a tilde.
    const Case cases[] = {
        { "../evil", "../../escape", { "evil/escape.cvup" }, "Created program file: <root>/evil/escape.cvup\n" },
        { "  .hidden  ", "a/b", { "hidden/ab.cvup" }, "Created program file: <root>/hidden/ab.cvup\n" },
        { "Vol. 2", "Take:1?", { "Vol. 2/Take1.cvup" }, "Created program file: <root>/Vol. 2/Take1.cvup\n" },
        { "..", "P", {}, "Skipped bank '..': its name gives no legal folder name.\n" },
        { "   ", "P", {}, "Skipped bank '   ': its name gives no legal folder name.\n" },
        { "~root", "P", {}, "Skipped bank '~root': its name gives no legal folder name.\n" },
        { "Safe", "...", {}, "Skipped program '...' of bank 'Safe': its name gives no legal file name.\n" },
        { "Safe", "~user", {}, "Skipped program '~user' of bank 'Safe': its name gives no legal file name.\n" },
    };

    const fs::path folder = home.path() / "Banks" / "Deep";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bankName);
        // Starts each case from an empty home, since files of the previous case would otherwise
        // show up in both listings below.
        fs::remove_all (home.path());
        fs::create_directories (home.path());
        writeFileBytes (folder / "Hostile.bank",
                        bankText (templateProgram(), c.bankName, { { c.programName, c.bankName } }));

        testing::internal::CaptureStdout();
        // A skipped bank or program is not a failure: the conversion still returns true.
        EXPECT_TRUE (app.convertBankFiles (toFile (folder), ".bank", toFile (root), "cvup", templateProgram()));
        std::string expected = c.output;
        // 6 is the length of "<root>". One replacement is enough, because an expected output holds
        // at most one path, and the skip messages hold none.
        if (const auto at = expected.find ("<root>"); at != std::string::npos)
            expected.replace (at, 6, root.string());
        EXPECT_EQ (testing::internal::GetCapturedStdout(), expected);

        EXPECT_EQ (filesBelow (root), c.files);
        // Outside the target root only the bank file exists.
        std::vector<std::string> outside;
        // Searching backwards from position 0 can match at the very start alone, so this collects
        // the files whose path does not begin with the target root.
        for (const auto& file : filesBelow (home.path()))
            if (file.rfind ("Documents/Presets/", 0) != 0)
                outside.push_back (file);
        EXPECT_EQ (outside, std::vector<std::string> ({ "Banks/Deep/Hostile.bank" }));
    }
}

TEST_F (AudioApplicationBankStorage, ConvertBankFilesWithoutBankFilesWritesNothing)
{
    const fs::path empty = home.path() / "Empty";
    fs::create_directories (empty);
    writeFileBytes (home.path() / "Other" / "readme.txt", "text");
    writeFileBytes (home.path() / "Other" / "Broken.bank", "{ \"Name\" : ");
    writeFileBytes (home.path() / "Other" / "Foreign.bank",
                    bankText (templateProgram(), "F", { { "P", "F" } }, 0, "Other Product"));

    // In turn: no path, a missing folder, an empty one, one with a text file, broken JSON and
    // another application's bank, and a regular file in place of a folder.
    const File folders[] = { File(), toFile (home.path() / "missing"), toFile (empty), toFile (home.path() / "Other"),
                             toFile (home.path() / "Other" / "readme.txt") };
    for (const File& folder : folders)
    {
        SCOPED_TRACE (folder.getFullPathName().toStdString());
        testing::internal::CaptureStdout();
        // Having nothing to convert counts as success; false is for a program file that could not
        // be written.
        EXPECT_TRUE (app.convertBankFiles (folder, ".bank", toFile (root), "cvup", templateProgram()));
        EXPECT_EQ (testing::internal::GetCapturedStdout(), "");
        // The target root is not even created, so a run without input leaves no empty folder
        // behind.
        EXPECT_FALSE (fs::exists (root));
    }
}

// The folder and file names of converted banks follow JUCE's legal-file-name rule (after trimming,
// without leading dots), which the storage keeps without depending on JUCE.
TEST (AudioApplicationStorageNames, MatchJucesLegalFileNames)
{
    // The entries of 140 characters and more exercise the shortening of long names, with endings
    // of different length. The ones with multi-byte characters would reveal a cut that counts
    // bytes instead of characters. Empty text, a blank and a lone backslash have to end up empty.
    const std::string names[] = {
        "Crunch",
        "  Lead  ",
        "\tTabs\n",
        "A/B:C*D?E\"F<G>H|I\\J#K@L,M;N^O",
        "...dots",
        " .. spaced dots",
        "name.with.dots",
        std::string (300, 'x'),
        std::string (140, 'y') + ".preset",
        std::string (140, 'y') + "." + std::string (30, 'z'),
        std::string (60, 'a') + "\xC3\xA9\xE2\x82\xAC" + std::string (80, 'b') + ".txt",
        "\xC3\x84rger \xE2\x82\xAC",
        "",
        " ",
        "\\",
    };
    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        // The reference trims first, then applies JUCE's rule, and strips leading dots last. The
        // order matters: in "/.x" the dot comes to the front once the slash has been removed.
        const juce::String legal = juce::File::createLegalFileName (juce::String::fromUTF8 (name.c_str()).trim());
        int start = 0;
        while (start < legal.length() && legal[start] == '.')
            ++start;
        const std::string expected = legal.substring (start).toStdString();
        EXPECT_EQ (ProgramBankStorage::storageName (String (name), userPresetNameForDefault).toStdString(), expected);
    }
}

} // namespace
