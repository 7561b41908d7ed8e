// Draws every picture of the resource table and packs them, deflated and with fixed timestamps,
// into the resource archive. Runs are byte-identical.
//   corvane_resource_generator <archive path>

#include "gui/resources/CaptionColours.h"
#include "gui/resources/PanelArt.h"
#include "gui/resources/ResourceTable.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

using namespace CorvaneResources;

namespace
{
// Row colours are packed as alpha, red, green, blue from the top byte down, the order juce::Colour
// takes, so 0xffd8d8d8 is an opaque light grey.
juce::Colour colour (std::uint32_t argb)
{
    return juce::Colour (argb);
}

// The angle is in radians, zero at the top and growing clockwise, as JUCE's arcs count it too.
// Angles can therefore be shared between lines and arcs without an offset.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

// One frame of a rotary strip: a dark rim, the face disc, then a pointer turned by the frame's
// share of the sweep. The pointer starts at 0.3 of the radius, so the middle of the knob keeps the
// face colour.
void drawKnob (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area, int frame)
{
    // The same 0.42 as in knobReach of PanelArt.h, which works out from it where a knob's lower
    // edge lies. Change both together, or captions will no longer sit at the right distance.
    const float radius = area.getWidth() * 0.42f;
    const auto centre = area.getCentre();
    g.setColour (colour (row.face).darker (0.6f));
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f + 4.0f, radius * 2.0f + 4.0f).withCentre (centre));
    g.setColour (colour (row.face));
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    const float sweep = juce::degreesToRadians (270.0f);
    const float start = juce::degreesToRadians (-135.0f);
    // Dividing by frames - 1 puts the last frame exactly at the end of the sweep. With 101 frames,
    // frame 0 points to -135 degrees, frame 50 straight up and frame 100 to +135. A single-frame
    // row stays at the start, which also avoids a division by zero.
    const float angle =
        row.frames > 1 ? start + sweep * static_cast<float> (frame) / static_cast<float> (row.frames - 1) : start;
    g.setColour (colour (row.accent));
    g.drawLine (juce::Line<float> (onCircle (centre, radius * 0.3f, angle), onCircle (centre, radius * 0.9f, angle)),
                area.getWidth() * 0.05f);
}

// Draws the pedal plate and a bar whose height on it shows the position. Only the bar differs
// between the frames of a row.
void drawTreadle (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area, int frame)
{
    const auto plate = area.reduced (area.getWidth() * 0.08f, area.getHeight() * 0.04f);
    g.setColour (colour (row.face).darker (0.6f));
    g.fillRoundedRectangle (plate.expanded (3.0f), 18.0f);
    g.setColour (colour (row.face));
    g.fillRoundedRectangle (plate, 16.0f);
    // The bar climbs from the heel (frame 0) to the toe (the last frame).
    const float travel = row.frames > 1 ? static_cast<float> (frame) / static_cast<float> (row.frames - 1) : 0.0f;
    const float barHeight = plate.getHeight() * 0.06f;
    // y is the bar's top edge. On a plate 100 high the bar is 6 high: travel 0 puts its top at 100
    // - 12 = 88, travel 1 at 88 - 76 = 12, so it stays on the plate at both ends.
    const float y = plate.getBottom() - barHeight * 2.0f - travel * (plate.getHeight() - barHeight * 4.0f);
    g.setColour (colour (row.accent));
    g.fillRoundedRectangle (plate.getX() + plate.getWidth() * 0.15f, y, plate.getWidth() * 0.7f, barHeight, 4.0f);
}

// The lit state changes the outline and the small lamp at the left, while the body keeps the face
// colour in both states.
void drawButton (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area, bool lit)
{
    const auto body = area.reduced (2.0f);
    g.setColour (colour (row.face));
    g.fillRoundedRectangle (body, body.getHeight() * 0.25f);
    // This colour serves the outline and the lamp below, as nothing sets another one between them.
    // Unlit, it is derived from the face, so it stays visible on dark and light bodies alike.
    g.setColour (lit ? colour (row.accent) : colour (row.face).contrasting (0.3f));
    g.drawRoundedRectangle (body, body.getHeight() * 0.25f, 2.0f);
    g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ body.getX() + 12.0f, body.getCentreY() }));
}

// A body with one dot per position, the current one in the accent. The number of dots equals the
// number of frames, so frame n marks position n.
void drawSelector (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area, int frame)
{
    const auto body = area.reduced (2.0f);
    g.setColour (colour (row.face));
    g.fillRoundedRectangle (body, 6.0f);
    // Each position gets an equal share of the body: 120 pixels and 3 frames give slots of 40,
    // with dots centred at 20, 60 and 100.
    const float slot = body.getWidth() / static_cast<float> (row.frames);
    for (int i = 0; i < row.frames; ++i)
    {
        // Positions left and right of the centre, so the face colour stays at the centre.
        const auto cell =
            juce::Rectangle<float> (body.getX() + slot * static_cast<float> (i), body.getY(), slot, body.getHeight())
                .reduced (slot * 0.3f, body.getHeight() * 0.3f);
        g.setColour (i == frame ? colour (row.accent) : colour (row.face).contrasting (0.25f));
        // The cell is 0.4 of the body high, so the dot is moved down by 0.2 of the body's height
        // plus 2 pixels. This keeps the middle dot of an odd count off the centre point.
        g.fillEllipse (cell.withSizeKeepingCentre (6.0f, 6.0f).translated (0.0f, cell.getHeight() * 0.5f + 2.0f));
    }
}

// Pressing is shown by a smaller and darker cap: in a frame 100 wide the radius goes from 42 to
// 38. The rim is sized from the same radius and shrinks with it.
void drawFootswitch (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area, bool pressed)
{
    const auto centre = area.getCentre();
    const float radius = area.getWidth() * (pressed ? 0.38f : 0.42f);
    g.setColour (colour (row.face).darker (0.5f));
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f + 6.0f, radius * 2.0f + 6.0f).withCentre (centre));
    g.setColour (pressed ? colour (row.face).darker (0.25f) : colour (row.face));
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
    g.setColour (colour (row.accent).withAlpha (0.6f));
    // The ring's diameter is 1.4 radii, so it runs at 0.7 of the cap's radius, and its accent is
    // blended with the cap below it.
    g.drawEllipse (juce::Rectangle<float> (radius * 1.4f, radius * 1.4f).withCentre (centre), 2.0f);
}

