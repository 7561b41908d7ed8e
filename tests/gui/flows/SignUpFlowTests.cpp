/*
 * Walks through sign-up after a session exists: the user record is fetched, the profile editor is
 * shown, and an eligible user gets the monetization offer, the terms, the enabling request and
 * perhaps a setup link. The fixture gives the two credential records different tokens, so a
 * request's authorization header shows which one it used. Tests move the flow on by finding
 * content in visible alerts and clicking buttons by their text, with waits between steps. The
 * completion counter shows which endings let the caller go on. The last tests call the answer
 * readers and the link check directly.
 */
#include "FlowTestSupport.h"
#include "common/desktop/DesktopOpener.h"
#include "gui/discover/ProfilePictureChoice.h"
#include "gui/discover/browser/DiscoverSignUpDialogs.h"
#include "gui/discover/browser/MonetizationPopups.h"
#include "gui/discover/browser/UserProfileEditor.h"
#include "online/service/flows/SignUpAnswers.h"
#include "support/RecordingOpener.h"

using namespace corvane::test;

namespace
{
constexpr const char* userInfoPath = "/v1/user_info";
constexpr const char* eulaPath = "/v1/eula";
constexpr const char* enablePath = "/v1/users/enable_monetization";
const juce::String successText = "Success. Monetization is enabled! A secure web browser\nwindow will open to complete "
                                 "setup. Follow the steps to activate your account and start earning.";

// The flows over an editor host with the Discover browser's windows, a signed-in service session (the
// background record holds its own token) and a stand-in that answers the user record and takes
// uploads.
class SignUpFlowTest : public FlowTest
{
protected:
    SignUpFlowTest()
    {
        signInAccount();
        // The sign-ins that the manager's start and the account's session post run first: one still
        // running would clear the records set below.
        EXPECT_TRUE (manager->autoLoginManager->waitForJobs (30000));
        setServiceSession (3600000);
        // This token differs from the user record's. The terms request must carry this one, while
        // the profile and enabling requests must carry the other.
        TavrelClient::parseTokenClaims (TavrelClient::serviceCredentials,
                                        juce::String (tokenExpiringIn (3600, "background")), "ann@example.com", "ann");
        {
            // Current for this product, so the background sign-in keeps it.
            const juce::ScopedLock lock (TavrelClient::serviceCredentials.mutex);
            TavrelClient::serviceCredentials.productVersion = adapter->config.productVersion;
        }
        prepare (*manager);
        // Nothing is launched: the last argument of the command, where the link stands, is
        // recorded and the start is reported as successful.
        DesktopOpener::setProgramStarter (
            [this] (const juce::StringArray& command)
            {
                opened.add (command[command.size() - 1]);
                return true;
            });
        // Uploads are answered at once, while a GET first passes the gate, which is open unless a
        // test closes it. The record is read when the request arrives, so a test must set it
        // before it starts the flow.
        server.reply (userInfoPath,
                      [this] (const RecordedRequest& request)
                      {
                          if (request.method != "GET")
                              return StandInReply (200, "{}");
                          userRecordGate.pass();
                          return userRecord;
                      });
    }

    ~SignUpFlowTest() override
    {
        // Opening the gate first releases a handler that is still waiting in it. The two hooks are
        // static and would outlive the test, and the program starter captures this fixture.
        userRecordGate.open();
        ProfilePictureChoice::setChooserForTesting ({});
        DesktopOpener::setProgramStarter ({});
    }

    // Both settings belong to one manager, so a test that replaces the manager must call this
    // again.
    void prepare (TavrelManager& toPrepare)
    {
        toPrepare.currentTimeMs = [this] { return now; };
        toPrepare.signUpDialogs = std::make_shared<DiscoverSignUpDialogs>();
    }

    void startProfileCompletion (juce::Component& from) { manager->requestUserInfoEditForSignUp (from, completion()); }
    std::function<void()> completion()
    {
        return [this] { ++completions; };
    }

