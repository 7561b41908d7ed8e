/*
 * Drives the sign-in and verification pages, and the dialog that holds them, against a local
 * account service. The fixture swaps the process-wide alert and program-start functions for
 * recorders, so what would open a window or a browser lands in `alerts` and `links`. A test sets
 * the service's next answer, fills fields found by component name, clicks, and pumps the message
 * loop until a broadcast or an alert arrives. It then checks the requests the server recorded and
 * the state the session manager kept.
 */
#include "../session/SessionFixture.h"
#include "AccountServiceStandIn.h"
#include "common/ProductAddresses.h"
#include "common/desktop/DesktopOpener.h"
#include "framework/core/Aes128.h"
#include "online/account/AccountCredentials.h"
#include "online/account/AccountDialog.h"
#include "online/account/AccountPageActions.h"
#include "support/RawServer.h"
#include "support/RecordingOpener.h"
#include "support/TeardownWatch.h"

#include <gtest/gtest.h>

namespace corvane::test
{
namespace
{
struct RecordedAlert
{
    juce::String title;
    juce::String message;
};

// Records the broadcasts of the pages it listens to.
class BroadcastRecorder : public juce::ActionListener
{
public:
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

// The stand-in account service with a verify path, a manager on it, and the pages' alerts and
// links captured.
class AccountPagesTest : public ::testing::Test
{
protected:
    AccountPagesTest()
        : credentials (juce::String (home.path().string()) + "/shared/Tolvaris/Tolvaris Corvane/.account")
    {
        AccountPageActions::setAlertFunction (
            [this] (const juce::String& title, const juce::String& message, juce::Component*) {
                alerts.push_back ({ title, message });
            });
        DesktopOpener::setProgramStarter (
            [this] (const juce::StringArray& command)
            {
                // The address is the last argument of the command, whatever program stands before
                // it.
                links.add (command[command.size() - 1]);
                // Reports the program as started, so the opener has no failure to deal with.
                return true;
            });
        service.server.reply ("/verify", [this] (const RecordedRequest& request) { return answerVerify (request); });
        manager = std::make_unique<AccountSessionManager> (service.settings (credentials));
    }

    ~AccountPagesTest() override
    {
        // An empty function brings the default back. Left in place, the recorders would hold a
        // pointer to a destroyed fixture.
        AccountPageActions::setAlertFunction ({});
        DesktopOpener::setProgramStarter ({});
    }

    // A status other than 200 wins over everything, then a body set by the test. Otherwise the
    // reply is a success whose signature is computed from the id in this very request, so it
    // cannot be a fixed text. This runs on the server's side while a request is answered, so tests
    // set verifyStatus and verifyBody before they click.
    StandInReply answerVerify (const RecordedRequest& request)
    {
        if (verifyStatus != 200)
            return { verifyStatus, "{}" };
        if (! verifyBody.empty())
            return { 200, verifyBody };
        const auto body = juce::JSON::parse (juce::String (request.body));
        return { 200, R"({"signature": ")"
                          + AccountServiceStandIn::signedReplyFor (body["requestId"].toString().toStdString())
                          + "\"}" };
    }

    // Signs in through the manager directly, as the sign-in page would have.
    void signIn (bool verifiedMachine)
    {
        AuthenticateAnswer answer;
        answer.verifiedMachine = verifiedMachine;
        service.setAnswer (answer);
        auto verified = false;
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE (manager->sendAuthenticateRequest ("a@b.c", "pw", false, verified).wasOk());
    }

