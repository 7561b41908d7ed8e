/*
 * Compares the bytes on disk with expected text to check how the global settings load, repair and
 * save their JSON file. The fixture keeps that file under a temporary home and installs a rename
 * hook, so that `renames` tells how often a file was put in place since the last reset.
 * Constructing the settings object already reads the file and writes back what was missing or
 * wrong. Sections are then fetched by number, changed in memory and handed to `saveSubSettings`.
 */
#include "support/TempHome.h"

#include "framework/core/JSON.h"
#include "presets/core/SettingsSections.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace Norvex;
using corvane::test::readFileBytes;
using corvane::test::writeFileBytes;
namespace fs = std::filesystem;

namespace
{
// The file a first start writes: every section with its default, in number order.
const std::string defaults =
    R"({ "Favorite Packs" : [  ], "Preset Table Settings" : [  ], "Preset Filter Component Settings" : [  ], )"
    R"("Trace Table Settings" : [  ], "Trace Filter Component Settings" : [  ], )"
    R"("Loading Amp Trace Alert Bypass" : 0, "Tracer Close Alert Bypass" : 0, "User Preset Settings" : [  ], )"
    R"("User Preset Component Settings" : [  ], "GUI Theme" : 0, "Favorite Presets Table Settings" : [  ], )"
    R"("Favorite Presets Filter Component Settings" : [  ] })";

// Shared by the hook and the tests. It outlives a single test, so SetUp clears it, and a test
// clears it again before a phase it wants to count alone.
int renames = 0;
// The hook is a plain function pointer, which cannot carry state, so the count has to live outside
// it. The real rename still runs and its result is passed on, so saving works as usual.
int countingRename (const char* from, const char* to)
{
    ++renames;
    return std::rename (from, to);
}

int failingRename (const char*, const char*)
{
    return -1;
}

// The text of the defaults with one member's value replaced.
std::string defaultsWith (const std::string& member, const std::string& value)
{
    Variant root;
    EXPECT_TRUE (JSON::parse (String (defaults), root).wasOk());
    Variant replacement;
    // The value is parsed as the one element of an array and taken out again: "1" becomes the
    // document [ 1 ], and element 0 is the number 1. EXPECT is used because ASSERT cannot stand in
    // a function that returns a value.
    EXPECT_TRUE (JSON::parse (String ("[ " + value + " ]"), replacement).wasOk());
    root.setProperty (String (member), (*replacement.getElements())[0]);
    return JSON::write (root).toStdString();
}

class GlobalSettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renames = 0;
        File::setRenameFunctionForTesting (&countingRename);
    }
    // Without this the hook would stay installed for whatever test runs next in the process.
    void TearDown() override { File::setRenameFunctionForTesting (nullptr); }

    File settingsFile() const { return File (String (path.string())); }
    std::string text() const { return readFileBytes (path); }
    // The cast is unchecked: it holds only while the section numbered guiTheme exists and is a
    // GlobalIntegerSettings.
    int themeOf (const PluginGlobalSettings& settings) const
    {
        return static_cast<GlobalIntegerSettings*> (settings.getSubSettings (PluginGlobalSettings::guiTheme))->value;
    }

    // Declared before `path`, which is built from it: members are initialised in declaration
    // order.
    corvane::test::TempHome home;
    const fs::path path = home.path() / "Documents" / "Tolvaris" / "Corvane" / "Settings.json";
};
} // namespace

TEST_F (GlobalSettingsFile, AFirstStartWritesEverySectionAndASecondOnlyReads)
{
    {
        const PluginGlobalSettings settings (settingsFile());
        EXPECT_EQ (text(), defaults);
        EXPECT_EQ (renames, 1) << "the whole file is written once";
        for (int number = 0; number < PluginGlobalSettings::numSections; ++number)
            EXPECT_NE (settings.getSubSettings (number), nullptr) << number;
        // The defaults list twelve sections, numbered 0 to 11, so 12 is the first number past the
        // end and has to give null.
        EXPECT_EQ (settings.getSubSettings (12), nullptr);
    }
    renames = 0;
    const PluginGlobalSettings again (settingsFile());
    EXPECT_EQ (renames, 0) << "nothing is written when every section loads";
    EXPECT_EQ (text(), defaults);
}

