/*
 * Shows the creators found by a search as clickable cards, laid out in design units multiplied by
 * the window's scale. setCards() turns items into cards and ends in resized(), which places them.
 * A card sets its label and badge and requests its picture in its constructor; its own resized()
 * then fits text and badge to the scale. The pointer state lives in the card's mouse listener,
 * which asks for a repaint on each change, and paint() reads it back.
 */
#include "gui/discover/browser/ProfileSearchResultsView.h"

#include "common/images/CorvaneResourceLoader.h"
#include "gui/discover/DiscoverTextHelpers.h"
#include "gui/discover/browser/FeatureCardText.h"
#include "gui/discover/browser/TavrelMainComponent.h"
#include "gui/fonts/CorvaneFonts.h"

#include <cmath>

using DiscoverText::fromUtf8;
using DiscoverText::setFontIfDifferent;

namespace
{
// The cast alone truncates toward zero, so floor matters for negative values: -0.5 gives -1 here,
// not 0.
int floorToInt (double v)
{
    return static_cast<int> (std::floor (v));
}

int ceilToInt (double v)
{
    return static_cast<int> (std::ceil (v));
}
} // namespace

void ProfileCard::ProfileCardMouseListener::mouseEnter (const juce::MouseEvent&)
{
    isOver = true;
    card->repaint();
}

void ProfileCard::ProfileCardMouseListener::mouseExit (const juce::MouseEvent&)
{
    isOver = false;
    isDown = false;
    card->repaint();
}

void ProfileCard::ProfileCardMouseListener::mouseDown (const juce::MouseEvent&)
{
    isDown = true;
    card->repaint();
}

void ProfileCard::ProfileCardMouseListener::mouseUp (const juce::MouseEvent&)
{
    // Cleared before the click runs, so a card that stays on screen is not left drawn as pressed.
    isDown = false;
    card->repaint();
    if (card->clickAction)
        card->clickAction();
}

ProfileCard::ProfileCard (const TavrelClient::TavrelEntity& item, TavrelMainComponent& window,
                          TavrelManager& managerToUse)
    : UserImageHelperButton (managerToUse, {}), mainComponent (window),
      verified (item.userCheckmark >= verifiedCheckmark)
{
    // The name is copied because item need not outlive the constructor; the window is held by
    // reference and must outlive the card.
    clickAction = [&window, name = item.userName] { window.showUserProfile (name); };
    // This already triggers resized(), while the label has no text and the badge is null, so
    // setCards() calls resized() again on the finished card.
    setSize (designWidth, designHeight);
    // With false, events on child components are not reported, so the label and the badge let the
    // mouse through to the card.
    addMouseListener (&mouseListener, false);

    nameLabel.setText (fromUtf8 (FeatureCardText::shortenTitle (item.userName)), juce::dontSendNotification);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    nameLabel.setJustificationType (verified ? juce::Justification::centredRight : juce::Justification::centred);
    nameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (nameLabel);

    requestUserImage (item.image, item.imageUrl);

    if (verified)
        if ((badge = CorvaneResourceLoader::getDrawable ("checked.svg")))
        {
            badge->replaceColour (juce::Colour (0xff000000), juce::Colour (badgeColour));
            badge->setInterceptsMouseClicks (false, false);
            addAndMakeVisible (*badge);
        }
}

ProfileCard::~ProfileCard()
{
    // mouseListener is a member and dies before the Component base does, so it is unregistered
    // while both still exist.
    removeMouseListener (&mouseListener);
}

void ProfileCard::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    drawUserImage (g, juce::Colour (ringColour), { 0.05f * w, 0.05f * w, 0.9f * w, 0.9f * w });
    if (! mouseListener.isDown && ! mouseListener.isOver)
        return;
    // A press wins over hovering. Alpha 0x33 is 51 of 255, a 20 % veil over the picture.
    const float brighter = mouseListener.isDown ? 0.1f : 0.15f;
    g.setColour (juce::Colour (fillColour).brighter (brighter).withAlpha (static_cast<juce::uint8> (0x33)));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);
}

