#pragma once

#include "gui/controls/ValueLabels.h"

// A note name in the seven-segment face, which has no '#': the letter is drawn in that face and a
// following '#' in Inter Bold at the same height, the pair placed by the label's justification. The
// label's font, the seven-segment face as its owner sets it, gives the height (setFontHeightProportion
// keeps it in proportion to the label).
class NoteNameLabel : public AutoResizableLabel
{
public:
    NoteNameLabel();

    void paint (juce::Graphics& g) override;

    // Where the letter and the sharp sign are drawn for the current text and size (the sign's box
    // is empty without a '#').
    struct Layout
    {
        juce::Rectangle<float> letter;
        juce::Rectangle<float> sharp;
    };
    Layout getTextLayout() const;
};
