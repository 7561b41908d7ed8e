/*
 * Shows a user's profile page, with an edit mode and a dashboard or monetization control when the
 * profile is the signed-in user's own. Positions are design units multiplied by main.scale in
 * resized. Editing starts in setEditMode; changes are flagged in bioChanged and imageChanged, and
 * saveChanges uploads them and posts the result back, which ends edit mode and reverts the page on
 * an error. For that revert, user.bio holds the last accepted text and previousImage the picture
 * shown before the first choice.
 */
#include "gui/discover/profiles/UserProfileComponent.h"

#include "common/desktop/DesktopOpener.h"
#include "common/images/CorvaneResourceLoader.h"
#include "gui/dialogs/Alerts.h"
#include "gui/discover/DiscoverTextHelpers.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/flows/TavrelManager.h"
#include "gui/fonts/CorvaneFonts.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "gui/lookandfeel/UserProfileLookAndFeels.h"
#include "online/client/TavrelAnnouncements.h"
#include "online/client/TavrelRequests.h"
#include "online/service/SessionIdentity.h"

#include <cmath>

using DiscoverText::fromUtf8;
using DiscoverText::setFontIfDifferent;

namespace
{
using SafeComponent = juce::Component::SafePointer<juce::Component>;

// Design units at scale s: left and top rounded down, right and bottom rounded up.
juce::Rectangle<int> scaledArea (double x, double y, double w, double h, double s)
{
    // Edges are rounded outward, so the area is never smaller than the exact one. With x 222, w 89
    // and s 0.778, the edges 172.716 and 241.958 become 172 and 242, a width of 70.
    const auto left = static_cast<int> (std::floor (x * s));
    const auto top = static_cast<int> (std::floor (y * s));
    return { left, top, static_cast<int> (std::ceil ((x + w) * s)) - left,
             static_cast<int> (std::ceil ((y + h) * s)) - top };
}

void showError (juce::Component* parent, const juce::String& message)
{
    // The parent comes from a guard that may have become null; the message is then dropped.
    if (parent != nullptr)
        AlertManager::showPopupMessage (juce::MessageBoxIconType::WarningIcon, "Error", message, parent, "Close");
}

// addStatusControl compares these numbers with the status in the user record, so they are written
// out and must not be renumbered.
enum MonetizationStatusValue
{
    nonEligible = 0,
    eligible = 1,
    requestPending = 2,
    enabled = 3,
    manualSuspend = 4
};
} // namespace

MonetizationButton::MonetizationButton (TavrelMainComponent& mainWindow)
    : juce::Button ("User Profile Monetization Button"), main (&mainWindow),
      profileLookAndFeel (getTavrelUserProfileLookAndFeel()),
      icon (CorvaneResourceLoader::getImage ("QX_Monetization_Icon.png"))
{
    setLookAndFeel (profileLookAndFeel.get());
    setColour (juce::TextButton::buttonColourId, juce::Colour (buttonColour));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    // The label covers most of the button and would otherwise take the clicks meant for it.
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
    setTooltip ("Enable Monetization");
}

MonetizationButton::~MonetizationButton()
{
    // Cleared before the member holding the look and feel is released, as the Component base
    // outlives it.
    setLookAndFeel (nullptr);
}

void MonetizationButton::resized()
{
    setFontIfDifferent (label, CorvaneFonts::interSemiBold (static_cast<float> (17.0 * 0.778 * main->scale)));
    // The text starts just past the icon, which is 0.75 of the height wide and drawn 2 pixels in:
    // at height 21 that is 15 + 2 = 17.
    label.setBounds (static_cast<int> (0.75 * getHeight()) + 2, 0, getWidth(), getHeight());
}

juce::Colour MonetizationButton::groundColour (bool highlighted, bool down) const
{
    const auto c = findColour (juce::TextButton::buttonColourId);
    if (! highlighted && ! down)
        return c;
    // Pressed wins over highlighted. A channel of 200 becomes 160 when highlighted and 142 when
    // pressed, with fractions cut off; the alpha is kept.
    const double factor = down ? 1.0 / 1.4 : 0.8;
    const auto scaled = [factor] (juce::uint8 v) { return static_cast<juce::uint8> (v * factor); };
    return juce::Colour (scaled (c.getRed()), scaled (c.getGreen()), scaled (c.getBlue()), c.getAlpha());
}

void MonetizationButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                      bool shouldDrawButtonAsDown)
{
    const auto h = static_cast<float> (getHeight());
    g.setColour (groundColour (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (getWidth()), h, 0.45f * h);
    if (icon.isValid())
    {
        // Width and height are scaled separately, so a bitmap of any size fills the square. The
        // 0.125 offset centres it: at height 20 the side is 15, with 2.5 above and below.
        const auto side = 0.75f * h;
        g.drawImageTransformed (icon, juce::AffineTransform::scale (side / static_cast<float> (icon.getWidth()),
                                                                    side / static_cast<float> (icon.getHeight()))
                                          .translated (2.0f, 0.125f * h));
    }
}

UserProfileComponent::UserProfileComponent (TavrelClient::TavrelUserInfo userToShow, TavrelMainComponent& mainWindow,
                                            TavrelManager& managerToUse)
    : UserProfileBase (std::move (userToShow), mainWindow, managerToUse), monetizationButton (mainWindow)
{
    changeButton.getProperties().set ("TextButtonFontProportion", 0.287);
    changeButton.getProperties().set ("FillTextBackgroundColour", static_cast<juce::int64> (0xff040404));

    bioEditor.setMultiLine (true, true);
    bioEditor.setReturnKeyStartsNewLine (true);
    bioEditor.setReadOnly (true);
    bioEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    bioEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    // Set without a change notification, so showing the stored text does not count as an edit.
    bioEditor.setText (fromUtf8 (user.bio), false);
    bioEditor.onTextChange = [this] { bioChanged = true; };

    statusLabel.setJustificationType (juce::Justification::centred);
    statusLabel.setEnabled (false);

    editButton.onClick = [this] { setEditMode (true, false); };
    saveButton.onClick = [this] { saveChanges(); };
    discardButton.onClick = [this] { setEditMode (false, true); };
    dashboardButton.onClick = [this] { openDashboard(); };
    myDashboardButton.onClick = [this] { openDashboard(); };
    monetizationButton.onClick = [this] { openCreatorProgramme(); };
    changeButton.onClick = [this]
    {
        fileDialog.choose (
            [safe = juce::Component::SafePointer<UserProfileComponent> (this)] (const juce::Image& square)
            {
                if (safe != nullptr)
                    safe->showChosenPicture (square);
            });
    };

    addAndMakeVisible (bioEditor);
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (followersButton);
    addAndMakeVisible (followingButton);

    // Decided once, at construction; the page does not follow a later change of the session user.
    ownProfile = user.name == getSessionUserName();
    if (ownProfile)
    {
        addAndMakeVisible (editButton);
        // These three are added hidden, and setEditMode shows them.
        addChildComponent (saveButton);
        addChildComponent (discardButton);
        addChildComponent (changeButton);
        addStatusControl();
    }
    else
    {
        addAndMakeVisible (followButton);
    }
    // The badge was made by the base constructor and stays owned by checkmark; adding it as a
    // child does not transfer ownership.
    if (checkmark != nullptr)
        addAndMakeVisible (*checkmark);
}

UserProfileComponent::~UserProfileComponent() = default;

void UserProfileComponent::addStatusControl()
{
    // A missing status counts as nonEligible. A number outside the enum adds no control at all.
    const auto status = user.accumulationStatus.has_value() ? static_cast<int> (*user.accumulationStatus)
                                                            : static_cast<int> (nonEligible);
    switch (status)
    {
        // Each case adds at most one control, which is why resized can give several of them
        // overlapping places.
        case nonEligible:
            if (user.showDashboard)
                addAndMakeVisible (dashboardButton);
            break;
        case eligible:
            monetizationButton.setTooltip (eligibleTooltip);
            addAndMakeVisible (monetizationButton);
            break;
        case requestPending:
            statusLabel.setText ("Pending", juce::dontSendNotification);
            statusLabel.setTooltip ("Your request is pending approval");
            addAndMakeVisible (statusLabel);
            break;
        case enabled: addAndMakeVisible (myDashboardButton); break;
        case manualSuspend:
            statusLabel.setText ("Suspended", juce::dontSendNotification);
            statusLabel.setTooltip ("Your account has been suspended, contact support for more information");
            addAndMakeVisible (statusLabel);
            break;
        default: break;
    }
}

void UserProfileComponent::setEditMode (bool shouldEdit, bool revert)
{
    // A repeated call for the current mode changes nothing, so an upload's reply that arrives
    // after edit mode has ended neither reverts the page nor clears the flags.
    if (shouldEdit == editing)
        return;
    editing = shouldEdit;
    // Follows the assignment because the layout depends on editing.
    resized();

    editButton.setVisible (! editing);
    saveButton.setVisible (editing);
    discardButton.setVisible (editing);
    changeButton.setVisible (editing);
    bioEditor.setReadOnly (! editing);
    bioEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (editing ? ringColour : 0x00000000u));

    if (revert)
    {
        // user.bio changes only after a successful save, so this restores the last accepted text.
        bioEditor.setText (fromUtf8 (user.bio), false);
        if (imageChanged)
        {
            replaceUserImage (previousImage);
            previousImage = {};
            repaint();
        }
    }
    // Cleared last, because the revert above reads imageChanged. Clearing on entry as well makes
    // each edit start with no recorded changes.
    imageChanged = false;
    bioChanged = false;
}

