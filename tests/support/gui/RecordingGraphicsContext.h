#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace corvane::test
{
// A software renderer into an image that also records what is drawn: every filled path (strokes
// arrive as the outlines of their strokes) with its colour, in the image's coordinates, every
// font set and every glyph with its colour. Lets tests check geometry, fonts and text colours instead
// of comparing pictures.
class RecordingGraphicsContext : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct FilledPath
    {
        juce::Path path; // transformed to image coordinates
        juce::Colour colour;
    };

    explicit RecordingGraphicsContext (const juce::Image& target) : juce::LowLevelGraphicsSoftwareRenderer (target) {}

    void setFill (const juce::FillType& fill) override
    {
        currentColour = fill.colour;
        juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
    {
        juce::Path placed (path);
        placed.applyTransform (transform);
        paths.push_back ({ placed, currentColour });
        juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, transform);
    }

    void setFont (const juce::Font& font) override
    {
        fontHeights.push_back (font.getHeight());
        fonts.push_back (font);
        juce::LowLevelGraphicsSoftwareRenderer::setFont (font);
    }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        glyphOrigins.push_back (juce::Point<float>().transformedBy (transform));
        glyphColours.push_back (currentColour);
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    std::vector<FilledPath> paths;
    std::vector<float> fontHeights;
    std::vector<juce::Font> fonts;
    std::vector<juce::Point<float>> glyphOrigins;
    std::vector<juce::Colour> glyphColours;

private:
    juce::Colour currentColour;
};
} // namespace corvane::test
