#include "framework/core/File.h"
#include "gui/discover/browser/ItemDetailsViews.h"
#include "gui/discover/browser/TavrelItem.h"
#include "support/ItemActionsFixture.h"
#include "support/gui/AlertAnswerer.h"

#include <gtest/gtest.h>

namespace
{
using namespace corvane::test;

class TavrelItemActionsTest : public ItemActionsTest
{
protected:
    // The caller owns the card. The parent matters for auditioning: a card inside the host window
    // can reach a processor, one without a parent cannot.
    std::unique_ptr<TavrelItem> card (const TavrelClient::TavrelEntity& entity, juce::Component* parent = nullptr)
    {
        return place (std::make_unique<TavrelItem> (entity, *rig.manager, *rig.window), 684, 150, parent);
    }

    // A pack "p1" of three traces served at /files/c1 ... /files/c3 (the adapter's trace files unless
    // replaced), seen 999 times.
    TavrelClient::TavrelEntity packOfThree (const char* secondName = "Two")
    {
        // The count of 999 makes a single download visible in the label too, as it moves to 1000
        // and the text to 1.0k. The second name changes just the entry in the pack; the file
        // served for it is still called Two, so tests can tell which of the two names is used for
        // saving.
        auto pack = makeEntity ("p1", "folder_type");
        pack.downloadCount = 999;
        pack.childrenPresets = { { "c1", "One", "entity_type_1" },
                                 { "c2", secondName, "entity_type_1" },
                                 { "c3", "Three", "entity_type_1" } };
        // The addresses are listed in the order of the pack's entries, and a file belongs to the
        // entry at its position.
        serveAddresses ("p1", R"({"urls": [")" + url ("/files/c1") + R"(", ")" + url ("/files/c2") + R"(", ")"
                                  + url ("/files/c3") + R"("]})");
        serveTrace ("/files/c1", "One");
        serveTrace ("/files/c2", "Two");
        serveTrace ("/files/c3", "Three");
        return pack;
    }

    // Downloads the item through its save dialog into the folder and returns the alert's text.
    std::string downloadInto (TavrelItemBase& item, const juce::String& folder, const char* answer = "OK")
    {
        // Opens the save dialog. The answerer has to exist before that dialog is answered, since
        // the answer starts the download that ends in the alert.
        item.initiateSave (nullptr);
        AlertAnswerer alert (answer);
        answerDialog (item, folder);
        // A generous limit, as the address request, the file requests and the saving all happen
        // before the alert. Title and message are returned as one text so that a test can compare
        // both at once.
        EXPECT_TRUE (alert.wait (10000));
        return (alert.title + " / " + alert.message).toStdString();
    }

    // Only builds the path; whether the file exists is for the test to ask.
    juce::File savedTrace (const char* folder, const char* name) const
    {
        return tracesFolder().getChildFile (folder).getChildFile (juce::String (name) + ".tolvaristrc");
    }
};

// Files are fetched one after another and the first failure ends the run: c3 is never requested.
// Saving waits until all files are there, so the folder is not created even though c1 arrived.
TEST_F (TavrelItemActionsTest, PackWhoseSecondFileFailsStopsThereYetCountsOnBothCards)
{
    const auto pack = packOfThree();
    // Replaces the reply that packOfThree set, so it has to come after that call.
    rig.server.reply ("/files/c2", StandInReply (500, R"({"detail": "gone"})"));
    const auto owner = card (pack);
    const auto linked = card (pack);
    // The download runs on the linked card and has to be carried over to its owner.
    linked->linkedItem = owner.get();

    EXPECT_EQ (downloadInto (*linked, "Pack"), "Error / Error while downloading Trace.");
    EXPECT_TRUE (rig.server.requestsTo ("/files/c3").empty());
    for (const auto* marked : { linked.get(), owner.get() })
    {
        // The download is counted once on each card, 999 + 1, despite the error.
        EXPECT_EQ (marked->entity.downloadCount, 1000);
        EXPECT_EQ (marked->downloadsLabel.getText(), "1.0k");
        EXPECT_TRUE (marked->entity.downloaded);
        EXPECT_TRUE (marked->downloadButton.getToggleState());
    }
    EXPECT_FALSE (tracesFolder().getChildFile ("Pack").exists());
}