void UserProfileComponent::showChosenPicture (const juce::Image& square)
{
    // Only the first choice in an edit stores the old picture. If A is shown and the user picks B
    // and then C, previousImage stays A and Discard returns to A. It is a null image when the
    // default drawing was showing.
    if (! imageChanged)
    {
        const auto* shown = getUserImage();
        previousImage = shown != nullptr ? shown->getSourceImage() : juce::Image();
    }
    replaceUserImage (square);
    imageChanged = true;
    repaint();
}

void UserProfileComponent::saveChanges()
{
    TavrelClient::UserInfoUpdate update;
    // With nothing changed, Save only leaves edit mode; no sign-in or upload is started.
    if (bioChanged)
        update.bio = bioEditor.getText();
    else if (! imageChanged)
        return setEditMode (false, true);
    // Encoded on the message thread while the page and its picture exist; the worker gets only the
    // bytes.
    if (imageChanged)
        if (auto* picture = getUserImage())
            if (auto bytes = ProfilePictureChoice::encodeForUpload (*picture, uploadSide); bytes.getSize() > 0)
                update.profilePicture = std::move (bytes);

    auto& editor = OnlineFlowHost::findEditor (*this);
    // Two guards with different duties: the editor must exist for the upload to start, while the
    // page is needed only to show the outcome. An upload goes on after the page has closed.
    const SafeComponent editorGuard (&editor);
    const juce::Component::SafePointer<UserProfileComponent> self (this);
    manager.ensureUserIsLogged (
        editor,
        [update, editorGuard, self, context = manager.serviceContext]
        {
            if (editorGuard == nullptr)
                return;
            MyThreadWithProgressWindowSelfDestruct::launch (
                "Uploading",
                [update, context, editorGuard, self]
                {
                    juce::String error;
                    TavrelClient::updateUserInfo (error, context, update, nullptr);
                    // Posted apart from the page update below, so the error is still shown when
                    // the page has gone but the editor remains.
                    if (error.isNotEmpty())
                        juce::MessageManager::callAsync ([error, editorGuard]
                                                         { showError (editorGuard.getComponent(), error); });
                    juce::MessageManager::callAsync (
                        [error, self, bio = update.bio]
                        {
                            if (self == nullptr)
                                return;
                            // The accepted text becomes what a later Discard restores. A save of
                            // the picture alone has no bio value and leaves user.bio alone.
                            if (error.isEmpty() && bio.has_value())
                                self->user.bio = bio->toStdString();
                            // An error ends edit mode too and brings back the stored biography and
                            // picture.
                            self->setEditMode (false, error.isNotEmpty());
                        });
                },
                editorGuard.getComponent());
        },
        false);
}

void UserProfileComponent::openDashboard()
{
    const SafeComponent self (this);
    MyThreadWithProgressWindowSelfDestruct::launch (
        "Loading",
        [self, context = manager.serviceContext]
        {
            // The link is requested anew for each click, here on the worker, and opened on the
            // message thread only if the page still exists.
            juce::String error;
            TavrelClient::MagicLinkResult result;
            TavrelClient::requestMagicLink (error, context, result);
            juce::MessageManager::callAsync (
                [self, error, link = fromUtf8 (result.url)]
                {
                    if (self == nullptr)
                        return;
                    // Only a web page opens: the link comes from the service. A refused one is said.
                    const auto shown = error.isNotEmpty() ? error : DesktopOpener::openWebLink (link).getErrorMessage();
                    // Empty when the request succeeded and openWebLink had nothing to report.
                    // After a failed request the link is not tried.
                    if (shown.isNotEmpty())
                        showError (&OnlineFlowHost::findEditor (*self), shown);
                });
        },
        this);
}

