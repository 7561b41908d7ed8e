/*
 * Paints its whole area with one black fill whose alpha follows the opacity field.
 */
#include "gui/controls/ModalOverlayComponent.h"

ModalOverlayComponent::ModalOverlayComponent()
{
    setVisible (false);
    setWantsKeyboardFocus (false);
}

ModalOverlayComponent::~ModalOverlayComponent() = default;

void ModalOverlayComponent::paint (juce::Graphics& g)
{
    // An opacity of 0.4 gives alpha 102.
    const auto alpha = opacity <= 0.0f ? 0 : (opacity >= 1.0f ? 255 : juce::roundToInt (opacity * 255.0f));
    g.fillAll (juce::Colours::black.withAlpha (static_cast<juce::uint8> (alpha)));
}