// The reply is a success with unusable content, so the failure comes from parsing. All files are
// parsed before the first is written, which is why the valid first trace is not on disk either.
TEST_F (TavrelItemActionsTest, PackWhoseSecondFileIsNoTraceSavesNothing)
{
    const auto pack = packOfThree();
    rig.server.reply ("/files/c2", StandInReply (200, "not a trace", "application/octet-stream"));
    const auto item = card (pack);
    EXPECT_EQ (downloadInto (*item, "Pack"), "Error / Error while parsing downloaded Trace.");
    EXPECT_FALSE (savedTrace ("Pack", "One").exists());
    EXPECT_EQ (item->entity.downloadCount, 1000);
}

// The check for free names runs over the whole pack before any save, so it cannot see a clash
// between two entries of the pack itself. The clash appears at the second save: the first file
// stays, and the third is not tried.
TEST_F (TavrelItemActionsTest, PackWhoseSecondSaveFailsKeepsTheFirst)
{
    // Two traces of one name: both are free when asked, the second save finds the first.
    const auto item = card (packOfThree ("One"));
    const auto shown = downloadInto (*item, "Pack");
    // The full message holds more than this phrase, so the test looks for the phrase and for the
    // title in front.
    EXPECT_NE (shown.find ("already exists"), std::string::npos) << shown;
    // Searching backwards from position 0 can match there alone, which makes this a test for the
    // beginning of the text.
    EXPECT_EQ (shown.rfind ("Error / ", 0), 0u) << shown;
    EXPECT_TRUE (savedTrace ("Pack", "One").existsAsFile());
    EXPECT_FALSE (savedTrace ("Pack", "Three").exists());
}

TEST_F (TavrelItemActionsTest, NamesThatLeaveTheirFolderAreRefusedBeforeTheDownload)
{
    // One name contains a path separator, the other means the parent folder. Either would put the
    // file somewhere other than the chosen folder.
    for (const char* name : { "Bad/Name", ".." })
    {
        const auto item = card (packOfThree (name));
        item->initiateSave (nullptr);
        AlertAnswerer ok ("OK");
        answerDialog (*item, "Pack");
        ASSERT_TRUE (ok.wait()) << name;
        EXPECT_EQ (ok.title, "Error");
        // The message is taken from the same check the item uses, so the test does not depend on
        // its wording.
        EXPECT_EQ (ok.message,
                   juce::String (Norvex::File::checkChildName (Norvex::String (name)).getMessage().toStdString()));
        // The dialog comes back for another folder.
        ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return item->saveWindow->isCurrentlyModal(); })) << name;
        answerDialog (*item, "Pack", "Cancel");
        // The pointer becomes null once the dialog is gone, which ends the round before the next
        // card is made.
        ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return item->saveWindow == nullptr; })) << name;
    }
    // Counted over both rounds: the names come with the pack, so they can be checked without
    // asking for its files.
    EXPECT_EQ (downloadRequests ("p1"), 0u);
}

TEST_F (TavrelItemActionsTest, PackDownloadSavesEveryTraceAndOffersTheLibrary)
{
    int redirects = 0;
    rig.window->onRedirectToUserBanks = [&redirects] { ++redirects; };
    const auto item = card (packOfThree());
    // The folder name is tidied before use: outer spaces and leading dots go, and the files land
    // in My Traces.
    EXPECT_EQ (downloadInto (*item, "  ..My Traces ", "Yes"), "Download successful! / Open in My Library?");
    EXPECT_EQ (redirects, 1);
    for (const char* name : { "One", "Two", "Three" })
        EXPECT_TRUE (savedTrace ("My Traces", name).existsAsFile()) << name;
    EXPECT_EQ (item->saveWindow, nullptr);

    // The answer's own entry point: only "Yes" opens the library.
    item->performRedirectToUserBanks (0);
    item->performRedirectToUserBanks (1);
    EXPECT_EQ (redirects, 2);
}

