/*
 * Exercises the popup that lists followers or followed users, its rows, and the clickable user
 * tile, against a scripted server and the rig's window. The layout tests build a component
 * directly and compare exact pixel positions. The click tests instead run the message loop until
 * the expected view, list or label appears, because the outcome is not there yet when the click
 * returns. Server replies are registered before the action that asks for them, and the alert
 * answerer is set up before the alert it has to close.
 */
#include "ProfileFixture.h"

#include "gui/discover/profiles/ProfileFollowActions.h"
#include "gui/discover/profiles/UserProfileItem.h"
#include "gui/fonts/CorvaneFonts.h"

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::DiscoverRig;
using corvane::test::makeUser;
using corvane::test::ProfileFixture;
using corvane::test::StandInReply;
using corvane::test::userListJson;

using Rect = juce::Rectangle<int>;
using FollowListTest = ProfileFixture;

// Names run from u0 to u(count - 1) and all else keeps makeUser's defaults; a count of 0 gives an
// empty list.
juce::Array<TavrelClient::TavrelUserInfo> users (int count)
{
    juce::Array<TavrelClient::TavrelUserInfo> list;
    for (int i = 0; i < count; ++i)
    {
        std::string name = "u";
        name += std::to_string (i);
        list.add (makeUser (name));
    }
    return list;
}

// A mouse release on `row` that started on `origin`.
juce::MouseEvent releaseOn (juce::Component& row, juce::Component& origin)
{
    const auto now = juce::Time::getCurrentTime();
    // The row is the event component and `origin` the original one, so callers vary only where the
    // press began. One time for press and release, one click and no drag make it a plain click.
    return { juce::Desktop::getInstance().getMainMouseSource(),
             {},
             {},
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &row,
             &origin,
             now,
             {},
             now,
             1,
             false };
}

TEST_F (FollowListTest, ListAndRowLayout)
{
    UserProfilesList list ("Followers", users (10), *rig.window, *rig.manager);
    EXPECT_EQ (list.getBounds(), Rect (0, 0, 384, 456));
    EXPECT_EQ (list.titleLabel.getBounds(), Rect (23, 0, 338, 23));
    EXPECT_EQ (list.closeButton->getBounds(), Rect (361, 0, 23, 23));
    EXPECT_EQ (list.closeButton->getName(), "Close User Profiles List");
    EXPECT_EQ (list.viewport.getBounds(), Rect (0, 46, 384, 380));
    EXPECT_EQ (list.content.getWidth(), 376);
    // Rows are 60 high at a pitch of 70 with no gap after the last: 9 * 70 + 60 = 690.
    EXPECT_EQ (list.content.getHeight(), 690);
    EXPECT_EQ (list.titleLabel.getFont(), CorvaneFonts::interBold (23.0f).withTypefaceStyle ("Bold"));
    ASSERT_EQ (list.rows.size(), 10u);
    for (size_t i = 0; i < list.rows.size(); ++i)
        EXPECT_EQ (list.rows[i]->getBounds(), Rect (0, 70 * static_cast<int> (i), 376, 60)) << i;

    const auto& row = *list.rows[0];
    EXPECT_EQ (row.nameLabel.getBounds(), Rect (77, 21, 195, 24));
    EXPECT_EQ (row.nameLabel.getFont(), CorvaneFonts::interRegular (19.2f));
    EXPECT_EQ (row.followButton.getBounds(), Rect (274, 19, 100, 32));
    EXPECT_TRUE (row.nameLabel.isVisible());
    EXPECT_TRUE (row.followButton.isVisible());
    // The row has these two buttons as members but gives them no parent, so they do not show in
    // it.
    EXPECT_EQ (row.followersButton.getParentComponent(), nullptr);
    EXPECT_EQ (row.followingButton.getParentComponent(), nullptr);

    UserProfilesList empty ("Following", {}, *rig.window, *rig.manager);
    // The pitch rule must not be applied when there are no rows, where 0 * 70 - 10 would give -10.
    EXPECT_EQ (empty.content.getHeight(), 0);
}

TEST_F (FollowListTest, RowClickOpensTheProfileButNotFromItsFollowButton)
{
    rig.server.reply ("/v1/user_following/followers/bob", StandInReply (200, userListJson (2)));
    const auto header = page (makeUser ("bob"));
    header->launchFollowersPopup();
    ASSERT_TRUE (DiscoverRig::waitUntil ([] { return openList() != nullptr; }));
    // The second of u0 and u1, so the history check at the end can tell the clicked row from the
    // first one.
    auto& row = *openList()->rows[1];

    row.mouseListener.mouseUp (releaseOn (row, row.followButton));
    // Nothing is expected to happen, so there is no condition to wait for; the pump gives a
    // wrongly started change of view time to close the list.
    DiscoverRig::pump (50);
    ASSERT_NE (openList(), nullptr);

    row.mouseListener.mouseUp (releaseOn (row, row.nameLabel));
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return rig.window->currentView == TavrelMainComponent::UserProfile; }));
    // Checked without pumping again: the list has to be gone by the time the view has changed.
    EXPECT_EQ (openList(), nullptr);
    ASSERT_FALSE (rig.window->history.empty());
    EXPECT_EQ (rig.window->history.back().userName, std::optional<std::string> ("u1"));
}

