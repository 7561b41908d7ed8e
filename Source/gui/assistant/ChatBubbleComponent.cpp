/*
 * Turns one chat message into a painted, wrapped bubble and, when lists are passed in, a column of
 * clickable preset suggestions. The text runs through removeBoldMarkers, then layOutText builds
 * the attributed string and the text layout that paint draws. Everything hangs on scale: resized
 * lays the text out again, places the suggestion labels, widens bubbleWidth to cover them and
 * derives the design height from the wrapped text. A click on a suggestion goes from
 * ClickableLabel through onClick to loadSuggestedPreset, which looks the names up by index.
 */
#include "gui/assistant/ChatBubbleComponent.h"

#include "gui/fonts/CorvaneFonts.h"

#include <cmath>
#include <string>

namespace
{
constexpr float labelFontProportion = 0.56f;
constexpr int bubbleBaseWidth = 500;
constexpr float textHeight = 16.0f;
constexpr float lineSpacing = 3.0f;
constexpr float maximumTextWidth = 275.0f;
constexpr float horizontalPadding = 12.0f;
constexpr float verticalPadding = 7.0f;
constexpr int longestWholePresetName = 25;
constexpr int shortenedPresetNameLength = 20;

const juce::Colour userBoxColour (0xff3399ff);
const juce::Colour assistantBoxColour (0xff201f22);
const juce::Colour textColour (0xffffffff);

const juce::String personaName ("Pell");

juce::String shownPresetName (const juce::String& name)
{
    // A name of 25 characters is shown whole; one of 26 becomes its first 20 plus "...", 23 in
    // all.
    return name.length() > longestWholePresetName ? name.substring (0, shortenedPresetNameLength) + "..." : name;
}

int textWidth (const juce::Font& font, const juce::String& text)
{
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}

void setFontOver (juce::AttributedString& text, juce::Range<int> range, const juce::Font& font)
{
    // Ranges may reach past the text, because layOutText trims trailing whitespace after the bold
    // spans were measured: "Use **Pad **" gives the span 4 to 8, but the trimmed text has 7
    // characters, so 4 to 7 is set bold.
    range = range.getIntersectionWith ({ 0, text.getText().length() });
    if (! range.isEmpty())
        text.setFont (range, font);
}

// The label's vertical centre at `centreY`, its horizontal centre kept.
void centreVertically (juce::Component& label, int centreY)
{
    label.setCentrePosition (label.getBounds().getCentreX(), centreY);
}
} // namespace

BoldMarkedText removeBoldMarkers (const juce::String& message)
{
    // Indexed by character: a multi-byte character counts once.
    const auto utf32 = message.toUTF32();
    const std::u32string source (reinterpret_cast<const char32_t*> (utf32.getAddress()));
    const auto size = source.size();
    std::u32string shown;
    BoldMarkedText result;
    std::size_t position = 0;
    while (position < size)
    {
        if (source.compare (position, 2, U"**") == 0 && size - position >= 4)
        {
            const auto closing = source.find (U"**", position + 2);
            if (closing != std::u32string::npos)
            {
                // Spans are positions in the shown text, not in the source: "Try **Pad** now"
                // closes its pair at source position 9, records 4 to 7 and goes on at 11.
                const auto start = static_cast<int> (shown.size());
                shown.append (source, position + 2, closing - position - 2);
                result.boldSpans.push_back ({ start, static_cast<int> (shown.size()) });
                position = closing + 2;
                continue;
            }
        }
        shown.push_back (source[position]);
        ++position;
    }
    result.text = juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::juce_wchar*> (shown.c_str())));
    return result;
}

ClickableLabel::ClickableLabel (juce::Font normal, juce::Font pressed)
    : normalFont (std::move (normal)), pressedFont (std::move (pressed))
{
}

ClickableLabel::~ClickableLabel() = default;

void ClickableLabel::showFont (juce::Font font, bool underlined)
{
    font.setUnderline (underlined);
    setFontHeightProportion (font, labelFontProportion);
    repaint();
}

void ClickableLabel::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    showFont (normalFont, true);
}

void ClickableLabel::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    showFont (normalFont, false);
}

void ClickableLabel::mouseDown (const juce::MouseEvent&)
{
    if (hover)
        showFont (pressedFont, true);
}

void ClickableLabel::mouseUp (const juce::MouseEvent&)
{
    if (! hover)
        return;
    // The action may take this label away with its owner.
    const juce::Component::SafePointer<ClickableLabel> self (this);
    if (onClick)
        onClick();
    if (self != nullptr)
        showFont (normalFont, true);
}

ChatBubbleComponent::ChatBubbleComponent (TavrelPluginInterface::PluginProcessorInterface& processorToUse,
                                          const juce::String& text, MessageType type, const juce::StringArray* presets,
                                          const juce::StringArray* packs, bool showPersonaName)
    : processor (processorToUse), message (text), messageType (type), showName (showPersonaName)
{
    layOutText();
    if (presets != nullptr && packs != nullptr && ! presets->isEmpty())
    {
        for (int i = 0; i < presets->size(); ++i)
        {
            auto suggestion = std::make_unique<ClickableLabel> (CorvaneFonts::interSemiBold (textHeight),
                                                                CorvaneFonts::interBold (textHeight));
            auto pack = std::make_unique<AutoResizableLabel>();
            // The full names are kept beside the labels because a label may show a shortened one.
            // The two name lists and the two label arrays grow together, so one index means the
            // same suggestion in all four.
            presetNames.add ((*presets)[i]);
            packNames.add ((*packs)[i]);

            suggestion->setFontHeightProportion (CorvaneFonts::interSemiBold (textHeight), labelFontProportion);
            suggestion->setText (shownPresetName ((*presets)[i]), juce::dontSendNotification);
            pack->setFontHeightProportion (CorvaneFonts::interRegular (textHeight), labelFontProportion);
            pack->setText ("by " + (*packs)[i], juce::dontSendNotification);
            for (juce::Label* label :
                 { static_cast<juce::Label*> (suggestion.get()), static_cast<juce::Label*> (pack.get()) })
            {
                // Fixed colours: the bubbles look the same in every colour scheme.
                label->setColour (juce::Label::textColourId, textColour);
                label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
                label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
                label->setJustificationType (juce::Justification::left);
                label->setComponentID (juce::String (i));
                addAndMakeVisible (label);
            }
            suggestion->onClick = [this, i] { loadSuggestedPreset (i); };
            // The arrays take ownership, so the labels, and with them the callback that captures
            // this, go when the bubble does.
            suggestionLabels.add (suggestion.release());
            packLabels.add (pack.release());
        }
    }
    baseWidth = bubbleBaseWidth;
    baseHeight = 30;
    setSizeFromBase();
}

