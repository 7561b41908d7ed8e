/*
 * Tests the header of another user's profile: its texts and badge, following and unfollowing, and
 * the popups listing followers and followed users. Each test scripts the server's answers by path,
 * builds a header in the rig's window, clicks or calls a launcher, and waits for the text, list or
 * alert that results. Several tests loop over cases against one server, so replies registered
 * later for a path have to take the place of earlier ones, and requests accumulate. Failures are
 * read from the alert, whose answerer is created before the action that can fail.
 */
#include "ProfileFixture.h"

#include "gui/discover/profiles/ProfileFollowActions.h"

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::DiscoverRig;
using corvane::test::makeUser;
using corvane::test::ProfileFixture;
using corvane::test::StandInReply;
using corvane::test::userListJson;

using ProfileHeaderTest = ProfileFixture;

// Whether the drawing, rendered at 64 × 64, holds a solid pixel of this colour (alpha ignored).
bool drawsColour (const juce::Drawable& drawable, juce::uint32 colour)
{
    // A copy without the placement the header gave the badge.
    const auto copy = drawable.createCopy();
    copy->setTransform ({});
    juce::Image image (juce::Image::ARGB, 64, 64, true);
    {
        // The inner block ends the Graphics before any pixel is read, so its drawing is complete
        // in the image.
        juce::Graphics g (image);
        copy->drawWithin (g, { 0.0f, 0.0f, 64.0f, 64.0f }, juce::RectanglePlacement::centred, 1.0f);
    }
    // Pixels with an alpha of 200 or less are skipped, as the soft edges of a shape are not solid.
    // The mask 0xffffff then leaves only red, green and blue to compare.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (const auto pixel = image.getPixelAt (x, y);
                pixel.getAlpha() > 200 && (pixel.getARGB() & 0xffffffu) == (colour & 0xffffffu))
                return true;
    return false;
}

TEST_F (ProfileHeaderTest, PartsNamesAndVerifiedBadge)
{
    auto user = makeUser ("bob", 12);
    user.numFollowees = 3;
    // The two headers sit on either side of the limit: 9 gives no badge, 10 gives one.
    user.userCheckmark = 9;
    const auto plain = page (user);
    EXPECT_EQ (plain->getName(), "User Profile - bob");
    EXPECT_EQ (plain->nameLabel.getText(), "bob");
    EXPECT_EQ (plain->nameLabel.getTooltip(), "bob");
    EXPECT_EQ (plain->followersButton.getButtonText(), "12 Followers");
    EXPECT_EQ (plain->followingButton.getTooltip(), "3 Following");
    EXPECT_EQ (plain->followButton.getButtonText(), "Follow");
    EXPECT_EQ (plain->checkmark, nullptr);

    // The first header received its own copy of the user, so these changes affect only the second.
    user.userCheckmark = 10;
    user.isFollowing = true;
    const auto verified = page (user);
    ASSERT_NE (verified->checkmark, nullptr);
    EXPECT_TRUE (drawsColour (*verified->checkmark, UserProfileBase::badgeColour));
    EXPECT_FALSE (drawsColour (*verified->checkmark, 0xff000000));
    EXPECT_EQ (verified->followButton.getButtonText(), "Following");
    EXPECT_TRUE (verified->followButton.getToggleState());
    // One shared style of each kind for every header alive.
    EXPECT_EQ (plain->profileLookAndFeel, verified->profileLookAndFeel);
    EXPECT_EQ (plain->followButtonLookAndFeel, verified->followButtonLookAndFeel);
}