    // Adds a window before the alerts nested in it and also looks below hidden components, because
    // isVisible reads only the window's own flag. The parent passed in is not tested itself.
    static void collectAlerts (juce::Component& parent, std::vector<juce::AlertWindow*>& found)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* window = dynamic_cast<juce::AlertWindow*> (child); window != nullptr && window->isVisible())
                found.push_back (window);
            collectAlerts (*child, found);
        }
    }

    // Every alert showing anywhere under the host, busy windows included.
    std::vector<juce::AlertWindow*> shownAlerts()
    {
        std::vector<juce::AlertWindow*> found;
        collectAlerts (host, found);
        return found;
    }

    // The "title. message" texts of the alerts with buttons of their own.
    juce::String messages()
    {
        juce::StringArray texts;
        // A busy window has no buttons, so waiting for a message does not end on it.
        for (auto* window : shownAlerts())
            if (window->getNumButtons() > 0)
                texts.add (window->getDescription());
        return texts.joinIntoString (" | ");
    }

    // Searches depth first and returns the first match, or null when there is none. The parent
    // itself is never the result.
    template <typename ComponentType>
    static ComponentType* findIn (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<ComponentType*> (child))
                return found;
            if (auto* nested = findIn<ComponentType> (*child))
                return nested;
        }
        return nullptr;
    }

    // The content of that type inside a showing alert, or null.
    template <typename ComponentType>
    ComponentType* shown()
    {
        for (auto* window : shownAlerts())
            if (auto* found = findIn<ComponentType> (*window))
                return found;
        return nullptr;
    }

    // Null after a time-out, so callers must check it. The component belongs to its alert, and the
    // pointer must not be used once that alert has closed.
    template <typename ComponentType>
    ComponentType* waitFor()
    {
        settle ([this] { return shown<ComponentType>() != nullptr; });
        return shown<ComponentType>();
    }

    // Clicks the showing button of that text inside the alerts, then lets the flow go on.
    void click (const juce::String& text)
    {
        for (auto* window : shownAlerts())
        {
            // The list works as a queue: components are taken from the front and children added at
            // the back, so a button near the top of the window is found before a deeper one with
            // the same text.
            juce::Array<juce::Component*> pending { window };
            while (! pending.isEmpty())
            {
                auto* component = pending.removeAndReturn (0);
                if (auto* button = dynamic_cast<juce::Button*> (component);
                    button != nullptr && button->getButtonText() == text && button->isVisible())
                {
                    // The click is only posted, and handling it may delete the alert. The pending
                    // pointers could then dangle, so the method returns after the wait without
                    // touching them.
                    button->triggerClick();
                    settle ([] { return false; }, 100);
                    return;
                }
                for (auto* child : component->getChildren())
                    pending.add (child);
            }
        }
        ADD_FAILURE() << "no button " << text;
    }

    bool waitForMessage()
    {
        return settle ([this] { return messages().isNotEmpty(); });
    }

    // The record is fetched and saved at the same path, so only the method tells an upload from a
    // fetch.
    std::vector<RecordedRequest> uploads() const
    {
        std::vector<RecordedRequest> found;
        for (const auto& request : server.requestsTo (userInfoPath))
            if (request.method == "POST")
                found.push_back (request);
        return found;
    }

    // Lets a test start directly at the offer, without the record request and the profile editor.
    TavrelClient::TavrelUserInfo eligibleUser() const
    {
        TavrelClient::TavrelUserInfo user;
        user.name = "ann";
        user.accumulationStatus = TavrelClient::MonetizationStatus::eligible;
        return user;
    }

    // The offer up to the terms, with the terms answered by this reply.
    void openOffer (StandInReply termsReply = StandInReply (200, R"({"id": "t1", "contents": "# Terms"})"))
    {
        // Only prepares the answer. The terms are requested after "Start earning", so an offer
        // that is declined never reaches this path.
        server.reply (eulaPath, std::move (termsReply));
        manager->showMonetizationSignupIfEligible (caller, eligibleUser(), completion());
    }

    // It has no accumulation status, so by default the completion follows the profile editor with
    // no offer between.
    StandInReply userRecord { 200, R"({"name": "ann", "bio": "old bio", "image": "", "image_url": ""})" };
    AnswerGate userRecordGate;
    int completions = 0;
    juce::StringArray opened;
};
} // namespace

