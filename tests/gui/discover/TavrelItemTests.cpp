/*
 * Checks a Discover card: its count format, texts and toggles, the place of its buttons, the
 * audition light and its answer to the mouse. Cards are built from test entities on the rig and
 * given a size, which lays out their children, so bounds can be read without showing the card. The
 * tests with a pointer put the card at the origin of a window of the same size, so card and window
 * coordinates agree. Audition broadcasts arrive through the message loop and are waited for.
 */
#include "gui/fonts/CorvaneFonts.h"
#include "support/DiscoverRig.h"
#include "support/gui/PeerMouse.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::DiscoverRig;
using corvane::test::makeEntity;
using Rect = juce::Rectangle<int>;

TEST (TavrelItemCount, ShortTextsRoundDown)
{
    // Digits are cut off, not rounded: 1550 gives 1.5k and 9999 gives 9.9k, not 10.0k. One decimal
    // is kept below ten units and none from there on, so 10000 is 10k, and 999999 stays at 999k
    // instead of reaching 1.0M. Negative counts are written out in full.
    const std::pair<int, const char*> cases[] = {
        { 0, "0" },          { 999, "999" },      { 1000, "1.0k" },      { 1550, "1.5k" },    { 9999, "9.9k" },
        { 10000, "10k" },    { 123456, "123k" },  { 999999, "999k" },    { 1000000, "1.0M" }, { 2560000, "2.5M" },
        { 9999999, "9.9M" }, { 10000000, "10M" }, { 123456789, "123M" }, { -5, "-5" },        { -123456, "-123456" },
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ (TavrelItemBase::formatCount (count), text) << count;
}

class TavrelItemTest : public ::testing::Test
{
protected:
    std::unique_ptr<TavrelItem> card (TavrelClient::TavrelEntity entity, int width = 684, int height = 150)
    {
        auto item = std::make_unique<TavrelItem> (std::move (entity), *rig.manager, *rig.window);
        item->setSize (width, height);
        return item;
    }

    DiscoverRig rig;
};

TEST_F (TavrelItemTest, ShowsTheItemAuthorTypeAndCounts)
{
    auto entity = makeEntity ("t1", "entity_type_1", "bob");
    entity.bookmarked = true;
    entity.downloaded = true;
    const auto item = card (entity);
    EXPECT_EQ (item->getName(), "Item t1");
    EXPECT_EQ (item->nameLabel.getText(), "Item t1");
    EXPECT_EQ (item->nameLabel.getTooltip(), "Item t1");
    EXPECT_EQ (item->authorLabel.getText(), "bob");
    EXPECT_EQ (item->downloadsLabel.getText(), "1.2k");
    EXPECT_EQ (item->typeLabel.getText(), "Amp + Cab");
    EXPECT_EQ (item->detailsEditor.getText(), "About entity_type_1");
    // The details text is held but given no area, so the card does not show it.
    EXPECT_EQ (item->detailsEditor.getBounds(), Rect());
    EXPECT_TRUE (item->bookmarkButton.getToggleState());
    EXPECT_TRUE (item->downloadButton.getToggleState());
    EXPECT_TRUE (item->downloadButton.greenWhenOn);
    EXPECT_FALSE (item->bookmarkButton.greenWhenOn);
    // A click must not flip these buttons by itself; the toggle state shows what the entity says,
    // such as the two flags set above.
    for (auto* button : { &item->bookmarkButton, &item->downloadButton, &item->auditionButton, &item->deleteButton })
        EXPECT_FALSE (button->getClickingTogglesState());
    EXPECT_EQ (item->nameLabel.findColour (juce::Label::textColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ (item->authorLabel.findColour (juce::Label::textColourId).getARGB(), 0xffaeaeaeu);
    EXPECT_EQ (item->typeLabel.findColour (juce::Label::textColourId).getARGB(), 0xffaeaeaeu);

    // A type with no known name leaves the label empty rather than showing the raw type.
    EXPECT_EQ (card (makeEntity ("x", "entity_type_99"))->typeLabel.getText(), "");
}

TEST_F (TavrelItemTest, DownloadButtonAndTextFollowTheWidth)
{
    const auto full = card (makeEntity ("t1"), 684, 150);
    EXPECT_EQ (full->downloadButton.getBounds(), Rect (612, 37, 46, 46));
    EXPECT_EQ (full->bookmarkButton.getBounds(), Rect (556, 37, 46, 46));
    EXPECT_FLOAT_EQ (full->nameLabel.getFont().getHeight(), 23.34f);
    EXPECT_FLOAT_EQ (full->downloadsLabel.getFont().getHeight(), 20.617f);
    EXPECT_EQ (full->nameLabel.getFont().getTypefacePtr(), CorvaneFonts::getInterBoldTypeface());
    EXPECT_EQ (full->downloadsLabel.getFont().getTypefacePtr(), CorvaneFonts::getInterRegularTypeface());
    const auto half = card (makeEntity ("t1"), 342, 75);
    // At full size the button runs from 37 to 83, and the halves are 18.5 and 41.5. The box
    // expected here runs from 18 to 42, so it covers both half pixels and is one pixel taller than
    // wide.
    EXPECT_EQ (half->downloadButton.getBounds(), Rect (306, 18, 23, 24));
    // The downloads count is centred under its button.
    EXPECT_EQ (full->downloadsLabel.getBounds().getCentreX(), full->downloadButton.getBounds().getCentreX());
}

// One kind of card and the slots its buttons should take. Slots are 56 pixels apart and counted
// from the right, starting at 0: download at 604, bookmark at 548, then 492 for slot 2 and 436 for
// slot 3. These positions leave out the offset of 8 that the test adds.
struct SlotCase
{
    const char* name;
    const char* entityType;
    bool belongs;
    bool audition;       // a child at slot 2
    int folderSlotLeft;  // -1: no folder button
    int deleteSlotLeft;  // -1: no delete button shown
    int textColumnRight; // right edge of the name line
};

class TavrelItemSlots : public TavrelItemTest, public ::testing::WithParamInterface<SlotCase>
{
};

TEST_P (TavrelItemSlots, ButtonsFillTheSlotsFromTheRight)
{
    const auto& expected = GetParam();
    auto entity = makeEntity ("i", expected.entityType);
    entity.belongs = expected.belongs;
    // Three children are given to every kind, so a folder button has to come from the type and not
    // from having children.
    entity.childrenPresets.resize (3);
    const auto item = card (entity);
    const int g = 8;
    EXPECT_EQ (item->auditionButton.getParentComponent() == item.get(), expected.audition);
    // Checked for every kind: the button is laid out at slot 2 even where it is not added to the
    // card, so its parent, not its place, tells whether it is used.
    EXPECT_EQ (item->auditionButton.getX(), 492 + g);
    EXPECT_EQ (item->folderButton != nullptr, expected.folderSlotLeft >= 0);
    if (item->folderButton != nullptr)
    {
        EXPECT_EQ (item->folderButton->getX(), expected.folderSlotLeft + g);
        EXPECT_EQ (item->tracesLabel.getParentComponent(), item.get());
        EXPECT_EQ (item->tracesLabel.getText(), "3");
        EXPECT_EQ (item->tracesLabel.getBounds().getCentreX(), item->folderButton->getBounds().getCentreX());
    }
    EXPECT_EQ (item->deleteButton.isVisible(), expected.deleteSlotLeft >= 0);
    if (expected.deleteSlotLeft >= 0)
    {
        EXPECT_EQ (item->deleteButton.getX(), expected.deleteSlotLeft + g);
    }
    EXPECT_EQ (item->nameLabel.getX(), 115 + g);
    // The name ends where the leftmost used slot begins. An own pack has its folder at 492 and
    // delete at 436, so the name ends at 436; another user's pack has no delete button and the
    // name runs on to 492.
    EXPECT_EQ (item->nameLabel.getRight(), expected.textColumnRight + g);
}

// GoogleTest puts the returned name into the test's name, so it has to be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P (Kinds, TavrelItemSlots,
                          ::testing::Values (SlotCase { "OwnTrace", "entity_type_1", true, true, -1, 436, 436 },
                                             SlotCase { "OthersTrace", "entity_type_1", false, true, -1, -1, 492 },
                                             SlotCase { "OwnStomp", "entity_type_2", true, false, -1, 492, 492 },
                                             SlotCase { "OwnPack", "folder_type", true, false, 492, 436, 436 },
                                             SlotCase { "OthersPack", "folder_type", false, false, 492, -1, 492 }),
                          [] (const ::testing::TestParamInfo<SlotCase>& info)
                          { return std::string (info.param.name); });

TEST_F (TavrelItemTest, AuditionBroadcastLightsOnlyTheAuditionedItem)
{
    const auto first = card (makeEntity ("t1"));
    const auto second = card (makeEntity ("t2"));
    rig.window->notifyTraceLoaded ("t1");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return first->auditionButton.getToggleState(); }));
    // Gives a wrong light on the second card time to appear before its absence is checked.
    DiscoverRig::pump (50);
    EXPECT_FALSE (second->auditionButton.getToggleState());

    // This names the second card's item but under another prefix, so the first card must ignore
    // it; the real notice for t2 further down is what puts its light out.
    first->actionListenerCallback ("somethingElse:t2");
    EXPECT_TRUE (first->auditionButton.getToggleState());
    rig.window->notifyTraceLoaded ("t2");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return second->auditionButton.getToggleState(); }));
    EXPECT_FALSE (first->auditionButton.getToggleState());
}