    // Must stay ahead of `credentials`, whose path is built from it in the constructor's
    // initialiser list.
    TempHome home;
    AccountServiceStandIn service;
    juce::File credentials;
    // Declared after `service` and therefore destroyed before it, while the server it talks to
    // still exists.
    std::unique_ptr<AccountSessionManager> manager;
    std::vector<RecordedAlert> alerts;
    juce::StringArray links;
    int verifyStatus = 200;
    std::string verifyBody;
};

// Looks at direct children only and needs the exact name. A missing name throws, and so does a
// child of another type through the reference form of dynamic_cast, so a test stops here instead
// of using a null pointer.
juce::TextEditor& field (juce::Component& page, const juce::String& name)
{
    for (auto* child : page.getChildren())
        if (child->getName() == name)
            return dynamic_cast<juce::TextEditor&> (*child);
    throw std::runtime_error ("no field " + name.toStdString());
}

// Works like field(); for the links the name is their wording, such as "Create account".
juce::Button& button (juce::Component& page, const juce::String& name)
{
    for (auto* child : page.getChildren())
        if (child->getName() == name)
            return dynamic_cast<juce::Button&> (*child);
    throw std::runtime_error ("no button " + name.toStdString());
}

// Searches by type rather than by name, and gives null when the page has no progress bar.
juce::Component* busyIndicator (juce::Component& page)
{
    for (auto* child : page.getChildren())
        if (dynamic_cast<juce::ProgressBar*> (child) != nullptr)
            return child;
    return nullptr;
}

TEST (LoginRuleTest, TheEmailRuleMatchesTheTextAsTyped)
{
    const std::pair<const char*, bool> cases[] = {
        { "user@example.com", true },
        { "User@Example.COM", true },
        { "a@b.c.d", true },
        { "user@example.com ", false },
        { " user@example.com", false },
        { "user@examplecom", false },
        { "a+b@example.com", false },
        { "", false },
        { "@example.com", false },
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ (LoginComponent::isValidEmail (text), valid) << text;
}

TEST_F (AccountPagesTest, SignInSendsTheLowerCasedEmailAndTheUnchangedPassword)
{
    LoginComponent page (*manager);
    BroadcastRecorder recorder;
    page.addActionListener (&recorder);
    EXPECT_EQ (busyIndicator (page)->getBounds(), juce::Rectangle<int> (280, 240, 16, 16));

    field (page, "textEditorEmail").setText ("User@Example.COM");
    // Three spaces show that the page neither trims the password nor takes it for an empty one.
    field (page, "textEditorPassword").setText ("   ");
    // Calls the editor's Return handler directly, which starts the sign-in without keyboard focus
    // or a window.
    field (page, "textEditorPassword").onReturnKey();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return recorder.messages.size() > 0; }, 15000));

    EXPECT_EQ (recorder.messages.joinIntoString (","), "LoginSucceeded");
    const auto body = juce::JSON::parse (juce::String (service.server.requestsTo ("/authenticate")[0].body));
    EXPECT_EQ (body["userId"].toString(), "user@example.com");
    EXPECT_EQ (body["userPassword"].toString(), "   ");
    // A success leaves the button disabled, unlike a refused sign-in, which enables it again.
    EXPECT_FALSE (button (page, "buttonLogin").isEnabled());
    EXPECT_TRUE (alerts.empty());

    // Showing the page again enables it and fills in the stored credentials.
    page.setVisible (false);
    page.setVisible (true);
    EXPECT_TRUE (button (page, "buttonLogin").isEnabled());
    EXPECT_EQ (field (page, "textEditorEmail").getText(), "user@example.com");
    EXPECT_EQ (field (page, "textEditorPassword").getText(), "   ");
    // The recorder is declared after the page and so destroyed first; it must leave the page's
    // list before that.
    page.removeActionListener (&recorder);
}

TEST_F (AccountPagesTest, InvalidFieldsTurnRedAndSendNothing)
{
    LoginComponent page (*manager);
    auto& email = field (page, "textEditorEmail");
    auto& password = field (page, "textEditorPassword");
    button (page, "buttonLogin").triggerClick();
    // The condition is never true, so this simply runs the loop for 100 ms. triggerClick only
    // posts the click, which is handled during this time.
    pumpMessagesUntil ([] { return false; }, 100);
    EXPECT_EQ (email.findColour (juce::TextEditor::outlineColourId), juce::Colours::red);
    EXPECT_EQ (password.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colours::red);

    // The second attempt judges both fields anew: the email, now valid, gets its normal outline
    // back, while the password, still empty, stays red.
    email.setText ("user@example.com");
    password.onReturnKey();
    EXPECT_EQ (email.findColour (juce::TextEditor::outlineColourId),
               page.getLookAndFeel().findColour (juce::TextEditor::outlineColourId));
    EXPECT_EQ (password.findColour (juce::TextEditor::outlineColourId), juce::Colours::red);
    // Gives a request sent by mistake 400 ms to reach the server before the records are checked.
    pumpMessagesUntil ([] { return false; }, 400);
    EXPECT_TRUE (service.server.requestsTo ("/authenticate").empty());
    EXPECT_TRUE (alerts.empty());
}

