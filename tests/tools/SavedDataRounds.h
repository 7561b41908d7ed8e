#pragma once

#include "framework/core/String.h"
#include "framework/core/Variant.h"
#include "online/session/DbStorage.h"

#include <cstdio>
#include <string>

// What the writing process of the saved-data tests puts in each file in round N, so that the test
// can tell a complete version of round N from a torn one. Shared by the test and its helper.
namespace SavedDataRounds
{
// The saved files inside one folder, as the product names them.
struct Files
{
    explicit Files (const std::string& folderToUse)
        : folder (folderToUse), database (folder + "/.dbqx"), settings (folder + "/Settings.json"),
          bindings (folder + "/GlobalMidiBindings.cvmb"), credential (folder + "/.qx"),
          preset (folder + "/Default/Round.tolvaris")
    {
    }

    std::string folder, database, settings, bindings, credential, preset;
};

// The database as the tests open it: with a raw 32-byte key in the cipher's "x'<hex>'" form, which
// skips the passphrase's key derivation that every connection would otherwise pay (these tests open
// many). Locking, journal and recovery are the same as under the product's passphrase.
inline DbStorage::Options databaseOptions()
{
    DbStorage::Options options;
    options.key = "x'" + std::string (64, 'c') + "'";
    return options;
}

// Large enough that a write takes several system calls.
inline constexpr int paddingLength = 64 * 1024;

inline std::string rowName (int round)
{
    char name[16];
    std::snprintf (name, sizeof (name), "n%06d", round);
    return name;
}

inline Norvex::Variant bindingsDocument (int round)
{
    auto document = Norvex::Variant::makeObject();
    document.setProperty ("round", Norvex::Variant (static_cast<int32_t> (round)));
    document.setProperty ("padding", Norvex::Variant (Norvex::String (std::string (paddingLength, 'b').c_str())));
    return document;
}

inline std::string credentialText (int round)
{
    // The round goes in the product version field, which is restored as it is.
    return "token|user@example.com|" + std::to_string (round) + "|user|false";
}

inline std::string presetText (int round)
{
    return "{\"round\": " + std::to_string (round) + ", \"padding\": \"" + std::string (paddingLength, 'p') + "\"}";
}
} // namespace SavedDataRounds