TEST_F (SignUpFlowTest, TheUserRecordIsFetchedWithTheSessionTokenAndFailuresEndTheFlow)
{
    struct Case
    {
        StandInReply reply;
        juce::String message;
    };
    // One case fails by status. The other succeeds by status but holds an array where an object is
    // needed.
    const Case cases[] = {
        { { 500, "{}" }, "Error. Unexpected server error. Please try again later." },
        { { 200, "[1, 2]" }, "Error. Invalid response" },
    };
    for (const auto& c : cases)
    {
        userRecord = c.reply;
        startProfileCompletion (caller);
        ASSERT_TRUE (waitForMessage()) << c.message;
        EXPECT_EQ (messages(), c.message);
        EXPECT_EQ (shown<UserProfileEditor>(), nullptr);
        click ("Close");
        EXPECT_EQ (messages(), "");
    }
    EXPECT_EQ (completions, 0);
    const auto requests = server.requestsTo (userInfoPath);
    // One request for each case, so a failure is not retried.
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].header ("authorization"), "Bearer " + TavrelClient::userCredentials.token.toStdString());
    EXPECT_TRUE (server.requestsTo ("/v1/login").empty());
}

TEST_F (SignUpFlowTest, SkipOrAnUnchangedSaveUploadsNothingAndTheOfferFollows)
{
    // The same record is loaded for both answers. "Save" must notice that neither the bio nor the
    // picture differs from it and send nothing.
    for (const juce::String answer : { "Skip", "Save" })
    {
        startProfileCompletion (caller);
        auto* editor = waitFor<UserProfileEditor>();
        ASSERT_NE (editor, nullptr) << answer;
        EXPECT_EQ (editor->bioEditor.getText(), "old bio");
        EXPECT_EQ (editor->titleLabel.getText(), "Join the community");
        click (answer);
        EXPECT_EQ (shown<UserProfileEditor>(), nullptr);
    }
    EXPECT_TRUE (uploads().empty());
    // The record is not eligible for the creator programme: the completion ran after each answer.
    EXPECT_EQ (completions, 2);
    EXPECT_EQ (messages(), "");
}

TEST_F (SignUpFlowTest, SaveSendsAClearedBioEmptyAndANewPictureAsA180SquareJpeg)
{
    const juce::File pictureFile = juce::File (juce::String (home.path().string())).getChildFile ("chosen.png");
    {
        // The source is neither square nor a JPEG, so the checks below pass only if the picture
        // was both resized and encoded again.
        juce::Image picture (juce::Image::RGB, 400, 300, true);
        picture.clear (picture.getBounds(), juce::Colours::orange);
        juce::MemoryOutputStream bytes;
        juce::PNGImageFormat().writeImageToStream (picture, bytes);
        ASSERT_TRUE (pictureFile.replaceWithData (bytes.getData(), bytes.getDataSize()));
    }
    // Replaces the file dialog and hands over the file within the call, so no window of the system
    // has to be operated.
    ProfilePictureChoice::setChooserForTesting (
        [pictureFile] (const juce::String&, const juce::File&, const juce::String&,
                       std::function<void (const juce::File&)> onChosen) { onChosen (pictureFile); });

    startProfileCompletion (caller);
    auto* editor = waitFor<UserProfileEditor>();
    ASSERT_NE (editor, nullptr);
    // The second argument asks for a change notification. Without it the editor would not learn
    // that the bio was cleared.
    editor->bioEditor.setText ({}, true);
    editor->uploadButton.triggerClick();
    // The text notification and the click both arrive through the message loop. Saving before both
    // flags are set could leave a part out of the upload.
    settle ([editor] { return editor->bioChanged && editor->imageChanged; });
    click ("Save");
    ASSERT_TRUE (settle ([this] { return ! uploads().empty(); }));

    const auto body = uploads()[0].body;
    // A missing part would compare unequal to an empty string, so this proves that the cleared bio
    // is sent and not left out.
    EXPECT_EQ (partOf (body, "bio"), std::string());
    const auto picture = partOf (body, "profile_pic");
    ASSERT_TRUE (picture.has_value());
    juce::MemoryInputStream stream (picture->data(), picture->size(), false);
    EXPECT_TRUE (juce::JPEGImageFormat().canUnderstand (stream));
    const auto decoded = juce::ImageFileFormat::loadFrom (picture->data(), picture->size());
    EXPECT_EQ (decoded.getWidth(), 180);
    EXPECT_EQ (decoded.getHeight(), 180);
    EXPECT_EQ (completions, 1);
}