TEST_F (AccountPagesTest, SignInOutcomes)
{
    {
        // The password is accepted but the machine is not yet verified, so the page asks for
        // verification instead of reporting success.
        AuthenticateAnswer answer;
        answer.verifiedMachine = false;
        service.setAnswer (answer);
        LoginComponent page (*manager);
        BroadcastRecorder recorder;
        page.addActionListener (&recorder);
        field (page, "textEditorEmail").setText ("a@b.c");
        field (page, "textEditorPassword").setText ("pw");
        button (page, "buttonLogin").triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return recorder.messages.size() > 0; }, 15000));
        EXPECT_EQ (recorder.messages.joinIntoString (","), "LoginRequiresVerification");
        page.removeActionListener (&recorder);
    }
    {
        // A refusal shows the service's own message, in a single alert, and leaves the page ready
        // for another try.
        AuthenticateAnswer answer;
        answer.errorCodeJson = "3";
        answer.errorMessage = "Wrong password";
        service.setAnswer (answer);
        LoginComponent page (*manager);
        field (page, "textEditorEmail").setText ("a@b.c");
        field (page, "textEditorPassword").setText ("wrong");
        button (page, "buttonLogin").triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! alerts.empty(); }, 15000));
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts[0].title, "Error");
        EXPECT_EQ (alerts[0].message, "Wrong password");
        EXPECT_TRUE (button (page, "buttonLogin").isEnabled());
    }
}

TEST_F (AccountPagesTest, TheLinksOpenTheShopsAccountPages)
{
    LoginComponent page (*manager);
    button (page, "Forgot your password?").triggerClick();
    button (page, "Create account").triggerClick();
    pumpMessagesUntil ([&] { return links.size() == 2; });
    const auto shop = ProductAddresses::webShopUrl();
    // The return address is percent-encoded, %2F being its slash, so it stays one query value; the
    // fragment #recover has to follow the query.
    EXPECT_EQ (links.joinIntoString (" "),
               shop + "/account/login?return_url=%2Faccount#recover " + shop + "/account/register");
}

#if JUCE_LINUX
// The account pages' links reach the browser as one whole argument of the opener program, never
// through a shell: a link that would run commands in one starts exactly one program and creates
// nothing; a link that is no web address starts none and says why.
TEST_F (AccountPagesTest, ServiceLinksReachTheOpenerWholeAndWithoutAShell)
{
    // Takes the fixture's recorder out, so that links go through an actual program start, which
    // `opener` then observes.
    DesktopOpener::setProgramStarter ({});
    RecordingOpener opener;
    const auto stray = juce::String (opener.folder().string()) + "/pwned";
    // Each link uses another shell construct: command substitution, a closing double quote, and
    // backticks. ${IFS} takes the place of a space, because a link with a space in it is refused
    // before any program starts, as the second refusal below shows.
    const juce::String hostile[] = {
        "https://x/$(touch${IFS}" + stray + ")",
        "https://x/x\";touch${IFS}" + stray + ";\"",
        "https://x/`touch${IFS}" + stray + "`'",
    };
    for (const auto& link : hostile)
    {
        AccountPageActions::openLink (link, nullptr);
        ASSERT_TRUE (DesktopOpener::waitForStartedPrograms (30000));
        const auto calls = opener.calls();
        ASSERT_FALSE (calls.empty());
        // The whole link must arrive as a single argument, character for character.
        EXPECT_EQ (calls.back(), std::vector<std::string> { link.toStdString() });
    }
    EXPECT_EQ (opener.calls().size(), std::size (hostile));

    // One link fails for its scheme and the other for its space. The call count stays at three,
    // and the alerts arrive in the same order as the links.
    AccountPageActions::openLink ("file:///bin/sh", nullptr);
    AccountPageActions::openLink ("https://x y/$(touch " + stray + ")", nullptr);
    ASSERT_TRUE (DesktopOpener::waitForStartedPrograms (30000));
    EXPECT_EQ (opener.calls().size(), std::size (hostile));
    ASSERT_EQ (alerts.size(), 2u);
    EXPECT_EQ (alerts[0].message, "The link was not opened: only web addresses (http or https) are opened.");
    EXPECT_EQ (alerts[1].message, "The link was not opened: the address holds a space or a control character.");
    // A shell working on any of these links would have created `pwned` in the opener's folder.
    EXPECT_TRUE (opener.strayFiles().empty());
}
#endif

