/*
 * Tests the table of preset ratings and the files behind it, one settings file per pack. The early
 * tests use tables of their own and read from or write to a temporary home, with the exact file
 * text compared where writing matters. Others go through the table and folder shared by the whole
 * process, which are set up on first use and outlive a single test. Changing a rating in a table
 * and writing it to disk are separate steps, so a failed write still leaves the new rating in
 * memory.
 */
#include "support/TempHome.h"

#include "presets/core/PackRatings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Norvex;
using corvane::test::writeFileBytes;
namespace fs = std::filesystem;

namespace
{
File toFile (const fs::path& path)
{
    return File (String (path.string()));
}

// The order of the members matters: folder is computed from home, so home must be declared first.
// Each test gets a new fixture and with it a new home, but state held by the process carries over.
class PackRatings : public ::testing::Test
{
protected:
    corvane::test::TempHome home;
    const fs::path folder = home.path() / "Documents" / "Tolvaris" / "Corvane" / "Pack Settings";
};
} // namespace

TEST_F (PackRatings, EachFileAddsItsElementsUpToTheFirstInvalidOne)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* message; // null: read whole
        int first;           // ratings of presets "A" and "B" afterwards
        int second;
    };
    // A null message expects success, and an empty one expects a failure whose wording is left
    // open. Elements before an invalid one are kept: A stays 3 when B's rating is text. Those
    // after it are not read: with 2.5 for B first, A stays 0 although its own element is valid.
    // When a preset occurs twice, the later element replaces the earlier, 4 and then 1 giving 1.
    const Case cases[] = {
        { "two ratings",
          R"({ "Profile Ratings" : [ { "profile" : "A", "rating" : 4 }, { "profile" : "B", "rating" : 2 } ] })",
          nullptr, 4, 2 },
        { "the later rating wins",
          R"({ "Other" : 1, "Profile Ratings" : [ { "profile" : "A", "rating" : 4 }, { "profile" : "A", "rating" : 1, "note" : "x" } ] })",
          nullptr, 1, 0 },
        { "a stored 0 reads as not rated", R"({ "Profile Ratings" : [ { "profile" : "A", "rating" : 0 } ] })", nullptr,
          0, 0 },
        { "a rating as text ends the file",
          R"({ "Profile Ratings" : [ { "profile" : "A", "rating" : 3 }, { "profile" : "B", "rating" : "5" }, { "profile" : "C", "rating" : 1 } ] })",
          "Supplied Variant format is not valid", 3, 0 },
        { "a rating with a fraction ends the file",
          R"({ "Profile Ratings" : [ { "profile" : "B", "rating" : 2.5 }, { "profile" : "A", "rating" : 1 } ] })",
          "Supplied Variant format is not valid", 0, 0 },
        { "a profile that is no text ends the file",
          R"({ "Profile Ratings" : [ { "profile" : "A", "rating" : 5 }, { "profile" : 2, "rating" : 1 } ] })",
          "Supplied Variant format is not valid", 5, 0 },
        { "an element that is no object", R"({ "Profile Ratings" : [ 7 ] })", "Supplied Variant format is not valid", 0,
          0 },
        { "ratings as an object", R"({ "Profile Ratings" : { "profile" : "A", "rating" : 4 } })",
          "Expected Variant object type not matching", 0, 0 },
        { "no ratings", R"({ "Ratings" : [ ] })", "Expected Variant object not found", 0, 0 },
        { "an array root", R"([ { "profile" : "A", "rating" : 4 } ])", "JSON root is not an Object", 0, 0 },
        { "an empty file", "", "Expected Variant object not found", 0, 0 },
        { "broken text", R"({ "Profile Ratings" : [ )", "", 0, 0 },
    };
    for (const auto& c : cases)
    {
        // The same file is overwritten for each row and read into a new table, so no rating is
        // left over from the row before.
        writeFileBytes (folder / "Blues.cvps", c.text);
        ProfileRatingsTable table;
        const Result result = table.loadFile (toFile (folder / "Blues.cvps"), "Blues");
        EXPECT_EQ (result.wasOk(), c.message == nullptr) << c.what;
        // The pointer is tested before it is dereferenced, as it is null in the rows that read
        // whole.
        if (c.message != nullptr && *c.message != 0)
        {
            EXPECT_EQ (result.getMessage().toStdString(), c.message) << c.what;
        }
        EXPECT_EQ (table.find ("Blues", "A"), c.first) << c.what;
        EXPECT_EQ (table.find ("Blues", "B"), c.second) << c.what;
    }

    ProfileRatingsTable table;
    // A missing file is an error with its own message, whereas an existing empty file is reported
    // as having no ratings object.
    EXPECT_EQ (table.loadFile (toFile (folder / "Missing.cvps"), "Missing").getMessage().toStdString(),
               "File doesn't exist");
}

