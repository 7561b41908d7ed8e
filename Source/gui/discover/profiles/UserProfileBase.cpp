/*
 * Fills the header's controls from the user record and keeps that record as the state the follow
 * controls are drawn from. A click on the follow button goes through ProfileFollowActions; the
 * success callback changes the record first and then refreshes the button and the follower count.
 * The two count buttons share launchFollowList and differ only in its flag.
 */
#include "gui/discover/profiles/UserProfileBase.h"

#include "common/images/CorvaneResourceLoader.h"
#include "gui/discover/DiscoverTextHelpers.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/discover/profiles/ProfileFollowActions.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "gui/lookandfeel/UserProfileLookAndFeels.h"

using DiscoverText::fromUtf8;
using ProfileFollowActions::countText;

UserProfileBase::UserProfileBase (TavrelClient::TavrelUserInfo userToShow, TavrelMainComponent& mainWindow,
                                  TavrelManager& managerToUse)
    : UserImageHelperButton (managerToUse, "User Profile - " + fromUtf8 (userToShow.name)),
      profileLookAndFeel (getTavrelUserProfileLookAndFeel()),
      followButtonLookAndFeel (getTavrelUserProfileFollowBtnLookAndFeel()), user (std::move (userToShow)),
      main (mainWindow)
{
    // Read from the member, because userToShow has been moved into it. The base class is
    // constructed before the members, so the component name above could still use the parameter.
    const auto name = fromUtf8 (user.name);
    nameLabel.setText (name, juce::dontSendNotification);
    for (auto [button, count, suffix] : { std::tuple (&followersButton, user.numFollowers, " Followers"),
                                          std::tuple (&followingButton, user.numFollowees, " Following") })
    {
        button->setName (countText (count, suffix));
        button->setButtonText (countText (count, suffix));
        button->setTooltip (countText (count, suffix));
    }

    setLookAndFeel (profileLookAndFeel.get());
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    nameLabel.setTooltip (name);
    followButton.setLookAndFeel (followButtonLookAndFeel.get());
    showFollowState();

    followButton.onClick = [this] { performFollowOrUnfollow(); };
    followersButton.onClick = [this] { launchFollowersPopup(); };
    followingButton.onClick = [this] { launchFolloweesPopup(); };

    requestUserImage (user.image, user.imageUrl);

    // Any mark of 10 or more earns the badge. Below that, or when the drawing cannot be loaded,
    // checkmark stays null, so users of it must test it.
    if (user.userCheckmark >= verifiedCheckmark)
        if (auto badge = CorvaneResourceLoader::getDrawable ("checked.svg"))
        {
            badge->replaceColour (juce::Colour (0xff000000), juce::Colour (badgeColour));
            checkmark = std::move (badge);
        }
}

UserProfileBase::~UserProfileBase()
{
    // The members owning the look and feels are released before the Component base, which would
    // otherwise be left with a dangling pointer.
    setLookAndFeel (nullptr);
    followButton.setLookAndFeel (nullptr);
}

void UserProfileBase::showFollowState()
{
    const auto text = ProfileFollowActions::followText (isFollowing());
    followButton.setButtonText (text);
    followButton.setTooltip (text);
    // Set without notification, because JUCE treats a notified toggle as a click, which would
    // start another request.
    followButton.setToggleState (isFollowing(), juce::dontSendNotification);
}

void UserProfileBase::performFollowOrUnfollow()
{
    // No failure callback is passed: after an error the button and the count stay as they were.
    ProfileFollowActions::followOrUnfollow (*this, manager, user.name, isFollowing(),
                                            [safe = juce::Component::SafePointer<UserProfileBase> (this)]
                                            {
                                                if (safe == nullptr)
                                                    return;
                                                // The new state is the opposite of the stored one,
                                                // and the count is adjusted locally without asking
                                                // the service again: from 12, following gives 13 and
                                                // unfollowing gives 11.
                                                const bool nowFollowing = ! safe->isFollowing();
                                                safe->user.isFollowing = nowFollowing;
                                                safe->showFollowState();
                                                safe->user.numFollowers += nowFollowing ? 1 : -1;
                                                const auto text = countText (safe->user.numFollowers, " Followers");
                                                safe->followersButton.setButtonText (text);
                                                safe->followersButton.setTooltip (text);
                                            });
}

void UserProfileBase::launchFollowersPopup()
{
    launchFollowList (true);
}

void UserProfileBase::launchFolloweesPopup()
{
    launchFollowList (false);
}
