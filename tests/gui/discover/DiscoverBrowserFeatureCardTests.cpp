/*
 * Builds feature cards on a real window and checks their kind, texts, layout, painting and
 * reaction to clicks. The fixture turns item entities into cards on the rig's window and sends
 * mouse events through the editor's peer, so a click takes the route of a real one. Outcomes are
 * read from the card's own members and from what the rig and pack record: browser calls, closes
 * and reloads. Those records add up from click to click, so a test clears them or counts the
 * total.
 */
#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/browser/DiscoverBrowserFeatureCard.h"
#include "gui/discover/browser/LandingPage.h"
#include "support/DetailsFixtures.h"
#include "support/DiscoverRig.h"
#include "support/gui/AlertAnswerer.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::DiscoverRig;
using corvane::test::makeEntity;
using corvane::test::TestPack;
using Rect = juce::Rectangle<int>;

class DiscoverBrowserFeatureCardTest : public ::testing::Test
{
protected:
    // The body runs before the members are destroyed, so the rig still exists while leftover
    // dialogs are dismissed. Cancelling a modal component finishes through the message loop, hence
    // the pump.
    ~DiscoverBrowserFeatureCardTest() override
    {
        // today is static and TextsAndTheirLayout replaces it; without this line its fixed date
        // would reach later tests in the same process.
        DiscoverBrowserFeatureCard::today = FeatureCardText::localToday;
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        DiscoverRig::pump (50);
    }

    static TavrelClient::DiscoverItemEntity traceItem (const std::string& entityType = "entity_type_1")
    {
        TavrelClient::DiscoverItemEntity item;
        item.preset = makeEntity ("t1", entityType, "bob");
        item.title = "Glass Lead";
        return item;
    }

    static TavrelClient::DiscoverItemEntity expansionItem (const std::string& title = "Velvet Drive")
    {
        TavrelClient::DiscoverItemEntity item;
        item.itemType = TavrelClient::DiscoverItemType::downloadablePack;
        item.title = title;
        return item;
    }

    // The caller owns the card; the window merely has it as a child. It is brought to the front so
    // that mouse events land on it and not on a sibling.
    std::unique_ptr<DiscoverBrowserFeatureCard> card (TavrelClient::DiscoverItemEntity item)
    {
        auto made = std::make_unique<DiscoverBrowserFeatureCard> (*rig.window, rig.browser, *rig.manager, item);
        made->setTopLeftPosition (40, 60);
        rig.window->addAndMakeVisible (*made);
        made->toFront (false);
        return made;
    }

    void installPack()
    {
        packs = { &pack };
        rig.window->setArtistPacks (packs);
    }

    // The peer expects editor coordinates, so the local point is converted first. The desktop's
    // mouse position is set to the same spot for code that asks it instead of the event. Time
    // moves on 20 ms per event, so no two share a time stamp.
    void mouseAt (const juce::Component& target, juce::Point<int> local, juce::ModifierKeys buttons = {})
    {
        const auto at = rig.editor->getLocalPoint (&target, local).toFloat();
        juce::Desktop::setMousePosition (rig.editor->localPointToGlobal (at.roundToInt()));
        rig.editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons, 0.0f,
                                                 0.0f, eventTime += 20);
        DiscoverRig::pump();
    }

    // The first event puts the mouse over the target, the second presses, and the third, carrying
    // no button, is the release.
    void clickOn (const juce::Component& target, juce::Point<int> local)
    {
        mouseAt (target, local);
        mouseAt (target, local, juce::ModifierKeys::leftButtonModifier);
        mouseAt (target, local);
    }

    DiscoverRig rig;
    TestPack pack;
    std::vector<ArtistPackInterface*> packs;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};

// corner and xs list the widgets from the right edge inward, at x 137 and then 24 pixels further
// left at 113. Folder therefore sits at 137 on an Expansion card, where it is alone, and at 113 on
// a Pack card, next to Download.
TEST_F (DiscoverBrowserFeatureCardTest, KindDecidesTheWordsAndCornerButtons)
{
    installPack();
    auto packItem = traceItem ("folder_type");
    auto silent = traceItem ("entity_type_2");
    const struct
    {
        TavrelClient::DiscoverItemEntity item;
        int kind;
        std::string kindText;
        std::vector<std::string> corner;
        std::vector<int> xs;
    } cases[] = {
        { traceItem(), DiscoverBrowserFeatureCard::traceCard, "Trace", { "Download", "Audition" }, { 137, 113 } },
        { silent, DiscoverBrowserFeatureCard::traceCard, "Trace", { "Download" }, { 137 } },
        { packItem, DiscoverBrowserFeatureCard::packCard, "Pack", { "Download", "Folder" }, { 137, 113 } },
        { expansionItem(), DiscoverBrowserFeatureCard::expansionCard, "Expansion", { "Folder" }, { 137 } },
    };
    for (const auto& c : cases)
    {
        const auto made = card (c.item);
        EXPECT_EQ (made->getBounds().getWidth(), 163);
        EXPECT_EQ (made->getBounds().getHeight(), 231);
        EXPECT_EQ (made->cardKind, c.kind) << c.kindText;
        EXPECT_EQ (made->kindDateText.getText().toStdString(), c.kindText);
        std::vector<std::string> names;
        std::vector<int> xs;
        for (const auto& widget : made->visibleWidgets)
        {
            names.push_back (widget->getName().toStdString());
            EXPECT_TRUE (widget->isVisible()) << widget->getName();
            EXPECT_EQ (widget->getY(), 206);
            xs.push_back (widget->getX());
        }
        EXPECT_EQ (names, c.corner) << c.kindText;
        EXPECT_EQ (xs, c.xs) << c.kindText;
        EXPECT_FALSE (made->bookmarkButton->isVisible());
        EXPECT_EQ (made->extraButton->isVisible(), c.kind != DiscoverBrowserFeatureCard::traceCard);
    }
}

