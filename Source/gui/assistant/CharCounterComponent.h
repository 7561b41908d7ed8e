#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The "count/limit" readout under the assistant's message input: white while the text fits, red
// once it is longer than the limit. Counts code points, so an accented letter counts once.
class CharCounterComponent : public juce::Component
{
public:
    CharCounterComponent();
    ~CharCounterComponent() override;

    void resized() override;

    // Recounts the characters of the input's text and shows the count.
    void updateCount (const juce::String& text);
    // The readout's monospaced font ("Menlo" when installed, else DejaVu Sans Mono) at that height.
    void setFontHeight (float height);

    std::uint64_t getCount() const noexcept { return count; }
    std::uint64_t getLimit() const noexcept { return limit; }
    bool isOverLimit() const noexcept { return count > limit; }

    juce::Label label;

private:
    std::uint64_t count = 0;
    std::uint64_t limit = 100;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CharCounterComponent)
};
