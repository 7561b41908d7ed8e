#include "AssistantViewFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>

using namespace corvane::test;

namespace
{
const juce::Colour frameColour (0xff2a2a2a);
const std::string timedOut = "Pell\nWhoops! It looks like your session timed out. Please try again.";

// The painted colour of one pixel of the view (children included).
juce::Colour pixelAt (juce::Component& view, int x, int y)
{
    return view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f).getPixelAt (x, y);
}

// Visibility of the input row, the conversation, the waiting indicator and the error text.
std::string shownParts (const ChatbotComponent& view)
{
    // isVisible() reads each part's own flag, whether or not the view is on the desktop. Names are
    // appended in the order of the table, each with a trailing space, so the expected strings
    // below must keep both.
    std::string shown;
    const std::pair<const juce::Component*, const char*> parts[] = {
        { &view.inputEditor, "input " },   { &view.sendButton, "send " },       { &view.chatViewport, "chat " },
        { &view.charCounter, "counter " }, { &view.progressBar, "progress " },  { &view.errorLabel, "error " },
        { &view.titleLabel, "title " },    { &view.subtitleLabel, "subtitle " }
    };
    for (const auto& [part, name] : parts)
        if (part->isVisible())
            shown += name;
    return shown;
}

const std::string readyParts = "input send chat counter title subtitle ";
const std::string errorParts = "error title subtitle ";

// A bubble as the user sees it: its text, or the preset names of its suggestion lines.
std::string describe (const ChatBubbleComponent& bubble)
{
    // A bubble with suggestions is described by them alone; its own text is dropped.
    if (bubble.getNumSuggestions() == 0)
        return bubble.getFormattedText().getText().toStdString();
    juce::String names ("suggestions:");
    for (int i = 0; i < bubble.getNumSuggestions(); ++i)
        names << " " << bubble.getSuggestionLabel (i)->getText();
    return names.toStdString();
}
} // namespace

