/*
 * Checks what a profile page offers its own user: the control that fits the monetization status,
 * editing of bio and picture, and the dashboard link. The fixture replaces the file chooser and
 * the program starter with lambdas that read and fill its own fields, so no dialog or browser
 * opens. A chosen picture travels from a PNG in a temporary folder through the chooser into the
 * page, and on saving into a request that the rig's server records. Tests then take that request
 * apart to see which parts were sent. Buttons are pressed through the message loop, and outcomes
 * that depend on a reply are waited for.
 */
#include "ProfileFixture.h"

#include "common/desktop/DesktopOpener.h"
#include "gui/discover/ProfilePictureChoice.h"
#include "gui/fonts/CorvaneFonts.h"

#include <optional>

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::DiscoverRig;
using corvane::test::makeUser;
using corvane::test::partOf;
using corvane::test::ProfileFixture;
using corvane::test::StandInReply;
using MS = TavrelClient::MonetizationStatus;

constexpr const char* ownUserInfoPath = "/v1/user_info";

// PNG is lossless, so a colour read back from the page can be compared exactly with the one drawn
// here.
juce::MemoryBlock png (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

// A picture of one colour, or with a green middle between red side bands.
juce::Image filled (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// A click as the user makes it: the button's click message, handled.
void press (juce::Button& button)
{
    // triggerClick only posts a message; without the pump the handler would not have run when this
    // returns. Work that waits for the server can take longer, so callers follow up with
    // waitUntil.
    button.triggerClick();
    DiscoverRig::pump (50);
}

// Holds the two ends of the replaced hooks: `chosenFile` is what the next choice of a picture
// yields, and `opened` collects the links that would have been launched.
class OwnProfilePageTest : public ProfileFixture
{
protected:
    OwnProfilePageTest()
    {
        folder.createDirectory();
        // Answers at once, inside the call that opens the chooser. The file is read through `this`
        // at that moment, so `chosenFile` has to be set before the change button is pressed.
        ProfilePictureChoice::setChooserForTesting ([this] (const juce::String&, const juce::File&, const juce::String&,
                                                            std::function<void (const juce::File&)> onChosen)
                                                    { onChosen (chosenFile); });
        DesktopOpener::setProgramStarter (
            [this] (const juce::StringArray& command)
            {
                // The link is the last word of the command, whatever program comes before it.
                opened.add (command[command.size() - 1]);
                return true;
            });
    }

    ~OwnProfilePageTest() override
    {
        // Both hooks are static and their lambdas hold `this`. They are cleared here because the
        // base destructor still pumps messages after this class's members are gone, and a late
        // call would then reach a destroyed object.
        DesktopOpener::setProgramStarter ({});
        ProfilePictureChoice::setChooserForTesting ({});
        folder.deleteRecursively();
    }

    void choosePicture (UserProfileComponent& header, const juce::Image& picture)
    {
        // Takes a name not yet used in the folder, so a second choice within one test is a
        // different file and the first one stays untouched.
        chosenFile = folder.getNonexistentChildFile ("picture", ".png", false);
        const auto bytes = png (picture);
        chosenFile.replaceWithData (bytes.getData(), bytes.getSize());
        press (header.changeButton);
    }

    static juce::uint32 shownColour (UserProfileComponent& header)
    {
        // One pixel can stand for the whole picture because the callers use pictures of a single
        // colour. With no picture the result is 0, fully transparent, which equals none of the
        // opaque colours expected in the tests.
        const auto* shown = header.getUserImage();
        return shown != nullptr ? shown->getSourceImage().getPixelAt (0, 0).getARGB() : 0u;
    }

    // Requests come in the order they were received, so the first save is at index 0 and the
    // second at index 1.
    std::vector<corvane::test::RecordedRequest> uploads() const { return rig.server.requestsTo (ownUserInfoPath); }

    // `rig` belongs to the base class and is therefore ready when this initialiser runs. The
    // random part of the name keeps test processes that run side by side out of each other's
    // folder.
    juce::File folder = rig.cacheFolder.getSiblingFile ("corvane-own-profile-" + juce::Uuid().toString());
    juce::File chosenFile;
    juce::StringArray opened;
};

TEST_F (OwnProfilePageTest, AnotherUsersPageShowsOnlyTheFollowButton)
{
    auto user = makeUser ("bob");
    // Both values would bring up controls on the user's own page. Setting them here shows that
    // ownership decides first.
    user.accumulationStatus = MS::eligible;
    user.showDashboard = true;
    const auto header = page (user);
    EXPECT_FALSE (header->isOwnProfile());
    EXPECT_TRUE (header->followButton.isVisible());
    EXPECT_EQ (header->followButton.getParentComponent(), header.get());
    const juce::Component* absentControls[] = { &header->editButton, &header->dashboardButton,
                                                &header->monetizationButton, &header->myDashboardButton,
                                                &header->statusLabel };
    // No parent at all is asked for, which is stricter than being hidden.
    for (const auto* absent : absentControls)
        EXPECT_EQ (absent->getParentComponent(), nullptr);
}

TEST_F (OwnProfilePageTest, OwnPageShowsTheControlOfItsStatus)
{
    const struct
    {
        // An unset status expects no control, marked by a null `shown`; each other row names the
        // single control that may be showing.
        std::optional<MS> status;
        bool showDashboard;
        const char* shown;
        const char* text;
    } cases[] = {
        { std::nullopt, false, nullptr, "" },
        { MS::nonEligible, true, "dashboard", "Dashboard" },
        { MS::eligible, false, "monetization", "" },
        { MS::requestPending, false, "status", "Pending" },
        { MS::enabled, true, "myDashboard", "My dashboard" },
        { MS::manualSuspend, false, "status", "Suspended" },
    };
    for (const auto& c : cases)
    {
        // The name is what makes the page count as the user's own.
        auto user = makeUser (DiscoverRig::signedInUser);
        user.accumulationStatus = c.status;
        user.showDashboard = c.showDashboard;
        const auto header = page (user);
        ASSERT_TRUE (header->isOwnProfile());
        EXPECT_TRUE (header->editButton.isVisible());
        EXPECT_EQ (header->followButton.getParentComponent(), nullptr);
        // The edit controls are children from the start but invisible, so entering edit mode has
        // only to show them.
        for (auto* hidden : { &header->saveButton, &header->discardButton, &header->changeButton })
        {
            EXPECT_EQ (hidden->getParentComponent(), header.get());
            EXPECT_FALSE (hidden->isVisible());
        }
        const std::pair<const char*, juce::Component*> controls[] = {
            { "dashboard", &header->dashboardButton },
            { "monetization", &header->monetizationButton },
            { "status", &header->statusLabel },
            { "myDashboard", &header->myDashboardButton },
        };
        // isShowing is false for a control without a parent as well as for a hidden one. For
        // requestPending only the key "status" matches, so the other three must be absent; a null
        // `shown` ends the test before it is compared as text.
        for (const auto& [key, control] : controls)
            EXPECT_EQ (control->isShowing(), c.shown != nullptr && std::string (key) == c.shown) << key;
        const std::string shown = c.shown != nullptr ? c.shown : "";
        if (shown == "status")
        {
            EXPECT_EQ (header->statusLabel.getText(), c.text);
        }
        if (shown == "monetization")
        {
            EXPECT_EQ (header->monetizationButton.getTooltip(), UserProfileComponent::eligibleTooltip);
        }
    }
}

TEST_F (OwnProfilePageTest, EditModeLayoutAtScaleOne)
{
    const auto header = page (makeUser (DiscoverRig::signedInUser));
    EXPECT_EQ (header->followersButton.getBounds(), juce::Rectangle<int> (315, 129, 89, 21));
    EXPECT_EQ (header->discardButton.getWidth(), 43);
    EXPECT_EQ (header->bioEditor.getBounds(), juce::Rectangle<int> (212, 58, 283, 50));
    EXPECT_EQ (header->changeButton.getBounds(), juce::Rectangle<int> (109, 32, 85, 85));
    EXPECT_EQ (header->changeButton.getProperties()["FillTextBackgroundColour"], juce::var (juce::int64 (0xff040404)));
    // 0xff040404 is 4278453252, too large for a signed 32-bit int. Comparing two vars converts
    // between number types, so the stored type needs a check of its own.
    EXPECT_TRUE (header->changeButton.getProperties()["FillTextBackgroundColour"].isInt64());

    press (header->editButton);
    ASSERT_TRUE (header->isEditing());
    // Edit mode widens the discard button by 7, from 43 to 50, and the followers button moves
    // right by the same 7, from 315 to 322. The following button starts 4 past its end: 322 + 89 +
    // 4 = 415.
    EXPECT_EQ (header->followersButton.getX(), 322);
    EXPECT_EQ (header->followingButton.getX(), 415);
    EXPECT_EQ (header->discardButton.getWidth(), 50);
    EXPECT_FALSE (header->editButton.isVisible());
    EXPECT_TRUE (header->saveButton.isVisible() && header->changeButton.isVisible());
    EXPECT_FALSE (header->bioEditor.isReadOnly());
    EXPECT_EQ (header->bioEditor.findColour (juce::TextEditor::outlineColourId).getARGB(), 0xff292929u);
}

TEST_F (OwnProfilePageTest, SaveSendsOnlyWhatChanged)
{
    rig.server.reply (ownUserInfoPath, StandInReply (200, "{}"));
    auto user = makeUser (DiscoverRig::signedInUser);
    user.bio = "old";
    const auto header = page (user);

    header->setEditMode (true, false);
    press (header->saveButton);
    // An upload must not happen here, so the loop simply runs for a while before the list of
    // requests is checked.
    DiscoverRig::pump (200);
    EXPECT_TRUE (uploads().empty());
    EXPECT_FALSE (header->isEditing());

    header->setEditMode (true, false);
    header->bioEditor.setText ("Tone chaser", true);
    // The editor posts its change notice, so the flag turns true only after the loop has run.
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return header->bioChanged; }));
    press (header->saveButton);
    // The request is recorded before its reply has been handled. Waiting for the end of edit mode
    // too makes sure that `user.bio` has been updated when it is read.
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return uploads().size() == 1 && ! header->isEditing(); }));
    EXPECT_EQ (partOf (uploads()[0].body, "bio"), std::optional<std::string> ("Tone chaser"));
    EXPECT_FALSE (partOf (uploads()[0].body, "profile_pic").has_value());
    EXPECT_EQ (header->user.bio, "Tone chaser");

    header->setEditMode (true, false);
    choosePicture (*header, filled (40, 40, juce::Colours::blue));
    ASSERT_TRUE (header->imageChanged);
    press (header->saveButton);
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return uploads().size() == 2 && ! header->isEditing(); }));
    const auto body = uploads()[1].body;
    // The flag from the first save must have been cleared, or the unchanged bio would be sent a
    // second time.
    EXPECT_FALSE (partOf (body, "bio").has_value());
    const auto jpeg = partOf (body, "profile_pic");
    ASSERT_TRUE (jpeg.has_value());
    const auto decoded = juce::ImageFileFormat::loadFrom (jpeg->data(), jpeg->size());
    EXPECT_EQ (decoded.getBounds(), juce::Rectangle<int> (0, 0, 170, 170));
    // JPEG is lossy, so the blue is checked against a limit, at the centre of the 170 by 170
    // picture.
    EXPECT_GT (decoded.getPixelAt (85, 85).getBlue(), 240);
    // The new picture stays on show after a successful upload.
    EXPECT_EQ (shownColour (*header), 0xff0000ffu);
}

