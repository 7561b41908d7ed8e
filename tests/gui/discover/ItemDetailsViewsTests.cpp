/*
 * Opens the trace, pack and artist pack popups over a Discover window and checks their texts,
 * sizes, placement, closing and the effects of their buttons. Popups are created with a bare new,
 * become modal and are deleted after they are dismissed; tests see this when a SafePointer turns
 * null. Closing, clicks and server answers run through the message loop, so tests pump or wait for
 * a condition before they rely on the result. The fixture also puts the pointer at a known place,
 * because popups open where the mouse is.
 */
#include "gui/discover/browser/ItemDetailsViews.h"
#include "services/product/ProductAdapterFixture.h"
#include "support/DetailsFixtures.h"
#include "support/DiscoverRig.h"
#include "support/gui/AlertAnswerer.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::DiscoverRig;
using corvane::test::makeEntity;
using corvane::test::StandInReply;
using corvane::test::TestPack;
using Rect = juce::Rectangle<int>;

// The var holds a counted reference to the object, which is freed with the last var that shares
// it, so the bare new needs no delete here.
juce::var metadataOf (std::initializer_list<std::pair<const char*, const char*>> entries)
{
    auto* object = new juce::DynamicObject();
    for (const auto& [key, value] : entries)
        object->setProperty (key, value);
    return juce::var (object);
}

// Sets the preset alone; the other members keep their defaults.
TavrelClient::DiscoverItemEntity itemOf (const TavrelClient::TavrelEntity& preset)
{
    TavrelClient::DiscoverItemEntity item;
    item.preset = preset;
    return item;
}

// The popups over the Discover window, whose metadata texts come from the real product adapter.
class ItemDetailsViewTest : public corvane::test::ProductAdapterTest
{
protected:
    ItemDetailsViewTest()
    {
        // The adapter is held by the base fixture, whose members outlive `rig`, so this bare
        // pointer is not left behind by member destruction order.
        rig.adapter->product = adapter.get();
        pointAt ({ 40, 30 });
    }
    ~ItemDetailsViewTest() override
    {
        // Popups that a test left open are dismissed here. The pump lets them be deleted while the
        // window they sit on still exists, since `rig` is destroyed only after this body has run.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        DiscoverRig::pump (50);
    }

    // The pointer at a point of the Discover window.
    void pointAt (juce::Point<int> local)
    {
        // The pointer is moved through the operating system, so its new position is polled until
        // JUCE reports it. The outcome of the wait is not checked: a pointer that did not arrive
        // shows up later as wrong popup bounds.
        juce::Desktop::setMousePosition (rig.window->localPointToGlobal (local));
        DiscoverRig::waitUntil (
            [&]
            {
                return rig.window
                           ->getLocalPoint (nullptr,
                                            juce::Desktop::getInstance().getMainMouseSource().getScreenPosition())
                           .roundToInt()
                       == local;
            },
            1000);
    }

    // The window takes the card only as a hidden child. Ownership goes to the caller, who can
    // delete the card while a popup is still linked to it; the card then leaves the window by
    // itself.
    std::unique_ptr<FeatureCardBase> owner (const TavrelClient::TavrelEntity& preset)
    {
        auto card = std::make_unique<FeatureCardBase> (*rig.window, *rig.manager, itemOf (preset));
        rig.window->addChildComponent (*card);
        return card;
    }

    DiscoverRig rig;
};

