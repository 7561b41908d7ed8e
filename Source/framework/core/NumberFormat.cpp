// Number-to-text conversion for formatInteger, formatUnsigned and formatDouble (declared in String.h).
// Formats use printf syntax, but the conversion is done with std::to_chars so that the text never
// depends on the process locale (a decimal-comma locale must still produce "0.500000").

#include "framework/core/String.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace Norvex
{

namespace
{

// One parsed printf conversion: "%-8.3f" gives leftAlign, width 8, precision 3 and type 'f'.
struct Conversion
{
    bool leftAlign = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool zeroPad = false;
    int width = 0;
    // -1 means that no precision was given, which differs from an explicit 0: floating-point
    // values then use 6 digits, and whole numbers may be padded with zeros.
    int precision = -1;
    char type = 0;
};

// Splits a format into the text before its conversion, the conversion and the text after it.
// "%%" stands for a percent sign. A format without a conversion is copied as it is.
bool parseFormat (const char* format, std::string& prefix, Conversion& conversion, std::string& suffix)
{
    const char* p = format;
    for (; *p != 0; ++p)
    {
        if (*p != '%')
        {
            prefix += *p;
            continue;
        }
        if (p[1] == '%')
        {
            prefix += '%';
            ++p;
            continue;
        }
        break;
    }
    // No conversion was found. The prefix now holds the entire text, with each "%%" reduced to
    // "%", and the callers return it alone.
    if (*p == 0)
        return false;

    ++p;
    // Flags may come in any order and repeat; '#' is accepted without effect. A leading 0 is taken
    // here as a flag, so "%08d" has width 8 with zero padding.
    for (;; ++p)
    {
        if (*p == '-')
            conversion.leftAlign = true;
        else if (*p == '+')
            conversion.plusSign = true;
        else if (*p == ' ')
            conversion.spaceSign = true;
        else if (*p == '0')
            conversion.zeroPad = true;
        else if (*p != '#')
            break;
    }
    for (; *p >= '0' && *p <= '9'; ++p)
        conversion.width = conversion.width * 10 + (*p - '0');
    if (*p == '.')
    {
        // A point without digits means precision 0, as in printf.
        conversion.precision = 0;
        for (++p; *p >= '0' && *p <= '9'; ++p)
            conversion.precision = conversion.precision * 10 + (*p - '0');
    }
    // Length letters are skipped because the value already arrives as 64 bits or as a double; "%d"
    // and "%lld" act alike.
    while (*p == 'h' || *p == 'l' || *p == 'L' || *p == 'q' || *p == 'j' || *p == 'z' || *p == 't')
        ++p;
    conversion.type = *p;
    // A format ending inside its conversion has type 0, and stepping on would pass the terminator.
    if (*p != 0)
        ++p;

    // Just one conversion is carried out. A later one is copied as text: "%d of %d" with 3 gives
    // "3 of %d".
    for (; *p != 0; ++p)
    {
        suffix += *p;
        if (*p == '%' && p[1] == '%')
            ++p;
    }
    return true;
}

// Applies sign, padding and alignment to the digits of a number.
std::string pad (const Conversion& conversion, bool negative, bool zeroPadAllowed, std::string digits)
{
    // The sign is kept apart from the digits so that zeros can go between them: -5 with "%05d"
    // gives "-0005", with "%5d" it gives "   -5".
    std::string sign;
    if (negative)
        sign = "-";
    else if (conversion.plusSign)
        sign = "+";
    else if (conversion.spaceSign)
        sign = " ";

    const size_t used = sign.size() + digits.size();
    const size_t width = conversion.width > 0 ? static_cast<size_t> (conversion.width) : 0;
    if (used >= width)
        return sign + digits;
    const size_t fill = width - used;
    // Left alignment is tested first, so it overrides zero padding.
    if (conversion.leftAlign)
        return sign + digits + std::string (fill, ' ');
    if (conversion.zeroPad && zeroPadAllowed)
        return sign + std::string (fill, '0') + digits;
    return std::string (fill, ' ') + sign + digits;
}

std::string unsignedDigits (uint64_t magnitude, const Conversion& conversion)
{
    // Types other than x, X and o are written in decimal.
    int base = 10;
    if (conversion.type == 'x' || conversion.type == 'X')
        base = 16;
    else if (conversion.type == 'o')
        base = 8;

    // Large enough for 64 bits in octal, which needs 22 digits.
    char buffer[32];
    std::string digits;
    // Zero with an explicit precision of 0 has no digits, as in printf.
    if (! (conversion.precision == 0 && magnitude == 0))
    {
        const auto [end, error] = std::to_chars (buffer, buffer + sizeof (buffer), magnitude, base);
        digits.assign (buffer, error == std::errc() ? end : buffer);
    }
    if (conversion.type == 'X')
        for (auto& c : digits)
            if (c >= 'a' && c <= 'f')
                c = static_cast<char> (c - 'a' + 'A');
    // Precision is a minimum digit count here: 5 with "%.3d" gives "005".
    if (conversion.precision > 0 && digits.size() < static_cast<size_t> (conversion.precision))
        digits.insert (0, static_cast<size_t> (conversion.precision) - digits.size(), '0');
    return digits;
}

std::string formatWhole (bool negative, uint64_t magnitude, const char* format)
{
    std::string prefix;
    std::string suffix;
    Conversion conversion;
    if (! parseFormat (format != nullptr ? format : "", prefix, conversion, suffix))
        return prefix;
    // An explicit precision turns zero padding off, so the width is filled with spaces: 5 with
    // "%06.3d" gives "   005".
    return prefix + pad (conversion, negative, conversion.precision < 0, unsignedDigits (magnitude, conversion))
           + suffix;
}

std::string floatingDigits (double magnitude, const Conversion& conversion)
{
    if (std::isnan (magnitude))
        return std::isupper (static_cast<unsigned char> (conversion.type)) ? "NAN" : "nan";
    if (std::isinf (magnitude))
        return std::isupper (static_cast<unsigned char> (conversion.type)) ? "INF" : "inf";

    std::chars_format style = std::chars_format::fixed;
    int precision = conversion.precision < 0 ? 6 : conversion.precision;
    switch (conversion.type)
    {
        case 'e':
        case 'E': style = std::chars_format::scientific; break;
        case 'g':
        case 'G':
            style = std::chars_format::general;
            // In general style the precision counts significant digits, and C treats 0 as 1.
            if (precision == 0)
                precision = 1;
            break;
        default: break;
    }

    // Fixed notation of a large double needs up to 309 digits before the point.
    char buffer[400 + 64];
    const auto [end, error] = std::to_chars (buffer, buffer + sizeof (buffer), magnitude, style, precision);
    // A result too long for the buffer, possible with a very large precision, yields no digits.
    std::string digits (buffer, error == std::errc() ? end : buffer);
    if (std::isupper (static_cast<unsigned char> (conversion.type)))
        for (auto& c : digits)
            if (c == 'e')
                c = 'E';
    return digits;
}

} // namespace

String formatInteger (int64_t value, const char* format)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude, 2^63,
    // does not fit the signed type.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t> (value) : static_cast<uint64_t> (value);
    return String (formatWhole (negative, magnitude, format));
}

String formatUnsigned (uint64_t value, const char* format)
{
    return String (formatWhole (false, value, format));
}

String formatDouble (const char* format, double value)
{
    // Zero, including -0.0, ignores the format altogether: "%.2f dB" gives "0", without the
    // suffix.
    if (value == 0.0)
        return String ("0");

    std::string prefix;
    std::string suffix;
    Conversion conversion;
    if (! parseFormat (format != nullptr ? format : "", prefix, conversion, suffix))
        return String (prefix);

    // The sign is taken before rounding, so -0.001 with "%.2f" gives "-0.00".
    const bool negative = std::signbit (value);
    // Infinity and NaN are padded with spaces even when the format asks for zeros.
    const bool finite = std::isfinite (value);
    return String (prefix + pad (conversion, negative, finite, floatingDigits (std::fabs (value), conversion))
                   + suffix);
}

} // namespace Norvex