TEST_F (SignUpFlowTest, APictureThatNeverArrivesStillShowsTheEditorAfterTheTimeOut)
{
    // A manager whose service time-out is short.
    auto* quickAdapter = new FlowAdapter (adapter->config, account);
    // The time-out is set before the manager is built and takes ownership of the adapter. The new
    // manager lacks the fixture's clock and dialogs, hence the second prepare.
    quickAdapter->config.timeoutMs = 1500;
    manager = std::make_unique<TavrelManager> (std::unique_ptr<TavrelPluginInterface> (quickAdapter));
    prepare (*manager);

    AnswerGate pictureGate;
    // Closed before the flow starts, so the picture request hangs until the test opens the gate.
    pictureGate.close();
    server.reply ("/pictures/never.png",
                  [&pictureGate] (const RecordedRequest&)
                  {
                      pictureGate.pass();
                      return StandInReply (404, "");
                  });
    // The picture name is new on every run, so no earlier run can have left a picture under it.
    userRecord = StandInReply (200, R"({"name": "ann", "image": "never-)" + juce::Uuid().toString().toStdString()
                                        + R"(.png", "image_url": ")" + server.baseUrl() + R"(/pictures/never.png"})");
    const auto started = juce::Time::getMillisecondCounter();
    startProfileCompletion (caller);
    auto* editor = waitFor<UserProfileEditor>();
    // Opened before the assertion, which may leave the test early and would otherwise keep the
    // handler waiting.
    pictureGate.open();
    ASSERT_NE (editor, nullptr);
    // The bound lies 100 ms below the 1500 ms time-out to allow for timer tolerance. The unsigned
    // difference stays right even if the counter wraps between the two readings.
    EXPECT_GE (juce::Time::getMillisecondCounter() - started, 1400u);
    EXPECT_FALSE (editor->hasPicture());
    click ("Skip");
    EXPECT_EQ (completions, 1);
}

TEST_F (SignUpFlowTest, AWindowClosedWhileLoadingGetsNoEditor)
{
    auto window = std::make_unique<juce::Component>();
    host.addAndMakeVisible (*window);
    userRecordGate.close();
    startProfileCompletion (*window);
    // The request must have arrived before the window goes. Otherwise the test would not cover a
    // window that closes during a fetch.
    ASSERT_TRUE (settle ([this] { return ! server.requestsTo (userInfoPath).empty(); }));
    window.reset();
    userRecordGate.open();
    settle ([this] { return shownAlerts().empty(); });
    // Once the busy window has gone, a further full wait gives a wrongly shown editor time to
    // appear.
    settle ([] { return false; }, 300);
    EXPECT_EQ (shown<UserProfileEditor>(), nullptr);
    EXPECT_EQ (messages(), "");
    EXPECT_EQ (completions, 0);
}

