/*
 * Covers the reading side of preset packs: the metadata text, dotted version comparison, bank
 * files as plain text or zipped, search entries, cover image headers and the template preset. Most
 * tests walk a table of inputs and name the row in the failure message. Bank tests start from a
 * bank built on the template program and pass the plug-in version explicitly, so old and new
 * plug-ins can both be played through. Metadata and image tests work on bytes written out in the
 * test and need no files.
 */
#include "presets/PackFiles.h"

#include "presets/core/PackFileReading.h"
#include "presets/core/PackMetadata.h"
#include "presets/core/PackTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using corvane::test::packBankText;
using corvane::test::PackPreset;
using corvane::test::zippedPack;

namespace
{
std::vector<std::string> programNames (const Norvex::ProgramBank& bank)
{
    std::vector<std::string> names;
    for (int i = 0; i < bank.getNumPrograms(); ++i)
        names.push_back (bank.getProgram (i).getName().toStdString());
    return names;
}

// The name "Default" differs from the "MyPack" of the test banks, so a name check after reading
// proves that the name came from the file.
Norvex::ProgramBank freshBank()
{
    return Norvex::ProgramBank ("Default", makePackTemplateProgram(), &PackApplicationDescriptor::getInstance());
}
} // namespace

TEST (PackMetadata, FieldsAreCutAtDoubleSemicolons)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string pack;
        std::string searchText;
        int kind;
        std::string releaseDate;
        int contentVersion;
        std::string minimumVersion;
        std::string author;
        std::string caption;
        std::string description;
    };
    // Fields go by position once empty ones are dropped: search text, kind, release date, content
    // version, minimum version, author, caption, description. Kind is 0 for "amp" in either case,
    // but just when a line feed follows it; otherwise it is 1. Missing fields take defaults (TBA,
    // 1, 2020-01-01, 100, 2.3.6), whereas a version that is present but not numeric reads as 0,
    // not 100. In the row with the longer pack name the second field is already the date, so the
    // later fields move up by one.
    const Case cases[] = {
        { "every field", ";;Artist;;amp\n;;2021-06-01;;105;;2.3.6;;Jane\nDoe;;Cap;;Desc;;", "Pack", "Artist", 0,
          "2021-06-01", 105, "2.3.6", "JaneDoe", "Cap", "Desc" },
        { "amp without a line feed", "Artist;;amp;;2021-06-01", "Pack", "Artist", 1, "2021-06-01", 100, "2.3.6", "", "",
          "" },
        { "AMP in capitals", "Artist;;AMP\n", "Pack", "Artist", 0, "2020-01-01", 100, "2.3.6", "", "", "" },
        { "a doubled separator counts once", "A;;artist;;;;2022-02-02;;7", "Pack", "A", 1, "2022-02-02", 7, "2.3.6", "",
          "", "" },
        { "no fields", "", "Pack", "TBA", 1, "2020-01-01", 100, "2.3.6", "", "", "" },
        { "a version that is no number", "A;;x;;d;;many", "Pack", "A", 1, "d", 0, "2.3.6", "", "", "" },
        { "the pack without a kind field", "Bx;;2019-09-09;;3;;2.5.0;;Ann", "BRISEL BX340", "Bx", 0, "2019-09-09", 3,
          "2.5.0", "Ann", "", "" },
        { "ninth field ignored", "1;;2;;3;;4;;5;;6;;7;;8;;9", "Pack", "1", 1, "3", 4, "5", "6", "7", "8" },
    };
    for (const auto& c : cases)
    {
        const PackMetadata m = PackMetadata::parse (c.text, Norvex::String (c.pack));
        EXPECT_EQ (m.searchText.toStdString(), c.searchText) << c.what;
        EXPECT_EQ (m.kind, c.kind) << c.what;
        EXPECT_EQ (m.releaseDate, c.releaseDate) << c.what;
        EXPECT_EQ (m.contentVersion, c.contentVersion) << c.what;
        EXPECT_EQ (m.minimumPluginVersion.toStdString(), c.minimumVersion) << c.what;
        EXPECT_EQ (m.author, c.author) << c.what;
        EXPECT_EQ (m.caption, c.caption) << c.what;
        EXPECT_EQ (m.description, c.description) << c.what;
    }
}

