/*
 * Runs a feature card's download, audition and bookmark actions against the rig's server and
 * checks the alerts, button states, requests and stored files that follow. A download or audition
 * takes two steps: the action's address answers with JSON naming a file address, which is then
 * read. Answers come back later, so the tests set up replies first, start the action and then wait
 * for an alert, a button or a request. Where a card has to vanish in mid-action, a gate holds the
 * reply back until the card is gone.
 */
#include "gui/discover/browser/FeatureCardBase.h"
#include "support/DetailsFixtures.h"
#include "support/ItemActionsFixture.h"
#include "support/gui/AlertAnswerer.h"

#include <gtest/gtest.h>

namespace
{
using namespace corvane::test;

class FeatureCardActionsTest : public ItemActionsTest
{
protected:
    // The title and the preset come from the same entity, so the card shows and acts on one item.
    // The caller owns the card and can destroy it while an action is still running.
    std::unique_ptr<FeatureCardBase> card (const TavrelClient::TavrelEntity& preset, juce::Component* parent = nullptr)
    {
        TavrelClient::DiscoverItemEntity item;
        item.title = preset.name;
        item.preset = preset;
        return place (std::make_unique<FeatureCardBase> (*rig.window, *rig.manager, item), 300, 120, parent);
    }
};

TEST_F (FeatureCardActionsTest, UnusableFolderNamesBringTheDialogBack)
{
    const auto item = card (makeEntity ("t1"));
    // Dots, blanks and characters that file names may not hold: once cleaned, none of the three
    // leaves a name to use.
    for (const char* typed : { "...", "  ", "<>|" })
    {
        item->initiateSave (nullptr);
        ASSERT_NE (item->saveDialog, nullptr);
        EXPECT_EQ (item->saveDialog->getName(), "Download Trace");
        // Created before the dialog is answered, so that it is already there when the alert
        // appears. The other tests keep the same order.
        AlertAnswerer ok ("OK");
        answerDialog (*item, typed);
        ASSERT_TRUE (ok.wait()) << typed;
        EXPECT_EQ (ok.title, "Error");
        EXPECT_EQ (ok.message, "Please enter folder name");
        // After the alert the same dialog becomes modal again instead of closing, so it has to be
        // cancelled before the next round can start with a new one.
        ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return item->saveDialog->isCurrentlyModal(); })) << typed;
        answerDialog (*item, typed, "Cancel");
        ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return item->saveDialog == nullptr; })) << typed;
    }
    EXPECT_EQ (downloadRequests ("t1"), 0u);
}

TEST_F (FeatureCardActionsTest, ExistingFoldersFillTheNameAndTakenNamesAreRefused)
{
    // The entity is called CLEAN as well, so saving it into Default collides, while Live has room
    // for it.
    addFolder ("Default", { "CLEAN" });
    addFolder ("Live", {});
    auto entity = makeEntity ("t1");
    entity.name = "CLEAN";
    const auto item = card (entity);
    item->initiateSave (nullptr);
    auto* choice = item->saveDialog->getComboBoxComponent ("BankNameChoice");
    auto* name = item->saveDialog->getTextEditor ("BankName");
    // Default exists but is not offered, leaving "Create new" with id 1 and "Live" with id 2.
    // Default can still be typed, as happens below.
    ASSERT_EQ (choice->getNumItems(), 2);
    EXPECT_EQ (choice->getItemText (0), "Create new");
    EXPECT_EQ (choice->getItemText (1), "Live");
    EXPECT_EQ (choice->getSelectedId(), 1);
    EXPECT_EQ (name->getText(), "");
    DiscoverRig::pump();
    // Choosing an existing folder copies its name and locks the field. Going back to "Create new"
    // empties and unlocks it, so the folder's name does not linger as a new one.
    choice->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (name->getText(), "Live");
    EXPECT_FALSE (name->isEnabled());
    choice->setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (name->getText(), "");
    EXPECT_TRUE (name->isEnabled());

    AlertAnswerer ok ("OK");
    // The folder is stored as "Default", so the clash is found regardless of case, and the message
    // repeats the name as typed.
    answerDialog (*item, "default");
    ASSERT_TRUE (ok.wait());
    EXPECT_EQ (ok.message, "A Trace named 'CLEAN' already exists in 'default'. Please remove it and try again or "
                           "choose another name or folder.");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return item->saveDialog->isCurrentlyModal(); }));
    answerDialog (*item, "default", "Cancel");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return item->saveDialog == nullptr; }));
    // Leaves time for a request that should not come, before the count is read.
    DiscoverRig::pump (100);
    EXPECT_EQ (downloadRequests ("t1"), 0u);
}