void UserProfileComponent::openCreatorProgramme()
{
    // The finished flow rebuilds the page, which shows the new status.
    manager.showMonetizationSignupIfEligible (main, user,
                                              [self = juce::Component::SafePointer<UserProfileComponent> (this)]
                                              {
                                                  // The page may have been closed while the flow ran;
                                                  // then no new page is requested.
                                                  if (self != nullptr)
                                                      self->main.requestMyProfileScreen();
                                              });
}

void UserProfileComponent::paint (juce::Graphics& g)
{
    // Scaled by the actual width and not by main.scale: at designWidth the circle is exactly 85
    // pixels across.
    const float k = static_cast<float> (getWidth()) / static_cast<float> (designWidth);
    drawUserImage (g, juce::Colour (ringColour), { 109.346f * k, 31.898f * k, 85.0f * k, 85.0f * k });
}

std::unique_ptr<juce::Component> UserProfileComponent::makeListingHeader (const TavrelClient::TavrelUserInfo& user,
                                                                          TavrelMainComponent& mainWindow,
                                                                          TavrelManager& managerToUse)
{
    // The record is copied into the new page, so the caller's reference need not outlive this
    // call; the caller owns the page.
    return std::make_unique<UserProfileComponent> (user, mainWindow, managerToUse);
}

void UserProfileComponent::resized()
{
    const double s = main.scale;
    // In edit mode Discard is 7 units wider and ends at 318 instead of 311. The count buttons move
    // by the same 7, from 315 to 322, which keeps the gap at 4.
    const double j = editing ? 7.0 : 0.0;
    const auto place = [s] (juce::Component& c, double x, double y, double w, double h)
    { c.setBounds (scaledArea (x, y, w, h, s)); };

    // Shares its place with the Edit button, as only one of the two is added; in edit mode Save
    // and Discard take over the same strip.
    place (followButton, 222, 129, 89, 21);
    place (followersButton, 315 + j, 129, 89, 21);
    place (followingButton, 408 + j, 129, 89, 21);
    place (dashboardButton, 408 + j, 34, 89, 21);
    place (monetizationButton, 85, 129, 133, 21);
    place (myDashboardButton, 97, 129, 108, 21);
    place (statusLabel, 85, 129, 93, 21);
    place (editButton, 222, 129, 89, 21);
    place (saveButton, 222, 129, 43, 21);
    place (discardButton, 268, 129, 43 + j, 21);
    // The same figures as the circle in paint, so the button lies over the picture.
    changeButton.setBounds (juce::roundToInt (109.346 * s), juce::roundToInt (31.898 * s), juce::roundToInt (85 * s),
                            juce::roundToInt (85 * s));

    setFontIfDifferent (nameLabel, CorvaneFonts::interBold (static_cast<float> (16.338 * s)));
    // Measured after the font is set. The result is in pixels, so it is divided by s before place
    // multiplies it again; 27 units are added for the badge. At s = 2, a text 200 pixels wide
    // gives 127 units, or 254 pixels.
    const double nameWidth = std::ceil (nameLabel.getFont().getStringWidthFloat (nameLabel.getText()));
    place (nameLabel, 212, 31, static_cast<int> (nameWidth / s) + 27, 17);

    place (bioEditor, 212, 58, 283, 50);
    // The fraction is cut off: 1 pixel at a scale of 1.5, and no border below a scale of 1.
    const int border = static_cast<int> (s);
    bioEditor.setBorder (juce::BorderSize<int> (border));
    // A new font on a TextEditor affects only text added later, so the existing biography is
    // restyled on each layout.
    bioEditor.applyFontToAllText (CorvaneFonts::interRegular (static_cast<float> (16.0 * s * 0.778)));

    // Fitted to the right end of the name label, so it must come after the label has its new
    // bounds.
    if (checkmark != nullptr)
        checkmark->setTransformToFit (nameLabel.getBounds().toFloat().reduced (0.778f),
                                      juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid);
}
