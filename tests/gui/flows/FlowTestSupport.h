#pragma once

#include "gui/flows/OnlineFlowHost.h"
#include "gui/flows/TavrelManager.h"
#include "online/session/SessionFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace corvane::test
{
// The editor the flows look for, kept off the desktop.
struct EditorHost : juce::Component, OnlineFlowHost
{
    EditorHost() : OnlineFlowHost (Kind::editor) { setSize (1000, 700); }
};

// A program with an owner and, for the adapter below, an upload warning.
struct FakeProgram : TavrelPluginInterface::ProgramInterface
{
    explicit FakeProgram (std::string ownerId = {}, std::optional<std::string> warningText = std::nullopt)
        : owner (std::move (ownerId)), warning (std::move (warningText))
    {
    }
    std::string getUserId() const override { return owner; }
    void setUserId (const std::string& id, bool overwrite) override
    {
        if (overwrite || owner.empty())
            owner = id;
    }
    std::string getUserName() const override { return {}; }
    void setUserName (const std::string&) override {}
    std::string getTavrelId() const override { return {}; }
    void setTavrelId (const std::string&) override {}

    std::string owner;
    std::optional<std::string> warning;
};

// One part as the stand-in records a multipart body.
inline std::string part (const std::string& name, const std::string& content, const std::string& fileName = {})
{
    return "\n--part name=\"" + name + "\" filename=\"" + fileName + "\"\n" + content;
}

// The test's configuration and account session with settable product answers.
class FlowAdapter : public FakeAdapter
{
public:
    using FakeAdapter::FakeAdapter;

    // Every program is the amplifier trace "Clean" whose file holds "TRACE".
    std::string getEntityType (const ProgramInterface&) override { return "entity_type_0"; }
    std::string getProgramName (const ProgramInterface&) override { return "Clean"; }
    juce::DynamicObject* createEntityMetadata (const ProgramInterface&) override
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("TraceType", "Amp");
        return object;
    }
    std::optional<juce::MemoryBlock> serializeProgram (const ProgramInterface&) override
    {
        if (! serializes)
            return std::nullopt;
        return juce::MemoryBlock ("TRACE", 5);
    }
    std::optional<std::string> getUploadWarning (const ProgramInterface& program) override
    {
        const auto* fake = dynamic_cast<const FakeProgram*> (&program);
        return fake != nullptr ? fake->warning : std::nullopt;
    }
    juce::Result validateProgramForUpload (const ProgramInterface&, const std::string&) override
    {
        return refusal.isEmpty() ? juce::Result::ok() : juce::Result::fail (refusal);
    }

    juce::String refusal;
    bool serializes = true;
};

// A temporary home, the stand-in service, an account session, a manager over a fake adapter and an
// editor host with a child that starts the flows. Alerts are read from the host.
class FlowTest : public ::testing::Test
{
protected:
    FlowTest()
    {
        TavrelClient::serviceCredentials.clear();
        TavrelClient::userCredentials.clear();
        host.addAndMakeVisible (caller);
        manager->currentTimeMs = [this] { return now; };
    }

    ~FlowTest() override
    {
        manager.reset();
        TavrelClient::serviceCredentials.clear();
        TavrelClient::userCredentials.clear();
    }

    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "alert windows need a display";
    }

    // The alerts with buttons inside the host that are showing (busy windows have none).
    std::vector<juce::AlertWindow*> alerts() const
    {
        std::vector<juce::AlertWindow*> found;
        for (auto* child : host.getChildren())
            if (auto* window = dynamic_cast<juce::AlertWindow*> (child);
                window != nullptr && window->isVisible() && window->getNumButtons() > 0)
                found.push_back (window);
        return found;
    }

    // The alerts' "title. message" texts.
    juce::String alertTexts() const
    {
        juce::StringArray texts;
        for (auto* window : alerts())
            texts.add (window->getDescription());
        return texts.joinIntoString (" | ");
    }

    // Presses the button of that text on the last alert showing it, then lets the alert finish.
    void press (const juce::String& buttonText)
    {
        for (auto* window : alerts())
            for (auto* child : window->getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child);
                    button && button->getButtonText() == buttonText)
                {
                    button->triggerClick();
                    pumpMessagesUntil ([] { return false; }, 50);
                    return;
                }
        ADD_FAILURE() << "no button " << buttonText;
    }

    // The one request sent to `path`: a POST with this body, the account's token, the origin and no
    // JSON content type.
    void expectAccountRequest (const std::string& path, const std::string& body) const
    {
        const auto requests = server.requestsTo (path);
        ASSERT_EQ (requests.size(), 1u);
        EXPECT_EQ (requests[0].method, "POST");
        EXPECT_EQ (requests[0].body, body);
        EXPECT_EQ (requests[0].header ("authorization"), "Bearer account-token");
        EXPECT_EQ (requests[0].header ("origin"), "http://127.0.0.1:" + std::to_string (server.port()));
        EXPECT_NE (requests[0].header ("content-type"), "application/json");
    }

    void signInAccount (const juce::String& email = "ann@example.com") { account.setSession (email, "account-token"); }

    // A valid service session that expires `msLeft` after now.
    void setServiceSession (juce::int64 msLeft)
    {
        TavrelClient::parseTokenClaims (TavrelClient::userCredentials, juce::String (tokenExpiringIn (3600, "u1")),
                                        "ann@example.com", "ann");
        const juce::ScopedLock lock (TavrelClient::userCredentials.mutex);
        TavrelClient::userCredentials.expiryMs = now + msLeft;
    }

    // Runs the message loop until the condition holds (and a little more, so posted steps land).
    bool settle (std::function<bool()> done, int timeoutMs = 30000)
    {
        const bool ok = pumpMessagesUntil (std::move (done), timeoutMs);
        pumpMessagesUntil ([] { return false; }, 100);
        return ok;
    }

    const TempHome home;
    StandInServer server;
    FakeAccountSession account;
    juce::int64 now = juce::Time::currentTimeMillis();
    FlowAdapter* adapter = new FlowAdapter (
        makeTestConfig (server.baseUrl(), juce::String (home.path().string()) + "/shared/Tolvaris/Tolvaris Corvane"),
        account);
    std::unique_ptr<TavrelManager> manager { std::make_unique<TavrelManager> (
        std::unique_ptr<TavrelPluginInterface> (adapter)) };
    EditorHost host;
    juce::Component caller;
};
} // namespace corvane::test
