/*
 * Checks how a chat bubble turns raw text into formatted, laid-out and clickable content. The
 * tests build ChatBubbleComponent objects on a RecordingProcessorInterface, whose loads list shows
 * which presets were asked for, and then read back text, typefaces, bounds, labels or painted
 * pixels. Geometry is checked by taking the same bubble through several scales and comparing it
 * with design units multiplied by the scale and cut to int. The expected numbers repeat the
 * component's arithmetic, rounding included, so a changed padding or rounding step has to be
 * changed here too. The colour test switches the shared CorvaneLookAndFeel and sets scheme 0 again
 * when done.
 */
#include "gui/assistant/ChatBubbleComponent.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/CorvaneLookAndFeel.h"
#include "support/gui/RecordingProcessorInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
using corvane::test::RecordingProcessorInterface;
using MessageType = ChatBubbleComponent::MessageType;

// The outer two make many products fractional, so cutting to int is put to the test: 14 units
// become 10.5 and then 10 at 0.75, and 17.5 and then 17 at 1.25.
constexpr double scales[] = { 0.75, 1.0, 1.25 };

// The typeface of the run that holds character `index`.
juce::Typeface* typefaceAt (const juce::AttributedString& text, int index)
{
    // Ranges are half open, so the character at a run's end index belongs to the next run. The
    // first run that matches wins, and the raw pointer serves for comparing identity, not for
    // keeping.
    for (int i = 0; i < text.getNumAttributes(); ++i)
        if (text.getAttribute (i).range.contains (index))
            return text.getAttribute (i).font.getTypefacePtr().get();
    return nullptr;
}

void rescale (ChatBubbleComponent& bubble, double scale)
{
    // scale is a plain field; the bubble is laid out from it in resized(), called by hand here
    // because setting the field triggers nothing.
    bubble.scale = scale;
    bubble.resized();
}

juce::MouseEvent mouseEventOn (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 2.0f, 2.0f }, {}, 0.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &component, &component, now, { 2.0f, 2.0f }, now, 1, false);
}

struct BoldCase
{
    const char* input; // UTF-8
    const char* shown;
    std::optional<juce::Range<int>> span;
};

TEST (ChatBubble, BoldMarkersAreTakenOutAndTheirSpansCountedInCharacters)
{
    // In the first row b moves from index 4 to 2 once the marker before it is gone. Four asterisks
    // still count as a span, of length 0. The quotation mark in the fourth row is three bytes but
    // one character, so b is at 1; its literal is split because \x99b would be read as one hex
    // escape.
    const BoldCase cases[] = {
        { "a **b** c", "a b c", juce::Range<int> (2, 3) },
        { "x**y", "x**y", std::nullopt }, // fewer than four characters from the marker
        { "****", "", juce::Range<int> (0, 0) },
        { "\xe2\x80\x99**b**",
          "\xe2\x80\x99"
          "b",
          juce::Range<int> (1, 2) },
        { "**a", "**a", std::nullopt },
    };
    RecordingProcessorInterface processor;
    for (const auto& row : cases)
    {
        const auto input = juce::String::fromUTF8 (row.input);
        SCOPED_TRACE (input);
        const auto marked = removeBoldMarkers (input);
        EXPECT_EQ (marked.text, juce::String::fromUTF8 (row.shown));
        ASSERT_EQ (marked.boldSpans.size(), row.span.has_value() ? 1u : 0u);

        ChatBubbleComponent bubble (processor, input, MessageType::user, nullptr, nullptr, false);
        const auto& formatted = bubble.getFormattedText();
        EXPECT_EQ (formatted.getText(), juce::String::fromUTF8 (row.shown));
        if (! row.span.has_value())
            continue;
        EXPECT_EQ (marked.boldSpans[0], *row.span);
        for (int i = 0; i < formatted.getText().length(); ++i)
            EXPECT_EQ (typefaceAt (formatted, i), row.span->contains (i)
                                                      ? CorvaneFonts::getInterBoldTypeface().get()
                                                      : CorvaneFonts::getInterRegularTypeface().get())
                << i;
    }

    // Later spans are shifted by the markers removed before them: the word two starts at 14 in the
    // input, three markers of two characters precede it, and 14 - 6 = 8.
    const auto two = removeBoldMarkers ("**one** and **two**");
    EXPECT_EQ (two.text, "one and two");
    ASSERT_EQ (two.boldSpans.size(), 2u);
    EXPECT_EQ (two.boldSpans[0], juce::Range<int> (0, 3));
    EXPECT_EQ (two.boldSpans[1], juce::Range<int> (8, 11));
}

