/*
 * Drives the memory and file streams with small known inputs and compares the exact bytes or text
 * that come out. Memory tests read the target block while the stream is still alive, so written
 * bytes must be there without a flush. File tests work inside a temporary home and read the file
 * back separately, which shows what has reached the disk and what is still buffered. The inner
 * scopes matter there, because ending them destroys the stream and pushes out its remaining bytes.
 * The last tables fix how bytes that are not well-formed UTF-8 become text.
 */
#include "framework/core/FileInputStream.h"
#include "framework/core/FileOutputStream.h"
#include "framework/core/MemoryInputStream.h"
#include "framework/core/MemoryOutputStream.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Norvex;
using corvane::test::readFileBytes;
using corvane::test::TempHome;
using corvane::test::writeFileBytes;

namespace
{
// Takes the block's capacity as the text length, so a comparison also fails when a stream leaves
// spare room at the end. Zero bytes are kept.
std::string blockText (const HeapBlock<unsigned char>& block)
{
    return std::string (reinterpret_cast<const char*> (block.getData()), static_cast<size_t> (block.getCapacity()));
}

void fillBlock (HeapBlock<unsigned char>& block, const std::string& bytes)
{
    block.allocate (static_cast<std::int64_t> (bytes.size()));
    // Skipped for empty input because memcpy needs valid pointers even for a count of zero.
    if (! bytes.empty())
        std::memcpy (block.getData(), bytes.data(), bytes.size());
}

File fileIn (const TempHome& home, const char* name)
{
    return File (String ((home.path() / name).string()));
}
} // namespace

TEST (StreamTests, TextLineEndsAndInsertersTable)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*writeTo) (OutputStream&);
        std::string expected;
    };
    // writeString turns a lone line feed into CR LF but neither doubles an existing CR LF nor
    // touches a lone CR, while writeCText leaves line feeds alone. Floating-point values get six
    // decimals except zero, which is just "0". A char is written as a Latin-1 character: 0xE9 has
    // top bits 11 and low six bits 0x29, giving C3 A9. The raw int32 goes out lowest byte first.
    const Case cases[] = {
        { "lone line feed", [] (OutputStream& s) { s.writeString (String ("a\nb")); }, "a\r\nb" },
        { "carriage return + line feed", [] (OutputStream& s) { s.writeString (String ("a\r\nb")); }, "a\r\nb" },
        { "lone carriage return", [] (OutputStream& s) { s.writeString (String ("a\rb")); }, "a\rb" },
        { "leading and trailing line feeds", [] (OutputStream& s) { s.writeString (String ("\nx\n")); }, "\r\nx\r\n" },
        { "zero", [] (OutputStream& s) { s << 0.0; }, "0" },
        { "one and a half", [] (OutputStream& s) { s << 1.5; }, "1.500000" },
        { "float", [] (OutputStream& s) { s << 0.25f; }, "0.250000" },
        { "true", [] (OutputStream& s) { s << true; }, "true" },
        { "minus one 64-bit", [] (OutputStream& s) { s << static_cast<long long> (-1); }, "-1" },
        { "unsigned", [] (OutputStream& s) { s << 42u; }, "42" },
        { "byte", [] (OutputStream& s) { s << static_cast<char> (0xE9); }, "\xC3\xA9" },
        { "code point", [] (OutputStream& s) { s << U'\u20AC'; }, "\xE2\x82\xAC" },
        { "texts", [] (OutputStream& s) { s << "x=" << String ("y") << 7; }, "x=y7" },
        { "raw int32", [] (OutputStream& s) { s.writeInt32 (0x01020304); }, std::string ("\x04\x03\x02\x01", 4) },
        { "c text", [] (OutputStream& s) { s.writeCText ("ab\ncd"); }, "ab\ncd" },
    };
    for (const auto& c : cases)
    {
        // A new block for each row, so no bytes carry over from the one before.
        HeapBlock<unsigned char> block;
        MemoryOutputStream stream (block);
        c.writeTo (stream);
        EXPECT_EQ (blockText (block), c.expected) << c.name;
    }
}

