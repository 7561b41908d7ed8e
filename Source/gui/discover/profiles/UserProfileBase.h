#pragma once

#include "gui/discover/browser/UserImageHelper.h"
#include "online/client/TavrelRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TavrelMainComponent;
class TavrelManager;
class TavrelUserProfileLookAndFeel;
class TavrelUserProfileFollowBtnLookAndFeel;

// The header of one user of the exchange service: picture, name and verified badge, the follower
// and followed counts (which open their lists) and the follow button. It places nothing: the profile
// page and the follow-list rows show and lay out the parts they use. Message thread only.
class UserProfileBase : public UserImageHelperButton
{
public:
    UserProfileBase (TavrelClient::TavrelUserInfo userToShow, TavrelMainComponent& mainWindow,
                     TavrelManager& managerToUse);
    ~UserProfileBase() override;

    // The count buttons: the users following this one, and those this one follows, in a popup over
    // the Discover window.
    void launchFollowersPopup();
    void launchFolloweesPopup();
    // The follow button: follows, or unfollows a followed user; only a success changes the state.
    void performFollowOrUnfollow();

    bool isFollowing() const noexcept { return user.isFollowing.value_or (false); }

    static constexpr int verifiedCheckmark = 10;
    static constexpr juce::uint32 badgeColour = 0xff2196f5;

    std::shared_ptr<TavrelUserProfileLookAndFeel> profileLookAndFeel;
    std::shared_ptr<TavrelUserProfileFollowBtnLookAndFeel> followButtonLookAndFeel;
    TavrelClient::TavrelUserInfo user;
    TavrelMainComponent& main;
    juce::Label nameLabel { "User Name" };
    juce::TextButton followersButton;
    juce::TextButton followingButton;
    juce::TextButton followButton { "FollowButton" };
    // The verified badge, for verified users only.
    std::unique_ptr<juce::Drawable> checkmark;

private:
    void showFollowState();
    void launchFollowList (bool followers);

    JUCE_DECLARE_NON_COPYABLE (UserProfileBase)
};