TEST_F (ProfileHeaderTest, FollowAndUnfollowChangeStateAndCountByOne)
{
    const struct
    {
        std::optional<bool> following;
        int followers;
        const char* method;
        const char* text;
        const char* count;
    } cases[] = {
        { std::nullopt, 5, "POST", "Following", "6 Followers" },
        { false, 5, "POST", "Following", "6 Followers" },
        { true, 0, "DELETE", "Follow", "-1 Followers" },
    };
    // One reply serves both POST and DELETE, as it is registered by path; the method is checked on
    // the recorded request.
    rig.server.reply ("/v1/user_actions/follow/bob", StandInReply (200, "{}"));
    size_t sent = 0;
    for (const auto& c : cases)
    {
        const auto header = page (makeUser ("bob", c.followers, c.following));
        header->followButton.triggerClick();
        ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return header->followButton.getButtonText() == c.text; }));
        const auto requests = rig.server.requestsTo ("/v1/user_actions/follow/bob");
        // The total grows by exactly one with each case, so a click that sent two requests, or
        // none, would fail here.
        ASSERT_EQ (requests.size(), ++sent);
        EXPECT_EQ (requests.back().method, c.method);
        EXPECT_EQ (header->followButton.getTooltip(), c.text);
        // An unset optional compares unequal to true, just as false does. Both of those cases
        // therefore expect the button to end up on, and only a user already followed expects it
        // off.
        EXPECT_EQ (header->followButton.getToggleState(), c.following != true);
        EXPECT_EQ (header->followersButton.getButtonText(), c.count);
        EXPECT_EQ (header->followersButton.getTooltip(), c.count);
        EXPECT_EQ (header->user.isFollowing, std::optional<bool> (c.following != true));
    }
}

TEST_F (ProfileHeaderTest, FailedFollowChangesNothing)
{
    rig.server.reply ("/v1/user_actions/follow/bob", StandInReply (400, R"({"detail":"Try later"})"));
    const auto header = page (makeUser ("bob", 5));
    AlertAnswerer answerer ("OK");
    header->followButton.triggerClick();
    ASSERT_TRUE (answerer.wait());
    EXPECT_EQ (answerer.title, ProfileFollowActions::followFailedTitle);
    EXPECT_EQ (answerer.message, "Try later");
    EXPECT_EQ (header->followButton.getButtonText(), "Follow");
    EXPECT_FALSE (header->followButton.getToggleState());
    EXPECT_EQ (header->followersButton.getButtonText(), "5 Followers");
    // The state stays unset and does not become false, so a failed request leaves no trace in the
    // user record.
    EXPECT_FALSE (header->user.isFollowing.has_value());
}

TEST_F (ProfileHeaderTest, FailureAfterTheHeaderClosedIsShownOverTheEditor)
{
    corvane::test::AnswerGate gate;
    // Holds the answer back until the header has been destroyed, so the failure is certain to
    // arrive with no header left to show it.
    gate.close();
    rig.server.reply ("/v1/user_actions/follow/bob",
                      [passage = gate.passage()] (const corvane::test::RecordedRequest&)
                      {
                          passage.pass();
                          return StandInReply (400, R"({"detail":"Gone"})");
                      });
    auto header = page (makeUser ("bob"));
    header->followButton.triggerClick();
    // The request must have reached the server before the header goes; otherwise the test could
    // close the header with nothing under way.
    ASSERT_TRUE (
        DiscoverRig::waitUntil ([&] { return rig.server.requestsTo ("/v1/user_actions/follow/bob").size() == 1; }));
    header.reset();
    juce::Component* parent = nullptr;
    // The parent is noted through the callback while the alert exists, since the alert may be gone
    // once wait returns. `parent` is declared first so that it outlives the answerer that refers
    // to it.
    AlertAnswerer answerer ("OK", [&parent] (juce::AlertWindow& alert) { parent = alert.getParentComponent(); });
    gate.open();
    ASSERT_TRUE (answerer.wait());
    EXPECT_EQ (answerer.title, ProfileFollowActions::followFailedTitle);
    EXPECT_EQ (parent, rig.editor.get());
}

TEST_F (ProfileHeaderTest, FollowListsOpenWithTheirTitleAndRows)
{
    rig.server.reply ("/v1/user_following/followers/bob", StandInReply (200, "[]"));
    rig.server.reply ("/v1/user_following/followees/bob", StandInReply (200, userListJson (3)));
    const auto header = page (makeUser ("bob"));
    for (const auto& [button, title, rows] : { std::tuple (&header->followersButton, "Followers", size_t { 0 }),
                                               std::tuple (&header->followingButton, "Following", size_t { 3 }) })
    {
        button->triggerClick();
        ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return openList() != nullptr; })) << title;
        auto* list = openList();
        EXPECT_EQ (list->titleLabel.getText(), title);
        EXPECT_EQ (list->rows.size(), rows);
        // Three rows need 3 * 70 - 10 = 200, the same pitch and missing last gap as in the list's
        // layout test; no rows need 0.
        EXPECT_EQ (list->content.getHeight(), rows == 0 ? 0 : 200);
        if (rows > 0)
        {
            EXPECT_EQ (list->rows[2]->nameLabel.getText(), "u2");
        }
        list->closeButton->triggerClick();
        // The first list must be gone before the next round, or openList would find it at once and
        // the checks would run on the wrong list.
        ASSERT_TRUE (DiscoverRig::waitUntil ([] { return openList() == nullptr; }));
    }
}