TEST (ChatBubble, OnlyAnAssistantBubbleShowsThePersonaNameInBold)
{
    RecordingProcessorInterface processor;
    ChatBubbleComponent assistant (processor, "Hi! What can I help you with?", MessageType::assistant, nullptr, nullptr,
                                   true);
    const auto& formatted = assistant.getFormattedText();
    EXPECT_EQ (formatted.getText(), "Pell\nHi! What can I help you with?");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (typefaceAt (formatted, i), CorvaneFonts::getInterBoldTypeface().get()) << i;
    for (int i = 5; i < formatted.getText().length(); ++i)
        EXPECT_EQ (typefaceAt (formatted, i), CorvaneFonts::getInterRegularTypeface().get()) << i;
    EXPECT_GE (assistant.getTextLayout().getNumLines(), 2);

    // The last argument is true here as well, so it is the message type that keeps the name out.
    ChatBubbleComponent user (processor, "Hello", MessageType::user, nullptr, nullptr, true);
    EXPECT_EQ (user.getFormattedText().getText(), "Hello");
}

TEST (ChatBubble, SizesFollowTheTextAtEveryScale)
{
    RecordingProcessorInterface processor;
    ChatBubbleComponent blank (processor, "  \n\t ", MessageType::user, nullptr, nullptr, false);
    ChatBubbleComponent longText (processor,
                                  "A fairly long answer about tone that has to wrap over several lines, because "
                                  "it talks about gain, bass, middle, treble and presence one after the other.",
                                  MessageType::assistant, nullptr, nullptr, false);
    for (const double s : scales)
    {
        SCOPED_TRACE (s);
        rescale (blank, s);
        // With no visible text what remains is the padding, 14 units of height and 24 of width;
        // the checks on longText add the same two numbers to its layout.
        EXPECT_EQ (blank.baseHeight, 14);
        EXPECT_EQ (blank.baseWidth, 500);
        EXPECT_EQ (blank.getHeight(), static_cast<int> (14 * s));
        EXPECT_EQ (blank.getWidth(), static_cast<int> (500 * s));
        EXPECT_FLOAT_EQ (blank.getBubbleWidth(), static_cast<float> (24 * s));

        rescale (longText, s);
        const auto& layout = longText.getTextLayout();
        EXPECT_GT (layout.getNumLines(), 1);
        EXPECT_LE (layout.getWidth(), 275 * s + 0.01);
        EXPECT_FLOAT_EQ (longText.getBubbleWidth(), layout.getWidth() + static_cast<float> (24 * s));
        // The layout is in pixels, so its height is divided by the scale before the 14 units are
        // added, and the base height is cut to int before it is scaled again. A layout 50 pixels
        // high at 0.75 gives 66.67 + 14, cut to 80, and a bubble of 60 pixels.
        EXPECT_EQ (longText.baseHeight, static_cast<int> (layout.getHeight() / s + 14));
        EXPECT_EQ (longText.getHeight(), static_cast<int> (longText.baseHeight * s));
    }
}

