#pragma once

#include "gui/assistant/AssistantChatProtocol.h"
#include "gui/assistant/AssistantChatRequest.h"
#include "gui/assistant/CharCounterComponent.h"
#include "gui/assistant/ChatStackComponent.h"
#include "gui/controls/AutoScalingHelper.h"
#include "gui/controls/ShownProgressBar.h"
#include "gui/discover/DiscoverButtons.h"
#include "online/adapter/TavrelPluginInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>

class AutoLoginManager;
class TavrelManager;

// The tone assistant's chat view: a title, then either a waiting indicator (until the assistant's
// configuration is known), the configuration's error, or the conversation with its one-line input,
// character counter and send button. The configuration comes from the online session's stored item,
// announced by its broadcast; every question of one view carries the same conversation identifier.
// One question at a time runs on its own worker (AssistantChatRequest); closing the view cancels it.
// Message thread only.
class ChatbotComponent : public AutoScalingMixin<juce::Component>, public juce::ActionListener
{
public:
    using AssistantConfig = AssistantChatProtocol::AssistantConfig;

    enum State
    {
        waitingForConfiguration = 0,
        ready = 1,
        configurationError = 2
    };

    ChatbotComponent (TavrelPluginInterface::PluginProcessorInterface& processor, TavrelManager& manager);
    ~ChatbotComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // Takes the stored configuration again on "ASSISTANT_BROADCAST_DATA_UPDATED"; ignores anything else.
    void actionListenerCallback (const juce::String& message) override;

    // Shows the children of the current state, then repaints.
    void updateVisibility();

    // Posts the input's text as a question (only in the ready state). `onFinished` runs on the message
    // thread once the answer or the failure is shown, and only while this view exists.
    void sendUserMessage (const std::function<void()>& onFinished);
    // One assistant bubble; line breaks (LF and CR LF) are taken out unless kept.
    void addAssistantMessage (const juce::String& text, bool showName, bool keepLineBreaks);

    // Ready, something other than ASCII white space typed, no reply pending, within the limit.
    bool isSendingAllowed() const;

    int getState() const noexcept { return state; }
    const AssistantConfig& getConfig() const noexcept { return config; }
    const std::string& getConversationId() const noexcept { return conversationId; }
    const juce::String& getLastUserMessage() const noexcept { return lastUserMessage; }
    ChatStackComponent& getChatStack() const noexcept { return *chatStack; }

    const float disabledSendButtonAlpha = 0.875f;
    const juce::String titleText { "Hi, I'm Pell, your Tone Assistant." };
    const juce::String subtitleText {
        "Ask me about Corvane, mixing tips, artists, preset info, or anything else you need help with."
    };
    const juce::String sessionExpiredText;

private:
    void textChanged();
    void sendAction();
    void replyFinished();
    void showOutcome (const AssistantChatRequest::Outcome& outcome);
    void updateSendButton();
    void scrollToBottom();
    void applyConfiguration (const nlohmann::json& value);

    AssistantConfig config;
    juce::String lastUserMessage;
    TavrelPluginInterface::PluginProcessorInterface& processor;
    TavrelManager& manager;
    // The online session this view listens to, held while the view exists.
    std::shared_ptr<AutoLoginManager> session;
    int state = waitingForConfiguration;
    std::unique_ptr<AssistantChatRequest> pendingRequest;

public:
    // The children, public so the editor's tests can reach them.
    juce::TextEditor inputEditor;
    FilmStripQXButton sendButton;
    std::unique_ptr<ChatStackComponent> chatStack;
    juce::Viewport chatViewport;
    CharCounterComponent charCounter;
    juce::Label titleLabel;
    juce::Label subtitleLabel;
    // Negative: the bar runs as an indeterminate animation.
    double progressValue = -1.0;
    ShownProgressBar progressBar { progressValue };
    juce::Label errorLabel { "Error" };

private:
    std::string conversationId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChatbotComponent)
};
