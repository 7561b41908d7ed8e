/*
 * Exercises the settings sections on their own, turning JSON text into a section and a section
 * back into text without saving to a file. The usual pattern is to give a section a known content,
 * offer it another value and compare what it then writes: a refused value has to leave the earlier
 * content whole. The fixture's settings object is there because the sections are constructed with
 * it.
 */
#include "support/TempHome.h"

#include "framework/core/JSON.h"
#include "presets/core/SettingsSections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Norvex;

namespace
{
Variant parsed (const std::string& text)
{
    Variant value;
    EXPECT_TRUE (JSON::parse (String (text), value).wasOk()) << text;
    return value;
}

// A section writes only into a value of its own type, an empty array or an integer, so the right
// one is prepared first. The 0 is just a placeholder that the section overwrites.
std::string written (const PluginGlobalSettings::SubSettings& section)
{
    Variant value = Variant::makeArray();
    if (section.getVariantType() == Variant::Type::Integer)
        value = Variant (static_cast<int32_t> (0));
    EXPECT_TRUE (section.toVariant (value).wasOk());
    return JSON::write (value).toStdString();
}

// The members stand in the order in which a table section writes them, so this text can be
// compared with the output directly.
const char* const column =
    R"({ "id" : 3, "index" : 0, "name" : "Name", "width" : 120, "visible" : true, "sorting" : 1 })";

class SettingsSections : public ::testing::Test
{
protected:
    // Must come before `settings`, whose file path is taken from it during initialisation.
    corvane::test::TempHome home;
    PluginGlobalSettings settings { File (String ((home.path() / "Settings.json").string())) };
};
} // namespace

TEST_F (SettingsSections, TableSectionsReadWholeArraysOrNothing)
{
    struct Case
    {
        const char* what;
        std::string json;
        const char* message; // null: read
        std::string after;
    };
    const std::string kept = std::string ("[ ") + column + " ]";
    // Reading is all or nothing. A good array replaces the old records, so column 3 is gone
    // afterwards, while a single bad record leaves it in place. Types are matched strictly: 1 is
    // no boolean and 80.5 no whole width, but an unknown member is dropped without complaint. An
    // id that comes twice keeps its first position with its last values, so ids 1, 2, 1 end as 1
    // then 2, with 1 named "C".
    const Case cases[] = {
        { "a seventh member is ignored",
          R"([ { "id" : 7, "index" : 1, "name" : "Pack", "width" : 80, "visible" : false, "sorting" : -1, "colour" : "red" } ])",
          nullptr,
          R"([ { "id" : 7, "index" : 1, "name" : "Pack", "width" : 80, "visible" : false, "sorting" : -1 } ])" },
        { "an empty array empties the map", "[  ]", nullptr, "[  ]" },
        { "same id twice: first place, later values",
          R"([ { "id" : 1, "index" : 0, "name" : "A", "width" : 1, "visible" : true, "sorting" : 0 },
               { "id" : 2, "index" : 1, "name" : "B", "width" : 2, "visible" : true, "sorting" : 0 },
               { "id" : 1, "index" : 2, "name" : "C", "width" : 3, "visible" : false, "sorting" : 1 } ])",
          nullptr,
          R"([ { "id" : 1, "index" : 2, "name" : "C", "width" : 3, "visible" : false, "sorting" : 1 }, { "id" : 2, "index" : 1, "name" : "B", "width" : 2, "visible" : true, "sorting" : 0 } ])" },
        { "without sorting", R"([ { "id" : 7, "index" : 1, "name" : "Pack", "width" : 80, "visible" : false } ])",
          "Supplied Variant format is not valid", kept },
        { "visible as 1",
          R"([ { "id" : 7, "index" : 1, "name" : "Pack", "width" : 80, "visible" : 1, "sorting" : 0 } ])",
          "Supplied Variant format is not valid", kept },
        { "a width with a fraction",
          R"([ { "id" : 7, "index" : 1, "name" : "Pack", "width" : 80.5, "visible" : true, "sorting" : 0 } ])",
          "Supplied Variant format is not valid", kept },
        { "an element that is no object", "[ 3 ]", "Supplied Variant format is not valid", kept },
        { "an object", "{ }", "Supplied Variant object must be of type Array", kept },
    };
    for (const auto& c : cases)
    {
        TableSettings table (settings, "Preset Table Settings");
        // Each table starts with column 3, so an untouched table can be told from an emptied one.
        ASSERT_TRUE (table.fromVariant (parsed (kept)).wasOk());
        const Result result = table.fromVariant (parsed (c.json));
        EXPECT_EQ (result.wasOk(), c.message == nullptr) << c.what;
        if (c.message != nullptr)
        {
            EXPECT_EQ (result.getMessage().toStdString(), c.message) << c.what;
        }
        EXPECT_EQ (written (table), c.after) << c.what;
    }
}

TEST_F (SettingsSections, FilterSectionsReadTheirFourMembers)
{
    BrowserFilterComponentSettings filters (settings, "Preset Filter Component Settings");
    const std::string lists =
        R"([ { "id" : 4, "index" : 0, "width" : 150, "visible" : true }, { "id" : 1, "index" : 1, "width" : 90, "visible" : false } ])";
    ASSERT_TRUE (filters.fromVariant (parsed (lists)).wasOk());
    // Id 4 still comes before id 1: the order read is kept, not sorted.
    EXPECT_EQ (written (filters), lists);

    const Result visibleAsNumber =
        filters.fromVariant (parsed (R"([ { "id" : 4, "index" : 0, "width" : 150, "visible" : 1 } ])"));
    EXPECT_EQ (visibleAsNumber.getMessage().toStdString(), "Supplied Variant format is not valid");
    const Result missingWidth = filters.fromVariant (parsed (R"([ { "id" : 4, "index" : 0, "visible" : true } ])"));
    EXPECT_FALSE (missingWidth.wasOk());
    // Neither refused array has touched the lists read first.
    EXPECT_EQ (written (filters), lists);
}

