/*
 * Builds small archives in memory with ZipWriter, opens their bytes with ZipFile and checks what
 * is listed, found, refused and extracted. The usual path is to set options, add entries, call
 * finish, construct the ZipFile over the finished string, then compare names, facts or content.
 * The archive string stays alive beside the ZipFile that reads it. Extraction goes by an entry's
 * index, its position in the archive with refused entries counted, which can differ from its
 * position in the list. A failed extraction reports the message "KO" and a good one "OK".
 */
#include "framework/core/MemoryOutputStream.h"
#include "framework/core/ZipFile.h"

#include "support/ZipWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{
using corvane::test::ZipWriter;

// Scans the public list instead of calling ZipFile::findEntry, so the tests can judge the list on
// its own. Of equal names the first wins, and a name that is not listed gives null.
const Norvex::ZipFile::Entry* findEntry (const Norvex::ZipFile& zip, const char* name)
{
    const auto& entries = zip.getEntries();
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i]->name.equals (Norvex::String (name)))
            return entries[i];
    return nullptr;
}

// Keeps the list's order and duplicates, so one comparison with a vector checks names, count and
// order together.
std::vector<std::string> namesOf (const Norvex::ZipFile& zip)
{
    std::vector<std::string> names;
    const auto& entries = zip.getEntries();
    for (int i = 0; i < entries.size(); ++i)
        names.push_back (entries[i]->name.toStdString());
    return names;
}

// Holds copies of everything, so a result stays usable after the stream and block in extract are
// gone. The message "missing" comes from the helper itself and means the name was not listed,
// which keeps it apart from ZipFile's own "KO".
struct Extraction
{
    bool ok;
    std::string message;
    std::string content;
};

// Finds the entry by name, then extracts through entry->index, not through its place in the list,
// because refused entries make the two differ.
Extraction extract (Norvex::ZipFile& zip, const char* name)
{
    const auto* entry = findEntry (zip, name);
    if (entry == nullptr)
        return { false, "missing", "" };
    Norvex::HeapBlock<unsigned char> block;
    Norvex::MemoryOutputStream stream (block);
    const Norvex::Result result = zip.extractEntry (entry->index, stream);
    // The block's whole capacity is taken as the content, so the exact comparisons depend on the
    // stream leaving the block as large as the bytes written. An empty block yields an empty
    // string without its data pointer being read.
    return { result.wasOk(), result.getMessage().toStdString(),
             block.getCapacity() > 0 ? std::string (reinterpret_cast<const char*> (block.getData()),
                                                    static_cast<size_t> (block.getCapacity()))
                                     : std::string() };
}

std::string repetitiveText (size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "Config line " + std::to_string (text.size() % 97) + "\n";
    // The last line usually overshoots the requested size, so it is cut to make the length exact;
    // the size checks rely on that.
    text.resize (size);
    return text;
}

TEST (ZipFile, ListsEntriesInDirectoryOrderWithTheirFacts)
{
    ZipWriter writer;
    ZipWriter::Options commented;
    commented.comment = "first";
    writer.add ("Config.json", "{\"a\":1}", commented);
    ZipWriter::Options deflated;
    deflated.deflate = true;
    writer.add ("irs/Filter.wav", repetitiveText (5000), deflated);
    writer.addFolder ("irs/");
    const std::string archive = writer.finish();

    Norvex::ZipFile zip (archive.data(), static_cast<int64_t> (archive.size()));
    // An archive opened from memory has no path, so it reports this fixed name.
    EXPECT_EQ (zip.getName().toStdString(), "IN_MEMORY_FILE");
    EXPECT_EQ (namesOf (zip), (std::vector<std::string> { "Config.json", "irs/Filter.wav", "irs/" }));

    const auto& entries = zip.getEntries();
    EXPECT_EQ (entries[0]->owner, &zip);
    EXPECT_EQ (entries[0]->index, 0u);
    EXPECT_EQ (entries[0]->comment.toStdString(), "first");
    // In the zip format method 0 means stored, so both sizes equal the 7 bytes of {"a":1}. Method
    // 8, expected for the next entry, means deflated.
    EXPECT_EQ (entries[0]->method, 0u);
    EXPECT_EQ (entries[0]->uncompressedSize, 7u);
    EXPECT_EQ (entries[0]->compressedSize, 7u);
    EXPECT_EQ (entries[1]->index, 1u);
    EXPECT_EQ (entries[1]->method, 8u);
    EXPECT_EQ (entries[1]->uncompressedSize, 5000u);
    EXPECT_LT (entries[1]->compressedSize, 5000u);
    EXPECT_TRUE (entries[2]->isDirectory());
    EXPECT_FALSE (entries[1]->isDirectory());
}

