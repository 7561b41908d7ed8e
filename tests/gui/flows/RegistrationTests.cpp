#include "FlowTestSupport.h"

using namespace corvane::test;

namespace
{
struct DiscoverHost : juce::Component, OnlineFlowHost
{
    DiscoverHost() : OnlineFlowHost (Kind::discoverWindow) { setSize (900, 600); }
};

class RegistrationTest : public FlowTest
{
protected:
    RegistrationTest()
    {
        host.addAndMakeVisible (discover);
        discover.addAndMakeVisible (inside);
        signInAccount();
    }

    void openForm()
    {
        manager->createRegisterModal (inside, [this] { ++actions; });
    }

    // A form hidden behind an alert still exists, so the pointer alone is not enough: the window
    // must also be modal and visible.
    bool formShowing() const
    {
        return manager->registerModalWindow != nullptr && manager->registerModalWindow->isCurrentlyModal()
               && manager->registerModalWindow->isVisible();
    }

    void save (const juce::String& name)
    {
        // After a refusal the form comes back only later, so each save waits for it first. Without
        // the early return the lines below would dereference a null form.
        if (! settle ([this] { return formShowing(); }))
        {
            ADD_FAILURE() << "no form";
            return;
        }
        manager->registerForm->usernameEditor.setText (name);
        manager->registerForm->saveButton.triggerClick();
        // triggerClick only posts the click. A condition that never holds makes the wait run its
        // full length, which gives the message loop time to handle it.
        settle ([] { return false; }, 100);
    }

    // Alerts over the Discover window, as "title. message".
    juce::String discoverAlerts() const
    {
        juce::StringArray texts;
        // Only direct children count, so an alert placed on another component is missed on
        // purpose. Windows without buttons are left out.
        for (auto* child : discover.getChildren())
            if (auto* window = dynamic_cast<juce::AlertWindow*> (child);
                window != nullptr && window->isVisible() && window->getNumButtons() > 0)
                texts.add (window->getDescription());
        return texts.joinIntoString (" | ");
    }

    void dismissDiscoverAlert()
    {
        for (auto* child : discover.getChildren())
            if (auto* window = dynamic_cast<juce::AlertWindow*> (child); window != nullptr && window->isVisible())
                if (window->getNumButtons() > 0)
                {
                    // Ending the modal state can remove the alert from the child list being
                    // walked, so the method returns after the first one instead of going on with
                    // the loop.
                    window->exitModalState (0);
                    settle ([] { return false; }, 100);
                    return;
                }
        ADD_FAILURE() << "no alert";
    }

    DiscoverHost discover;
    juce::Component inside;
    int actions = 0;
};
} // namespace

TEST (RegisterWindowLayout, PlacesItsPartsForItsSize)
{
    RegisterWindow form;
    form.setSize (350, 340);
    // At 350 wide, a 191 wide button is centred at (350 - 191) / 2 = 79.5, cut to 79. The hint
    // ends at 101 + 13 = 114 and the info line starts at 158, which leaves 2 pixels on either side
    // of the editor (116 to 156).
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        { &form.title, { 20, 5, 309, 13 } },
        { &form.subtitle, { 20, 28, 309, 40 } },
        { &form.saveButton, { 79, 215, 191, 40 } },
        { &form.cancelButton, { 79, 263, 191, 40 } },
        { &form.usernameEditor, { 20, 116, 309, 40 } },
        { &form.hint, { 20, 101, 309, 13 } },
        { &form.info, { 20, 158, 309, 13 } },
    };
    for (const auto& [child, bounds] : expected)
        EXPECT_EQ (child->getBounds(), bounds) << child->getName();
    for (auto* button : { &form.saveButton, &form.cancelButton })
        EXPECT_EQ (static_cast<double> (button->getProperties()["TextButtonFontProportion"]), 0.621999979019165);
}

TEST_F (RegistrationTest, AnUnknownUserIsOfferedTheFormOverTheDiscoverWindow)
{
    server.reply ("/v1/login", StandInReply (404, "{}"));
    manager->ensureUserIsLogged (
        inside, [this] { ++actions; }, true);
    ASSERT_TRUE (settle ([this] { return formShowing(); }));
    // The caller passed in was the inner component, yet the window must hang on the host around
    // it.
    EXPECT_EQ (manager->registerModalWindow->getParentComponent(), &discover);
    EXPECT_EQ (manager->registerForm->getParentComponent(), manager->registerModalWindow.get());
}