TEST_F (GlobalSettingsFile, StartingRepairsWhatIsMissingOrWrongAndKeepsTheRest)
{
    const std::string lightTheme = defaultsWith ("GUI Theme", "1");
    struct Case
    {
        const char* what;
        std::string stored;
        std::string after;
        int theme;
    };
    // Missing sections are appended after the stored ones in number order: GUI Theme and Favorite
    // Packs keep their places and the other ten follow. A section of the wrong shape goes back to
    // its default where it stands, and one bad element, such as the 2 among the pack names, costs
    // the whole section. In the last case `substr (2, size - 4)` cuts off the outer "{ " and " }",
    // so that the members fit between two foreign ones.
    const Case cases[] = {
        { "empty file", "", defaults, 0 },
        { "empty object", "{}", defaults, 0 },
        { "blank text", " \n", defaults, 0 },
        { "one section missing", R"({ "GUI Theme" : 1, "Favorite Packs" : [ "Blues" ] })",
          R"({ "GUI Theme" : 1, "Favorite Packs" : [ "Blues" ], "Preset Table Settings" : [  ], )"
          R"("Preset Filter Component Settings" : [  ], "Trace Table Settings" : [  ], )"
          R"("Trace Filter Component Settings" : [  ], "Loading Amp Trace Alert Bypass" : 0, )"
          R"("Tracer Close Alert Bypass" : 0, "User Preset Settings" : [  ], "User Preset Component Settings" : [  ], )"
          R"("Favorite Presets Table Settings" : [  ], "Favorite Presets Filter Component Settings" : [  ] })",
          1 },
        { "wrong types", defaultsWith ("Favorite Packs", R"({ "Blues" : true })"), defaults, 0 },
        { "theme as text", defaultsWith ("GUI Theme", R"("Light")"), defaults, 0 },
        { "a non-text pack name", defaultsWith ("Favorite Packs", R"([ "Blues", 2 ])"), defaults, 0 },
        { "foreign members stay in place",
          R"({ "Window" : { "x" : 1 }, )" + lightTheme.substr (2, lightTheme.size() - 4) + R"(, "Last" : [ 1 ] })",
          R"({ "Window" : { "x" : 1 }, )" + lightTheme.substr (2, lightTheme.size() - 4) + R"(, "Last" : [ 1 ] })", 1 },
    };
    for (const auto& c : cases)
    {
        writeFileBytes (path, c.stored);
        const PluginGlobalSettings settings (settingsFile());
        EXPECT_EQ (text(), c.after) << c.what;
        EXPECT_EQ (themeOf (settings), c.theme) << c.what;
    }
}

// Text that is no JSON object would make every later save fail: it is kept under another name, the
// defaults take over, and the place of the old file is told once.
TEST_F (GlobalSettingsFile, TextThatIsNoObjectIsSetAsideAndTheDefaultsTakeOver)
{
    const char* const stored[] = { "{ \"GUI Theme\" : ", "[ 1, 2 ]", "not json", "\"text\"" };
    for (const char* bytes : stored)
    {
        // The file set aside for the previous text would otherwise still be in the folder.
        fs::remove_all (path.parent_path());
        writeFileBytes (path, bytes);
        renames = 0;
        PluginGlobalSettings settings (settingsFile());
        EXPECT_EQ (text(), defaults) << bytes;
        EXPECT_EQ (renames, 1) << bytes;
        EXPECT_EQ (themeOf (settings), 0);

        const File aside = settings.takeSetAsideFile();
        const std::string asideName = aside.getFileName (true).toStdString();
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the rest of the name open.
        EXPECT_EQ (asideName.rfind ("Settings_unreadable_", 0), 0u) << asideName;
        EXPECT_EQ (fs::path (asideName).extension(), ".json");
        EXPECT_EQ (aside.getParentDirectory().getFullPathName().toStdString(), path.parent_path().string());
        EXPECT_EQ (readFileBytes (aside.getFullPathName().toStdString()), bytes);
        EXPECT_TRUE (settings.takeSetAsideFile().isNull()) << "told once";

        auto* theme = static_cast<GlobalIntegerSettings*> (settings.getSubSettings (PluginGlobalSettings::guiTheme));
        theme->value = 1;
        EXPECT_TRUE (settings.saveSubSettings (*theme).wasOk()) << bytes;
        EXPECT_EQ (text(), defaultsWith ("GUI Theme", "1"));
    }
}