void ProfileCard::resized()
{
    const double s = mainComponent.scale;
    setFontIfDifferent (nameLabel, CorvaneFonts::interBold (static_cast<float> (13.226 * s)));

    const int t = static_cast<int> (12.448 * s);
    const double textWidth = nameLabel.getFont().getStringWidthFloat (nameLabel.getText());
    // Right edge of the label in design units. At scale 1 with a verified name 80 wide, t is 12
    // and 147 - 0.5 * (6 + 147 - 80) = 110.5 is cut to 110; the badge ends 12 further right, so
    // name and badge together sit near the middle.
    const int u = verified ? static_cast<int> (designWidth - 0.5 * (t / 2 + designWidth - textWidth / s)) : designWidth;

    const int top = floorToInt (149 * s);
    nameLabel.setBounds (0, top, ceilToInt (u * s), ceilToInt (162 * s) - top);

    if (verified && badge != nullptr)
        badge->setTransformToFit (
            nameLabel.getBounds().translated (t, 0).toFloat(),
            juce::RectanglePlacement (juce::RectanglePlacement::xRight | juce::RectanglePlacement::yMid));
}

ProfileSearchResultsView::ProfileSearchResultsView (TavrelMainComponent* window, TavrelManager& managerToUse)
    : mainComponent (window), manager (managerToUse)
{
    addAndMakeVisible (titleLabel);
    busyIndicator.setPercentageDisplay (false);
    busyIndicator.setAlwaysOnTop (true);
    addAndMakeVisible (busyIndicator);
}

ProfileSearchResultsView::~ProfileSearchResultsView() = default;

void ProfileSearchResultsView::setCards (const std::vector<TavrelClient::TavrelEntity>& items)
{
    cards.clear();
    busyIndicator.setVisible (false);
    if (mainComponent == nullptr)
        return;
    std::string previousName;
    for (const auto& item : items)
    {
        if (cards.size() >= maximumCards)
            break;
        // Only neighbours are compared: users A, A, B, A give cards A, B, A.
        const bool sameUser = item.userName == previousName;
        previousName = item.userName;
        if (sameUser)
            continue;
        cards.push_back (std::make_unique<ProfileCard> (item, *mainComponent, manager));
        addAndMakeVisible (*cards.back());
        // Needed because setBounds() skips resized() when the size stays the same, as at scale 1,
        // where the card already measures 147 by 171.
        cards.back()->resized();
    }
    resized();
}

void ProfileSearchResultsView::resized()
{
    const double s = mainComponent != nullptr ? mainComponent->scale : 1.0;
    const int b = mainComponent != nullptr ? mainComponent->baseWidth : 0;

    setFontIfDifferent (titleLabel, CorvaneFonts::interBold (static_cast<float> (21.784 * s)));
    titleLabel.setBounds (juce::Rectangle<int>::leftTopRightBottom (floorToInt (35 * s), floorToInt (9 * s),
                                                                    ceilToInt (190 * s), ceilToInt (30 * s)));

    // 882 is six cards of 147. With b at 1104 the gap is (1032.24 - 882) / 5, about 30, rowWidth
    // is 1032 and the first card starts at 36, the next at 213. Fewer cards keep these places and
    // start at the left.
    const float gap = (0.935f * static_cast<float> (b) - 882.0f) / 5.0f;
    rowWidth = 882 + static_cast<int> (5.0f * gap);
    int j = (b - rowWidth) / 2;
    for (auto& card : cards)
    {
        const int x = floorToInt (j * s);
        const int y = floorToInt (38 * s);
        card->setBounds (x, y, ceilToInt (j * s + ProfileCard::designWidth * s) - x, ceilToInt (209 * s) - y);
        j = static_cast<int> (static_cast<float> (j) + gap + ProfileCard::designWidth);
    }

    const int side = static_cast<int> (34 * s);
    busyIndicator.setSize (side, side);
    busyIndicator.setTopLeftPosition ((getWidth() - busyIndicator.getWidth()) / 2,
                                      (getHeight() - busyIndicator.getHeight() - 100) / 2);
}
