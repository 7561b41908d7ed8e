/*
 * Drives AssistantChatRequest against a StandInServer and checks what it posts, which outcome it
 * reports and what happens when it is destroyed early. Continuations starts a request and records
 * the two callbacks, and the tests run the message loop until "finished" arrives before they read
 * the record. The callbacks hold the address of their Continuations, so each test declares it
 * before the request, which is then destroyed first.
 */
#include "StandInServer.h"
#include "gui/assistant/AssistantChatRequest.h"
#include "support/MessageLoopWait.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
using corvane::test::AnswerGate;
using corvane::test::RecordedRequest;
using corvane::test::runMessageLoopUntil;
using corvane::test::StandInReply;
using corvane::test::StandInServer;
using Outcome = AssistantChatRequest::Outcome;

// Gives the fields values that can be recognised in the posted request. The helper text starts
// with a space because it ends up directly behind the question: "Why?" is sent as "Why?
// (briefly)".
AssistantChatProtocol::AssistantConfig configurationFor (const std::string& endpoint)
{
    AssistantChatProtocol::AssistantConfig config;
    config.chatbotId = "bot-7";
    config.token = "secret-token";
    config.endpointURL = endpoint;
    config.model = "tone-model";
    config.user = "user";
    config.userInputHelper = " (briefly)";
    return config;
}

// What reached the message thread, in order.
struct Continuations
{
    std::vector<std::string> order;
    // Empty until the outcome callback has run, so tests assert has_value() before they read
    // through it.
    std::optional<Outcome> outcome;

    // The caller owns the returned request. Both callbacks capture this object, which must stay at
    // its address while the request can still call back.
    std::unique_ptr<AssistantChatRequest> ask (const std::string& endpoint, const juce::String& question = "Why?")
    {
        return std::make_unique<AssistantChatRequest> (
            configurationFor (endpoint), question, "6fa459ea-ee8a-4ca4-894e-db77e160355e",
            [this] (const Outcome& result)
            {
                order.push_back ("outcome");
                outcome = result;
            },
            [this] { order.push_back ("finished"); });
    }

    // Runs the message loop until the finished continuation came, for at most 30 seconds.
    bool waitUntilFinished()
    {
        // The test for an empty list comes first because back() on an empty vector is undefined.
        return runMessageLoopUntil ([this] { return ! order.empty() && order.back() == "finished"; },
                                    std::chrono::seconds (30), 10);
    }
};

TEST (AssistantChatRequest, PostsTheQuestionAndBringsTheAnswerBack)
{
    StandInServer service;
    // In the raw string, \n and \" are JSON escapes. Parsing turns them into line breaks and
    // quotes, which puts the code fence on lines of its own; the array between the fences is the
    // expected suggestionJson.
    service.reply ("/chat", StandInReply (200, R"({"text": "Try this:\n```json\n[{\"name\": \"Clean\"}]\n```"})"));
    Continuations seen;
    const auto request = seen.ask (service.baseUrl() + "/chat", "How do I get more sustain?");
    ASSERT_TRUE (seen.waitUntilFinished());
    EXPECT_EQ (seen.order, (std::vector<std::string> { "outcome", "finished" }));
    ASSERT_TRUE (seen.outcome.has_value());
    EXPECT_EQ (seen.outcome->kind, Outcome::Kind::answered);
    EXPECT_EQ (seen.outcome->statusCode, 200);
    EXPECT_EQ (seen.outcome->suggestionJson, "[{\"name\": \"Clean\"}]");
    // The finished continuation is posted last: the worker is ending or has ended.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return request->hasWorkerEnded(); }, std::chrono::seconds (30), 1));

    const auto received = service.requestsTo ("/chat");
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0].method, "POST");
    EXPECT_EQ (received[0].header ("Authorization"), "Bearer secret-token");
    EXPECT_EQ (received[0].header ("Content-Type"), "application/json");
    // Parsed again so that the checks don't depend on key order or spacing.
    const auto body = juce::JSON::parse (juce::String (received[0].body));
    EXPECT_EQ (body["messages"][0]["content"].toString(), "How do I get more sustain? (briefly)");
    EXPECT_EQ (body["conversationId"].toString(), "6fa459ea-ee8a-4ca4-894e-db77e160355e");
}