ChatBubbleComponent::~ChatBubbleComponent() = default;

void ChatBubbleComponent::loadSuggestedPreset (int index)
{
    if (index < 0 || index >= presetNames.size() || index >= packNames.size())
        return;
    processor.loadPackPresetByName (packNames[index].toStdString(), presetNames[index].toStdString(), true);
}

void ChatBubbleComponent::layOutText()
{
    const auto s = static_cast<float> (scale);
    formattedText.clear();
    const bool withName = showName && messageType == MessageType::assistant;
    // The name goes in front before the markers are taken out, so the bold spans already count it:
    // "**Hi**" under the name becomes "Pell", a line break and "Hi", with the span 5 to 7.
    const auto marked = removeBoldMarkers (withName ? personaName + "\n" + message : message);
    const auto text = marked.text.trimEnd();
    const int length = text.length();
    formattedText.append (text);

    const auto regular = CorvaneFonts::interRegular (textHeight * s);
    const auto bold = CorvaneFonts::interBold (textHeight * s);
    if (withName)
    {
        // The line break after the name keeps the default font.
        setFontOver (formattedText, { 0, personaName.length() }, bold);
        setFontOver (formattedText, { personaName.length() + 1, length }, regular);
    }
    else
    {
        setFontOver (formattedText, { 0, length }, regular);
    }
    // Bold has to come after the regular font, since the font set last over a range wins.
    for (const auto span : marked.boldSpans)
        setFontOver (formattedText, span, bold);

    formattedText.setJustification (juce::Justification::left);
    formattedText.setWordWrap (juce::AttributedString::byWord);
    formattedText.setColour (textColour);
    formattedText.setLineSpacing (lineSpacing * s);

    textLayout.createLayout (formattedText, maximumTextWidth * s);
    bubbleWidth = textLayout.getWidth() + 2.0f * horizontalPadding * s;
}

void ChatBubbleComponent::paint (juce::Graphics& g)
{
    const auto s = static_cast<float> (scale);
    g.setColour (messageType == MessageType::user ? userBoxColour : assistantBoxColour);
    // The box is bubbleWidth wide, not getWidth(): the component itself keeps the full design
    // width and stays unpainted to the right of a short message.
    g.fillRoundedRectangle (0.0f, 0.0f, bubbleWidth, static_cast<float> (getHeight()), 16.0f * s);
    textLayout.draw (g, { horizontalPadding * s, verticalPadding * s, bubbleWidth,
                          static_cast<float> (getHeight()) - 2.0f * verticalPadding * s });
}

void ChatBubbleComponent::resized()
{
    const double s = scale;
    // Has to run first: it sets bubbleWidth back to the text's own width, which the loop below may
    // then enlarge.
    layOutText();
    const auto boldMeasure = CorvaneFonts::interBold (textHeight);
    const auto regularMeasure = CorvaneFonts::interRegular (textHeight);
    // At scale 1 the line centres fall at 15, 34, 53 and so on; the step of 19 equals the text
    // height of 16 plus the line spacing of 3.
    for (int i = 0; i < suggestionLabels.size(); ++i)
    {
        // The lines sit on the bullet lines of the reply's text.
        const auto centreY = static_cast<int> ((15 + 19 * i) * s);
        auto& suggestion = *suggestionLabels[i];
        auto& pack = *packLabels[i];

        // Widths are measured with the unscaled fonts and multiplied by s afterwards. The name is
        // measured in bold, the font it takes while pressed, so a press needs no new bounds.
        const int w1 = textWidth (boldMeasure, suggestion.getText());
        suggestion.setBounds (static_cast<int> (20 * s), 0, static_cast<int> ((w1 + 14) * s),
                              static_cast<int> (29 * s));
        centreVertically (suggestion, centreY);

        const int w2 = textWidth (regularMeasure, pack.getText());
        pack.setBounds (static_cast<int> ((w1 + 21) * s), 0, static_cast<int> ((w2 + 16) * s),
                        static_cast<int> (29 * s));
        centreVertically (pack, centreY);

        bubbleWidth = std::max (bubbleWidth, static_cast<float> (pack.getRight()));
    }
    baseWidth = bubbleBaseWidth;
    // The layout was made with scaled fonts, so its height is divided by s to get design units: 76
    // pixels at scale 2 give 38 + 14 = 52.
    baseHeight = static_cast<int> (textLayout.getHeight() / s + 2.0 * verticalPadding);
    // This may call resized() again from within itself. The layout depends on scale and not on the
    // component's size, so the second pass finds the same height and the nesting ends.
    setSizeFromBase();
}
