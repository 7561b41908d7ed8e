#include "framework/core/JSON.h"

#include "framework/core/StringTokenizer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace Norvex::JSON
{

namespace
{

// ---------------------------------------------------------------------------------------------
// Writing

void writeValue (std::string& out, const Variant& value);

void writeString (std::string& out, const String& text)
{
    if (text.isNull())
    {
        out += "null";
        return;
    }
    out += '"';
    const char* bytes = text.toUTF8();
    const size_t size = text.getSizeInBytes();
    if (std::memchr (bytes, '\\', size) == nullptr && std::memchr (bytes, '"', size) == nullptr)
    {
        out.append (bytes, size);
        out += '"';
        return;
    }
    // Backslashes are doubled first, then double quotes get their backslash.
    const String escaped = text.replace (String ("\\"), String ("\\\\")).replace (String ("\""), String ("\\\""));
    out.append (escaped.toUTF8(), escaped.getSizeInBytes());
    out += '"';
}

void writeValue (std::string& out, const Variant& value)
{
    switch (value.getType())
    {
        case Variant::Type::Boolean: out += value.getBool() ? "true" : "false"; return;
        case Variant::Type::Integer: out += formatInteger (value.getInt(), "%i").toUTF8(); return;
        case Variant::Type::Double:
            // The reader refuses "inf" and "nan": a value that is not finite is written as null.
            out += std::isfinite (value.getDouble()) ? formatDouble ("%f", value.getDouble()).toUTF8() : "null";
            return;
        case Variant::Type::String: writeString (out, value.getString()); return;
        case Variant::Type::Array:
        {
            out += "[ ";
            const auto& elements = *value.getElements();
            for (int i = 0; i < elements.size(); ++i)
            {
                if (i > 0)
                    out += ", ";
                writeValue (out, elements[i]);
            }
            out += " ]";
            return;
        }
        case Variant::Type::Object:
        {
            out += "{ ";
            const auto& members = *value.getMembers();
            for (int i = 0; i < members.size(); ++i)
            {
                if (i > 0)
                    out += ", ";
                out += '"';
                out.append (members[i].name.toUTF8(), members[i].name.getSizeInBytes());
                out += "\" : ";
                writeValue (out, members[i].value);
            }
            out += " }";
            return;
        }
        default: out += "null"; return;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading helpers

bool isWhiteSpace (char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

void skipWhiteSpace (Cursor& cursor) noexcept
{
    while (cursor.position < cursor.end && isWhiteSpace (*cursor.position))
        ++cursor.position;
}

bool atEnd (const Cursor& cursor) noexcept
{
    return cursor.position >= cursor.end;
}

void fail (Result& result, const char* message)
{
    result = Result::fail (String (message));
}

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isHexDigit (uint32_t c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isNumberTerminator (char c) noexcept
{
    return c == 0 || isWhiteSpace (c) || c == ',' || c == '}' || c == ']';
}

// Whether an input stream reading a double from the token succeeds and consumes all of it:
// optional sign, digits with an optional point (at least one digit), an optional exponent with at
// least one digit, and a magnitude that does not overflow (an underflow reads as zero). The value
// is converted without regard to the process locale.
bool readStreamDouble (const std::string& token, double& value)
{
    size_t i = 0;
    const size_t n = token.size();
    bool negative = false;
    if (i < n && (token[i] == '+' || token[i] == '-'))
        negative = token[i++] == '-';

    // Decimal exponent of the first non-zero mantissa digit, to tell overflow from underflow.
    bool foundSignificant = false;
    int64_t significantExponent = 0;
    int64_t integerDigits = 0;
    int64_t firstSignificantInteger = -1;
    for (; i < n && isDigit (token[i]); ++i, ++integerDigits)
        if (! foundSignificant && token[i] != '0')
        {
            foundSignificant = true;
            firstSignificantInteger = integerDigits;
        }
    if (foundSignificant)
        significantExponent = integerDigits - 1 - firstSignificantInteger;

    int64_t fractionDigits = 0;
    if (i < n && token[i] == '.')
        for (++i; i < n && isDigit (token[i]); ++i)
        {
            ++fractionDigits;
            if (! foundSignificant && token[i] != '0')
            {
                foundSignificant = true;
                significantExponent = -fractionDigits;
            }
        }
    if (integerDigits + fractionDigits == 0)
        return false;

    int64_t exponent = 0;
    if (i < n && (token[i] == 'e' || token[i] == 'E'))
    {
        ++i;
        bool negativeExponent = false;
        if (i < n && (token[i] == '+' || token[i] == '-'))
            negativeExponent = token[i++] == '-';
        size_t exponentDigits = 0;
        for (; i < n && isDigit (token[i]); ++i, ++exponentDigits)
            if (exponent < 1000000)
                exponent = exponent * 10 + (token[i] - '0');
        if (exponentDigits == 0)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return false;

    const char* first = token.data() + (token[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars (first, token.data() + n, value);
    if (error == std::errc() && end == token.data() + n)
        return true;
    if (error != std::errc::result_out_of_range || ! foundSignificant)
        return false;
    if (significantExponent + exponent > 0)
        return false; // overflow: the stream fails
    value = negative ? -0.0 : 0.0;
    return true;
}

bool matchesWord (const Cursor& cursor, const char* word) noexcept
{
    const size_t length = std::strlen (word);
    return static_cast<size_t> (cursor.end - cursor.position) >= length
           && std::memcmp (cursor.position, word, length) == 0;
}

// Replaces the "\uXXXX" sequences of one piece of a string body (see parseString).
String decodeUnicodeEscapes (const String& piece)
{
    String text = piece;
    const String escapeStart ("\\u");
    for (;;)
    {
        const int64_t at = text.indexOf (escapeStart, 0);
        if (at < 0 || text.length() - at < 6)
            return text;
        uint32_t number = 0;
        for (int64_t k = at + 2; k < at + 6; ++k)
        {
            const auto c = static_cast<uint32_t> (text.getCodePointAt (k));
            if (! isHexDigit (c))
                return text; // this piece keeps its remaining sequences
            number = number * 16 + static_cast<uint32_t> (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        char encoded[5] = {};
        const int size = number == 0 ? 0 : encodeCodePoint (number, encoded, true);
        text = text.replace (text.substring (at, at + 6), String (encoded, static_cast<size_t> (size)));
    }
}

void parseString (Result& result, Cursor& cursor, Variant& value)
{
    const char* bodyStart = ++cursor.position;
    const char* p = bodyStart;
    bool hasBackslash = false;
    for (;;)
    {
        if (p >= cursor.end)
        {
            value.setNull();
            fail (result, "Expected end of string character '\"'.");
            return;
        }
        if (*p == '"')
            break;
        if (*p == '\\')
        {
            hasBackslash = true;
            ++p;
            if (p >= cursor.end)
                continue; // reported as the end of the string above
            if (*p == 'u')
            {
                if (cursor.end - (p + 1) < 4)
                {
                    value.setNull();
                    fail (result, "Invalid unicode escaping sequence.");
                    return;
                }
            }
            else if (*p != '"' && *p != '\\')
            {
                value.setNull();
                fail (result, "Invalid character escaping sequence.");
                return;
            }
        }
        ++p;
    }

    const String body (bodyStart, static_cast<size_t> (p - bodyStart));
    cursor.position = p + 1;

    if (! hasBackslash)
    {
        value = Variant (body);
        result = Result::ok();
        return;
    }

    // An escaped backslash must never start a "\u" sequence: split at every backslash pair first.
    const String backslashPair ("\\\\");
    std::string joined;
    StringTokenizer pieces (body, backslashPair, true);
    while (pieces.hasMoreTokens())
    {
        const String piece = decodeUnicodeEscapes (pieces.nextToken());
        joined.append (piece.toUTF8(), piece.getSizeInBytes());
    }
    const String text =
        String (joined.c_str()).replace (String ("\\\""), String ("\"")).replace (backslashPair, String ("\\"));
    value = Variant (text);
    result = Result::ok();
}

void parseNumber (Result& result, Cursor& cursor, Variant& value)
{
    const char* p = cursor.position;
    while (p < cursor.end && ! isNumberTerminator (*p))
        ++p;
    const std::string token (cursor.position, p);

    double number = 0.0;
    if (! readStreamDouble (token, number))
    {
        value.setNull();
        result = Result::fail (String ("Number format not valid: ") + token.c_str());
        return;
    }
    if (token.find_first_of (".eE") == std::string::npos)
        value = Variant (String (token).getIntValue());
    else
        value = Variant (number);
    cursor.position = p;
    result = Result::ok();
}

// Entering a container: refuses documents nested deeper than the stack can safely take.
bool enterContainer (Result& result, Cursor& cursor, Variant& value)
{
    if (cursor.depth >= maximumNestingDepth)
    {
        value.setNull();
        result = Result::fail (String ("Nesting too deep: more than ") + formatInteger (maximumNestingDepth, "%i")
                               + " levels of objects and arrays.");
        return false;
    }
    ++cursor.depth;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------

String write (const Variant& value)
{
    std::string out;
    out.reserve (128);
    writeValue (out, value);
    // The bytes are kept as written. Decoding them again would end the whole document at the
    // first byte 0xF8-0xFF or overlong zero inside a member name or string that was read
    // unchanged, and the text would no longer read back. Text that is valid UTF-8 is the same
    // either way.
    return String (out.data(), out.size());
}

Result parse (const String& text, Variant& value)
{
    Cursor cursor { text.toUTF8(), text.toUTF8() + text.getSizeInBytes(), 0 };
    skipWhiteSpace (cursor);
    if (atEnd (cursor))
    {
        value.setNull();
        return Result::ok();
    }

    Result result = Result::ok();
    if (*cursor.position == '{')
    {
        ++cursor.position;
        if (enterContainer (result, cursor, value))
            parseObject (result, cursor, value);
        return result;
    }
    if (*cursor.position == '[')
    {
        ++cursor.position;
        if (enterContainer (result, cursor, value))
            parseArray (result, cursor, value);
        return result;
    }
    return Result::fail (String ("Not a valid JSON root."));
}

void parseObject (Result& result, Cursor& cursor, Variant& value)
{
    value.setEmptyObject();
    for (;;)
    {
        skipWhiteSpace (cursor);
        if (atEnd (cursor))
        {
            value.setNull();
            fail (result, "Unexpected end-of-input in object declaration");
            return;
        }
        if (*cursor.position == '}')
        {
            ++cursor.position;
            --cursor.depth;
            result = Result::ok();
            return;
        }
        if (*cursor.position != '"')
        {
            value.setNull();
            fail (result, "Expected object member declaration.");
            return;
        }

        const char* nameStart = ++cursor.position;
        const char* nameEnd =
            static_cast<const char*> (std::memchr (nameStart, '"', static_cast<size_t> (cursor.end - nameStart)));
        if (nameEnd == nullptr)
        {
            value.setNull();
            fail (result, "Expected terminating \" char.");
            return;
        }
        if (nameEnd == nameStart)
        {
            value.setNull();
            fail (result, "Expected object member declaration.");
            return;
        }
        const String name (nameStart, static_cast<size_t> (nameEnd - nameStart));
        cursor.position = nameEnd + 1;

        skipWhiteSpace (cursor);
        const char* colon = static_cast<const char*> (
            std::memchr (cursor.position, ':', static_cast<size_t> (cursor.end - cursor.position)));
        if (colon == nullptr)
        {
            value.setNull();
            fail (result, "Expected ':' char.");
            return;
        }
        cursor.position = colon + 1;

        Variant memberValue;
        parseValue (result, cursor, memberValue);
        if (result.failed())
            return;
        value.setProperty (name, memberValue);

        skipWhiteSpace (cursor);
        const char next = atEnd (cursor) ? 0 : *cursor.position++;
        if (next == '}')
        {
            --cursor.depth;
            result = Result::ok();
            return;
        }
        if (next != ',')
        {
            value.setNull();
            fail (result, "Expected object member declaration.");
            return;
        }
    }
}

void parseArray (Result& result, Cursor& cursor, Variant& value)
{
    value.setEmptyArray();
    for (;;)
    {
        skipWhiteSpace (cursor);
        if (atEnd (cursor))
        {
            value.setNull();
            fail (result, "Unexpected end-of-input in object declaration.");
            return;
        }
        if (*cursor.position == ']')
        {
            ++cursor.position;
            --cursor.depth;
            result = Result::ok();
            return;
        }

        Variant element;
        parseValue (result, cursor, element);
        if (result.failed())
            return;
        value.getElements()->add (element);

        skipWhiteSpace (cursor);
        const char next = atEnd (cursor) ? 0 : *cursor.position++;
        if (next == ']')
        {
            --cursor.depth;
            result = Result::ok();
            return;
        }
        if (next != ',')
        {
            value.setNull();
            fail (result, "Expected end of array character ']'.");
            return;
        }
    }
}

void parseValue (Result& result, Cursor& cursor, Variant& value)
{
    skipWhiteSpace (cursor);
    const char c = atEnd (cursor) ? 0 : *cursor.position;
    switch (c)
    {
        case '{':
            ++cursor.position;
            if (enterContainer (result, cursor, value))
                parseObject (result, cursor, value);
            return;
        case '[':
            ++cursor.position;
            if (enterContainer (result, cursor, value))
                parseArray (result, cursor, value);
            return;
        case 't':
            value = Variant (true);
            if (matchesWord (cursor, "true"))
                cursor.position += 4;
            result = Result::ok();
            return;
        case 'f':
            value = Variant (false);
            if (matchesWord (cursor, "false"))
                cursor.position += 5;
            result = Result::ok();
            return;
        case 'n':
            value.setNull();
            if (matchesWord (cursor, "null"))
                cursor.position += 4;
            result = Result::ok();
            return;
        case '"': parseString (result, cursor, value); return;
        default: break;
    }
    if (c == '+' || c == '-' || isDigit (c))
    {
        parseNumber (result, cursor, value);
        return;
    }
    value.setNull();
    fail (result, "Unexpected value.");
}

} // namespace Norvex::JSON