TEST_F (PackRatings, AFolderGivesOnePackPerRatingsFile)
{
    writeFileBytes (folder / "Blues.cvps", R"({ "Profile Ratings" : [ { "profile" : "Slow Hand", "rating" : 5 } ] })");
    writeFileBytes (folder / "Rock.v2.cvps", R"({ "Profile Ratings" : [ { "profile" : "Riff", "rating" : 3 } ] })");
    writeFileBytes (folder / "Metal.CVPS", R"({ "Profile Ratings" : [ { "profile" : "Chug", "rating" : 4 } ] })");
    writeFileBytes (folder / "Jazz.txt", R"({ "Profile Ratings" : [ { "profile" : "Swing", "rating" : 4 } ] })");
    // Inner.cvps is a folder here, in spite of its name. Neither it nor the file inside it may
    // become a pack.
    writeFileBytes (folder / "Inner.cvps" / "Deep.cvps",
                    R"({ "Profile Ratings" : [ { "profile" : "X", "rating" : 4 } ] })");

    ProfileRatingsTable table;
    table.loadFolder (toFile (folder));

    struct Case
    {
        const char* pack;
        const char* preset;
        int rating;
    };
    // The pack is named by the file name without its last extension, so Rock.v2.cvps gives
    // "Rock.v2" and not "Rock". Pack names, preset names and the extension are all matched by
    // exact case, which is why "blues", "slow hand" and Metal.CVPS find nothing.
    const Case cases[] = {
        { "Blues", "Slow Hand", 5 }, { "Blues", "slow hand", 0 }, { "blues", "Slow Hand", 0 },
        { "Rock.v2", "Riff", 3 },    { "Rock", "Riff", 0 },       { "Metal", "Chug", 0 },
        { "Jazz", "Swing", 0 },      { "Inner", "X", 0 },         { "Deep", "X", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (table.find (c.pack, c.preset), c.rating) << c.pack << " / " << c.preset;

    // Looking up adds nothing; the entry is made on demand and changed in place.
    ProfileRatingsTable::PresetRatings& unrated = table.getEntry ("Folk");
    EXPECT_TRUE (unrated.isEmpty());
    // Set through the reference, then read back through find: the entry is the table's own and not
    // a copy.
    unrated.set ("Ballad", 2);
    EXPECT_EQ (table.find ("Folk", "Ballad"), 2);
    // The earlier lookup of "slow hand" in this pack has not left a second preset behind.
    EXPECT_EQ (table.getEntry ("Blues").size(), 1);
}

TEST_F (PackRatings, TheProcessTableReadsThePackSettingsFolderOnce)
{
    // This has to be the first use of the shared folder and table in the process. Had an earlier
    // test touched them, they would belong to that test's home and the path would not match.
    EXPECT_EQ (getPackSettingsFolder().getFullPathName().toStdString(), folder.string());
    // Asking for the path does not create the folder; the first rating lookup below does.
    EXPECT_FALSE (fs::exists (folder));

    // No folder: it is made, and every rating reads 0.
    EXPECT_EQ (findProfileRating ("Blues", "Slow Hand"), 0);
    EXPECT_TRUE (fs::is_directory (folder));

    // Read once: a file written later is not seen; ratings change only through the table.
    writeFileBytes (folder / "Blues.cvps", R"({ "Profile Ratings" : [ { "profile" : "Slow Hand", "rating" : 5 } ] })");
    EXPECT_EQ (findProfileRating ("Blues", "Slow Hand"), 0);
    getProfileRatingEntry ("Blues").set ("Slow Hand", 4);
    EXPECT_EQ (findProfileRating ("Blues", "Slow Hand"), 4);
    // Comparing addresses shows that both calls return the one shared table, not equal copies.
    EXPECT_EQ (&loadProfileRatings(), &loadProfileRatings());
}

namespace
{
std::string readText (const fs::path& file)
{
    return corvane::test::readFileBytes (file);
}

// Has the parameters of std::rename and reports failure by a non-zero result, without touching
// either file.
int failingRename (const char*, const char*)
{
    return -1;
}
} // namespace

TEST_F (PackRatings, TheWriterRewritesOnlyThePacksArrayAndTheReaderAgrees)
{
    ProfileRatingsTable table;
    const File settings = toFile (folder);
    // Changes the table alone; nothing is on disk until writeFile is called for that pack.
    table.setRating ("My Pack", "Lead", 3);
    ASSERT_TRUE (table.writeFile (settings, "My Pack").wasOk());
    EXPECT_EQ (readText (folder / "My Pack.cvps"),
               R"({ "Profile Ratings" : [ { "profile" : "Lead", "rating" : 3 } ] })");
    // A rating of 0 means not rated, so the preset's element is dropped from the array. The file
    // and the empty array remain.
    table.setRating ("My Pack", "Lead", 0);
    ASSERT_TRUE (table.writeFile (settings, "My Pack").wasOk());
    EXPECT_EQ (readText (folder / "My Pack.cvps"), R"({ "Profile Ratings" : [  ] })");

    // Other members stay; the same preset name in another pack is rated on its own.
    writeFileBytes (folder / "Other.cvps",
                    R"({ "Version" : 2, "Profile Ratings" : [ { "profile" : "Lead", "rating" : 1 } ] })");
    // Both packs are changed before either is written, so a writer that mixed up their "Lead"
    // presets would show in the files.
    table.setRating ("Other", "Lead", 5);
    table.setRating ("My Pack", "Lead", 2);
    ASSERT_TRUE (table.writeFile (settings, "Other").wasOk());
    ASSERT_TRUE (table.writeFile (settings, "My Pack").wasOk());
    EXPECT_EQ (readText (folder / "Other.cvps"),
               R"({ "Version" : 2, "Profile Ratings" : [ { "profile" : "Lead", "rating" : 5 } ] })");
    // A second table, filled from disk alone, proves that the reader accepts what the writer
    // produced.
    ProfileRatingsTable reread;
    reread.loadFolder (settings);
    EXPECT_EQ (reread.find ("Other", "Lead"), 5);
    EXPECT_EQ (reread.find ("My Pack", "Lead"), 2);

    // Files the writer does not understand stay byte for byte; the table keeps the rating.
    struct Case
    {
        const char* pack;
        std::string text;
    };
    // The first text is cut short and does not parse. The second parses, but its root is an array
    // and has no member to replace.
    const Case untouched[] = { { "Broken", "{ \"Profile Ratings\" : [" }, { "Listed", "[ 1, 2 ]" } };
    for (const auto& c : untouched)
    {
        writeFileBytes (folder / (std::string (c.pack) + ".cvps"), c.text);
        table.setRating (c.pack, "Lead", 4);
        EXPECT_TRUE (table.writeFile (settings, c.pack).failed()) << c.pack;
        EXPECT_EQ (readText (folder / (std::string (c.pack) + ".cvps")), c.text) << c.pack;
        EXPECT_EQ (table.find (c.pack, "Lead"), 4) << c.pack;
    }

    // A pack name that cannot name a file writes nothing anywhere.
    table.setRating ("../x", "Lead", 3);
    EXPECT_TRUE (table.writeFile (settings, "../x").failed());
    // Joined to the settings folder, "../x" would end up as x.cvps one level higher, so that is
    // where to look for a stray file.
    EXPECT_FALSE (fs::exists (folder.parent_path() / "x.cvps"));
    EXPECT_EQ (table.find ("../x", "Lead"), 3);

    // A failed rename leaves the old file as it was.
    const auto before = readText (folder / "My Pack.cvps");
    File::setRenameFunctionForTesting (failingRename);
    table.setRating ("My Pack", "Crunch", 1);
    // EXPECT and not ASSERT: a failing ASSERT would leave the test before the next line puts the
    // normal rename back, and later writes would fail as well.
    EXPECT_TRUE (table.writeFile (settings, "My Pack").failed());
    File::setRenameFunctionForTesting (nullptr);
    EXPECT_EQ (readText (folder / "My Pack.cvps"), before);
}

TEST_F (PackRatings, RatingAPresetWritesItsPacksFileInThePackSettingsFolder)
{
    // The folder is the process's (the first test's home when several run in one process).
    const fs::path settings (getPackSettingsFolder().getFullPathName().toStdString());
    ASSERT_TRUE (rateProfile ("Rated Pack", "Solo", 4).wasOk());
    EXPECT_EQ (findProfileRating ("Rated Pack", "Solo"), 4);
    // The whole file is compared, so the pack name must be one that no other test rates in the
    // shared table; a second rating would add an element.
    EXPECT_EQ (readText (settings / "Rated Pack.cvps"),
               R"({ "Profile Ratings" : [ { "profile" : "Solo", "rating" : 4 } ] })");
    // The name cannot be used for a file, so writing fails, yet the call has already stored the
    // rating in the shared table.
    EXPECT_TRUE (rateProfile ("../Rated Pack", "Solo", 4).failed());
    EXPECT_EQ (findProfileRating ("../Rated Pack", "Solo"), 4) << "kept for this run";
}
