/*
 * Turns text and numbers into calls to the subclass's write. The inserters format their value as a
 * String and pass it to writeString, which by default goes through writeText and its line-ending
 * conversion. They return the stream for chaining, so the result of the write is not visible to
 * the caller of an inserter.
 */
#include "framework/core/OutputStream.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Norvex
{
namespace
{
String codePointText (std::uint32_t codePoint)
{
    // Room for the four bytes of the longest UTF-8 sequence and a terminating zero.
    char bytes[5] = {};
    encodeCodePoint (codePoint, bytes, true);
    return String (bytes, std::strlen (bytes));
}
} // namespace

void OutputStream::setErrorFromErrno()
{
    // errno must still hold the failed call's value, so call this before any other library call
    // can change it.
    status = Result::fail (String (std::strerror (errno)));
}

bool OutputStream::writeText (const String& text, bool asUtf16, bool writeByteOrderMark)
{
    if (! asUtf16)
    {
        // Line feeds not preceded by a carriage return become carriage return + line feed.
        const char* bytes = text.toUTF8();
        const auto size = static_cast<std::int64_t> (text.getSizeInBytes());
        std::int64_t runStart = 0;
        // Unchanged bytes are written in runs rather than singly: "a\nb" becomes the writes "a",
        // "\r\n" and "b", while "a\r\nb" goes out as one run.
        for (std::int64_t i = 0; i < size; ++i)
        {
            if (bytes[i] != '\n' || (i > 0 && bytes[i - 1] == '\r'))
                continue;
            if (i > runStart && ! write (bytes + runStart, i - runStart))
                return false;
            if (! write ("\r\n", 2))
                return false;
            // The next run starts after the line feed, which the pair just written has replaced.
            runStart = i + 1;
        }
        if (size > runStart)
            return write (bytes + runStart, size - runStart);
        return true;
    }

    if (writeByteOrderMark)
    {
        // The byte-order mark U+FEFF in little-endian order.
        const unsigned char mark[2] = { 0xFF, 0xFE };
        write (mark, 2);
    }
    // The decoded code points end with a zero, and the array must be released with std::free.
    std::uint32_t* codePoints = decodeUtf8 (text.toUTF8());
    if (codePoints == nullptr)
        return false;
    bool ok = true;
    std::uint32_t previous = 0;
    // A failure ends the loop through ok rather than by returning, so that the array is still
    // freed.
    for (const std::uint32_t* p = codePoints; *p != 0 && ok; ++p)
    {
        const std::uint32_t codePoint = *p;
        // 13 is the carriage return; one already in the text is not doubled.
        if (codePoint == '\n' && previous != '\r')
            writeInt16 (13);
        if (codePoint > 0xFFFF)
        {
            // Code points above U+FFFF are written as a surrogate pair.
            const std::uint32_t v = codePoint - 0x10000u;
            // For U+1F600, v is 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten,
            // 0x200, give 0xDE00.
            ok = writeInt16 (static_cast<std::int16_t> (0xD800u + (v >> 10)))
                 && writeInt16 (static_cast<std::int16_t> (0xDC00u + (v & 0x3FFu)));
        }
        else
            ok = writeInt16 (static_cast<std::int16_t> (static_cast<std::uint16_t> (codePoint)));
        previous = codePoint;
    }
    std::free (codePoints);
    return ok;
}

bool OutputStream::writeCText (const char* text)
{
    // A null text counts as empty and succeeds.
    if (text == nullptr)
        return true;
    return write (text, static_cast<std::int64_t> (std::strlen (text)));
}

OutputStream& OutputStream::operator<< (bool value)
{
    writeString (String (value ? "true" : "false"));
    return *this;
}

OutputStream& OutputStream::operator<< (int value)
{
    writeString (formatInteger (value, "%i"));
    return *this;
}

OutputStream& OutputStream::operator<< (unsigned int value)
{
    writeString (formatUnsigned (value, "%u"));
    return *this;
}

OutputStream& OutputStream::operator<< (long value)
{
    // The value widens to 64 bits, and the formatter skips the length letters.
    writeString (formatInteger (value, "%lld"));
    return *this;
}

OutputStream& OutputStream::operator<< (unsigned long value)
{
    writeString (formatUnsigned (value, "%llu"));
    return *this;
}

OutputStream& OutputStream::operator<< (long long value)
{
    writeString (formatInteger (value, "%lld"));
    return *this;
}

OutputStream& OutputStream::operator<< (unsigned long long value)
{
    writeString (formatUnsigned (value, "%llu"));
    return *this;
}

OutputStream& OutputStream::operator<< (float value)
{
    // 1.5 is written "1.500000", but zero is written "0".
    writeString (formatDouble ("%f", static_cast<double> (value)));
    return *this;
}

OutputStream& OutputStream::operator<< (double value)
{
    writeString (formatDouble ("%f", value));
    return *this;
}

OutputStream& OutputStream::operator<< (char byte)
{
    // Going through unsigned char keeps bytes from 0x80 up in the range 128 to 255; where char is
    // signed, a direct conversion would give a huge code point.
    writeString (codePointText (static_cast<unsigned char> (byte)));
    return *this;
}

OutputStream& OutputStream::operator<< (char32_t codePoint)
{
    writeString (codePointText (static_cast<std::uint32_t> (codePoint)));
    return *this;
}

OutputStream& OutputStream::operator<< (short value)
{
    writeString (formatInteger (value, "%i"));
    return *this;
}

OutputStream& OutputStream::operator<< (const char* text)
{
    // A null pointer inserts nothing.
    if (text != nullptr)
        writeString (String (text));
    return *this;
}

OutputStream& OutputStream::operator<< (const String& text)
{
    writeString (text);
    return *this;
}
} // namespace Norvex