TEST_F (FollowListTest, TileLayoutAndPaint)
{
    auto user = makeUser ("carol", 41);
    UserProfileItem tile (*rig.window, *rig.manager, user);
    tile.setSize (684, 200);
    EXPECT_EQ (tile.getName(), "");
    EXPECT_EQ (tile.followWidget->getBounds(), Rect (612, 50, 46, 46));
    EXPECT_EQ (tile.followWidget->getTooltip(), "Follow");
    EXPECT_EQ (tile.followersLabel.getText(), "41 Followers");
    EXPECT_EQ (tile.presetsLabel.getText(), "7 Presets");
    for (const auto& [label, top] :
         { std::pair (&tile.nameLabel, 30), std::pair (&tile.followersLabel, 65), std::pair (&tile.presetsLabel, 100) })
    {
        EXPECT_EQ (label->getX(), 123);
        EXPECT_EQ (label->getY(), top);
        // Both start as true, so the check passes only if the label reports false for each; clicks
        // on the text then reach the tile behind it.
        bool self = true, children = true;
        label->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
    }
    // The name is only as wide as its text plus a margin of its font height.
    EXPECT_LT (tile.nameLabel.getWidth(), 200);
    EXPECT_EQ (tile.nameLabel.getHeight(), 24);
    EXPECT_EQ (tile.nameLabel.findColour (juce::Label::textColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ (tile.presetsLabel.findColour (juce::Label::textColourId).getARGB(), 0xffaeaeaeu);

    const auto snapshot = tile.createComponentSnapshot (tile.getLocalBounds());
    // This point lies near the lower edge, left of the follow widget, where the plain background
    // is expected. The corner pixel must stay fully transparent.
    EXPECT_EQ (snapshot.getPixelAt (400, 190).getARGB(), UserProfileItem::backgroundColour);
    EXPECT_EQ (snapshot.getPixelAt (2, 2).getAlpha(), 0);
}

TEST_F (FollowListTest, TileClickOpensTheProfile)
{
    UserProfileItem tile (*rig.window, *rig.manager, makeUser ("carol"));
    tile.triggerClick();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return rig.window->currentView == TavrelMainComponent::UserProfile; }));
    EXPECT_EQ (rig.window->history.back().userName, std::optional<std::string> ("carol"));
}

TEST_F (FollowListTest, TileFollowToggleFollowsTheReply)
{
    UserProfileItem tile (*rig.window, *rig.manager, makeUser ("carol", 3));
    rig.window->addAndMakeVisible (tile);
    tile.setBounds (0, 0, 342, 100);

    // The reply waits until the flipped widget was seen.
    corvane::test::AnswerGate gate;
    // Closed before the click, so the 400 cannot arrive and flip the widget back before its
    // toggled state is checked.
    gate.close();
    rig.server.reply ("/v1/user_actions/follow/carol",
                      [passage = gate.passage()] (const corvane::test::RecordedRequest&)
                      {
                          passage.pass();
                          return StandInReply (400, R"({"detail":"No"})");
                      });
    AlertAnswerer answerer ("OK");
    tile.followWidget->triggerClick();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return tile.followWidget->getToggleState(); }));
    gate.open();
    ASSERT_TRUE (answerer.wait());
    EXPECT_EQ (answerer.title, ProfileFollowActions::followFailedTitle);
    DiscoverRig::pump (30);
    EXPECT_FALSE (tile.followWidget->getToggleState());
    EXPECT_EQ (tile.followWidget->getTooltip(), "Follow");
    EXPECT_EQ (tile.followersLabel.getText(), "3 Followers");
    // Still unset rather than false: a refused follow leaves the user record as it was.
    EXPECT_FALSE (tile.user.isFollowing.has_value());

    rig.server.reply ("/v1/user_actions/follow/carol", StandInReply (200, "{}"));
    tile.followWidget->triggerClick();
    // Waits for the count, 3 + 1 = 4, and not for the toggle, which flips before the reply and
    // would prove nothing about it.
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return tile.followersLabel.getText() == "4 Followers"; }));
    EXPECT_TRUE (tile.followWidget->getToggleState());
    EXPECT_EQ (tile.followWidget->getTooltip(), "Following");
    // The widget's text stays as built.
    EXPECT_EQ (tile.followWidget->getButtonText(), "Follow");
    EXPECT_EQ (tile.user.isFollowing, std::optional<bool> (true));
    rig.window->removeChildComponent (&tile);
}
} // namespace