TEST (AssistantChatRequest, FailuresAreToldApartAndStatusCodesKept)
{
    StandInServer service;
    // Status 200 with a body that isn't JSON: the reply fails, yet the status is kept.
    service.reply ("/html", StandInReply (200, "<html><body>Bad gateway</body></html>", "text/html"));
    // The reverse case: a readable body counts as answered even under status 500.
    service.reply ("/error", StandInReply (500, R"({"text": "x"})"));
    service.reply ("/array", StandInReply (200, "[1, 2, 3]"));
    // The JSON around the text adds 12 bytes, so this well-formed body is maximumReplyBytes + 12
    // long and fails by its size.
    service.reply (
        "/huge",
        StandInReply (200, "{\"text\": \"" + std::string (AssistantChatProtocol::maximumReplyBytes, 'a') + "\"}"));
    struct Case
    {
        std::string endpoint;
        Outcome::Kind kind;
        int status;
        const char* answer;
    };
    const Case cases[] = {
        { service.baseUrl() + "/html", Outcome::Kind::replyFailed, 200, "" },
        { service.baseUrl() + "/error", Outcome::Kind::answered, 500, "x" },
        { service.baseUrl() + "/array", Outcome::Kind::replyFailed, 200, "" },
        { service.baseUrl() + "/huge", Outcome::Kind::replyFailed, 200, "" },
        { "http://127.0.0.1:" + std::to_string (corvane::test::unusedLocalPort()) + "/chat",
          Outcome::Kind::connectionFailed, 0, "" },
        { "ftp://127.0.0.1:" + std::to_string (service.port()) + "/chat", Outcome::Kind::connectionFailed, 0, "" },
        { "file:///etc/hostname", Outcome::Kind::connectionFailed, 0, "" },
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.endpoint);
        // Fresh for each row: a reused record would already end in "finished" and the wait would
        // return at once.
        Continuations seen;
        const auto request = seen.ask (row.endpoint);
        ASSERT_TRUE (seen.waitUntilFinished());
        ASSERT_TRUE (seen.outcome.has_value());
        EXPECT_EQ (seen.outcome->kind, row.kind);
        EXPECT_EQ (seen.outcome->statusCode, row.status);
        EXPECT_EQ (seen.outcome->answer, row.answer);
    }
    EXPECT_TRUE (service.requestsTo ("/chat").empty()) << "an address of another scheme is never posted to";
}

TEST (AssistantChatRequest, ARedirectToAnotherPortNeverCarriesTheCredential)
{
    StandInServer target;
    target.reply ("/chat", StandInReply (200, R"({"text": "moved"})"));
    StandInServer service;
    // Clients commonly follow 302 with a GET, while 307 keeps the method and body, so both ways of
    // following are tried.
    for (const int status : { 302, 307 })
    {
        SCOPED_TRACE (status);
        service.reply ("/chat",
                       StandInReply (status, "", "text/plain", { { "Location", target.baseUrl() + "/chat" } }));
        Continuations seen;
        const auto request = seen.ask (service.baseUrl() + "/chat");
        ASSERT_TRUE (seen.waitUntilFinished());
        ASSERT_TRUE (seen.outcome.has_value());
    }
    // One question per status shows that both redirects were really served.
    EXPECT_EQ (service.requestsTo ("/chat").size(), 2u);
    // Holds whether the redirect is followed without the header or not followed at all.
    for (const auto& received : target.requests())
        EXPECT_FALSE (received.hasHeader ("Authorization"));
}

TEST (AssistantChatRequest, DestroyingAPendingRequestCancelsItAndEndsItsWorker)
{
    StandInServer service;
    // Holds the answer until the test ends, by any way.
    AnswerGate gate;
    // Closed before the handler is set, so no answer can slip through. The gate is declared after
    // the server and is therefore destroyed before it.
    gate.close();
    service.reply ("/chat",
                   [passage = gate.passage()] (const RecordedRequest&)
                   {
                       passage.pass();
                       return StandInReply (200, R"({"text": "too late"})");
                   });
    Continuations seen;
    auto request = seen.ask (service.baseUrl() + "/chat");
    // A timeout here shows up in the assertion below.
    runMessageLoopUntil ([&] { return ! service.requestsTo ("/chat").empty(); }, std::chrono::seconds (30), 10);
    ASSERT_EQ (service.requestsTo ("/chat").size(), 1u) << "the stand-in holds the question";

    request.reset();
    // Read with no message loop run in between, so the worker must be gone by the time the
    // destructor returns.
    EXPECT_EQ (AssistantChatRequest::getNumRunningWorkers(), 0);
    // Gives a continuation that was already posted the chance to arrive; without this the empty
    // list would prove nothing.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_TRUE (seen.order.empty()) << "nothing reaches a closed view";
}
} // namespace
