#pragma once

#include "gui/assistant/ChatbotComponent.h"
#include "gui/controls/AutoScalingHelper.h"
#include "gui/controls/CloseButtonX.h"
#include "gui/controls/ModalOverlayComponent.h"

#include <memory>

// The tone assistant over the editor: a black rounded panel with a thin grey border holding the chat
// view and a close cross. Showing or hiding it only changes its visibility, so the conversation stays;
// the editor's dimming layer follows its visibility however it is shown or hidden. Its colours are
// its own, whichever colour scheme the editor uses. Message thread only.
class MixAssistantPopup : public AutoScalingMixin<juce::Component>
{
public:
    MixAssistantPopup (TavrelPluginInterface::PluginProcessorInterface& processor, ModalOverlayComponent& overlay,
                       TavrelManager& manager);
    ~MixAssistantPopup() override;

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    const float cornerRadius = 12.0f;
    // Declared before the chat view, so the chat view goes first.
    std::unique_ptr<CloseButtonX> closeButton;
    ChatbotComponent chatbot;

private:
    ModalOverlayComponent& overlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixAssistantPopup)
};
