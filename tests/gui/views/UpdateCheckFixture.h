#pragma once

#include "StandInServer.h"
#include "gui/views/PluginVersionChecker.h"
#include "support/MessageLoopWait.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace corvane::test
{
inline const std::string versionPath = "/license_service/api/version/4";
inline const std::string changelogPath = "/license_service/api/version/2/changelog";

// Counts the checker's notifications.
struct CountingListener : juce::AsyncUpdater
{
    ~CountingListener() override { cancelPendingUpdate(); }
    void handleAsyncUpdate() override { ++updates; }
    int updates = 0;
};

// Runs the message loop until the condition holds or the time is up; returns the condition.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 30000)
{
    return runMessageLoopUntil (condition, std::chrono::milliseconds (timeoutMs));
}

inline void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// An update service stand-in on 127.0.0.1 that the checkers made while it lives ask: by default a
// newer release with its changelog. Its answers can be held back by the gate. Afterwards checkers ask
// a closed port again, as the rest of the test program does.
class UpdateServiceStandIn
{
public:
    // The gate outlives the server, whose handlers may still be waiting at it when it stops.
    AnswerGate gate;
    StandInServer server;

    UpdateServiceStandIn()
    {
        answerVersion (StandInReply (200, R"({"version":"2.7.5 2026.01"})"));
        answerChangelog (
            StandInReply (200, R"({"lastUpdateSummary":"Faster loading.","content":"2.7.5: faster loading."})"));
        PluginVersionChecker::setServiceAddress (server.baseUrl());
    }

    ~UpdateServiceStandIn()
    {
        gate.open();
        PluginVersionChecker::setServiceAddress ("http://127.0.0.1:" + juce::String (unusedLocalPort()));
    }

    // Answers pass the gate first, so a closed gate holds them.
    void answerVersion (StandInReply reply) { answer (versionPath, std::move (reply)); }
    void answerChangelog (StandInReply reply) { answer (changelogPath, std::move (reply)); }

    void answer (const std::string& path, StandInReply reply)
    {
        server.reply (path,
                      [passage = gate.passage(), reply] (const RecordedRequest&)
                      {
                          passage.pass();
                          return reply;
                      });
    }

    size_t versionRequests() const { return server.requestsTo (versionPath).size(); }

    static bool waitUntilIdle (PluginVersionChecker& checker)
    {
        return pumpUntil ([&checker] { return ! checker.isRefreshing(); });
    }
};

// A test with its own update service stand-in.
class UpdateCheckTest : public ::testing::Test
{
protected:
    std::unique_ptr<UpdateServiceStandIn> service = std::make_unique<UpdateServiceStandIn>();
    AnswerGate& gate = service->gate;
    StandInServer& server = service->server;

    void answerVersion (StandInReply reply) { service->answerVersion (std::move (reply)); }
    void answerChangelog (StandInReply reply) { service->answerChangelog (std::move (reply)); }
    size_t versionRequests() const { return service->versionRequests(); }
    static bool waitUntilIdle (PluginVersionChecker& checker) { return UpdateServiceStandIn::waitUntilIdle (checker); }
};
} // namespace corvane::test