// One step of a turning three-quarter arc, meant to be played frame after frame in a loop.
void drawSpinner (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area, int frame)
{
    const auto centre = area.getCentre();
    const float radius = area.getWidth() * 0.35f;
    // Divides by frames, not frames - 1 as the knob does: the strip loops, and a last frame at a
    // full turn would repeat the first. Twelve frames step by 30 degrees and end at 330, one step
    // before the start.
    const float start =
        juce::MathConstants<float>::twoPi * static_cast<float> (frame) / static_cast<float> (row.frames);
    juce::Path arc;
    // The arc covers 270 degrees from its start, and the quarter left open is what makes the
    // rotation visible.
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, start, start + juce::MathConstants<float>::pi * 1.5f,
                       true);
    g.setColour (colour (row.accent));
    g.strokePath (arc, juce::PathStrokeType (area.getWidth() * 0.08f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded));
}

// A plain block with a 2 pixel line across its middle, which marks the exact value on the fader's
// scale.
void drawFaderThumb (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area)
{
    g.setColour (colour (row.face));
    g.fillRoundedRectangle (area.reduced (1.0f), 3.0f);
    g.setColour (colour (row.accent));
    g.fillRect (area.withSizeKeepingCentre (area.getWidth() - 8.0f, 2.0f));
}

void drawLogo (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area)
{
    const auto centre = area.getCentre();
    const float radius = area.getWidth() * 0.4f;
    juce::Path mark;
    // With angle zero at the top, running from 40 to 320 degrees leaves an 80 degree gap centred
    // at the top of the ring.
    mark.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, juce::degreesToRadians (40.0f),
                        juce::degreesToRadians (320.0f), true);
    g.setColour (colour (row.accent));
    g.strokePath (mark, juce::PathStrokeType (radius * 0.22f));
    g.fillRect (juce::Rectangle<float> (radius * 0.9f, radius * 0.2f).withCentre (centre));
}

// A padlock on a rounded plate, built from the frame's width. The keyhole is painted last in the
// face colour, so it looks cut through the accent body.
void drawBadge (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area)
{
    g.setColour (colour (row.face));
    g.fillRoundedRectangle (area.reduced (4.0f), 12.0f);
    const auto centre = area.getCentre();
    const float size = area.getWidth() * 0.4f;
    g.setColour (colour (row.accent));
    // In a frame 100 wide, size is 40: the body is 40 by 30 and sits 10 below the centre, which
    // makes room for the shackle above it.
    const auto body = juce::Rectangle<float> (size, size * 0.75f).withCentre (centre.translated (0.0f, size * 0.25f));
    g.fillRoundedRectangle (body, 4.0f);
    juce::Path shackle;
    // A half ellipse from -90 to +90 degrees, over the top. It is centred on the body's upper
    // edge, so both of its ends meet the body.
    shackle.addCentredArc (centre.x, body.getY(), size * 0.3f, size * 0.35f, 0.0f, -juce::MathConstants<float>::halfPi,
                           juce::MathConstants<float>::halfPi, true);
    g.strokePath (shackle, juce::PathStrokeType (size * 0.12f));
    g.setColour (colour (row.face));
    g.fillEllipse (juce::Rectangle<float> (size * 0.15f, size * 0.15f).withCentre (body.getCentre()));
}

// Sheet and tab share one colour, set once, so the two overlapping shapes read as a single
// outline.
void drawFolder (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area, bool lit)
{
    const auto body = area.reduced (area.getWidth() * 0.1f, area.getHeight() * 0.2f);
    g.setColour (lit ? colour (row.accent) : colour (row.face));
    // On a body 100 high the sheet covers 15 to 100 and the tab 0 to 30. The overlap of 15 hides
    // the tab's lower rounded corners; trimming more than the tab's height would split them.
    g.fillRoundedRectangle (body.withTrimmedTop (body.getHeight() * 0.15f), 4.0f);
    g.fillRoundedRectangle (body.withWidth (body.getWidth() * 0.4f).withHeight (body.getHeight() * 0.3f), 3.0f);
}

// The pedal's housing, with an accent frame 12 pixels inside its edge. Controls are separate
// pictures that the panels place on top.
void drawPedalBody (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area)
{
    // A body size of zero or less means the whole frame. A smaller body is centred sideways but
    // starts at the top edge, and the rest of the frame stays transparent.
    const float width = row.bodyWidth > 0 ? static_cast<float> (row.bodyWidth) : area.getWidth();
    const float height = row.bodyHeight > 0 ? static_cast<float> (row.bodyHeight) : area.getHeight();
    const auto body = juce::Rectangle<float> (area.getCentreX() - width * 0.5f, area.getY(), width, height);
    g.setColour (colour (row.face));
    g.fillRoundedRectangle (body, 24.0f);
    g.setColour (colour (row.accent).withAlpha (0.5f));
    g.drawRoundedRectangle (body.reduced (12.0f), 16.0f, 4.0f);
}

// The dark rim is drawn first and is 2 pixels wider all round; lit and unlit differ just in the
// colour of the disc over it.
void drawLed (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area, bool lit)
{
    const auto centre = area.getCentre();
    const float radius = area.getWidth() * 0.4f;
    g.setColour (colour (row.face).darker (0.6f));
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f + 4.0f, radius * 2.0f + 4.0f).withCentre (centre));
    g.setColour (lit ? colour (row.accent) : colour (row.face));
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
}

// The disc carries the state through its colour, while the arrow is white in both frames.
void drawSendArrow (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area, bool lit)
{
    const auto disc = area.reduced (area.getWidth() * 0.05f);
    g.setColour (lit ? colour (row.accent) : colour (row.face));
    g.fillEllipse (disc);
    // A paper plane pointing right, its notch on the disc's centre line.
    const auto centre = disc.getCentre();
    const float size = disc.getWidth() * 0.25f;
    juce::Path arrow;
    arrow.startNewSubPath (centre.x - size, centre.y - size);
    arrow.lineTo (centre.x + size, centre.y);
    arrow.lineTo (centre.x - size, centre.y + size);
    // This fourth point pulls the left edge in to half a size left of the centre. The disc's
    // centre stays inside the arrow, so the picture is white there.
    arrow.lineTo (centre.x - size * 0.5f, centre.y);
    arrow.closeSubPath();
    g.setColour (juce::Colours::white);
    g.fillPath (arrow);
}