TEST_F (OwnProfilePageTest, DiscardRestoresThePictureAndBioFromBeforeTheEdit)
{
    rig.server.reply (ownUserInfoPath, StandInReply (200, "{}"));
    const auto header = page (makeUser (DiscoverRig::signedInUser));
    header->replaceUserImage (filled (10, 10, juce::Colours::red));
    // With two choices the page must still go back to the picture from before the edit: red, then
    // blue, then green, and discard gives red. If each choice stored the picture it replaced, the
    // second round would end at blue.
    for (int choices : { 1, 2 })
    {
        press (header->editButton);
        choosePicture (*header, filled (30, 30, juce::Colours::blue));
        if (choices == 2)
            choosePicture (*header, filled (30, 30, juce::Colour (0xff00ff00)));
        EXPECT_NE (shownColour (*header), 0xffff0000u);
        press (header->discardButton);
        EXPECT_FALSE (header->isEditing());
        EXPECT_EQ (shownColour (*header), 0xffff0000u) << choices;
    }

    press (header->editButton);
    header->bioEditor.setText ("Saved", true);
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return header->bioChanged; }));
    press (header->saveButton);
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return ! header->isEditing(); }));
    press (header->editButton);
    header->bioEditor.setText ("Draft", true);
    press (header->discardButton);
    // A successful save becomes the new state to return to, so discarding gives the saved text and
    // not the bio the page was built with.
    EXPECT_EQ (header->bioEditor.getText(), "Saved");
}