TEST_F (FeatureCardActionsTest, DownloadSavesIntoTheCleanedFolderAndOffersTheLibrary)
{
    serveAddresses ("t1", R"({"url": ")" + url ("/files/t1") + R"("})");
    serveTrace ("/files/t1", "Served");
    int redirects = 0;
    rig.window->onRedirectToUserBanks = [&redirects] { ++redirects; };
    const auto item = card (makeEntity ("t1"));

    item->initiateSave (nullptr);
    AlertAnswerer yes ("Yes");
    // The leading blank and dots are dropped, so the folder on disk is "My Folder".
    answerDialog (*item, " ..My Folder");
    ASSERT_TRUE (yes.wait (10000));
    EXPECT_EQ (yes.title, "Download successful!");
    EXPECT_EQ (yes.message, "Open in My Library?");
    EXPECT_EQ (redirects, 1);
    EXPECT_EQ (item->saveDialog, nullptr);
    EXPECT_TRUE (item->item.preset->downloaded);
    EXPECT_TRUE (item->downloadButton->getToggleState());
    ASSERT_EQ (rig.server.requestsTo ("/v1/actions/download/t1").size(), 1u);
    // A download asks with POST; an audition uses GET on the same address.
    EXPECT_EQ (rig.server.requestsTo ("/v1/actions/download/t1")[0].method, "POST");
    EXPECT_TRUE (tracesFolder().getChildFile ("My Folder").getChildFile ("Item t1.tolvaristrc").existsAsFile());
}

TEST_F (FeatureCardActionsTest, FolderDownloadsNeedOneAddressPerChild)
{
    auto pack = makeEntity ("p1", "folder_type");
    // Two children but one address: the answer is refused before any file is read, so even
    // /files/c1, which is served, is not requested and no folder appears.
    pack.childrenPresets = { { "c1", "One", "entity_type_1" }, { "c2", "Two", "entity_type_1" } };
    serveAddresses ("p1", R"({"urls": [")" + url ("/files/c1") + R"("]})");
    serveTrace ("/files/c1", "One");
    const auto item = card (pack);
    item->initiateSave (nullptr);
    // A folder suggests its own name, whereas a single trace starts with an empty field.
    EXPECT_EQ (item->saveDialog->getTextEditorContents ("BankName"), "Item p1");
    AlertAnswerer ok ("OK");
    answerDialog (*item, "Pack");
    ASSERT_TRUE (ok.wait (10000));
    EXPECT_EQ (ok.title, "Error");
    EXPECT_EQ (ok.message, "Invalid response");
    EXPECT_FALSE (tracesFolder().getChildFile ("Pack").exists());
    EXPECT_TRUE (rig.server.requestsTo ("/files/c1").empty());

    auto empty = makeEntity ("p2", "folder_type");
    // No children and no addresses agree in number, so this counts as a success, yet no folder is
    // created for it.
    serveAddresses ("p2", R"({"urls": []})");
    int redirects = 0;
    rig.window->onRedirectToUserBanks = [&redirects] { ++redirects; };
    const auto emptyItem = card (empty);
    emptyItem->initiateSave (nullptr);
    AlertAnswerer no ("No");
    answerDialog (*emptyItem, "Empty");
    ASSERT_TRUE (no.wait (10000));
    EXPECT_EQ (no.title, "Download successful!");
    EXPECT_EQ (redirects, 0);
    EXPECT_FALSE (tracesFolder().getChildFile ("Empty").exists());
}