TEST_F (SignUpFlowTest, ARegistrationGoesOnToTheProfileWithoutASecondSignIn)
{
    const std::string token = tokenExpiringIn (3600, "svc-9");
    // Only the user's session is dropped. The background record keeps its token, so the header
    // check below can tell the two apart.
    TavrelClient::userCredentials.clear();
    server.reply ("/v1/register", StandInReply (201, R"({"username": "alice_srv"})", "application/json",
                                                { { "Authorization", "Bearer " + token } }));
    manager->createRegisterModal (caller, completion());
    ASSERT_TRUE (settle ([this] { return manager->registerForm != nullptr; }));
    manager->registerForm->usernameEditor.setText ("alice");
    manager->registerForm->saveButton.triggerClick();

    ASSERT_NE (waitFor<UserProfileEditor>(), nullptr);
    EXPECT_EQ (manager->registerModalWindow, nullptr);
    EXPECT_TRUE (server.requestsTo ("/v1/login").empty());
    EXPECT_EQ (server.requestsTo (userInfoPath).at (0).header ("authorization"), "Bearer " + token);
    // The registration has succeeded, but its action is held back until the profile editor is
    // answered.
    EXPECT_EQ (completions, 0);
    click ("Skip");
    EXPECT_EQ (completions, 1);
}

TEST_F (SignUpFlowTest, OnlyAnEligibleUserIsOfferedTheProgramme)
{
    using Status = TavrelClient::MonetizationStatus;
    // A missing status is treated like one that is not eligible.
    const std::optional<Status> statuses[] = { std::nullopt, Status::nonEligible, Status::requestPending,
                                               Status::enabled, Status::manualSuspend };
    int expected = 0;
    for (const auto& status : statuses)
    {
        auto user = eligibleUser();
        user.accumulationStatus = status;
        manager->showMonetizationSignupIfEligible (caller, user, completion());
        // Checked with no wait, so the completion must run inside the call. The wait that follows
        // is there to catch an offer shown late.
        EXPECT_EQ (completions, ++expected);
        settle ([] { return false; }, 100);
        EXPECT_TRUE (shownAlerts().empty());
    }
    EXPECT_TRUE (server.requestsTo (eulaPath).empty());
}

TEST_F (SignUpFlowTest, DecliningOrClosingTheOfferEndsTheFlowWithoutTheCompletion)
{
    openOffer();
    ASSERT_NE (waitFor<MonetizationSignupPopup>(), nullptr);
    click ("No thanks");
    EXPECT_TRUE (shownAlerts().empty());

    openOffer();
    ASSERT_NE (waitFor<MonetizationSignupPopup>(), nullptr);
    // Ends the window without any of its buttons, and this must count as declining.
    shownAlerts().front()->exitModalState (0);
    settle ([] { return false; }, 100);
    EXPECT_TRUE (shownAlerts().empty());

    EXPECT_EQ (completions, 0);
    EXPECT_TRUE (server.requestsTo (eulaPath).empty());
}

TEST_F (SignUpFlowTest, TheTermsComeWithTheBackgroundTokenAndTheirFailureEndsTheFlow)
{
    openOffer (StandInReply (500, "{}"));
    ASSERT_NE (waitFor<MonetizationSignupPopup>(), nullptr);
    click ("Start earning");
    ASSERT_TRUE (waitForMessage());
    EXPECT_EQ (messages(), "Error. Failed to load Terms of Service. Unexpected server error. Please try again later.");
    click ("OK");
    EXPECT_EQ (completions, 0);

    const auto requests = server.requestsTo (eulaPath);
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    // The recorded target is only a path with its query, so the base address is put in front to
    // let the URL class split it.
    const juce::URL sent (juce::String (server.baseUrl() + requests[0].target));
    const auto names = sent.getParameterNames();
    const auto values = sent.getParameterValues();
    // Names and values are parallel lists. An absent name gives index -1, which reads as an empty
    // string, so the check fails without a crash.
    EXPECT_EQ (values[names.indexOf ("product_type")], "corvane");
    EXPECT_EQ (values[names.indexOf ("name")], "ce_artist_agreement");
    EXPECT_EQ (requests[0].header ("authorization"), "Bearer " + TavrelClient::serviceCredentials.token.toStdString());
}

