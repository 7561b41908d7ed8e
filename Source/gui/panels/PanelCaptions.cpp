#include "gui/panels/PanelCaptions.h"

#include "gui/fonts/CorvaneFonts.h"
#include "gui/resources/CaptionColours.h"
#include "gui/resources/PanelArt.h"

#include <algorithm>
#include <cmath>

namespace PanelCaptions
{
namespace
{
const CorvaneResources::ResourceRow* rowOf (const juce::String& picture)
{
    for (const auto& row : CorvaneResources::resourceTable)
        if (picture == row.name)
            return &row;
    return nullptr;
}

// A caption's centre and height in the picture's design units.
struct Spot
{
    juce::String text;
    float x;
    float y;
    float height;
};

std::vector<Spot> spotsOf (const CorvaneResources::PanelArt& panel, float designCentre)
{
    std::vector<Spot> spots;
    for (const auto& spot : panel.spots)
    {
        const float height = spot.height > 0.0f ? spot.height : panel.captionHeight;
        const float offset = spot.reach + 2.0f + height * 0.5f;
        spots.push_back ({ juce::String::fromUTF8 (CorvaneResources::captionOf (panel, spot).c_str()),
                           spot.fromCentre ? designCentre + spot.x : spot.x,
                           static_cast<float> (spot.y) + (spot.above ? -offset : offset), height });
    }
    if (panel.titleHeight > 0.0f)
        spots.push_back ({ juce::String::fromUTF8 (CorvaneResources::titleOf (panel).c_str()),
                           designCentre + panel.titleX, static_cast<float> (panel.titleY), panel.titleHeight });
    return spots;
}
// A caption's text width at its font height, the least width its box takes (narrowed to 0.7, with half
// a pixel each side) and the width it would like (with half a line's height of margin).
struct Widths
{
    float least;
    float wish;
};

Widths widthsOf (const Spot& spot, float perUnit, float smallestFont)
{
    const float fontHeight = std::max (spot.height * perUnit, smallestFont);
    const float width = CorvaneFonts::interBold (fontHeight).getStringWidthFloat (spot.text);
    return { width * 0.7f + 1.0f, width + fontHeight * 0.5f };
}

// The width of the box `spot` may take beside `other` on its line, both centred on their spots with a
// word space between: each half of what lies between goes to the caption whose text needs it, the
// part beyond both least widths shared as each would like more; half-way when even the least widths
// do not fit.
float roomBeside (const Spot& spot, const Spot& other, float perUnit, float smallestFont)
{
    const float fontHeight = std::max (std::max (spot.height, other.height) * perUnit, smallestFont);
    const float apart = std::abs (other.x - spot.x) * perUnit - 0.35f * fontHeight;
    const auto mine = widthsOf (spot, perUnit, smallestFont);
    const auto theirs = widthsOf (other, perUnit, smallestFont);
    if ((mine.wish + theirs.wish) * 0.5f <= apart)
        return 2.0f * (apart - theirs.wish * 0.5f);
    if ((mine.least + theirs.least) * 0.5f > apart)
        return apart;
    const float spare = apart - (mine.least + theirs.least) * 0.5f;
    const float wanted = (mine.wish - mine.least) + (theirs.wish - theirs.least);
    const float share = wanted > 0.0f ? (mine.wish - mine.least) / wanted : 0.5f;
    return mine.least + 2.0f * spare * share;
}

// Captions on one line that would still overlap side by side (the graphic EQ's bands): every second
// one, left to right, steps down by its own height, so each keeps its full size.
void staggerCrowdedLines (std::vector<Caption>& captions, const std::vector<float>& lines)
{
    std::vector<bool> done (captions.size(), false);
    for (size_t i = 0; i < captions.size(); ++i)
    {
        if (done[i])
            continue;
        std::vector<size_t> line;
        for (size_t j = i; j < captions.size(); ++j)
            if (lines[j] == lines[i])
            {
                line.push_back (j);
                done[j] = true;
            }
        std::sort (line.begin(), line.end(),
                   [&captions] (size_t a, size_t b)
                   { return captions[a].box.getCentreX() < captions[b].box.getCentreX(); });
        bool crowded = false;
        for (size_t k = 1; k < line.size(); ++k)
            crowded = crowded || captions[line[k]].box.intersects (captions[line[k - 1]].box);
        if (! crowded)
            continue;
        for (size_t k = 1; k < line.size(); k += 2)
            captions[line[k]].box.translate (0.0f, captions[line[k]].box.getHeight() + 1.0f);
    }
}
} // namespace

float capHeightShare()
{
    return CorvaneFonts::capHeightShare();
}

float smallestFontHeight (float deviceScale)
{
    return CorvaneFonts::smallestReadableHeight (deviceScale);
}

bool drawnByPanels (const juce::String& picture)
{
    const auto* panel = CorvaneResources::panelArtFor (picture.toStdString());
    return panel != nullptr && ! panel->panelPrintsCaptions;
}

std::vector<Caption> layout (const juce::String& picture, juce::Rectangle<float> drawn, float sourceTop,
                             float sourceBottom, float deviceScale)
{
    std::vector<Caption> captions;
    std::vector<float> lineYs; // each caption's design y before any staggering
    const auto* panel = CorvaneResources::panelArtFor (picture.toStdString());
    const auto* row = rowOf (picture);
    if (! drawnByPanels (picture) || row == nullptr || drawn.isEmpty() || sourceBottom <= sourceTop
        || deviceScale <= 0.0f)
        return captions;
    const float pixelsPerPicturePixel = drawn.getWidth() / static_cast<float> (row->frameWidth);
    const float perUnit = pixelsPerPicturePixel / panel->designScale; // component pixels per design unit
    const float designCentre = static_cast<float> (row->frameWidth) * panel->designScale / 2.0f;
    const float smallestFont = smallestFontHeight (deviceScale);
    const auto spots = spotsOf (*panel, designCentre);
    for (size_t i = 0; i < spots.size(); ++i)
    {
        const auto& spot = spots[i];
        const float pictureY = spot.y / panel->designScale;
        if (pictureY < sourceTop || pictureY > sourceBottom)
            continue;
        const float fontHeight = std::max (spot.height * perUnit, smallestFont);
        // The room beside each caption on the same line, at most the picture's width, less a word space
        // between the two (neighbours narrowed to their boxes never read as one word).
        float room = drawn.getWidth();
        for (size_t j = 0; j < spots.size(); ++j)
            if (j != i && std::abs (spots[j].y - spot.y) < std::max (spot.height, spots[j].height))
                room = std::min (room, roomBeside (spot, spots[j], perUnit, smallestFont));
        room = std::max (room, 2.0f * fontHeight);
        const auto font = CorvaneFonts::interBold (fontHeight);
        const float width = font.getStringWidthFloat (spot.text);
        // Narrowed down to 0.7 of its width on one line; beyond that on two lines.
        const int lines = width * 0.7f > room && spot.text.containsChar (' ') ? 2 : 1;
        Caption caption;
        caption.text = spot.text;
        caption.fontHeight = fontHeight;
        caption.lines = lines;
        const float centreX = drawn.getX() + spot.x * perUnit;
        const float centreY =
            drawn.getY() + (pictureY - sourceTop) * pixelsPerPicturePixel + (lines - 1) * fontHeight * 0.5f;
        // Never narrower than the text (or, on two lines, its longest word) at 0.7 of its width, so
        // the fitting never makes the letters smaller.
        float widest = width;
        if (lines == 2)
        {
            widest = 0.0f;
            for (const auto& word : juce::StringArray::fromTokens (spot.text, " ", {}))
                widest = std::max (widest, font.getStringWidthFloat (word));
        }
        const float boxWidth = std::max (std::min (room, width + fontHeight * 0.5f), widest * 0.7f + 1.0f);
        caption.box = juce::Rectangle<float> (boxWidth, fontHeight * static_cast<float> (lines))
                          .withCentre ({ centreX, centreY });
        caption.colour =
            juce::Colour (CorvaneResources::CaptionColours::captionColour (*row, pictureY * panel->designScale));
        captions.push_back (caption);
        lineYs.push_back (spot.y);
    }
    staggerCrowdedLines (captions, lineYs);
    // A title (the last spot) that a stepped-down line now reaches moves down clear of it.
    if (panel->titleHeight > 0.0f && ! captions.empty() && lineYs.back() == static_cast<float> (panel->titleY))
    {
        auto& title = captions.back();
        for (size_t i = 0; i + 1 < captions.size(); ++i)
            if (captions[i].box.intersects (title.box))
                title.box.setY (captions[i].box.getBottom() + 0.5f);
    }
    return captions;
}

void draw (juce::Graphics& g, const std::vector<Caption>& captions)
{
    for (const auto& caption : captions)
    {
        g.setColour (caption.colour);
        g.setFont (CorvaneFonts::interBold (caption.fontHeight));
        g.drawFittedText (caption.text, caption.box.toNearestInt(), juce::Justification::centred, caption.lines, 0.7f);
    }
}
} // namespace PanelCaptions
