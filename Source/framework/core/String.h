#pragma once

#include "framework/core/HeapBlock.h"
#include "framework/core/ReferenceCountedObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Norvex
{

// Encodings a text buffer can hold; the framework only ever uses UTF-8.
enum EncodingType : int
{
    EncodingUTF8 = 0
};

template <EncodingType encoding = EncodingUTF8>
class CharPointer;

// A shared, immutable, zero-terminated UTF-8 buffer. The bytes come from the C allocator and are
// released by aboutToBeDeleted (not by the destructor) when the last holder lets go.
template <>
class CharPointer<EncodingUTF8> : public ReferenceCountedObject<CharPointer<EncodingUTF8>>
{
public:
    // Takes ownership of a std::malloc'ed zero-terminated buffer of sizeInBytes bytes plus the zero.
    static CharPointer* adopt (char* mallocedBytes, size_t sizeInBytes);
    // Copies byteCount bytes and appends a terminating zero.
    static CharPointer* copyOf (const char* bytes, size_t byteCount);

    // A buffer that is never released: the holder count starts above zero and the bytes are static.
    constexpr CharPointer (const char* staticBytes, size_t byteCount, int32_t permanentHolders) noexcept
        : ReferenceCountedObject (permanentHolders), data (const_cast<char*> (staticBytes)), sizeInBytes (byteCount)
    {
    }

    ~CharPointer() override = default;

    void aboutToBeDeleted() override { releaseBuffer(); }

    // Address of the code point at a code-point index (0 or less gives the start); the byte offset
    // is stored in byteOffset when given. An index past the end gives the terminating zero.
    const char* getPointerAt (int64_t index, size_t* byteOffset = nullptr) const noexcept;

    bool sharesBufferWith (const CharPointer& other) const noexcept { return data == other.data; }

    // Code-point index of the last occurrence of the other text, or -1.
    int64_t lastIndexOf (const CharPointer& other) const noexcept;

    // Number of code points before the terminating zero.
    int64_t length() const noexcept;

    // The code point that starts at a code-point index; a stray continuation byte reads as a
    // signed 8-bit number (-128 to -65).
    int32_t getCodePointAt (int64_t index) const noexcept;

    size_t getSizeInBytes (bool includeTerminator) const noexcept { return sizeInBytes + (includeTerminator ? 1 : 0); }

    void releaseBuffer() noexcept;

    // Same byte length and same bytes.
    bool equals (const CharPointer& other) const noexcept;

    const char* getData() const noexcept { return data; }

private:
    CharPointer (char* bytes, size_t byteCount) noexcept : data (bytes), sizeInBytes (byteCount) {}

    char* data = nullptr;
    size_t sizeInBytes = 0; // bytes before the first zero byte
};

// The framework's text: a counted reference to a shared UTF-8 buffer plus the length in code
// points. Copies share the buffer; every operation that changes text builds a new buffer.
// A default String is null (no buffer); a String is empty when its length is below 1.
// All indexes and lengths are counted in code points.
class String
{
public:
    using Text = CharPointer<EncodingUTF8>;

    constexpr String() noexcept = default;

    // From zero-terminated UTF-8: decoded and encoded again (normal form). Must not be null.
    String (const char* zeroTerminatedUtf8);
    // Exactly byteCount bytes, stored unchanged; the length counts code points up to a zero byte.
    String (const char* bytes, size_t byteCount);
    // As the zero-terminated constructor (an embedded zero byte ends the text).
    String (const std::string& text);

    String (const String& other) noexcept;
    String (String&& other) noexcept;
    ~String();

    String& operator= (const String& other) noexcept;
    String& operator= (String&& other) noexcept;
    String& operator= (const char* zeroTerminatedUtf8);

    static String fromUtf8 (const char* zeroTerminatedUtf8);
    // Text read from a file or stream. Takes over a std::malloc'ed buffer of byteCount bytes plus
    // one spare byte; the text ends at the first zero byte. Well-formed UTF-8 is kept as it is (the
    // three-byte forms of U+D800 to U+DFFF included, which the framework writes); every other byte
    // is read as the Latin-1 character of its value, so no byte after it is lost and a file saved
    // in Latin-1 reads as its letters. Valid UTF-8 is kept in place: no second copy is made.
    static String adoptTextBytes (char* mallocedBytes, size_t byteCount);
    String& setFromUtf8 (const char* zeroTerminatedUtf8);

    std::string toStdString() const;
    // The bytes, zero-terminated; "" for a null String.
    const char* toUTF8() const noexcept;
    size_t getSizeInBytes() const noexcept;
    // The bytes as a view (empty for a null String); valid while this String holds its buffer.
    std::string_view toStringView() const noexcept;
    const Text* getCharPointer() const noexcept { return text; }

    int64_t length() const noexcept { return textLength; }
    bool isEmpty() const noexcept { return textLength < 1; }
    bool isNull() const noexcept { return text == nullptr; }

    // Joining. A right text of length below 1 gives this String's own text.
    String concatenate (const String& right) const;
    String operator+ (const char* right) const;

    // Searching (code-point indexes); -1 when absent. An empty text to find never matches.
    int64_t indexOf (const String& other, int64_t start = 0) const;
    int64_t lastIndexOf (const String& other) const;
    bool startsWith (const String& other) const;
    bool startsWithChar (uint32_t codePoint) const;
    bool endsWith (const String& other) const;

    // Same bytes; a null String equals only a null String.
    bool equals (const String& other) const noexcept;
    // Text comparison, a null String counting as the empty text.
    bool operator== (const String& other) const noexcept;
    bool operator== (const char* other) const noexcept;

    // False when either side is null; otherwise both lower-cased and compared byte for byte.
    // Compares code point by code point through the case table: allocates nothing.
    bool equalsIgnoreCase (const String& other) const noexcept;
    // Lower-cases both and compares the bytes as unsigned characters: -1, 0 or 1. Allocates nothing.
    static int compareIgnoreCase (const char* zeroTerminatedUtf8, const String& other) noexcept;

    String replace (const String& find, const String& replacement) const;

    String substring (int64_t start, int64_t end) const;
    String substringFrom (int64_t start) const;

    static String toLowerCase (const char* zeroTerminatedUtf8);
    String toLowerCase() const;

    // Decimal integer as an input stream reads it: leading white space, optional sign, digits;
    // 0 without digits; clamped to the 32-bit range.
    int32_t getIntValue() const noexcept;

    int32_t getCodePointAt (int64_t index) const noexcept;

    // Wraps a buffer whose holder count already includes this String, without touching the count;
    // only the program-wide constants are built this way (constant initialisation).
    enum class AlreadyHeld
    {
        yes
    };
    constexpr String (Text* heldText, int64_t codePoints, AlreadyHeld) noexcept
        : text (heldText), textLength (codePoints)
    {
    }

private:
    static String adoptBuffer (Text* newText);
    // The same when the text's code points are already counted.
    static String adoptBuffer (Text* newText, int64_t codePoints);

    Text* text = nullptr;
    int64_t textLength = 0;
};

// A String is a pointer and a length: the framework containers may move it bytewise.
template <>
struct IsBitwiseRelocatable<String> : std::true_type
{
};

// Program-wide constants (defined in CoreStatics.cpp): a String without text, and a String whose
// text is empty. Both are empty; only emptyString has a text object. Copying them allocates nothing.
extern const String nullString;
extern const String emptyString;
// The message of every success result, "OK".
extern const String okString;

// A null right operand is appended as the text "<null>".
String operator+ (const String& left, const String& right);
String operator+ (const char* left, const String& right);

// Numbers to text with a printf-style format holding one conversion. The output never depends on
// the process locale: the decimal separator is always ".".
String formatInteger (int64_t value, const char* format);
String formatUnsigned (uint64_t value, const char* format);
// A value equal to 0.0 (including -0.0) gives "0" whatever the format.
String formatDouble (const char* format, double value);

// Low-level conversions. decodeUtf8 returns a zero-terminated array of code points and encodeUtf8
// a zero-terminated byte buffer of exactly the encoded size; both are released with std::free.
uint32_t* decodeUtf8 (const char* zeroTerminatedUtf8);
char* encodeUtf8 (const uint32_t* zeroTerminatedCodePoints);
// Writes the 1 to 4 bytes of one code point (none above U+10FFFF) into out, followed by a zero
// byte when zeroTerminate is set; returns the number of code-point bytes written.
int encodeCodePoint (uint32_t codePoint, char* out, bool zeroTerminate);
// Checks the lead and continuation structure of count bytes.
bool isValidUtf8 (const unsigned char* bytes, int64_t count, bool zeroOnlyAtEnd);

// Number of continuation bytes that follow a byte when it starts a code point.
int utf8ContinuationBytes (unsigned char leadByte) noexcept;

} // namespace Norvex
