/*
 * Exercises the tile that presents an artist pack: its texts, layout, folder button, hover colours
 * and details popup. The fixture places a tile over a fake pack in a test window, and the tests
 * click it or move the mouse over it, then read what the recording browser, the pack and the close
 * counter saw. A tile reads its pack when it is built, so a test sets the pack's fields first. A
 * click on the folder opens a loaded pack, while a failed one first asks whether to reload.
 */
#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/browser/ItemDetailsViews.h"
#include "support/DetailsFixtures.h"
#include "support/DiscoverRig.h"
#include "support/gui/AlertAnswerer.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::AlertAnswerer;
using corvane::test::DiscoverRig;
using corvane::test::TestPack;
using Rect = juce::Rectangle<int>;

class ArtistPackItemTest : public ::testing::Test
{
protected:
    // This body runs before the members are destroyed, so a popup or alert left open by a test is
    // dismissed, and the messages that follow are handled, while the window and the pack still
    // exist.
    ~ArtistPackItemTest() override
    {
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        DiscoverRig::pump (50);
    }

    // The caller owns the tile; the window only shows it. Each call builds a new tile from the
    // pack's state at that moment.
    std::unique_ptr<ArtistPackItemV2> tile (int width = 342, int height = 75)
    {
        auto made = std::make_unique<ArtistPackItemV2> (*rig.window, *rig.manager, rig.browser, pack, nullptr);
        made->setBounds (20, 100, width, height);
        rig.window->addAndMakeVisible (*made);
        return made;
    }

    // A mouse move through the editor's peer to a point of the component.
    void moveOver (const juce::Component& target, juce::Point<int> local)
    {
        // The peer takes positions relative to the editor, so the point is converted from the
        // target's own coordinates first. The desktop's mouse position is moved to the same place,
        // so that code asking for either gets one answer.
        const auto at = rig.editor->getLocalPoint (&target, local).toFloat();
        juce::Desktop::setMousePosition (rig.editor->localPointToGlobal (at.roundToInt()));
        // Each event is stamped 20 ms after the last, which keeps the times in rising order.
        rig.editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f,
                                                 eventTime += 20);
        DiscoverRig::pump();
    }

    DiscoverRig rig;
    TestPack pack;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};

TEST_F (ArtistPackItemTest, ShowsThePackAsReadAtConstruction)
{
    pack.amp = true;
    const auto item = tile();
    EXPECT_EQ (item->nameLabel.getText(), "Velvet Drive");
    EXPECT_EQ (item->artistLabel.getText(), "Mara Quill");
    EXPECT_EQ (item->subtitleLabel.getText(), "Twelve amps");
    EXPECT_EQ (item->presetsLabel.getName(), "Presets");
    EXPECT_EQ (item->presetsLabel.getText(), "2");
    EXPECT_TRUE (item->isAmpPack);
    EXPECT_EQ (item->folderButton->getName(), "Folder");
    EXPECT_FALSE (item->folderButton->getClickingTogglesState());
    EXPECT_FALSE (item->progressBar.isVisible());

    // A pack still loading counts no presets, and the tile does not follow it later.
    pack.state = ArtistPackInterface::loading;
    // The pack still lists its two presets, but the tile shows 0 until a tile is built from a
    // loaded pack.
    const auto loading = tile();
    EXPECT_EQ (loading->presetsLabel.getText(), "0");
    pack.state = ArtistPackInterface::loaded;
    pack.sendSynchronousChangeMessage();
    EXPECT_EQ (loading->presetsLabel.getText(), "0");
}

TEST_F (ArtistPackItemTest, LayoutFollowsTheWidth)
{
    const auto item = tile (342, 75);
    EXPECT_EQ (item->folderButton->getBounds(), Rect (306, 18, 23, 24));
    EXPECT_EQ (item->nameLabel.getY(), 13);
    EXPECT_EQ (item->artistLabel.getY(), 30);
    EXPECT_EQ (item->subtitleLabel.getY(), 48);
    EXPECT_EQ (item->nameLabel.getX(), 4 + 57);
    EXPECT_EQ (item->subtitleLabel.getRight(), 4 + 358);
    EXPECT_FLOAT_EQ (item->nameLabel.getFont().getHeight(), 11.67f);
    EXPECT_EQ (item->presetsLabel.getBounds().getCentreX(), item->folderButton->getBounds().getCentreX());

    // A long artist name keeps the row's width plus the font height; a short one only its text.
    pack.author = std::string (200, 'W');
    const auto wide = tile (342, 75);
    // The font height of 11.67 is added before the cast drops the fraction, so the label is 11
    // pixels wider than the subtitle.
    EXPECT_EQ (wide->artistLabel.getWidth(), static_cast<int> (11.67f + wide->subtitleLabel.getWidth()));
    // The first tile was built before the author changed, so it still holds the short name.
    EXPECT_LT (item->artistLabel.getWidth(), item->subtitleLabel.getWidth());
}