// Clicks Verify with the code and waits for the job's end.
juce::StringArray verifyWith (AccountVerificationComponent& page, const juce::String& code)
{
    BroadcastRecorder recorder;
    page.addActionListener (&recorder);
    field (page, "textEditorVerificationCode").setText (code);
    button (page, "buttonVerify").triggerClick();
    pumpMessagesUntil ([&] { return recorder.messages.contains (AccountPageMessages::blockingProcessEnded); }, 15000);
    // A success or expiry is broadcast after the message that ends the blocking, so the loop runs
    // 50 ms longer to catch it. Without this the returned list could lack its last entry.
    pumpMessagesUntil ([] { return false; }, 50);
    page.removeActionListener (&recorder);
    return recorder.messages;
}

TEST_F (AccountPagesTest, CodesOtherThanSixCharactersAreNotSent)
{
    signIn (false);
    AccountVerificationComponent page (*manager);
    EXPECT_EQ (busyIndicator (page)->getBounds(), juce::Rectangle<int> (280, 288, 16, 16));
    // Lengths 0, 5 and 7 lie on both sides of the required six.
    for (const auto* code : { "", "12345", "1234567" })
    {
        SCOPED_TRACE (code);
        field (page, "textEditorVerificationCode").setText (code);
        // Called directly instead of through triggerClick, so the outline has its new colour by
        // the next line without pumping the loop.
        page.buttonClicked (&button (page, "buttonVerify"));
        EXPECT_EQ (field (page, "textEditorVerificationCode").findColour (juce::TextEditor::outlineColourId),
                   juce::Colours::red);
    }
    pumpMessagesUntil ([] { return false; }, 400);
    EXPECT_TRUE (service.server.requestsTo ("/verify").empty());
}

TEST_F (AccountPagesTest, ASuccessfulVerificationStoresTheVerifiedMachine)
{
    signIn (false);
    AccountVerificationComponent page (*manager);
    // The first letter takes two bytes in UTF-8, so this code has seven bytes but six characters
    // and must pass the length rule. The literal is split because a hex escape takes in all hex
    // digits that follow and would swallow 12345.
    const auto messages = verifyWith (page, juce::String::fromUTF8 ("\xc3\xa4"
                                                                    "12345"));
    EXPECT_EQ (
        messages.joinIntoString (","),
        "CommonActionMessageBlockingProcessStarted,CommonActionMessageBlockingProcessEnded,VerificationSucceeded");
    EXPECT_TRUE (alerts.empty());

    const auto requests = service.server.requestsTo ("/verify");
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].header ("session-token"), "session-1");
    const auto body = juce::JSON::parse (juce::String (requests[0].body));
    // Joining the names checks the exact set of fields as well as their order, so a field added to
    // the request fails here too.
    juce::StringArray names;
    for (const auto& property : body.getDynamicObject()->getProperties())
        names.add (property.name.toString());
    EXPECT_EQ (names.joinIntoString (","), "machineFingerprint,requestId,signature,verificationCode");
    EXPECT_EQ (body["verificationCode"].toString(), juce::String::fromUTF8 ("\xc3\xa4"
                                                                            "12345"));
    // The request id differs from the fixture's known values, so the expected signature is
    // computed from the id actually sent, together with the session token and the machine's
    // fingerprint.
    EXPECT_EQ (
        body["signature"].toString().toStdString(),
        expectedSignature ({ body["requestId"].toString().toStdString(), "session-1", AccountTestKeys::fingerprint },
                           AccountTestKeys::requestSuffix));

    EXPECT_TRUE (manager->isVerifiedMachine());
    // A second manager on the same credentials file must see the verified machine too, which shows
    // that the result was saved and not just held in memory.
    EXPECT_TRUE (AccountSessionManager (service.settings (credentials)).isVerifiedMachine());
    AuthenticateAnswer verifiedNow;
    service.setAnswer (verifiedNow);
    EXPECT_TRUE (manager->reauthenticateWithStoredCredentials (true).wasOk());
}