TEST (StreamTests, Utf16TextWithByteOrderMark)
{
    HeapBlock<unsigned char> block;
    MemoryOutputStream stream (block);
    EXPECT_TRUE (stream.writeText (String ("\xC3\xA9\n"), true, true));
    // The length is given because the text holds zero bytes: FF FE is the byte order mark, E9 00
    // the letter, and the line feed has become 0D 00 0A 00.
    EXPECT_EQ (blockText (block), std::string ("\xFF\xFE\xE9\x00\x0D\x00\x0A\x00", 8));
}

TEST (StreamTests, MemoryOutputStreamGrowsToWhatIsWritten)
{
    HeapBlock<unsigned char> block;
    MemoryOutputStream stream (block);
    EXPECT_TRUE (stream.write ("ab", 2));
    EXPECT_TRUE (stream.write ("cd", 2));
    EXPECT_EQ (blockText (block), "abcd");
    EXPECT_EQ (stream.getPosition(), 4);
    EXPECT_FALSE (stream.setPosition (-1));
    // Moving past the end is allowed and the next write fills the gap with zeros: the four bytes
    // are followed by zeros at 4 and 5 and 'z' at 6, seven bytes in total.
    EXPECT_TRUE (stream.setPosition (6));
    EXPECT_TRUE (stream.write ("z", 1));
    EXPECT_EQ (blockText (block), std::string ("abcd\0\0z", 7));
    EXPECT_TRUE (stream.setPosition (1));
    // Overwriting in the middle neither grows the block nor cuts off what follows.
    EXPECT_TRUE (stream.write ("X", 1));
    EXPECT_EQ (block.getCapacity(), 7);
}

TEST (StreamTests, MemoryInputStreamReadsLines)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // CR, LF and CR LF each end one line. A line end at the very end does not produce an extra
    // empty line, but two in a row do give an empty one between them.
    const Case cases[] = {
        { "x\ry", { "x", "y" } },       { "x\r\ny", { "x", "y" } },     { "x\ny\n", { "x", "y" } },
        { "one line", { "one line" } }, { "a\n\nb", { "a", "", "b" } },
    };
    for (const auto& c : cases)
    {
        HeapBlock<unsigned char> block;
        fillBlock (block, c.bytes);
        MemoryInputStream stream (block);
        std::vector<std::string> lines;
        // Relies on readLine moving forward even for an empty line; otherwise this loop would not
        // end.
        while (! stream.isExhausted())
            lines.push_back (stream.readLine().toStdString());
        EXPECT_EQ (lines, c.lines) << c.bytes;
    }
}

TEST (StreamTests, MemoryInputStreamPositionsAndText)
{
    HeapBlock<unsigned char> block;
    fillBlock (block, "hello");
    MemoryInputStream stream (block);
    EXPECT_EQ (stream.getTotalLength(), 5);
    // The check only looks ahead: the next read still starts at "he".
    EXPECT_TRUE (stream.isRemainingTextValidUtf8());
    EXPECT_EQ (stream.readString (2).toStdString(), "he");
    EXPECT_EQ (stream.readRemainingText().toStdString(), "llo");
    EXPECT_TRUE (stream.isExhausted());
    // Out-of-range positions are clamped and still reported as success, unlike the memory output
    // stream, which refuses -1.
    EXPECT_TRUE (stream.setPosition (-5));
    EXPECT_EQ (stream.getPosition(), 0);
    EXPECT_TRUE (stream.setPosition (99));
    EXPECT_EQ (stream.getPosition(), 5);

    HeapBlock<unsigned char> bad;
    // The final byte announces a two-byte sequence whose second byte is not there.
    fillBlock (bad, "ok\xC3");
    MemoryInputStream badStream (bad);
    EXPECT_FALSE (badStream.isRemainingTextValidUtf8());
    EXPECT_EQ (badStream.getPosition(), 0);
}

TEST (StreamTests, AppendRemainingToBlockInChunks)
{
    HeapBlock<unsigned char> source;
    fillBlock (source, "0123456789");
    MemoryInputStream stream (source);
    stream.setPosition (2);
    HeapBlock<unsigned char> target;
    fillBlock (target, "ab");
    // Eight bytes remain after position 2, so chunks of 3 make 3 + 3 + 2. They go behind the "ab"
    // already in the target, and the short last chunk must not leave spare bytes.
    EXPECT_TRUE (stream.appendRemainingToBlock (target, 3));
    EXPECT_EQ (blockText (target), "ab23456789");
}

