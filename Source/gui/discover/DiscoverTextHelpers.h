#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

// Small text steps the Discover views share.
namespace DiscoverText
{
// The service's UTF-8 text as a JUCE string.
inline juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

// Sets the font and repaints only when it differs, so layouts can run often without repainting.
inline void setFontIfDifferent (juce::Label& label, const juce::Font& font)
{
    if (label.getFont() != font)
    {
        label.setFont (font);
        label.repaint();
    }
}
} // namespace DiscoverText
