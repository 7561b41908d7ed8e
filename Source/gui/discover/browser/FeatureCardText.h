#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The texts of a "New releases" card that come from the service's item: the shortened title and the
// kind word with the release age. Plain byte work, no GUI, so that any text can be run through it.
namespace FeatureCardText
{
struct CalendarDate
{
    int year = 1970;
    int month = 1;
    int day = 1;
};

constexpr std::size_t titleLimit = 24;

// Titles longer than 24 bytes keep their first 24 bytes (fewer when the cut would split a UTF-8
// character) followed by "...".
std::string shortenTitle (const std::string& title);

// The calendar date of a "%Y-%m-%dT%H:%M:%S" text (anything after the seconds is ignored); none when
// the text does not follow that form or names no real date or time.
std::optional<CalendarDate> parseReleaseDate (const std::string& text);

// Day number of a date in the proleptic Gregorian calendar (1970-01-01 is 0).
std::int64_t dayNumber (const CalendarDate& date);

// "Prerelease", "Today", "1 day ago", "n days ago" up to 30, then "30+ days ago".
std::string releaseAgeText (std::int64_t daysSinceRelease);

// The kind word, then, when the date is shown and readable, a blank, U+2027, a blank and the age.
std::string kindAndDateText (const std::string& kindWord, bool showReleaseDate, const std::string& releaseDate,
                             const CalendarDate& today);

// The local calendar date now.
CalendarDate localToday();
} // namespace FeatureCardText
