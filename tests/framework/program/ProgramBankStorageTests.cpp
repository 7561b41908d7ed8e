// Bank storage without a host: banks read through a decoder, handed back to be placed in a bank list.
#include "framework/program/ProgramBankStorage.h"

#include "framework/core/JSON.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Norvex;
using corvane::test::TempHome;
using corvane::test::writeFileBytes;

namespace
{
// Built once, on first use, and kept until the program ends. The tests pass its address to
// storages, lists and banks, so it has to outlive them all.
const ApplicationDescriptor& descriptor()
{
    static const ApplicationDescriptor application = []
    {
        ApplicationDescriptor d (true);
        d.setName ("Storage Test");
        d.setVersion ("1.0.0");
        d.setTag (2);
        return d;
    }();
    return application;
}

// Two parameters, at indices 0 and 1. The name "Default" turns up again among the programs of the
// banks that are read.
Program makeTemplate()
{
    return Program ("Default", 2, String());
}

// Produces the JSON text of a program file: a program made from the template, with one value
// changed so that a test can recognise it after loading.
std::string programText (const char* name, const char* bank, float value)
{
    Program program (name, makeTemplate(), bank, 10000);
    // Index 1 is the last of the template's two parameters.
    program.setParameterValue (1, value);
    Variant object;
    program.toVariant (object);
    return JSON::write (object).toStdString();
}

// A stand-in for an enciphered folder: every stored byte is the text's byte plus one.
class ShiftedBytesDecoder : public ProgramFileDecoder
{
public:
    Result decode (const HeapBlock<unsigned char>& stored, HeapBlock<unsigned char>& text) const override
    {
        // JSON text of an object opens with a brace, so a stored file must open with the byte
        // after it. Unshifted text fails here, while an empty file passes and decodes to empty
        // text.
        if (stored.getCapacity() > 0 && stored.getData()[0] != '{' + 1)
            return Result::fail ("Not ours");
        text.allocate (stored.getCapacity());
        // The capacity serves as the byte count, so both blocks have the same length. The cast
        // wraps 0 round to 255.
        for (int64_t i = 0; i < stored.getCapacity(); ++i)
            text.getData()[i] = static_cast<unsigned char> (stored.getData()[i] - 1);
        return Result::ok();
    }
};

// The inverse of the decoder above, used to write files that it accepts.
std::string shifted (const std::string& text)
{
    std::string bytes (text);
    for (auto& c : bytes)
        c = static_cast<char> (c + 1);
    return bytes;
}

File toFile (const std::filesystem::path& path)
{
    return File (String (path.string()));
}
} // namespace

TEST (ProgramBankStorage, ReadsBankFoldersThroughItsDecoder)
{
    TempHome home;
    const auto root = home.path() / "Traces";
    writeFileBytes (root / "Amps" / "Lead.cvt", shifted (programText ("Lead", "Amps", 0.75f)));
    writeFileBytes (root / "Amps" / "Clean.cvt", shifted (programText ("Clean", "Amps", 0.25f)));
    writeFileBytes (root / "Amps" / "Plain.cvt", programText ("Plain", "Amps", 0.5f)); // refused by the decoder
    // Its bytes would decode, so only the extension keeps it out of the bank.
    writeFileBytes (root / "Amps" / "Other.txt", shifted (programText ("Other", "Amps", 0.5f)));

    // Declared ahead of the storage and therefore destroyed after it, which matters if the storage
    // keeps a reference.
    const ShiftedBytesDecoder decoder;
    const Program templateProgram = makeTemplate();
    const ProgramBankStorage storage (&descriptor(), decoder, nullptr);
    const auto loaded = storage.readBankFolders (toFile (root), ".cvt", "Amps", templateProgram);

    ASSERT_EQ (loaded.banks.size(), 1u);
    const ProgramBank& bank = loaded.banks[0];
    EXPECT_EQ (bank.getName().toStdString(), "Amps");
    std::vector<std::string> names;
    for (int i = 0; i < bank.getNumPrograms(); ++i)
        names.push_back (bank.getProgram (i).getName().toStdString());
    // "Plain" and "Other" are missing, one refused and one never matched, and neither spoils the
    // rest of the bank. "Default" has no file here: it comes from the template and is sorted in
    // with the others.
    EXPECT_EQ (names, (std::vector<std::string> { "Clean", "Default", "Lead" }));
    // Index 2 is "Lead" in the sorted order, and its 0.75 has survived both the shifting and the
    // JSON.
    EXPECT_EQ (bank.getProgram (2).getParameter (1).value, 0.75f);
    EXPECT_EQ (loaded.currentBankName.toStdString(), "Amps");

    // Placed in a bank list: the wanted bank becomes current.
    ProgramBankAggregator list (&descriptor());
    // Reading and placing are separate steps: the load only returns banks and a wanted name, and
    // the list changes here.
    storage.addLoadedBanks (list, loaded, templateProgram);
    ASSERT_EQ (list.getNumBanks(), 1);
    EXPECT_EQ (list.getDefaultBankIndex(), 0);
}

