/*
 * Runs the assistant's chat view, from loading its configuration to showing the replies. The
 * constructor subscribes to the session and asks for data; the broadcast leads through
 * applyConfiguration, which sets state, to updateVisibility, which switches between progress bar,
 * error text and chat. Return and the send button both enter sendAction, which starts an
 * AssistantChatRequest; its outcome becomes bubbles in showOutcome, and replyFinished removes the
 * indicator and frees sending again. The indicator doubles as the mark of a pending reply, so
 * isSendingAllowed depends on its being shown and hidden in step with the request.
 */
#include "gui/assistant/ChatbotComponent.h"

#include "common/images/CustomImageCache.h"
#include "gui/flows/TavrelManager.h"
#include "gui/fonts/CorvaneFonts.h"
#include "online/session/AutoLoginManager.h"
#include "online/session/SessionMessages.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace
{
using MessageType = ChatBubbleComponent::MessageType;

const juce::Colour frameColour (0xff2a2a2a);
const juce::Colour placeholderColour (0x99ffffff);
constexpr float cornerSize = 12.0f;
constexpr int viewBaseWidth = 800;
constexpr int viewBaseHeight = 680;
constexpr int stackBaseHeight = 500;

const char* const greeting = "Hi! What can I help you with?";
const char* const missingConfiguration = "Could not find configuration data";
const char* const unexpectedError = "Unexpected error";
// Every one of these must be a text for the configuration to be taken, tested in this order.
const char* const configurationKeys[] = { "chatbotId", "token", "endpointURL", "model", "user", "userInputHelper" };

bool hasVisibleCharacter (const juce::String& text)
{
    // Goes byte by byte, so only ASCII whitespace counts as blank. The bytes of a multi-byte
    // character are not in the list, which makes a lone "é" sendable and a row of spaces not.
    for (const auto* byte = text.toRawUTF8(); *byte != 0; ++byte)
        if (std::string_view (" \t\n\v\f\r").find (*byte) == std::string_view::npos)
            return true;
    return false;
}

// The input row's box and its rules, shared by the layout and the painting.
struct InputRow
{
    explicit InputRow (int h)
    {
        // For h = 680 the margin is 34 and innerHeight 612; the row is 44 high and starts at 602,
        // so it ends at 646, one margin above the bottom edge.
        c = static_cast<int> (0.05 * h);
        innerHeight = std::max (0, h - 2 * c);
        height = std::min (static_cast<int> (0.065 * h), innerHeight);
        top = innerHeight - height + c;
    }

    int c;
    int innerHeight;
    int height;
    int top;
};
} // namespace

ChatbotComponent::ChatbotComponent (TavrelPluginInterface::PluginProcessorInterface& processorToUse,
                                    TavrelManager& managerToUse)
    : sessionExpiredText (AssistantChatProtocol::sessionExpiredBubble().text), processor (processorToUse),
      manager (managerToUse), session (managerToUse.autoLoginManager),
      sendButton (*CustomImageCache::getImage ("Assistant_Send_Filmstrip.png"), false, "Send Message"),
      chatStack (std::make_unique<ChatStackComponent> (processorToUse))
{
    // The greeting is in the stack from the start but stays hidden with the viewport until the
    // state is ready.
    chatStack->addMessage (greeting, MessageType::assistant, nullptr, nullptr, true);
    chatStack->baseWidth = ChatStackComponent::designWidth;
    chatStack->baseHeight = stackBaseHeight;
    chatStack->setSizeFromBase();

    addAndMakeVisible (inputEditor);
    // The viewport is added later and would lie in front of these children; always-on-top keeps
    // the editor, counter and send button above it where the areas meet.
    inputEditor.setAlwaysOnTop (true);
    charCounter.setAlwaysOnTop (true);
    inputEditor.setTextToShowWhenEmpty ("Message...", placeholderColour);
    inputEditor.setMultiLine (false, false);
    inputEditor.setScrollbarsShown (false);
    inputEditor.setJustification (juce::Justification::centredLeft);
    inputEditor.setFont (CorvaneFonts::interBold (static_cast<float> (16.0 * scale)));
    for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                           juce::TextEditor::focusedOutlineColourId })
        inputEditor.setColour (id, juce::Colours::transparentBlack);
    inputEditor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    inputEditor.onReturnKey = [this] { sendAction(); };
    inputEditor.onTextChange = [this] { textChanged(); };

    addAndMakeVisible (charCounter);

    addAndMakeVisible (sendButton);
    sendButton.setAlwaysOnTop (true);
    sendButton.setClickingTogglesState (false);
    sendButton.highlightShape = FilmStripQXButton::roundedRectangleHighlight;
    sendButton.setEnabled (false);
    sendButton.setAlpha (disabledSendButtonAlpha);
    sendButton.onClick = [this] { sendAction(); };

    addAndMakeVisible (chatViewport);
    // The false leaves ownership with chatStack, so the viewport does not delete it; the
    // destructor detaches it again.
    chatViewport.setViewedComponent (chatStack.get(), false);
    chatViewport.setScrollBarsShown (true, false);

    titleLabel.setText (titleText, juce::dontSendNotification);
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    titleLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);
    subtitleLabel.setText (subtitleText, juce::dontSendNotification);
    subtitleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    subtitleLabel.setAlpha (0.5f);
    subtitleLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (subtitleLabel);

    addAndMakeVisible (errorLabel);
    addAndMakeVisible (progressBar);

    // The answer arrives as a broadcast on the message thread, fresh data included, so the view
    // listens before it asks.
    if (session != nullptr)
    {
        session->addActionListener (this);
        session->requestAssistantBroadcastDataCheck (false);
    }

    // Made once per view and passed along with each question.
    conversationId = AssistantChatProtocol::createConversationId();

    updateVisibility();
    baseWidth = viewBaseWidth;
    baseHeight = viewBaseHeight;
    setSizeFromBase();
}

