#pragma once

#include "framework/core/String.h"
#include "presets/core/PluginGlobalSettings.h"

#include <functional>
#include <string>
#include <vector>

// Older installations kept the favourite profile packs in the settings file's "Favorite Packs"
// section; they now belong to the signed-in account's synchronised pack favourites. A run moves
// each name of an installed pack (names compare exactly) into the account and out of the file at
// once, so an interrupted run resumes where it stopped; names of packs not installed, and names the
// account could not take, stay for a later run. Message thread.
namespace FavouritePackMigration
{
struct Account
{
    // The signed-in user's id; empty while nobody is signed in.
    std::function<std::string()> userId;
    // Marks the pack a favourite of the account; false when it could not be stored.
    std::function<bool (const Norvex::String& packName)> addFavouritePack;
};

enum class Outcome
{
    nothingToMove,    // the section holds no name: the account is not asked
    waitingForSignIn, // nobody is signed in: nothing was written
    ran
};

// Before anything moves, the settings file is copied to its sibling "<name>_OLD<extension>", written
// whole through a temporary file, so a failed copy never leaves half a backup.
Outcome run (PluginGlobalSettings& settings, const std::vector<Norvex::String>& installedPacks, const Account& account);

// The backup's place beside the settings file.
Norvex::File backupFileOf (const Norvex::File& settingsFile);
} // namespace FavouritePackMigration
