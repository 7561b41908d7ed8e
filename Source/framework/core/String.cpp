/*
 * Implements an immutable-style text value whose UTF-8 bytes sit in a reference-counted buffer
 * shared between copies. Each String pairs a buffer pointer, possibly null, with a cached number
 * of code points; positions given to and returned by the public methods count code points, while
 * the work below them is done on byte offsets. New bytes enter through adoptBuffer, which takes
 * the reference that the destructor or a later assignment gives back. Operations that change text
 * build a new buffer and leave the shared one alone. A null String and an empty one are told apart
 * by some methods only.
 */
#include "framework/core/String.h"

#include "framework/core/CharacterTable.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace Norvex
{

namespace
{

// Byte position of the code point after the one starting at pos. Stops at the terminating zero, so
// a sequence cut short by the end of the text ends there.
size_t stepCodePoint (const char* data, size_t pos) noexcept
{
    // The step trusts the lead byte alone and does not check the bytes it passes: E2 82 AC moves 3
    // bytes, and a lone continuation byte moves 1.
    const int continuation = utf8ContinuationBytes (static_cast<unsigned char> (data[pos]));
    // The lead is stepped over unconditionally, so callers must rule out the terminating zero
    // first, or the position would pass the end.
    ++pos;
    for (int i = 0; i < continuation && data[pos] != 0; ++i)
        ++pos;
    return pos;
}

int64_t countCodePoints (const char* data) noexcept
{
    // This number becomes textLength and bounds every index, so it has to walk exactly as
    // stepCodePoint does. Bytes 61 C3 A9 give 2.
    int64_t count = 0;
    // An ASCII byte is a code point of its own: most texts are counted without decoding a lead.
    for (size_t pos = 0; data[pos] != 0;
         pos = static_cast<unsigned char> (data[pos]) < 0x80 ? pos + 1 : stepCodePoint (data, pos))
        ++count;
    return count;
}

// Byte offset of the first occurrence of needle starting at a code-point boundary at or after
// startByte, or -1. codePointIndex is advanced by the code points walked over.
int64_t findBytes (const char* hay, size_t hayBytes, size_t startByte, const char* needle, size_t needleBytes,
                   int64_t* codePointIndex) noexcept
{
    // An empty needle is never found, which also keeps needle[0] below meaningful.
    if (needleBytes == 0)
        return -1;
    for (size_t pos = startByte; pos < hayBytes; pos = stepCodePoint (hay, pos))
    {
        if (hay[pos] == needle[0])
        {
            // The rest only gets shorter from here, so no later position can match either.
            if (hayBytes - pos < needleBytes)
                return -1;
            if (std::memcmp (hay + pos, needle, needleBytes) == 0)
                return static_cast<int64_t> (pos);
        }
        // The caller presets the index to that of startByte; each boundary passed adds one, so on
        // a match it is the code-point index of the match.
        if (codePointIndex != nullptr)
            ++*codePointIndex;
    }
    return -1;
}

// Normal form of zero-terminated input: decode, then encode again.
char* normalise (const char* zeroTerminatedUtf8, size_t* sizeInBytes)
{
    // The round trip changes malformed input: the two bytes C1 81 decode to 0x41 and come back as
    // one byte, a lone 80 comes back as C2 80, and a decoded 0 ends the text. The caller owns the
    // returned malloc buffer.
    uint32_t* codePoints = decodeUtf8 (zeroTerminatedUtf8);
    char* bytes = encodeUtf8 (codePoints);
    std::free (codePoints);
    *sizeInBytes = std::strlen (bytes);
    return bytes;
}

// The value of the code point that starts at pos: the lead byte's value bits, then the
// continuation bytes that follow, up to the first byte that is not one.
uint32_t decodeCodePointAt (const unsigned char* bytes, size_t pos) noexcept
{
    const unsigned char lead = bytes[pos];
    const int continuation = utf8ContinuationBytes (lead);
    uint32_t value = 0;
    // Each mask keeps the value bits of its lead. For E2 82 AC the lead gives 2, the next byte
    // makes 0x82, and the last one makes 0x20AC.
    switch (continuation)
    {
        case 0: value = lead; break;
        case 1: value = lead & 0x1Fu; break;
        case 2: value = lead & 0x0Fu; break;
        case 3: value = lead & 0x07u; break;
        default: value = 0; break; // 0xF8-0xFF carry no value
    }
    for (int k = 1; k <= continuation && continuation <= 3; ++k)
    {
        const unsigned char next = bytes[pos + static_cast<size_t> (k)];
        // The terminating zero fails this test too, so a sequence cut short never causes a read
        // past the end; the bits gathered so far are the value.
        if (next < 0x80 || next > 0xBF)
            break;
        value = (value << 6) | (next & 0x3Fu);
    }
    return value;
}

// The lower-case code points of a zero-terminated text, one at a time and without a copy of the
// text: decoded as decodeUtf8 does, ended where encoding would end it (a decoded 0), and without
// the values above U+10FFFF, which encode to no bytes. Encoding is order-preserving and
// one-to-one, so comparing these sequences compares the lower-cased texts byte for byte.
class LowerCaseReader
{
public:
    explicit LowerCaseReader (const char* zeroTerminatedUtf8) noexcept : data (zeroTerminatedUtf8) {}

    // The next lower-case code point; 0 at the end of the text.
    uint32_t next() noexcept
    {
        // An ASCII byte decodes to itself and steps one byte: names compare without decoding.
        if (const auto lead = static_cast<unsigned char> (data[pos]); lead != 0 && lead < 0x80)
        {
            ++pos;
            return toLowerCaseCodePoint (lead);
        }
        // Loops only to skip values that encode to nothing, such as F4 90 80 80 (0x110000); any
        // other value returns at once.
        while (data[pos] != 0)
        {
            const uint32_t value = decodeCodePointAt (reinterpret_cast<const unsigned char*> (data), pos);
            pos = stepCodePoint (data, pos);
            if (value == 0)
                break;
            if (value <= 0x10FFFF)
                return toLowerCaseCodePoint (value);
        }
        // The end is made permanent: a decoded 0 may lie before the real end of the bytes, and
        // further calls must keep returning 0 instead of reading on.
        data = "";
        pos = 0;
        return 0;
    }

private:
    const char* data;
    size_t pos = 0;
};

// -1, 0 or 1 as the lower-cased texts compare byte for byte, allocating nothing.
int compareLowerCased (const char* left, const char* right) noexcept
{
    LowerCaseReader a (left);
    LowerCaseReader b (right);
    for (;;)
    {
        // Both readers advance together and the first difference decides. The end reads as 0,
        // below any other code point, so "ab" sorts before "abc".
        const uint32_t x = a.next();
        const uint32_t y = b.next();
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

uint32_t* lowerCaseCodePoints (const char* zeroTerminatedUtf8)
{
    // The array is lowered in place up to its first 0, and the caller must release it with
    // std::free.
    uint32_t* codePoints = decodeUtf8 (zeroTerminatedUtf8);
    for (uint32_t* cp = codePoints; *cp != 0; ++cp)
        *cp = toLowerCaseCodePoint (*cp);
    return codePoints;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Lead bytes and UTF-8 conversion

int utf8ContinuationBytes (unsigned char leadByte) noexcept
{
    // Continuation bytes (0x80 to 0xBF) fall in here with ASCII, so a stray one counts as a code
    // point of its own.
    if (leadByte < 0xC0)
        return 0;
    if (leadByte < 0xE0)
        return 1;
    if (leadByte < 0xF0)
        return 2;
    if (leadByte < 0xF8)
        return 3;
    // Leads from 0xF8 up still get a length, so that counting and stepping pass the whole group as
    // one code point, even though it decodes to 0.
    if (leadByte < 0xFC)
        return 4;
    return 5;
}

uint32_t* decodeUtf8 (const char* zeroTerminatedUtf8)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (zeroTerminatedUtf8);
    const int64_t count = countCodePoints (zeroTerminatedUtf8);
    // The extra element, zeroed by calloc, is the terminator that encodeUtf8 and the lower-casing
    // loop stop at. The caller frees the array.
    auto* codePoints = static_cast<uint32_t*> (std::calloc (static_cast<size_t> (count) + 1, sizeof (uint32_t)));

    size_t pos = 0;
    // Uses the same steps as countCodePoints, so the walk ends exactly where the count was taken
    // and fills every element but the last.
    for (int64_t i = 0; i < count; ++i)
    {
        codePoints[i] = decodeCodePointAt (bytes, pos);
        pos = stepCodePoint (zeroTerminatedUtf8, pos);
    }
    return codePoints;
}

int encodeCodePoint (uint32_t v, char* out, bool zeroTerminate)
{
    // Writes up to 4 bytes, or 5 with the zero, and returns the count without the zero. U+20AC
    // gives E2 82 AC. A value above 0x10FFFF matches no branch and returns 0, which callers use to
    // drop or reject it.
    int n = 0;
    if (v < 0x80)
    {
        out[n++] = static_cast<char> (v);
    }
    else if (v < 0x800)
    {
        out[n++] = static_cast<char> (0xC0 | (v >> 6));
        out[n++] = static_cast<char> (0x80 | (v & 0x3F));
    }
    else if (v < 0x10000)
    {
        out[n++] = static_cast<char> (0xE0 | (v >> 12));
        out[n++] = static_cast<char> (0x80 | ((v >> 6) & 0x3F));
        out[n++] = static_cast<char> (0x80 | (v & 0x3F));
    }
    else if (v <= 0x10FFFF)
    {
        out[n++] = static_cast<char> (0xF0 | (v >> 18));
        out[n++] = static_cast<char> (0x80 | ((v >> 12) & 0x3F));
        out[n++] = static_cast<char> (0x80 | ((v >> 6) & 0x3F));
        out[n++] = static_cast<char> (0x80 | (v & 0x3F));
    }
    if (zeroTerminate)
        out[n] = 0;
    return n;
}

char* encodeUtf8 (const uint32_t* zeroTerminatedCodePoints)
{
    char scratch[4];
    size_t size = 0;
    // The first pass only measures, with the same function that writes in the second, so the
    // allocation fits exactly. Four scratch bytes are enough because no zero is requested.
    for (const uint32_t* cp = zeroTerminatedCodePoints; *cp != 0; ++cp)
        size += static_cast<size_t> (encodeCodePoint (*cp, scratch, false));

    auto* bytes = static_cast<char*> (std::malloc (size + 1));
    size_t pos = 0;
    for (const uint32_t* cp = zeroTerminatedCodePoints; *cp != 0; ++cp)
        pos += static_cast<size_t> (encodeCodePoint (*cp, bytes + pos, false));
    bytes[pos] = 0;
    return bytes;
}

bool isValidUtf8 (const unsigned char* bytes, int64_t count, bool zeroOnlyAtEnd)
{
    // An empty range, or a negative count, passes without bytes being read.
    if (count <= 0)
        return true;
    int64_t pos = 0;
    while (pos < count)
    {
        const unsigned char byte = bytes[pos];
        // A zero ends the check, whatever follows it. For the three bytes 'a', 0, 'b' the answer
        // is false when zeroOnlyAtEnd is set, since position 1 is not the last, and true
        // otherwise.
        if (byte == 0)
            return ! zeroOnlyAtEnd || pos == count - 1;
        int continuation = 0;
        if (byte < 0xC0)
            continuation = 0; // ASCII or a lone continuation byte
        else if ((byte & 0xE0) == 0xC0)
            continuation = 1;
        else if ((byte & 0xF0) == 0xE0)
            continuation = 2;
        else if ((byte & 0xF8) == 0xF0)
            continuation = 3;
        else if ((byte & 0xFC) == 0xF8)
            continuation = 4;
        else
            return false;
        ++pos;
        // The whole sequence has to lie inside count; the bound is tested before the byte is read.
        // Only the shape is checked, the value is not decoded.
        for (int i = 0; i < continuation; ++i, ++pos)
            if (pos >= count || (bytes[pos] & 0xC0) != 0x80)
                return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// CharPointer

CharPointer<EncodingUTF8>* CharPointer<EncodingUTF8>::adopt (char* mallocedBytes, size_t sizeInBytes)
{
    // The buffer has to come from malloc, since releaseBuffer hands it to std::free, and the size
    // is passed without the terminating zero.
    return new CharPointer (mallocedBytes, sizeInBytes);
}

CharPointer<EncodingUTF8>* CharPointer<EncodingUTF8>::copyOf (const char* bytes, size_t byteCount)
{
    auto* copy = static_cast<char*> (std::malloc (byteCount + 1));
    if (byteCount > 0)
        std::memcpy (copy, bytes, byteCount);
    copy[byteCount] = 0;
    // The size is measured again because the text ends at its first zero: 5 bytes "ab", 0, "cd"
    // give a size of 2.
    return new CharPointer (copy, std::strlen (copy));
}

const char* CharPointer<EncodingUTF8>::getPointerAt (int64_t index, size_t* byteOffset) const noexcept
{
    // Walks from the start, so the cost grows with the index. An index past the end yields the
    // terminating zero, and a negative one yields the first byte.
    size_t pos = 0;
    for (int64_t i = 0; i < index && data[pos] != 0; ++i)
        pos = stepCodePoint (data, pos);
    if (byteOffset != nullptr)
        *byteOffset = pos;
    return data + pos;
}

int64_t CharPointer<EncodingUTF8>::lastIndexOf (const CharPointer& other) const noexcept
{
    const int64_t ownLength = length();
    const int64_t otherLength = other.length();
    if (ownLength < 1 || otherLength > ownLength || otherLength < 1)
        return -1;

    const int32_t first = other.getCodePointAt (0);
    // Searches forwards and keeps the latest hit, overlapping ones included: "aa" in "aaa" matches
    // at 0, then at 1, and 1 is returned.
    int64_t result = -1;
    size_t pos = 0;
    for (int64_t k = 0; k < ownLength; ++k, pos = stepCodePoint (data, pos))
    {
        if (getCodePointAt (k) != first)
            continue;
        // Too few code points remain for another match, so the last hit recorded is final.
        if (ownLength - k < otherLength)
            return result;
        // The byte sizes are compared first so that memcmp stays within this buffer.
        if (sizeInBytes - pos >= other.sizeInBytes && std::memcmp (data + pos, other.data, other.sizeInBytes) == 0)
            result = k;
    }
    return result;
}

int64_t CharPointer<EncodingUTF8>::length() const noexcept
{
    // Covers the state after releaseBuffer, where there are no bytes to walk.
    return data == nullptr ? 0 : countCodePoints (data);
}

int32_t CharPointer<EncodingUTF8>::getCodePointAt (int64_t index) const noexcept
{
    // An index past the end lands on the terminating zero and so returns 0.
    const auto* p = reinterpret_cast<const unsigned char*> (getPointerAt (index));
    const unsigned char lead = p[0];
    // A lone continuation byte is returned as a signed char, so 0x80 gives -128 here, while
    // decodeCodePointAt gives 128 for it.
    if (lead >= 0x80 && lead <= 0xBF)
        return static_cast<int32_t> (static_cast<signed char> (lead));
    const int continuation = utf8ContinuationBytes (lead);
    // Leads from 0xF8 up carry no value; leaving here also keeps the index into leadMasks within
    // its four entries.
    if (continuation > 3)
        return 0;
    static constexpr unsigned char leadMasks[] = { 0xFF, 0x1F, 0x0F, 0x07 };
    uint32_t value = lead & leadMasks[continuation];
    for (int k = 1; k <= continuation; ++k)
    {
        if (p[k] < 0x80 || p[k] > 0xBF)
            break;
        value = (value << 6) | (p[k] & 0x3Fu);
    }
    return static_cast<int32_t> (value);
}

void CharPointer<EncodingUTF8>::releaseBuffer() noexcept
{
    std::free (data);
    // Clearing both fields makes a second call harmless, as freeing a null pointer does nothing,
    // and makes length() report 0.
    data = nullptr;
    sizeInBytes = 0;
}

bool CharPointer<EncodingUTF8>::equals (const CharPointer& other) const noexcept
{
    // Strings that share a buffer are settled here without comparing bytes.
    if (data == other.data)
        return true;
    return sizeInBytes == other.sizeInBytes && std::memcmp (data, other.data, sizeInBytes) == 0;
}

// ---------------------------------------------------------------------------------------------
// String: construction

String String::adoptBuffer (Text* newText)
{
    return adoptBuffer (newText, countCodePoints (newText->getData()));
}

String String::adoptBuffer (Text* newText, int64_t codePoints)
{
    // The increment is the reference held by the returned String, given back by its destructor.
    // codePoints must equal what countCodePoints finds in the buffer, because methods use
    // textLength to bound their walks.
    String result;
    newText->incReferenceCount();
    result.text = newText;
    result.textLength = codePoints;
    return result;
}

String::String (const char* zeroTerminatedUtf8)
{
    // A null pointer is read as "", so the result holds an empty buffer and is not a null String.
    // The input is normalised, unlike in the constructor that takes a byte count.
    size_t size = 0;
    char* bytes = normalise (zeroTerminatedUtf8 != nullptr ? zeroTerminatedUtf8 : "", &size);
    *this = adoptBuffer (Text::adopt (bytes, size));
}

String::String (const char* bytes, size_t byteCount)
{
    *this = adoptBuffer (Text::copyOf (bytes, byteCount));
}

// Goes through c_str(), so text after an embedded zero is dropped.
String::String (const std::string& text) : String (text.c_str()) {}

String::String (const String& other) noexcept : text (other.text), textLength (other.textLength)
{
    if (text != nullptr)
        text->incReferenceCount();
}

String::String (String&& other) noexcept
    : text (std::exchange (other.text, nullptr)), textLength (std::exchange (other.textLength, 0))
{
}

String::~String()
{
    if (text != nullptr)
        text->decReferenceCount();
}

String& String::operator= (const String& other) noexcept
{
    // With the same buffer on both sides, or none on either, the reference counts already fit.
    if (this == &other || text == other.text)
    {
        textLength = other.textLength;
        return *this;
    }
    // The new buffer is held, and other read for the last time, before the old one is let go,
    // since that release may delete the old buffer.
    if (other.text != nullptr)
        other.text->incReferenceCount();
    Text* old = std::exchange (text, other.text);
    textLength = other.textLength;
    if (old != nullptr)
        old->decReferenceCount();
    return *this;
}

String& String::operator= (String&& other) noexcept
{
    if (this != &other)
    {
        // The inner exchange runs first and empties other, so its reference passes to this String
        // without touching the count.
        Text* old = std::exchange (text, std::exchange (other.text, nullptr));
        textLength = std::exchange (other.textLength, 0);
        if (old != nullptr)
            old->decReferenceCount();
    }
    return *this;
}

String& String::operator= (const char* zeroTerminatedUtf8)
{
    // Assigning a String's own toUTF8() pointer changes nothing, and a null String given a null
    // pointer stays null. Any other pointer goes through the normalising constructor.
    const char* own = text != nullptr ? text->getData() : nullptr;
    if (zeroTerminatedUtf8 == own)
        return *this;
    return setFromUtf8 (zeroTerminatedUtf8);
}

String String::fromUtf8 (const char* zeroTerminatedUtf8)
{
    return String (zeroTerminatedUtf8);
}

namespace
{
// Length of the well-formed UTF-8 sequence at p (before end), or 0 when the byte does not start one.
size_t wellFormedSequenceLength (const unsigned char* p, const unsigned char* end) noexcept
{
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    // C0, C1 and leads from F5 up fall through to 0: the first two could only begin overlong
    // forms, the rest values above U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    }
    else
        return 0;
    // The length test comes first so that p[1] is read only when it lies before end. E0 80 80
    // fails here, as its second byte is below A0.
    if (static_cast<size_t> (end - p) < length || p[1] < low || p[1] > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (p[k] < 0x80 || p[k] > 0xBF)
            return 0;
    return length;
}
} // namespace

String String::adoptTextBytes (char* mallocedBytes, size_t byteCount)
{
    // Takes over the buffer, which needs room for byteCount + 1 bytes because the zero is written
    // just after the text. An earlier zero ends the text sooner.
    mallocedBytes[byteCount] = 0;
    const size_t size = std::strlen (mallocedBytes);
    const auto* first = reinterpret_cast<const unsigned char*> (mallocedBytes);
    const auto* end = first + size;

    // Each well-formed sequence is one code point, and so is each stray byte once converted: the
    // text is counted as it is checked.
    size_t strayBytes = 0;
    int64_t codePoints = 0;
    // For the bytes 61 E9 62, E9 asks for three bytes but only two are left, so it is stray: 3
    // code points and 1 stray byte.
    for (const unsigned char* p = first; p < end; ++codePoints)
    {
        const size_t length = wellFormedSequenceLength (p, end);
        strayBytes += length == 0 ? 1 : 0;
        p += length == 0 ? 1 : length;
    }
    // The usual buffer is kept without a copy, along with the count just taken.
    if (strayBytes == 0)
        return adoptBuffer (Text::adopt (mallocedBytes, size), codePoints);

    // Each stray byte (0x80 to 0xFF) becomes the two-byte form of U+0080 to U+00FF.
    auto* text = static_cast<char*> (std::malloc (size + strayBytes + 1));
    size_t out = 0;
    // Repeats the decisions of the first pass, so the output fits: every stray byte grows by
    // exactly one. 61 E9 62 becomes 61 C3 A9 62.
    for (const unsigned char* p = first; p < end;)
    {
        const size_t length = wellFormedSequenceLength (p, end);
        if (length == 0)
        {
            out += static_cast<size_t> (encodeCodePoint (*p++, text + out, false));
            continue;
        }
        std::memcpy (text + out, p, length);
        out += length;
        p += length;
    }
    text[out] = 0;
    // The old buffer is the source of the loop above, so it can go only now.
    std::free (mallocedBytes);
    return adoptBuffer (Text::adopt (text, out), codePoints);
}

// The new String is complete before the old buffer is released, so the argument may point into
// this String's own text.
String& String::setFromUtf8 (const char* zeroTerminatedUtf8)
{
    *this = String (zeroTerminatedUtf8);
    return *this;
}

std::string String::toStdString() const
{
    return text != nullptr ? std::string (text->getData(), text->getSizeInBytes (false)) : std::string();
}

const char* String::toUTF8() const noexcept
{
    // The pointer belongs to the shared buffer and is valid only while some String still holds it.
    // A null String gives "", which spares callers a null check.
    return text != nullptr ? text->getData() : "";
}

size_t String::getSizeInBytes() const noexcept
{
    return text != nullptr ? text->getSizeInBytes (false) : 0;
}

std::string_view String::toStringView() const noexcept
{
    // The view holds no reference, so it must not outlive the buffer.
    return std::string_view (toUTF8(), getSizeInBytes());
}

// ---------------------------------------------------------------------------------------------
// Joining

String String::concatenate (const String& right) const
{
    // An empty or null right side adds nothing, so the buffer is shared and a null left side stays
    // null.
    if (right.textLength < 1)
        return *this;
    const size_t leftBytes = getSizeInBytes();
    const size_t rightBytes = right.getSizeInBytes();
    auto* bytes = static_cast<char*> (std::malloc (leftBytes + rightBytes + 1));
    if (leftBytes > 0)
        std::memcpy (bytes, toUTF8(), leftBytes);
    std::memcpy (bytes + leftBytes, right.toUTF8(), rightBytes);
    bytes[leftBytes + rightBytes] = 0;
    // The code points are counted afresh, not summed: if the left side ends in an unfinished
    // sequence, its last lead takes in the first byte of the right side.
    return adoptBuffer (Text::adopt (bytes, leftBytes + rightBytes));
}

String String::operator+ (const char* right) const
{
    // A null pointer becomes an empty String here and adds nothing.
    return concatenate (String (right));
}

String operator+ (const String& left, const String& right)
{
    // Only this overload spells out a null right operand; a null left operand contributes no text.
    if (right.isNull())
        return left.concatenate (String ("<null>"));
    return left.concatenate (right);
}

String operator+ (const char* left, const String& right)
{
    return String (left).concatenate (right);
}

// ---------------------------------------------------------------------------------------------
// Searching and comparing

int64_t String::indexOf (const String& other, int64_t start) const
{
    if (start < 0)
        start = 0;
    // Also catches a null String, whose length is 0, before text is used. An empty search text is
    // never found.
    if (start >= textLength || other.textLength > textLength || other.textLength < 1)
        return -1;

    size_t startByte = 0;
    text->getPointerAt (start, &startByte);
    // findBytes returns a byte offset, while callers expect code points, so the index is counted
    // along. In "aéb", "b" lies at byte 3 and index 2 is returned.
    int64_t index = start;
    const int64_t found =
        findBytes (text->getData(), getSizeInBytes(), startByte, other.toUTF8(), other.getSizeInBytes(), &index);
    return found < 0 ? -1 : index;
}

int64_t String::lastIndexOf (const String& other) const
{
    if (text == nullptr || other.text == nullptr)
        return -1;
    return text->lastIndexOf (*other.text);
}

bool String::startsWith (const String& other) const
{
    const size_t otherBytes = other.getSizeInBytes();
    // An empty or null prefix compares zero bytes and therefore matches, even on a null String.
    return otherBytes <= getSizeInBytes() && std::memcmp (toUTF8(), other.toUTF8(), otherBytes) == 0;
}

bool String::startsWithChar (uint32_t codePoint) const
{
    char encoded[5];
    const int n = encodeCodePoint (codePoint, encoded, true);
    // A value above U+10FFFF encodes to no bytes, and n > 0 keeps it from matching everything.
    return n > 0 && static_cast<size_t> (n) <= getSizeInBytes()
           && std::memcmp (toUTF8(), encoded, static_cast<size_t> (n)) == 0;
}

bool String::endsWith (const String& other) const
{
    if (other.textLength < 1)
        return true;
    if (other.textLength > textLength)
        return false;
    size_t offset = 0;
    // Finds where the last other.textLength code points begin. For "naïve" and "ve" that is index
    // 3, byte 4, leaving 2 bytes to compare.
    text->getPointerAt (textLength - other.textLength, &offset);
    const size_t tailBytes = getSizeInBytes() - offset;
    return tailBytes == other.getSizeInBytes() && std::memcmp (toUTF8() + offset, other.toUTF8(), tailBytes) == 0;
}

bool String::equals (const String& other) const noexcept
{
    // Null equals only null here, while operator== treats a null String and an empty one as equal.
    if (text == nullptr || other.text == nullptr)
        return text == other.text;
    return text->equals (*other.text);
}

bool String::operator== (const String& other) const noexcept
{
    const size_t size = getSizeInBytes();
    return size == other.getSizeInBytes() && std::memcmp (toUTF8(), other.toUTF8(), size) == 0;
}

bool String::operator== (const char* other) const noexcept
{
    if (other == nullptr)
        return isEmpty();
    const size_t size = getSizeInBytes();
    return std::strlen (other) == size && std::memcmp (toUTF8(), other, size) == 0;
}

bool String::equalsIgnoreCase (const String& other) const noexcept
{
    // A null String matches nothing, not even another null one.
    if (text == nullptr || other.text == nullptr)
        return false;
    // Identical bytes need no case folding.
    if (text->equals (*other.text))
        return true;
    return compareLowerCased (toUTF8(), other.toUTF8()) == 0;
}

int String::compareIgnoreCase (const char* zeroTerminatedUtf8, const String& other) noexcept
{
    return compareLowerCased (zeroTerminatedUtf8 != nullptr ? zeroTerminatedUtf8 : "", other.toUTF8());
}

String String::replace (const String& find, const String& replacement) const
{
    // An empty or null search text gives -1 too, so the loop below has a needle of at least one
    // byte and moves forward each round.
    const int64_t first = indexOf (find, 0);
    if (first < 0)
        return *this;
    if (! find.isNull() && ! replacement.isNull() && find.equals (replacement))
        return *this;

    // One pass over the own bytes: the text after each occurrence is searched as it stands, so
    // inserted text is never searched again.
    const char* source = text->getData();
    const size_t size = getSizeInBytes();
    const size_t needleBytes = find.getSizeInBytes();
    std::string working;
    working.reserve (size);
    size_t copied = 0;
    size_t startByte = 0;
    text->getPointerAt (first, &startByte);
    for (;;)
    {
        const int64_t at = findBytes (source, size, startByte, find.toUTF8(), needleBytes, nullptr);
        if (at < 0)
            break;
        working.append (source + copied, static_cast<size_t> (at) - copied);
        working.append (replacement.toUTF8(), replacement.getSizeInBytes());
        // Resuming behind the match keeps occurrences from overlapping: replacing "aa" by "b" in
        // "aaa" gives "ba".
        copied = startByte = static_cast<size_t> (at) + needleBytes;
    }
    // Adds the tail after the last occurrence.
    working.append (source + copied, size - copied);
    return String (working.data(), working.size());
}

// ---------------------------------------------------------------------------------------------
// Extracting and case folding

String String::substring (int64_t start, int64_t end) const
{
    // A null String yields an empty text here, not a null one.
    if (text == nullptr)
        return String ("");
    if (start < 0)
        start = 0;
    if (end > textLength)
        end = textLength;
    // The end is exclusive, and both limits are already clamped, so a start past the end arrives
    // here as well.
    if (end <= start)
        return String ("");
    size_t startByte = 0;
    size_t endByte = 0;
    text->getPointerAt (start, &startByte);
    // Both offsets fall on code-point boundaries, so no sequence is split. For "aéb" from 1 to 2
    // they are 1 and 3, giving the two bytes of "é".
    text->getPointerAt (end, &endByte);
    return String (text->getData() + startByte, endByte - startByte);
}

String String::substringFrom (int64_t start) const
{
    return substring (start, textLength);
}

String String::toLowerCase (const char* zeroTerminatedUtf8)
{
    uint32_t* codePoints = lowerCaseCodePoints (zeroTerminatedUtf8 != nullptr ? zeroTerminatedUtf8 : "");
    char* bytes = encodeUtf8 (codePoints);
    std::free (codePoints);
    return adoptBuffer (Text::adopt (bytes, std::strlen (bytes)));
}

String String::toLowerCase() const
{
    // The result has a buffer of its own, even when nothing changed or this String is null.
    return toLowerCase (toUTF8());
}

int32_t String::getCodePointAt (int64_t index) const noexcept
{
    return text != nullptr ? text->getCodePointAt (index) : 0;
}

// ---------------------------------------------------------------------------------------------
// Text to number

int32_t String::getIntValue() const noexcept
{
    const char* p = toUTF8();
    // Skips spaces and the control characters from tab to carriage return.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    // Takes one sign at most; in "+-5" the '-' then fails the digit test and the result is 0.
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return 0;

    // Accumulate the magnitude, saturating once past the 32-bit range.
    constexpr int64_t limit = static_cast<int64_t> (std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    // Stops at the first character that is not a digit, so "12abc" gives 12.
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        magnitude = magnitude * 10 + (*p - '0');
        // Pinning the value just above the limit keeps it there whatever digits follow, and the
        // next multiplication by ten still fits in 64 bits.
        if (magnitude > limit)
            magnitude = limit + 1;
    }
    // The limit is 2147483648, which only the negative side can hold: "-2147483648" is exact,
    // while "2147483648" becomes 2147483647.
    if (negative)
        return magnitude >= limit ? std::numeric_limits<int32_t>::min() : static_cast<int32_t> (-magnitude);
    return magnitude >= limit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t> (magnitude);
}

} // namespace Norvex
