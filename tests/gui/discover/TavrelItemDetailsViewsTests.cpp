/*
 * Checks the popups that open from a Discover card, one view for a single item and one for a pack.
 * The fixture places the mouse in the rig's window, builds a card, then creates a popup on the
 * heap and keeps just a weak pointer to it. A closed popup is deleted later by the message loop,
 * so the tests close it and pump until that pointer turns null. The wait comes before the next
 * popup is opened, because opening replaces the shared card.
 */
#include "gui/discover/browser/ItemDetailsViews.h"
#include "support/DiscoverRig.h"
#include "support/gui/PeerMouse.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::DiscoverRig;
using corvane::test::makeEntity;
using Rect = juce::Rectangle<int>;

class TavrelItemDetailsTest : public ::testing::Test
{
protected:
    // Some tests end with a popup still open. Cancelling ends its modal state and the pump lets
    // the message loop delete it while the card and the rig it refers to still exist; members are
    // destroyed after this body.
    ~TavrelItemDetailsTest() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        DiscoverRig::pump (50);
    }

    // The popup of the item opened from a card, with the mouse at the given place of the window.
    template <typename Popup>
    juce::Component::SafePointer<Popup> open (const TavrelClient::TavrelEntity& entity,
                                              juce::Point<int> mouse = { 10, 10 })
    {
        // The popup takes its position from the mouse, so the mouse has to be in place before the
        // popup is built; the short pump lets the move be seen first.
        juce::Desktop::setMousePosition (rig.window->localPointToGlobal (mouse));
        DiscoverRig::pump (30);
        owner = std::make_unique<TavrelItem> (entity, *rig.manager, *rig.window);
        // The raw pointer has no owner here: the popup is freed once its modal state has ended,
        // which turns the returned SafePointer null.
        return new Popup (owner.get(), *rig.window, entity, *rig.manager);
    }

    // The text goes to the rig's adapter and not into the entity, so it has to be set before the
    // popup is built.
    TavrelClient::TavrelEntity described (const std::string& description)
    {
        rig.adapter->description = description;
        return makeEntity ("t1");
    }

    TavrelClient::TavrelEntity packNamed (std::vector<std::string> names)
    {
        auto pack = makeEntity ("p1", "folder_type");
        for (size_t i = 0; i < names.size(); ++i)
            pack.childrenPresets.push_back (
                { juce::String ("c" + juce::String (i)).toStdString(), names[i], "entity_type_1" });
        return pack;
    }

    DiscoverRig rig;
    // Declared after the rig and so destroyed before it, as the card is built on the rig's manager
    // and window.
    std::unique_ptr<TavrelItem> owner;
};

TEST_F (TavrelItemDetailsTest, SingleItemTextHeadingAndSize)
{
    struct Case
    {
        const char* description;
        const char* heading;
        const char* shown;
        int height;
    };
    // A line whose value is blank is dropped, and if nothing is left the heading says so and the
    // text stays empty. In the third case the Instrument line goes and the other two each end in a
    // newline. The height grows with the lines left: 124 for none, 28 more for two, 71 more for
    // five.
    const Case cases[] = {
        { "", "No details available.", "", 124 },
        { "Instrument: \nAmp: \n", "No details available.", "", 124 },
        { "Type: Amp\nInstrument: \nNote: warm", "Trace Details:", "Type: Amp\nNote: warm\n", 152 },
        { "A: 1\nB: 2\nC: 3\nD: 4\nE: 5\n", "Trace Details:", "A: 1\nB: 2\nC: 3\nD: 4\nE: 5\n", 195 },
    };
    for (const auto& c : cases)
    {
        const auto popup = open<TavrelItemDetailsView> (described (c.description));
        ASSERT_NE (popup, nullptr);
        EXPECT_EQ (popup->detailsHeadingLabel.getText(), c.heading) << c.description;
        EXPECT_EQ (popup->detailsTextEditor.getText(), c.shown) << c.description;
        EXPECT_EQ (popup->getWidth(), 340);
        EXPECT_EQ (popup->getHeight(), c.height) << c.description;
        EXPECT_FALSE (popup->auditionButton.isVisible());
        EXPECT_FALSE (popup->auditionButton.isEnabled());
        EXPECT_EQ (popup->linkedItem.getComponent(), owner.get());
        EXPECT_TRUE (popup->isCurrentlyModal());
        EXPECT_EQ (popup->getParentComponent(), rig.window.get());
        EXPECT_TRUE (popup->detailsTextEditor.isReadOnly());
        EXPECT_EQ (popup->detailsTextEditor.findColour (juce::TextEditor::textColourId).getARGB(), 0xd1ffffffu);
        EXPECT_EQ (popup->nameLabel.findColour (juce::Label::textColourId).getARGB(), 0xffffffffu);
        // triggerClick posts the click, so the popup still exists on return and its end has to be
        // waited for.
        popup->closeButton.triggerClick();
        ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return popup == nullptr; }));
    }
    EXPECT_EQ (TavrelItemDetailsView::baseHeightFor (2), 191);
}

