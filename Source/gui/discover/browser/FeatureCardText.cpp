/*
 * Turns an item's title and release date into short card texts with plain byte and integer
 * arithmetic. kindAndDateText parses the release date, converts it and today to day numbers and
 * puts the difference into words. Today is passed in, so localToday alone reads the clock. A date
 * that cannot be read is dropped without an error, leaving the kind word by itself.
 */
#include "gui/discover/browser/FeatureCardText.h"

#include <ctime>

namespace FeatureCardText
{
namespace
{
// UTF-8 continuation bytes have the form 10xxxxxx: in "é" (C3 A9), A9 matches and C3 does not.
bool isContinuationByte (unsigned char byte)
{
    return (byte & 0xc0) == 0x80;
}

// Reads exactly `count` digits at `pos`.
std::optional<int> readDigits (const std::string& text, std::size_t pos, std::size_t count)
{
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i)
    {
        // Only ASCII digits pass, so a sign or a blank makes the whole read fail.
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isLeapYear (int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; parseReleaseDate checks it before calling.
int daysInMonth (int year, int month)
{
    static constexpr int lengths[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && isLeapYear (year) ? 29 : lengths[month - 1];
}

// Plain division rounds towards zero, this one downwards: -1 / 400 gives 0, floorDiv gives -1.
// That keeps yearOfEra within 0 to 399 for negative years too.
std::int64_t floorDiv (std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
} // namespace

std::string shortenTitle (const std::string& title)
{
    if (title.size() <= titleLimit)
        return title;
    // The size is above the limit here, so title[cut] exists. With 23 ASCII bytes followed by "é",
    // byte 24 is a continuation byte, so the cut moves back to 23 and the character is dropped
    // whole.
    std::size_t cut = titleLimit;
    // Back up to the first byte of the character that the cut falls into.
    while (cut > 0 && isContinuationByte (static_cast<unsigned char> (title[cut])))
        --cut;
    return title.substr (0, cut) + "...";
}

std::optional<CalendarDate> parseReleaseDate (const std::string& text)
{
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const auto year = readDigits (text, 0, 4);
    const auto month = readDigits (text, 5, 2);
    const auto day = readDigits (text, 8, 2);
    const auto hour = readDigits (text, 11, 2);
    const auto minute = readDigits (text, 14, 2);
    const auto second = readDigits (text, 17, 2);
    if (! year || ! month || ! day || ! hour || ! minute || ! second)
        return std::nullopt;
    // The month test comes before daysInMonth uses the month. 2023-02-29 is refused and 2024-02-29
    // accepted; second 60 admits a leap second.
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth (*year, *month) || *hour > 23 || *minute > 59
        || *second > 60)
        return std::nullopt;
    return CalendarDate { *year, *month, *day };
}

std::int64_t dayNumber (const CalendarDate& date)
{
    // Count from 1 March of year 0 so that the leap day ends each year, in 400-year eras.
    const std::int64_t y = static_cast<std::int64_t> (date.year) - (date.month <= 2 ? 1 : 0);
    const std::int64_t era = floorDiv (y, 400);
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t monthFromMarch = (date.month + 9) % 12;
    // The division gives the days before a month counted from March: 0 for March, 31 for April, 61
    // for May.
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 moves day 0 to 1970-01-01. For that date y
    // is 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080, and 584388 + 135080 -
    // 719468 is 0.
    return era * 146097 + dayOfEra - 719468;
}

std::string releaseAgeText (std::int64_t daysSinceRelease)
{
    // A release date after today gives a negative count. At the upper end, 30 reads "30 days ago"
    // and 31 reads "30+ days ago".
    if (daysSinceRelease < 0)
        return "Prerelease";
    if (daysSinceRelease == 0)
        return "Today";
    if (daysSinceRelease == 1)
        return "1 day ago";
    if (daysSinceRelease <= 30)
        return std::to_string (daysSinceRelease) + " days ago";
    return "30+ days ago";
}

std::string kindAndDateText (const std::string& kindWord, bool showReleaseDate, const std::string& releaseDate,
                             const CalendarDate& today)
{
    if (! showReleaseDate)
        return kindWord;
    const auto released = parseReleaseDate (releaseDate);
    if (! released)
        return kindWord;
    // Whole days are compared and the time of day plays no part: 2024-02-28 seen on 2024-03-01 is
    // 2 days ago, because of the leap day.
    return kindWord + " \xe2\x80\xa7 " + releaseAgeText (dayNumber (today) - dayNumber (*released));
}

CalendarDate localToday()
{
    const std::time_t now = std::time (nullptr);
    std::tm local {};
    // On failure the default date 1970-01-01 is returned. Otherwise tm_year counts from 1900 and
    // tm_mon from 0, hence the additions below.
    if (localtime_r (&now, &local) == nullptr)
        return {};
    return { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday };
}
} // namespace FeatureCardText
