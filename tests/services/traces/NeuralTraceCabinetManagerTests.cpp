/*
 * Checks how cabinet packs are found below a folder, sorted by name into guitar and bass cabinets
 * and read on demand. The name tests pass literals to free functions. The folder tests first write
 * files into a temporary home and then build a manager over it. An entry begins as notTried, and
 * loadCabinet turns it into loaded or failed, a result that later calls reuse.
 */
#include "support/CabinetPackWriter.h"
#include "support/TempHome.h"

#include "common/HeaderConstants.h"
#include "services/traces/NeuralTraceCabinetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

namespace
{
// The Cabinets folder comes into being with the first writeFile, so a test that writes nothing
// runs against a folder that does not exist.
class NeuralTraceCabinetManagerTest : public ::testing::Test
{
protected:
    juce::File cabinets() const { return juce::File (juce::String (home.path().string())).getChildFile ("Cabinets"); }

    void writeFile (const char* relativePath, const std::string& bytes) const
    {
        corvane::test::writeFileBytes (home.path() / "Cabinets" / relativePath, bytes);
    }

    const corvane::test::TempHome home;
};

juce::StringArray names (std::initializer_list<const char*> items)
{
    juce::StringArray result;
    for (const char* item : items)
        result.add (item);
    return result;
}
} // namespace

TEST (CabinetNamesTest, NamesSplitIntoGuitarAndBassCabinetsInNaturalOrder)
{
    // "2 Cab" goes in twice and comes out once. Numbers compare by value, so 2 and 4 sort before
    // 12, where plain text order would put "12 Cab" first.
    const auto all = names (
        { "12 Cab", "2 Cab", "4x10 Ampere Classic - A", "4x10 ampere classic - B", "8x10 Origin OBC - Far", "2 Cab" });
    EXPECT_EQ (filterGuitarCabinetIRNames (all), names ({ "2 Cab", "4x10 ampere classic - B", "12 Cab" }));
    // The bass markers are matched with their letter case: "4x10 Ampere Classic - A" is a bass
    // cabinet, while "4x10 ampere classic - B" stays with the guitars.
    EXPECT_EQ (filterBassCabinetIRNames (all), names ({ "4x10 Ampere Classic - A", "8x10 Origin OBC - Far" }));
    // Comparing addresses shows that the class shares the one marker list and holds no copy of it.
    EXPECT_EQ (&NeuralTraceCabinetManager::bassCabinetKeywords, &bassCabinetNameMarkers);
}

TEST (CabinetNamesTest, FirstWordAndMiddlePartOfAName)
{
    // A leading space makes the first word empty, so " Greenback " matches "" and not "Greenback".
    // The middle part of "V30 Vintage 4x12 - Far" is "Vintage 4x12"; without a " - " it is empty,
    // and the bare hyphen in "Blue-Dyn" does not end it.
    const struct
    {
        const char* name;
        const char* text;
        bool firstWord;
        bool middlePart;
    } cases[] = {
        { "V30 Vintage - Far", "V30", true, false },
        { "V30 Vintage 4x12 - Far", "Vintage 4x12", false, true },
        { "V30 Vintage", "", false, true },
        { " Greenback ", "Greenback", false, false },
        { " Greenback ", "", true, true },
        { "Greenback", "Greenback", true, false },
        { "Alnico Blue-Dyn - Near", "Blue-Dyn", false, true },
        { "A-B C", "", false, true },
        { "\xc3\x89t\xc3\xa9 Cr\xc3\xa8me - X", "Cr\xc3\xa8me", false, true },
    };
    for (const auto& c : cases)
    {
        const auto name = juce::String::fromUTF8 (c.name);
        const auto text = juce::String::fromUTF8 (c.text);
        EXPECT_EQ (irNameFirstWordEquals (name, text), c.firstWord) << c.name;
        EXPECT_EQ (irNameMiddlePartEquals (name, text), c.middlePart) << c.name;
    }
}

TEST_F (NeuralTraceCabinetManagerTest, CabinetsAreListedOnceAndReadOnFirstUse)
{
    // Three of the four files count as entries: the unreadable pack and the nested one are listed
    // too, and the text file is left out.
    writeFile ("Cali V30 - Dyn.cvc", corvane::test::makeCabinetPack ({}));
    writeFile ("Broken.cvc", "not a zip archive");
    writeFile ("Deeper/Nested.cvc", corvane::test::makeCabinetPack ({}));
    writeFile ("Notes.txt", "x");
    NeuralTraceCabinetManager manager (cabinets());
    ASSERT_EQ (manager.getEntries().size(), 3u);

    auto* cabinet = manager.loadCabinet ("Cali V30 - Dyn");
    ASSERT_NE (cabinet, nullptr);
    EXPECT_EQ (manager.loadCabinet ("Cali V30 - Dyn"), cabinet);
    // Names are looked up with their letter case, and a miss leaves the loaded entry as it was.
    EXPECT_EQ (manager.loadCabinet ("cali v30 - dyn"), nullptr);
    EXPECT_EQ (manager.loadCabinet ("Broken"), nullptr);
    // Listed from a sub-folder, but looked for directly in the folder.
    EXPECT_EQ (manager.loadCabinet ("Nested"), nullptr);

    // A file that went missing is looked for once: putting it back later changes nothing.
    writeFile ("Gone.cvc", corvane::test::makeCabinetPack ({}));
    NeuralTraceCabinetManager withGone (cabinets());
    ASSERT_TRUE (cabinets().getChildFile ("Gone.cvc").deleteFile());
    EXPECT_EQ (withGone.loadCabinet ("Gone"), nullptr);
    writeFile ("Gone.cvc", corvane::test::makeCabinetPack ({}));
    EXPECT_EQ (withGone.loadCabinet ("Gone"), nullptr);

    for (const auto& entry : manager.getEntries())
        if (entry.name == "Cali V30 - Dyn")
            EXPECT_EQ (entry.state, NeuralTraceCabinetManager::loaded);
        else
            EXPECT_EQ (entry.state, NeuralTraceCabinetManager::failed) << entry.name;
}

TEST_F (NeuralTraceCabinetManagerTest, OnlyFilesAreListedAndLinkedFoldersAreNotEntered)
{
    writeFile ("a/b.cvc", corvane::test::makeCabinetPack ({}));
    // A folder whose name ends like a pack must not become an entry.
    ASSERT_TRUE (cabinets().getChildFile ("x.cvc").createDirectory().wasOk());
    // A link back to the root would make an endless walk if it were followed.
    std::error_code error;
    std::filesystem::create_directory_symlink (home.path() / "Cabinets", home.path() / "Cabinets" / "a" / "up", error);
    ASSERT_FALSE (error);

    NeuralTraceCabinetManager manager (cabinets());
    ASSERT_EQ (manager.getEntries().size(), 1u);
    EXPECT_EQ (manager.getEntries()[0].name, "b");
    EXPECT_EQ (manager.getEntries()[0].state, NeuralTraceCabinetManager::notTried);
    EXPECT_EQ (manager.getEntries()[0].cabinetIndex, -1);
}

TEST_F (NeuralTraceCabinetManagerTest, AMissingFolderListsNothing)
{
    NeuralTraceCabinetManager manager (cabinets());
    EXPECT_TRUE (manager.getEntries().empty());
    EXPECT_EQ (manager.loadCabinet ("Anything"), nullptr);
    EXPECT_TRUE (NeuralTraceCabinetManager::getDefaultCabinetsFolder().getFullPathName().endsWith (
        "/Tolvaris/Corvane/Resources/Cabinets"));
}