// A pipe under a program's name would block the load at its opening: it is skipped, with one line.
TEST (ProgramBankStorage, AFileThatIsNotARegularFileIsSkippedUnopened)
{
    TempHome home;
    const auto root = home.path() / "Presets";
    writeFileBytes (root / "Mine" / "Lead.cvup", programText ("Lead", "Mine", 0.75f));
    // Asserted rather than expected, since without the pipe the rest would test nothing.
    ASSERT_EQ (::mkfifo ((root / "Mine" / "Stuck.cvup").c_str(), 0600), 0);

    const PlainProgramFileDecoder decoder;
    const Program templateProgram = makeTemplate();
    const ProgramBankStorage storage (&descriptor(), decoder, nullptr);
    // The capture encloses only the load, so set-up output cannot enter the text compared below.
    testing::internal::CaptureStdout();
    const auto loaded = storage.readBankFolders (toFile (root), ".cvup", "Mine", templateProgram);
    const auto log = testing::internal::GetCapturedStdout();

    ASSERT_EQ (loaded.banks.size(), 1u);
    std::vector<std::string> names;
    for (int i = 0; i < loaded.banks[0].getNumPrograms(); ++i)
        names.push_back (loaded.banks[0].getProgram (i).getName().toStdString());
    EXPECT_EQ (names, (std::vector<std::string> { "Default", "Lead" }));
    // The whole output is compared, so the regular file beside the pipe must load without a line
    // of its own.
    EXPECT_EQ (log, "Skipped 'Stuck.cvup': not a regular file\n");
}

TEST (ProgramBankStorage, AMissingFolderLeavesAFreshDefaultBankCurrent)
{
    TempHome home;
    const PlainProgramFileDecoder plain;
    const Program templateProgram = makeTemplate();
    const ProgramBankStorage storage (&descriptor(), plain, nullptr);

    ProgramBankAggregator list (&descriptor());
    ProgramBank existing ("Default", templateProgram, &descriptor());
    // An extra program makes this bank differ from a fresh one, so the count at the end tells a
    // replaced bank from a kept one.
    existing.addOrReplaceProgram (Program ("Kept?", templateProgram), false);
    list.addOrReplaceBank (existing, false);
    list.addOrReplaceBank (ProgramBank ("Other", templateProgram, &descriptor()), true);

    // Even with a wanted name that exists: a missing folder asks for a fresh "Default" bank.
    const auto loaded = storage.readBankFiles (toFile (home.path() / "missing"), ".bank", "Other", templateProgram);
    EXPECT_TRUE (loaded.banks.empty());
    // An empty name is how the load reports that there is no wanted bank to select, even though
    // "Other" was asked for.
    EXPECT_TRUE (loaded.currentBankName.isEmpty());
    storage.addLoadedBanks (list, loaded, templateProgram);
    ASSERT_EQ (list.getNumBanks(), 2);
    EXPECT_EQ (list.getDefaultBankIndex(), 0);
    // "Kept?" is gone: the fresh bank took the place of the old "Default" in the list, while
    // "Other" stayed, which keeps the count at two.
    EXPECT_EQ (list.getBank (0).getNumPrograms(), 1);
}

