#pragma once

#include "framework/core/File.h"
#include "framework/core/HashMap.h"
#include "framework/core/Result.h"
#include "framework/core/String.h"

#include <cstdint>

// The members of one rating entry in a pack ratings file: the preset's name and its rating.
extern const Norvex::String packRatingProfileKey; // "profile"
extern const Norvex::String packRatingValueKey;   // "rating"

// "<documents>/Tolvaris/Corvane/Pack Settings", where the pack ratings files live; fixed on the
// first call. The folder itself is not created here.
const Norvex::File& getPackSettingsFolder();

// The user's ratings of the presets of profile packs: pack name -> preset name -> rating, names
// compared byte for byte; 0 means not rated. Each pack has one ratings file "<pack>.cvps" holding
// a JSON object whose "Profile Ratings" array lists { "profile" : name, "rating" : integer }.
class ProfileRatingsTable
{
public:
    using PresetRatings = Norvex::HashMap<Norvex::String, int32_t>;

    // Adds the ratings of every "<pack>.cvps" file in the folder (extension compared exactly, no
    // sub-folders), creating the folder when nothing is there; files that cannot be read add
    // nothing.
    void loadFolder (const Norvex::File& folder);

    // Adds one file's ratings under the pack name. A file that does not read or parse, or whose
    // root or "Profile Ratings" has another form, adds nothing; the elements before the first
    // invalid element stay added ("Supplied Variant format is not valid"); a preset named twice
    // takes the later rating.
    Norvex::Result loadFile (const Norvex::File& file, const Norvex::String& packName);

    // The rating, or 0 when the pack or the preset has no entry; adds nothing.
    int32_t find (const Norvex::String& packName, const Norvex::String& presetName) const;

    // The pack's ratings for reading and changing, made empty first when the pack has none.
    PresetRatings& getEntry (const Norvex::String& packName);

    // Sets a preset's rating; 0 removes it (the pack keeps its entry, possibly empty).
    void setRating (const Norvex::String& packName, const Norvex::String& presetName, int32_t rating);

    // Writes the pack's ratings as the "Profile Ratings" array of "<pack>.cvps" in the folder
    // (created when missing), keeping the file's other members; the whole file is replaced through
    // a temporary file. A file that does not read or parse, or whose root is not an object, stays
    // untouched, and so does everything for a pack name that cannot name a file ("../x").
    Norvex::Result writeFile (const Norvex::File& folder, const Norvex::String& packName) const;

private:
    Norvex::HashMap<Norvex::String, PresetRatings> packs;
};

// The process-wide table of the pack settings folder, read once, on the first call of any of these
// three (concurrent first callers wait). Message thread after that; the table has no lock.
ProfileRatingsTable& loadProfileRatings();
int32_t findProfileRating (const Norvex::String& packName, const Norvex::String& presetName);
ProfileRatingsTable::PresetRatings& getProfileRatingEntry (const Norvex::String& packName);
// The user rated a preset (0 to 5 stars): the process table takes the rating and the pack's file in
// the pack settings folder is rewritten. A failed write leaves the rating in the table for this run.
Norvex::Result rateProfile (const Norvex::String& packName, const Norvex::String& presetName, int32_t rating);
