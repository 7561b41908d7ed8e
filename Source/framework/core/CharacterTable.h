#pragma once

#include <cstdint>

namespace Norvex
{

// Lower-case form of one code point from the framework's fixed case table; code points the table
// does not list are returned unchanged. One code point always maps to exactly one.
uint32_t toLowerCaseCodePoint (uint32_t codePoint) noexcept;

} // namespace Norvex