TEST (ChatBubble, SuggestionLinesNameThePresetAndItsPackAtScaledPlaces)
{
    RecordingProcessorInterface processor;
    const juce::String whole ("Twenty Five Characters 25");
    const juce::String tooLong ("Twenty Six Characters, 26!");
    // The two names sit on either side of the limit: 25 characters are shown whole, 26 are cut to
    // the first 20 plus three dots.
    ASSERT_EQ (whole.length(), 25);
    ASSERT_EQ (tooLong.length(), 26);
    const juce::StringArray presets { whole, tooLong, "Clean" };
    const juce::StringArray packs { "First Pack", "Second Pack", "A Pack With A Really Quite Remarkably Long Name" };
    ChatBubbleComponent bubble (processor, "Here you go:\n- a\n- b\n- c", MessageType::assistant, &presets, &packs,
                                false);
    ASSERT_EQ (bubble.getNumSuggestions(), 3);
    EXPECT_EQ (bubble.getSuggestionLabel (0)->getText(), whole);
    EXPECT_EQ (bubble.getSuggestionLabel (1)->getText(), "Twenty Six Character...");
    EXPECT_EQ (bubble.getPackLabel (0)->getText(), "by First Pack");

    // Measured at a fixed 16 whatever the scale, so w1 below is in design units. The bold face is
    // used although a label at rest is semi-bold.
    const auto boldMeasure = CorvaneFonts::interBold (16.0f);
    for (const double s : scales)
    {
        SCOPED_TRACE (s);
        rescale (bubble, s);
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE (i);
            auto& suggestion = *bubble.getSuggestionLabel (i);
            auto& pack = *bubble.getPackLabel (i);
            EXPECT_EQ (suggestion.getComponentID(), juce::String (i));
            EXPECT_EQ (pack.getComponentID(), juce::String (i));
            const int w1 = static_cast<int> (std::ceil (boldMeasure.getStringWidthFloat (suggestion.getText())));
            EXPECT_EQ (suggestion.getX(), static_cast<int> (20 * s));
            EXPECT_EQ (pack.getX(), static_cast<int> ((w1 + 21) * s));
            EXPECT_EQ (suggestion.getHeight(), static_cast<int> (29 * s));
            // Row centres are 15, 34 and 53 units, so 11, 25 and 39 pixels at 0.75. Rows are 19
            // apart while labels are 29 high, so neighbours overlap.
            const int centre = static_cast<int> ((15 + 19 * i) * s);
            EXPECT_EQ (suggestion.getBounds().getCentreY(), centre);
            EXPECT_EQ (pack.getBounds().getCentreY(), centre);
            // The font follows the label's height after the cut: 29 units at 0.75 are 21 pixels,
            // which gives 11.76 and not 12.18.
            EXPECT_FLOAT_EQ (suggestion.getFont().getHeight(), 0.56f * static_cast<float> (suggestion.getHeight()));
        }
        // The long pack name reaches past the text: the box ends at its label.
        EXPECT_FLOAT_EQ (bubble.getBubbleWidth(), static_cast<float> (bubble.getPackLabel (2)->getRight()));
        EXPECT_GT (bubble.getBubbleWidth(), bubble.getTextLayout().getWidth() + static_cast<float> (24 * s));
    }

    ChatBubbleComponent none (processor, "No lists", MessageType::assistant, nullptr, &packs, false);
    const juce::StringArray empty;
    ChatBubbleComponent noEntries (processor, "No entries", MessageType::assistant, &empty, &packs, false);
    EXPECT_EQ (none.getNumSuggestions(), 0);
    EXPECT_EQ (noEntries.getNumSuggestions(), 0);
    EXPECT_EQ (noEntries.getNumChildComponents(), 0);
}

