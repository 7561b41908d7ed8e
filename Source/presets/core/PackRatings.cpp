/*
 * Keeps preset ratings in memory per pack and mirrors them in one JSON file per pack. The
 * process-wide table is filled from the settings folder on first use, and later lookups are
 * answered from memory without touching the disk. A new rating goes into the table first, and then
 * that pack's file is rebuilt from it. Reading and writing share the same two member keys and the
 * same file naming, so a change to either must serve both directions.
 */
#include "presets/core/PackRatings.h"

#include "framework/core/Array.h"
#include "framework/core/JSON.h"
#include "framework/core/Variant.h"
#include "presets/core/JsonFileReading.h"

using Norvex::File;
using Norvex::Result;
using Norvex::String;
using Norvex::Variant;

// The header's extern declaration gives these constants external linkage; a const defined without
// it would be private to this source file.
const String packRatingProfileKey ("profile");
const String packRatingValueKey ("rating");

namespace
{
const char* const ratingsExtension = "cvps";
} // namespace

const File& getPackSettingsFolder()
{
    static const File folder (File::getSpecialLocation (File::userDocumentsDirectory).getFullPathName() + "/Tolvaris/"
                              + "Corvane" + "/Pack Settings");
    return folder;
}

//==============================================================================
void ProfileRatingsTable::loadFolder (const File& folder)
{
    if (folder.isEmpty() || ! folder.exists())
        folder.createDirectory(); // a failure leaves nothing to read
    // Also stops when the folder could not be created or the path names a plain file.
    if (! folder.isDirectory())
        return;

    Norvex::DirectoryIterator iterator (folder);
    for (File entry = iterator.next(); ! entry.isNull(); entry = iterator.next())
    {
        if (entry.isEmpty() || ! entry.exists() || entry.isDirectory())
            continue;
        if (! entry.getFileExtension (false).equals (String (ratingsExtension)))
            continue;
        const String packName = entry.getFileName (false);
        // The result is dropped on purpose of the loop: one unreadable file does not keep the
        // others from loading.
        loadFile (folder.getChildFile (packName + "." + ratingsExtension), packName);
    }
}

Result ProfileRatingsTable::loadFile (const File& file, const String& packName)
{
    if (file.isEmpty() || ! file.existsAsFile())
        return Result::fail ("File doesn't exist");

    Variant root;
    if (const Result read = readJsonFile (file, root); read.failed())
        return read;
    if (! root.isObject())
        return Result::fail ("JSON root is not an Object");
    if (! root.hasProperty ("Profile Ratings"))
        return Result::fail ("Expected Variant object not found");
    const Variant& ratings = root.getProperty ("Profile Ratings");
    if (! ratings.isArray())
        return Result::fail ("Expected Variant object type not matching");

    for (const Variant& element : *ratings.getElements())
    {
        const Variant& profile = element.getProperty (packRatingProfileKey);
        const Variant& rating = element.getProperty (packRatingValueKey);
        if (! element.isObject() || ! profile.isString() || ! rating.isInt())
            return Result::fail ("Supplied Variant format is not valid");
        // The pack's entry is made here, with the first valid element, so a file with an empty
        // array adds no entry. The rating is stored as read, with no range check.
        getEntry (packName).set (profile.getString(), rating.getInt());
    }
    return Result::ok();
}

int32_t ProfileRatingsTable::find (const String& packName, const String& presetName) const
{
    // Looks up without getEntry, which would add an empty entry for each unknown pack asked about.
    if (! packs.contains (packName))
        return 0;
    const PresetRatings& presets = packs.get (packName);
    return presets.contains (presetName) ? presets.get (presetName) : 0;
}

ProfileRatingsTable::PresetRatings& ProfileRatingsTable::getEntry (const String& packName)
{
    if (! packs.contains (packName))
        packs.set (packName, PresetRatings());
    return packs.get (packName);
}

void ProfileRatingsTable::setRating (const String& packName, const String& presetName, int32_t rating)
{
    // The entry is made even when the rating is 0 and there is nothing to remove.
    PresetRatings& presets = getEntry (packName);
    if (rating != 0)
        presets.set (presetName, rating);
    else
        presets.remove (presetName);
}

Result ProfileRatingsTable::writeFile (const File& folder, const String& packName) const
{
    const File file = folder.getChildFile (packName + "." + ratingsExtension);
    if (file.isEmpty())
        return Result::fail ("Invalid pack name");
    if (! folder.exists())
        (void) folder.createDirectory(); // a failure shows in the write below

    // Starting from the existing object is what preserves its other members; a new file starts
    // from an empty one.
    Variant root = Variant::makeObject();
    if (file.exists())
    {
        if (const Result read = readJsonFile (file, root); read.failed())
            return Result::fail ("Error parsing pack settings file");
        if (! root.isObject())
            return Result::fail ("Error parsing pack settings file");
    }
    // The array is built from the table alone, so ratings present only in the old file are not
    // carried over. A pack without ratings gets an empty array.
    Variant ratings = Variant::makeArray();
    if (packs.contains (packName))
        for (const auto& entry : packs.get (packName))
        {
            Variant element = Variant::makeObject();
            element.setProperty (packRatingProfileKey, Variant (entry.key));
            element.setProperty (packRatingValueKey, Variant (entry.value));
            ratings.getElements()->add (element);
        }
    root.setProperty ("Profile Ratings", ratings);
    return file.replaceWithText (Norvex::JSON::write (root));
}

//==============================================================================
ProfileRatingsTable& loadProfileRatings()
{
    // The table outlives this call and is not reloaded, so files changed on disk later go
    // unnoticed until the next run.
    static ProfileRatingsTable table = []
    {
        ProfileRatingsTable loaded;
        loaded.loadFolder (getPackSettingsFolder());
        return loaded;
    }();
    return table;
}

int32_t findProfileRating (const String& packName, const String& presetName)
{
    return loadProfileRatings().find (packName, presetName);
}

ProfileRatingsTable::PresetRatings& getProfileRatingEntry (const String& packName)
{
    // Changes made through this reference stay in memory until the pack's file is written.
    return loadProfileRatings().getEntry (packName);
}

Result rateProfile (const String& packName, const String& presetName, int32_t rating)
{
    // The table changes before the write, because writeFile takes the ratings from it.
    ProfileRatingsTable& table = loadProfileRatings();
    table.setRating (packName, presetName, rating);
    return table.writeFile (getPackSettingsFolder(), packName);
}