TEST_F (TavrelItemActionsTest, AddressesOutsideTheWebAreRefused)
{
    // The reply is well formed and the address is a valid one, but its scheme is file. The item
    // treats this like a malformed reply and creates no folder.
    serveAddresses ("t1", R"({"url": "file:///etc/passwd"})");
    const auto item = card (makeEntity ("t1"));
    EXPECT_EQ (downloadInto (*item, "Folder"), "Error / Invalid response");
    EXPECT_FALSE (tracesFolder().getChildFile ("Folder").exists());
}

TEST_F (TavrelItemActionsTest, AuditionFromTheCardButtons)
{
    AuditionHost host;
    serveAddresses ("t1", R"({"url": ")" + url ("/files/t1") + R"("})");
    serveAddresses ("t2", R"({"url": ")" + url ("/files/t2") + R"("})");
    serveAddresses ("t3", R"({"url": ")" + url ("/files/t3") + R"("})");
    serveTrace ("/files/t1", "First");
    serveTrace ("/files/t2", "Second");
    rig.server.reply ("/files/t3", StandInReply (200, "junk", "application/octet-stream"));
    // Both cards sit in the host window, through which they find the processor that records the
    // loads.
    const auto first = card (makeEntity ("t1"), &host.window);
    const auto second = card (makeEntity ("t2"), &host.window);
    // Shows the same item as the first card but is never clicked and has no parent. Its button
    // must follow the state of the item, not of the card that started the audition.
    const auto elsewhere = card (makeEntity ("t1"));

    first->auditionButton.triggerClick();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return first->auditionButton.getToggleState(); }, 10000));
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return elsewhere->auditionButton.getToggleState(); }));
    second->auditionButton.triggerClick();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return second->auditionButton.getToggleState(); }, 10000));
    // One item is auditioned at a time, so starting the second switches off both cards of the
    // first.
    EXPECT_FALSE (first->auditionButton.getToggleState());
    EXPECT_FALSE (elsewhere->auditionButton.getToggleState());
    EXPECT_EQ (processor.loads.size(), 2u);

    const auto junk = card (makeEntity ("t3"), &host.window);
    AlertAnswerer ok ("OK");
    junk->performAudition();
    ASSERT_TRUE (ok.wait (10000));
    EXPECT_EQ (ok.message, "Error while parsing downloaded Trace.");
    // The failed file does not end the audition already running; its button stays on.
    EXPECT_TRUE (second->auditionButton.getToggleState());
    host.window.removeFromDesktop();
}

// The pack is turned down without a request for its file. The trace is served correctly, so the
// missing processor is the one thing left that can stop it.
TEST_F (TavrelItemActionsTest, AuditionRefusals)
{
    serveAddresses ("p1", R"({"url": ")" + url ("/files/p1") + R"("})");
    serveAddresses ("t1", R"({"url": ")" + url ("/files/t1") + R"("})");
    serveTrace ("/files/t1", "Served");
    const std::pair<TavrelClient::TavrelEntity, const char*> cases[] = {
        { makeEntity ("p1", "folder_type"), "Invalid response" },
        // The rig's editor holds no processor the views can audition into.
        { makeEntity ("t1"), "No plugin processor found to audition the program." },
    };
    for (const auto& [entity, message] : cases)
    {
        const auto item = card (entity);
        AlertAnswerer ok ("OK");
        item->performAudition();
        ASSERT_TRUE (ok.wait (10000)) << entity.id;
        EXPECT_EQ (ok.message, message) << entity.id;
    }
    EXPECT_TRUE (rig.server.requestsTo ("/files/p1").empty());
}

// The service's delete answers for one item, counting the list reloads the manager broadcasts.
class TavrelItemDeleteTest : public TavrelItemActionsTest, public juce::ActionListener
{
protected:
    TavrelItemDeleteTest() { rig.manager->addActionListener (this); }
    // Runs before the rig in the base fixture is destroyed, so the manager still exists and is not
    // left with a pointer to a dead listener.
    ~TavrelItemDeleteTest() override { rig.manager->removeActionListener (this); }

    void actionListenerCallback (const juce::String& message) override
    {
        // The manager may broadcast other messages; the text must match exactly to count as a
        // reload.
        if (message == "Tavrel list needs update")
            ++reloads;
    }

    int reloads = 0;
};

// The slash in the id must travel as %2F, or the server would see two path segments instead of one
// id. Declining sends nothing, and accepting sends one request and causes one reload.
TEST_F (TavrelItemDeleteTest, AskedDeleteSendsTheEscapedIdAndReloadsTheLists)
{
    // The stand-in matches decoded paths; the target records what was sent.
    rig.server.reply ("/v1/presets/a/b", StandInReply (200, "{}"));
    auto entity = makeEntity ("a/b");
    // Marks the item as the user's own, the case in which deleting is offered.
    entity.belongs = true;
    const auto item = card (entity);

    AlertAnswerer no ("No");
    item->deleteButton.triggerClick();
    ASSERT_TRUE (no.wait());
    EXPECT_EQ (no.title, "Warning");
    EXPECT_EQ (no.message, "Are you sure you want to delete item from Discover?");
    // Lets the loop run so that a request sent in spite of the No would be recorded before the
    // check.
    DiscoverRig::pump (100);
    EXPECT_TRUE (rig.server.requestsTo ("/v1/presets/a/b").empty());

    AlertAnswerer yes ("Yes");
    item->initiateDelete();
    ASSERT_TRUE (yes.wait());
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return reloads > 0; }, 10000));
    // The wait above ends at the first reload; this gives a second one time to show up.
    DiscoverRig::pump (100);
    EXPECT_EQ (reloads, 1);
    const auto requests = rig.server.requestsTo ("/v1/presets/a/b");
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "DELETE");
    EXPECT_EQ (requests[0].target, "/v1/presets/a%2Fb");
}