ChatbotComponent::~ChatbotComponent()
{
    // Unsubscribing comes first, so no broadcast reaches a view that is being taken apart.
    if (session != nullptr)
        session->removeActionListener (this);
    // Cancels a pending question and waits for its worker, so nothing outlives the view.
    pendingRequest.reset();
    chatViewport.setViewedComponent (nullptr, false);
}

void ChatbotComponent::actionListenerCallback (const juce::String& message)
{
    if (message.toStdString() != ASSISTANT_BROADCAST_DATA_UPDATED)
        return;

    // Stands unless the session offers something else. A last error goes before stored data, and
    // both errors take the same form, an object with an "error" text, so applyConfiguration has
    // one shape to read.
    nlohmann::json value = { { "error", missingConfiguration } };
    if (session != nullptr)
    {
        if (const auto failure = session->getLastError(); failure.has_value())
            value = { { "error", *failure } };
        else if (auto stored = session->getAssistantBroadcastData(); stored.has_value())
            value = std::move (stored->value);
    }
    applyConfiguration (value);
    updateVisibility();
}

void ChatbotComponent::applyConfiguration (const nlohmann::json& value)
{
    // Each rejection goes through here, so the error state and its text are set together.
    const auto fail = [this] (const juce::String& text)
    {
        state = configurationError;
        errorLabel.setText (text, juce::dontSendNotification);
    };

    if (! value.is_object())
        return fail (unexpectedError);
    // An "error" member decides the matter even when the other keys are present. A text in it is
    // shown to the user; a value of another type gives the general message.
    if (const auto error = value.find ("error"); error != value.end())
        return fail (error->is_string() ? juce::String::fromUTF8 (error->get_ref<const std::string&>().c_str())
                                        : juce::String (unexpectedError));

    // The texts are gathered here first and copied to config after the loop, so a missing or
    // non-text key leaves config unchanged instead of half filled.
    juce::String texts[std::size (configurationKeys)];
    for (size_t i = 0; i < std::size (configurationKeys); ++i)
    {
        const auto member = value.find (configurationKeys[i]);
        if (member == value.end() || ! member->is_string())
            return fail (unexpectedError);
        const auto& text = member->get_ref<const std::string&>();
        texts[i] = juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
    }
    // The indexes follow the order of configurationKeys; a key moved or inserted there has to be
    // matched here.
    config.chatbotId = texts[0];
    config.token = texts[1];
    config.endpointURL = texts[2];
    config.model = texts[3];
    config.user = texts[4];
    config.userInputHelper = texts[5];
    state = ready;
}

