/*
 * Builds the sign-up windows and hands each to the caller, who owns it, as a plain
 * juce::Component. The profile editor comes back later through that same base type, so the two
 * methods that take it cast down to UserProfileEditor first.
 */
#include "gui/discover/browser/DiscoverSignUpDialogs.h"

#include "gui/discover/browser/MonetizationPopups.h"
#include "gui/discover/browser/UserProfileEditor.h"

std::unique_ptr<juce::Component> DiscoverSignUpDialogs::createProfileEditor (const TavrelClient::TavrelUserInfo& user,
                                                                             TavrelManager& manager)
{
    return std::make_unique<UserProfileEditor> (user, manager);
}

bool DiscoverSignUpDialogs::isProfilePictureSettled (juce::Component& editor)
{
    // A component of another type counts as settled, since it offers no picture to wait for.
    const auto* profileEditor = dynamic_cast<UserProfileEditor*> (&editor);
    return profileEditor == nullptr || profileEditor->isImageLoaded();
}

void DiscoverSignUpDialogs::saveProfileChanges (juce::Component& editor)
{
    // A component of another type is left alone, with nothing saved or reported.
    if (auto* profileEditor = dynamic_cast<UserProfileEditor*> (&editor))
        profileEditor->saveChanges();
}

std::unique_ptr<juce::Component> DiscoverSignUpDialogs::createMonetizationOffer (TavrelManager& manager)
{
    return std::make_unique<MonetizationSignupPopup> (manager);
}

std::unique_ptr<juce::Component> DiscoverSignUpDialogs::createMonetizationTerms (const juce::String& terms)
{
    return std::make_unique<MonetizationTermsPopup> (terms);
}
