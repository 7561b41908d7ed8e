#pragma once

#include "framework/core/Result.h"
#include "framework/core/String.h"
#include "framework/core/Variant.h"

#include <string_view>

namespace Norvex::JSON
{

// Containers nested deeper than this are refused by the reader instead of exhausting the stack.
inline constexpr int maximumNestingDepth = 512;

// The reader's position in the text: it only moves forward. end points at the terminating zero.
struct Cursor
{
    const char* position = nullptr;
    const char* end = nullptr;
    int depth = 0;
};

// Writes a variant as one line of JSON text: "{ \"a\" : 1, \"b\" : [ true, null ] }". Doubles use
// six decimals (a value equal to zero is written "0"; an infinite or NaN value, which the reader
// would refuse, is written null); strings escape only backslashes and double
// quotes; member names and texts are written byte for byte; a string variant whose String is
// null is written null, one whose String is empty is written "".
String write (const Variant& value);

// Reads a document whose root is an object or an array into value. Empty text or white space
// only gives a null value and "OK"; text after the root is not examined. On failure the Result
// carries the first error's message and value holds what was read before it.
Result parse (const String& text, Variant& value);

// Readers of one object (called after its "{"), one array (after its "[") and one value.
void parseObject (Result& result, Cursor& cursor, Variant& value);
void parseArray (Result& result, Cursor& cursor, Variant& value);
void parseValue (Result& result, Cursor& cursor, Variant& value);

// The steps the object reader is made of, for readers of one document shape that keep its rules.
// Moves past spaces, tabs, line feeds, vertical tabs, form feeds and returns.
void skipWhiteSpace (Cursor& cursor) noexcept;
// Reads a member's name and the ':' after it, the cursor at the name's opening '"'. The name is
// the bytes between the quotes as written (a view of the text); anything before the ':' is
// passed over. False, with the object reader's message in result, when there is none.
bool readMemberName (Result& result, Cursor& cursor, std::string_view& name);

} // namespace Norvex::JSON