void ChatbotComponent::updateVisibility()
{
    if (state == waitingForConfiguration || state == ready || state == configurationError)
    {
        const bool isReady = state == ready;
        for (auto* child :
             std::initializer_list<juce::Component*> { &inputEditor, &sendButton, &chatViewport, &charCounter })
            child->setVisible (isReady);
        progressBar.setVisible (state == waitingForConfiguration);
        errorLabel.setVisible (state == configurationError);
    }
    // The input row's box is painted, not a child, so a change of state needs a repaint to show or
    // drop it.
    repaint();
}

void ChatbotComponent::resized()
{
    const double s = scale;
    const int w = getWidth();
    const int h = getHeight();

    const int barWidth = static_cast<int> (200 * s);
    const int barHeight = static_cast<int> (50 * s);
    progressBar.setBounds (w / 2 - barWidth / 2, h / 2 - barHeight / 2, barWidth, barHeight);

    const int errorWidth = static_cast<int> (0.8 * w);
    const int errorHeight = static_cast<int> (100 * s);
    errorLabel.setBounds (w / 2 - errorWidth / 2, h / 2 - errorHeight / 2, errorWidth, errorHeight);
    errorLabel.setFont (CorvaneFonts::interSemiBold (static_cast<float> (16 * s)));
    errorLabel.setJustificationType (juce::Justification::centred);

    const InputRow row (h);
    const int m = static_cast<int> (0.08 * w);
    const int innerWidth = std::max (0, w - 2 * m);
    const int rowCentre = row.top + row.height / 2;
    // Right edge shared by the send button and the counter. For w = 800 at scale 1, m is 64,
    // innerWidth 672 and right 702.4, which puts the button at 674 and the counter from 572 to
    // 672.
    const double right = (innerWidth + m) - 0.05 * innerWidth;

    inputEditor.setBounds (static_cast<int> (1.4 * m), static_cast<int> (0.9965 * row.top),
                           static_cast<int> (0.79 * innerWidth), row.height);
    inputEditor.setFont (CorvaneFonts::interBold (static_cast<float> (16 * s)));

    const int side = static_cast<int> (28 * s);
    sendButton.setBounds (static_cast<int> (right - side), rowCentre - side / 2, side, side);

    const int counterWidth = static_cast<int> (100 * s);
    const int counterHeight = static_cast<int> (50 * s);
    charCounter.setBounds (static_cast<int> (right - counterWidth - 30 * s), rowCentre - counterHeight / 2,
                           counterWidth, counterHeight);
    charCounter.setFontHeight (static_cast<float> (12.5 * s));

    const int c = row.c;
    const int titleWidth = static_cast<int> (800 * s);
    const int titleHeight = static_cast<int> (35 * s);
    titleLabel.setBounds (w / 2 - titleWidth / 2, c - titleHeight / 2, titleWidth, titleHeight);
    titleLabel.setFont (CorvaneFonts::interSemiBold (static_cast<float> (30 * s)));
    const int subtitleHeight = static_cast<int> (25 * s);
    subtitleLabel.setBounds (w / 2 - titleWidth / 2, static_cast<int> (0.1 * h) - subtitleHeight / 2, titleWidth,
                             subtitleHeight);
    subtitleLabel.setFont (CorvaneFonts::interSemiBold (static_cast<float> (18 * s)));

    // In an 800 x 680 view this starts at 102 and is 768 wide, the same as the stack's design
    // width.
    chatViewport.setBounds (juce::roundToInt (0.02 * w), juce::roundToInt (0.15 * h), juce::roundToInt (w - 0.04 * w),
                            static_cast<int> (500 * s));
    // The stack lays its bubbles out again at the new scale even when its pixel size stays.
    chatStack->scale = s;
    chatStack->resized();
    chatStack->setTopLeftPosition (0, 0);
}

void ChatbotComponent::paint (juce::Graphics& g)
{
    const auto s = static_cast<float> (scale);
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float corner = cornerSize * s;

    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);
    g.setColour (frameColour);
    // In an 800 x 680 view the frame runs from 102 down to 663 and so encloses the viewport and
    // the input row, which ends at 646.
    g.drawRoundedRectangle (0.02f * w, 0.15f * h, w - 0.04f * w, h - 0.15f * h - 0.025f * h, corner, 1.0f);

    if (state != ready)
        return;
    const InputRow row (getHeight());
    const int x = static_cast<int> (0.1 * getWidth());
    const juce::Rectangle<float> box (static_cast<float> (x), static_cast<float> (row.top),
                                      static_cast<float> (std::max (0, getWidth() - 2 * x)),
                                      static_cast<float> (row.height));
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (box, corner);
    g.setColour (frameColour);
    g.drawRoundedRectangle (box, corner, 2.0f * s);
}

