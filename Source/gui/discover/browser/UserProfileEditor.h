#pragma once

#include "gui/discover/ProfilePictureChoice.h"
#include "gui/discover/browser/UserImageHelper.h"
#include "online/client/TavrelRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TavrelUserProfileLookAndFeel;

// The panel a newly signed-up user completes the profile with: the picture (centred and circled,
// replaced through the Upload button) and a short biography. The sign-up flow embeds it in its
// "Save" / "Skip" alert, waits for isImageLoaded before showing it and calls saveChanges on
// "Save". Every control is live from the start. Message thread only, except construction (which
// the flow runs under the message-manager lock).
class UserProfileEditor : public UserImageHelperButton
{
public:
    UserProfileEditor (TavrelClient::TavrelUserInfo user, TavrelManager& managerToUse);
    ~UserProfileEditor() override;

    // Uploads the changed biography and/or picture (a 180 × 180 JPEG) once the user is signed in,
    // behind an "Uploading" window over the editor; a refusal is shown there while that editor
    // exists. Nothing is sent when nothing changed.
    void saveChanges();

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int panelWidth = 350;
    static constexpr int panelHeight = 285;
    static constexpr juce::uint32 placeholderColour = 0xff656565;

    std::shared_ptr<TavrelUserProfileLookAndFeel> profileLookAndFeel;
    TavrelClient::TavrelUserInfo userInfo;
    juce::Label titleLabel { "Join the community", "Join the community" };
    juce::Label subtitleLabel { "Complete your profile", "Complete your profile" };
    juce::TextButton uploadButton { "Upload", "Upload Profile Image" };
    juce::TextEditor bioEditor { "User Bio" };
    ProfilePictureChoice fileDialog;
    bool imageChanged = false;
    bool bioChanged = false;

private:
    void showChosenPicture (const juce::Image& square);

    JUCE_DECLARE_NON_COPYABLE (UserProfileEditor)
};