TEST_F (DiscoverBrowserFeatureCardTest, TextsAndTheirLayout)
{
    installPack();
    // With the date fixed at 1 April 2026, a release on 31 March is one day ago although the month
    // differs.
    DiscoverBrowserFeatureCard::today = [] { return FeatureCardText::CalendarDate { 2026, 4, 1 }; };
    auto item = traceItem();
    // 25 characters in 26 bytes, as the accented letter takes two. The cut has to drop that letter
    // whole, since half of it before the dots would be broken UTF-8.
    item.title = std::string (23, 'x') + "\xc3\xa9" + "z";
    item.showReleaseDate = true;
    item.releaseDate = "2026-03-31T10:00:00";
    const auto made = card (item);
    EXPECT_EQ (made->titleText.getText(), juce::String (std::string (23, 'x') + "..."));
    EXPECT_EQ (made->kindDateText.getText(), juce::String::fromUTF8 ("Trace \xe2\x80\xa7 1 day ago"));
    EXPECT_EQ (made->authorText.getText(), "bob");
    EXPECT_EQ (made->titleText.getBounds(), Rect (6, 164, 163, 13));
    EXPECT_EQ (made->kindDateText.getBounds(), Rect (6, 210, 163, 11));
    EXPECT_EQ (made->authorText.getPosition(), juce::Point<int> (6, 181));
    // These two labels must let the mouse through, or a click on the text would not reach the
    // card. The author label is left out because it reacts to the mouse itself.
    for (const auto* label : { &made->titleText, &made->kindDateText })
    {
        bool self = true, children = true;
        label->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
    }
    EXPECT_EQ (made->titleText.findColour (juce::Label::textColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ (made->authorText.findColour (juce::Label::textColourId).getARGB(), 0x80ffffffu);

    // An Expansion card shows its installed pack's artist; without one nobody.
    EXPECT_EQ (card (expansionItem())->authorText.getText(), "Mara Quill");
    EXPECT_EQ (card (expansionItem ("Elsewhere"))->authorText.getText(), "");
}

// Left and top round down, right and bottom round up. A corner widget 22 pixels wide at x 137 runs
// from 171.25 to 198.75, which becomes 171 to 199, so 28 wide. The title at x 6, 163 wide, runs
// from 7.5 to 211.25 and becomes 7 to 212, so 205 wide.
TEST_F (DiscoverBrowserFeatureCardTest, ScaledLayoutRoundsOutward)
{
    rig.window->scale = 1.25;
    const auto made = card (traceItem ("folder_type"));
    made->resized();
    EXPECT_EQ (made->visibleWidgets[0]->getBounds(), Rect (171, 257, 28, 28));
    EXPECT_EQ (made->visibleWidgets[1]->getBounds(), Rect (141, 257, 28, 28));
    EXPECT_EQ (made->titleText.getBounds(), Rect (7, 205, 205, 17));
}

TEST_F (DiscoverBrowserFeatureCardTest, AuthorLabelAndPressedOverlayFollowTheMouse)
{
    const auto made = card (traceItem());
    const auto colour = [&made] { return made->authorText.findColour (juce::Label::textColourId).getARGB(); };
    mouseAt (*made, { 80, 100 });
    EXPECT_TRUE (made->hovering);
    // The label is a child of the card, and in JUCE the parent gets a mouse exit when the mouse
    // enters a child; hovering has to stay true all the same.
    mouseAt (made->authorText, { 2, 2 });
    EXPECT_EQ (colour(), 0xff00e000u);
    EXPECT_TRUE (made->hovering);
    mouseAt (*made, { 80, 100 });
    EXPECT_EQ (colour(), 0xffb0b0b0u);

    // (80, 200) lies below the title, above the date line and left of the corner buttons, so the
    // pixel shows the ground.
    const auto pixel = [&made]
    { return made->createComponentSnapshot (made->getLocalBounds(), true, 1.0f).getPixelAt (80, 200).getARGB(); };
    // Under the mouse the ground is 2 % brighter; held, it darkens; the mouse gone, it is plain.
    const auto ground = juce::Colour (DiscoverBrowserFeatureCard::cardColour);
    EXPECT_EQ (pixel(), juce::Colour (0xff1e1e1e).getARGB());
    made->pressed = true;
    EXPECT_EQ (pixel(), juce::Colour (0xff1e1e1e).overlaidWith (juce::Colour (0x39000000)).getARGB());
    made->hovering = false;
    EXPECT_EQ (pixel(), ground.getARGB());
    made->pressed = false;
}

// A click opens the pack and closes the window just when the pack is loaded and has at least one
// preset.
TEST_F (DiscoverBrowserFeatureCardTest, ExpansionClickFollowsThePackLoadState)
{
    installPack();
    const struct
    {
        int32_t state;
        std::vector<std::string> presets;
        std::vector<std::string> calls;
        int closes;
    } cases[] = {
        { ArtistPackInterface::loaded, { "One" }, { "pack:Velvet Drive" }, 1 },
        { ArtistPackInterface::loading, { "One" }, {}, 0 },
        { ArtistPackInterface::loaded, {}, {}, 0 },
        { ArtistPackInterface::notLoaded, { "One" }, {}, 0 },
    };
    for (const auto& c : cases)
    {
        pack.state = c.state;
        pack.presets = c.presets;
        // A case that opened the pack left the window hidden, and a hidden window would not take
        // the next click.
        rig.window->setVisible (true);
        const auto made = card (expansionItem());
        rig.browser.calls.clear();
        rig.closes = 0;
        clickOn (*made, { 80, 100 });
        EXPECT_EQ (rig.browser.calls, c.calls) << c.state;
        EXPECT_EQ (rig.closes, c.closes) << c.state;
        EXPECT_EQ (rig.window->isVisible(), c.closes == 0) << c.state;
        EXPECT_FALSE (made->pressed);
    }

    // No installed pack of that name: the card and its Folder do nothing.
    rig.window->setVisible (true);
    pack.state = ArtistPackInterface::loaded;
    const auto orphan = card (expansionItem ("Elsewhere"));
    rig.browser.calls.clear();
    clickOn (*orphan, { 80, 100 });
    // triggerClick posts a message instead of clicking at once; without the pump after it, the
    // checks would run before the button acts.
    orphan->extraButton->triggerClick();
    DiscoverRig::pump();
    EXPECT_TRUE (rig.browser.calls.empty());
    EXPECT_EQ (AlertAnswerer::findAlert(), nullptr);
}

TEST_F (DiscoverBrowserFeatureCardTest, AFailedExpansionReloadsAndOpensOnYes)
{
    installPack();
    pack.state = ArtistPackInterface::failed;
    const auto made = card (expansionItem());
    {
        // The answerer is made before the click so that it is waiting when the alert appears. It
        // ends with the block, before the Yes answerer starts.
        AlertAnswerer no ("No");
        clickOn (*made, { 80, 100 });
        ASSERT_TRUE (no.wait());
        EXPECT_EQ (no.message, ArtistPackItemBase::reloadQuestion);
        EXPECT_EQ (pack.reloads, 0);
        EXPECT_TRUE (rig.browser.calls.empty());
    }
    AlertAnswerer yes ("Yes");
    clickOn (*made, { 80, 100 });
    ASSERT_TRUE (yes.wait());
    EXPECT_EQ (pack.reloads, 1);
    EXPECT_EQ (rig.closes, 1);
    EXPECT_EQ (rig.browser.calls, std::vector<std::string> { "pack:Velvet Drive" });
}

TEST_F (DiscoverBrowserFeatureCardTest, HeaderPlacesSixCardsInARow)
{
    for (const double scale : { 1.0, 1.25 })
    {
        rig.window->scale = scale;
        DiscoverBrowserHeaderView header (*rig.window, *rig.manager, rig.browser);
        for (int i = 0; i < 6; ++i)
            header.cards.push_back (std::make_unique<juce::Component>());
        header.setSize (1092, 400);
        header.resized();
        const int expected[] = { 30, 203, 376, 549, 722, 895 };
        for (int i = 0; i < 6; ++i)
        {
            const auto bounds = header.cards[static_cast<size_t> (i)]->getBounds();
            EXPECT_EQ (bounds, juce::Rectangle<double> (expected[i] * scale, 54 * scale, 163 * scale, 231 * scale)
                                   .getSmallestIntegerContainer())
                << i << " at " << scale;
        }
        EXPECT_EQ (header.titleLabel.getText(), "New releases");
        EXPECT_EQ (header.statusLabel.getText(), "Loading...");
        EXPECT_EQ (header.statusLabel.getY(), static_cast<int> (162 * scale));
        EXPECT_TRUE (header.loading);
    }
    EXPECT_EQ (DiscoverBrowserHeaderView::cardX (5) + 163, 1058);
}
} // namespace
