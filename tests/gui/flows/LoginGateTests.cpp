/*
 * Checks the gate that runs an action for a signed-in user: at once with a live service session,
 * after a request to the service when just the account is signed in, and behind an alert when
 * neither is there. Tests set these states through the fixture's account object and the static
 * TavrelClient::userCredentials, then count action runs and refusals. The credentials outlive a
 * test, which is why the base fixture clears them before and after it. Service answers are awaited
 * with settle, while the alert for a missing account is up as soon as the call returns.
 */
#include "FlowTestSupport.h"
#include "online/account/AccountDialog.h"
#include "online/account/AccountPageMessages.h"
#include "support/AllocationCounter.h"

using namespace corvane::test;

namespace
{
// In the "title. message" form of alertTexts(), so it matches only while this alert is the single
// one showing.
const juce::String noAccount = "Error. Please log-in through the account section first.";

class LoginGateTest : public FlowTest
{
protected:
    // Asks the gate for an action that counts its runs.
    void askGate (bool offerRegistration = true)
    {
        // The count shows when the action ran: 1 straight after the call means at once, 0 means
        // that it waits for an answer or was dropped.
        manager->ensureUserIsLogged (
            caller, [this] { ++actions; }, offerRegistration);
    }

    void replyToSignIn (StandInReply reply) { server.reply ("/v1/login", std::move (reply)); }

    // The account dialog showing in the host, or null.
    AccountDialog* accountDialog() const
    {
        // Searches through alerts(), so a hidden window isn't found and null can stand for a
        // closed dialog.
        for (auto* window : alerts())
            if (window->getComponentID() == "AccountDialogWindow")
                for (auto* child : window->getChildren())
                    if (auto* dialog = dynamic_cast<AccountDialog*> (child))
                        return dialog;
        return nullptr;
    }

    int actions = 0;
    // Raised only in tests that pass the gate's fourth argument; askGate leaves it out.
    int refusals = 0;
};
} // namespace

// One running tally covers the three ways out of the alert: refusals go to 1, then 2, and stay
// there, while the action runs once at the very end.
TEST_F (LoginGateTest, WithoutAnAccountTheAlertOffersTheSignInAndPassesTheGateAfterIt)
{
    const auto askCounting = [this]
    {
        manager->ensureUserIsLogged (
            caller, [this] { ++actions; }, true, [this] { ++refusals; });
    };
    // "OK": refused, nothing asked of the service.
    askCounting();
    EXPECT_EQ (alertTexts(), noAccount);
    press ("OK");
    EXPECT_EQ (refusals, 1);
    EXPECT_EQ (accountDialog(), nullptr);

    // "Sign In", then "Close" without signing in: refused.
    askCounting();
    press ("Sign In");
    // press has already run the message loop for 50 ms after the click, so the dialog can be read
    // without another wait.
    ASSERT_NE (accountDialog(), nullptr);
    EXPECT_TRUE (accountDialog()->getLoginPage().isVisible());
    press ("Close");
    EXPECT_EQ (accountDialog(), nullptr);
    EXPECT_EQ (refusals, 2);
    EXPECT_EQ (actions, 0);

    // "Sign In", and the account signs in: the gate signs in to the service and runs the action.
    askCounting();
    press ("Sign In");
    ASSERT_NE (accountDialog(), nullptr);
    // The account session and the server's reply are set before the success message, because that
    // message sets off the gate's sign-in to the service.
    signInAccount();
    replyToSignIn ({ 201, "{}", "application/json", { { "authorization", "Bearer " + tokenExpiringIn (3600) } } });
    accountDialog()->actionListenerCallback (AccountPageMessages::loginSucceeded);
    ASSERT_TRUE (settle ([this] { return actions == 1; }));
    EXPECT_EQ (accountDialog(), nullptr);
    EXPECT_EQ (refusals, 2);
    EXPECT_TRUE (server.requestsTo ("/v1/login").size() == 1);
}

// A refusal is reported whether or not an alert goes with it: the 401 shows one, the 404 without
// registration stays silent.
TEST_F (LoginGateTest, AFailedSignInTellsTheCallerThatItWasRefused)
{
    signInAccount();
    replyToSignIn ({ 401, "{}" });
    manager->ensureUserIsLogged (
        caller, [this] { ++actions; }, true, [this] { ++refusals; });
    ASSERT_TRUE (settle ([this] { return refusals == 1; }));
    EXPECT_EQ (alertTexts(), "Error. Login failed");
    press ("OK");

    // Unknown to the service and no registration offered: refused without a message.
    replyToSignIn ({ 404, "{}" });
    manager->ensureUserIsLogged (
        caller, [this] { ++actions; }, false, [this] { ++refusals; });
    ASSERT_TRUE (settle ([this] { return refusals == 2; }));
    EXPECT_EQ (alertTexts(), "");
    EXPECT_EQ (actions, 0);
}

