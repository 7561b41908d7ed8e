#pragma once

#include "gui/flows/SignUpDialogs.h"

// The sign-up flows' windows as the Discover browser draws them: the profile editor and the creator
// programme's offer and terms popups.
class DiscoverSignUpDialogs : public SignUpDialogs
{
public:
    std::unique_ptr<juce::Component> createProfileEditor (const TavrelClient::TavrelUserInfo& user,
                                                          TavrelManager& manager) override;
    bool isProfilePictureSettled (juce::Component& editor) override;
    void saveProfileChanges (juce::Component& editor) override;
    std::unique_ptr<juce::Component> createMonetizationOffer (TavrelManager& manager) override;
    std::unique_ptr<juce::Component> createMonetizationTerms (const juce::String& terms) override;
};