TEST_F (TavrelItemDeleteTest, RefusedDeleteIsShownAndReloadsNothing)
{
    // The detail text of the reply is what the user gets to read, so it must reach the alert
    // unchanged.
    rig.server.reply ("/v1/presets/t1", StandInReply (403, R"({"detail": "Not yours"})"));
    auto entity = makeEntity ("t1");
    entity.belongs = true;
    const auto item = card (entity);
    AlertAnswerer yes ("Yes");
    item->initiateDelete();
    ASSERT_TRUE (yes.wait());
    // The question and the report of the refusal are two separate alerts, and each needs its own
    // answerer.
    AlertAnswerer ok ("OK");
    ASSERT_TRUE (ok.wait (10000));
    EXPECT_EQ (ok.title, "Item Delete Failed");
    EXPECT_EQ (ok.message, "Not yours");
    EXPECT_EQ (reloads, 0);
}

TEST_F (TavrelItemActionsTest, BookmarkInAPopupSwitchesItsCard)
{
    rig.server.reply ("/v1/actions/bookmark/t1", StandInReply (200, "{}"));
    rig.server.reply ("/v1/actions/bookmark/t9", StandInReply (403, R"({"detail": "Bookmarks are full"})"));
    auto entity = makeEntity ("t1");
    // The item starts out bookmarked, so the click removes the bookmark and the request must be a
    // DELETE.
    entity.bookmarked = true;
    const auto owner = card (entity);
    // The popup deletes itself when closed. The safe pointer turns null at that moment, so the
    // test can wait for it without touching a dead object.
    juce::Component::SafePointer<TavrelItemDetailsView> popup (
        new TavrelItemDetailsView (owner.get(), *rig.window, owner->entity, *rig.manager));
    ASSERT_TRUE (popup->bookmarkButton.getToggleState());

    popup->bookmarkButton.triggerClick();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return ! owner->bookmarkButton.getToggleState(); }, 10000));
    // Card and popup each hold their own entity, and both must change, or the card would show an
    // old state after the popup closes.
    EXPECT_FALSE (owner->entity.bookmarked);
    EXPECT_FALSE (popup->entity.bookmarked);
    EXPECT_EQ (rig.server.requestsTo ("/v1/actions/bookmark/t1")[0].method, "DELETE");
    popup->closeButton.triggerClick();
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return popup == nullptr; }));

    const auto refused = card (makeEntity ("t9"));
    AlertAnswerer ok ("OK");
    refused->bookmarkButton.triggerClick();
    ASSERT_TRUE (ok.wait (10000));
    EXPECT_EQ (ok.title, "Item Bookmark Failed");
    EXPECT_EQ (ok.message, "Bookmarks are full");
    // A refused request leaves the button as it was before the click.
    EXPECT_FALSE (refused->bookmarkButton.getToggleState());
}

TEST_F (TavrelItemActionsTest, DownloadFromAPopupClosesItAndMarksItsCard)
{
    serveAddresses ("t1", R"({"url": ")" + url ("/files/t1") + R"("})");
    serveTrace ("/files/t1", "Served");
    const auto owner = card (makeEntity ("t1"));
    juce::Component::SafePointer<TavrelItemDetailsView> popup (
        new TavrelItemDetailsView (owner.get(), *rig.window, owner->entity, *rig.manager));
    // Declining the library affects neither the saved file nor the marks on the card.
    EXPECT_EQ (downloadInto (*popup, "Live", "No"), "Download successful! / Open in My Library?");
    ASSERT_TRUE (DiscoverRig::waitUntil ([&] { return popup == nullptr; }));
    EXPECT_TRUE (owner->downloadButton.getToggleState());
    EXPECT_EQ (owner->entity.downloadCount, 1235);
    // The file is named after the item's entry, not after the name Served inside the downloaded
    // trace.
    EXPECT_TRUE (savedTrace ("Live", "Item t1").existsAsFile());
}
} // namespace