TEST (ZipFile, ExtractsStoredAndDeflatedEntries)
{
    // Large enough that the inflated output is far bigger than its repetitive compressed form, and
    // compared in full below.
    const std::string big = repetitiveText (200000);
    ZipWriter writer;
    writer.add ("Config.json", "{\"a\":1}");
    ZipWriter::Options deflated;
    deflated.deflate = true;
    writer.add ("big.txt", big, deflated);
    writer.add ("empty.txt", "");
    writer.add ("emptyDeflated.txt", "", deflated);
    const std::string archive = writer.finish();
    Norvex::ZipFile zip (archive.data(), static_cast<int64_t> (archive.size()));

    const auto config = extract (zip, "Config.json");
    EXPECT_TRUE (config.ok);
    EXPECT_EQ (config.message, "OK");
    EXPECT_EQ (config.content, "{\"a\":1}");
    EXPECT_EQ (extract (zip, "big.txt").content, big);
    // An entry without bytes is a success, not a failure, whether it was added stored or with the
    // deflate option.
    EXPECT_TRUE (extract (zip, "empty.txt").ok);
    EXPECT_TRUE (extract (zip, "emptyDeflated.txt").ok);
}

TEST (ZipFile, LookupIsExactAndCaseSensitive)
{
    ZipWriter writer;
    writer.add ("Config.json", "x");
    const std::string archive = writer.finish();
    Norvex::ZipFile zip (archive.data(), static_cast<int64_t> (archive.size()));
    EXPECT_NE (findEntry (zip, "Config.json"), nullptr);
    EXPECT_EQ (findEntry (zip, "config.json"), nullptr);
    // A prefix of a listed name must not match.
    EXPECT_EQ (findEntry (zip, "Config"), nullptr);
}

TEST (ZipFile, FindEntryByNameIsExactAndCaseSensitive)
{
    ZipWriter writer;
    writer.add ("Config.json", "first");
    // This entry is refused for its name but still takes index 1, which is why Filter.wav is
    // expected at index 2 and the second Config.json at index 3.
    writer.add ("../escape.txt", "not listed");
    writer.add ("Filter.wav", "w");
    writer.add ("Config.json", "second");
    const std::string archive = writer.finish();
    Norvex::ZipFile zip (archive.data(), static_cast<int64_t> (archive.size()));
    const auto* config = zip.findEntry (Norvex::String ("Config.json"));
    ASSERT_NE (config, nullptr);
    EXPECT_EQ (config->index, 0u); // the first of two equal names
    EXPECT_EQ (zip.findEntry (Norvex::String ("Filter.wav"))->index, 2u);
    EXPECT_EQ (zip.findEntry (Norvex::String ("config.json")), nullptr);
    EXPECT_EQ (zip.findEntry (Norvex::String ("../escape.txt")), nullptr);

    // The entry left out of the list cannot be extracted by its index either.
    Norvex::HeapBlock<unsigned char> block;
    Norvex::MemoryOutputStream stream (block);
    EXPECT_EQ (zip.extractEntry (1, stream).getMessage().toStdString(), "KO");
    // The second of two equal names is hidden from a lookup by name, yet it stays reachable
    // through its own index.
    EXPECT_TRUE (zip.extractEntry (3, stream).wasOk());
}

