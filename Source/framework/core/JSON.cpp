#include "framework/core/JSON.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    // Backslashes are doubled and double quotes get a backslash, in one pass.
    for (size_t i = 0; i < size; ++i)
    {
        if (bytes[i] == '\\' || bytes[i] == '"')
            out += '\\';
        out += bytes[i];
    }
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

int hexValue (char c) noexcept
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The "\uXXXX" sequence at p (inside [p, end)) as a number, or -1 when it is too close to the end
// or its four characters are not all hexadecimal digits.
int32_t escapeValueAt (const char* p, const char* end) noexcept
{
    if (end - p < 6 || p[0] != '\\' || p[1] != 'u')
        return -1;
    int32_t number = 0;
    for (int k = 2; k < 6; ++k)
    {
        if (! isHexDigit (static_cast<unsigned char> (p[k])))
            return -1;
        number = number * 16 + hexValue (p[k]);
    }
    return number;
}

// The four digits of a sequence as they are written (so "00e9" and "00E9" differ).
uint32_t escapeKey (const char* p) noexcept
{
    uint32_t key = 0;
    std::memcpy (&key, p + 2, sizeof (key));
    return key;
}

void appendEscapeValue (std::string& out, int32_t number)
{
    char encoded[5] = {};
    if (number != 0) // the value 0 is removed
        out.append (encoded, static_cast<size_t> (encodeCodePoint (static_cast<uint32_t> (number), encoded, false)));
}

// Decodes the "\uXXXX" sequences of one piece of a string body (a piece holds no backslash pair)
// in one pass from the left. Each decoded sequence stands for every occurrence of the same six
// characters in the piece. The first "\u" that is too close to the end of the piece or not followed
// by four hexadecimal digits stops the decoding: the rest of the piece is kept as it is, except for
// occurrences of sequences already decoded.
void appendDecodedPiece (std::string& out, const char* p, const char* end)
{
    std::vector<uint32_t> decoded;
    for (; p < end; ++p)
    {
        if (*p != '\\' || end - p < 2 || p[1] != 'u')
        {
            out += *p;
            continue;
        }
        const int32_t number = escapeValueAt (p, end);
        if (number < 0)
            break;
        decoded.push_back (escapeKey (p));
        appendEscapeValue (out, number);
        p += 5;
    }
    if (p >= end)
        return;

    std::sort (decoded.begin(), decoded.end());
    for (; p < end; ++p)
    {
        const int32_t number = escapeValueAt (p, end);
        if (number >= 0 && std::binary_search (decoded.begin(), decoded.end(), escapeKey (p)))
        {
            appendEscapeValue (out, number);
            p += 5;
        }
        else
            out += *p;
    }
}

// Replaces every occurrence of find (two bytes) by the single byte replacement, from the left,
// never searching replaced text again.
void replacePairs (std::string& text, const char* find, char replacement)
{
    size_t kept = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == find[0] && i + 1 < text.size() && text[i + 1] == find[1])
        {
            text[kept++] = replacement;
            ++i;
        }
        else
            text[kept++] = text[i];
    }
    text.resize (kept);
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

    // An escaped backslash must never start a "\u" sequence: the body is split at every backslash
    // pair first (from the left), and each pair is kept as it is.
    std::string joined;
    joined.reserve (body.getSizeInBytes());
    const char* const bodyEnd = body.toUTF8() + body.getSizeInBytes();
    const char* pieceStart = body.toUTF8();
    for (const char* q = pieceStart; q < bodyEnd; ++q)
    {
        if (*q == '\\' && q + 1 < bodyEnd && q[1] == '\\')
        {
            appendDecodedPiece (joined, pieceStart, q);
            joined += "\\\\";
            pieceStart = ++q + 1;
        }
    }
    appendDecodedPiece (joined, pieceStart, bodyEnd);

    // The joined text is encoded again, then the escaped quotes and backslashes lose their backslash.
    std::string text = String (joined.c_str()).toStdString();
    replacePairs (text, "\\\"", '"');
    replacePairs (text, "\\\\", '\\');
    value = Variant (String (text.data(), text.size()));
    result = Result::ok();
}