TEST (ChatBubble, SuggestionLabelsReactToThePointerAndLoadTheirPreset)
{
    RecordingProcessorInterface processor;
    const juce::StringArray presets { "Clean", "Crunch" };
    const juce::StringArray packs { "First Pack", "Second Pack" };
    ChatBubbleComponent bubble (processor, "- Clean\n- Crunch", MessageType::assistant, &presets, &packs, false);
    auto& label = *bubble.getSuggestionLabel (0);
    const auto semiBold = CorvaneFonts::getInterSemiBoldTypeface().get();
    const auto bold = CorvaneFonts::getInterBoldTypeface().get();
    EXPECT_EQ (label.getFont().getTypefacePtr().get(), semiBold);
    EXPECT_FALSE (label.getFont().isUnderlined());

    const auto event = mouseEventOn (label);
    label.mouseEnter (event);
    EXPECT_EQ (label.getFont().getTypefacePtr().get(), semiBold);
    EXPECT_TRUE (label.getFont().isUnderlined());
    label.mouseDown (event);
    EXPECT_EQ (label.getFont().getTypefacePtr().get(), bold);
    EXPECT_TRUE (label.getFont().isUnderlined());
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 0.56f * static_cast<float> (label.getHeight()));
    // Pressing changes the typeface but loads nothing; the load comes with the release.
    EXPECT_TRUE (processor.loads.empty());
    label.mouseUp (event);
    ASSERT_EQ (processor.loads.size(), 1u);
    EXPECT_EQ (processor.loads[0], RecordingProcessorInterface::Load ("First Pack", "Clean", true));
    EXPECT_EQ (label.getFont().getTypefacePtr().get(), semiBold);

    // Pressed, then the pointer left: the release does nothing.
    label.mouseDown (event);
    label.mouseExit (event);
    EXPECT_FALSE (label.getFont().isUnderlined());
    label.mouseUp (event);
    EXPECT_EQ (processor.loads.size(), 1u);

    // With two presets the valid indices are 0 and 1, so 2 is the first one past the end.
    for (const int outside : { -1, 2, 100 })
        bubble.loadSuggestedPreset (outside);
    EXPECT_EQ (processor.loads.size(), 1u);
    bubble.loadSuggestedPreset (1);
    ASSERT_EQ (processor.loads.size(), 2u);
    EXPECT_EQ (processor.loads[1], RecordingProcessorInterface::Load ("Second Pack", "Crunch", true));
}

// The bubbles' colours are their own: the same in either colour scheme.
TEST (ChatBubble, BoxAndTextColoursAreFixed)
{
    RecordingProcessorInterface processor;
    auto& lookAndFeel = CorvaneLookAndFeel::getInstance();
    for (const int scheme : { 0, 1 })
    {
        SCOPED_TRACE (scheme);
        lookAndFeel.setColourScheme (scheme);
        for (const auto& [type, box] :
             { std::pair { MessageType::user, 0xff3399ffu }, std::pair { MessageType::assistant, 0xff201f22u } })
        {
            ChatBubbleComponent bubble (processor, "Warm and round\nwith some bite", type, nullptr, nullptr, false);
            const auto image = bubble.createComponentSnapshot (bubble.getLocalBounds());
            // The middle row and the columns six pixels in from either side lie between the box's
            // edge and the area searched for text below, so the plain box colour is expected
            // there.
            const int middle = bubble.getHeight() / 2;
            EXPECT_EQ (image.getPixelAt (6, middle), juce::Colour (box));
            EXPECT_EQ (image.getPixelAt (static_cast<int> (bubble.getBubbleWidth()) - 6, middle), juce::Colour (box));
            EXPECT_EQ (image.getPixelAt (static_cast<int> (bubble.getBubbleWidth()) + 4, middle).getAlpha(), 0);
            bool sawWhite = false;
            for (int y = 7; y < bubble.getHeight() - 7 && ! sawWhite; ++y)
                for (int x = 12; x < static_cast<int> (bubble.getBubbleWidth()) - 12 && ! sawWhite; ++x)
                    sawWhite = image.getPixelAt (x, y) == juce::Colours::white;
            EXPECT_TRUE (sawWhite);
        }
    }
    // The instance is shared with later tests. The loop above has no ASSERT, so a failed check
    // still gets here.
    lookAndFeel.setColourScheme (0);
}
} // namespace
