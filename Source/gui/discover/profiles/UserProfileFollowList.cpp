#include "gui/discover/profiles/UserProfileBase.h"

#include "gui/dialogs/Alerts.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/discover/profiles/ProfileFollowActions.h"
#include "gui/discover/profiles/UserProfilesList.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"

// A profile header's follow lists, kept apart from the header's other parts: the list's rows are
// profile headers themselves, so the header's own file does not build the list.
void UserProfileBase::launchFollowList (bool followers)
{
    ProfileFollowActions::requestFollowList (
        *this, manager, user.name, followers,
        [safe = juce::Component::SafePointer<UserProfileBase> (this),
         followers] (juce::Array<TavrelClient::TavrelUserInfo> users)
        {
            if (safe == nullptr)
                return;
            auto& window = safe->main;
            auto* alert = AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, {}, {}, &window,
                                                           &PopupAlertsLookAndFeel::getInstance());
            if (alert == nullptr)
                return;
            auto* list =
                new UserProfilesList (followers ? "Followers" : "Following", std::move (users), window, safe->manager);
            alert->addCustomComponent (list);
            AlertManager::showAlert (alert, nullptr, false, list, 0);
        });
}