TEST_F (RegistrationTest, ASuccessKeepsTheServiceNameInBothRecordsAndRunsTheAction)
{
    // Three names are in play: "alice" is typed, "svc-9" goes into the token and "alice_srv" is in
    // the reply body. The records must end up with the last.
    const std::string token = tokenExpiringIn (3600, "svc-9");
    server.reply ("/v1/register", StandInReply (201, R"({"username": "alice_srv"})", "application/json",
                                                { { "Authorization", "Bearer " + token } }));
    openForm();
    save ("");
    EXPECT_EQ (discoverAlerts(), "Error. Please enter user name");
    // The form is hidden, not destroyed, while the alert shows, so the second save can reuse it.
    EXPECT_FALSE (manager->registerModalWindow->isVisible());
    dismissDiscoverAlert();

    save ("alice");
    ASSERT_TRUE (settle ([this] { return actions == 1; }));
    EXPECT_EQ (manager->registerModalWindow, nullptr);
    EXPECT_EQ (manager->registerForm, nullptr);
    EXPECT_EQ (discoverAlerts(), "");

    expectAccountRequest ("/v1/register", "{\r\n  \"username\": \"alice\"\r\n}");
    // The token in the registration reply's header is the session itself, so no login request may
    // follow.
    EXPECT_TRUE (server.requestsTo ("/v1/login").empty());

    for (auto* record : { &TavrelClient::userCredentials, &TavrelClient::serviceCredentials })
    {
        EXPECT_EQ (record->token, juce::String (token));
        EXPECT_EQ (record->accountEmail, "ann@example.com");
        EXPECT_EQ (record->userName, "alice_srv");
    }
    EXPECT_TRUE (juce::File (adapter->config.credentialFilePath).existsAsFile());
}

TEST_F (RegistrationTest, RefusedNamesBringTheFormBackOtherFailuresCloseIt)
{
    struct Case
    {
        StandInReply reply;
        const char* alert;
        bool formBack;
    };
    // The status decides whether the form returns, not the message: 400 and 409 bring it back even
    // when their detail is unusable, while 403 closes it although its detail is shown. A 201
    // without the authorization header counts as a failure.
    const Case cases[] = {
        { { 409, R"({"detail": "Username taken"})" }, "Error. Username taken", true },
        { { 400, R"({"detail": "Too short"})" }, "Error. Too short", true },
        { { 409, "{}" }, "Error. Unexpected response from server", true },
        { { 400, R"({"detail": {"x": [1]}})" }, "Error. Unexpected response from server", true },
        { { 500, "{}" }, "Error. Unexpected server error. Please try again later.", false },
        { { 201, "{}" }, "Error. Couldn't parse authorization header.", false },
        { { 403, R"({"detail": "Blocked"})" }, "Error. Blocked", false },
    };
    for (const auto& c : cases)
    {
        server.reply ("/v1/register", c.reply);
        // The form stays open through the first four cases and the fifth submits it once more.
        // Cases six and seven each need a new one.
        if (manager->registerModalWindow == nullptr)
            openForm();
        save ("bob");
        ASSERT_TRUE (settle ([this] { return discoverAlerts().isNotEmpty(); })) << c.alert;
        EXPECT_EQ (discoverAlerts(), c.alert);
        dismissDiscoverAlert();
        if (c.formBack)
        {
            ASSERT_TRUE (settle ([this] { return formShowing(); })) << c.alert;
            // The refused name is still in the editor, so the user can correct it.
            EXPECT_EQ (manager->registerForm->usernameEditor.getText(), "bob");
        }
        else
            EXPECT_EQ (manager->registerModalWindow, nullptr) << c.alert;
    }
    EXPECT_EQ (actions, 0);
    EXPECT_FALSE (TavrelClient::userCredentials.holdsSession());
}

TEST_F (RegistrationTest, CancelEscapeAndAClosedHostDropTheAction)
{
    openForm();
    openForm(); // replaces the first, whose ending must not close this one
    // Runs for its full length so that a late ending of the first form would show up before the
    // check.
    settle ([] { return false; }, 200);
    ASSERT_TRUE (formShowing());
    manager->registerForm->cancelButton.triggerClick();
    settle ([this] { return manager->registerModalWindow == nullptr; });
    EXPECT_EQ (manager->registerModalWindow, nullptr);

    openForm();
    ASSERT_TRUE (settle ([this] { return formShowing(); }));
    manager->registerForm->usernameEditor.onEscapeKey();
    settle ([this] { return manager->registerModalWindow == nullptr; });
    EXPECT_EQ (manager->registerModalWindow, nullptr);

    auto closing = std::make_unique<DiscoverHost>();
    juce::Component child;
    closing->addAndMakeVisible (child);
    manager->createRegisterModal (child, [this] { ++actions; });
    ASSERT_NE (manager->registerModalWindow, nullptr);
    // The host is destroyed while the form is up. Both pointers are checked with no wait between,
    // so the manager must drop the form at once and not on a later message.
    closing->removeChildComponent (&child);
    closing.reset();
    EXPECT_EQ (manager->registerModalWindow, nullptr);
    EXPECT_EQ (manager->registerForm, nullptr);
    settle ([] { return false; }, 200);
    EXPECT_EQ (actions, 0);
    EXPECT_TRUE (server.requestsTo ("/v1/register").empty());
    EXPECT_EQ (discoverAlerts(), "");
}
