/*
 * Frames the chat view in a rounded panel with a close button that merely hides it, and passes
 * each visibility change on to the overlay, which is held by reference and must outlive the panel.
 */
#include "gui/assistant/MixAssistantPopup.h"

namespace
{
const juce::Colour borderColour (0xff292929);
} // namespace

MixAssistantPopup::MixAssistantPopup (TavrelPluginInterface::PluginProcessorInterface& processor,
                                      ModalOverlayComponent& overlayToFollow, TavrelManager& manager)
    : closeButton (std::make_unique<CloseButtonX> ("Exit Settings")), chatbot (processor, manager),
      overlay (overlayToFollow)
{
    addAndMakeVisible (chatbot);
    closeButton->onClick = [this] { setVisible (false); };
    addAndMakeVisible (*closeButton);
}

MixAssistantPopup::~MixAssistantPopup() = default;

void MixAssistantPopup::visibilityChanged()
{
    overlay.setVisible (isVisible());
}

void MixAssistantPopup::paint (juce::Graphics& g)
{
    const auto s = static_cast<float> (scale);
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (area, cornerRadius * s);
    // Half the stroke width, so the outline falls wholly inside the bounds instead of being
    // clipped at the edge.
    const float inset = 0.5f * s;
    const juce::Rectangle<float> border (area.getX() + inset, area.getY() + inset,
                                         std::max (0.0f, area.getWidth() - 2 * inset),
                                         std::max (0.0f, area.getHeight() - 2 * inset));
    g.setColour (borderColour);
    g.drawRoundedRectangle (border, cornerRadius * s, 1.0f * s);
}

void MixAssistantPopup::resized()
{
    // Unscaled layout units: the chat view keeps 50 at each side and 20 above and below, which
    // leaves the button's column free.
    setScaledBounds (chatbot, 50, 20, baseWidth - 100, baseHeight - 40);
    setScaledBounds (*closeButton, baseWidth - 35, 15, 21, 21);
}
