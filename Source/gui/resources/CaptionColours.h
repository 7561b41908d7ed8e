#pragma once

#include "gui/resources/ResourceTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

// The colours the generator prints the panels' names and captions in: each on the ground it stands
// on (a pedal's body, the amplifier head's plate or tolex, a view's face), in the panel's own text
// colour when that reads at 4.5:1 or better against the ground, else in black or white, whichever
// reads better (one of them always reaches 4.58:1). Plain integer colour arithmetic, as the
// generator draws the grounds.
namespace CorvaneResources
{
namespace CaptionColours
{
constexpr double minimumContrast = 4.5;

constexpr std::uint32_t argb (std::uint32_t alpha, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return (alpha << 24) | (r << 16) | (g << 8) | b;
}
constexpr std::uint32_t channel (std::uint32_t colour, int shift)
{
    return (colour >> shift) & 0xffu;
}

// As the generator's graphics turn a colour lighter or darker by an amount (the same rounding).
inline std::uint32_t brighter (std::uint32_t colour, float amount)
{
    const float keep = 1.0f / (1.0f + amount);
    const auto lift = [keep] (std::uint32_t c)
    { return static_cast<std::uint32_t> (static_cast<std::uint8_t> (255.0f - keep * static_cast<float> (255 - c))); };
    return argb (channel (colour, 24), lift (channel (colour, 16)), lift (channel (colour, 8)),
                 lift (channel (colour, 0)));
}
inline std::uint32_t darker (std::uint32_t colour, float amount)
{
    const float keep = 1.0f / (1.0f + amount);
    const auto drop = [keep] (std::uint32_t c)
    { return static_cast<std::uint32_t> (static_cast<std::uint8_t> (keep * static_cast<float> (c))); };
    return argb (channel (colour, 24), drop (channel (colour, 16)), drop (channel (colour, 8)),
                 drop (channel (colour, 0)));
}

// Relative luminance of an opaque sRGB colour (0 black to 1 white).
inline double luminance (std::uint32_t colour)
{
    const auto linear = [] (std::uint32_t c)
    {
        const double v = static_cast<double> (c) / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (channel (colour, 16)) + 0.7152 * linear (channel (colour, 8))
           + 0.0722 * linear (channel (colour, 0));
}

inline double contrast (std::uint32_t a, std::uint32_t b)
{
    const double la = luminance (a);
    const double lb = luminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

// `preferred` when it reads well on the ground, else black or white, whichever reads better.
inline std::uint32_t readableOn (std::uint32_t ground, std::uint32_t preferred)
{
    if (contrast (preferred, ground) >= minimumContrast)
        return preferred;
    return contrast (black, ground) >= contrast (white, ground) ? black : white;
}

// The amplifier views' head: tolex over (205, 96) to (945, 268), its control plate 12 in from the
// sides and bottom and 48 from the top.
constexpr float headTop = 96.0f;
constexpr float headBottom = 268.0f;
constexpr float plateTop = headTop + 12.0f + 36.0f;
constexpr float plateBottom = headBottom - 12.0f;

inline bool isAmplifierView (const ResourceRow& row)
{
    return std::string_view (row.name).starts_with ("Amp&CabView");
}
inline bool hasDarkFace (const ResourceRow& row)
{
    return luminance (row.face) < 0.18;
}
inline std::uint32_t tolexOf (const ResourceRow& row)
{
    return hasDarkFace (row) ? brighter (row.face, 0.35f) : darker (row.face, 0.25f);
}
inline std::uint32_t plateOf (const ResourceRow& row)
{
    return hasDarkFace (row) ? brighter (row.face, 0.8f) : darker (row.face, 0.5f);
}

// The ground under a caption whose centre lies at this design y of the picture (design units as
// the picture's rows count them: its pixels for the views, 0.35 of them for the pedals).
inline std::uint32_t groundAt (const ResourceRow& row, float designY)
{
    if (isAmplifierView (row) && designY >= headTop && designY < headBottom)
        return designY >= plateTop && designY < plateBottom ? plateOf (row) : tolexOf (row);
    if (row.recipe == Recipe::bands)
    {
        const float quarter = static_cast<float> (row.frameHeight) / 4.0f;
        return designY >= quarter && designY < 3.0f * quarter ? row.face : row.accent;
    }
    return row.face;
}

// The text colour the panel's own style asks for: the accent on a pedal body, otherwise a light grey
// on a dark face and a dark grey on a light one.
inline std::uint32_t styledText (const ResourceRow& row)
{
    if (row.recipe == Recipe::pedalBody)
        return row.accent;
    return hasDarkFace (row) ? 0xffd8d8d8u : 0xff202020u;
}

inline std::uint32_t captionColour (const ResourceRow& row, float designY)
{
    return readableOn (groundAt (row, designY), styledText (row));
}
} // namespace CaptionColours
} // namespace CorvaneResources