TEST_F (SignUpFlowTest, ClosedTermsRunTheCompletionWithoutEnabling)
{
    openOffer();
    ASSERT_NE (waitFor<MonetizationSignupPopup>(), nullptr);
    click ("Start earning");
    auto* terms = waitFor<MonetizationTermsPopup>();
    ASSERT_NE (terms, nullptr);
    // Closing the terms is milder than declining the offer: the caller goes on, but nothing is
    // enabled.
    terms->closeButton.triggerClick();
    settle ([this] { return completions == 1; });
    EXPECT_EQ (completions, 1);
    EXPECT_TRUE (server.requestsTo (enablePath).empty());
    EXPECT_TRUE (shownAlerts().empty());
}

TEST_F (SignUpFlowTest, AcceptedTermsEnableTheProgrammeAndOnlyAWebLinkIsOpened)
{
    struct Case
    {
        StandInReply reply;
        juce::String message;
        juce::StringArray opened;
        int completions;
        juce::String refusal = {};
    };
    // An array is an invalid answer and ends the flow with no completion. An object is a success
    // even without a link, and then nothing is opened. A refused link, such as the file address,
    // still gives one completion and an empty opened list, and the refusal comes as a second alert
    // after the success text.
    const Case cases[] = {
        { { 200, "[]" }, "Error. Failed to enable monetization. Invalid response", {}, 0 },
        { { 200, "{}" }, successText, {}, 1 },
        { { 200, R"({"url": "https://pay.example.com/setup?id=7"})" },
          successText,
          { "https://pay.example.com/setup?id=7" },
          1 },
        { { 200, R"({"url": "file:///bin/sh"})" },
          successText,
          {},
          1,
          "Error. The link was not opened: only web addresses (http or https) are opened." },
        { { 200, R"({"url": "https://pay example/"})" },
          successText,
          {},
          1,
          "Error. The link was not opened: the address holds a space or a control character." },
    };
    for (const auto& c : cases)
    {
        // Both are totals over the whole test, so they are reset for each case.
        completions = 0;
        opened.clear();
        server.reply (enablePath, c.reply);
        openOffer();
        ASSERT_NE (waitFor<MonetizationSignupPopup>(), nullptr);
        click ("Start earning");
        auto* terms = waitFor<MonetizationTermsPopup>();
        ASSERT_NE (terms, nullptr);
        // Accepting becomes possible only after the text has been scrolled to its end.
        EXPECT_FALSE (terms->acceptButton.isVisible());
        click ("Scroll to Bottom");
        EXPECT_TRUE (terms->acceptButton.isVisible());
        click ("Accept & Continue");
        ASSERT_TRUE (waitForMessage()) << c.message;
        EXPECT_EQ (messages(), c.message);
        // Enabling has already succeeded or failed here, but the caller waits until the user
        // answers the message.
        EXPECT_EQ (completions, 0);
        // The alert for a failure offers "Close" and the one for a success "Proceed". No wait is
        // needed after it, because click already lets the flow run.
        click (c.completions == 0 ? "Close" : "Proceed");
        EXPECT_EQ (completions, c.completions) << c.message;
        EXPECT_EQ (opened, c.opened) << c.message;
        if (c.refusal.isNotEmpty())
        {
            ASSERT_TRUE (waitForMessage()) << c.refusal;
            EXPECT_EQ (messages(), c.refusal);
            click ("Close");
        }
        EXPECT_TRUE (shownAlerts().empty());
    }
    const auto requests = server.requestsTo (enablePath);
    ASSERT_EQ (requests.size(), std::size (cases));
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].header ("authorization"), "Bearer " + TavrelClient::userCredentials.token.toStdString());
}

#if JUCE_LINUX
// A setup link that a shell would run commands from reaches the opener program as one whole argument:
// exactly one program starts for it and no file appears.
TEST_F (SignUpFlowTest, HostileSetupLinksReachTheOpenerWholeAndWithoutAShell)
{
    // Removes the fixture's recording starter, so the links go through the real start of a
    // program.
    DesktopOpener::setProgramStarter ({});
    RecordingOpener opener;
    const auto stray = opener.folder().string() + "/pwned";
    // The links use ${IFS} where a shell command needs a space, because a link with a real space
    // is refused before any program starts. Each one would create the stray file if a shell
    // expanded it.
    const std::string links[] = {
        "https://x/$(touch${IFS}" + stray + ")",
        "https://x/x\";touch${IFS}" + stray + ";\"",
        "https://x/`touch${IFS}" + stray + "`'$(id)",
    };
    for (const auto& link : links)
    {
        completions = 0;
        // Built as an object and written by the JSON class, so the quotes inside the links are
        // escaped. The var takes ownership of the object.
        auto* answer = new juce::DynamicObject();
        answer->setProperty ("url", juce::String (link));
        server.reply (enablePath, StandInReply (200, juce::JSON::toString (juce::var (answer), true).toStdString()));
        openOffer();
        ASSERT_NE (waitFor<MonetizationSignupPopup>(), nullptr);
        click ("Start earning");
        ASSERT_NE (waitFor<MonetizationTermsPopup>(), nullptr);
        click ("Scroll to Bottom");
        click ("Accept & Continue");
        ASSERT_TRUE (waitForMessage()) << link;
        EXPECT_EQ (messages(), successText);
        click ("Proceed");
        EXPECT_EQ (completions, 1);
        // The opener runs as a separate program, so its record is complete only after it has
        // ended.
        ASSERT_TRUE (DesktopOpener::waitForStartedPrograms (30000));
        const auto calls = opener.calls();
        ASSERT_FALSE (calls.empty());
        // A single argument equal to the link proves that it was neither split nor expanded.
        EXPECT_EQ (calls.back(), std::vector<std::string> { link });
        EXPECT_TRUE (shownAlerts().empty());
    }
    EXPECT_EQ (opener.calls().size(), std::size (links));
    EXPECT_TRUE (opener.strayFiles().empty());
}
#endif

TEST (SignUpAnswers, ReadTheUserRecordAndTheEnableAnswer)
{
    TavrelClient::TavrelUserInfo user;
    // The returned text is the error, and an empty one means success. An error from the request is
    // passed on before the body is looked at.
    EXPECT_EQ (readUserRecordAnswer ("Offline", juce::var(), user), "Offline");
    EXPECT_EQ (readUserRecordAnswer ({}, juce::JSON::parse ("[1]"), user), "Invalid response");
    EXPECT_EQ (
        readUserRecordAnswer ({}, juce::JSON::parse (R"({"name": "ann", "accumulation_status": "eligible"})"), user),
        "");
    EXPECT_EQ (user.name, "ann");
    EXPECT_EQ (user.accumulationStatus, TavrelClient::MonetizationStatus::eligible);

    struct Case
    {
        juce::String requestError;
        const char* body;
        juce::String error;
        juce::String link;
    };
    // In the first case the body holds a usable link, but the request failed, so the error wins
    // and the link stays empty.
    const Case cases[] = {
        { "Offline", R"({"url": "https://a.example"})", "Offline", "" },
        { {}, "\"text\"", "Invalid response", "" },
        { {}, "{}", "", "" },
        { {}, R"({"url": "https://a.example/x"})", "", "https://a.example/x" },
    };
    for (const auto& c : cases)
    {
        const auto answer = readMonetizationAnswer (c.requestError, juce::JSON::parse (c.body));
        EXPECT_EQ (answer.error, c.error) << c.body;
        EXPECT_EQ (answer.setupLink, c.link) << c.body;
    }
}

TEST (SignUpAnswers, OnlyWebAddressesWithAHostAreOpened)
{
    const std::pair<const char*, bool> cases[] = {
        { "https://pay.example.com/setup", true },
        { "HTTP://pay.example.com", true },
        { "file:///bin/sh", false },
        { "/bin/sh", false },
        { "javascript:alert(1)", false },
        { "https://", false },
        { "https:///etc/passwd", false },
        { "ftp://files.example.com", false },
        { "https://pay.example.com/a b", false },
        { "", false },
    };
    for (const auto& [link, web] : cases)
        EXPECT_EQ (DesktopOpener::isWebLink (link), web) << link;
}