// The value of a short plain number, [+-]digits or [+-]digits.digits with at most 15 digits, as the
// general reading gives it, without its checks: the digits make an integer below 2^53 and a power
// of ten up to 10^15 is exact, so one division rounds as the full conversion does, and an integer
// of at most 9 digits is what the integer reading gives. False for any other token.
bool readShortNumber (const char* first, const char* last, Variant& value)
{
    static constexpr double powersOfTen[] = { 1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
    const char* p = first;
    const bool negative = p < last && *p == '-';
    if (p < last && (*p == '-' || *p == '+'))
        ++p;
    int64_t mantissa = 0;
    int digits = 0;
    int fractionDigits = -1; // no point
    for (; p < last; ++p)
    {
        if (*p == '.' && fractionDigits < 0 && digits > 0)
        {
            fractionDigits = 0;
            continue;
        }
        if (! isDigit (*p) || ++digits > 15)
            return false;
        mantissa = mantissa * 10 + (*p - '0');
        if (fractionDigits >= 0)
            ++fractionDigits;
    }
    if (digits == 0 || fractionDigits == 0)
        return false;
    if (fractionDigits < 0)
    {
        if (digits > 9)
            return false;
        value = Variant (static_cast<int32_t> (negative ? -mantissa : mantissa));
        return true;
    }
    const double number = static_cast<double> (mantissa) / powersOfTen[fractionDigits];
    value = Variant (negative ? -number : number);
    return true;
}

void parseNumber (Result& result, Cursor& cursor, Variant& value)
{
    const char* p = cursor.position;
    while (p < cursor.end && ! isNumberTerminator (*p))
        ++p;
    if (readShortNumber (cursor.position, p, value))
    {
        cursor.position = p;
        result = Result::ok();
        return;
    }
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

// Finds the member of a name while an object is read, so that a repeated name replaces the earlier
// value in its place: a walk over few members, a hash index of the names once there are more.
class MemberFinder
{
public:
    int find (const Array<NamedVariant>& members, std::string_view name)
    {
        if (members.size() <= walkedMembers)
        {
            for (int i = 0; i < members.size(); ++i)
                if (members[i].name.toStringView() == name)
                    return i;
            return -1;
        }
        for (; indexed < members.size(); ++indexed)
            index.emplace (members[indexed].name.toStringView(), indexed);
        const auto found = index.find (name);
        return found != index.end() ? found->second : -1;
    }

private:
    static constexpr int walkedMembers = 8;
    std::unordered_map<std::string_view, int> index; // views of the members' own name texts
    int indexed = 0;
};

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

void skipWhiteSpace (Cursor& cursor) noexcept
{
    while (cursor.position < cursor.end && isWhiteSpace (*cursor.position))
        ++cursor.position;
}

bool readMemberName (Result& result, Cursor& cursor, std::string_view& name)
{
    if (atEnd (cursor) || *cursor.position != '"')
    {
        fail (result, "Expected object member declaration.");
        return false;
    }
    const char* nameStart = ++cursor.position;
    const char* nameEnd =
        static_cast<const char*> (std::memchr (nameStart, '"', static_cast<size_t> (cursor.end - nameStart)));
    if (nameEnd == nullptr)
    {
        fail (result, "Expected terminating \" char.");
        return false;
    }
    if (nameEnd == nameStart)
    {
        fail (result, "Expected object member declaration.");
        return false;
    }
    name = std::string_view (nameStart, static_cast<size_t> (nameEnd - nameStart));
    cursor.position = nameEnd + 1;

    skipWhiteSpace (cursor);
    const char* colon = static_cast<const char*> (
        std::memchr (cursor.position, ':', static_cast<size_t> (cursor.end - cursor.position)));
    if (colon == nullptr)
    {
        fail (result, "Expected ':' char.");
        return false;
    }
    cursor.position = colon + 1;
    return true;
}

void parseObject (Result& result, Cursor& cursor, Variant& value)
{
    value.setEmptyObject();
    MemberFinder finder;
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
        std::string_view name;
        if (! readMemberName (result, cursor, name))
        {
            value.setNull();
            return;
        }

        // The value is read in its place, so no finished subtree is ever copied.
        auto& members = *value.getMembers();
        const int existing = finder.find (members, name);
        if (existing >= 0)
        {
            Variant memberValue;
            parseValue (result, cursor, memberValue);
            if (result.failed())
                return;
            members[existing].value = std::move (memberValue);
        }
        else
        {
            members.add (NamedVariant (String (name.data(), name.size()), Variant()));
            parseValue (result, cursor, members.getLast().value);
            if (result.failed())
            {
                members.removeLast(); // the failed member is not added
                return;
            }
        }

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

        // The element is read in its place, so no finished subtree is ever copied.
        auto& elements = *value.getElements();
        elements.add (Variant());
        parseValue (result, cursor, elements.getLast());
        if (result.failed())
        {
            elements.removeLast(); // the failed element is not added
            return;
        }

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