TEST_F (ProfileHeaderTest, ListAddressKeepsTheNameOneSegment)
{
    // A slash in a name would start a new path segment, and the segments "." and ".." have a
    // special meaning in an address. All of them are percent-encoded, so "a b/c" becomes
    // a%20b%2Fc.
    const std::pair<const char*, const char*> cases[] = {
        { "a b/c", "/v1/user_following/followers/a%20b%2Fc" },
        { "..", "/v1/user_following/followers/%2E%2E" },
        { ".", "/v1/user_following/followers/%2E" },
    };
    for (const auto& [name, target] : cases)
        EXPECT_TRUE (ProfileFollowActions::followListAddress (
                         juce::String (rig.server.baseUrl()) + "/v1/user_following/followers", name)
                         .toString (false)
                         .endsWith (target))
            << name;

    // Registered under both the plain and the encoded spelling, so the request is answered
    // whichever of them is used for the lookup.
    for (const auto* path : { "/v1/user_following/followers/a b/c", "/v1/user_following/followers/a%20b%2Fc" })
        rig.server.reply (path, StandInReply (200, "[]"));
    const auto header = page (makeUser ("a b/c"));
    header->launchFollowersPopup();
    ASSERT_TRUE (DiscoverRig::waitUntil ([] { return openList() != nullptr; }));
    const auto sent = [this]
    {
        // rfind with position 0 can match only at the start, so this picks the first request whose
        // target begins with the list path.
        for (const auto& request : rig.server.requests())
            if (request.target.rfind ("/v1/user_following/followers/", 0) == 0)
                return request.target;
        // Both returns have to be of the same type for the lambda's result to be deduced, hence a
        // std::string and not a literal.
        return std::string();
    };
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return ! sent().empty(); }));
    EXPECT_EQ (sent(), "/v1/user_following/followers/a%20b%2Fc");
}

TEST_F (ProfileHeaderTest, ListFailureShowsItsAlertAndNoList)
{
    const std::pair<StandInReply, const char*> cases[] = {
        { StandInReply (400, R"({"detail":"Down"})"), "Down" },
        { StandInReply (200, R"({"not":"a list"})"), "Failed parsing response" },
    };
    const auto header = page (makeUser ("bob"));
    for (const auto& [reply, message] : cases)
    {
        // Replaces the reply of the case before, while the same header is used throughout.
        rig.server.reply ("/v1/user_following/followees/bob", reply);
        AlertAnswerer answerer ("OK");
        header->launchFolloweesPopup();
        ASSERT_TRUE (answerer.wait());
        EXPECT_EQ (answerer.title, ProfileFollowActions::listFailedTitle);
        EXPECT_EQ (answerer.message, message);
        EXPECT_EQ (openList(), nullptr);
    }
}

TEST_F (ProfileHeaderTest, LongListsBuildOnlyTheirFirstUsers)
{
    rig.server.reply ("/v1/user_following/followers/bob",
                      StandInReply (200, userListJson (ProfileFollowActions::maximumListedUsers + 20)));
    const auto header = page (makeUser ("bob"));
    header->launchFollowersPopup();
    // Waits with a much longer limit than elsewhere, as hundreds of rows are built before the list
    // appears.
    ASSERT_TRUE (DiscoverRig::waitUntil ([] { return openList() != nullptr; }, 20000));
    auto* list = openList();
    ASSERT_EQ (list->rows.size(), static_cast<size_t> (ProfileFollowActions::maximumListedUsers));
    // The server sends u0 to u519 and the list stops after 500 rows. Ending at u499 shows that the
    // first users are kept; keeping the last ones would end at u519.
    EXPECT_EQ (list->rows.back()->nameLabel.getText(), "u499");
}
} // namespace