// Metadata with an empty value is dropped together with its label. When nothing remains, the
// heading changes and the height is 124. Each further line of text adds 14 pixels: one line gives
// 139 and three give 139 + 2 x 14 = 167.
TEST_F (ItemDetailsViewTest, TraceDetailsShowTheCleanedMetadata)
{
    const struct
    {
        juce::var metadata;
        const char* text;
        const char* heading;
        int height;
    } cases[] = {
        { metadataOf ({ { "TraceType", "Amp" }, { "InstrumentType", "" }, { "Notes", "" } }), "Type: Amp\n",
          "Trace Details:", 139 },
        { metadataOf ({ { "TraceType", "" }, { "Notes", "" } }), "", "No details available.", 124 },
        { metadataOf ({ { "TraceType", "Amp" }, { "InstrumentType", "Bass" }, { "Notes", "Round" } }),
          "Type: Amp\nInstrument: Bass\nNotes: Round\n", "Trace Details:", 167 },
    };
    for (const auto& c : cases)
    {
        auto preset = makeEntity ("t1");
        preset.entityMetadata = c.metadata;
        preset.userName = "bob";
        const juce::Component::SafePointer<FeatureCardTraceDetailsView> popup (
            new FeatureCardTraceDetailsView (nullptr, *rig.window, itemOf (preset), *rig.manager));
        ASSERT_NE (popup, nullptr);
        EXPECT_EQ (popup->detailsEditor.getText(), c.text);
        EXPECT_EQ (popup->detailsLabel.getText(), c.heading);
        EXPECT_EQ (popup->getBounds().getWidth(), 340);
        EXPECT_EQ (popup->getHeight(), c.height) << c.text;
        EXPECT_EQ (popup->titleLabel.getText(), "bob");
        EXPECT_EQ (popup->subtitleLabel.getText(), "Item t1");
        EXPECT_TRUE (popup->isCurrentlyModal());
        EXPECT_TRUE (popup->bookmarkButton->isVisible());
        EXPECT_TRUE (popup->downloadButton->isVisible());
        EXPECT_FALSE (popup->auditionButton->isVisible());
        EXPECT_FALSE (popup->auditionButton->isEnabled());
        // One design unit is 0.4 pixels here: the title row, the buttons and the heading.
        EXPECT_EQ (popup->titleLabel.getBounds(), Rect (122, 12, 194, 22));
        EXPECT_EQ (popup->bookmarkButton->getY(), 56);
        // 224 x 0.4 = 89.6; less 0.5 that is 89.1, which rounds to 89. Rounding without the
        // subtraction would give 90.
        EXPECT_EQ (popup->detailsLabel.getY(), juce::roundToInt (224 * 0.4 - 0.5));
        popup->closeButton.triggerClick();
        // The click is posted, so the popup is still alive right after it. Waiting for the
        // deletion also keeps the next case from opening over this popup.
        ASSERT_TRUE (DiscoverRig::waitUntil ([&popup] { return popup == nullptr; }));
    }
}

TEST_F (ItemDetailsViewTest, PackDetailsListTheSortedNames)
{
    auto pack = makeEntity ("p1", "folder_type");
    for (const char* name : { "beta", "Alpha", "gamma" })
        pack.childrenPresets.push_back ({ "c", name, "entity_type_1" });
    auto* popup = new FeatureCardTracePackDetailsView (nullptr, *rig.window, itemOf (pack), *rig.manager);
    // The children were added as beta, Alpha, gamma. The names are joined by line breaks with none
    // after the last, unlike the trace text, where each line ends in one.
    EXPECT_EQ (popup->detailsEditor.getText(), "Alpha\nbeta\ngamma");
    EXPECT_EQ (popup->detailsLabel.getText(), "Pack Items (3)");
    EXPECT_EQ (popup->itemCount, 3);
    // The two casts truncate in turn: 418 x 0.5 = 209, then 209 x 0.8 = 167.2, which gives 167.
    EXPECT_EQ (popup->getHeight(), static_cast<int> (static_cast<int> ((105 + 313) * 0.5) * 0.8f));
    popup->exitModalState (0);

    // Keeps the three earlier children and appends nine entries named x. The longer list raises
    // the height from 167 to 264 while the width stays the same.
    pack.childrenPresets.resize (12, { "c", "x", "entity_type_1" });
    // This popup is still open when the test ends; the fixture's destructor dismisses it.
    auto* twelve = new FeatureCardTracePackDetailsView (nullptr, *rig.window, itemOf (pack), *rig.manager);
    EXPECT_EQ (twelve->getBounds().getWidth(), 340);
    EXPECT_EQ (twelve->getHeight(), 264);
    EXPECT_EQ (twelve->detailsLabel.getText(), "Pack Items (12)");
}

