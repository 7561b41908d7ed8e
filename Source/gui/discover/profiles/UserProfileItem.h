#pragma once

#include "gui/discover/DiscoverButtons.h"
#include "gui/discover/browser/UserImageHelper.h"
#include "online/client/TavrelRecords.h"

#include <memory>

class TavrelMainComponent;
class TavrelManager;

// A creator's tile without its looks: picture, name, follower and preset counts and the follow
// widget, which follows or unfollows the creator. Message thread only.
class UserProfileItemBase : public UserImageHelperButton
{
public:
    UserProfileItemBase (TavrelManager& managerToUse, TavrelClient::TavrelUserInfo userToShow);

    // The follow widget's action. The click has already flipped the widget; a success sets it from
    // the new follow state, a failure sets it back.
    void performFollowOrUnfollow();

    bool isFollowing() const noexcept { return user.isFollowing.value_or (false); }

    static constexpr juce::uint32 nameColour = 0xffffffff;
    static constexpr juce::uint32 countColour = 0xffaeaeae;

    TavrelClient::TavrelUserInfo user;
    juce::Label nameLabel { "Author" };
    juce::Label followersLabel { "Followers" };
    juce::Label presetsLabel { "Presets" };
    std::unique_ptr<ExchangeWidget> followWidget;
};

// The tile of one creator on the Discover landing page; a click opens the creator's profile.
class UserProfileItem : public UserProfileItemBase
{
public:
    UserProfileItem (TavrelMainComponent& mainWindow, TavrelManager& managerToUse,
                     TavrelClient::TavrelUserInfo userToShow);

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The tile as the landing page's Top Artists row takes it.
    static std::unique_ptr<juce::Component> makeLandingTile (TavrelMainComponent& mainWindow,
                                                             TavrelManager& managerToUse,
                                                             const TavrelClient::TavrelUserInfo& user);

    static constexpr juce::uint32 backgroundColour = 0xff1a1a1a;

    TavrelMainComponent& main;
};