TEST (ProgramBankStorage, StorageNames)
{
    // Names are cut to 128 characters. With ".json" the stem gives way, 123 letters plus 5 for the
    // extension, but an extension of 21 characters with its dot is not kept and the first 128
    // letters remain. Trimming comes before the dropping of leading dots, which is why "  .x" ends
    // as "x".
    const struct
    {
        const char* what;
        std::string name;
        std::string expected;
    } cases[] = {
        { "Default is replaced", "Default", "User Presets 1" },
        { "only exactly Default", "default", "default" },
        { "legal names stay", "Crunch 2 (live)", "Crunch 2 (live)" },
        { "trimmed", " \t Lead \n", "Lead" },
        { "Unicode spaces trimmed", "\xE3\x80\x80Lead\xE2\x80\x83", "Lead" },
        { "no-break spaces kept", "\xC2\xA0Lead", "\xC2\xA0Lead" },
        { "rejected characters dropped", "a\"b#c@d,e;f:g<h>i*j^k|l?m\\n/o", "abcdefghijklmno" },
        { "leading dots dropped", "..hidden.bank", "hidden.bank" },
        { "dots after trimming", "  .x", "x" },
        { "nothing left", " /?: ", "" },
        { "long names cut", std::string (200, 'a'), std::string (128, 'a') },
        { "a short extension kept", std::string (200, 'a') + ".json", std::string (123, 'a') + ".json" },
        { "a long extension not kept", std::string (150, 'a') + "." + std::string (20, 'b'), std::string (128, 'a') },
        { "cut by characters", std::string (130, 'a') + "\xC3\xA9", std::string (128, 'a') },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The second argument supplies the name that stands in for exactly "Default".
        EXPECT_EQ (ProgramBankStorage::storageName (String (c.name), userBankNameForDefault).toStdString(), c.expected);
    }
}

// The banks come in their folders' order and the programs in their names' order, both ignoring
// case (a letter beyond ASCII after every ASCII one); a link to a folder is a folder, a file at
// the root is no bank. The programs' files list in another order than their names ("a b.cvup"
// before "a.cvup"), so the bank is sorted after it is read.
TEST (ProgramBankStorage, BanksAndProgramsComeInTheirNamesOrderIgnoringCase)
{
    TempHome home;
    const auto root = home.path() / "Presets";
    // One literal is split in two because a hex escape takes in every hex digit that follows it,
    // and the "c" of "clair" is one.
    for (const char* folder : { "beta", "Alpha",
                                "\xC3\x89"
                                "clair",
                                "zeta" })
        writeFileBytes (root / folder / "One.cvup", programText ("One", folder, 0.5f));
    // With "One" from the loop above and the template's "Default", the bank "Alpha" comes to seven
    // programs.
    for (const char* name : { "B", "a", "A b", "\xC3\xA9t\xC3\xA9", "c" })
        writeFileBytes (root / "Alpha" / (std::string (name) + ".cvup"), programText (name, "Alpha", 0.5f));
    writeFileBytes (root / "readme.cvup", programText ("readme", "", 0.5f));
    // The link leads to a folder that is also listed itself, so the same file is read into two
    // banks. The second is named after the link, not after the bank name in the file's text.
    std::filesystem::create_directory_symlink (root / "zeta", root / "Link");

    const PlainProgramFileDecoder decoder;
    const Program templateProgram = makeTemplate();
    const ProgramBankStorage storage (&descriptor(), decoder, nullptr);
    const auto loaded = storage.readBankFolders (toFile (root), ".cvup", "Alpha", templateProgram);

    std::vector<std::string> banks;
    for (const auto& bank : loaded.banks)
        banks.push_back (bank.getName().toStdString());
    // A plain byte order would put "Link" before "beta", since capitals come first there.
    EXPECT_EQ (banks, (std::vector<std::string> { "Alpha", "beta", "Link", "zeta",
                                                  "\xC3\x89"
                                                  "clair" }));
    // Stops the test before banks[0] is read from an empty vector.
    ASSERT_FALSE (loaded.banks.empty());
    std::vector<std::string> names;
    for (int i = 0; i < loaded.banks[0].getNumPrograms(); ++i)
        names.push_back (loaded.banks[0].getProgram (i).getName().toStdString());
    EXPECT_EQ (names, (std::vector<std::string> { "a", "A b", "B", "c", "Default", "One", "\xC3\xA9t\xC3\xA9" }));
}
