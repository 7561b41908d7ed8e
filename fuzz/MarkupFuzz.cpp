// Arbitrary text through the markup display's text steps: Markdown conversion, line tests, links,
// colours, the table-row parser and the styler. Run with -timeout so that a step that is no longer
// linear in its input shows up as a slow unit.
#include "gui/assistant/MarkupText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const char*> (data);
    if (size > (1u << 20) || ! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return 0;
    const auto text = juce::String::fromUTF8 (bytes, (int) size);

    juce::StringPairArray palette (true);
    palette.set ("red", "#A00");
    palette.set ("linkcolour", "#00A");
    palette.set ("default", text.substring (0, 9));
    MarkupText::Styler styler;
    styler.palette = &palette;

    for (const auto& source : { text, MarkupText::convertMarkdownToMarkup (text) })
    {
        for (const auto& line : MarkupText::splitLines (source))
        {
            MarkupText::isListItemLine (line);
            MarkupText::isAdmonitionLine (line);
            MarkupText::isImageLine (line);
            juce::String target;
            const auto rewritten = MarkupText::extractLink (line, target);
            for (const auto& cell : MarkupText::parseTableRow (line))
                if (cell.text.length() > line.length() + 20)
                    __builtin_trap(); // a cell only ever adds the link colour tags
            MarkupText::parseHexColour (line, juce::Colours::black);
            juce::Font font (15.0f);
            const auto styled = styler.build ({ rewritten }, font, true);
            if (styled.getText().length() > rewritten.length() + 2)
                __builtin_trap(); // styling only removes markup, then ends the line
        }
    }
    return 0;
}
