#pragma once

#include "framework/core/File.h"
#include "framework/core/HashMap.h"
#include "framework/core/PointersArray.h"
#include "framework/core/Result.h"
#include "framework/core/String.h"
#include "framework/core/Variant.h"
#include "presets/core/SettingsSection.h"

#include <memory>

// The user's settings that belong to no preset or host project, in one JSON file ("Settings.json")
// whose root object holds one member per section: the layouts of the browser tables and of their
// filter panels, favourite packs of the older form, two alert choices and the GUI theme. Each
// section is loaded and saved by itself; callers change a section in memory, then save it. Members
// of the file that are not sections survive every save. Message thread; no lock.
class PluginGlobalSettings
{
public:
    // One section of the file (the classes of SettingsSections.h).
    using SubSettings = SettingsSection;

    // Section numbers; the classes are those of SettingsSections.h.
    enum Section
    {
        favoritePacks = 0,               // FavoritePackSettings
        presetTable = 1,                 // TableSettings
        presetFilterPanel = 2,           // BrowserFilterComponentSettings
        traceTable = 3,                  // TableSettings
        traceFilterPanel = 4,            // BrowserFilterComponentSettings
        loadingAmpTraceAlertBypass = 5,  // GlobalIntegerSettings
        tracerCloseAlertBypass = 6,      // GlobalIntegerSettings
        userPresetTable = 7,             // TableSettings
        userPresetFilterPanel = 8,       // BrowserFilterComponentSettings
        guiTheme = 9,                    // GlobalIntegerSettings: 0 dark, 1 light
        favoritePresetsTable = 10,       // TableSettings
        favoritePresetsFilterPanel = 11, // BrowserFilterComponentSettings
        numSections = 12
    };

    // Registers every section with its default and loads them. Temporaries that interrupted saves
    // left beside the file are removed first. A file that is not a JSON object is set aside under
    // a time-stamped name (see takeSetAsideFile) and the defaults take over. When the file is
    // missing, set aside or lacks a valid section, the whole file is written once, holding every
    // section. A file that cannot be opened is left alone.
    explicit PluginGlobalSettings (const Norvex::File& settingsFile);
    PluginGlobalSettings (const PluginGlobalSettings&) = delete;
    PluginGlobalSettings& operator= (const PluginGlobalSettings&) = delete;

    // The process-wide settings of "<documents>/Tolvaris/Corvane/Settings.json", built on the first
    // call (concurrent first callers wait for it).
    static PluginGlobalSettings& getInstance();

    // The section of that number (0 to 11 always exist), null for another number.
    SubSettings* getSubSettings (int number) const;

    // Writes the section's current state into the file: read, parse, replace or append its member,
    // write back through a temporary file. Failures: the stream's status when the file cannot be
    // opened, "Error parsing global settings file" for text that does not parse, "JSON root is not
    // an Object" for a root of another kind (the file stays as it is in both cases), "KO" when
    // writing fails.
    Norvex::Result saveSubSettings (const SubSettings& section);

    const Norvex::File& getSettingsFile() const noexcept { return settingsFile; }

    // Where the unreadable file went, the first time it is asked after the file was set aside; the
    // null File otherwise. The editor tells the user once.
    Norvex::File takeSetAsideFile();

private:
    // Renames the file to "<name>_unreadable_<yyyymmdd-hhmmss><extension>" beside it; false when
    // the rename fails.
    bool setAsideUnreadableFile();
    static void setSectionMember (Norvex::Variant& root, const SubSettings& section);
    void addSubSettings (int number, std::unique_ptr<SubSettings> section);
    // The parsed root of the file: the stream's status when it cannot be opened, "Error parsing
    // global settings file" when it does not parse; empty or blank text is an empty object.
    Norvex::Result readRoot (Norvex::Variant& root) const;
    // "JSON root is not an Object", "Expected Variant object not found", "Expected Variant object
    // type not matching", or the section's own reading.
    static Norvex::Result loadSectionFrom (const Norvex::Variant& root, SubSettings& section);

    Norvex::OwnedPointersArray<SubSettings> subSettings;
    Norvex::HashMap<int, SubSettings*> subSettingsById;
    Norvex::File settingsFile;
    Norvex::File setAsideFile;
};

// The section of that number (PluginGlobalSettings::Section) with its default content, saved
// through `owner`; null for another number. Built with the section classes (SettingsSections.cpp).
std::unique_ptr<SettingsSection> makeSettingsSection (PluginGlobalSettings& owner, int number);
