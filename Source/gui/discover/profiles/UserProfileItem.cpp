/*
 * Builds a creator's tile in two layers: a base that fills the labels, picture and follow widget
 * from one user record, and a landing-page tile that arranges and draws them. That record is the
 * shared state: construction reads it, and a successful follow request updates it before
 * refreshing the widget and the follower count. A click on the follow widget starts the request,
 * while a click elsewhere on the tile opens the creator's profile. Sizes and positions scale with
 * the tile's width, and both paint and resized derive the margin from it.
 */
#include "gui/discover/profiles/UserProfileItem.h"

#include "common/images/CustomImageCache.h"
#include "gui/discover/DiscoverTextHelpers.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/discover/profiles/ProfileFollowActions.h"
#include "gui/fonts/CorvaneFonts.h"

#include <algorithm>
#include <cmath>

using DiscoverText::fromUtf8;
using DiscoverText::setFontIfDifferent;

UserProfileItemBase::UserProfileItemBase (TavrelManager& managerToUse, TavrelClient::TavrelUserInfo userToShow)
    : UserImageHelperButton (managerToUse, {}), user (std::move (userToShow)),
      followWidget (std::make_unique<ExchangeWidget> (*CustomImageCache::getImage ("QX_Follow_Icon_Filmstrip.png"),
                                                      false, juce::String()))
{
    // By now userToShow has been moved into user, so the body must read the record from the
    // member.
    nameLabel.setText (fromUtf8 (user.name), juce::dontSendNotification);
    followersLabel.setText (ProfileFollowActions::countText (user.numFollowers, " Followers"),
                            juce::dontSendNotification);
    presetsLabel.setText (ProfileFollowActions::countText (user.presetCount, " Presets"), juce::dontSendNotification);
    requestUserImage (user.image, user.imageUrl);

    for (auto [label, colour] : { std::pair (&nameLabel, nameColour), std::pair (&followersLabel, countColour),
                                  std::pair (&presetsLabel, countColour) })
    {
        label->setJustificationType (juce::Justification::centredLeft);
        label->setColour (juce::Label::textColourId, juce::Colour (colour));
        // Lets clicks on the text through to the tile, whose onClick would otherwise miss them.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    const auto text = ProfileFollowActions::followText (isFollowing());
    followWidget->setButtonText (text);
    followWidget->setTooltip (text);
    // A notification here would run onClick's path and send a follow request while the tile is
    // still being built.
    followWidget->setToggleState (isFollowing(), juce::dontSendNotification);
    followWidget->onClick = [this] { performFollowOrUnfollow(); };
    addAndMakeVisible (*followWidget);
}

void UserProfileItemBase::performFollowOrUnfollow()
{
    const juce::Component::SafePointer<UserProfileItemBase> safe (this);
    ProfileFollowActions::followOrUnfollow (
        *this, manager, user.name, isFollowing(),
        [safe]
        {
            // Taken from the record, which still holds the state before the click, and not from
            // the widget. The count is adjusted locally, not read from a reply: 12 followers
            // become 13 after a follow and 12 again after an unfollow.
            const bool nowFollowing = ! safe->isFollowing();
            safe->user.isFollowing = nowFollowing;
            safe->followWidget->setTooltip (ProfileFollowActions::followText (nowFollowing));
            safe->followWidget->setToggleState (nowFollowing, juce::dontSendNotification);
            safe->user.numFollowers += nowFollowing ? 1 : -1;
            safe->followersLabel.setText (ProfileFollowActions::countText (safe->user.numFollowers, " Followers"),
                                          juce::dontSendNotification);
        },
        [safe] { safe->followWidget->setToggleState (safe->isFollowing(), juce::dontSendNotification); });
}

UserProfileItem::UserProfileItem (TavrelMainComponent& mainWindow, TavrelManager& managerToUse,
                                  TavrelClient::TavrelUserInfo userToShow)
    : UserProfileItemBase (managerToUse, std::move (userToShow)), main (mainWindow)
{
    onClick = [this] { main.showUserProfile (user.name); };
    // The drawn tile is kept as an image, so a change to anything paint reads shows only after a
    // repaint.
    setBufferedToImage (true);
}

std::unique_ptr<juce::Component> UserProfileItem::makeLandingTile (TavrelMainComponent& mainWindow,
                                                                   TavrelManager& managerToUse,
                                                                   const TavrelClient::TavrelUserInfo& user)
{
    // The tile gets its own copy of the record; a later follow changes the count there and not in
    // the caller's record.
    return std::make_unique<UserProfileItem> (mainWindow, managerToUse, user);
}

void UserProfileItem::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    // At a width of 171 the margin is 2 and the inner width 167. The margin depends on the width
    // alone, so a very flat tile could give a negative inner height, which the clamp below turns
    // into zero.
    const float m = w * 2.0f / 171.0f;
    const float innerWidth = std::max (w - 2.0f * m, 0.0f);
    const float innerHeight = std::max (h - 2.0f * m, 0.0f);
    auto background = juce::Colour (backgroundColour);
    // Passing true counts the children too, so the tile stays lit while the pointer is over the
    // follow widget.
    if (isMouseOver (true))
        background = background.brighter (0.02f);
    g.setColour (background);
    g.fillRoundedRectangle (m, m, innerWidth, innerHeight, 0.015f * innerWidth);

    // At a width of 377, u is 0.5 and the picture is 41.5 pixels square, centred vertically within
    // the margins.
    const float u = w * 0.5f / 377.0f;
    drawUserImage (g, juce::Colour (0x00000000),
                   { m + 21.0f * u, m + (innerHeight - 83.0f * u) / 2.0f, 83.0f * u, 83.0f * u });
}