TEST (PackMetadata, VersionsCompareNumberByNumber)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // Parts compare as numbers, so 2.10.0 beats 2.7.4 because 10 > 7, where a text comparison
    // would say the opposite. Missing parts and parts that are no number count as 0: 2.7 equals
    // 2.7.0, and so does 2.7.x.
    const Case cases[] = {
        { "2.8.0", "2.7.4", 1 },  { "2.10.0", "2.7.4", 1 }, { "10.0.0", "2.7.4", 1 },  { "2.7.4", "2.7.4", 0 },
        { "2.3.6", "2.7.4", -1 }, { "2.7", "2.7.0", 0 },    { "2.7.4.1", "2.7.4", 1 }, { "", "0.0.0", 0 },
        { "3", "2.99.99", 1 },    { "2.7.x", "2.7.0", 0 },
    };
    for (const auto& c : cases)
    {
        const int result = compareDottedVersions (c.a, c.b);
        // Reduces the result to -1, 0 or 1, since the size of a non-zero result is not part of
        // what is being checked.
        EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST (PackFileReading, BanksReadFromTextOrAOneEntryArchive)
{
    // The presets are deliberately out of order, so the name check further down can show that
    // reading sorts them.
    const std::string text = packBankText ("MyPack", { { "b" }, { "A" }, { "c" } });
    struct Case
    {
        const char* what;
        std::string bytes;
        int pluginVersion;
        PackReadOutcome outcome;
    };
    // Plug-in version 1199 brings out the format limit: a bank of version 910 still loads there,
    // while 911 asks for a newer plug-in. The same 911 bank loads at 20704. One leading space is
    // enough to make a text bank fail.
    const Case cases[] = {
        { "plain text", text, 20704, PackReadOutcome::loaded },
        { "one entry", zippedPack (text), 20704, PackReadOutcome::loaded },
        { "two entries",
          [&]
          {
              // Either entry would do as a bank by itself, so it is the number of entries that
              // makes this archive fail.
              corvane::test::ZipWriter zip;
              zip.add ("a.json", text);
              zip.add ("b.json", text);
              return zip.finish();
          }(),
          20704, PackReadOutcome::failed },
        { "no brace first", " " + text, 20704, PackReadOutcome::failed },
        { "another application", packBankText ("MyPack", { { "A" } }, 20704, "Other"), 20704, PackReadOutcome::failed },
        { "a cut text", text.substr (0, text.size() / 2), 20704, PackReadOutcome::failed },
        { "version 911 here", packBankText ("MyPack", { { "A" } }, 911), 20704, PackReadOutcome::loaded },
        { "version 911 in an old plug-in", packBankText ("MyPack", { { "A" } }, 911), 1199,
          PackReadOutcome::needsNewerPlugin },
        { "version 910 in an old plug-in", packBankText ("MyPack", { { "A" } }, 910), 1199, PackReadOutcome::loaded },
    };
    for (const auto& c : cases)
    {
        // A new bank for each row keeps one row's presets, or the remains of a failed read, out of
        // the next.
        Norvex::ProgramBank bank = freshBank();
        EXPECT_EQ (readPackBank (c.bytes, bank, c.pluginVersion), c.outcome) << c.what;
    }

    Norvex::ProgramBank bank = freshBank();
    ASSERT_EQ (readPackBank (zippedPack (text), bank, 20704), PackReadOutcome::loaded);
    EXPECT_EQ (bank.getName().toStdString(), "MyPack");
    EXPECT_EQ (programNames (bank), (std::vector<std::string> { "A", "b", "c" }));
    // The test bank's presets come out with the template's full number of parameters.
    EXPECT_EQ (bank.getProgram (0).getNumParameters(), packTemplateParameterCount);

    // The output has content beforehand to show that a failed extraction leaves the caller's
    // string alone instead of clearing it.
    std::string unpacked = "untouched";
    EXPECT_FALSE (extractSingleEntryArchive (text.data(), text.size(), unpacked));
    EXPECT_EQ (unpacked, "untouched");
}

TEST (PackFileReading, SearchEntriesNameEveryPresetAndThePack)
{
    Norvex::ProgramBank bank = freshBank();
    ASSERT_EQ (
        readPackBank (
            packBankText ("MyPack", { { " Lead " },
                                      { "Clean", 0.5f, { { "TraceAmplifier", "Plexi" }, { "TraceNotes", "Warm" } } } }),
            bank, 20704),
        PackReadOutcome::loaded);
    const auto entries = makePackSearchEntries (bank, "My Pack Search");
    // Two presets plus one entry for the pack itself, which comes last. ASSERT is needed because
    // the lines below index up to 2.
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[0].presetName, " Lead ");
    // The key is the name trimmed and in lower case, while the shown name and the search text keep
    // its spaces.
    EXPECT_EQ (entries[0].key, "lead");
    std::string unknowns;
    // The search text ends in nine description values, each "unknown" when the preset does not
    // say. In the second preset two are set, so seven unknowns stand between "plexi" and "warm".
    for (int i = 0; i < 9; ++i)
        unknowns += " unknown";
    EXPECT_EQ (entries[0].searchText, "mypack  lead " + unknowns);
    EXPECT_EQ (entries[1].searchText,
               "mypack clean plexi unknown unknown unknown unknown unknown unknown unknown warm");
    EXPECT_EQ (entries[2].packName, "MyPack");
    EXPECT_EQ (entries[2].presetName, "");
    // The pack's own search text is used as passed in, capitals included, unlike the lower-case
    // text of the presets.
    EXPECT_EQ (entries[2].searchText, "My Pack Search");
}