TEST_F (OwnProfilePageTest, FailedUploadRevertsAfterItsAlert)
{
    rig.server.reply (ownUserInfoPath, StandInReply (400, R"({"detail":"Bio is too long"})"));
    auto user = makeUser (DiscoverRig::signedInUser);
    user.bio = "kept";
    const auto header = page (user);
    press (header->editButton);
    header->bioEditor.setText ("x", true);
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return header->bioChanged; }));
    // Has to exist before the press, so that it is ready when the failure brings up its alert.
    AlertAnswerer answerer ("Close");
    press (header->saveButton);
    ASSERT_TRUE (answerer.wait());
    EXPECT_EQ (answerer.title, "Error");
    EXPECT_EQ (answerer.message, "Bio is too long");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return ! header->isEditing(); }));
    // The typed "x" is dropped from the editor, and the user record never took it over.
    EXPECT_EQ (header->bioEditor.getText(), "kept");
    EXPECT_EQ (header->user.bio, "kept");
}

TEST_F (OwnProfilePageTest, ChosenPictureIsCroppedToItsCentredSquare)
{
    const auto header = page (makeUser (DiscoverRig::signedInUser));
    press (header->editButton);
    auto picture = filled (400, 300, juce::Colour (0xff00ff00));
    // The centred square has a side of 300 and starts at x = (400 - 300) / 2 = 50. The red bands
    // cover 0 to 49 and 350 to 399, exactly the parts to be cut off.
    picture.clear ({ 0, 0, 50, 300 }, juce::Colours::red);
    picture.clear ({ 350, 0, 50, 300 }, juce::Colours::red);
    choosePicture (*header, picture);
    const auto* shown = header->getUserImage();
    ASSERT_NE (shown, nullptr);
    const auto& square = shown->getSourceImage();
    EXPECT_EQ (square.getBounds(), juce::Rectangle<int> (0, 0, 300, 300));
    // The first and last columns come from 50 and 349 of the source, so a crop that is off by a
    // single pixel would show red at one of them.
    for (int x : { 0, 150, 299 })
        EXPECT_EQ (square.getPixelAt (x, 150).getARGB(), 0xff00ff00u) << x;
}

