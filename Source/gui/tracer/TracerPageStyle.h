#pragma once

#include "gui/controls/ValueLabels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <nlohmann/json.hpp>

#include <initializer_list>

// What the tracer pages share in look and wording: their label, description and icon button styles,
// the test signal's presence and the wizard's error box. Message thread only.
namespace TracerPageStyle
{
const juce::Colour accent (0xff43fe65);
const juce::Colour panel (0xff2f2f2f);
const juce::Colour field (0xff161616);
const juce::Colour errorText (0xffff0000);
// The design's centre line of the run pages, and the column of their info buttons.
constexpr int middleX = 544;
constexpr int infoX = 699;

// A label of the given design size whose font (Inter Bold or Regular, fontHeight at that size) follows
// its height and is never squeezed sideways.
void styleLabel (AutoResizableLabel& label, const juce::String& text, int width, int height, bool bold,
                 float fontHeight, juce::Justification justification);

// A read-only rich text block that shows no caret, scroll bars or menu and lets clicks pass behind it.
void styleDescription (juce::TextEditor& editor, int width, int height);

// One stretch of a description in one typeface and colour.
struct TextRun
{
    bool bold;
    juce::Colour colour;
    const char* text;
};
// Appends the runs at the end of the editor's text, at the font height.
void appendRuns (juce::TextEditor& editor, std::initializer_list<TextRun> runs, float fontHeight);

// The drawable of the resource archive with its black recoloured; null when the archive lacks it.
std::unique_ptr<juce::Drawable> tintedDrawable (const juce::String& name, juce::Colour colour);
// A toggle icon: white when off, the accent when on; no images when the archive lacks the icon.
void setToggleIcon (juce::DrawableButton& button, const juce::String& icon);

// A combo box in white on the background, with a white outline only while it has the focus.
void styleComboBox (juce::ComboBox& box, juce::Colour background);
// An information button: the icon in white, dimmed while the mouse is over it; no images when the archive
// lacks the icon.
void setInfoIcon (juce::DrawableButton& button, const juce::String& icon);

// The wizard's panels: rounded rectangles over the page's middle 60 %, from y with height h (fractions
// of the page's height), on black.
void paintPanels (juce::Graphics& g, juce::Component& page, std::initializer_list<std::pair<float, float>> bands);

// A recording's name as the pages show it: the file name after the path's last '/', without its
// extension (a name whose only dot is its first character is kept whole).
juce::String recordingName (const juce::String& path);

// A trained model is one that is not null, not an empty object and not an empty array.
bool hasTrainedModel (const nlohmann::json& model);

// The test signal every recording is made from, where the product installed it.
juce::File tracerToneFile();
// When the test signal is missing (or is a folder), tells the user in the wizard's error box and returns
// false.
bool checkTracerTone (juce::Component& page);
// The wizard's error box ("Error", one "OK"), associated with the plug-in window the page is in; does not
// wait.
void showError (juce::Component& page, const juce::String& message);
// The wizard's modal confirmation ("Warning", "OK" and "Cancel"); true on "OK".
bool confirm (juce::Component& page, const juce::String& question);
} // namespace TracerPageStyle
