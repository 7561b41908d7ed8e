/*
 * Checks how allottedDisplay turns ctest's resource variables into an X display name such as
 * ":12". Each table row holds a made-up environment and the answer it must give; displayFrom feeds
 * that environment in through a lookup function, so the process's real variables are neither read
 * nor changed. Rows share no state and can be added or reordered freely.
 */
#include "support/AllottedDisplay.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using corvane::test::allottedDisplay;
using Variables = std::map<std::string, std::string>;

// The lookup answers with pointers into the map's own strings. They stay valid because the
// caller's map outlives the call and nothing changes it meanwhile.
std::optional<std::string> displayFrom (const Variables& variables)
{
    return allottedDisplay (
        [&variables] (const char* name) -> const char*
        {
            const auto found = variables.find (name);
            // A missing name gives null, as getenv does, while a name stored with "" gives a
            // pointer to an empty string. The "run by hand" and "empty value" rows depend on that
            // difference.
            return found == variables.end() ? nullptr : found->second.c_str();
        });
}

struct Case
{
    const char* what;
    Variables variables;
    // Holds nullopt where the variables allot no usable display; an empty string would be a
    // different answer and fail the comparison.
    std::optional<std::string> display;
};

TEST (AllottedDisplay, ReadsTheDisplayCtestAllotted)
{
    // The count bounds which groups are looked at: with a count of 2, group 1 is found although
    // group 0 has no displays, but with a count of 1 the same group 1 entry is ignored. An id must
    // be a plain number, so "id:0" gives ":0" while "id:12.0" gives nothing.
    const Case cases[] = {
        { "run by hand", {}, std::nullopt },
        { "one display",
          { { "CTEST_RESOURCE_GROUP_COUNT", "1" }, { "CTEST_RESOURCE_GROUP_0_DISPLAYS", "id:12,slots:1" } },
          ":12" },
        { "display zero",
          { { "CTEST_RESOURCE_GROUP_COUNT", "1" }, { "CTEST_RESOURCE_GROUP_0_DISPLAYS", "id:0,slots:1" } },
          ":0" },
        { "slots first",
          { { "CTEST_RESOURCE_GROUP_COUNT", "1" }, { "CTEST_RESOURCE_GROUP_0_DISPLAYS", "slots:1,id:7" } },
          ":7" },
        { "several allocations take the first",
          { { "CTEST_RESOURCE_GROUP_COUNT", "1" }, { "CTEST_RESOURCE_GROUP_0_DISPLAYS", "id:3,slots:1;id:4,slots:1" } },
          ":3" },
        { "displays in a later group",
          { { "CTEST_RESOURCE_GROUP_COUNT", "2" }, { "CTEST_RESOURCE_GROUP_1_DISPLAYS", "id:21,slots:1" } },
          ":21" },
        { "a group beyond the count",
          { { "CTEST_RESOURCE_GROUP_COUNT", "1" }, { "CTEST_RESOURCE_GROUP_1_DISPLAYS", "id:21,slots:1" } },
          std::nullopt },
        { "no count", { { "CTEST_RESOURCE_GROUP_0_DISPLAYS", "id:12,slots:1" } }, std::nullopt },
        { "count zero", { { "CTEST_RESOURCE_GROUP_COUNT", "0" } }, std::nullopt },
        { "count not a number",
          { { "CTEST_RESOURCE_GROUP_COUNT", "one" }, { "CTEST_RESOURCE_GROUP_0_DISPLAYS", "id:12,slots:1" } },
          std::nullopt },
        { "count negative",
          { { "CTEST_RESOURCE_GROUP_COUNT", "-1" }, { "CTEST_RESOURCE_GROUP_0_DISPLAYS", "id:12,slots:1" } },
          std::nullopt },
        { "other resources only",
          { { "CTEST_RESOURCE_GROUP_COUNT", "1" },
            { "CTEST_RESOURCE_GROUP_0", "gpus" },
            { "CTEST_RESOURCE_GROUP_0_GPUS", "id:0,slots:1" } },
          std::nullopt },
        { "no id",
          { { "CTEST_RESOURCE_GROUP_COUNT", "1" }, { "CTEST_RESOURCE_GROUP_0_DISPLAYS", "slots:1" } },
          std::nullopt },
        { "empty id",
          { { "CTEST_RESOURCE_GROUP_COUNT", "1" }, { "CTEST_RESOURCE_GROUP_0_DISPLAYS", "id:,slots:1" } },
          std::nullopt },
        { "the display ctest runs in",
          { { "CTEST_RESOURCE_GROUP_COUNT", "1" }, { "CTEST_RESOURCE_GROUP_0_DISPLAYS", "id:inherited,slots:1" } },
          std::nullopt },
        { "id with a screen",
          { { "CTEST_RESOURCE_GROUP_COUNT", "1" }, { "CTEST_RESOURCE_GROUP_0_DISPLAYS", "id:12.0,slots:1" } },
          std::nullopt },
        { "empty value",
          { { "CTEST_RESOURCE_GROUP_COUNT", "1" }, { "CTEST_RESOURCE_GROUP_0_DISPLAYS", "" } },
          std::nullopt },
    };
    for (const auto& c : cases)
    {
        // Names the row in a failure message. EXPECT_EQ doesn't stop the loop, so one run reports
        // every row that fails.
        SCOPED_TRACE (c.what);
        EXPECT_EQ (displayFrom (c.variables), c.display);
    }
}
} // namespace
