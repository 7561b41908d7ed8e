#pragma once

#include "gui/fonts/CorvaneFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The names and captions of the panels' pictures, drawn as text at the display's scale over the
// picture rather than printed into it (a printed caption scaled down with its picture blurs away).
// Each stands where the generator's table places it (under or over its control, in the picture's
// design units), its capitals at least `minimumCapHeight` device pixels high at every size, fitted
// to the room beside its neighbours (narrowed, then on two lines), and in a colour that reads at
// 4.5:1 or better on its ground. Message thread.
namespace PanelCaptions
{
constexpr float minimumCapHeight = CorvaneFonts::minimumCapHeight;

struct Caption
{
    juce::String text;
    juce::Rectangle<float> box; // in the drawing component's pixels
    float fontHeight = 0.0f;    // in the component's pixels
    juce::Colour colour;
    int lines = 1;
};

// The captions of a picture that carries them (none for another picture), for the picture drawn
// over `drawn` in component pixels, its rows from `sourceTop` to `sourceBottom` (picture pixels)
// shown, at `deviceScale` device pixels per component pixel.
std::vector<Caption> layout (const juce::String& picture, juce::Rectangle<float> drawn, float sourceTop,
                             float sourceBottom, float deviceScale);

void draw (juce::Graphics& g, const std::vector<Caption>& captions);

// Capital letters' height over the font's height, for the captions' face.
float capHeightShare();

// The font height, in component pixels, whose capitals are `minimumCapHeight` device pixels high at
// `deviceScale` device pixels per component pixel.
float smallestFontHeight (float deviceScale);

// Whether the generator leaves the captions of this picture to the panels.
bool drawnByPanels (const juce::String& picture);
} // namespace PanelCaptions