TEST_F (ArtistPackItemTest, FolderClickFollowsTheLoadState)
{
    const struct
    {
        int32_t state;
        std::vector<std::string> presets;
        std::vector<std::string> calls;
        int closes;
    } cases[] = {
        { ArtistPackInterface::loading, { "One" }, {}, 0 },
        { ArtistPackInterface::loaded, { "One" }, { "pack:Velvet Drive" }, 1 },
        { ArtistPackInterface::loaded, {}, {}, 0 },
        { ArtistPackInterface::notLoaded, { "One" }, {}, 0 },
        { ArtistPackInterface::needsNewerPlugin, { "One" }, {}, 0 },
    };
    for (const auto& c : cases)
    {
        pack.state = c.state;
        pack.presets = c.presets;
        const auto item = tile();
        // Cleared after the tile is built, so that only what the click causes is counted.
        rig.browser.calls.clear();
        rig.closes = 0;
        item->folderButton->triggerClick();
        DiscoverRig::pump();
        EXPECT_EQ (rig.browser.calls, c.calls) << c.state;
        EXPECT_EQ (rig.closes, c.closes) << c.state;
        EXPECT_EQ (AlertAnswerer::findAlert(), nullptr);
    }
}

TEST_F (ArtistPackItemTest, ReloadQuestionRunsItsActionOnlyOnYesWhileTheAskerLives)
{
    // The one question of every failed pack (tiles, details popup, New releases cards).
    struct Case
    {
        const char* answer;
        bool askerGone;
        int reloads;
    };
    // The last case answers Yes after the asker has been deleted, and the action must then not
    // run.
    const Case cases[] = { { "No", false, 0 }, { "Yes", false, 1 }, { "Yes", true, 0 } };
    for (const auto& c : cases)
    {
        auto asker = std::make_unique<juce::Component>();
        rig.window->addAndMakeVisible (*asker);
        int reloads = 0;
        // Set up before the question is asked. Its callback runs while the alert is open and
        // before the answer is given, which is the moment to delete the asker.
        AlertAnswerer answerer (c.answer,
                                [&] (juce::AlertWindow& alert)
                                {
                                    EXPECT_EQ (alert.getNumButtons(), 2);
                                    EXPECT_TRUE (rig.editor->isParentOf (&alert));
                                    if (c.askerGone)
                                        asker.reset();
                                });
        ArtistPackItemBase::askToReload (*asker, [&reloads] { ++reloads; });
        ASSERT_TRUE (answerer.wait()) << c.answer;
        EXPECT_EQ (answerer.title, "Warning");
        EXPECT_EQ (answerer.message, ArtistPackItemBase::reloadQuestion);
        EXPECT_EQ (reloads, c.reloads) << c.answer << c.askerGone;
    }
}

TEST_F (ArtistPackItemTest, AFailedPackReloadsAndOpensOnYes)
{
    pack.state = ArtistPackInterface::failed;
    const auto item = tile();
    {
        // The block ends this answerer before the next one is made, so two never wait for the same
        // alert.
        AlertAnswerer no ("No");
        item->folderButton->triggerClick();
        ASSERT_TRUE (no.wait());
        EXPECT_EQ (pack.reloads, 0);
        EXPECT_TRUE (rig.browser.calls.empty());
    }
    AlertAnswerer yes ("Yes");
    item->folderButton->triggerClick();
    ASSERT_TRUE (yes.wait());
    EXPECT_EQ (pack.reloads, 1);
    // The list holds one call: No opened nothing, and Yes opened the pack once after the reload.
    EXPECT_EQ (rig.browser.calls, std::vector<std::string> { "pack:Velvet Drive" });

    // The tile gone while the question is open: the answer is ignored.
    pack.state = ArtistPackInterface::failed;
    auto doomed = tile();
    // Deletes the tile while its own question is open, so the Yes that follows has no tile left to
    // act for and the reload count stays at 1.
    AlertAnswerer late ("Yes", [&doomed] (juce::AlertWindow&) { doomed.reset(); });
    doomed->folderButton->triggerClick();
    ASSERT_TRUE (late.wait());
    EXPECT_EQ (pack.reloads, 1);
}

TEST_F (ArtistPackItemTest, ArtistHoverAndClicks)
{
    const auto item = tile (684, 150);
    const auto artistColour = [&item] { return item->artistLabel.findColour (juce::Label::textColourId).getARGB(); };
    EXPECT_EQ (artistColour(), 0xffaeaeaeu);
    // Hovering the picture lights up the artist's name, just as hovering the name itself does
    // below.
    moveOver (item->pictureButton, item->pictureButton.getLocalBounds().getCentre());
    EXPECT_EQ (artistColour(), 0xff00e000u);
    // A spot on the tile away from both the picture and the name, so the colour has to fall back.
    moveOver (*item, { 400, 140 });
    EXPECT_EQ (artistColour(), 0xffaeaeaeu);
    moveOver (item->artistLabel, { 2, 2 });
    EXPECT_EQ (artistColour(), 0xff00e000u);
    moveOver (*item, { 400, 140 });

    item->triggerClick();
    // The popup opens some time after the click, so the test waits for a modal component before
    // looking at its type.
    ASSERT_TRUE (DiscoverRig::waitUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
    auto* popup = dynamic_cast<ArtistPackDetailsView*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (&popup->pack, &pack);
    // The popup belongs to the window rather than the tile, and is still open here; the fixture's
    // destructor dismisses it.
    EXPECT_EQ (popup->getParentComponent(), rig.window.get());
}
} // namespace