TEST_F (AssistantViewTest, TheViewWaitsForItsConfigurationAndTakesEveryLaterOne)
{
    auto& chat = openView();
    EXPECT_EQ (chat.getState(), 0);
    EXPECT_EQ (shownParts (chat), "progress title subtitle ");
    EXPECT_TRUE (chat.inputEditor.isAlwaysOnTop() && chat.sendButton.isAlwaysOnTop()
                 && chat.charCounter.isAlwaysOnTop());
    EXPECT_EQ (chat.getWidth(), 800);
    EXPECT_EQ (chat.getHeight(), 680);

    // Nothing stored: the configuration is fetched.
    ASSERT_TRUE (pumpMessagesUntil ([&chat] { return chat.getState() != 0; }, 10000));
    EXPECT_EQ (chat.getState(), 1);
    EXPECT_EQ (server.requestsTo (configurationPath).size(), 1u);

    // A fresh stored configuration is announced at once: no request to the service.
    closeView();
    openReadyView (configuration());
    EXPECT_EQ (view->getState(), 1);
    // Requests add up over the whole test, so the same count of 1 after reopening shows that no
    // second fetch was made.
    EXPECT_EQ (server.requestsTo (configurationPath).size(), 1u);
    EXPECT_EQ (shownParts (*view), readyParts);
    EXPECT_EQ (view->getConfig().endpointURL, juce::String (chatEndpoint()));
    EXPECT_EQ (view->getConfig().userInputHelper, " Keep it short.");
    EXPECT_EQ (view->getConfig().timeoutMs, 60000);
    const auto conversation = view->getConversationId();

    server.reply (chatPath, StandInReply (200, R"({"text": "Hello there."})"));
    ASSERT_TRUE (ask ("Hi"));
    // Greeting, question and answer; these texts and the conversation id must outlast every change
    // of configuration below.
    const auto conversationSoFar = bubbleTexts();
    ASSERT_EQ (conversationSoFar.size(), 3u);

    // Both helpers start from a fresh configuration, so the rows of the table do not affect one
    // another.
    auto without = [this] (const char* key)
    {
        auto value = configuration();
        value.erase (key);
        return value;
    };
    auto with = [this] (const char* key, nlohmann::json member)
    {
        auto value = configuration();
        value[key] = std::move (member);
        return value;
    };
    struct Case
    {
        const char* what;
        // A null value means that the loop clears the stored item instead of storing a
        // configuration.
        nlohmann::json stored;
        int state;
        const char* error;
    };
    // An error member wins over an otherwise complete configuration, and its text is what is
    // shown. When it is no text, or when a key is missing or of the wrong type, the view falls
    // back to Unexpected error.
    const Case cases[] = {
        { "no userInputHelper", without ("userInputHelper"), 2, "Unexpected error" },
        { "error beside all six keys", with ("error", "Closed for maintenance"), 2, "Closed for maintenance" },
        { "complete again", configuration(), 1, nullptr },
        { "no token", without ("token"), 2, "Unexpected error" },
        { "an array", nlohmann::json::array ({ configuration() }), 2, "Unexpected error" },
        { "a text", "configuration", 2, "Unexpected error" },
        { "a number where a text belongs", with ("model", 5), 2, "Unexpected error" },
        { "an error that is no text", with ("error", nlohmann::json::object()), 2, "Unexpected error" },
        { "nothing stored", nullptr, 2, "Could not find configuration data" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Back to ready first, so a state of 2 afterwards comes from this row and not from the one
        // before.
        storeConfiguration (configuration());
        broadcastConfiguration();
        ASSERT_EQ (view->getState(), 1);
        if (c.stored.is_null())
            session().getSyncConfigManager()->setItem ("local_def", "qx_assistant_broadcast_data", nullptr);
        else
            storeConfiguration (c.stored);
        broadcastConfiguration();
        EXPECT_EQ (view->getState(), c.state);
        EXPECT_EQ (shownParts (*view), c.state == 1 ? readyParts : errorParts);
        if (c.error != nullptr)
        {
            EXPECT_EQ (view->errorLabel.getText(), c.error);
        }
        EXPECT_EQ (bubbleTexts(), conversationSoFar);
        EXPECT_EQ (view->getConversationId(), conversation);
    }

    // Other texts are not the configuration's broadcast.
    storeConfiguration (configuration());
    // The stored configuration is complete, so taking any of these for the broadcast would move
    // the state from 2 to 1. The trailing space and the lower case show that the match is exact.
    for (const char* other : { "ASSISTANT_BROADCAST_DATA_UPDATED ", "assistant_broadcast_data_updated", "" })
    {
        session().sendActionMessage (other);
        settle();
        EXPECT_EQ (view->getState(), 2) << other;
    }

    // A failed fetch shows the client's failure text; the next good one brings the view back.
    server.reply (configurationPath, StandInReply (500, R"({"detail": "Service unavailable"})"));
    session().requestAssistantBroadcastDataCheck (true);
    ASSERT_TRUE (session().waitForJobs (10000));
    // The job being over does not mean that the view has heard of it; its messages still have to
    // be pumped.
    settle (200);
    ASSERT_TRUE (session().getLastError().has_value());
    EXPECT_FALSE (session().getLastError()->empty());
    EXPECT_EQ (view->getState(), 2);
    EXPECT_EQ (view->errorLabel.getText(), juce::String (*session().getLastError()));

    // Published on the server this time, not stored locally, so it has to come in by the fetch.
    publishConfiguration (with ("model", "newer-model"));
    session().requestAssistantBroadcastDataCheck (true);
    ASSERT_TRUE (session().waitForJobs (10000));
    settle (200);
    EXPECT_EQ (view->getState(), 1);
    EXPECT_EQ (view->getConfig().model, "newer-model");
    EXPECT_EQ (bubbleTexts(), conversationSoFar);
    EXPECT_EQ (view->getConversationId(), conversation);
}

TEST_F (AssistantViewTest, TheInputRowBoxIsPaintedOnlyWhenReady)
{
    auto& chat = openView();
    // The left edge of the input-row box (80, 602, 640 x 44 at scale 1), and the frame of the conversation.
    EXPECT_EQ (pixelAt (chat, 80, 624), juce::Colours::black);
    EXPECT_EQ (pixelAt (chat, 400, 4), juce::Colours::black);
    closeView();
    finishFetches();

    openReadyView (configuration());
    EXPECT_EQ (pixelAt (*view, 80, 624), frameColour);
    EXPECT_EQ (pixelAt (*view, 400, 4), juce::Colours::black);

    // An array is not a usable configuration, so this puts the open view into its error state, and
    // the painted box has to go.
    storeConfiguration (nlohmann::json::array());
    broadcastConfiguration();
    EXPECT_EQ (pixelAt (*view, 80, 624), juce::Colours::black);
    // The editor's own background and outlines are transparent, so the box seen in the ready state
    // is the view's painting.
    for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                           juce::TextEditor::focusedOutlineColourId })
        EXPECT_EQ (view->inputEditor.findColour (id).getAlpha(), 0);
}