TEST (PackFileReading, CoverSidesComeFromTheHeader)
{
    // Takes int because values such as 0x89 would be a narrowing error in a braced list where char
    // is signed. Appending one at a time also keeps the zero bytes, at which a C string would end.
    const auto bytesOf = [] (std::initializer_list<int> values)
    {
        std::string bytes;
        for (int v : values)
            bytes.push_back (static_cast<char> (v));
        return bytes;
    };
    // 8 bytes of signature, a chunk length of 13, the chunk name, then width and height as
    // big-endian 32-bit numbers: 0x012C = 300 and 0xC8 = 200. The cut at 20 bytes falls right
    // after the width, so the height is missing.
    const std::string png = bytesOf ({ 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                       'I',  'H', 'D', 'R', 0,    0,    0x01, 0x2C, 0, 0, 0, 0xC8 });
    // A 4-byte segment (its length counts the two length bytes) has to be stepped over to reach
    // the frame header FF C0. There the height comes before the width: 0x0258 = 600, then 0x0320 =
    // 800. The first 8 bytes end just before that header.
    const std::string jpeg =
        bytesOf ({ 0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0x02, 0x58, 0x03, 0x20, 3 });
    struct Case
    {
        const char* what;
        std::string bytes;
        bool read;
        int width;
        int height;
    };
    const Case cases[] = {
        { "png", png, true, 300, 200 },
        { "jpeg", jpeg, true, 800, 600 },
        { "png cut short", png.substr (0, 20), false, 0, 0 },
        { "jpeg without a frame", jpeg.substr (0, 8), false, 0, 0 },
        { "text", "not an image at all", false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto size = readImageDimensions (c.bytes.data(), c.bytes.size());
        // Must be an ASSERT: the lines below dereference the size whenever the row expects one.
        ASSERT_EQ (size.has_value(), c.read) << c.what;
        if (c.read)
        {
            EXPECT_EQ (size->width, c.width) << c.what;
            EXPECT_EQ (size->height, c.height) << c.what;
        }
    }
}

TEST (PackTemplate, PresetsCarryEveryPackParameterAndRigEntry)
{
    const Norvex::Program program = makePackTemplateProgram();
    EXPECT_EQ (program.getName().toStdString(), "Default");
    EXPECT_EQ (program.getModel().toStdString(), "");
    // Stops the test on a mismatch, because the rows below read parameters by index up to 217, the
    // last of 218.
    ASSERT_EQ (program.getNumParameters(), 218);
    EXPECT_EQ (program.getMetadataMap().size(), 35);
    struct Case
    {
        int index;
        const char* name;
        float value;
    };
    // Samples from both ends and the middle. A parameter inserted, removed or moved shifts the
    // names behind it, and the rows after that point fail.
    const Case cases[] = {
        { 0, "Input Level", 0.5f },     { 1, "Noise Gate Threshold", 0.0f }, { 2, "Stomps Status", 1.0f },
        { 52, "AmpStatus", 1.0f },      { 137, "Output Level", 0.5f },       { 174, "Effects Tail Spillover", 0.0f },
        { 213, "FuzzImpedance", 0.2f }, { 217, "Direct Level", 0.5f },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (program.getParameter (c.index).name.toStdString(), c.name) << c.index;
        EXPECT_FLOAT_EQ (program.getParameter (c.index).value, c.value) << c.index;
    }
    EXPECT_EQ (program.getMetadataEntry ("TraceGuitar").value.getString().toStdString(), "Unknown");
    EXPECT_EQ (program.getMetadataEntry ("TracerAmpInternalCabIR2").value.getString().toStdString(),
               "4x12 Cali V30 - Dyn 57");
    EXPECT_FALSE (program.getMetadataMap().contains ("Artist"));

    const auto& application = PackApplicationDescriptor::getInstance();
    EXPECT_EQ (application.getName().toStdString(), "Corvane - Tracer");
    EXPECT_EQ (application.getVersionNumber(), 20704);
}
