/*
 * Lower-cases a code point by looking it up in two constant tables: pairs with a target of their
 * own, and ranges that share one offset. ASCII is answered by arithmetic before either table is
 * read. Both tables are scanned from the start, so a code point found in neither costs a full pass
 * and comes back as it was. There is no mutable state, so calls from several threads need no lock.
 */
#include "framework/core/CharacterTable.h"

#include <iterator>

namespace Norvex
{

namespace
{

// How a range of the table maps its code points.
enum class Step : uint8_t
{
    // Even and Odd serve alphabets where capital and small letters alternate: in 0x0100 to 0x012E
    // only the even values are capitals, so 0x0100 maps to 0x0101 and 0x0101 is left alone.
    All,  // every code point of the range
    Even, // only the even code points of the range
    Odd,  // only the odd code points of the range
};

// Both ends are inclusive, and the offset is added to the code point; it is negative where the
// small letters come first, as in 0x1F08 - 8 = 0x1F00.
struct ShiftedRange
{
    uint32_t first;
    uint32_t last;
    Step step;
    int32_t offset;
};

// Ranges must not overlap, because the first one that holds the code point decides. Gaps are
// deliberate: 0x00D7, the multiplication sign, sits between two ranges of letters and must stay
// unchanged.
constexpr ShiftedRange shiftedRanges[] = {
    { 0x0041, 0x005A, Step::All, 0x20 }, { 0x00C0, 0x00D6, Step::All, 0x20 }, { 0x00D8, 0x00DE, Step::All, 0x20 },
    { 0x0100, 0x012E, Step::Even, 1 },   { 0x0132, 0x0136, Step::Even, 1 },   { 0x0139, 0x0147, Step::Odd, 1 },
    { 0x014A, 0x0176, Step::Even, 1 },   { 0x0179, 0x017D, Step::Odd, 1 },    { 0x0182, 0x0182, Step::All, 1 },
    { 0x0184, 0x0184, Step::All, 1 },    { 0x0187, 0x0187, Step::All, 1 },    { 0x018B, 0x018B, Step::All, 1 },
    { 0x0191, 0x0191, Step::All, 1 },    { 0x0198, 0x0198, Step::All, 1 },    { 0x01A0, 0x01A4, Step::Even, 1 },
    { 0x01A7, 0x01A7, Step::All, 1 },    { 0x01AC, 0x01AC, Step::All, 1 },    { 0x01AF, 0x01AF, Step::All, 1 },
    { 0x01B3, 0x01B3, Step::All, 1 },    { 0x01B5, 0x01B5, Step::All, 1 },    { 0x01B8, 0x01B8, Step::All, 1 },
    { 0x01BC, 0x01BC, Step::All, 1 },    { 0x01CB, 0x01DB, Step::Odd, 1 },    { 0x01DE, 0x01EE, Step::Even, 1 },
    { 0x01F4, 0x01F4, Step::All, 1 },    { 0x01FA, 0x0216, Step::Even, 1 },   { 0x0388, 0x038A, Step::All, 0x25 },
    { 0x038E, 0x038F, Step::All, 0x3F }, { 0x0391, 0x03A1, Step::All, 0x20 }, { 0x03A3, 0x03AB, Step::All, 0x20 },
    { 0x03E2, 0x03EE, Step::Even, 1 },   { 0x0401, 0x040C, Step::All, 0x50 }, { 0x040E, 0x040F, Step::All, 0x50 },
    { 0x0410, 0x042F, Step::All, 0x20 }, { 0x0460, 0x0480, Step::Even, 1 },   { 0x0490, 0x04BE, Step::Even, 1 },
    { 0x04C1, 0x04C1, Step::All, 1 },    { 0x04C3, 0x04C3, Step::All, 1 },    { 0x04C7, 0x04C7, Step::All, 1 },
    { 0x04CB, 0x04CB, Step::All, 1 },    { 0x04D0, 0x04EA, Step::Even, 1 },   { 0x04EE, 0x04F4, Step::Even, 1 },
    { 0x04F8, 0x04F8, Step::All, 1 },    { 0x0531, 0x0556, Step::All, 0x30 }, { 0x10A0, 0x10C5, Step::All, 0x30 },
    { 0x1E00, 0x1E94, Step::Even, 1 },   { 0x1EA0, 0x1EF8, Step::Even, 1 },   { 0x1F08, 0x1F0F, Step::All, -8 },
    { 0x1F18, 0x1F1D, Step::All, -8 },   { 0x1F28, 0x1F2F, Step::All, -8 },   { 0x1F38, 0x1F3F, Step::All, -8 },
    { 0x1F48, 0x1F4D, Step::All, -8 },   { 0x1F59, 0x1F5F, Step::Odd, -8 },   { 0x1F68, 0x1F6F, Step::All, -8 },
    { 0x1F88, 0x1F8F, Step::All, -8 },   { 0x1F98, 0x1F9F, Step::All, -8 },   { 0x1FA8, 0x1FAF, Step::All, -8 },
    { 0x1FB8, 0x1FB9, Step::All, -8 },   { 0x1FD8, 0x1FD9, Step::All, -8 },   { 0x1FE8, 0x1FE9, Step::All, -8 },
    { 0x24B6, 0x24CF, Step::All, 0x1A }, { 0xFF21, 0xFF3A, Step::All, 0x20 },
};

struct SingleMapping
{
    uint32_t from;
    uint32_t to;
};

// Several sources may share a target: 0x01C4 and 0x01C5 both become 0x01C6. None of these sources
// is held by a shifted range, so an entry added here should not be covered there as well.
constexpr SingleMapping singleMappings[] = {
    { 0x0130, 0x0069 }, { 0x0178, 0x00FF }, { 0x0181, 0x0253 }, { 0x0186, 0x0254 }, { 0x018A, 0x0257 },
    { 0x018E, 0x0258 }, { 0x018F, 0x0259 }, { 0x0190, 0x025B }, { 0x0193, 0x0260 }, { 0x0194, 0x0263 },
    { 0x0196, 0x0269 }, { 0x0197, 0x0268 }, { 0x019C, 0x026F }, { 0x019D, 0x0272 }, { 0x019F, 0x0275 },
    { 0x01A9, 0x0283 }, { 0x01AE, 0x0288 }, { 0x01B1, 0x028A }, { 0x01B2, 0x028B }, { 0x01B7, 0x0292 },
    { 0x01C4, 0x01C6 }, { 0x01C5, 0x01C6 }, { 0x01C7, 0x01C9 }, { 0x01C8, 0x01C9 }, { 0x01CA, 0x01CC },
    { 0x01F1, 0x01F3 }, { 0x0386, 0x03AC }, { 0x038C, 0x03CC },
};

bool rangeHolds (const ShiftedRange& range, uint32_t codePoint) noexcept
{
    if (codePoint < range.first || codePoint > range.last)
        return false;
    switch (range.step)
    {
        case Step::Even: return (codePoint & 1u) == 0;
        case Step::Odd: return (codePoint & 1u) == 1;
        case Step::All: break;
    }
    return true;
}

} // namespace

uint32_t toLowerCaseCodePoint (uint32_t codePoint) noexcept
{
    if (codePoint < 0x41)
        return codePoint;
    // From here on ASCII never reaches the tables: 0x41 becomes 0x61, while 0x5B to 0x7F return
    // unchanged.
    if (codePoint <= 0x7F)
        return codePoint <= 0x5A ? codePoint + 0x20 : codePoint;

    for (const auto& mapping : singleMappings)
        if (mapping.from == codePoint)
            return mapping.to;

    // The sum is made in a signed 64-bit type so that a negative offset subtracts.
    for (const auto& range : shiftedRanges)
        if (rangeHolds (range, codePoint))
            return static_cast<uint32_t> (static_cast<int64_t> (codePoint) + range.offset);

    return codePoint;
}

} // namespace Norvex