TEST_F (AccountPagesTest, VerificationFailures)
{
    signIn (false);
    {
        SCOPED_TRACE ("error code, trailing space trimmed");
        // The answer carries a code but no message, so the page falls back to its own "Unknown
        // Error".
        verifyBody = R"({"errorCode": 12})";
        AccountVerificationComponent page (*manager);
        // The length rule counts the text as typed: "12345 " has six characters and passes.
        // Trimming follows, so the service receives "12345".
        const auto messages = verifyWith (page, "12345 ");
        ASSERT_EQ (alerts.size(), 1u);
        EXPECT_EQ (alerts.back().message, "Unknown Error");
        EXPECT_FALSE (messages.contains ("VerificationSucceeded"));
        EXPECT_FALSE (messages.contains ("VerificationSessionExpired"));
        EXPECT_TRUE (button (page, "buttonVerify").isEnabled());
        EXPECT_FALSE (manager->isVerifiedMachine());
        const auto body = juce::JSON::parse (juce::String (service.server.requestsTo ("/verify").back().body));
        EXPECT_EQ (body["verificationCode"].toString(), "12345");
    }
    {
        SCOPED_TRACE ("not an object");
        // An array is valid JSON, but the page needs an object to read its fields from.
        verifyBody = "[]";
        AccountVerificationComponent page (*manager);
        verifyWith (page, "123456");
        // The alerts of earlier blocks are still in the list, so the newest one is looked at.
        EXPECT_EQ (alerts.back().message, "Unexpected response from server");
    }
    {
        SCOPED_TRACE ("401");
        // answerVerify looks at the status first, so the "[]" left over from the block above plays
        // no part.
        verifyStatus = 401;
        AccountVerificationComponent page (*manager);
        const auto messages = verifyWith (page, "123456");
        EXPECT_EQ (alerts.back().message, "Session not valid or expired");
        EXPECT_TRUE (messages.contains ("VerificationSessionExpired"));
        // A 401 ends the session on the client as well: the token is dropped besides the alert and
        // the expiry broadcast.
        EXPECT_TRUE (manager->getClient().getSession().token.isEmpty());
    }
}

TEST_F (AccountPagesTest, AFailedReauthenticationShowsItsOwnMessage)
{
    signIn (false);
    AuthenticateAnswer refused;
    refused.errorCodeJson = "4";
    refused.errorMessage = "Account locked";
    // Set after signIn(), so the first sign-in succeeds. The verify call succeeds too, and it is
    // the sign-in repeated after it that the service refuses.
    service.setAnswer (refused);
    AccountVerificationComponent page (*manager);
    const auto messages = verifyWith (page, "123456");
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].message, "Account locked");
    EXPECT_FALSE (messages.contains ("VerificationSucceeded"));
    EXPECT_EQ (messages.indexOf ("CommonActionMessageBlockingProcessStarted"), 0);
    // Just the start and the end of the blocking: a third entry would be a success or an expiry,
    // and neither applies.
    EXPECT_EQ (messages.size(), 2);
}

TEST_F (AccountPagesTest, TheDialogSwitchesPagesAndBlocksWhileBusy)
{
    AuthenticateAnswer unverified;
    unverified.verifiedMachine = false;
    service.setAnswer (unverified);
    AccountDialog dialog (*manager);
    auto done = 0;
    dialog.onDone = [&] { ++done; };
    EXPECT_FALSE (dialog.isShowingVerification());

    field (dialog.getLoginPage(), "textEditorEmail").setText ("a@b.c");
    field (dialog.getLoginPage(), "textEditorPassword").setText ("pw");
    button (dialog.getLoginPage(), "buttonLogin").triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.isShowingVerification(); }, 15000));

    // Hands the dialog the messages directly, so its enabled state can be checked between start
    // and end, which would pass too quickly in a job.
    dialog.actionListenerCallback (AccountPageMessages::blockingProcessStarted);
    EXPECT_FALSE (dialog.isEnabled());
    dialog.actionListenerCallback (AccountPageMessages::blockingProcessEnded);
    EXPECT_TRUE (dialog.isEnabled());

    field (dialog.getVerificationPage(), "textEditorVerificationCode").setText ("123456");
    button (dialog.getVerificationPage(), "buttonVerify").triggerClick();
    // onDone is the dialog's report that the whole sign-in is complete; the count shows it has run
    // once by now.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return done == 1; }, 15000));
    EXPECT_TRUE (dialog.isEnabled());

    // An expired session leaves nothing to verify against, so the dialog goes back to the sign-in
    // page.
    dialog.actionListenerCallback (AccountPageMessages::verificationSessionExpired);
    EXPECT_FALSE (dialog.isShowingVerification());
}
// Searches the top-level windows on JUCE's desktop and returns the first alert window, or null, so
// it can serve as a condition while the loop is pumped.
juce::AlertWindow* findAlertWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            return window;
    return nullptr;
}

