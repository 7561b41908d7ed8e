#pragma once

#include "framework/core/String.h"

#include <cstdint>
#include <string>

// The version a pack needs when its metadata text stops before the version field.
extern const Norvex::String defaultPackMinimumVersion; // "2.3.6"

// The fields of a pack's metadata text (<name>.cvi): fields separated by ";;", leading and trailing
// separators dropped, repeated separators counted once. In order: search text, kind ("amp" and a
// line feed, any case, for an amp expansion), release date, content version, minimum plug-in
// version, author (line feeds removed), caption, description. Missing fields keep the defaults.
struct PackMetadata
{
    Norvex::String searchText { "TBA" };
    int32_t kind = 1; // 1 artist expansion, 0 amp expansion
    std::string releaseDate = "2020-01-01";
    int32_t contentVersion = 100;
    Norvex::String minimumPluginVersion = defaultPackMinimumVersion;
    std::string author;
    std::string caption;
    std::string description;

    // The pack named "BRISEL BX340" has no kind field: it is an amp expansion and its second field
    // is the release date.
    static PackMetadata parse (const std::string& text, const Norvex::String& packName);
};

// Compares dotted versions number by number (a missing part counts as 0, text after the digits of
// a part is ignored): negative when a is older, 0 when equal, positive when newer. "2.10.0" is
// newer than "2.7.4".
int compareDottedVersions (const Norvex::String& a, const Norvex::String& b);