// Three dots in equal slots, the one with the frame's number in the accent. The count is fixed at
// three whatever the row's frames, so a fourth frame would highlight none.
void drawDots (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area, int frame)
{
    const float slot = area.getWidth() / 3.0f;
    // The smaller of slot width and height sets the size, so dots neither touch nor leave a flat
    // frame: 60 by 10 pixels give slots of 20 but dots of 5.
    const float diameter = std::min (slot, area.getHeight()) * 0.5f;
    for (int i = 0; i < 3; ++i)
    {
        g.setColour (i == frame ? colour (row.accent) : colour (row.face));
        const juce::Point<float> centre (area.getX() + slot * (static_cast<float> (i) + 0.5f), area.getCentreY());
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
    }
}

// The glyphs of the action icons on a 24 by 24 grid.
const char* actionGlyph (Recipe recipe)
{
    // Each subpath closes with z, because drawActionIcon uses the same glyph filled and as an
    // outline. An open subpath would look different in the two states.
    switch (recipe)
    {
        case Recipe::actionBookmark: return "M7 4h10v16l-5-4-5 4z";
        case Recipe::actionDownload: return "M10 4h4v7h4l-6 6-6-6h4zM5 18h14v2H5z";
        case Recipe::actionAudition: return "M8 5l11 7-11 7z";
        case Recipe::actionFollow:
            return "M9 4a4 4 0 1 1 0 8 4 4 0 1 1 0-8zM2 20a7 6 0 0 1 14 0zM18 7h2v3h3v2h-3v3h-2v-3h-3v-2h3z";
        case Recipe::actionTrash: return "M9 3h6v2h5v2H4V5h5zM6 8h12l-1 13H7z";
        default: return "";
    }
}

