/*
 * Checks the strip of user cards on the Discover search page: which cards a list of items yields,
 * where they sit, how names and badges are drawn, and what a click does. The view under test is
 * the one the rig's window built, so changes to the window's design width and the view switch
 * after a click go through real wiring. Tests fill the view with setCards and then read its cards,
 * labels and bounds directly. Mouse input is simulated by calling a card's listener with hand-made
 * events.
 */
#include "gui/discover/browser/ProfileSearchResultsView.h"
#include "gui/fonts/CorvaneFonts.h"
#include "support/DiscoverRig.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::DiscoverRig;
using corvane::test::makeEntity;
using Rect = juce::Rectangle<int>;

// The running index gives each item its own id, so items differ even when a user name repeats.
// Grouping in the view therefore shows up as a matter of user names alone.
std::vector<TavrelClient::TavrelEntity> itemsBy (const std::vector<std::string>& users)
{
    std::vector<TavrelClient::TavrelEntity> items;
    for (const auto& user : users)
        items.push_back (makeEntity (std::to_string (items.size()), "entity_type_1", user));
    return items;
}

// Returns the text as shown on the cards, after any cutting, in the order the view holds them.
std::vector<std::string> cardNames (const ProfileSearchResultsView& view)
{
    std::vector<std::string> names;
    for (const auto& card : view.cards)
        names.push_back (card->nameLabel.getText().toStdString());
    return names;
}

// Event and original component are the same, and the press time equals the event time. With one
// click and no drag, a listener sees a plain click.
juce::MouseEvent eventOn (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, {}, now, 1, false);
}

// Google Test builds a fresh fixture for each test, so each starts with a new window and a view
// that has not been given cards.
class ProfileSearchResultsTest : public ::testing::Test
{
protected:
    ProfileSearchResultsView& view() { return rig.window->searchResultsView->artistsView; }

    DiscoverRig rig;
};

// A new card starts when the user differs from the item before, so A, A, B, A gives A, B, A and
// the later A gets a second card. The input order matters: nothing is sorted or merged across a
// gap.
TEST_F (ProfileSearchResultsTest, OneCardPerRunOfItemsByOneUserAndAtMostSix)
{
    // The busy indicator shows until the first setCards call, which hides it.
    EXPECT_TRUE (view().busyIndicator.isVisible());
    EXPECT_EQ (view().titleLabel.getText(), "Artists");
    view().setCards (itemsBy ({ "A", "A", "B", "A" }));
    EXPECT_EQ (cardNames (view()), (std::vector<std::string> { "A", "B", "A" }));
    EXPECT_FALSE (view().busyIndicator.isVisible());

    view().setCards (itemsBy ({ "u1", "u2", "u3", "u4", "u5", "u6", "u7", "u8" }));
    EXPECT_EQ (cardNames (view()), (std::vector<std::string> { "u1", "u2", "u3", "u4", "u5", "u6" }));
    for (const auto& card : view().cards)
        EXPECT_TRUE (card->isVisible());

    // Each call replaces the earlier cards, so an empty list clears the six left by the call
    // before.
    view().setCards ({});
    EXPECT_TRUE (view().cards.empty());
}

TEST_F (ProfileSearchResultsTest, CardsAreCentredUnderTheTitle)
{
    view().setSize (1092, 260);
    view().setCards (itemsBy ({ "u1", "u2", "u3", "u4", "u5", "u6" }));
    // Six cards of 147 take 882 of the 1021 pixel row, leaving 139 for five gaps, or 27.8 each.
    // The positions step by 174, which is 147 + 27, so the gap is cut to whole pixels and the last
    // card ends at 1052, four short of the row's end at 1056.
    const int xs[] = { 35, 209, 383, 557, 731, 905 };
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (view().cards[i]->getBounds(), Rect (xs[i], 38, 147, 171)) << i;
    // 93.5 percent of 1092 is 1021.02, cut to 1021; the left edge is (1092 - 1021) / 2 = 35.5, cut
    // to 35.
    EXPECT_EQ (view().rowWidth, 1021);
    EXPECT_EQ (view().titleLabel.getBounds(), Rect (35, 9, 155, 21));
    EXPECT_EQ (view().titleLabel.getFont(), CorvaneFonts::interBold (21.784f));
    EXPECT_EQ (view().busyIndicator.getWidth(), 34);

    // A narrower design width: the gap is (935 - 882) / 5 and the row starts at (1000 - 935) / 2.
    rig.window->baseWidth = 1000;
    // The layout reads the design width when it runs, so the new value needs this explicit call.
    // The view itself is still 1092 wide: centring in that would put the first card at 78, not 32.
    view().resized();
    EXPECT_EQ (view().rowWidth, 935);
    EXPECT_EQ (view().cards[0]->getX(), 32);
    EXPECT_EQ (view().cards[1]->getX(), static_cast<int> (32 + 10.6f + 147));
    rig.window->baseWidth = TavrelMainComponent::unscaledWidth;
}