TEST (StreamTests, FileOutputBuffersSmallWritesAndAppends)
{
    TempHome home;
    const File file = fileIn (home, "out.bin");
    {
        // A 16-byte buffer makes the limits easy to hit: ten single bytes fit, 17 at once do not.
        FileOutputStream stream (file, 16);
        EXPECT_TRUE (stream.getStatus().wasOk());
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE (stream.write ("x", 1));
        // The position includes bytes that are still in the buffer.
        EXPECT_EQ (stream.getPosition(), 10);
        EXPECT_EQ (readFileBytes (home.path() / "out.bin"), ""); // still in the buffer
        stream.flush();
        EXPECT_EQ (readFileBytes (home.path() / "out.bin"), "xxxxxxxxxx");
        EXPECT_TRUE (stream.write ("y", 1));
        // The buffered 'y' has to be written first or the bytes would change order in the file.
        // The total is then 10 + 1 + 17 = 28.
        EXPECT_TRUE (stream.write ("0123456789ABCDEFG", 17)); // bypasses the buffer after the buffered byte
        EXPECT_EQ (readFileBytes (home.path() / "out.bin"), "xxxxxxxxxxy0123456789ABCDEFG");
    }
    {
        // Opening an existing file keeps its content and starts at its end, so the position is
        // already 28.
        FileOutputStream stream (file, 16);
        EXPECT_EQ (stream.getPosition(), 28);
        EXPECT_TRUE (stream.writeString (String ("\n")));
    }
    EXPECT_EQ (readFileBytes (home.path() / "out.bin"), "xxxxxxxxxxy0123456789ABCDEFG\r\n");
}

TEST (StreamTests, FileOutputReplaceByTruncate)
{
    TempHome home;
    writeFileBytes (home.path() / "old.txt", "old content that is long");
    {
        FileOutputStream stream (fileIn (home, "old.txt"), 16384);
        // Both steps are needed. The stream opens at the end of the old content, so the position
        // must go back to 0, and without truncate the result would be "new content that is long".
        EXPECT_TRUE (stream.setPosition (0));
        EXPECT_TRUE (stream.truncate().wasOk());
        EXPECT_TRUE (stream.writeString (String ("new")));
    }
    EXPECT_EQ (readFileBytes (home.path() / "old.txt"), "new");
}

TEST (StreamTests, FileOutputThatCannotOpenReportsFailure)
{
    TempHome home;
    // The stream does not create the missing folder. Later calls must fail quietly, with the
    // position reported as -1.
    FileOutputStream stream (fileIn (home, "missing-folder/file.txt"), 64);
    EXPECT_TRUE (stream.getStatus().failed());
    EXPECT_FALSE (stream.getStatus().getMessage().isEmpty());
    EXPECT_FALSE (stream.write ("x", 1));
    EXPECT_FALSE (stream.writeString (String ("text")));
    EXPECT_FALSE (stream.setPosition (3));
    EXPECT_EQ (stream.getPosition(), -1);
    EXPECT_TRUE (stream.truncate().failed());
}

TEST (StreamTests, FileInputReadsAndClampsPosition)
{
    TempHome home;
    writeFileBytes (home.path() / "in.txt", "first\r\nsecond");
    FileInputStream stream (fileIn (home, "in.txt"));
    EXPECT_TRUE (stream.getStatus().wasOk());
    // 5 letters, 2 bytes of line end and 6 letters; the length counts bytes.
    EXPECT_EQ (stream.getTotalLength(), 13);
    EXPECT_EQ (stream.readLine().toStdString(), "first");
    EXPECT_EQ (stream.readLine().toStdString(), "second");
    EXPECT_TRUE (stream.isExhausted());
    EXPECT_TRUE (stream.setPosition (2));
    EXPECT_EQ (stream.readString (3).toStdString(), "rst");
    EXPECT_TRUE (stream.setPosition (1000));
    EXPECT_EQ (stream.getPosition(), 13);
    EXPECT_TRUE (stream.isExhausted());
    stream.setPosition (0);
    // Unlike readLine, reading the rest as text keeps the CR LF.
    EXPECT_EQ (stream.readRemainingText().toStdString(), "first\r\nsecond");
}