TEST_F (FeatureCardActionsTest, AFailedReadStillMarksTheCardAndItsLinkedCard)
{
    serveAddresses ("t1", R"({"url": ")" + url ("/files/t1") + R"("})");
    // The action itself succeeds and only the file read fails. The cards are therefore marked by
    // the first answer, and the alert gives a general message instead of the server's detail.
    rig.server.reply ("/files/t1", StandInReply (500, R"({"detail": "broken"})"));
    const auto owner = card (makeEntity ("t1"));
    const auto linked = card (makeEntity ("t1"));
    // The owner is declared first, so it is destroyed after the card that points to it.
    linked->linkedCard = owner.get();
    linked->initiateSave (nullptr);
    AlertAnswerer ok ("OK");
    answerDialog (*linked, "Live");
    ASSERT_TRUE (ok.wait (10000));
    EXPECT_EQ (ok.message, "Error while downloading Trace.");
    for (const auto* marked : { linked.get(), owner.get() })
    {
        EXPECT_TRUE (marked->item.preset->downloaded);
        EXPECT_TRUE (marked->downloadButton->getToggleState());
    }
    EXPECT_FALSE (tracesFolder().getChildFile ("Live").exists());
}

TEST_F (FeatureCardActionsTest, AuditionLightsOnlyTheAuditionedCard)
{
    AuditionHost host;
    serveAddresses ("t1", R"({"url": ")" + url ("/files/t1") + R"("})");
    serveTrace ("/files/t1", "Served");
    const auto first = card (makeEntity ("t1"), &host.window);
    const auto second = card (makeEntity ("t2"), &host.window);
    // Lit by hand, so that the audition of the first card has something to switch off.
    second->auditionButton->setToggleState (true, juce::dontSendNotification);

    first->auditionButton->triggerClick();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return first->auditionButton->getToggleState(); }, 10000));
    EXPECT_FALSE (second->auditionButton->getToggleState());
    // The button does not toggle itself on a click, so its lit state above comes from the audition
    // having worked.
    EXPECT_FALSE (first->auditionButton->getClickingTogglesState());
    ASSERT_EQ (rig.server.requestsTo ("/v1/actions/download/t1").size(), 1u);
    EXPECT_EQ (rig.server.requestsTo ("/v1/actions/download/t1")[0].method, "GET");
    ASSERT_EQ (processor.loads.size(), 1u);
    // An audition stores nothing.
    EXPECT_EQ (manager.getBanks().getNumBanks(), 1);
    host.window.removeFromDesktop();
}

TEST_F (FeatureCardActionsTest, AuditionRefusals)
{
    auto pack = makeEntity ("p1", "folder_type");
    serveAddresses ("p1", R"({"url": ")" + url ("/files/p1") + R"("})");
    serveAddresses ("t1", R"({"url": ")" + url ("/files/t1") + R"("})");
    serveTrace ("/files/t1", "Served");
    serveAddresses ("t2", R"({"url": "file:///etc/hostname"})");
    const struct
    {
        TavrelClient::TavrelEntity entity;
        const char* message;
    } cases[] = {
        { pack, "Invalid response" },
        { makeEntity ("t2"), "Invalid response" },
        // The window's editor holds no processor the views can audition into.
        { makeEntity ("t1"), "No plugin processor found to audition the program." },
    };
    for (const auto& c : cases)
    {
        const auto item = card (c.entity);
        AlertAnswerer ok ("OK");
        item->performAudition();
        ASSERT_TRUE (ok.wait (10000)) << c.entity.id;
        EXPECT_EQ (ok.title, "Error");
        EXPECT_EQ (ok.message, c.message) << c.entity.id;
        EXPECT_FALSE (item->auditionButton->getToggleState());
    }
    EXPECT_TRUE (rig.server.requestsTo ("/files/p1").empty());
    EXPECT_TRUE (processor.loads.empty());
}

TEST_F (FeatureCardActionsTest, BookmarkFollowsTheServiceAndItsLinkedCards)
{
    rig.server.reply ("/v1/actions/bookmark/t1", StandInReply (200, "{}"));
    rig.server.reply ("/v1/actions/bookmark/t9", StandInReply (403, R"({"detail": "Bookmarks are full"})"));
    const auto owner = card (makeEntity ("t1"));
    const auto linked = card (makeEntity ("t1"));
    linked->linkedCard = owner.get();

    linked->bookmarkButton->triggerClick();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return owner->bookmarkButton->getToggleState(); }, 10000));
    EXPECT_TRUE (linked->bookmarkButton->getToggleState());
    EXPECT_TRUE (owner->item.preset->bookmarked);
    // The same call now removes the bookmark, because the first answer marked the item. It goes to
    // the same path with DELETE instead of POST.
    linked->performBookmarkOrUnbookmark();
    // Waiting on the owner shows that the linked card passed the change on, and ensures that both
    // requests have been made before they are counted.
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return ! owner->item.preset->bookmarked; }, 10000));
    const auto requests = rig.server.requestsTo ("/v1/actions/bookmark/t1");
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[1].method, "DELETE");

    const auto refused = card (makeEntity ("t9"));
    AlertAnswerer ok ("OK");
    refused->performBookmarkOrUnbookmark();
    ASSERT_TRUE (ok.wait (10000));
    EXPECT_EQ (ok.title, "Item Bookmark Failed");
    // The refusal's detail text becomes the alert's message, and the item keeps its old state.
    EXPECT_EQ (ok.message, "Bookmarks are full");
    EXPECT_FALSE (refused->item.preset->bookmarked);
}

