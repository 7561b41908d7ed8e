/*
 * Moves favourite pack names from the settings to the user's account. Once there are names to move
 * and a user id, run backs up the settings file and offers the names one at a time, removing each
 * that the account accepts. A name that is not installed, or that the account does not accept,
 * stays in the settings for a later run.
 */
#include "FavouritePackMigration.h"

#include "framework/core/Log.h"
#include "presets/core/SettingsSections.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace FavouritePackMigration
{
Norvex::File backupFileOf (const Norvex::File& settingsFile)
{
    return settingsFile.getParentDirectory().getChildFile (settingsFile.getFileName (false) + "_OLD"
                                                           + settingsFile.getFileExtension (true));
}

namespace
{
// A file that cannot be read is not backed up; the migration goes on.
void backUp (const Norvex::File& settingsFile)
{
    if (settingsFile.isEmpty() || ! settingsFile.existsAsFile())
        return;
    std::ifstream stream (settingsFile.getFullPathName().toStdString(), std::ios::binary);
    const std::string bytes ((std::istreambuf_iterator<char> (stream)), std::istreambuf_iterator<char>());
    if (stream.bad())
        return;
    backupFileOf (settingsFile).replaceWithData (bytes.data(), static_cast<std::int64_t> (bytes.size()));
}
} // namespace

Outcome run (PluginGlobalSettings& settings, const std::vector<Norvex::String>& installedPacks, const Account& account)
{
    auto* favourites =
        dynamic_cast<FavoritePackSettings*> (settings.getSubSettings (PluginGlobalSettings::favoritePacks));
    // Tested before the sign-in and the backup, so with no names left a run touches no file.
    if (favourites == nullptr || favourites->packNames.size() == 0)
        return Outcome::nothingToMove;
    if (account.userId().empty())
        return Outcome::waitingForSignIn;

    backUp (settings.getSettingsFile());

    // Walks a copy, because removing names from the live set would shift the indices and skip
    // entries.
    const Norvex::Set<Norvex::String> names = favourites->packNames;
    for (int i = 0; i < names.size(); ++i)
    {
        const Norvex::String& name = names[i];
        const auto installed = std::find (installedPacks.begin(), installedPacks.end(), name);
        if (installed == installedPacks.end() || ! account.addFavouritePack (*installed))
            continue;
        // A failed save still leaves the name out of the section held in memory.
        favourites->packNames.removeAllMatching (name);
        // Saved after each name, so a run cut short keeps the progress already written; a failed
        // save is logged and the loop goes on.
        if (const auto saved = settings.saveSubSettings (*favourites); saved.failed())
            Norvex::writeLogLine (Norvex::String ("Favourite packs not saved: ") + saved.getMessage());
    }
    // Says that the names were tried, not that all of them moved.
    return Outcome::ran;
}
} // namespace FavouritePackMigration