// Pins the edge of the margin: sessionMarginMs + 1 left passes, sessionMarginMs left doesn't. The
// manager's clock is the fixture's `now`, which stands still, so a single millisecond is enough to
// tell the two apart.
TEST_F (LoginGateTest, AValidSessionRunsTheActionAtOnceWithoutARequest)
{
    setServiceSession (TavrelManager::sessionMarginMs + 1);
    askGate();
    EXPECT_EQ (actions, 1);
    // An empty action has to be accepted here; calling an empty std::function would throw
    // std::bad_function_call.
    manager->ensureUserIsLogged (caller, {}, true);
    settle ([] { return false; }, 100);
    EXPECT_EQ (alertTexts(), "");

    // Three minutes left exactly counts as expired: without an account the gate then refuses.
    setServiceSession (TavrelManager::sessionMarginMs);
    askGate();
    // Still 1 from the first ask, so the second one ran nothing.
    EXPECT_EQ (actions, 1);
    EXPECT_EQ (alertTexts(), noAccount);
    ASSERT_EQ (alerts().size(), 1u);
    // "Sign In" opens the account dialog; "OK" leaves things as they are.
    EXPECT_EQ (alerts()[0]->getNumButtons(), 2);
    press ("OK");
    EXPECT_EQ (alertTexts(), "");
    EXPECT_TRUE (server.requests().empty());
}

TEST_F (LoginGateTest, TheSignInPresentsTheAccountTokenAndKeepsTheServiceSession)
{
    signInAccount();
    const std::string token = tokenExpiringIn (3600, "svc-7");
    replyToSignIn ({ 201, R"({"username": "annie"})", "application/json", { { "Authorization", "Bearer " + token } } });
    askGate();
    // With just an account session the action has to wait for the service's answer, so nothing has
    // run when the call returns.
    EXPECT_EQ (actions, 0);
    ASSERT_TRUE (settle ([this] { return actions == 1; }));
    EXPECT_EQ (alertTexts(), "");

    expectAccountRequest ("/v1/login", "");

    // The record is put together from three sources: the user id from the token, the name from the
    // JSON body and the email from the account session.
    const auto& record = TavrelClient::userCredentials;
    EXPECT_EQ (record.token, juce::String (token));
    EXPECT_EQ (record.userId, "svc-7");
    EXPECT_EQ (record.accountEmail, "ann@example.com");
    EXPECT_EQ (record.userName, "annie");
}

TEST_F (LoginGateTest, FailedSignInsShowTheirTextAndDropTheAction)
{
    signInAccount();
    const std::string token = tokenExpiringIn (3600);
    struct Case
    {
        StandInReply reply;
        bool offerRegistration;
        // An empty text means that no alert may show at all.
        const char* alert;
    };
    // The first row fails on its lower-case "bearer", so the prefix is matched with its case; the
    // second has no authorization header at all. Nothing in the loop closes the registration form,
    // so the row that opens it comes last, as a later row could still find the window there.
    const Case cases[] = {
        { { 201, "{}", "application/json", { { "Authorization", "bearer " + token } } },
          true,
          "Error. Couldn't parse authorization header." },
        { { 201, "{}" }, true, "Error. Couldn't parse authorization header." },
        { { 401, "{}" }, true, "Error. Login failed" },
        { { 418, "{}" }, true, "Error. Unexpected error occurred." },
        { { 404, "{}" }, false, "" },
        { { 404, "{}" }, true, "" }, // the registration form opens instead
    };
    for (const auto& c : cases)
    {
        // The server keeps the requests of earlier rows, so this row's own request is recognised
        // by the count going up.
        const auto before = server.requestsTo ("/v1/login").size();
        replyToSignIn (c.reply);
        askGate (c.offerRegistration);
        ASSERT_TRUE (settle (
            [&]
            {
                // An alert is waited for only if the row expects one; for a silent row the new
                // request has to do.
                return server.requestsTo ("/v1/login").size() > before && alerts().size() <= 1
                       && (juce::String (c.alert).isEmpty() || ! alerts().empty());
            }));
        // Gives an unwanted alert, or the registration form, time to show before the state is
        // read.
        settle ([] { return false; }, 300);
        EXPECT_EQ (alertTexts(), c.alert) << c.reply.status;
        EXPECT_EQ (actions, 0);
        EXPECT_FALSE (TavrelClient::userCredentials.holdsSession());
        EXPECT_EQ (manager->registerModalWindow != nullptr, c.reply.status == 404 && c.offerRegistration);
        if (! alerts().empty())
            press ("OK");
    }
}

