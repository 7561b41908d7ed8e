/*
 * Times ensureUserIsLogged on its signed-in path, with the manager owning a stub adapter that
 * supplies a service configuration rooted in a temporary home. The session is a static credentials
 * record, filled before the loop and cleared after it, so that no signed-in state is left to later
 * benchmarks of the process.
 */
#include "gui/flows/TavrelManager.h"
#include "online/adapter/ProductAdapterStub.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

// The login gate with a valid service session: one lock, three emptiness tests, one clock read, and
// the action run at once. Every signed-in action of the Discover views pays this.

namespace
{
struct NoProduct : corvane::test::ProductAdapterStub
{
    TavrelClient::ServiceConfig getServiceConfig() override
    {
        return TavrelClient::buildServiceConfig ("corvane", "http://127.0.0.1:9", "Tolvaris Corvane", "1", "1",
                                                 folder + "/.qx", folder + "/.dbqx", folder + "/img");
    }
    AccountSessionManager* getAccountSession() override { return &AccountSessionManager::getInstance(); }

    juce::String folder;
};
} // namespace

static void BM_LoginGateWithAValidSession (benchmark::State& state)
{
    const corvane::test::TempHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    auto adapter = std::make_unique<NoProduct>();
    // Set before the move: the adapter belongs to the manager afterwards, and getServiceConfig
    // builds its paths from this folder.
    adapter->folder = juce::String (home.path().string());
    TavrelManager manager (std::move (adapter));
    {
        auto& record = TavrelClient::userCredentials;
        // Held for this inner block only, so the timed calls start with the record unlocked.
        const juce::ScopedLock lock (record.mutex);
        record.token = "token";
        record.userId = "u1";
        record.accountEmail = "ann@example.com";
        // 3,600,000 ms is one hour ahead, so the session does not expire during the loop.
        record.expiryMs = juce::Time::currentTimeMillis() + 3600000;
    }
    juce::Component parent;
    int runs = 0;
    const std::function<void()> action = [&runs] { ++runs; };
    for (auto _ : state)
        manager.ensureUserIsLogged (parent, action, true);
    benchmark::DoNotOptimize (runs);
    TavrelClient::userCredentials.clear();
}
BENCHMARK (BM_LoginGateWithAValidSession);