TEST_F (FeatureCardActionsTest, ACardGoneBeforeItsAnswerIsLeftAlone)
{
    corvane::test::AnswerGate gate;
    corvane::test::replyBehindGate (rig.server, "/v1/actions/bookmark/t1", gate, StandInReply (200, "{}"));
    auto item = card (makeEntity ("t1"));
    item->performBookmarkOrUnbookmark();
    // The request has to reach the server before the card goes; otherwise no answer would be
    // pending and the test would prove nothing.
    ASSERT_TRUE (
        DiscoverRig::waitUntil ([&] { return rig.server.requestsTo ("/v1/actions/bookmark/t1").size() == 1; }));
    item.reset();
    gate.open();
    // Long enough for the released answer to come in. It has to find the card gone and raise no
    // alert.
    DiscoverRig::pump (300);
    EXPECT_EQ (AlertAnswerer::findAlert(), nullptr);
}
} // namespace

namespace
{
TEST_F (FeatureCardActionsTest, ADownloadWhoseCardHasGoneStillSaves)
{
    serveAddresses ("t1", R"({"url": ")" + url ("/files/t1") + R"("})");
    const auto bytes = adapter->serializeProgram (CorvaneTavrelProgram (makeTrace ("Served")));
    // The size is passed explicitly because the serialized program is binary and may contain zero
    // bytes, at which a plain C string would end.
    const std::string body (static_cast<const char*> (bytes->getData()), bytes->getSize());
    corvane::test::AnswerGate gate;
    corvane::test::replyBehindGate (rig.server, "/files/t1", gate,
                                    StandInReply (200, body, "application/octet-stream"));
    auto item = card (makeEntity ("t1"));
    item->initiateSave (nullptr);
    answerDialog (*item, "Live");
    // The file request is the second step, so the folder has been accepted and only the file's
    // content is still to come when the card is destroyed.
    ASSERT_TRUE (DiscoverRig::waitUntil ([this] { return rig.server.requestsTo ("/files/t1").size() == 1; }));
    item.reset();
    // Unlike a bookmark or an audition, a download carries on without its card: it saves the file
    // and still shows its alert.
    AlertAnswerer no ("No");
    gate.open();
    ASSERT_TRUE (no.wait (10000));
    EXPECT_EQ (no.title, "Download successful!");
    EXPECT_TRUE (tracesFolder().getChildFile ("Live").getChildFile ("Item t1.tolvaristrc").existsAsFile());
}
} // namespace