TEST_F (LoginGateTest, UnusualAnswersStillSignInOrSayWhyNot)
{
    signInAccount();
    // A body that is not JSON: signed in without a name.
    replyToSignIn ({ 201, "created", "text/plain", { { "authorization", "Bearer " + tokenExpiringIn (3600) } } });
    askGate();
    ASSERT_TRUE (settle ([this] { return actions == 1; }));
    EXPECT_EQ (TavrelClient::userCredentials.userName, "");
    EXPECT_TRUE (TavrelClient::userCredentials.holdsSession());

    // A token without "sub": the action runs, the record stays empty.
    TavrelClient::userCredentials.clear();
    // The record has just been cleared, since the session from the first part would let the gate
    // run the action without asking the service.
    replyToSignIn (
        { 201, "{}", "application/json", { { "Authorization", "Bearer " + makeToken (R"({"exp": 99999999999})") } } });
    askGate();
    ASSERT_TRUE (settle ([this] { return actions == 2; }));
    // The "exp" lies far in the future, so the missing "sub" and not an expiry leaves the record
    // without a session.
    EXPECT_FALSE (TavrelClient::userCredentials.holdsSession());

    // A failed account renewal shows the account's own text.
    account.reauthenticationError = "Your session has expired.";
    // The record is still empty from the part above, so the gate turns to the account instead of
    // running the action.
    askGate();
    ASSERT_TRUE (settle ([this] { return ! alerts().empty(); }));
    EXPECT_EQ (alertTexts(), "Error. Your session has expired.");
}

TEST_F (LoginGateTest, AClosedPortGivesTheConnectionText)
{
    signInAccount();
    adapter->config = makeTestConfig ("http://127.0.0.1:" + std::to_string (unusedLocalPort()));
    // The new manager is built before the assignment destroys the old one, so adapter->config can
    // still be read here. The old adapter goes with its manager, so `adapter` must not be used
    // after this line.
    manager = std::make_unique<TavrelManager> (std::make_unique<FlowAdapter> (adapter->config, account));
    // The fixture's constructor set the clock on the first manager only.
    manager->currentTimeMs = [this] { return now; };
    askGate();
    ASSERT_TRUE (settle ([this] { return ! alerts().empty(); }, 15000));
    EXPECT_EQ (alertTexts(), "Error. An error has occurred while trying to connect to the Discover server.\n"
                             "Please check your internet connection and try again.");
}

TEST_F (LoginGateTest, ACallerClosedMidRequestIsNeverReached)
{
    signInAccount();
    // The answer waits until the caller has gone.
    AnswerGate gate;
    gate.close();
    server.reply ("/v1/login",
                  [passage = gate.passage()] (const RecordedRequest&)
                  {
                      passage.pass();
                      return StandInReply (201, "{}", "application/json",
                                           { { "Authorization", "Bearer " + tokenExpiringIn (3600, "late") } });
                  });
    // A component of its own, since the fixture's caller lives as long as the test and can't be
    // destroyed during the request.
    auto closing = std::make_unique<juce::Component>();
    host.addAndMakeVisible (*closing);
    manager->ensureUserIsLogged (
        *closing, [this] { ++actions; }, true);
    closing.reset();
    gate.open();
    // "late" in the record proves that the answer was handled, so the checks below can't pass
    // merely because it hadn't come yet. The session is kept although its caller has gone.
    ASSERT_TRUE (settle ([] { return TavrelClient::userCredentials.userId == "late"; }));
    settle ([this] { return alerts().empty(); }, 2000);
    EXPECT_EQ (actions, 0);
    EXPECT_EQ (alertTexts(), "");
}

// Without an editor among its ancestors the caller's topmost component hosts the alert.
TEST_F (LoginGateTest, AlertsOfACallerOutsideAnEditorGoToItsTopComponent)
{
    juce::Component top;
    juce::Component inner;
    top.addAndMakeVisible (inner);
    manager->ensureUserIsLogged (
        inner, [] {}, true);
    // `inner` is child 0, so the alert added to the same parent is child 1.
    ASSERT_EQ (top.getNumChildComponents(), 2);
    auto* window = dynamic_cast<juce::AlertWindow*> (top.getChildComponent (1));
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getDescription(), noAccount);
}

// The common path stays cheap: with a valid session the gate allocates nothing beyond the action.
TEST_F (LoginGateTest, AValidSessionAllocatesNothing)
{
    setServiceSession (3600000);
    // Built outside the counted call, so that wrapping the lambda in a std::function can't add to
    // the count.
    const std::function<void()> action = [] {};
    EXPECT_EQ (AllocationCounter::countOnThisThread ([&] { manager->ensureUserIsLogged (caller, action, true); }), 0);
}

// Every plug-in instance's manager shares the process-wide picture cache, background session and
// usage-report handler (the handler made on first request).
TEST_F (LoginGateTest, ManagersShareTheProcessWideHelpers)
{
    TavrelManager second (std::make_unique<FlowAdapter> (adapter->config, account));
    ASSERT_NE (manager->profileImageCache, nullptr);
    EXPECT_EQ (second.profileImageCache, manager->profileImageCache);
    EXPECT_EQ (second.autoLoginManager, manager->autoLoginManager);
    // Building two managers hasn't made the handler yet. This check has to come before the first
    // getReportHandler() call, which fills the field; the second manager then gets that same
    // handler.
    EXPECT_EQ (manager->reportHandler, nullptr);
    EXPECT_NE (manager->getReportHandler(), nullptr);
    EXPECT_EQ (second.getReportHandler(), manager->reportHandler);
}