// Thousands of entries: every one is found by name and extracted through its index.
TEST (ZipFile, ManyEntriesAreFoundAndExtracted)
{
    ZipWriter writer;
    constexpr int count = 5000;
    // Each entry holds its number times seven, so an entry read through a wrong index shows up as
    // wrong content: entry 4999 must give "34993".
    for (int i = 0; i < count; ++i)
        writer.add ("irs/" + std::to_string (i) + ".wav", std::to_string (i * 7));
    const std::string archive = writer.finish();
    Norvex::ZipFile zip (archive.data(), static_cast<int64_t> (archive.size()));
    ASSERT_EQ (zip.getEntries().size(), count);
    // Runs from 4999 down to 0, so lookups come in the reverse of directory order and cannot pass
    // just by stepping forward through the list.
    for (int i = count; --i >= 0;)
    {
        const std::string name = "irs/" + std::to_string (i) + ".wav";
        const auto* entry = zip.findEntry (Norvex::String (name.c_str()));
        ASSERT_NE (entry, nullptr) << name;
        EXPECT_EQ (extract (zip, name.c_str()).content, std::to_string (i * 7));
    }
}

// One entry for the parameterised test below. The name becomes part of the GoogleTest test name,
// so it must be unique within the suite and made of letters and digits.
struct DamagedCase
{
    const char* name;
    ZipWriter::Options options;
    std::string content;
};

// Lets a case state just the options it changes, inside a single expression; the rest keep their
// defaults. It takes a plain function pointer, so the lambdas passed in must not capture anything.
ZipWriter::Options with (void (*change) (ZipWriter::Options&))
{
    ZipWriter::Options options;
    change (options);
    return options;
}

class ZipFileDamagedEntries : public ::testing::TestWithParam<DamagedCase>
{
};

// Places an intact entry before the damaged one. Damage confined to one entry must not stop the
// archive from opening, so both are listed and the fault appears at extraction.
TEST_P (ZipFileDamagedEntries, FailWithKoAndWriteNothing)
{
    const auto& c = GetParam();
    ZipWriter writer;
    writer.add ("good.txt", "fine");
    writer.add ("bad.bin", c.content, c.options);
    const std::string archive = writer.finish();
    Norvex::ZipFile zip (archive.data(), static_cast<int64_t> (archive.size()));
    ASSERT_EQ (zip.getEntries().size(), 2);

    const auto bad = extract (zip, "bad.bin");
    EXPECT_FALSE (bad.ok);
    EXPECT_EQ (bad.message, "KO");
    // Holds also for faults that show only once the data has been decoded, such as a wrong CRC: no
    // partial output may remain in the stream.
    EXPECT_EQ (bad.content, "");
    // Extracted after the failure, to show that a failed entry leaves the ZipFile usable for the
    // others.
    EXPECT_EQ (extract (zip, "good.txt").content, "fine");
}

