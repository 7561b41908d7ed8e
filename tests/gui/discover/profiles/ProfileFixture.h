#pragma once

#include "../support/DiscoverRig.h"
#include "gui/discover/profiles/UserProfileComponent.h"
#include "gui/discover/profiles/UserProfilesList.h"
#include "support/gui/AlertAnswerer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace corvane::test
{
// A user of the exchange service as the profile views receive it.
inline TavrelClient::TavrelUserInfo makeUser (const std::string& name, int followers = 5,
                                              std::optional<bool> following = std::nullopt)
{
    TavrelClient::TavrelUserInfo user;
    user.name = name;
    user.numFollowers = followers;
    user.numFollowees = 2;
    user.presetCount = 7;
    user.isFollowing = following;
    return user;
}

// The JSON list of `count` users named u0, u1, ...
inline std::string userListJson (int count)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            json += ",";
        json += R"({"name":"u)";
        json += std::to_string (i);
        json += R"(","num_followers":1})";
    }
    return json + "]";
}

// The Discover rig with profile pages shown in its window.
class ProfileFixture : public ::testing::Test
{
protected:
    ~ProfileFixture() override
    {
        // Popups left open by a failed expectation go before the rig.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState (0);
        DiscoverRig::pump (30);
    }

    std::unique_ptr<UserProfileComponent> page (TavrelClient::TavrelUserInfo user)
    {
        auto header = std::make_unique<UserProfileComponent> (std::move (user), *rig.window, *rig.manager);
        rig.window->addAndMakeVisible (*header);
        header->setBounds (0, 60, UserProfileComponent::designWidth, 160);
        return header;
    }

    // The follow list open in the foremost alert, or null.
    static UserProfilesList* openList()
    {
        auto* alert = AlertAnswerer::findAlert();
        if (alert == nullptr)
            return nullptr;
        for (auto* child : alert->getChildren())
            if (auto* list = dynamic_cast<UserProfilesList*> (child))
                return list;
        return nullptr;
    }

    DiscoverRig rig;
};
} // namespace corvane::test