TEST_F (ProfileSearchResultsTest, LongNamesAreCutAfterTwentyFourBytesOnACharacterBoundary)
{
    const std::string thirty (30, 'n');
    // This name is 29 bytes long. Bytes 24 and 25 form one character, so a plain cut after 24
    // would keep half of it; the cut backs up to 23 bytes instead.
    const std::string accented = std::string (23, 'a') + "\xc3\xab" + "bbbb"; // the cut falls inside the "e"
    view().setCards (itemsBy ({ thirty, accented, "short" }));
    EXPECT_EQ (cardNames (view())[0], std::string (24, 'n') + "...");
    EXPECT_EQ (view().cards[1]->nameLabel.getText(), juce::String (std::string (23, 'a') + "..."));
    // The second argument is an upper limit on the bytes read; the check stops at the terminating
    // zero before that.
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (cardNames (view())[1].c_str(), 100));
    EXPECT_EQ (cardNames (view())[2], "short");
}

TEST_F (ProfileSearchResultsTest, VerifiedUsersGetTheBadgeAndARightAlignedName)
{
    auto items = itemsBy ({ "vera", "nine" });
    // The two values lie on either side of the limit: 10 earns the badge and 9 does not.
    items[0].userCheckmark = 10;
    items[1].userCheckmark = 9;
    view().setSize (1092, 260);
    view().setCards (items);
    auto& verified = *view().cards[0];
    auto& plain = *view().cards[1];
    ASSERT_NE (verified.badge, nullptr);
    EXPECT_TRUE (verified.badge->isVisible());
    EXPECT_EQ (plain.badge, nullptr);
    EXPECT_EQ (verified.nameLabel.getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (plain.nameLabel.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (plain.nameLabel.getBounds(), Rect (0, 149, 147, 13));
    EXPECT_EQ (verified.nameLabel.getFont(), CorvaneFonts::interBold (13.226f));

    const double textWidth = verified.nameLabel.getFont().getStringWidthFloat ("vera");
    // Name and badge are centred as a pair: the label's right edge moves so that right-aligned
    // text ends just before the badge. For a text 30 pixels wide this is 147 - 0.5 * (6 + 147 -
    // 30) = 85.5, cut to 85, so the text spans about 55 to 85.
    const int u = static_cast<int> (147 - 0.5 * (12 / 2 + 147 - textWidth));
    EXPECT_EQ (verified.nameLabel.getBounds(), Rect (0, 149, u, 13));
    // The badge sits right of the name, inside the label's band moved 12 pixels right.
    const auto badgeArea = verified.badge->getBoundsInParent();
    // The extra pixel here and in the bottom check allows for bounds rounded outwards.
    EXPECT_LE (badgeArea.getRight(), u + 12 + 1);
    EXPECT_GE (badgeArea.getY(), 149);
    EXPECT_LE (badgeArea.getBottom(), 162 + 1);
}

TEST_F (ProfileSearchResultsTest, HoverAndPressLightenTheCardAndReleaseOpensTheProfile)
{
    view().setCards (itemsBy ({ "bob" }));
    auto& card = *view().cards[0];
    // The point lies in the name's band near the left edge. A short centred name does not reach
    // it, so the pixel shows the card's background and not text.
    const auto cornerPixel = [&card]
    { return card.createComponentSnapshot (card.getLocalBounds(), false, 1.0f).getPixelAt (4, 150); };
    EXPECT_EQ (cornerPixel().getAlpha(), 0);

    // Brightening 0x1a, which is 26, by 0.15 gives about 55 and by 0.1 about 46. Hover is thus the
    // lighter state, and the two stay apart under the tolerance below.
    const auto fill = [] (float amount) { return juce::Colour (0xff1a1a1a).brighter (amount); };
    // Image pixels are stored multiplied by their alpha. At alpha 0x33, or 51, one stored step is
    // 255 / 51 = 5 colour levels, so an exact comparison would fail on rounding.
    const auto near = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 3 && std::abs (a.getGreen() - b.getGreen()) <= 3
               && std::abs (a.getBlue() - b.getBlue()) <= 3;
    };
    card.mouseListener.mouseEnter (eventOn (card));
    auto pixel = cornerPixel();
    EXPECT_EQ (pixel.getAlpha(), 0x33);
    EXPECT_TRUE (near (pixel, fill (0.15f))) << pixel.toDisplayString (true);

    // The pointer is still over the card, so this also shows that the pressed colour wins over the
    // hover colour.
    card.mouseListener.mouseDown (eventOn (card));
    pixel = cornerPixel();
    EXPECT_EQ (pixel.getAlpha(), 0x33);
    EXPECT_TRUE (near (pixel, fill (0.1f))) << pixel.toDisplayString (true);

    card.mouseListener.mouseUp (eventOn (card));
    EXPECT_FALSE (card.mouseListener.isDown);
    // The profile opens on release, and the user name is left in the window as pending for the
    // profile view.
    EXPECT_EQ (rig.window->currentView, TavrelMainComponent::UserProfile);
    EXPECT_EQ (rig.window->pendingUserName, std::optional<std::string> ("bob"));

    card.mouseListener.mouseExit (eventOn (card));
    EXPECT_FALSE (card.mouseListener.isOver);
    EXPECT_EQ (cornerPixel().getAlpha(), 0);
}
} // namespace
