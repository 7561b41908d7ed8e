/*
 * Shows a panel of fixed design size with the user's picture and biography, and sends back only
 * the parts the user touched. The flags bioChanged and imageChanged record those parts, and
 * saveChanges reads them. A chosen picture goes through showChosenPicture into the base helper,
 * and saveChanges takes it back with getUserImage. The upload runs on the worker thread of a
 * progress window, and an error returns to the message thread before it is shown.
 */
#include "gui/discover/browser/UserProfileEditor.h"

#include "gui/dialogs/Alerts.h"
#include "gui/discover/DiscoverTextHelpers.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/flows/TavrelManager.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "gui/lookandfeel/UserProfileLookAndFeels.h"
#include "online/client/TavrelRequests.h"

namespace
{
using DiscoverText::fromUtf8;
using DiscoverText::setFontIfDifferent;
} // namespace

UserProfileEditor::UserProfileEditor (TavrelClient::TavrelUserInfo user, TavrelManager& managerToUse)
    : UserImageHelperButton (managerToUse, fromUtf8 (user.name)),
      profileLookAndFeel (getTavrelUserProfileLookAndFeel()), userInfo (std::move (user))
{
    setLookAndFeel (profileLookAndFeel.get());
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (subtitleLabel);
    addAndMakeVisible (uploadButton);
    addAndMakeVisible (bioEditor);

    titleLabel.setJustificationType (juce::Justification::centred);

    bioEditor.setMultiLine (true, true);
    bioEditor.setReturnKeyStartsNewLine (true);
    // Loaded without a change notification, so bioChanged stays false until the text is edited.
    bioEditor.setText (fromUtf8 (userInfo.bio), false);
    bioEditor.setTextToShowWhenEmpty ("Add a bio...", juce::Colour (placeholderColour));
    bioEditor.onTextChange = [this] { bioChanged = true; };

    subtitleLabel.setLookAndFeel (&TavrelLookAndFeel::getInstance());
    subtitleLabel.setJustificationType (juce::Justification::centred);
    setFontIfDifferent (subtitleLabel, CorvaneFonts::interBold (22.0f));

    uploadButton.onClick = [this]
    {
        fileDialog.choose (
            [safe = juce::Component::SafePointer<UserProfileEditor> (this)] (const juce::Image& square)
            {
                // A choice delivered after the panel is deleted finds a null SafePointer and is
                // dropped.
                if (safe != nullptr)
                    safe->showChosenPicture (square);
            });
    };

    // The change from zero size makes JUCE call resized, which places the children and sets the
    // remaining fonts.
    setBounds (getX(), getY(), panelWidth, panelHeight);
    requestUserImage (userInfo.image, userInfo.imageUrl);
}

UserProfileEditor::~UserProfileEditor()
{
    // Components keep a raw pointer to their look and feel. profileLookAndFeel is a member and is
    // released before the Component base is destroyed, so the pointer is cleared first.
    subtitleLabel.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void UserProfileEditor::showChosenPicture (const juce::Image& square)
{
    replaceUserImage (square);
    imageChanged = true;
    repaint();
}

void UserProfileEditor::saveChanges()
{
    TavrelClient::UserInfoUpdate update;
    // An edited biography is sent whole, even when it has been emptied. With only a new picture,
    // update.bio stays unset; with neither change the method ends before the sign-in step.
    if (bioChanged)
        update.bio = bioEditor.getText();
    else if (! imageChanged)
        return;
    // Encoded here, on the message thread, because the picture belongs to this panel and the
    // upload may outlive it.
    if (imageChanged)
        if (auto* picture = getUserImage())
            if (auto bytes = ProfilePictureChoice::encodeForUpload (*picture); bytes.getSize() > 0)
                update.profilePicture = std::move (bytes);

    // The upload may start after a sign-in, when this panel has long gone: it works on copies and
    // reports over the editor captured now, while that still exists.
    auto& editor = OnlineFlowHost::findEditor (*this);
    const juce::Component::SafePointer<juce::Component> editorGuard (&editor);
    const TavrelClient::ServiceContext context = manager.serviceContext;
    manager.ensureUserIsLogged (
        editor,
        [update, context, editorGuard]
        {
            if (editorGuard == nullptr)
                return;
            MyThreadWithProgressWindowSelfDestruct::launch (
                "Uploading",
                [update, context, editorGuard]
                {
                    juce::String error;
                    int status = 0;
                    TavrelClient::updateUserInfo (error, context, update, &status);
                    if (error.isEmpty())
                        return;
                    // Alerts belong on the message thread. The editor is tested again there, as it
                    // may close between the post and its delivery.
                    juce::MessageManager::callAsync (
                        [error, editorGuard]
                        {
                            if (editorGuard != nullptr)
                                AlertManager::showPopupMessage (juce::MessageBoxIconType::WarningIcon, "Error", error,
                                                                editorGuard.getComponent(), "Close");
                        });
                },
                editorGuard.getComponent());
        },
        false);
}

void UserProfileEditor::paint (juce::Graphics& g)
{
    // At the design width of 350, k is 1 and the circle is 90 pixels wide from x = 130, so its
    // centre is 175, half the panel.
    const float k = static_cast<float> (getWidth()) / static_cast<float> (panelWidth);
    drawUserImage (g, juce::Colour (0x00000000), { 130.0f * k, 74.0f * k, 90.0f * k, 90.0f * k });
}

void UserProfileEditor::resized()
{
    // These are plain pixels and do not follow the factor that paint uses; they fit the panel at
    // its design size.
    titleLabel.setBounds (20, 5, 309, 13);
    subtitleLabel.setBounds (75, 28, 200, 40);
    uploadButton.setBounds (135, 174, 80, 32);
    bioEditor.setBounds (5, 221, 340, 55);
    setFontIfDifferent (titleLabel, CorvaneFonts::interBold (13.0f));
    bioEditor.applyFontToAllText (CorvaneFonts::interRegular (16.0f));
}