TEST_F (AssistantViewTest, LayoutFollowsTheScale)
{
    auto& chat = openReadyView (configuration());
    struct Case
    {
        double scale;
        juce::Rectangle<int> input, send, counter, viewport, progress;
    };
    // The parts do not round alike, so their bounds are spelled out: at 0.75 the input's width of
    // 530 becomes 397.5 and is 398, while the counter's height of 50 becomes 37.5 and is 37.
    const Case cases[] = {
        { 0.75,
          { 67, 450, 398, 33 },
          { 505, 458, 21, 21 },
          { 429, 450, 75, 37 },
          { 12, 76, 576, 375 },
          { 225, 237, 150, 37 } },
        { 1.0,
          { 89, 599, 530, 44 },
          { 674, 610, 28, 28 },
          { 572, 599, 100, 50 },
          { 16, 102, 768, 500 },
          { 300, 315, 200, 50 } },
        { 1.25,
          { 112, 750, 663, 55 },
          { 843, 763, 35, 35 },
          { 715, 749, 125, 62 },
          { 20, 128, 960, 625 },
          { 375, 394, 250, 62 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        chat.scale = c.scale;
        chat.setSizeFromBase();
        EXPECT_EQ (chat.getBounds().getWidth(), static_cast<int> (800 * c.scale));
        EXPECT_EQ (chat.inputEditor.getBounds(), c.input);
        EXPECT_EQ (chat.sendButton.getBounds(), c.send);
        EXPECT_EQ (chat.charCounter.getBounds(), c.counter);
        EXPECT_EQ (chat.chatViewport.getBounds(), c.viewport);
        EXPECT_EQ (chat.progressBar.getBounds(), c.progress);
        // The conversation is laid out at the same scale, its top-left corner in the viewport's corner.
        EXPECT_EQ (chat.getChatStack().scale, c.scale);
        // The stack is as wide as the viewport in every row: 576, 768 and 960.
        EXPECT_EQ (chat.getChatStack().getWidth(), static_cast<int> (768 * c.scale));
        EXPECT_EQ (chat.getChatStack().getPosition(), juce::Point<int> (0, 0));
        EXPECT_FLOAT_EQ (chat.charCounter.label.getFont().getHeight(), static_cast<float> (12.5 * c.scale));
    }
}

TEST_F (AssistantViewTest, TheCounterAndTheSendRules)
{
    auto& chat = openReadyView (configuration());
    struct Case
    {
        juce::String text;
        const char* counter;
        juce::uint32 colour;
        bool allowed;
    };
    // The limit is inclusive: 100 characters may be sent, 101 not. The third text has six bytes
    // but five characters. White space counts towards the number, yet white space alone cannot be
    // sent.
    const Case cases[] = {
        { juce::String::repeatedString ("a", 100), "100/100", 0xffffffff, true },
        { juce::String::repeatedString ("a", 101), "101/100", 0xffff0000, false },
        { juce::String::fromUTF8 ("h\xc3\xa9llo"), "5/100", 0xffffffff, true },
        { " \t\n ", "4/100", 0xffffffff, false },
        { "", "0/100", 0xffffffff, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        type (c.text);
        EXPECT_EQ (chat.charCounter.label.getText(), c.counter);
        EXPECT_EQ (chat.charCounter.label.findColour (juce::Label::textColourId).getARGB(), c.colour);
        EXPECT_EQ (chat.sendButton.isEnabled(), c.allowed);
        // The component keeps its opacity in 8 bits.
        EXPECT_NEAR (chat.sendButton.getAlpha(), c.allowed ? 1.0f : chat.disabledSendButtonAlpha, 1.0f / 255);
        if (! c.allowed)
        {
            // Both ways of sending are tried. The greeting stays the one bubble, since the allowed
            // rows are typed but not sent.
            pressReturn();
            chat.sendButton.triggerClick();
            settle();
            EXPECT_EQ (chat.getChatStack().getNumBubbles(), 1) << "nothing is sent";
        }
    }

    // A send clears the input and its focus and counts from zero; while the reply is pending nothing
    // more is sent.
    holdAnswers (R"({"text": "Sure."})");
    // Keyboard focus needs a window, so the view is put on the desktop for this part and taken off
    // at the end.
    chat.addToDesktop (0);
    chat.setVisible (true);
    chat.toFront (true);
    pumpMessagesUntil ([&chat] { return chat.getPeer() != nullptr && chat.getPeer()->isFocused(); }, 30000);
    chat.inputEditor.grabKeyboardFocus();
    type ("First question");
    // The focus is looked at as the Return handler's send leaves it. The display reports the window
    // focused before the window has handled its focus event, and that event, whenever it comes, gives
    // the window's focus to its first field: looked at later, the field may hold it again.
    std::optional<bool> focusedAfterSend;
    // A copy of the view's own handler, which the wrapper calls and which is put back below; the
    // wrapper refers to a local variable and must not stay installed.
    const auto send = chat.inputEditor.onReturnKey;
    chat.inputEditor.onReturnKey = [&chat, &focusedAfterSend, send]
    {
        send();
        focusedAfterSend = chat.inputEditor.hasKeyboardFocus (true);
    };
    // Return reaches the view as a posted message.
    chat.inputEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // The optional is empty until the handler has run, which keeps "not yet called" apart from
    // "called, without focus".
    EXPECT_TRUE (pumpMessagesUntil ([&focusedAfterSend] { return focusedAfterSend.has_value(); }, 10000));
    chat.inputEditor.onReturnKey = send;
    EXPECT_EQ (chat.getLastUserMessage(), "First question");
    EXPECT_EQ (focusedAfterSend, std::optional<bool> (false));
    settle();
    EXPECT_EQ (chat.inputEditor.getText(), "");
    EXPECT_EQ (chat.charCounter.label.getText(), "0/100");
    EXPECT_FALSE (chat.sendButton.isEnabled());
    EXPECT_TRUE (chat.getChatStack().isShowingLoadingAnimation());
    ASSERT_TRUE (pumpMessagesUntil ([this] { return server.requestsTo (chatPath).size() == 1; }, 10000));

    // The answer is still held. This text stays in the field, but neither Return nor the button
    // may add a bubble or a request.
    type ("Second question");
    EXPECT_FALSE (chat.sendButton.isEnabled());
    pressReturn();
    chat.sendButton.triggerClick();
    settle();
    EXPECT_EQ (chat.getLastUserMessage(), "First question");
    EXPECT_EQ (chat.getChatStack().getNumBubbles(), 2);

    gate.open();
    ASSERT_TRUE (waitForReply());
    EXPECT_EQ (bubbleTexts(),
               (std::vector<std::string> { "Pell\nHi! What can I help you with?", "First question", "Pell\nSure." }));
    // The text typed meanwhile may now be sent.
    EXPECT_TRUE (chat.sendButton.isEnabled());
    // Leaves time for a request that must not come: the second question was not queued while the
    // first was pending.
    settle (100);
    EXPECT_EQ (server.requestsTo (chatPath).size(), 1u);
    chat.removeFromDesktop();
}

TEST_F (AssistantViewTest, QuestionsCarryTheConfigurationAndOneConversation)
{
    openReadyView (configuration());
    server.reply (chatPath, StandInReply (200, R"({"text": "ok"})"));
    ASSERT_TRUE (ask ("How do I get more sustain?"));
    ASSERT_TRUE (ask (juce::String::fromUTF8 ("Und f\xc3\xbcr Bass?")));

    const auto received = server.requestsTo (chatPath);
    ASSERT_EQ (received.size(), 2u);
    // userInputHelper is appended as it stands, so the space between question and helper is the
    // helper's own.
    const char* const contents[] = { "How do I get more sustain? Keep it short.",
                                     "Und f\xc3\xbcr Bass? Keep it short." };
    std::optional<std::string> conversation;
    for (size_t i = 0; i < received.size(); ++i)
    {
        const auto& request = received[i];
        EXPECT_EQ (request.method, "POST");
        EXPECT_EQ (request.header ("Authorization"), "Bearer chat-token");
        EXPECT_EQ (request.header ("Content-Type"), "application/json");

        // The members in their order.
        size_t at = 0;
        // Searched in the raw body, since the parsed object sorts its keys. Each search starts
        // where the last key was found, so a key that is missing or too early fails.
        for (const char* key :
             { "\"messages\"", "\"chatbotId\"", "\"stream\"", "\"temperature\"", "\"model\"", "\"conversationId\"" })
        {
            const auto found = request.body.find (key, at);
            ASSERT_NE (found, std::string::npos) << key;
            at = found;
        }
        const auto body = nlohmann::json::parse (request.body);
        ASSERT_EQ (body.size(), 6u);
        ASSERT_EQ (body["messages"].size(), 1u);
        EXPECT_EQ (body["messages"][0].dump(),
                   nlohmann::json ({ { "content", contents[i] }, { "role", "guitarist" } }).dump());
        EXPECT_EQ (body["chatbotId"], "bot-7");
        EXPECT_EQ (body["stream"], false);
        // The type is checked apart because nlohmann::json takes 0 and 0.0 as equal.
        EXPECT_TRUE (body["temperature"].is_number_integer());
        EXPECT_EQ (body["temperature"], 0);
        EXPECT_EQ (body["model"], "tone-model");
        const auto id = body["conversationId"].get<std::string>();
        // A version 4 UUID in lower case: the third group starts with 4 and the fourth with 8, 9,
        // a or b.
        EXPECT_TRUE (
            std::regex_match (id, std::regex ("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << id;
        EXPECT_EQ (id, view->getConversationId());
        if (conversation.has_value())
        {
            EXPECT_EQ (id, *conversation);
        }
        conversation = id;
    }

    // Another view is another conversation.
    closeView();
    openReadyView (configuration());
    EXPECT_NE (view->getConversationId(), *conversation);
}

TEST_F (AssistantViewTest, RepliesBecomeBubbles)
{
    openReadyView (configuration());
    const auto answer = [] (const std::string& text) { return nlohmann::json ({ { "text", text } }).dump(); };
    struct Case
    {
        const char* what;
        int status;
        std::string body;
        const char* contentType;
        std::vector<std::string> bubbles;
    };
    // full_name is the pack, a dash and the preset name; the load at the end of the test shows
    // that just First Pack is taken as the pack.
    const std::string suggestionBlock = "```json\n[{\"name\": \"Clean\", \"full_name\": \"First Pack - Clean\"}]\n```";
    // A line break is dropped without a space in its place, except in a numbered list. The persona
    // name heads a reply's first bubble if that is plain text, not the text after suggestions. A
    // block holding only white space stays plain text, and a suggestion without a name leaves an
    // empty bubble. Whether the body is a JSON object decides between answer and time-out text,
    // not the status.
    const Case cases[] = {
        { "two lines joined",
          200,
          answer ("Try this.\nThen that."),
          "application/json",
          { "Pell\nTry this.Then that." } },
        { "a numbered list keeps its lines",
          200,
          answer ("1. Gain low\n2. Bass up"),
          "application/json",
          { "Pell\n1. Gain low\n2. Bass up" } },
        { "text, suggestions, text",
          200,
          answer ("Here you go:\n" + suggestionBlock + "\nEnjoy!"),
          "application/json",
          { "Pell\nHere you go:", "suggestions: Clean", "Enjoy!" } },
        { "a single object",
          200,
          answer ("```json {\"name\": \"Lead\", \"full_name\": \"Rock\"} ```"),
          "application/json",
          { "suggestions: Lead" } },
        { "a block of white space only",
          200,
          answer ("Look:```json  \n ```"),
          "application/json",
          { "Pell\nLook:```json   ```" } },
        { "an object without a name",
          200,
          answer ("```json\n[{\"full_name\": \"A - B\"}]\n```"),
          "application/json",
          { "" } },
        { "no text member", 200, R"({"answer": "elsewhere"})", "application/json", { "Pell" } },
        { "an error status with a JSON object", 500, R"({"text": "x"})", "application/json", { "Pell\nx" } },
        { "an HTML page", 200, "<html><body>Bad gateway</body></html>", "text/html", { timedOut } },
        { "JSON that is not an object", 200, "[\"text\"]", "application/json", { timedOut } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        server.reply (chatPath, StandInReply (c.status, c.body, c.contentType));
        const int before = view->getChatStack().getNumBubbles();
        ASSERT_TRUE (ask ("Question"));
        auto& stack = view->getChatStack();
        std::vector<std::string> shown;
        // Index before is the question's own bubble; the reply starts after it.
        for (int i = before + 1; i < stack.getNumBubbles(); ++i)
            shown.push_back (describe (*stack.getBubble (i)));
        EXPECT_EQ (shown, c.bubbles);
    }

    // The suggestion of the example loads its preset from its pack.
    auto& stack = view->getChatStack();
    const ChatBubbleComponent* suggestions = nullptr;
    // The Lead reply also has a single suggestion, so the name is compared too; the count is
    // tested first so that label 0 exists when it is read.
    for (int i = 0; i < stack.getNumBubbles() && suggestions == nullptr; ++i)
        if (stack.getBubble (i)->getNumSuggestions() == 1
            && stack.getBubble (i)->getSuggestionLabel (0)->getText() == "Clean")
            suggestions = stack.getBubble (i);
    ASSERT_NE (suggestions, nullptr);
    suggestions->getSuggestionLabel (0)->onClick();
    ASSERT_EQ (processor.loads.size(), 1u);
    EXPECT_EQ (processor.loads[0], RecordingProcessorInterface::Load ("First Pack", "Clean", true));
}

TEST_F (AssistantViewTest, WithoutAnAnswerTheSessionTimedOutBubbleShowsAndTheStatusIsLogged)
{
    auto closed = configuration();
    // Nothing listens on this port, so the connection fails and there is no HTTP status; the log
    // then gives 0.
    closed["endpointURL"] = "http://127.0.0.1:" + std::to_string (unusedLocalPort()) + "/chat";
    // The sign-in's own fetch may store the published configuration after this one.
    publishConfiguration (closed);
    openReadyView (closed);
    testing::internal::CaptureStdout();
    // The result is kept and asserted only after the capture has ended; a failed ASSERT here would
    // return with stdout still captured.
    const bool answered = ask ("Anyone there?");
    const auto logged = testing::internal::GetCapturedStdout();
    ASSERT_TRUE (answered);
    EXPECT_NE (logged.find ("Chatbot returned HTTP 0 \n"), std::string::npos) << logged;
    // The log names the status but must not contain the bearer token.
    EXPECT_EQ (logged.find ("chat-token"), std::string::npos);
    EXPECT_EQ (bubbleTexts().back(), timedOut);
    // Ready for the next question.
    type ("Again?");
    EXPECT_TRUE (view->sendButton.isEnabled());
}

TEST_F (AssistantViewTest, ClosingTheViewWhileAQuestionIsPendingEndsItsWorker)
{
    openReadyView (configuration());
    holdAnswers (R"({"text": "too late"})");
    type ("Are you there?");
    pressReturn();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return server.requestsTo (chatPath).size() == 1; }, 10000))
        << "the stand-in holds the question";
    // The answer is held, so the worker is waiting on the server when the view is closed.
    ASSERT_EQ (AssistantChatRequest::getNumRunningWorkers(), 1);

    closeView();
    // The gate is still closed, so closing cannot have waited for the answer; it must have ended
    // the worker itself.
    EXPECT_EQ (AssistantChatRequest::getNumRunningWorkers(), 0) << "the worker ended before the view was gone";
    gate.open();
    settle (200);
    EXPECT_EQ (AssistantChatRequest::getNumRunningWorkers(), 0);
}
