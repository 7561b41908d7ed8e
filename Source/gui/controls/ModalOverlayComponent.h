#pragma once

#include "gui/controls/AutoScalingHelper.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A translucent black layer over the whole editor: shown with the assistant's popup, it dims the
// views below it and swallows their clicks. It starts hidden and draws nothing else.
class ModalOverlayComponent : public AutoScalingMixin<juce::Component>
{
public:
    ModalOverlayComponent();
    ~ModalOverlayComponent() override;

    void paint (juce::Graphics& g) override;

    // Alpha of the black fill.
    const float opacity = 0.4f;
};