TEST_F (TavrelItemDetailsTest, PackListsItsTracesSortedUnderTheirCount)
{
    // The names are joined by newlines with none after the last, unlike the text of a single item.
    const auto popup = open<TracePackDetailsView> (packNamed ({ "b", "A", "c" }));
    EXPECT_EQ (popup->detailsTextEditor.getText(), "A\nb\nc");
    EXPECT_EQ (popup->detailsHeadingLabel.getText(), "Pack Items (3):");
    EXPECT_EQ (popup->packItemCount, 3);
    EXPECT_EQ (popup->getBounds().getWidth(), 340);
    EXPECT_EQ (popup->getHeight(), 167);
    ASSERT_NE (popup->folderButton, nullptr);
    EXPECT_FALSE (popup->folderButton->isVisible());
    popup->itemActionCompleted();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return popup == nullptr; }));

    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i)
        many.push_back (("Trace " + juce::String (i)).toStdString());
    // Three names add 43 pixels to the empty height of 124. Twelve at that rate would add 172, yet
    // 140 are expected, so the growth stops at a limit.
    const auto tall = open<TracePackDetailsView> (packNamed (many));
    EXPECT_EQ (tall->getHeight(), 264);
    EXPECT_EQ (tall->detailsHeadingLabel.getText(), "Pack Items (12):");
    tall->itemActionCompleted();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return tall == nullptr; }));

    const auto empty = open<TracePackDetailsView> (packNamed ({}));
    EXPECT_EQ (empty->detailsHeadingLabel.getText(), "Pack Items (0):");
    EXPECT_EQ (empty->getHeight(), 124);
}

TEST_F (TavrelItemDetailsTest, LayoutInDesignUnits)
{
    const auto popup = open<TavrelItemDetailsView> (described ("A: 1\n"));
    // One design unit is 340 / 850 = 0.4 pixels.
    EXPECT_EQ (popup->closeButton.getBounds(), Rect (324, 5, 12, 12));
    // Both labels end at 122 + 194 = 316, and so does the details text further down at 126 + 190.
    EXPECT_EQ (popup->authorLabel.getBounds(), Rect (122, 12, 194, 22));
    EXPECT_EQ (popup->nameLabel.getBounds(), Rect (122, 38, 194, 14));
    EXPECT_EQ (popup->bookmarkButton.getWidth(), 20);
    EXPECT_GT (popup->bookmarkButton.getY(), popup->nameLabel.getBottom());
    EXPECT_EQ (popup->downloadButton.getY(), popup->bookmarkButton.getY());
    EXPECT_GT (popup->downloadButton.getX(), popup->bookmarkButton.getRight());
    EXPECT_FLOAT_EQ (popup->authorLabel.getFont().getHeight(), 52.0f * 0.4f);
    EXPECT_FLOAT_EQ (popup->nameLabel.getFont().getHeight(), 32.0f * 0.4f);
    EXPECT_FLOAT_EQ (popup->downloadsLabel.getFont().getHeight(), 25.0f * 0.4f);
    EXPECT_GT (popup->detailsHeadingLabel.getY(), popup->bookmarkButton.getBottom());
    EXPECT_GT (popup->detailsTextEditor.getY(), popup->detailsHeadingLabel.getBottom());
    EXPECT_EQ (popup->detailsTextEditor.getX(), 126);
    EXPECT_EQ (popup->detailsTextEditor.getWidth(), 190);
}

TEST_F (TavrelItemDetailsTest, PlacedAtTheMouseKeptInsideTheRightAndBottomEdges)
{
    const auto atMouse = open<TavrelItemDetailsView> (described (""), { 100, 120 });
    EXPECT_EQ (atMouse->getPosition(), juce::Point<int> (100, 120));
    atMouse->itemActionCompleted();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return atMouse == nullptr; }));

    // Five pixels from both edges there is no room for a popup 340 wide, so it has to be pushed
    // left and up.
    const auto corner = juce::Point<int> (rig.window->getWidth() - 5, rig.window->getHeight() - 5);
    const auto atCorner = open<TavrelItemDetailsView> (described (""), corner);
    // The margin is 10 k = 8.0000001 pixels (k = 0.8 in single precision), so the integer part of the
    // free space leaves 9 pixels.
    EXPECT_EQ (atCorner->getRight(), rig.window->getWidth() - 9);
    EXPECT_EQ (atCorner->getBottom(), rig.window->getHeight() - 9);
}

TEST_F (TavrelItemDetailsTest, ClickOutsideClosesThePopupAndKeepsTheCard)
{
    const auto popup = open<TavrelItemDetailsView> (described ("A: 1\n"));
    // JUCE calls this when the user clicks outside a modal component, so calling it stands for
    // such a click.
    popup->inputAttemptWhenModal();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return popup == nullptr; }));
    EXPECT_NE (owner, nullptr);
    EXPECT_TRUE (rig.window->isVisible());
}

TEST_F (TavrelItemDetailsTest, CardClickOpensTheMatchingPopup)
{
    const auto single = std::make_unique<TavrelItem> (makeEntity ("t1"), *rig.manager, *rig.window);
    const auto pack = std::make_unique<TavrelItem> (packNamed ({ "x" }), *rig.manager, *rig.window);
    for (auto* card : { single.get(), pack.get() })
    {
        rig.window->addAndMakeVisible (*card);
        card->triggerClick();
        ASSERT_TRUE (DiscoverRig::waitUntil (
            [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }));
        // Index 0 is the front modal component. The wait at the end of the loop makes sure the
        // first card's popup has gone, or it could be mistaken for the second's.
        auto* shown = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        EXPECT_EQ (dynamic_cast<TracePackDetailsView*> (shown) != nullptr, card == pack.get());
        EXPECT_EQ (dynamic_cast<TavrelItemDetailsView*> (shown) != nullptr, card == single.get());
        juce::Component::SafePointer<juce::Component> guard (shown);
        shown->exitModalState (0);
        ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return guard == nullptr; }));
    }
}
} // namespace
