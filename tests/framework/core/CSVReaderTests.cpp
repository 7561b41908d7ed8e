/*
 * Parses semicolon-separated text from byte blocks with Norvex::CSVReader and compares rows,
 * status and message with the expected ones. A table of texts covers line endings, blank lines,
 * empty values and UTF-8, and two single tests cover the state before the first parse and repeated
 * parses on one reader. Rows add up over the life of a reader, so each table case uses a new one.
 */
#include "framework/core/CSVReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Rows = std::vector<std::vector<std::string>>;

// Replaces the block's contents with the bytes of the text and no terminator, so the parser has to
// go by the block's size. The copy is skipped for an empty text because memcpy may not be given a
// null pointer, even for zero bytes.
void assign (Norvex::HeapBlock<unsigned char>& block, const std::string& text)
{
    block.allocate (static_cast<int64_t> (text.size()));
    if (! text.empty())
        std::memcpy (block.getData(), text.data(), text.size());
}

Rows rowsOf (const Norvex::CSVReader& reader)
{
    Rows rows;
    const auto& read = reader.getRows();
    for (int r = 0; r < read.size(); ++r)
    {
        std::vector<std::string> values;
        for (int v = 0; v < read[r].size(); ++v)
            values.push_back (read[r][v].toStdString());
        rows.push_back (values);
    }
    return rows;
}

// Two lines of 10,000 values each (about 100 KB per line), read in one pass per line.
std::string longLines()
{
    std::string line;
    for (int i = 0; i < 10000; ++i)
    {
        // Puts separators between values only, as one at the end of the line would add an empty
        // value.
        if (i > 0)
            line += ';';
        // The number is appended separately because a hex escape in a literal takes in all hex
        // digits that follow it.
        line += "v\xC3\xA9";
        line += std::to_string (i);
    }
    return line + "\n" + line + "\n";
}

// Has to stay in step with longLines: the same count and the same text for each value, in two
// equal rows.
Rows longRows()
{
    std::vector<std::string> values;
    for (int i = 0; i < 10000; ++i)
        values.push_back ("v\xC3\xA9" + std::to_string (i));
    return { values, values };
}

// A case too large to build in every test process (GoogleTest builds and prints every case when the
// program starts, even for one test) gives functions that make its text and rows when it runs.
struct ParseCase
{
    const char* name;
    std::string text;
    bool ok;
    std::string message;
    // Also filled for failing cases, since rows read before the faulty line stay in the reader.
    Rows rows;
    // When set, these two replace text and rows, which the case then leaves empty.
    std::string (*makeText)() = nullptr;
    Rows (*makeRows)() = nullptr;
};

// Names a case in GoogleTest's output instead of dumping its bytes.
void PrintTo (const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

class CSVReaderParsing : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P (CSVReaderParsing, GivesRowsAndMessage)
{
    const auto& c = GetParam();
    Norvex::HeapBlock<unsigned char> block;
    assign (block, c.makeText != nullptr ? c.makeText() : c.text);
    Norvex::CSVReader reader;
    const Norvex::Result result = reader.parse (block);
    EXPECT_EQ (result.wasOk(), c.ok);
    // The code is 0 for failures too, so only wasOk() and the message tell them apart.
    EXPECT_EQ (result.getCode(), 0);
    EXPECT_EQ (result.getMessage().toStdString(), c.message);
    EXPECT_EQ (reader.getStatus().getMessage().toStdString(), c.message);
    EXPECT_EQ (rowsOf (reader), c.makeRows != nullptr ? c.makeRows() : c.rows);
}

INSTANTIATE_TEST_SUITE_P (
    Texts, CSVReaderParsing,
    ::testing::Values (
        ParseCase { "Empty", "", true, "OK", {} }, ParseCase { "OnlyBlankLines", "\n\r\n\n", true, "OK", {} },
        ParseCase { "TwoRows", "a;b;c\n1;2;3", true, "OK", { { "a", "b", "c" }, { "1", "2", "3" } } },
        ParseCase { "Mismatch", "a;b;c\n1;2", false, "Number of values mismatch at line: 1", { { "a", "b", "c" } } },
        ParseCase { "MismatchAfterBlankLines",
                    "a;b\n\n\nc;d\n\ne\n",
                    false,
                    "Number of values mismatch at line: 2",
                    { { "a", "b" }, { "c", "d" } } },
        ParseCase { "EmptyMiddleValue", "a;;b", true, "OK", { { "a", "", "b" } } },
        ParseCase { "TrailingSeparator", "a;b;", true, "OK", { { "a", "b", "" } } },
        ParseCase { "OnlySeparator", ";", true, "OK", { { "", "" } } },
        ParseCase { "NoSeparator", "whole line", true, "OK", { { "whole line" } } },
        ParseCase { "CrLf", "a;b\r\n1;2\r\n", true, "OK", { { "a", "b" }, { "1", "2" } } },
        ParseCase { "LoneCr", "a;b\r1;2", true, "OK", { { "a", "b" }, { "1", "2" } } },
        ParseCase { "ValuesKeptAsWritten", " a ;\"b;c\"", true, "OK", { { " a ", "\"b", "c\"" } } },
        ParseCase { "Utf8Values", "é;ü\nß;x", true, "OK", { { "é", "ü" }, { "ß", "x" } } },
        ParseCase {
            "Utf8AroundSeparators", ";é;;\xF0\x9F\x8E\xB8;", true, "OK", { { "", "é", "", "\xF0\x9F\x8E\xB8", "" } } },
        ParseCase { "LongLines", {}, true, "OK", {}, longLines, longRows }),
    [] (const auto& info) { return std::string (info.param.name); });

// Before the first parse the status is not OK although its code is 0, so a caller cannot take code
// 0 for success.
TEST (CSVReader, IsReadyToReadBeforeParsing)
{
    Norvex::CSVReader reader;
    EXPECT_FALSE (reader.getStatus().wasOk());
    EXPECT_EQ (reader.getStatus().getCode(), 0);
    EXPECT_EQ (reader.getStatus().getMessage().toStdString(), "Ready to read");
    EXPECT_EQ (reader.getRows().size(), 0);
}

// The block is overwritten between parses and the first row must still read "a", "b", so rows may
// not point into it. The last text has one value where the first row has two, and its line number
// 2 counts on from the rows of both earlier parses.
TEST (CSVReader, SecondParseAppendsAndChecksAgainstTheFirstRow)
{
    Norvex::HeapBlock<unsigned char> block;
    Norvex::CSVReader reader;
    assign (block, "a;b\n");
    ASSERT_TRUE (reader.parse (block).wasOk());
    assign (block, "c;d\n");
    ASSERT_TRUE (reader.parse (block).wasOk());
    EXPECT_EQ (rowsOf (reader), (Rows { { "a", "b" }, { "c", "d" } }));
    assign (block, "e\n");
    EXPECT_EQ (reader.parse (block).getMessage().toStdString(), "Number of values mismatch at line: 2");
}
} // namespace
