#pragma once

#include "gui/discover/ProfilePictureChoice.h"
#include "gui/discover/profiles/UserProfileBase.h"

#include <memory>

// The pill that offers the creator programme: the programme icon and "Monetize my tones" on a green
// ground that darkens when hovered or pressed.
class MonetizationButton : public juce::Button
{
public:
    explicit MonetizationButton (TavrelMainComponent& mainWindow);
    ~MonetizationButton() override;

    void resized() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // The ground of the pill in the given button state.
    juce::Colour groundColour (bool highlighted, bool down) const;

    static constexpr juce::uint32 buttonColour = 0xff00e000;

    TavrelMainComponent* main;
    std::shared_ptr<TavrelUserProfileLookAndFeel> profileLookAndFeel;
    juce::Label label { {}, "Monetize my tones" };
    juce::Image icon;
};

// The header of a user's page in the Discover window: the profile header with the biography. On the
// signed-in user's own page it also edits the biography and picture, uploads the changes, opens the
// web dashboard and offers the creator programme; on another user's page it offers the follow
// button. Message thread only.
class UserProfileComponent : public UserProfileBase
{
public:
    UserProfileComponent (TavrelClient::TavrelUserInfo userToShow, TavrelMainComponent& mainWindow,
                          TavrelManager& managerToUse);
    ~UserProfileComponent() override;

    // Enters or leaves edit mode; `revert` puts back the record's biography and the picture shown
    // before the first new picture of this edit.
    void setEditMode (bool editing, bool revert);
    // The Save button: uploads what changed (biography, picture as a small JPEG) once the user is
    // signed in; nothing changed leaves edit mode without a request.
    void saveChanges();

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The header as a user's listing in the Discover window takes it.
    static std::unique_ptr<juce::Component> makeListingHeader (const TavrelClient::TavrelUserInfo& user,
                                                               TavrelMainComponent& mainWindow,
                                                               TavrelManager& managerToUse);

    bool isEditing() const noexcept { return editing; }
    bool isOwnProfile() const noexcept { return ownProfile; }

    static constexpr int designWidth = 600;
    static constexpr int uploadSide = 170;
    static constexpr juce::uint32 ringColour = 0xff292929;
    static constexpr const char* eligibleTooltip =
        "Turn your presets into a new income stream today. Earn royalties every time your sounds are used and "
        "enjoy seamless automatic payouts.\n\nSigning up is free, secure, and only takes a few minutes.";

    juce::TextEditor bioEditor { "User Bio" };
    juce::TextButton editButton { "Edit", "Edit" };
    juce::TextButton saveButton { "Save", "Save" };
    juce::TextButton discardButton { "Discard", "Discard" };
    juce::TextButton changeButton { "Change", "Change" };
    ProfilePictureChoice fileDialog;
    juce::TextButton dashboardButton { "Dashboard", "Go to Dashboard" };
    MonetizationButton monetizationButton;
    juce::TextButton myDashboardButton { "My dashboard", "Go to My Dashboard" };
    juce::Label statusLabel;
    bool imageChanged = false;
    bool bioChanged = false;
    // The picture shown before the first new picture of this edit (invalid: the default drawing).
    juce::Image previousImage;

private:
    void showChosenPicture (const juce::Image& square);
    void openDashboard();
    void openCreatorProgramme();
    void addStatusControl();

    bool editing = false;
    bool ownProfile = false;

    JUCE_DECLARE_NON_COPYABLE (UserProfileComponent)
};
