/*
 * Checks title shortening, release-age text and day numbering as plain functions, with no window
 * or message loop. The age cases pass in today's date, so their results do not depend on the
 * clock. The last test pins the calendar arithmetic by fixed day numbers and differences.
 */
#include "gui/discover/browser/FeatureCardText.h"

#include <gtest/gtest.h>

namespace
{
using FeatureCardText::CalendarDate;

// The limit is 24 bytes, not characters, and the dots come on top of it: 25 letters give 24 plus
// three dots, 27 bytes in all.
TEST (FeatureCardTextTest, LongTitlesAreCutAtWholeCharacters)
{
    const struct
    {
        std::string title;
        std::string shown;
    } cases[] = {
        { std::string (24, 'a'), std::string (24, 'a') },
        { std::string (25, 'a'), std::string (24, 'a') + "..." },
        // A two-byte character ending at byte 24 stays; one ending at byte 25 would be split, so goes.
        { std::string (22, 'a') + "\xc3\xa9", std::string (22, 'a') + "\xc3\xa9" },
        { std::string (23, 'a') + "\xc3\xa9", std::string (23, 'a') + "..." },
        // A four-byte character across the cut goes whole.
        { std::string (22, 'a') + "\xf0\x9f\x8e\xb8" + "b", std::string (22, 'a') + "..." },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FeatureCardText::shortenTitle (c.title), c.shown) << c.title;
}

// The time of day must be valid but does not count towards the age, so 23:59:59 on the current day
// is still Today. April 1 to May 1 is 30 days and keeps its number; March 31 to May 1 is 31 and
// becomes 30+.
TEST (FeatureCardTextTest, ReleaseAgesCountCalendarDays)
{
    const std::string dot = " \xe2\x80\xa7 ";
    const struct
    {
        const char* released;
        CalendarDate today;
        std::string text;
    } cases[] = {
        { "2026-05-02T00:00:00", { 2026, 5, 1 }, "Trace" + dot + "Prerelease" },
        { "2026-05-01T23:59:59", { 2026, 5, 1 }, "Trace" + dot + "Today" },
        { "2026-03-31T12:00:00", { 2026, 4, 1 }, "Trace" + dot + "1 day ago" },
        { "2026-02-28T12:00:00", { 2026, 3, 1 }, "Trace" + dot + "1 day ago" },
        { "2024-02-28T12:00:00", { 2024, 3, 1 }, "Trace" + dot + "2 days ago" },
        { "2026-04-01T08:00:00", { 2026, 5, 1 }, "Trace" + dot + "30 days ago" },
        { "2026-03-31T08:00:00", { 2026, 5, 1 }, "Trace" + dot + "30+ days ago" },
        { "1999-12-31T08:00:00Z", { 2026, 5, 1 }, "Trace" + dot + "30+ days ago" },
        // Texts that are not a date show the kind word alone.
        { "2026-02-30T08:00:00", { 2026, 5, 1 }, "Trace" },
        { "2026-05-01", { 2026, 5, 1 }, "Trace" },
        { "2026-05-01T25:00:00", { 2026, 5, 1 }, "Trace" },
        { "", { 2026, 5, 1 }, "Trace" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FeatureCardText::kindAndDateText ("Trace", true, c.released, c.today), c.text) << c.released;

    // With the flag false, even a valid date is left out.
    EXPECT_EQ (FeatureCardText::kindAndDateText ("Pack", false, "2026-05-01T00:00:00", { 2026, 5, 1 }), "Pack");
}

TEST (FeatureCardTextTest, DayNumbersFollowTheGregorianCalendar)
{
    EXPECT_EQ (FeatureCardText::dayNumber ({ 1970, 1, 1 }), 0);
    // 2000 is divisible by 400 and has a February 29, so the step is two days; 2100 is divisible
    // by 100 but not by 400 and has none.
    EXPECT_EQ (FeatureCardText::dayNumber ({ 2000, 3, 1 }) - FeatureCardText::dayNumber ({ 2000, 2, 28 }), 2);
    EXPECT_EQ (FeatureCardText::dayNumber ({ 2100, 3, 1 }) - FeatureCardText::dayNumber ({ 2100, 2, 28 }), 1);
    EXPECT_EQ (FeatureCardText::dayNumber ({ 1969, 12, 31 }), -1);
    // 56 years x 365 = 20440, plus 14 leap days from 1972 to 2024, gives 20454.
    EXPECT_EQ (FeatureCardText::dayNumber ({ 2026, 1, 1 }), 20454);
}
} // namespace
