#pragma once

#include "online/client/TavrelRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TavrelManager;

// The windows' contents of the sign-up flows (profile completion, creator programme), made by the
// GUI side that owns their classes and handed to the manager, so the flows open them without
// depending on that side. Message thread only, except where noted.
class SignUpDialogs
{
public:
    virtual ~SignUpDialogs() = default;

    // The profile editor filled with the user's record; it asks for the user's current picture at
    // once. Built on a worker thread that holds the message-manager lock.
    virtual std::unique_ptr<juce::Component> createProfileEditor (const TavrelClient::TavrelUserInfo& user,
                                                                  TavrelManager& manager) = 0;
    // Whether that editor's picture request has settled (arrived, failed or nothing to ask for).
    // Any thread.
    virtual bool isProfilePictureSettled (juce::Component& editor) = 0;
    // Uploads what the user changed in that editor (nothing when nothing changed).
    virtual void saveProfileChanges (juce::Component& editor) = 0;

    // The creator programme's offer: it ends the modal state of the alert holding it with 1 to accept.
    virtual std::unique_ptr<juce::Component> createMonetizationOffer (TavrelManager& manager) = 0;
    // The programme's terms (Markdown): they end the alert's modal state with 1 once accepted.
    virtual std::unique_ptr<juce::Component> createMonetizationTerms (const juce::String& terms) = 0;
};
