#pragma once

#include "gui/assistant/ChatbotComponent.h"
#include "gui/flows/TavrelManager.h"
#include "online/client/TavrelAnnouncements.h"
#include "online/session/SessionMessages.h"
#include "online/session/SyncConfigManager.h"
#include "session/SessionFixture.h"
#include "support/gui/RecordingProcessorInterface.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace corvane::test
{
// A temporary home, one stand-in on 127.0.0.1 serving both the exchange service and the chat service
// ("/chat"), a signed-in account, a manager over a fake adapter and a recording processor. The
// assistant's configuration is stored in the session's store and announced with its broadcast.
class AssistantViewTest : public ::testing::Test
{
protected:
    static constexpr const char* chatPath = "/chat";
    static constexpr const char* configurationPath = "/v1/product_data_broadcast";

    AssistantViewTest()
    {
        TavrelClient::serviceCredentials.clear();
        TavrelClient::userCredentials.clear();
        account.setSession ("a@b.c", juce::String (tokenExpiringIn (3600, "account")));
        server.reply ("/v1/login_v2", StandInReply { 201,
                                                     R"({"username": "u", "anon": false})",
                                                     "application/json",
                                                     { { "authorization", "Bearer " + tokenExpiringIn (3600) } } });
        // A sign-in fetches the configuration again for the view that asked for it.
        publishConfiguration (configuration());
    }

    // What the exchange service answers for the assistant's configuration.
    void publishConfiguration (const nlohmann::json& value, int status = 200)
    {
        const nlohmann::json published = { { "namespace", "assistant" },
                                           { "value", value },
                                           { "last_modified", juce::Time::currentTimeMillis() / 1000 },
                                           { "expire_in_seconds", 3600 } };
        server.reply (configurationPath, StandInReply (status, published.dump()));
    }

    ~AssistantViewTest() override
    {
        gate.open();
        closeView();
        if (manager != nullptr)
            manager->autoLoginManager->waitForJobs (10000);
        manager.reset();
        TavrelClient::serviceCredentials.clear();
        TavrelClient::userCredentials.clear();
    }

    AutoLoginManager& session() { return *manager->autoLoginManager; }

    // The complete configuration, posting to the stand-in's chat path.
    nlohmann::json configuration() const
    {
        return { { "chatbotId", "bot-7" },  { "token", "chat-token" }, { "endpointURL", chatEndpoint() },
                 { "model", "tone-model" }, { "user", "guitarist" },   { "userInputHelper", " Keep it short." } };
    }

    std::string chatEndpoint() const { return server.baseUrl() + chatPath; }

    // Stores the item as the client would, fresh for an hour.
    void storeConfiguration (const nlohmann::json& value)
    {
        TavrelClient::BroadcastDataItem item;
        item.namespaceName = "assistant";
        item.value = value;
        item.lastModified = juce::Time::currentTimeMillis() / 1000;
        item.expireInSeconds = 3600;
        session().getSyncConfigManager()->setItem ("local_def", "qx_assistant_broadcast_data",
                                                   TavrelClient::toStoredJson (item));
    }

    void broadcastConfiguration()
    {
        session().sendActionMessage (ASSISTANT_BROADCAST_DATA_UPDATED);
        settle();
    }

    // Opens the view over a fresh stored configuration and waits until it took it.
    // The sign-in under way ends first, with its messages delivered: a sign-in that ended after the
    // view opened would fetch the configuration again, and on a loaded machine that fetch can fail.
    ChatbotComponent& openReadyView (const nlohmann::json& value)
    {
        EXPECT_TRUE (session().waitForJobs (15000));
        settle();
        storeConfiguration (value);
        openView();
        EXPECT_TRUE (pumpMessagesUntil ([this] { return view->getState() != 0; }, 10000));
        return *view;
    }

    ChatbotComponent& openView()
    {
        view = std::make_unique<ChatbotComponent> (processor, *manager);
        return *view;
    }

    void closeView() { view.reset(); }

    // Lets the fetches under way store their items and broadcast.
    void finishFetches()
    {
        ASSERT_TRUE (session().waitForJobs (10000));
        settle (100);
    }

    // Lets posted messages (text changes, Return, broadcasts) arrive: runs the message loop for `ms`
    // and, however late a loaded machine lets it run, until every message posted before has been
    // delivered (messages arrive in order, so a marker posted now comes after them).
    static void settle (int ms = 60)
    {
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
        pumpMessagesUntil ([&delivered, until] { return *delivered && std::chrono::steady_clock::now() >= until; },
                           30000);
    }

    void type (const juce::String& text)
    {
        view->inputEditor.setText (text, true);
        settle();
    }

    void pressReturn()
    {
        view->inputEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        settle();
    }

    // Types and sends a question, then waits until its reply is shown. Return reaches the view as a
    // posted message, which a loaded machine may deliver late: the send, which empties the field, is
    // waited for first.
    bool ask (const juce::String& question)
    {
        type (question);
        pressReturn();
        return pumpMessagesUntil ([this] { return view->inputEditor.isEmpty(); }, 10000) && waitForReply();
    }

    bool waitForReply()
    {
        return pumpMessagesUntil ([this] { return ! view->getChatStack().isShowingLoadingAnimation(); }, 15000);
    }

    // Every bubble's shown text, oldest first.
    std::vector<std::string> bubbleTexts() const
    {
        std::vector<std::string> texts;
        auto& stack = view->getChatStack();
        for (int i = 0; i < stack.getNumBubbles(); ++i)
            texts.push_back (stack.getBubble (i)->getFormattedText().getText().toStdString());
        return texts;
    }

    // Holds the chat path's answers until the gate opens.
    void holdAnswers (const std::string& body)
    {
        gate.close();
        server.reply (chatPath,
                      [passage = gate.passage(), body] (const RecordedRequest&)
                      {
                          passage.pass();
                          return StandInReply (200, body);
                      });
    }

    TempHome home;
    StandInServer server;
    FakeAccountSession account;
    FakeAdapter* adapter = new FakeAdapter (
        makeTestConfig (server.baseUrl(), juce::String (home.path().string()) + "/shared/Tolvaris/Tolvaris Corvane"),
        account);
    std::unique_ptr<TavrelManager> manager { std::make_unique<TavrelManager> (
        std::unique_ptr<TavrelPluginInterface> (adapter)) };
    RecordingProcessorInterface processor;
    AnswerGate gate;
    std::unique_ptr<ChatbotComponent> view;
};
} // namespace corvane::test