// Both popup types must open without a preset. The heading is then empty, unlike a trace with
// blank metadata, which says that no details are available; the height is 124 in both situations.
TEST_F (ItemDetailsViewTest, AnItemWithoutAPresetShowsNothingToActOn)
{
    for (const bool pack : { false, true })
    {
        const TavrelClient::DiscoverItemEntity empty;
        FeatureCardDetailsViewBase* popup = nullptr;
        if (pack)
            popup = new FeatureCardTracePackDetailsView (nullptr, *rig.window, empty, *rig.manager);
        else
            popup = new FeatureCardTraceDetailsView (nullptr, *rig.window, empty, *rig.manager);
        EXPECT_EQ (popup->detailsEditor.getText(), "");
        EXPECT_EQ (popup->detailsLabel.getText(), "");
        EXPECT_EQ (popup->titleLabel.getText(), "");
        EXPECT_FALSE (popup->bookmarkButton->isVisible());
        EXPECT_FALSE (popup->downloadButton->isVisible());
        EXPECT_EQ (popup->getHeight(), 124);
        // triggerClick does not look at visibility, so hidden buttons can still run their
        // handlers, which then have to cope without a preset. The clicks are posted, so the pump
        // must come before the check that no save dialog was opened.
        popup->bookmarkButton->triggerClick();
        popup->downloadButton->triggerClick();
        DiscoverRig::pump (100);
        EXPECT_EQ (popup->saveDialog, nullptr);
        popup->exitModalState (0);
        DiscoverRig::pump();
    }
}

TEST_F (ItemDetailsViewTest, ArtistPackDetails)
{
    // Declared outside the loop so that it outlives the popups made from it. Only the amp flag
    // differs between the rounds, and of the values checked it changes the kind text alone.
    TestPack pack;
    for (const bool amp : { true, false })
    {
        pack.amp = amp;
        auto* popup = new ArtistPackDetailsView (nullptr, *rig.window, *rig.manager, rig.browser, pack);
        EXPECT_EQ (popup->kindLabel.getText(), amp ? "Amp Expansion" : "Artist Expansion");
        EXPECT_EQ (popup->kindLabel.getName(), "Name");
        EXPECT_EQ (popup->authorLabel.getText(), "Mara Quill");
        EXPECT_EQ (popup->authorLabel.getName(), "Author");
        EXPECT_EQ (popup->descriptionLabel.getText(), "Description:");
        EXPECT_EQ (popup->descriptionEditor.getText(), "Warm amps for a long night.");
        EXPECT_FALSE (popup->folderButton->isVisible());
        EXPECT_FALSE (popup->subtitleLabel.isVisible());
        // An empty rectangle means that the name label takes no room in this popup.
        EXPECT_EQ (popup->nameLabel.getBounds(), Rect());
        EXPECT_EQ (popup->getWidth(), 340);
        EXPECT_EQ (popup->getHeight(), 170);
        EXPECT_EQ (popup->kindLabel.getY(), 38);
        const juce::Component::SafePointer<juce::Component> safe (popup);
        popup->closeButton.triggerClick();
        // The popup must be gone before the next round changes the pack's flag.
        ASSERT_TRUE (DiscoverRig::waitUntil ([&safe] { return safe == nullptr; }));
    }
}