void UserProfileItem::resized()
{
    const float w = static_cast<float> (getWidth());
    // At a width of 342, s is 0.5 and m is 4, so the follow widget lands at (306, 25) and is 23
    // pixels square. place rounds the scaled box outward before it shifts it by the margin.
    const float s = w * 0.5f / 342.0f;
    const int m = static_cast<int> (w * 2.0f / 171.0f);
    const auto place = [m] (float x, float y, float width, float height)
    { return juce::Rectangle<float> (x, y, width, height).getSmallestIntegerContainer().translated (m, m); };

    followWidget->setBounds (place (604.0f * s, 42.0f * s, 46.0f * s, 46.0f * s));

    const float fontHeight = 30.0f * 0.778f * s;
    setFontIfDifferent (nameLabel, CorvaneFonts::interBold (fontHeight));
    setFontIfDifferent (followersLabel, CorvaneFonts::interRegular (fontHeight));
    setFontIfDifferent (presetsLabel, CorvaneFonts::interRegular (fontHeight));

    const float b = static_cast<float> (m) + 50.448f - 1.0f;
    // Drops the fraction before scaling, so the three text lines start from whole design units.
    // With m at 4, b is 53.448 and the tops are 18, 53 and 88 units, or 9, 26.5 and 44 pixels at s
    // = 0.5.
    const auto top = [s] (float y) { return static_cast<float> (static_cast<int> (y)) * s; };
    nameLabel.setBounds (place (115.0f * s, top (b - 35.0f), 33730.0f * s, 24.0f * s));
    followersLabel.setBounds (place (115.0f * s, top (b), 33730.0f * s, 24.0f * s));
    presetsLabel.setBounds (place (115.0f * s, top (b + 35.0f), 33730.0f * s, 24.0f * s));

    // Measures with the font set above, so this must follow the font change. The name label
    // shrinks from its very wide box to its text: at a font height of 11.67, text 80 pixels wide
    // gives 11.67 + 87, cut to 98.
    const auto& font = nameLabel.getFont();
    const float t = font.getStringWidthFloat (nameLabel.getText());
    const int narrowed = static_cast<int> (
        font.getHeight()
        + std::min (static_cast<float> (nameLabel.getWidth()), static_cast<float> (static_cast<int> (t + 7.78f))));
    nameLabel.setSize (narrowed, static_cast<int> (24.896f * s));
}