// Each case aims at one check, so its other facts are kept consistent where possible.
// NotDeflateData, for instance, sets only the method to 8 and leaves the deflate option alone.
INSTANTIATE_TEST_SUITE_P (
    Entries, ZipFileDamagedEntries,
    ::testing::Values (DamagedCase { "WrongCrcStored", with ([] (auto& o) { o.wrongCrc = true; }), "payload" },
                       DamagedCase { "WrongCrcDeflated",
                                     with (
                                         [] (auto& o)
                                         {
                                             // The zip CRC covers the uncompressed bytes, so this
                                             // entry still inflates to the right length and only
                                             // the checksum gives it away.
                                             o.wrongCrc = true;
                                             o.deflate = true;
                                         }),
                                     repetitiveText (3000) },
                       DamagedCase { "Encrypted", with ([] (auto& o) { o.encryptedFlag = true; }), "secret" },
                       DamagedCase { "UnsupportedMethod", with ([] (auto& o) { o.method = 12; }), "bzip2?" },
                       DamagedCase { "SizeAboveLimit",
                                     with (
                                         [] (auto& o)
                                         {
                                             // Both sizes state the same value, about 3.75 GiB, so
                                             // the entry is not refused merely because stored
                                             // sizes differ.
                                             o.statedUncompressedSize = 0xF0000000u;
                                             o.statedCompressedSize = 0xF0000000u;
                                         }),
                                     "x" },
                       DamagedCase { "DeflateRatioImpossible",
                                     with (
                                         [] (auto& o)
                                         {
                                             // Deflate expands at most about 1032 to 1, so
                                             // 100000000 bytes would need some 97 kB of input, far
                                             // more than the few bytes here.
                                             o.deflate = true;
                                             o.statedUncompressedSize = 100000000u;
                                         }),
                                     "tiny" },
                       DamagedCase { "DeflateLongerThanStated",
                                     with (
                                         [] (auto& o)
                                         {
                                             // The data inflates to 3000 bytes, so output must not
                                             // run on past the stated 100.
                                             o.deflate = true;
                                             o.statedUncompressedSize = 100u;
                                         }),
                                     repetitiveText (3000) },
                       DamagedCase { "DeflateShorterThanStated",
                                     with (
                                         [] (auto& o)
                                         {
                                             // One byte more than the 3000 that the data yields,
                                             // the smallest possible shortfall.
                                             o.deflate = true;
                                             o.statedUncompressedSize = 3001u;
                                         }),
                                     repetitiveText (3000) },
                       DamagedCase { "StoredSizesDisagree", with ([] (auto& o) { o.statedUncompressedSize = 3u; }),
                                     "payload" },
                       DamagedCase { "DataBeyondArchive",
                                     with (
                                         [] (auto& o)
                                         {
                                             // The two sizes agree with each other, but the
                                             // archive has nowhere near 5000 bytes left after the
                                             // entry's start.
                                             o.statedCompressedSize = 5000u;
                                             o.statedUncompressedSize = 5000u;
                                         }),
                                     "short" },
                       DamagedCase { "NotDeflateData", with ([] (auto& o) { o.method = 8; }),
                                     std::string ("\xff\xff\xff\xff\xff\xff", 6) }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (ZipFile, FolderIsListedButCannotBeExtracted)
{
    ZipWriter writer;
    writer.addFolder ("cabinets/");
    ZipWriter::Options folderByAttribute;
    // 0x10 is the MS-DOS directory attribute. It marks a folder although the name has no trailing
    // slash, the other way an entry counts as one.
    folderByAttribute.externalAttributes = 0x10;
    writer.add ("other", "", folderByAttribute);
    const std::string archive = writer.finish();
    Norvex::ZipFile zip (archive.data(), static_cast<int64_t> (archive.size()));
    ASSERT_EQ (namesOf (zip), (std::vector<std::string> { "cabinets/", "other" }));
    EXPECT_EQ (extract (zip, "cabinets/").message, "KO");
    EXPECT_EQ (extract (zip, "other").message, "KO");
}

TEST (ZipFile, NamesThatLeaveTheFolderAreNotListedNorExtractable)
{
    ZipWriter writer;
    // Covers parent steps at the start, middle and end, absolute paths, a drive letter,
    // backslashes as separators, and an embedded zero byte. That last name needs its explicit
    // length of 3, or the string would end at "a".
    const std::vector<std::string> unsafe = {
        "../evil.txt", "a/../../evil.txt", "/etc/passwd", "\\share\\x",
        "C:\\x.txt",   "..\\evil.txt",     "a/..",        std::string ("a\0b", 3)
    };
    for (const auto& name : unsafe)
        writer.add (name, "bad");
    // Dots are refused only as a whole ".." path part: "a..b", "...txt" and a single "." are all
    // accepted.
    writer.add ("a..b/...txt", "fine");
    writer.add ("dir/./file.txt", "fine too");
    const std::string archive = writer.finish();
    Norvex::ZipFile zip (archive.data(), static_cast<int64_t> (archive.size()));
    EXPECT_EQ (namesOf (zip), (std::vector<std::string> { "a..b/...txt", "dir/./file.txt" }));
    // The refused ones are reported where they stand, names kept byte for byte.
    ASSERT_EQ (zip.getRefusedEntries().size(), unsafe.size());
    // The refused names were added first, so their archive indexes 0 to 7 match their positions in
    // the vector.
    for (size_t i = 0; i < unsafe.size(); ++i)
    {
        EXPECT_EQ (zip.getRefusedEntries()[i].index, i);
        EXPECT_EQ (zip.getRefusedEntries()[i].name, unsafe[i]);
    }

    Norvex::HeapBlock<unsigned char> block;
    Norvex::MemoryOutputStream stream (block);
    EXPECT_EQ (zip.extractEntry (0, stream).getMessage().toStdString(), "KO");
    // Index 8 is the first accepted entry although it stands at position 0 in the list.
    EXPECT_EQ (zip.extractEntry (static_cast<uint32_t> (unsafe.size()), stream).getMessage().toStdString(), "OK");
    EXPECT_EQ (zip.extractEntry (1000, stream).getMessage().toStdString(), "KO");
}

TEST (ZipFile, UnreadableArchivesHaveNoEntries)
{
    ZipWriter writer;
    writer.add ("a.txt", "alpha");
    writer.add ("b.txt", "beta");
    const std::string archive = writer.finish();

    // A zip end record without a comment takes 22 bytes, so cutting 30 removes it together with
    // the last 8 bytes of the directory.
    const std::vector<std::string> damaged = {
        "",
        "not a zip archive at all, just some text that is long enough",
        archive.substr (0, archive.size() - 1),  // end record cut
        archive.substr (0, archive.size() - 30), // directory cut
        archive.substr (archive.size() - 22),    // end record only, directory missing
    };
    for (const auto& bytes : damaged)
    {
        Norvex::ZipFile zip (bytes.data(), static_cast<int64_t> (bytes.size()));
        EXPECT_EQ (zip.getEntries().size(), 0) << bytes.size();
    }
    // A null pointer counts as no data, whatever length comes with it.
    Norvex::ZipFile none (nullptr, 100);
    EXPECT_EQ (none.getEntries().size(), 0);
}

TEST (ZipFile, DosTimeIsDecodedAsLocalTime)
{
    const char* saved = std::getenv ("TZ");
    // Copied before setenv, because changing the environment may invalidate the text that getenv
    // returned.
    const std::string savedValue = saved != nullptr ? saved : "";
    // DOS times carry no zone and are read as local time, so the zone is fixed to make the
    // expected value the same on every machine.
    setenv ("TZ", "UTC", 1);
    tzset();

    ZipWriter writer;
    ZipWriter::Options stamped;
    // The date packs years since 1980 from bit 9, the month from bit 5 and the day below: 1980 +
    // 40 gives 2020.
    stamped.dosDate = static_cast<uint16_t> ((40 << 9) | (5 << 5) | 17);   // 2020-05-17
    // Seconds are stored in steps of two, so 15 stands for 30.
    stamped.dosTime = static_cast<uint16_t> ((13 << 11) | (45 << 5) | 15); // 13:45:30
    writer.add ("stamped.txt", "t", stamped);
    const std::string archive = writer.finish();
    Norvex::ZipFile zip (archive.data(), static_cast<int64_t> (archive.size()));
    ASSERT_EQ (zip.getEntries().size(), 1);
    // Seconds since 1970 for 2020-05-17 13:45:30 UTC.
    EXPECT_EQ (zip.getEntries()[0]->modificationTime, 1589723130);

    // An unset TZ differs from an empty one, so a variable that was absent is removed again
    // instead of being set to "".
    if (saved != nullptr)
        setenv ("TZ", savedValue.c_str(), 1);
    else
        unsetenv ("TZ");
    tzset();
}
} // namespace
