#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <string>

using Norvex::String;

struct DoubleFormatCase
{
    const char* name;
    const char* format;
    double value;
    const char* expected;
};

class FormatDouble : public ::testing::TestWithParam<DoubleFormatCase>
{
};

TEST_P (FormatDouble, PrintsLikePrintfWithAPoint)
{
    const auto& c = GetParam();
    EXPECT_EQ (Norvex::formatDouble (c.format, c.value).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, FormatDouble,
    ::testing::Values (DoubleFormatCase { "zero", "%f", 0.0, "0" },
                       DoubleFormatCase { "negativeZero", "%f", -0.0, "0" },
                       DoubleFormatCase { "zeroAnyFormat", "%.2f dB", 0.0, "0" },
                       DoubleFormatCase { "half", "%f", 0.5, "0.500000" },
                       DoubleFormatCase { "negative", "%f", -2.25, "-2.250000" },
                       DoubleFormatCase { "rounding", "%f", 0.1234567, "0.123457" },
                       DoubleFormatCase { "tiny", "%f", 4e-7, "0.000000" },
                       DoubleFormatCase { "tinyNegative", "%f", -4e-7, "-0.000000" },
                       DoubleFormatCase { "large", "%f", 1e15, "1000000000000000.000000" },
                       DoubleFormatCase { "precision", "%.2f", 3.14159, "3.14" },
                       DoubleFormatCase { "precisionZero", "%.0f", 2.5, "2" },
                       DoubleFormatCase { "width", "%8.3f", 3.14159, "   3.142" },
                       DoubleFormatCase { "zeroPad", "%08.3f", -3.14159, "-003.142" },
                       DoubleFormatCase { "leftAlign", "%-8.1f|", 3.14159, "3.1     |" },
                       DoubleFormatCase { "plus", "%+.1f", 3.0, "+3.0" },
                       DoubleFormatCase { "textAround", "Gain %.1f dB", 6.0, "Gain 6.0 dB" },
                       DoubleFormatCase { "percent", "%.0f%%", 50.0, "50%" },
                       DoubleFormatCase { "scientific", "%e", 12345.678, "1.234568e+04" },
                       DoubleFormatCase { "general", "%g", 0.0001, "0.0001" },
                       DoubleFormatCase { "infinity", "%f", std::numeric_limits<double>::infinity(), "inf" },
                       DoubleFormatCase { "negativeInfinity", "%f", -std::numeric_limits<double>::infinity(), "-inf" },
                       DoubleFormatCase { "nan", "%f", std::numeric_limits<double>::quiet_NaN(), "nan" }),
    [] (const auto& info) { return std::string (info.param.name); });

struct IntegerFormatCase
{
    const char* name;
    const char* format;
    int64_t value;
    const char* expected;
};

class FormatInteger : public ::testing::TestWithParam<IntegerFormatCase>
{
};

TEST_P (FormatInteger, PrintsLikePrintf)
{
    const auto& c = GetParam();
    EXPECT_EQ (Norvex::formatInteger (c.value, c.format).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, FormatInteger,
                          ::testing::Values (IntegerFormatCase { "negative", "%i", -7, "-7" },
                                             IntegerFormatCase { "d", "%d", 42, "42" },
                                             IntegerFormatCase { "longLong", "%lld", 9000000000LL, "9000000000" },
                                             IntegerFormatCase { "minimum", "%lld", std::numeric_limits<int64_t>::min(),
                                                                 "-9223372036854775808" },
                                             IntegerFormatCase { "zero", "%i", 0, "0" },
                                             IntegerFormatCase { "width", "%4d", 7, "   7" },
                                             IntegerFormatCase { "zeroPad", "%03d", -7, "-07" },
                                             IntegerFormatCase { "textAround", "Bank %i:", 3, "Bank 3:" }),
                          [] (const auto& info) { return std::string (info.param.name); });

struct UnsignedFormatCase
{
    const char* name;
    const char* format;
    uint64_t value;
    const char* expected;
};

class FormatUnsigned : public ::testing::TestWithParam<UnsignedFormatCase>
{
};

TEST_P (FormatUnsigned, PrintsLikePrintf)
{
    const auto& c = GetParam();
    EXPECT_EQ (Norvex::formatUnsigned (c.value, c.format).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, FormatUnsigned,
                          ::testing::Values (UnsignedFormatCase { "u", "%u", 42, "42" },
                                             UnsignedFormatCase { "padded", "%03u", 7, "007" },
                                             UnsignedFormatCase { "paddedWide", "%03u", 1234, "1234" },
                                             UnsignedFormatCase { "maximum", "%llu",
                                                                  std::numeric_limits<uint64_t>::max(),
                                                                  "18446744073709551615" },
                                             UnsignedFormatCase { "hex", "%02X", 171, "AB" }),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{

// A C++ locale whose decimal separator is a comma, standing in for hosts such as de_DE.
struct CommaPunctuation : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class ScopedCommaLocale
{
public:
    ScopedCommaLocale()
        : previousGlobal (std::locale::global (std::locale (std::locale::classic(), new CommaPunctuation)))
    {
        const char* current = std::setlocale (LC_ALL, nullptr);
        previousC = current != nullptr ? current : "C";
        for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR" })
        {
            if (std::setlocale (LC_ALL, name) != nullptr)
            {
                cLocaleHasComma = true;
                break;
            }
        }
    }

    ~ScopedCommaLocale()
    {
        std::setlocale (LC_ALL, previousC.c_str());
        std::locale::global (previousGlobal);
    }

    bool cLocaleHasComma = false;

private:
    std::locale previousGlobal;
    std::string previousC;
};

} // namespace

TEST (NumberFormatLocale, DecimalCommaCppLocaleDoesNotChangeOutput)
{
    ScopedCommaLocale locale;
    EXPECT_EQ (Norvex::formatDouble ("%f", 0.5).toStdString(), "0.500000");
    EXPECT_EQ (Norvex::formatDouble ("%.2f", 1234.5).toStdString(), "1234.50");
    EXPECT_EQ (Norvex::formatInteger (1234567, "%d").toStdString(), "1234567");
    EXPECT_EQ (String ("1234").getIntValue(), 1234);
}

TEST (NumberFormatLocale, DecimalCommaCLocaleDoesNotChangeOutput)
{
    ScopedCommaLocale locale;
    if (! locale.cLocaleHasComma)
        GTEST_SKIP() << "no decimal-comma C locale is installed on this host";
    EXPECT_EQ (Norvex::formatDouble ("%f", 0.5).toStdString(), "0.500000");
    EXPECT_EQ (Norvex::formatDouble ("%e", 1.5).toStdString(), "1.500000e+00");
}

TEST (NumberFormatLocale, MatchesTheCLibraryInTheClassicLocale)
{
    const char* formats[] = { "%f", "%.3f", "%e", "%g", "%10.4f", "%-12.2e|", "%+.1f" };
    double value = 1.0e-9;
    for (int i = 0; i < 400; ++i)
    {
        value *= (i % 2 == 0) ? -3.7 : -2.9;
        for (const char* format : formats)
        {
            char expected[512];
            std::snprintf (expected, sizeof (expected), format, value);
            EXPECT_EQ (Norvex::formatDouble (format, value).toStdString(), expected) << format << " " << value;
        }
    }
}