// The system's way, through a real window: needs a display with a window manager (scripts/test
// provides both).
TEST_F (AccountPagesTest, TheDefaultAlertIsAWarningWindowWithOneCloseButton)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display";
    // Undoes the fixture's recorder for this test, so that the default alert opens its window.
    AccountPageActions::setAlertFunction ({});
    AccountPageActions::showErrorAlert ("Wrong password", nullptr);
    ASSERT_TRUE (pumpMessagesUntil ([] { return findAlertWindow() != nullptr; }));

    auto* window = findAlertWindow();
    EXPECT_EQ (window->getName(), "Error");
    EXPECT_EQ (window->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    ASSERT_EQ (window->getNumButtons(), 1);
    juce::StringArray buttonTexts;
    for (auto* child : window->getChildren())
        if (auto* closeButton = dynamic_cast<juce::TextButton*> (child))
            buttonTexts.add (closeButton->getButtonText());
    EXPECT_EQ (buttonTexts.joinIntoString (","), "Close");
    // Ending the modal state closes the window only once the loop has run, so the test pumps until
    // it is gone and leaves none behind for a later findAlertWindow().
    window->exitModalState (0);
    EXPECT_TRUE (pumpMessagesUntil ([] { return findAlertWindow() == nullptr; }));
}
// Closing a page while its job waits on an account service that accepts and never answers: the
// request is cancelled, the close returns well before the transport's own limits, nothing is killed
// and no alert tells of the cut-short job.
TEST_F (AccountPagesTest, ClosingAPageDuringARequestThatNeverGetsAnAnswerCancelsItAndKillsNothing)
{
    // Signs in through the answering service first; the result goes into the credentials file that
    // the stalled manager below is given as well.
    signIn (false);
    RawServer silent ("");
    auto settings = service.settings (credentials);
    settings.authenticateUrl = juce::String (silent.url ("/authenticate"));
    settings.verifyUrl = juce::String (silent.url ("/verify"));
    AccountSessionManager stalled (settings);

    // Each entry opens a page, starts its job and returns it as a plain component, so one loop can
    // close both kinds in the same way.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<juce::Component>()>>> pages {
        { "sign-in",
          [&]
          {
              auto page = std::make_unique<LoginComponent> (stalled);
              field (*page, "textEditorEmail").setText ("a@b.c");
              field (*page, "textEditorPassword").setText ("pw");
              button (*page, "buttonLogin").triggerClick();
              return std::unique_ptr<juce::Component> (std::move (page));
          } },
        { "verification",
          [&]
          {
              auto page = std::make_unique<AccountVerificationComponent> (stalled);
              field (*page, "textEditorVerificationCode").setText ("123456");
              button (*page, "buttonVerify").triggerClick();
              return std::unique_ptr<juce::Component> (std::move (page));
          } },
    };
    for (const auto& [name, open] : pages)
    {
        SCOPED_TRACE (name);
        // Made anew for each page, so a kill seen in one round is not counted against the other.
        ThreadKillLog log;
        const auto before = silent.requestsReceived();
        auto page = open();
        // The job is surely waiting for an answer only once its request has reached the server;
        // closing earlier would exercise a different case. The count carries over between pages,
        // hence one more than before.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return silent.requestsReceived() == before + 1; }, 30000));
        EXPECT_TRUE (returnsWithin ([&] { page.reset(); }, teardownBound));
        // Runs whatever messages the job left behind after its page has gone, so a late alert
        // would show up in the checks below.
        pumpMessagesUntil ([] { return false; }, 50);
        EXPECT_FALSE (log.sawKill());
        EXPECT_TRUE (alerts.empty());
    }
}
} // namespace
} // namespace corvane::test