// Off (frame 0) outlines the glyph, on (frame 1) fills it.
void drawActionIcon (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area, bool on)
{
    auto glyph = juce::Drawable::parseSVGPath (actionGlyph (row.recipe));
    // Scaling comes before moving, so the offset is in strip pixels and not multiplied by the
    // scale. area.getY() carries the frame's place in the strip; without it the second frame's
    // glyph would land in the first and be clipped away.
    glyph.applyTransform (juce::AffineTransform::scale (area.getWidth() / 24.0f, area.getHeight() / 24.0f)
                              .translated (area.getX(), area.getY()));
    g.setColour (colour (row.accent));
    if (on)
        g.fillPath (glyph);
    else
        g.strokePath (glyph, juce::PathStrokeType (area.getWidth() / 16.0f, juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
}

void drawBackChevron (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area)
{
    juce::Path chevron;
    // The width gives the unit for both axes, so the chevron keeps its angles. Its lower end
    // reaches 19 units down, so the frame must be at least that high.
    const float unit = area.getWidth() / 24.0f;
    chevron.startNewSubPath (area.getX() + 15.0f * unit, area.getY() + 5.0f * unit);
    chevron.lineTo (area.getX() + 8.0f * unit, area.getY() + 12.0f * unit);
    chevron.lineTo (area.getX() + 15.0f * unit, area.getY() + 19.0f * unit);
    g.setColour (colour (row.accent));
    g.strokePath (chevron,
                  juce::PathStrokeType (2.5f * unit, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A disc with an inner ring and an upright bar, with each measure taken from the body so that the
// coin scales as a whole.
void drawCoin (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area)
{
    const auto body = area.reduced (area.getWidth() * 0.08f);
    g.setColour (colour (row.face));
    g.fillEllipse (body);
    g.setColour (colour (row.accent));
    g.drawEllipse (body.reduced (body.getWidth() * 0.12f), body.getWidth() * 0.05f);
    g.fillRect (
        juce::Rectangle<float> (body.getWidth() * 0.1f, body.getHeight() * 0.45f).withCentre (body.getCentre()));
}

// Basket ring, surround, cone with its ridges, then the dust cap: the face colour at the centre.
void drawCone (juce::Graphics& g, const ResourceRow& row, juce::Point<float> centre, float radius)
{
    // A disc around the cone's centre, with its size as a share of the full radius. The shares
    // must fall from one filled disc to the next, as each is painted over the last and leaves only
    // its outer edge showing.
    const auto disc = [&] (float share)
    { return juce::Rectangle<float> (radius * 2.0f * share, radius * 2.0f * share).withCentre (centre); };
    g.setColour (colour (row.face).darker (0.8f));
    g.fillEllipse (disc (1.0f));
    g.setColour (colour (row.accent));
    g.drawEllipse (disc (0.97f), radius * 0.02f);
    g.setColour (colour (row.face).darker (0.4f));
    g.fillEllipse (disc (0.9f));
    g.setColour (colour (row.face).darker (0.2f));
    g.fillEllipse (disc (0.8f));
    g.setColour (colour (row.face).brighter (0.15f));
    // The ridges lie inside the 0.8 cone and outside the 0.3 dust cap. A share below 0.3 would be
    // covered by the cap, which is drawn after them.
    for (const float share : { 0.7f, 0.58f, 0.46f })
        g.drawEllipse (disc (share), radius * 0.008f);
    g.setColour (colour (row.face));
    g.fillEllipse (disc (0.3f));
}

void drawSpeakerCone (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area)
{
    // 0.48 of the width instead of half leaves a margin of 2 % on each side, so the basket ring is
    // not cut by the frame.
    drawCone (g, row, area.getCentre(), area.getWidth() * 0.48f);
}

void drawCabinetFront (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area)
{
    // Tolex, the grille cloth over the speaker's side, a darker strip where the microphone runs, then
    // the speaker itself.
    g.setColour (juce::Colour (0xff161616));
    // From here on the measures are fixed pixels of this one picture, not shares of the area. A
    // row with another frame size needs new numbers.
    g.fillRoundedRectangle (area, 24.0f);
    g.setColour (juce::Colour (0xff262626));
    // The cloth runs from x 20 to 740 and from 20 below the top down to the frame's lower edge.
    g.fillRect (area.withTrimmedLeft (20.0f).withTrimmedTop (20.0f).withWidth (720.0f));
    g.setColour (juce::Colour (0xff0c0c0c));
    g.fillRoundedRectangle ({ 1090.0f, 380.0f, 350.0f, 240.0f }, 16.0f);
    // The centre and radius are strip coordinates: the cone spans x 7 to 721 and y 169 to 883.
    // They ignore the area's offset, so the recipe suits a row with a single frame.
    drawCone (g, row, { 364.0f, 526.0f }, 357.0f);
}

// Draws the signal path as equal boxes joined by arrows from left to right. The gear in the middle
// takes the face colour and the fixed ends are grey.
void drawRoutingDiagram (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area)
{
    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillRect (area);
    // Guitar, the interface's output, the gear, the interface's input: one row of boxes.
    const int boxes = row.bodyWidth + 3;
    const float slot = area.getWidth() / static_cast<float> (boxes);
    const float boxWidth = slot * 0.62f;
    const float boxHeight = area.getHeight() * 0.3f;
    const float y = area.getCentreY();
    for (int i = 0; i < boxes; ++i)
    {
        const float x = area.getX() + slot * (static_cast<float> (i) + 0.5f);
        // Boxes 0 and 1 and the last one are fixed, so with 5 boxes the gear is 2 and 3.
        const bool gear = i >= 2 && i < boxes - 1;
        g.setColour (gear ? colour (row.face) : juce::Colour (0xff5a5a5a));
        g.fillRoundedRectangle (juce::Rectangle<float> (boxWidth, boxHeight).withCentre ({ x, y }), 12.0f);
        // The last box has no follower, so the loop ends before it would draw an arrow out of the
        // picture.
        if (i == boxes - 1)
            break;
        // The arrow spans the gap between two boxes less 6 pixels at each end. With slots of 200
        // the boxes are 124 wide, the gap is 76 and the arrow 64 long.
        const float from = x + boxWidth * 0.5f + 6.0f;
        const float to = x + slot - boxWidth * 0.5f - 6.0f;
        g.setColour (colour (row.accent));
        g.drawArrow ({ from, y, to, y }, 6.0f, 26.0f, 22.0f);
    }
}

// Accent bands above and below a face band. CaptionColours::groundAt assumes this same split when
// it picks text colours, so the two must change together.
void drawBands (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area)
{
    g.setColour (colour (row.accent));
    g.fillRect (area);
    // The middle half in whole rows, as the compact views cut it.
    const int quarter = row.frameHeight / 4;
    g.setColour (colour (row.face));
    g.fillRect (juce::Rectangle<float> (area.getX(), area.getY() + static_cast<float> (quarter), area.getWidth(),
                                        static_cast<float> (row.frameHeight / 2)));
}

// The sidebar's and footer's symbols, stroked on a 24 by 24 grid.
const char* symbolPath (Recipe recipe)
{
    // These paths are stroked, not filled, so open lines are allowed here. A full circle is
    // written as two half turns, since an SVG arc that ends where it starts draws nothing.
    switch (recipe)
    {
        case Recipe::sidebarDiscover:
            return "M12 3a9 9 0 1 1 0 18a9 9 0 1 1 0-18zM12 3a4 9 0 1 1 0 18a4 9 0 1 1 0-18zM3.5 9h17M3.5 15h17";
        case Recipe::sidebarLibrary: return "M4 4h16v4H4zM4 10h16v4H4zM4 16h16v4H4z";
        case Recipe::sidebarFavorites: return "M12 20.5L4.2 12.7A4.6 4.6 0 0 1 12 6.2A4.6 4.6 0 0 1 19.8 12.7z";
        case Recipe::sidebarTracer: return "M9 3h6v9a3 3 0 0 1-6 0zM6 11a6 6 0 0 0 12 0M12 17v4M8 21h8";
        case Recipe::sidebarAccount: return "M12 3a3 3 0 1 1 0 6a3 3 0 1 1 0-6zM5 21a7 7 0 0 1 14 0";
        case Recipe::sidebarAssistant: return "M4 5h16v11h-9l-4 4v-4H4z";
        case Recipe::sidebarUpdate: return "M19 12a7 7 0 1 1-2.05-4.95M19 3.5v4h-4";
        case Recipe::footerStomps:
            return "M6 3h12v18H6zM9 6.5a1.5 1.5 0 1 1 0 3a1.5 1.5 0 1 1 0-3zM15 6.5a1.5 1.5 0 1 1 0 3a1.5 1.5 0 1 1 "
                   "0-3zM12 14a2.5 2.5 0 1 1 0 5a2.5 2.5 0 1 1 0-5z";
        case Recipe::footerAmpCab: return "M3 3h18v6H3zM3 11h18v10H3zM12 12.5a3.5 3.5 0 1 1 0 7a3.5 3.5 0 1 1 0-7z";
        case Recipe::footerEq: return "M6 3v18M12 3v18M18 3v18M4 15h4M10 7h4M16 11h4";
        case Recipe::footerEffects: return "M2 12c2.5-7 5-7 7.5 0s5 7 7.5 0 3.5-4 5-2.5";
        case Recipe::footerTuner: return "M3 18a9 9 0 0 1 18 0M12 18l4-7M3 18h18";
        case Recipe::footerMidi:
            // The moves of h.1 are dots: a stroke a tenth of a unit long shows as a round spot,
            // because strokeSymbol gives its lines rounded ends.
            return "M12 3a9 9 0 1 1 0 18a9 9 0 1 1 0-18zM7 12.5h.1M17 12.5h.1M8.5 8.5h.1M15.5 8.5h.1M12 7h.1M10 "
                   "17h4";
        default: return "";
    }
}

// The symbol's strokes are a twelfth of its box wide unless a caller wants them bolder.
void strokeSymbol (juce::Graphics& g, Recipe recipe, juce::Rectangle<float> box, juce::Colour ink,
                   float strokeShare = 1.0f / 12.0f)
{
    auto symbol = juce::Drawable::parseSVGPath (symbolPath (recipe));
    // The path is scaled before it is stroked, so the line width below counts in pixels of the
    // picture and is not scaled a second time.
    symbol.applyTransform (juce::AffineTransform::scale (box.getWidth() / 24.0f, box.getHeight() / 24.0f)
                               .translated (box.getX(), box.getY()));
    g.setColour (ink);
    g.strokePath (symbol, juce::PathStrokeType (box.getWidth() * strokeShare, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
}

// A footer symbol's ink on its face: the wanted colour, turned darker on a light face (lighter on a
// dark one) until it reads at 6:1 or better. The footer shows its pictures at less than half their
// size, where the strokes blend into the face: the ink aims above the 4.5:1 the shown symbol keeps.
juce::Colour footerInk (std::uint32_t face, std::uint32_t wanted)
{
    constexpr double aimed = 6.0;
    // The same limit of 0.18 that hasDarkFace uses. Near this luminance black and white contrast
    // about equally with the face, so it decides which way the ink has more room to move.
    const bool darkFace = CaptionColours::luminance (face) < 0.18;
    auto ink = wanted;
    // The step limit is needed, as some faces cannot reach the aim. White gives 6:1 only up to a
    // luminance of 0.125 and black only from 0.25; in between the loop runs its 50 steps and
    // returns an ink close to the extreme.
    for (int step = 0; step < 50 && CaptionColours::contrast (ink, face) < aimed; ++step)
        ink = darkFace ? CaptionColours::brighter (ink, 0.1f) : CaptionColours::darker (ink, 0.1f);
    return colour (ink);
}

// A sidebar entry: the face over the frame, the symbol on its middle 60 %.
void drawSidebarEntry (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area)
{
    g.setColour (colour (row.face));
    g.fillRoundedRectangle (area.reduced (2.0f), area.getWidth() * 0.18f);
    // The symbol is drawn in the accent as it is, without the contrast steps of footerInk. The
    // frame number is not passed in either, so the frames of a sidebar row look alike.
    strokeSymbol (g, row.recipe, area.withSizeKeepingCentre (area.getWidth() * 0.6f, area.getHeight() * 0.6f),
                  colour (row.accent));
}

// A footer button: the button's body with the symbol in a square at its left end, clear of the centre.
void drawFooterButton (juce::Graphics& g, const ResourceRow& row, juce::Rectangle<float> area, bool lit)
{
    const auto body = area.reduced (2.0f);
    g.setColour (colour (row.face));
    g.fillRoundedRectangle (body, body.getHeight() * 0.25f);
    // The edge uses the plain colours, while the symbol's ink goes through footerInk and may come
    // out darker or lighter than the edge.
    const auto edge = lit ? colour (row.accent) : colour (row.face).contrasting (0.3f);
    g.setColour (edge);
    g.drawRoundedRectangle (body, body.getHeight() * 0.25f, 2.0f);
    // For a body 100 high the symbol's box is 62 wide and centred 55 from the left edge, so it
    // covers 24 to 86 and leaves the rest of the button free for a label.
    const float side = body.getHeight() * 0.62f;
    const auto box =
        juce::Rectangle<float> (side, side).withCentre ({ body.getX() + body.getHeight() * 0.55f, body.getCentreY() });
    strokeSymbol (g, row.recipe, box,
                  footerInk (row.face, lit ? row.accent : colour (row.face).contrasting (0.55f).getARGB()),
                  1.0f / 9.0f);
}

// The amplifier's head on its view: the model's name stands on its tolex, the captions on its plate.
const juce::Rectangle<float> amplifierHead (205.0f, CaptionColours::headTop, 740.0f,
                                            CaptionColours::headBottom - CaptionColours::headTop);

// The amplifier's head behind its knobs: tolex around a control plate, in tones of the view's face.
void drawAmplifierFace (juce::Graphics& g, const ResourceRow& row)
{
    // The tones come from CaptionColours, so the text colours are chosen against exactly what is
    // painted here.
    const auto plate = colour (CaptionColours::plateOf (row));
    g.setColour (colour (CaptionColours::tolexOf (row)));
    g.fillRoundedRectangle (amplifierHead, 14.0f);
    g.setColour (plate);
    // Taking 12 off each side and 36 more off the top of a head from y 96 to 268 leaves a plate
    // from 144 to 256. These are plateTop and plateBottom in CaptionColours.h; if they drift
    // apart, captions near the edge get the colour for the wrong ground.
    g.fillRoundedRectangle (amplifierHead.reduced (12.0f).withTrimmedTop (36.0f), 8.0f);
    g.setColour (plate.contrasting (0.2f));
    g.drawRoundedRectangle (amplifierHead.reduced (12.0f).withTrimmedTop (36.0f), 8.0f, 2.0f);
}

// Decided by the picture's name, not its recipe, so a renamed view would lose its head and the
// matching text colours.
bool isAmplifierView (const ResourceRow& row)
{
    return CaptionColours::isAmplifierView (row);
}

// A caption's text colour: readable on the ground it stands on (4.5:1 or better).
juce::Colour textColour (const ResourceRow& row, float designY)
{
    // designY is in design units, not pixels, because groundAt compares it with the head's design
    // heights.
    return colour (CaptionColours::captionColour (row, designY));
}

// The model's name and the captions of its controls, where the panel places the controls.
void drawPanelArt (juce::Graphics& g, const ResourceRow& row, const PanelArt& panel, juce::Rectangle<float> area)
{
    // Leaves before anything is drawn: a panel that prints its own captions gets no slots from
    // here either.
    if (panel.panelPrintsCaptions)
        return;
    // The head comes before the spots, as it would otherwise cover any slot drawn under it.
    if (isAmplifierView (row))
        drawAmplifierFace (g, row);
    // Design units become pixels: at a scale of 0.35 one unit is about 2.86 pixels, at 1.0 they
    // are the same.
    const float toPixels = 1.0f / panel.designScale;
    const float centre = area.getCentreX();
    for (const auto& spot : panel.spots)
    {
        // Spots counted from the centre are offsets, the others are absolute. The graphic EQ's x
        // of -53 lands about 151 pixels left of the middle, while an amplifier knob's 261 is used
        // as it stands.
        const float x = spot.fromCentre ? centre + spot.x * toPixels : spot.x * toPixels;
        const auto text = textColour (row, static_cast<float> (spot.y));
        // Faders alone leave a mark in the picture. A reach of 50 at a scale of 0.35 gives a slot
        // about 286 pixels high and 8.6 wide, in a faded form of the caption's colour.
        if (spot.slot)
        {
            g.setColour (text.withAlpha (0.45f));
            g.fillRoundedRectangle (juce::Rectangle<float> (3.0f * toPixels, 2.0f * spot.reach * toPixels)
                                        .withCentre ({ x, static_cast<float> (spot.y) * toPixels }),
                                    1.5f * toPixels);
        }
    }
    // The names and captions themselves the panels draw as text at the display's scale: printed
    // here, they would be scaled down with the picture until they blur away.
}

// Renders a row into one image with its frames stacked from top to bottom. Every recipe draws in
// strip coordinates inside the area it is handed.
juce::Image drawStrip (const ResourceRow& row)
{
    // The last argument clears the image to transparent, which is what shows around shapes that do
    // not fill their frame.
    juce::Image strip (juce::Image::ARGB, row.frameWidth, row.frameHeight * row.frames, true);
    juce::Graphics g (strip);
    for (int frame = 0; frame < row.frames; ++frame)
    {
        const auto area = juce::Rectangle<int> (0, frame * row.frameHeight, row.frameWidth, row.frameHeight).toFloat();
        // Undoes the clip at the end of each pass. Without it the clips would add up, and from the
        // second frame on nothing would remain to draw in.
        const juce::Graphics::ScopedSaveState saved (g);
        // Keeps strokes and rounded edges that reach past a frame from showing up in its
        // neighbour.
        g.reduceClipRegion (area.toNearestInt());
        // The on (lit, pressed) frame: the top one unless the row puts off on top.
        const bool litFrame = (frame == 0) != row.offOnTop;
        // With offOnTop set, frame 0 is off and frame 1 lit; without it the order is reversed.
        // Folders, send arrows and action icons do not use litFrame: the folder is lit in frame 0,
        // the other two in frame 1.
        switch (row.recipe)
        {
            case Recipe::knob: drawKnob (g, row, area, frame); break;
            case Recipe::treadle: drawTreadle (g, row, area, frame); break;
            case Recipe::footswitch: drawFootswitch (g, row, area, litFrame); break;
            case Recipe::toggle:
            case Recipe::button: drawButton (g, row, area, litFrame); break;
            case Recipe::selector: drawSelector (g, row, area, frame); break;
            case Recipe::spinner: drawSpinner (g, row, area, frame); break;
            case Recipe::faderThumb: drawFaderThumb (g, row, area); break;
            case Recipe::logo: drawLogo (g, row, area); break;
            case Recipe::badge: drawBadge (g, row, area); break;
            case Recipe::folder: drawFolder (g, row, area, frame == 0); break;
            case Recipe::pedalBody: drawPedalBody (g, row, area); break;
            case Recipe::led: drawLed (g, row, area, litFrame); break;
            case Recipe::sendArrow: drawSendArrow (g, row, area, frame == 1); break;
            case Recipe::dots: drawDots (g, row, area, frame); break;
            case Recipe::actionBookmark:
            case Recipe::actionDownload:
            case Recipe::actionAudition:
            case Recipe::actionFollow:
            case Recipe::actionTrash: drawActionIcon (g, row, area, frame == 1); break;
            case Recipe::backChevron: drawBackChevron (g, row, area); break;
            case Recipe::coin: drawCoin (g, row, area); break;
            case Recipe::speakerCone: drawSpeakerCone (g, row, area); break;
            case Recipe::routingDiagram: drawRoutingDiagram (g, row, area); break;
            // Fills the current clip, which is one frame here and not the whole strip.
            case Recipe::background: g.fillAll (juce::Colour (row.face)); break;
            case Recipe::bands: drawBands (g, row, area); break;
            case Recipe::cabinetFront: drawCabinetFront (g, row, area); break;
            case Recipe::sidebarDiscover:
            case Recipe::sidebarLibrary:
            case Recipe::sidebarFavorites:
            case Recipe::sidebarTracer:
            case Recipe::sidebarAccount:
            case Recipe::sidebarAssistant:
            case Recipe::sidebarUpdate: drawSidebarEntry (g, row, area); break;
            case Recipe::footerStomps:
            case Recipe::footerAmpCab:
            case Recipe::footerEq:
            case Recipe::footerEffects:
            case Recipe::footerTuner:
            case Recipe::footerMidi: drawFooterButton (g, row, area, litFrame); break;
            default: break;
        }
        // Runs after the recipe, so head and slots lie over the finished body. The lookup is by
        // exact picture name, and a picture without an entry is left as drawn.
        if (const auto* panel = panelArtFor (row.name))
            drawPanelArt (g, row, *panel, area);
    }
    return strip;
}

// Icons on a 24 by 24 grid, filled exactly black.
const char* iconPath (Recipe recipe)
{
    // Filled shapes under SVG's nonzero rule, unless svgText lists the recipe as even-odd. A hole
    // must then be wound against its outline, or the recipe added to that list; otherwise the hole
    // fills up.
    switch (recipe)
    {
        case Recipe::iconFilter: return "M3 4h18l-7 8v6l-4 2v-8z";
        case Recipe::iconReset:
            return "M6.4 5L12 10.6 17.6 5 19 6.4 13.4 12 19 17.6 17.6 19 12 13.4 6.4 19 5 17.6 10.6 12 5 6.4z";
        case Recipe::iconResetArrow: return "M12 4a8 8 0 1 1-7.7 10h2.1A6 6 0 1 0 12 6v3L7 5l5-4z";
        case Recipe::iconSearch:
            return "M10 3a7 7 0 0 1 5.6 11.2l5.1 5.1-1.4 1.4-5.1-5.1A7 7 0 1 1 10 3zm0 2a5 5 0 1 0 0 10 5 5 0 0 0 0-10z";
        case Recipe::iconStar: return "M12 2l2.9 6.6 7.1.6-5.4 4.7 1.6 7-6.2-3.7-6.2 3.7 1.6-7L2 9.2l7.1-.6z";
        // The outline is the filled heart with the same heart scaled by 0.7 about (12, 12) cut out.
        case Recipe::iconHeart:
            // The lower tip at 20.5 moves to 12 + 0.7 * 8.5 = 17.95 and the radius 4.6 becomes
            // 3.22. Both hearts run the same way round, so the cut depends on the even-odd rule.
            return "M12 20.5L4.2 12.7A4.6 4.6 0 0 1 12 6.2A4.6 4.6 0 0 1 19.8 12.7z"
                   "M12 17.95L6.54 12.49A3.22 3.22 0 0 1 12 7.94A3.22 3.22 0 0 1 17.46 12.49z";
        case Recipe::iconHeartFilled: return "M12 20.5L4.2 12.7A4.6 4.6 0 0 1 12 6.2A4.6 4.6 0 0 1 19.8 12.7z";
        // A folder with a plus badge cut into its lower right corner.
        case Recipe::iconAddFolder: return "M2 5h7l2 2h11v8h-5v5H2zM18 16h2v2h2v2h-2v2h-2v-2h-2v-2h2z";
        // A sheet with a folded corner and a plus badge.
        case Recipe::iconAddFile: return "M5 2h9l5 5v8h-4v5H5zM18 16h2v2h2v2h-2v2h-2v-2h-2v-2h2z";
        case Recipe::iconSave: return "M3 3h14l4 4v14H3zM7 4v5h9V4z";
        case Recipe::iconFile: return "M5 2h9l5 5v15H5z";
        case Recipe::iconFolder: return "M2 5h7l2 2h11v13H2z";
        case Recipe::iconFolderOpen: return "M2 5h7l2 2h9v3H6l-4 10zM6.5 11H23l-4.5 9H2z";
        case Recipe::iconDice:
            return "M3 3h18v18H3zM6 6h3v3H6zM15 6h3v3h-3zM10.5 10.5h3v3h-3zM6 15h3v3H6zM15 15h3v3h-3z";
        // A round badge with a tick cut out.
        case Recipe::iconChecked:
            return "M12 2a10 10 0 1 1 0 20 10 10 0 1 1 0-20zM10.5 16.2L6 11.7l1.4-1.4 3.1 3.1 6.1-6.1 1.4 1.4z";
        case Recipe::iconArtistPack: return "M12 3a4.5 4.5 0 1 1 0 9 4.5 4.5 0 1 1 0-9zM3 21a9 8 0 0 1 18 0z";
        // The trace types, their knobs, speakers and footswitches cut out.
        case Recipe::iconTraceTypeAmp:
            return "M2 7h20v11H2zM5 12h2v2H5zM9 12h2v2H9zM13 12h2v2h-2zM17 12h2v2h-2zM9 4h6v2H9z";
        case Recipe::iconTraceTypeAmpCab:
            return "M3 2h18v6H3zM6 4h2v2H6zM10 4h2v2h-2zM3 9h18v13H3zM12 11a4.5 4.5 0 1 1 0 9a4.5 4.5 0 1 1 0-9z";
        case Recipe::iconTraceTypeStomp:
            return "M6 3h12v18H6zM8.5 6h2v2h-2zM13.5 6h2v2h-2zM12 13a2.5 2.5 0 1 1 0 5a2.5 2.5 0 1 1 0-5z";
        case Recipe::iconTraceTypeStompAmp:
            return "M1 9h7v12H1zM3.5 11h2v2h-2zM4.5 16a1.5 1.5 0 1 1 0 3a1.5 1.5 0 1 1 0-3zM10 8h13v9H10zM12 11.5h2v2h-"
                   "2zM15.5 11.5h2v2h-2zM19 11.5h2v2h-2z";
        case Recipe::iconTraceTypeStompAmpCab:
            return "M1 13h6v8H1zM3 15h2v2H3zM9 2h14v6H9zM11 4h2v2h-2zM15 4h2v2h-2zM9 9h14v12H9zM16 11a4 4 0 1 1 0 8a4 4 0 "
                   "1 1 0-8z";
        // The bar and the dot run the same way round as the triangle, so they are holes only
        // because svgText marks this icon even-odd.
        case Recipe::iconWarning: return "M12 2L23 21H1zM11 9h2v6h-2zM11 16.5h2v2h-2z";
        case Recipe::iconInfo: return "M12 2a10 10 0 1 1 0 20 10 10 0 1 1 0-20zM11 10h2v7h-2zM11 6.5h2v2h-2z";
        case Recipe::iconTraceModeDefault: return "M12 4a8 8 0 1 1 0 16 8 8 0 1 1 0-16z";
        case Recipe::iconTraceModeAdvanced:
            return "M12 2.5a4.5 4.5 0 1 1 0 9 4.5 4.5 0 1 1 0-9zM6.5 12.5a4.5 4.5 0 1 1 0 9 4.5 4.5 0 1 1 0-9z"
                   "M17.5 12.5a4.5 4.5 0 1 1 0 9 4.5 4.5 0 1 1 0-9z";
        case Recipe::iconArrowLeft: return "M15 5l1.4 1.4-5.6 5.6 5.6 5.6L15 19l-7-7z";
        case Recipe::iconArrowRight: return "M9 5l7 7-7 7-1.4-1.4 5.6-5.6-5.6-5.6z";
        // A ring (its inner edge wound the other way, so it stays open) crossed by a slash.
        case Recipe::iconNull:
            // This one must stay on the nonzero rule: under even-odd the slash would be cut out
            // where it crosses the ring.
            return "M12 4a8 8 0 1 1 0 16 8 8 0 1 1 0-16zM12 6a6 6 0 1 0 0 12 6 6 0 1 0 0-12zM18.4 4.2l1.4 1.4L5.6 "
                   "19.8l-1.4-1.4z";
        // An open ring around (12, 13) with its gap at the top, and the bar through the gap.
        case Recipe::iconPower:
            // The ends lie 4.95 from the centre on both axes for the outer radius of 7 and 3.54
            // for the inner one of 5, so the gap spans 45 degrees to each side of the top.
            return "M7.05 8.05L8.46 9.46A5 5 0 1 0 15.54 9.46L16.95 8.05A7 7 0 1 1 7.05 8.05zM11 2h2v9h-2z";
        case Recipe::iconDropDown: return "M5 8h14l-7 9z";
        // A loudspeaker with two bars of sound, or with a cross where the sound was.
        case Recipe::iconSpeaker: return "M2 9h4l6-5v16l-6-5H2zM15 10h2v4h-2zM19 7h2v10h-2z";
        case Recipe::iconSpeakerMuted:
            return "M2 9h4l6-5v16l-6-5H2zM15.5 8.1l2.5 2.5 2.5-2.5 1.4 1.4-2.5 2.5 2.5 2.5-1.4 1.4-2.5-2.5-2.5 "
                   "2.5-1.4-1.4 2.5-2.5-2.5-2.5z";
        // Three vertical tracks, each with its knob at another height.
        case Recipe::iconLevelSliders:
            // The knobs overlap their tracks and merge with them under the nonzero rule; even-odd
            // would punch the tracks through the knobs.
            return "M5 3h2v18H5zM11 3h2v18h-2zM17 3h2v18h-2zM3 13h6v4H3zM9 6h6v4H9zM15 10h6v4h-6z";
        // A padlock body under a shackle, raised and open on the right, or closed.
        case Recipe::iconLockOpen: return "M5 11h14v11H5zM7 2h10v4h-2V4H9v7H7z";
        case Recipe::iconLockClosed: return "M5 11h14v11H5zM7 4h10v7h-2V6H9v5H7z";
        // An arrow head on a shaft that bends back round, pointing left or right.
        case Recipe::iconUndo: return "M9 4L2 10l7 6v-4h5a4 4 0 0 1 0 8h-3v3h3a7 7 0 0 0 0-14H9z";
        case Recipe::iconRedo: return "M15 4l7 6-7 6v-4h-5a4 4 0 0 0 0 8h3v3h-3a7 7 0 0 1 0-14h5z";
        // A disk with its shutter and label cut out (drawn the other way round, so they stay open).
        case Recipe::iconSave2: return "M4 3h13l3 3v15H4zM7 5v5h9V5zM8 14v5h8v-5z";
        default: return "";
    }
}

juce::String svgText (const ResourceRow& row)
{
    // The icons whose holes are wound like their outlines. A new icon drawn that way belongs in
    // this list, while one with overlapping solid parts must stay out of it.
    const bool evenOdd =
        row.recipe == Recipe::iconHeart || row.recipe == Recipe::iconDice || row.recipe == Recipe::iconChecked
        || row.recipe == Recipe::iconWarning || row.recipe == Recipe::iconInfo || row.recipe == Recipe::iconTraceTypeAmp
        || row.recipe == Recipe::iconTraceTypeAmpCab || row.recipe == Recipe::iconTraceTypeStomp
        || row.recipe == Recipe::iconTraceTypeStompAmp || row.recipe == Recipe::iconTraceTypeStompAmpCab;
    // Alpha is masked off, and the padding restores leading zeros: black gives "0" and becomes
    // "000000", and 0xff80 becomes "00ff80". A shorter number would not be the same colour in SVG.
    const auto fill = "#" + juce::String::toHexString (static_cast<int> (row.face & 0xffffff)).paddedLeft ('0', 6);
    // The view box stays 24 by 24 whatever the row's size, so width and height alone scale the
    // icon and the path data needs no change.
    return juce::String ("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"") + juce::String (row.frameWidth)
           + "\" height=\"" + juce::String (row.frameHeight) + "\" viewBox=\"0 0 24 24\">\n  <path fill=\"" + fill
           + "\"" + (evenOdd ? " fill-rule=\"evenodd\"" : "") + " d=\"" + iconPath (row.recipe) + "\"/>\n</svg>\n";
}

// Returns the finished file content of one row. The svg flag is checked first, then the name's
// ending; names that do not end in .jpg are written as PNG.
juce::MemoryBlock entryBytes (const ResourceRow& row)
{
    juce::MemoryBlock bytes;
    if (row.svg)
    {
        const auto text = svgText (row);
        // The byte count leaves out the terminating zero, so the SVG ends with its last line
        // break.
        bytes.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return bytes;
    }
    juce::MemoryOutputStream stream (bytes, false);
    // JPEG has no alpha channel, so transparent parts of a strip are not kept for these rows.
    if (juce::String (row.name).endsWithIgnoreCase (".jpg"))
    {
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (0.9f);
        jpeg.writeImageToStream (drawStrip (row), stream);
        return bytes;
    }
    juce::PNGImageFormat().writeImageToStream (drawStrip (row), stream);
    return bytes;
}
} // namespace

// Builds the whole archive in memory order first and then writes it through a temporary file. It
// returns 0 on success, 1 when writing or moving fails and 2 on wrong arguments, so a build step
// can stop on failure.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: corvane_resource_generator <archive path>\n";
        return 2;
    }
    // A relative path counts from the working directory; getChildFile takes an absolute one as it
    // is.
    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    // A fixed time stamp for every entry keeps the archive identical from run to run.
    const juce::Time stamp (2024, 0, 1, 0, 0, 0, 0, false);

    juce::ZipFile::Builder builder;
    // Entries go in by table order, so the archive's layout changes only when the table does.
    for (const auto& row : resourceTable)
    {
        const auto bytes = entryBytes (row);
        // The builder owns the stream and reads it later, in writeToStream. The true makes the
        // stream copy the bytes, which is needed because the local block is gone after this pass.
        // 9 is the strongest compression.
        builder.addEntry (new juce::MemoryInputStream (bytes, true), 9, row.name, stamp);
    }

    output.getParentDirectory().createDirectory();
    // The temporary file sits in the target's own folder, and a failed write leaves an earlier
    // archive as it was. For "art.zip" it is "art.zip.part".
    const juce::File temporary = output.getSiblingFile (output.getFileName() + ".part");
    // FileOutputStream appends to an existing file, so the remains of an interrupted run would
    // otherwise end up in front of the new archive.
    temporary.deleteFile();
    {
        // The block around the stream closes the file before it is moved, which matters on
        // Windows, where an open file may refuse to be renamed.
        juce::FileOutputStream stream (temporary);
        if (! stream.openedOk() || ! builder.writeToStream (stream, nullptr))
        {
            std::cerr << "corvane_resource_generator: cannot write " << temporary.getFullPathName() << "\n";
            return 1;
        }
        // The stream buffers its output, so an error such as a full disk may show up only once the
        // rest is flushed. That is why the status is read after this line.
        stream.flush();
        if (stream.getStatus().failed())
            return 1;
    }
    // Replaces an archive already at the target, and is reached only when the complete file has
    // been written.
    if (! temporary.moveFileTo (output))
    {
        std::cerr << "corvane_resource_generator: cannot move the archive to " << output.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