TEST (StreamTests, FileInputOnMissingFile)
{
    TempHome home;
    FileInputStream stream (fileIn (home, "nothing.txt"));
    EXPECT_TRUE (stream.getStatus().failed());
    char byte = 0;
    EXPECT_EQ (stream.read (&byte, 1), 0);
    EXPECT_EQ (stream.getTotalLength(), 0);
    // Counting as exhausted lets a loop that reads until the end stop at once on a file that did
    // not open.
    EXPECT_TRUE (stream.isExhausted());
}

// One row of the table below. The name becomes part of the test name, so it must be unique and use
// only letters, digits and underscores.
struct ReadTextCase
{
    const char* name;
    std::string bytes;
    std::string text;
};

class StreamReadText : public ::testing::TestWithParam<ReadTextCase>
{
};

// Reading text keeps well-formed UTF-8 as it is and reads every other byte as its Latin-1
// character: no following byte is ever dropped, a zero byte still ends the text.
TEST_P (StreamReadText, KeepsUtf8AndReadsOtherBytesAsLatin1)
{
    HeapBlock<unsigned char> block;
    fillBlock (block, GetParam().bytes);
    MemoryInputStream stream (block);
    const String text = stream.readRemainingText();
    EXPECT_EQ (text.toStdString(), GetParam().text);
    // Also compares the character count, which a wrongly split or merged sequence would change.
    EXPECT_EQ (text.length(), String (GetParam().text.c_str()).length());
}

// A byte outside a well-formed sequence becomes its own character: in "cutAtTheEnd", E2 turns into
// C3 A2 and 82 into C2 82. E9 would be the lead of a three-byte sequence, so "latin1BeforeQuote"
// makes sure the quote after it is not swallowed. Overlong forms and values above U+10FFFF are
// split byte by byte too, while an encoded surrogate is kept. FF FE is not taken as a UTF-16 mark
// here.
INSTANTIATE_TEST_SUITE_P (
    Cases, StreamReadText,
    ::testing::Values (ReadTextCase { "ascii", "plain", "plain" },
                       ReadTextCase { "utf8Kept", "Caf\xC3\xA9", "Caf\xC3\xA9" },
                       ReadTextCase { "latin1Letter", "Caf\xE9 au lait", "Caf\xC3\xA9 au lait" },
                       ReadTextCase { "latin1BeforeQuote", "\"Caf\xE9\" : 1", "\"Caf\xC3\xA9\" : 1" },
                       ReadTextCase { "highBytes", "\xFF\xFE x", "\xC3\xBF\xC3\xBE x" },
                       ReadTextCase { "strayContinuation", "a\x80z", "a\xC2\x80z" },
                       ReadTextCase { "overlongZero", "\xC0\x80x", "\xC3\x80\xC2\x80x" },
                       ReadTextCase { "cutAtTheEnd", "ab\xE2\x82", "ab\xC3\xA2\xC2\x82" },
                       ReadTextCase { "fourBytesKept", "\xF0\x9F\x8E\xB8!", "\xF0\x9F\x8E\xB8!" },
                       ReadTextCase { "aboveUnicodeRange", "\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80" },
                       ReadTextCase { "surrogateFormKept", "\xED\xA0\xBC", "\xED\xA0\xBC" },
                       ReadTextCase { "zeroEndsTheText", std::string ("ab\0cd", 5), "ab" }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (StreamTests, Latin1FileReadsAsItsLetters)
{
    TempHome home;
    // The same rule through a file: the lone E9 and E8 become two bytes each, and the quotes and
    // braces around them survive.
    writeFileBytes (home.path() / "latin1.json", "{ \"Name\" : \"Caf\xE9 cr\xE8me\", \"Gain\" : 1 }");
    FileInputStream stream (fileIn (home, "latin1.json"));
    EXPECT_EQ (stream.readRemainingText().toStdString(), "{ \"Name\" : \"Caf\xC3\xA9 cr\xC3\xA8me\", \"Gain\" : 1 }");
}