// A save interrupted by a kill leaves its hidden temporary; the next start removes those old enough
// that no save in progress can own them, and nothing else.
TEST_F (GlobalSettingsFile, LeftoverTemporariesOfKilledSavesGoAtTheNextStart)
{
    const fs::path folder = path.parent_path();
    const char* const old[] = { ".Settings.json.a1B2c3", ".Settings.json.XXXXXX" };
    // Each name misses one condition for removal: the first is too recent, the second has seven
    // characters after the last dot instead of six, the third lacks the leading dot, and the
    // fourth belongs to another file.
    const char* const kept[] = { ".Settings.json.young1", ".Settings.json.toolong", "Settings.json.a1B2c3",
                                 ".Other.json.a1B2c3" };
    for (const char* name : old)
        writeFileBytes (folder / name, "{");
    for (const char* name : kept)
        writeFileBytes (folder / name, "{");
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours (1);
    for (const char* name : old)
        fs::last_write_time (folder / name, anHourAgo);
    // These are aged as well, so that only their names can be what spares them; the young one
    // keeps its fresh time.
    for (const char* name : { ".Settings.json.toolong", "Settings.json.a1B2c3", ".Other.json.a1B2c3" })
        fs::last_write_time (folder / name, anHourAgo);

    const PluginGlobalSettings settings (settingsFile());
    for (const char* name : old)
        EXPECT_FALSE (fs::exists (folder / name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE (fs::exists (folder / name)) << name;
    EXPECT_EQ (text(), defaults);
}

TEST_F (GlobalSettingsFile, SavingASectionChangesOnlyItsMember)
{
    PluginGlobalSettings settings (settingsFile());
    auto* theme = static_cast<GlobalIntegerSettings*> (settings.getSubSettings (PluginGlobalSettings::guiTheme));
    theme->value = 1;
    const Result saved = settings.saveSubSettings (*theme);
    EXPECT_TRUE (saved.wasOk());
    EXPECT_EQ (saved.getMessage().toStdString(), "OK");
    EXPECT_EQ (text(), defaultsWith ("GUI Theme", "1"));

    auto* table = static_cast<TableSettings*> (settings.getSubSettings (PluginGlobalSettings::traceTable));
    table->columns.set (2, { 2, 0, String ("Name"), 100, true, 1 });
    ASSERT_TRUE (settings.saveSubSettings (*table).wasOk());
    // A fresh object can know the column only from the file, and the theme saved earlier must have
    // survived the second save.
    const PluginGlobalSettings reread (settingsFile());
    const auto* back = static_cast<TableSettings*> (reread.getSubSettings (PluginGlobalSettings::traceTable));
    ASSERT_TRUE (back->columns.contains (2));
    EXPECT_EQ (back->columns.get (2).width, 100);
    EXPECT_EQ (themeOf (reread), 1);
}

TEST_F (GlobalSettingsFile, AFailedWriteLeavesTheOldFile)
{
    PluginGlobalSettings settings (settingsFile());
    // Installed after construction, because the first start needs a working rename to write the
    // defaults.
    File::setRenameFunctionForTesting (&failingRename);
    auto* theme = static_cast<GlobalIntegerSettings*> (settings.getSubSettings (PluginGlobalSettings::guiTheme));
    theme->value = 1;
    EXPECT_EQ (settings.saveSubSettings (*theme).getMessage().toStdString(), "KO");
    EXPECT_EQ (text(), defaults);

    fs::remove (path);
    EXPECT_FALSE (settings.saveSubSettings (*theme).wasOk()) << "a file that cannot be opened is not written";
    EXPECT_FALSE (fs::exists (path));
}

TEST_F (GlobalSettingsFile, TheInstanceLivesInTheDocumentsFolder)
{
    // Both calls give one object, and its path is compared with this fixture's, so its file must
    // have been resolved under this temporary home.
    const PluginGlobalSettings& settings = PluginGlobalSettings::getInstance();
    EXPECT_EQ (&settings, &PluginGlobalSettings::getInstance());
    EXPECT_EQ (settings.getSettingsFile().getFullPathName().toStdString(), path.string());
    EXPECT_EQ (text(), defaults);
}
