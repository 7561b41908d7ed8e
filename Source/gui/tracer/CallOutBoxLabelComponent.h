#pragma once

#include "gui/controls/ValueLabels.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The content of the wizard's information popups: one block of text, top-centred, its font a fixed
// proportion of the label's height, inside a margin of 5 % of the component's height. Handed to a
// juce::CallOutBox, which deletes it when dismissed. Message thread only.
class CallOutBoxLabelComponent : public juce::Component
{
public:
    CallOutBoxLabelComponent (const juce::String& text, double fontHeightProportion);
    ~CallOutBoxLabelComponent() override;

    void resized() override;

    const AutoResizableLabel& getLabel() const noexcept { return label; }

    // Shows the text in a call-out box pointing at `button`, inside `page`, sized to the fractions of
    // the page's size.
    static void launch (const juce::String& text, double fontHeightProportion, juce::Component& page,
                        const juce::Component& button, float widthFraction, float heightFraction);

private:
    AutoResizableLabel label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CallOutBoxLabelComponent)
};
