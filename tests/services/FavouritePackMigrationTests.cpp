/*
 * Runs the migration of favourite packs against a real settings file and checks what reaches the
 * account, what stays in the file and what the backup holds. Each test fills the settings, saves
 * them, then calls the migration with a list of installed packs. Results are read from two sides:
 * the names the account callback accepted, and the file as a second settings object loads it.
 * Saving before the run matters, since both the backup and the reread look at the disk.
 */
#include "services/FavouritePackMigration.h"

#include "presets/core/SettingsSections.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using FavouritePackMigration::Outcome;

namespace
{
// A settings file of its own in a fresh folder, with a stand-in account that records what it takes.
class FavouritePackMoves : public ::testing::Test
{
protected:
    // TemporaryFile only picks an unused path; SetUp turns that path into a directory.
    juce::TemporaryFile folder;
    Norvex::File settingsFile;
    std::unique_ptr<PluginGlobalSettings> settings;
    std::string user = "user-1";
    std::vector<std::string> stored;
    std::vector<std::string> refused;
    int userQueries = 0;
    // Its callbacks capture this, so a test can change user or refused between runs without
    // building the account again.
    FavouritePackMigration::Account account;

    void SetUp() override
    {
        ASSERT_TRUE (folder.getFile().createDirectory());
        settingsFile = Norvex::File (
            Norvex::String (folder.getFile().getChildFile ("Settings.json").getFullPathName().toStdString()));
        settings = std::make_unique<PluginGlobalSettings> (settingsFile);
        account.userId = [this]
        {
            ++userQueries;
            return user;
        };
        account.addFavouritePack = [this] (const Norvex::String& name)
        {
            const std::string text = name.toStdString();
            if (std::find (refused.begin(), refused.end(), text) != refused.end())
                return false;
            stored.push_back (text);
            return true;
        };
    }

    // The folder holds the settings file and perhaps a backup, so a plain delete of the directory
    // would fail.
    void TearDown() override { folder.getFile().deleteRecursively(); }

    FavoritePackSettings& favourites()
    {
        return *dynamic_cast<FavoritePackSettings*> (settings->getSubSettings (PluginGlobalSettings::favoritePacks));
    }

    void keepFavourites (std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            favourites().packNames.add (Norvex::String (name));
        settings->saveSubSettings (favourites());
    }

    // The names the file holds, as a fresh reader of it sees them.
    std::vector<std::string> namesInFile()
    {
        PluginGlobalSettings reread (settingsFile);
        auto* section =
            dynamic_cast<FavoritePackSettings*> (reread.getSubSettings (PluginGlobalSettings::favoritePacks));
        std::vector<std::string> names;
        for (int i = 0; i < section->packNames.size(); ++i)
            names.push_back (section->packNames[i].toStdString());
        return names;
    }

    juce::File backup() const
    {
        return juce::File (FavouritePackMigration::backupFileOf (settingsFile).getFullPathName().toStdString());
    }

    Outcome run (const std::vector<Norvex::String>& installed)
    {
        return FavouritePackMigration::run (*settings, installed, account);
    }
};
} // namespace

TEST_F (FavouritePackMoves, NoFavouritesMeansNoBackupAndNoAccount)
{
    EXPECT_EQ (run ({ "Rock Pack" }), Outcome::nothingToMove);
    EXPECT_EQ (userQueries, 0);
    EXPECT_FALSE (backup().exists());
    // The backup name puts _OLD before the extension and can be asked for even when no backup was
    // written.
    EXPECT_EQ (backup().getFileName(), "Settings_OLD.json");
}

TEST_F (FavouritePackMoves, NobodySignedInWritesNothing)
{
    keepFavourites ({ "Rock Pack" });
    // An empty user id stands for nobody signed in.
    user.clear();
    EXPECT_EQ (run ({ "Rock Pack" }), Outcome::waitingForSignIn);
    EXPECT_TRUE (stored.empty());
    EXPECT_FALSE (backup().exists());
    EXPECT_EQ (namesInFile(), std::vector<std::string> ({ "Rock Pack" }));
}

// Only names of installed packs move, compared exactly; a name the account refuses stays too. The
// backup holds the file as it was before the run.
TEST_F (FavouritePackMoves, InstalledPacksMoveAndTheRestStays)
{
    keepFavourites ({ "Rock Pack", "Gone Pack", "jazz pack", "Blues Pack" });
    // Taken after the save and before the run, as the run rewrites the file.
    const juce::String before = juce::File (settingsFile.getFullPathName().toStdString()).loadFileAsString();
    refused = { "Blues Pack" };

    EXPECT_EQ (run ({ "Jazz Pack", "Blues Pack", "Rock Pack" }), Outcome::ran);
    // "Gone Pack" is not installed, "jazz pack" differs from "Jazz Pack" in case, and "Blues Pack"
    // is installed but refused, which leaves one name to store.
    EXPECT_EQ (stored, std::vector<std::string> ({ "Rock Pack" }));
    EXPECT_EQ (namesInFile(), std::vector<std::string> ({ "Gone Pack", "jazz pack", "Blues Pack" }));
    EXPECT_EQ (backup().loadFileAsString(), before);

    // A later run, with the pack installed and the account taking it, moves the rest in the order kept.
    refused.clear();
    EXPECT_EQ (run ({ "Blues Pack", "Gone Pack" }), Outcome::ran);
    // The installed list names Blues first, yet Gone is stored first: the order comes from the
    // favourites.
    EXPECT_EQ (stored, std::vector<std::string> ({ "Rock Pack", "Gone Pack", "Blues Pack" }));
    EXPECT_EQ (namesInFile(), std::vector<std::string> ({ "jazz pack" }));
}