// A popup's top left corner sits at the mouse unless the popup would cross the right or bottom
// edge; then only that coordinate is pulled back. In a window 1000 wide with the mouse at 995, x
// becomes 1000 - 340 - 8.0000001 = 651.9999999, cut to 651.
TEST_F (ItemDetailsViewTest, PopupsOpenAtTheMouseInsideTheRightAndBottomEdges)
{
    TestPack pack;
    const int w = rig.window->getWidth();
    const int h = rig.window->getHeight();
    const struct
    {
        juce::Point<int> mouse;
        juce::Point<int> expected;
    } cases[] = {
        { { 40, 30 }, { 40, 30 } },
        { { 3, 2 }, { 3, 2 } },
        { { w - 5, 30 }, { static_cast<int> (w - 340 - 8.0000001), 30 } },
        { { 50, h - 5 }, { 50, static_cast<int> (h - 170 - 8.0000001) } },
    };
    for (const auto& c : cases)
    {
        pointAt (c.mouse);
        auto* popup = new ArtistPackDetailsView (nullptr, *rig.window, *rig.manager, rig.browser, pack);
        EXPECT_EQ (popup->getBounds(), Rect (c.expected.x, c.expected.y, 340, 170)) << c.mouse.toString();
        // The window is the parent, so the bounds above are in window coordinates, the same ones
        // that pointAt takes.
        EXPECT_EQ (popup->getParentComponent(), rig.window.get());
        EXPECT_TRUE (popup->isAlwaysOnTop());
        EXPECT_FALSE (popup->isOpaque());
        EXPECT_NE (popup->dropShadower, nullptr);
        EXPECT_EQ (&popup->getLookAndFeel(), &PopupAlertsLookAndFeel::getInstance());
        popup->dismiss();
        DiscoverRig::pump();
    }
    // The small fraction above 8 makes the cast drop one more pixel, so the gap to the right edge
    // is 9 and not 8.
    EXPECT_EQ (w - (static_cast<int> (w - 340 - 8.0000001) + 340), 9);

    // A larger window scale grows the popup with it.
    rig.window->scale = 1.25;
    // Setting the scale member is followed by this call to resize the window. The pointer is
    // placed afterwards, so that its position is worked out from the window as resized.
    rig.window->setSizeFromBase();
    pointAt ({ 10, 10 });
    const juce::Component::SafePointer<ArtistPackDetailsView> scaled (
        new ArtistPackDetailsView (nullptr, *rig.window, *rig.manager, rig.browser, pack));
    EXPECT_EQ (scaled->getWidth(), 425);
    // 170 x 1.25 = 212.5, which comes out as 213; truncating would give 212.
    EXPECT_EQ (scaled->getHeight(), 213);
    scaled->dismiss();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&scaled] { return scaled == nullptr; }));
}

TEST_F (ItemDetailsViewTest, OutsideClicksCloseAfterTheClickAndKeyboardFocusDoesNot)
{
    TestPack pack;
    juce::TextButton target ("Target");
    int targetClicks = 0;
    target.onClick = [&targetClicks] { ++targetClicks; };
    // The fixture leaves the mouse at (40, 30), so a popup of 340 x 170 ends at (380, 200) and
    // this button lies outside it.
    target.setBounds (700, 500, 80, 30);
    rig.window->addAndMakeVisible (target);

    const juce::Component::SafePointer<ArtistPackDetailsView> popup (
        new ArtistPackDetailsView (nullptr, *rig.window, *rig.manager, rig.browser, pack));
    // Focus changes by the Tab key or from code must leave the popup open. The pump gives any
    // posted close the time to take effect before the check.
    popup->focusOfChildComponentChanged (juce::Component::focusChangedByTabKey);
    popup->focusOfChildComponentChanged (juce::Component::focusChangedDirectly);
    DiscoverRig::pump (100);
    ASSERT_NE (popup, nullptr);

    // The events below go straight to the editor's peer, so the button's centre is converted from
    // its own coordinates to the editor's.
    const auto at = rig.editor->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    auto* peer = rig.editor->getPeer();
    const auto now = juce::Time::currentTimeMillis();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, now);
    // The close click is posted: the popup is still there while the click is handled.
    EXPECT_NE (popup, nullptr);
    // Empty modifiers mean that the mouse button is up again, which completes the click 20 ms
    // after the press.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f, now + 20);
    ASSERT_TRUE (DiscoverRig::waitUntil ([&popup] { return popup == nullptr; }));
    // The popup is modal, so the click that closes it is not passed on to the button under the
    // pointer.
    EXPECT_EQ (targetClicks, 0);

    const juce::Component::SafePointer<ArtistPackDetailsView> second (
        new ArtistPackDetailsView (nullptr, *rig.window, *rig.manager, rig.browser, pack));
    // A focus change caused by a mouse click does close the popup, but again by way of the message
    // loop: it must survive the call itself and disappear later.
    second->focusOfChildComponentChanged (juce::Component::focusChangedByMouseClick);
    EXPECT_NE (second, nullptr);
    ASSERT_TRUE (DiscoverRig::waitUntil ([&second] { return second == nullptr; }));
}