bool ChatbotComponent::isSendingAllowed() const
{
    // An over-long text is judged by the counter's last count, so the counter has to be brought up
    // to date before this is asked, as textChanged() does.
    return state == ready && hasVisibleCharacter (inputEditor.getText()) && ! chatStack->isShowingLoadingAnimation()
           && ! charCounter.isOverLimit();
}

void ChatbotComponent::updateSendButton()
{
    const bool allowed = isSendingAllowed();
    sendButton.setEnabled (allowed);
    sendButton.setAlpha (allowed ? 1.0f : disabledSendButtonAlpha);
}

void ChatbotComponent::textChanged()
{
    charCounter.updateCount (inputEditor.getText());
    updateSendButton();
}

void ChatbotComponent::sendAction()
{
    // Return reaches this even while the button is disabled, so the rules are checked here again.
    if (! isSendingAllowed())
        return;
    // Comes after the check, which still needs the count of the typed text.
    charCounter.updateCount ({});
    sendUserMessage ([this] { replyFinished(); });
    sendButton.setEnabled (false);
}

void ChatbotComponent::sendUserMessage (const std::function<void()>& onFinished)
{
    if (state != ready)
        return;
    // Copied before the editor is cleared below; the bubble and the request both use this copy.
    lastUserMessage = inputEditor.getText();
    chatStack->addMessage (lastUserMessage, MessageType::user, nullptr, nullptr, false);
    inputEditor.clear();
    juce::Component::unfocusAllComponents();
    // From here until replyFinished() sendAction() refuses a second question, which would replace
    // the pending request.
    chatStack->showLoadingAnimation();
    scrollToBottom();

    // The worker gets copies only; the request calls back only while this view holds it.
    pendingRequest = std::make_unique<AssistantChatRequest> (
        config, lastUserMessage, conversationId,
        [this] (const AssistantChatRequest::Outcome& outcome) { showOutcome (outcome); }, onFinished);
}

void ChatbotComponent::showOutcome (const AssistantChatRequest::Outcome& outcome)
{
    // Every outcome but an answer is shown as the session-expired text, under the persona's name
    // and with its line breaks removed.
    if (outcome.kind != AssistantChatRequest::Outcome::Kind::answered)
    {
        addAssistantMessage (sessionExpiredText, true, false);
        return;
    }
    const auto isAvailable = [this] (const std::string& pack, const std::string& preset)
    { return processor.isPackPresetAvailable (pack, preset); };
    for (const auto& bubble :
         AssistantChatProtocol::composeReplyBubbles (outcome.answer, outcome.suggestionJson, isAvailable))
    {
        // The lists belong to the bubbles this loop runs over, and the pointers are needed just
        // for the call: ChatBubbleComponent copies the names it keeps.
        if (bubble.isSuggestionList)
            chatStack->addMessage (bubble.text, MessageType::assistant, &bubble.presetNames, &bubble.packNames, false);
        else
            chatStack->addMessage (bubble.text, MessageType::assistant, nullptr, nullptr, bubble.showName);
    }
}

void ChatbotComponent::addAssistantMessage (const juce::String& text, bool showName, bool keepLineBreaks)
{
    chatStack->addMessage (keepLineBreaks ? text : AssistantChatProtocol::removeLineBreaks (text),
                           MessageType::assistant, nullptr, nullptr, showName);
}

void ChatbotComponent::replyFinished()
{
    // Comes first because it can shrink the stack, whose height the scroll position needs, and
    // because isSendingAllowed() refuses while the indicator shows.
    chatStack->hideLoadingAnimation();
    scrollToBottom();
    // Text typed while the reply was pending may be sent now.
    updateSendButton();
}

void ChatbotComponent::scrollToBottom()
{
    // A stack no taller than the viewport is left where it is. One 900 high in a viewport of 500
    // is moved to 400, which brings its last 500 pixels into view.
    if (chatStack->getHeight() > chatViewport.getHeight())
        chatViewport.setViewPosition (0, chatStack->getHeight() - chatViewport.getHeight());
}