TEST_F (OwnProfilePageTest, MonetizationButtonLooks)
{
    MonetizationButton button (*rig.window);
    button.setSize (133, 21);
    EXPECT_EQ (button.getName(), "User Profile Monetization Button");
    EXPECT_EQ (button.label.getText(), "Monetize my tones");
    EXPECT_EQ (button.getTooltip(), "Enable Monetization");
    EXPECT_EQ (button.label.getBounds(), juce::Rectangle<int> (17, 0, 133, 21));
    EXPECT_EQ (button.label.getFont(), CorvaneFonts::interSemiBold (static_cast<float> (17.0 * 0.778)));
    // Being held down takes precedence over the highlight: the last two cases expect the same
    // colour.
    const std::tuple<bool, bool, juce::uint32> cases[] = {
        { false, false, 0xff00e000 },
        { true, false, 0xff00b300 },
        { false, true, 0xff00a000 },
        { true, true, 0xff00a000 },
    };
    for (const auto& [highlighted, down, colour] : cases)
        EXPECT_EQ (button.groundColour (highlighted, down).getARGB(), colour) << highlighted << down;
}

TEST_F (OwnProfilePageTest, DashboardOpensOnlyWebAddresses)
{
    auto user = makeUser (DiscoverRig::signedInUser);
    user.accumulationStatus = MS::enabled;
    const auto header = page (user);
    // The first text is the link the server hands out, the second the refusal expected for it.
    // Shell characters in a web address are no ground for refusal; the link has to reach the
    // starter unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "https://example.com/dash?t=1", "" },
        { "https://x/$(touch${IFS}pwned)`id`'", "" },
        { "javascript:x", "The link was not opened: only web addresses (http or https) are opened." },
        { "file:///etc/passwd", "The link was not opened: only web addresses (http or https) are opened." },
        { "https://", "The link was not opened: the address has no valid host." },
    };
    for (const auto& [link, refusal] : cases)
    {
        opened.clear();
        auto* answer = new juce::DynamicObject();
        answer->setProperty ("url", juce::String (link));
        // The var takes over the raw object and counts references to it, so nothing here deletes
        // it. Writing through JSON also escapes the link's characters where needed.
        rig.server.reply ("/v1/magic_link",
                          StandInReply (200, juce::JSON::toString (juce::var (answer), true).toStdString()));
        // Requests pile up over the cases, so each case waits for the number to grow beyond what
        // was there before it.
        const auto before = rig.server.requestsTo ("/v1/magic_link").size();
        const bool refused = *refusal != 0;
        std::optional<AlertAnswerer> answerer;
        if (refused)
            answerer.emplace ("Close");
        press (header->myDashboardButton);
        ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return rig.server.requestsTo ("/v1/magic_link").size() > before; }));
        if (refused)
        {
            ASSERT_TRUE (answerer->wait()) << link;
            EXPECT_EQ (answerer->title, "Error");
            EXPECT_EQ (answerer->message, refusal);
            EXPECT_TRUE (opened.isEmpty()) << link;
        }
        else
        {
            ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return ! opened.isEmpty(); })) << link;
            // Comparing with a list of one entry shows that the link arrived whole, and only once
            // up to this point.
            EXPECT_EQ (opened, juce::StringArray (link));
        }
    }

    // When the server refuses to give a link, its detail text is shown and nothing is started.
    rig.server.reply ("/v1/magic_link", StandInReply (400, R"({"detail":"No link"})"));
    AlertAnswerer answerer ("Close");
    opened.clear();
    press (header->myDashboardButton);
    ASSERT_TRUE (answerer.wait());
    EXPECT_EQ (answerer.title, "Error");
    EXPECT_EQ (answerer.message, "No link");
    EXPECT_TRUE (opened.isEmpty());
}
} // namespace
