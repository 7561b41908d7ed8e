#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing steps that the plug-in's look-and-feels share; each takes the colours in which the
// look-and-feels differ.
namespace LookAndFeelDrawing
{
// The float bounds of a component of that size, inset by half a pixel so that a 1-pixel line lies
// on whole pixels.
juce::Rectangle<float> insetHalf (int width, int height);

// A rounded rectangle whose corners are square on the connected sides.
juce::Path connectedShape (juce::Rectangle<float> bounds, float radius, bool left, bool right);

// The open two-segment path through three points.
juce::Path chevron (float x1, float y1, float x2, float y2, float x3, float y3);

// The rounded alert frame (outline 2, corner 8) and background, and the icon of the alert's type in
// the given colour, with its glyph cut out. The icon stands whole inside the frame, in the column
// left of the message that the alert keeps free for it (`alertIconColumn` wide). Leaves the graphics
// clipped to the inner bounds, which it returns.
// The alert's icon column: the message starts right of it when there is an icon.
constexpr int alertIconColumn = 81;
// Where the icon of an alert of this size stands (empty for an alert without an icon).
juce::Rectangle<int> alertIconArea (const juce::AlertWindow& alert);

juce::Rectangle<int> drawAlertFrameAndIcon (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                                            juce::Colour iconColour);

// A label on its rounded background with a rounded outline: the text in the given font, colour and
// outline at the given alpha factor while not edited; the outline alone while edited and enabled.
void drawRoundedLabel (juce::LookAndFeel&, juce::Graphics&, juce::Label&, const juce::Font&, float alphaFactor);

// The thumb diameter of a round-track linear slider: 0.85 of its thickness, at most 12.
int roundTrackThumbDiameter (const juce::Slider&);

// A linear slider as a rounded track with the value part in the track colour and a round thumb of
// the given diameter outlined in the ring colour.
void drawRoundTrackSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, juce::Slider&,
                           float thumbDiameter, juce::Colour ringColour);

// A linear slider: bars and two- or three-value sliders as the base style draws them, any other as a
// round-track slider with the look-and-feel's thumb size, outlined in the ring colour.
void drawLinearSlider (juce::LookAndFeel_V4&, juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                       float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&,
                       juce::Colour ringColour);

// A tooltip's text in the given font and colour, centred, its lines balanced within 400 pixels.
void drawTooltipText (juce::Graphics&, const juce::String& text, const juce::Font&, juce::Colour, int width,
                      int height);

// A button's body in the fill colour with a 1-pixel outline in its combo-box outline colour: square
// on its connected sides, otherwise rounded with the given corner radius.
void drawButtonShape (juce::Graphics&, juce::Button&, juce::Rectangle<float> bounds, float radius, juce::Colour fill);

// A text editor's rounded outline (corner 4) on the given bounds, in its focused-outline colour while
// it has the focus and is editable; none inside an alert window or while disabled.
void drawTextEditorOutline (juce::Graphics&, juce::TextEditor&, juce::Rectangle<float> bounds);

// The name and shapes (normal and toggled) of a minimise (1), maximise (2) or close (4) title-bar
// button; false for any other type.
bool makeTitleBarButtonShapes (int buttonType, juce::String& name, juce::Path& normal, juce::Path& toggled);

// The background of a title-bar button: the widget background of its window's look-and-feel, or grey.
juce::Colour titleBarButtonBackground (const juce::Component& button);

// A table header column: highlighted while hovered or pressed, a sort triangle in the given colour
// at the right when sorted, and the name in bold at 0.75 of the height.
void drawHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName, int width,
                       int height, bool isMouseOver, bool isMouseDown, int columnFlags, juce::Colour triangleColour);
} // namespace LookAndFeelDrawing