TEST_F (TavrelItemTest, CardIsDarkAndBrightensUnderTheMouse)
{
    corvane::test::PeerMouseWindow window ({ 100, 100, 684, 150 });
    const auto item = card (makeEntity ("t1"));
    window.addAndMakeVisible (*item);
    // Draws the card into a new image on each call, so the colour follows the hover state of that
    // moment.
    const auto pixel = [&item] (int x, int y)
    { return item->createComponentSnapshot (item->getLocalBounds()).getPixelAt (x, y); };

    // Ground of the card, clear of the picture, texts and buttons; nothing outside its margin.
    EXPECT_EQ (pixel (300, 140).getARGB(), 0xff1a1a1au);
    EXPECT_EQ (pixel (2, 2).getAlpha(), 0);
    window.hover ({ 300.0f, 140.0f });
    corvane::test::PeerMouseWindow::pump();
    EXPECT_EQ (pixel (300, 140).getARGB(), 0xff1e1e1eu);

    // The author's picture is a dark circle centred on the left.
    const auto picture = item->userImageButton.getBounds();
    EXPECT_EQ (picture, Rect (27, 37, 75, 75));
    EXPECT_EQ (pixel (picture.getCentreX(), picture.getY() + 4).getARGB(), 0xff222222u);
}

TEST_F (TavrelItemTest, AuthorNameAndPictureOpenTheProfile)
{
    corvane::test::PeerMouseWindow window ({ 100, 100, 684, 150 });
    const auto item = card (makeEntity ("t1", "entity_type_1", "bob"));
    window.addAndMakeVisible (*item);
    const auto author = item->authorLabel.getBounds().getCentre().toFloat();
    const auto textColour = [&item] { return item->authorLabel.findColour (juce::Label::textColourId).getARGB(); };

    window.hover (author);
    EXPECT_EQ (textColour(), 0xff00e000u);
    window.hover ({ 300.0f, 140.0f });
    EXPECT_EQ (textColour(), 0xffaeaeaeu);
    window.click (author);
    EXPECT_EQ (rig.window->currentView, TavrelMainComponent::UserProfile);
    EXPECT_EQ (rig.window->pendingUserName, std::optional<std::string> ("bob"));
    // The profile's listing loads behind a modal "Loading" window, which brings the Discover window to
    // the front; the pointer reaches the card again once it has gone and the card's window is in front.
    ASSERT_TRUE (DiscoverRig::waitUntil (
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    window.toFront (false);
    DiscoverRig::pump (50);

    // Cleared so that the name found at the end has to come from the second click and not from the
    // first.
    rig.window->pendingUserName.reset();
    const auto picture = item->userImageButton.getBounds().getCentre().toFloat();
    window.hover (picture);
    EXPECT_EQ (textColour(), 0xff00e000u);
    // JUCE counts clicks close in time as one multiple click; moving the window's time on by 1000
    // keeps this one apart from the first.
    window.time += 1000;
    window.click (picture);
    EXPECT_EQ (rig.window->pendingUserName, std::optional<std::string> ("bob"));
}
} // namespace
