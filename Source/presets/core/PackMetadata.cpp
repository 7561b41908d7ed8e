/*
 * Turns a pack's metadata text into a PackMetadata and orders dotted version texts. Parsing first
 * cuts the text into a list of non-empty fields and then reads that list strictly by position, so
 * a field left out in the middle moves the later ones forward. A field that is present overwrites
 * its default. The version comparison is separate from parsing: it splits both texts into numbers
 * and compares them from the left.
 */
#include "presets/core/PackMetadata.h"

#include <algorithm>
#include <cctype>
#include <vector>

const Norvex::String defaultPackMinimumVersion ("2.3.6");

namespace
{
// The non-empty pieces of the text between ";;" separators.
std::vector<std::string> splitFields (const std::string& text)
{
    static const std::string separator = ";;";
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= text.size())
    {
        // A run of three semicolons splits at its first pair: "a;;;b" gives "a" and ";b".
        const size_t end = text.find (separator, start);
        const std::string field = text.substr (start, end == std::string::npos ? std::string::npos : end - start);
        if (! field.empty())
            fields.push_back (field);
        if (end == std::string::npos)
            break;
        start = end + separator.size();
    }
    return fields;
}

bool isAmpKind (const std::string& field)
{
    // The line feed counts toward the length: "AMP\n" passes, while "amp" alone or "amp\r\n" does
    // not, and parse then stores kind 1.
    if (field.size() != 4 || field[3] != '\n')
        return false;
    std::string lower = field.substr (0, 3);
    std::transform (lower.begin(), lower.end(), lower.begin(), [] (unsigned char c) { return std::tolower (c); });
    return lower == "amp";
}

// The numbers of a dotted version, each read from the digits at the start of its part.
std::vector<long long> versionParts (const std::string& text)
{
    std::vector<long long> parts;
    size_t start = 0;
    while (true)
    {
        const size_t dot = text.find ('.', start);
        const std::string part = text.substr (start, dot == std::string::npos ? std::string::npos : dot - start);
        long long value = 0;
        // The limit is tested before each digit is added, so the value cannot pass 9999999999,
        // which a long long holds.
        for (size_t i = 0; i < part.size() && std::isdigit (static_cast<unsigned char> (part[i])) && value < 1000000000;
             ++i)
            value = value * 10 + (part[i] - '0');
        parts.push_back (value);
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}
} // namespace

PackMetadata PackMetadata::parse (const std::string& text, const Norvex::String& packName)
{
    PackMetadata metadata;
    std::vector<std::string> fields = splitFields (text);
    if (packName.equals (Norvex::String ("BRISEL BX340")))
    {
        metadata.kind = 0;
        // The empty placeholder moves the release date to number 3. The lookup below answers null
        // for an empty field, so the kind 0 set above stays.
        if (! fields.empty())
            fields.insert (fields.begin() + 1, std::string()); // the kind field it lacks
    }

    const auto field = [&fields] (size_t number) -> const std::string*
    { return number <= fields.size() && ! fields[number - 1].empty() ? &fields[number - 1] : nullptr; };

    if (const auto* value = field (1))
        metadata.searchText = Norvex::String (value->data(), value->size());
    if (const auto* value = field (2))
        metadata.kind = isAmpKind (*value) ? 0 : 1;
    if (const auto* value = field (3))
        metadata.releaseDate = *value;
    if (const auto* value = field (4))
        metadata.contentVersion = Norvex::String (value->data(), value->size()).getIntValue();
    if (const auto* value = field (5))
        metadata.minimumPluginVersion = Norvex::String (value->data(), value->size());
    if (const auto* value = field (6))
    {
        metadata.author = *value;
        metadata.author.erase (std::remove (metadata.author.begin(), metadata.author.end(), '\n'),
                               metadata.author.end());
    }
    if (const auto* value = field (7))
        metadata.caption = *value;
    if (const auto* value = field (8))
        metadata.description = *value;
    return metadata;
}

int compareDottedVersions (const Norvex::String& a, const Norvex::String& b)
{
    std::vector<long long> left = versionParts (a.toStdString());
    std::vector<long long> right = versionParts (b.toStdString());
    const size_t count = std::max (left.size(), right.size());
    // Padding makes both lists equally long: "2.3" against "2.3.6" compares {2, 3, 0} with {2, 3,
    // 6} and gives -1 at the third number.
    left.resize (count, 0);
    right.resize (count, 0);
    for (size_t i = 0; i < count; ++i)
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    return 0;
}