namespace
{
TEST_F (FeatureCardActionsTest, ButtonsFollowTheItem)
{
    auto preset = makeEntity ("t1");
    preset.bookmarked = true;
    preset.downloaded = true;
    const auto item = card (preset);
    EXPECT_EQ (item->getName(), "Item t1");
    const std::tuple<ExchangeWidget*, const char*, bool, bool> buttons[] = {
        { item->downloadButton.get(), "Download", true, true },
        { item->auditionButton.get(), "Audition", false, false },
        { item->bookmarkButton.get(), "Bookmark", false, false },
    };
    for (const auto& [button, name, green, visible] : buttons)
    {
        EXPECT_EQ (button->getName(), name);
        EXPECT_EQ (button->greenWhenOn, green) << name;
        EXPECT_EQ (button->isVisible(), visible) << name;
        EXPECT_EQ (button->getParentComponent(), item.get()) << name;
        EXPECT_FALSE (button->getClickingTogglesState()) << name;
    }
    EXPECT_EQ (item->extraButton, nullptr);
    EXPECT_TRUE (item->bookmarkButton->getToggleState());
    EXPECT_TRUE (item->downloadButton->getToggleState());
    EXPECT_EQ (item->auditionButton->getTooltip(), FeatureCardBase::auditionTooltip);

    // The audition marker names one item; other messages leave the button alone.
    rig.window->notifyTraceLoaded ("t1");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&item] { return item->auditionButton->getToggleState(); }));
    // "t10" begins with "t1", so the button goes dark only if the whole id is compared and not
    // just its start.
    rig.window->notifyTraceLoaded ("t10");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&item] { return ! item->auditionButton->getToggleState(); }));
    rig.window->sendActionMessage ("t1");
    DiscoverRig::pump();
    EXPECT_FALSE (item->auditionButton->getToggleState());

    // Without a preset no button acts.
    TavrelClient::DiscoverItemEntity empty;
    // Built directly, since card() always gives the item a preset.
    FeatureCardBase bare (*rig.window, *rig.manager, empty);
    rig.window->addChildComponent (bare);
    EXPECT_EQ (bare.getName(), "");
    EXPECT_EQ (bare.getActionItem(), nullptr);
    bare.downloadButton->triggerClick();
    bare.bookmarkButton->triggerClick();
    bare.auditionButton->triggerClick();
    DiscoverRig::pump (100);
    EXPECT_EQ (bare.saveDialog, nullptr);
    for (const auto& request : rig.server.requests())
        EXPECT_NE (request.path.rfind ("/v1/actions/", 0), 0u) << request.path;
}

TEST_F (FeatureCardActionsTest, AnAuditionWhoseCardHasGoneDoesNothing)
{
    serveAddresses ("t1", R"({"url": ")" + url ("/files/t1") + R"("})");
    const auto bytes = adapter->serializeProgram (CorvaneTavrelProgram (makeTrace ("Served")));
    corvane::test::AnswerGate gate;
    corvane::test::replyBehindGate (
        rig.server, "/files/t1", gate,
        StandInReply (200, std::string (static_cast<const char*> (bytes->getData()), bytes->getSize()),
                      "application/octet-stream"));
    auto item = card (makeEntity ("t1"));
    int markers = 0;
    // Counts messages sent by the window, so an audition that still announced itself would show up
    // even with no card left to light.
    struct Listener : juce::ActionListener
    {
        explicit Listener (int& countTo) : count (countTo) {}
        void actionListenerCallback (const juce::String&) override { ++count; }
        int& count;
    } listener (markers);
    rig.window->addActionListener (&listener);
    item->performAudition();
    ASSERT_TRUE (DiscoverRig::waitUntil ([this] { return rig.server.requestsTo ("/files/t1").size() == 1; }));
    item.reset();
    gate.open();
    DiscoverRig::pump (500);
    // The window would otherwise keep a pointer to a listener on the stack, which is destroyed
    // before the rig.
    rig.window->removeActionListener (&listener);
    EXPECT_EQ (markers, 0);
    EXPECT_TRUE (processor.loads.empty());
    EXPECT_EQ (AlertAnswerer::findAlert(), nullptr);
}
} // namespace