TEST_F (ItemDetailsViewTest, BookmarkInAPopupLightsItsOwnerWhileTheOwnerExists)
{
    rig.server.reply ("/v1/actions/bookmark/t1", StandInReply (200, "{}"));
    auto card = owner (makeEntity ("t1"));
    const juce::Component::SafePointer<FeatureCardTraceDetailsView> popup (
        new FeatureCardTraceDetailsView (card.get(), *rig.window, card->item, *rig.manager));
    popup->bookmarkButton->triggerClick();
    // The answer travels through the server, so the card's button lights some time after the
    // click. Card and popup are separate components, and both have to show the new state.
    ASSERT_TRUE (DiscoverRig::waitUntil ([&card] { return card->bookmarkButton->getToggleState(); }, 10000));
    EXPECT_TRUE (card->item.preset->bookmarked);
    EXPECT_TRUE (popup->bookmarkButton->getToggleState());

    // The owner deleted while the answer is on its way: only the popup follows.
    corvane::test::AnswerGate gate;
    // The gate holds the second answer back. Both clicks use the same path, and the second one
    // turns the bookmark off again.
    corvane::test::replyBehindGate (rig.server, "/v1/actions/bookmark/t1", gate, StandInReply (200, "{}"));
    popup->bookmarkButton->triggerClick();
    ASSERT_TRUE (
        DiscoverRig::waitUntil ([this] { return rig.server.requestsTo ("/v1/actions/bookmark/t1").size() == 2; }));
    // The order matters: the second request must have reached the server before the card is
    // deleted, and the card must be gone before the gate opens. Otherwise the answer would not
    // arrive at a popup whose owner has vanished.
    card.reset();
    gate.open();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&popup] { return ! popup->bookmarkButton->getToggleState(); }, 10000));
    // The link becomes null when the card is deleted and does not keep the old address, so the
    // popup can tell that its owner is gone.
    EXPECT_EQ (popup->linkedCard, nullptr);
}

TEST_F (ItemDetailsViewTest, AFinishedDownloadClosesThePopupEvenWhenItFailed)
{
    // A download takes two requests: the action answers with a URL, here one on the same server,
    // and fetching that URL then fails with status 500.
    rig.server.reply ("/v1/actions/download/t1", StandInReply (200, R"({"url": ")" + rig.server.baseUrl() + R"(/f"})"));
    rig.server.reply ("/f", StandInReply (500, "{}"));
    auto card = owner (makeEntity ("t1"));
    const juce::Component::SafePointer<FeatureCardTraceDetailsView> popup (
        new FeatureCardTraceDetailsView (card.get(), *rig.window, card->item, *rig.manager));
    popup->initiateSave (nullptr);
    DiscoverRig::pump();
    popup->saveDialog->getTextEditor ("BankName")->setText ("Live", false);
    // The answerer is set up before the save dialog is confirmed, so that it is in place when the
    // error alert appears.
    AlertAnswerer ok ("OK");
    // Ends the dialog with result 1, after which the download runs under the bank name entered
    // above.
    popup->saveDialog->exitModalState (1);
    ASSERT_TRUE (ok.wait (10000));
    EXPECT_EQ (ok.message, "Error while downloading Trace.");
    EXPECT_TRUE (DiscoverRig::waitUntil ([&popup] { return popup == nullptr; }));
    EXPECT_TRUE (card->downloadButton->getToggleState());
}
} // namespace

namespace
{
// Creating the inner file also creates its parent, so .dbqx becomes a folder that is not empty.
// The popup must still open, become modal and close in the usual way.
TEST_F (ItemDetailsViewTest, APackPopupOpensWhenTheConfigurationStoreCannot)
{
    // A folder where the database file belongs: the store cannot be opened (nor the folder removed).
    rig.cacheFolder.getChildFile (".dbqx").getChildFile ("keep").create();
    TestPack pack;
    const juce::Component::SafePointer<ArtistPackDetailsView> popup (
        new ArtistPackDetailsView (nullptr, *rig.window, *rig.manager, rig.browser, pack));
    ASSERT_NE (popup, nullptr);
    EXPECT_TRUE (popup->isCurrentlyModal());
    popup->dismiss();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&popup] { return popup == nullptr; }));
}
} // namespace