TEST_F (SettingsSections, SavingALayoutKeepsTheRecordsOfColumnsThatAreGone)
{
    TableSettings table (settings, "Preset Table Settings");
    ASSERT_TRUE (
        table
            .fromVariant (parsed (
                std::string ("[ ") + column
                + R"(, { "id" : 5, "index" : 1, "name" : "Pack", "width" : 80, "visible" : true, "sorting" : 0 } ])"))
            .wasOk());
    // The header now has column 5 alone, then a new column 9.
    table.columns.set (5, { 5, 0, String ("Pack"), 60, true, -1 });
    table.columns.set (9, { 9, 1, String ("Rating"), 40, false, 0 });
    // Column 3, which was not set again, is still written; column 5 keeps its second place with
    // the new values; column 9 is added at the end.
    EXPECT_EQ (
        written (table),
        std::string ("[ ") + column
            + R"(, { "id" : 5, "index" : 0, "name" : "Pack", "width" : 60, "visible" : true, "sorting" : -1 }, { "id" : 9, "index" : 1, "name" : "Rating", "width" : 40, "visible" : false, "sorting" : 0 } ])");
}

TEST_F (SettingsSections, WritingNeedsAnEmptyArray)
{
    TableSettings table (settings, "Preset Table Settings");
    Variant object = Variant::makeObject();
    EXPECT_EQ (table.toVariant (object).getMessage().toStdString(), "Supplied Variant object must be of type Array");
    // One element is enough for a refusal, so the value handed over has to be empty before each
    // write.
    Variant filled = parsed ("[ 1 ]");
    EXPECT_EQ (table.toVariant (filled).getMessage().toStdString(), "Supplied Variant array must be empty");
    BrowserFilterComponentSettings filters (settings, "Preset Filter Component Settings");
    EXPECT_EQ (filters.toVariant (filled).getMessage().toStdString(), "Supplied Variant array must be empty");
}

TEST_F (SettingsSections, FavoritePacksHoldEachNameOnce)
{
    struct Case
    {
        const char* json;
        const char* message;
        std::string after;
    };
    // Names are compared with their case, so "Blues" and "blues" both stay, while an exact repeat
    // is dropped in favour of the first. One element that is not text refuses the whole array,
    // even when a good name came before it.
    const Case cases[] = {
        { R"([ "Blues", "Metal", "Blues" ])", nullptr, R"([ "Blues", "Metal" ])" },
        { R"([ "Blues", "blues" ])", nullptr, R"([ "Blues", "blues" ])" },
        { "[  ]", nullptr, "[  ]" },
        { R"([ "Blues", 3 ])", "Unexpected Variant type", R"([ "Old" ])" },
        { R"([ "Blues", [ "Metal" ] ])", "Unexpected Variant type", R"([ "Old" ])" },
        { R"({ "Blues" : true })", "Unexpected Variant type", R"([ "Old" ])" },
    };
    for (const auto& c : cases)
    {
        FavoritePackSettings packs (settings);
        EXPECT_EQ (packs.getName().toStdString(), "Favorite Packs");
        ASSERT_TRUE (packs.fromVariant (parsed (R"([ "Old" ])")).wasOk());
        const Result result = packs.fromVariant (parsed (c.json));
        EXPECT_EQ (result.wasOk(), c.message == nullptr) << c.json;
        if (c.message != nullptr)
        {
            EXPECT_EQ (result.getMessage().toStdString(), c.message) << c.json;
        }
        EXPECT_EQ (written (packs), c.after) << c.json;
    }
}

TEST_F (SettingsSections, IntegerSectionsTakeAny32BitInteger)
{
    struct Case
    {
        Variant stored;
        bool read;
        int32_t after;
    };
    // The smallest value is written as a difference because 2147483648 does not fit a 32-bit int
    // as a literal. No conversion takes place: 1.0, "1" and true are refused although each could
    // be read as 1.
    const Case cases[] = {
        { Variant (static_cast<int32_t> (1)), true, 1 },
        { Variant (static_cast<int32_t> (-2147483647 - 1)), true, -2147483647 - 1 },
        { Variant (1.0), false, 7 },
        { Variant ("1"), false, 7 },
        { Variant (true), false, 7 },
    };
    for (const auto& c : cases)
    {
        GlobalIntegerSettings theme (settings, "GUI Theme");
        // Differs from the values offered, so an unchanged 7 shows that a refusal left it alone.
        theme.value = 7;
        const Result result = theme.fromVariant (c.stored);
        EXPECT_EQ (result.wasOk(), c.read) << JSON::write (c.stored).toStdString();
        if (! c.read)
        {
            EXPECT_EQ (result.getMessage().toStdString(), "Unexpected Variant type");
        }
        EXPECT_EQ (theme.value, c.after);
    }

    GlobalIntegerSettings theme (settings, "GUI Theme");
    theme.value = -5;
    // The type of the target counts here, not its content: a text value is refused, while
    // `written` hands over an integer and gets -5.
    Variant text ("x");
    EXPECT_EQ (theme.toVariant (text).getMessage().toStdString(), "Unexpected Variant type");
    EXPECT_EQ (written (theme), "-5");
}
