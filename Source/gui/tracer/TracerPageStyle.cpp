/*
 * Gives the tracer pages one look and one set of message boxes. The styling functions configure
 * controls that the caller owns, while the icon functions load a drawable, recolour its black and
 * hand it to a button. Labels and description text take their typeface from the same helper.
 * checkTracerTone joins the file lookup to the error box, which returns at once, whereas confirm
 * blocks until the user answers.
 */
#include "gui/tracer/TracerPageStyle.h"

#include "common/PluginProperties.h"
#include "common/images/CorvaneResourceLoader.h"
#include "framework/juce_ext/JuceText.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/tracer/NeuralTracerPageBase.h"

namespace TracerPageStyle
{
namespace
{
// The height is left to the callers: styleLabel sets it as a proportion of the label, appendRuns
// as an absolute value.
juce::Font interFont (bool bold)
{
    return juce::Font (bold ? CorvaneFonts::getInterBoldTypeface() : CorvaneFonts::getInterRegularTypeface());
}
} // namespace

void styleLabel (AutoResizableLabel& label, const juce::String& text, int width, int height, bool bold,
                 float fontHeight, juce::Justification justification)
{
    label.setText (text, juce::dontSendNotification);
    label.setSize (width, height);
    // A font height of 24 in a label 30 high gives 0.8, so the same label resized to 60 shows its
    // text at 48. The height is a divisor and must not be zero.
    label.setFontHeightProportion (interFont (bold), fontHeight / static_cast<float> (height));
    label.setJustificationType (justification);
    label.setMinimumHorizontalScale (1.0f);
}

void styleDescription (juce::TextEditor& editor, int width, int height)
{
    editor.setReadOnly (true);
    editor.setMultiLine (true, true);
    editor.setPopupMenuEnabled (false);
    editor.setScrollbarsShown (false);
    editor.setCaretVisible (false);
    editor.setInterceptsMouseClicks (false, false);
    editor.setIndents (0, 0);
    editor.setSize (width, height);
    editor.setJustification (juce::Justification::centredTop);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
}

void appendRuns (juce::TextEditor& editor, std::initializer_list<TextRun> runs, float fontHeight)
{
    for (const auto& run : runs)
    {
        editor.moveCaretToEnd();
        // Font and colour affect text inserted afterwards, so both are set before each run goes
        // in; changing them later would not restyle that run.
        editor.setFont (interFont (run.bold).withHeight (fontHeight));
        editor.setColour (juce::TextEditor::textColourId, run.colour);
        editor.insertTextAtCaret (juce::String::fromUTF8 (run.text));
    }
}

std::unique_ptr<juce::Drawable> tintedDrawable (const juce::String& name, juce::Colour colour)
{
    auto drawable = CorvaneResourceLoader::getDrawable (name);
    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, colour);
    return drawable;
}

void setToggleIcon (juce::DrawableButton& button, const juce::String& icon)
{
    auto normal = CorvaneResourceLoader::getDrawable (icon);
    if (normal == nullptr)
        return;
    // The copy is taken while the icon is still black. After the next line there would be no black
    // left for the accent to replace.
    auto on = normal->createCopy();
    normal->replaceColour (juce::Colours::black, juce::Colours::white);
    on->replaceColour (juce::Colours::black, accent);
    // The button makes its own copies of the images, so both local drawables can be freed on
    // return.
    button.setImages (normal.get(), nullptr, nullptr, nullptr, on.get());
}

void styleComboBox (juce::ComboBox& box, juce::Colour background)
{
    box.setColour (juce::ComboBox::backgroundColourId, background);
    for (const int id :
         { juce::ComboBox::textColourId, juce::ComboBox::arrowColourId, juce::ComboBox::focusedOutlineColourId })
        box.setColour (id, juce::Colours::white);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
}

void setInfoIcon (juce::DrawableButton& button, const juce::String& icon)
{
    auto normal = tintedDrawable (icon, juce::Colours::white);
    if (normal == nullptr)
        return;
    // Loaded afresh because the first drawable has already lost its black. Alpha 0xb2 is 178 of
    // 255, about 70 % opacity.
    auto over = tintedDrawable (icon, juce::Colours::white.withAlpha (static_cast<juce::uint8> (0xb2)));
    button.setImages (normal.get(), over.get());
}

void paintPanels (juce::Graphics& g, juce::Component& page, std::initializer_list<std::pair<float, float>> bands)
{
    const auto w = static_cast<float> (page.getWidth());
    const auto h = static_cast<float> (page.getHeight());
    g.fillAll (juce::Colours::black);
    g.setColour (panel);
    // On a page 1000 wide and 500 high, the band { 0.1, 0.3 } fills x 200 to 800 and y 50 to 200.
    // The corner radius stays 10 whatever the page size.
    for (const auto& [top, height] : bands)
        g.fillRoundedRectangle (0.2f * w, top * h, 0.6f * w, height * h, 10.0f);
}

// Only the last dot counts: "/takes/riff.v2.wav" gives "riff.v2". A path without '/' is taken
// whole, and a name without a dot (index -1) comes back unchanged.
juce::String recordingName (const juce::String& path)
{
    const juce::String name = path.fromLastOccurrenceOf ("/", false, false);
    const int dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (0, dot) : name;
}

bool hasTrainedModel (const nlohmann::json& model)
{
    // Emptiness is tested on objects and arrays alone, so a plain string or number counts as a
    // model, even "" or 0.
    return ! model.is_null() && ! ((model.is_object() || model.is_array()) && model.empty());
}

juce::File tracerToneFile()
{
    return juce::File (Norvex::juce_ext::toJuce (getTracerToneFile().getFullPathName()));
}

bool checkTracerTone (juce::Component& page)
{
    if (tracerToneFile().existsAsFile())
        return true;
    showError (page, "TracerTone.wav does not exist. Please reinstall Corvane.");
    return false;
}

void showError (juce::Component& page, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, "Error", message, "OK",
                                            findPluginWindow (page));
}

bool confirm (juce::Component& page, const juce::String& question)
{
    // Without a callback this call runs a modal loop in which other messages are handled, so the
    // page can be destroyed before it returns. A caller that uses the page afterwards has to check
    // that it still exists.
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::NoIcon, "Warning", question, "OK", "Cancel",
                                               findPluginWindow (page), nullptr);
}
} // namespace TracerPageStyle
