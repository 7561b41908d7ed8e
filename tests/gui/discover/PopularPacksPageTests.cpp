#include "gui/discover/browser/ArtistPackItem.h"
#include "gui/discover/browser/SinglePageItemViewer.h"
#include "online/session/AutoLoginManager.h"
#include "online/session/SessionMessages.h"
#include "online/session/SyncConfigManager.h"
#include "support/DetailsFixtures.h"
#include "support/DiscoverRig.h"
#include "support/MessageLoopWait.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::DiscoverRig;
using corvane::test::TestPack;

// Counts the popular packs announcements of the session.
struct AnnouncementCounter : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override
    {
        if (message == juce::String (POPULAR_PACKS_UPDATED))
            ++count;
    }
    int count = 0;
};

class PopularPacksPageTest : public ::testing::Test
{
protected:
    PopularPacksPageTest() { session().addActionListener (&announcements); }
    ~PopularPacksPageTest() override
    {
        session().waitForJobs (10000);
        session().removeActionListener (&announcements);
    }

    AutoLoginManager& session() { return *rig.manager->autoLoginManager; }

    // Lets the sign-in and what follows it finish: the sign-in job posts the user's change, whose
    // listeners may post a fetch of their own, which posts its announcement. Each round waits for the
    // jobs, then delivers what they posted.
    void settle()
    {
        for (int round = 0; round < 3; ++round)
        {
            ASSERT_TRUE (session().waitForJobs (10000));
            ASSERT_TRUE (corvane::test::deliverPostedMessages());
        }
    }
    PopularPacksManager& popularPacks() { return session(); }

    // Installs artist and amp packs (names sort in this order) and lists them in the window. Packs
    // installed before stay alive for the cards that still show them.
    void installPacks (int artist, int amp)
    {
        installed.clear();
        for (int i = 0; i < artist + amp; ++i)
        {
            auto& pack = packs.emplace_back (std::make_unique<TestPack>());
            pack->name = std::to_string (i < artist ? 100 + i : 200 + i); // artist packs sort first
            pack->amp = i >= artist;
            installed.push_back (pack.get());
        }
        rig.window->setArtistPacks (installed);
    }

    size_t popularRequests() const { return rig.server.requestsTo ("/v1/usage_reports/popular").size(); }

    // The packs outlive the window, whose cards show them.
    std::vector<std::unique_ptr<TestPack>> packs;
    std::vector<ArtistPackInterface*> installed;
    DiscoverRig rig;
    AnnouncementCounter announcements;
};

TEST_F (PopularPacksPageTest, StoredPacksUpToSevenDaysOldAreAnnouncedWithoutARequest)
{
    // Let the sign-in's own checks and the window's first fetch finish first.
    settle();

    auto* store = session().getSyncConfigManager();
    ASSERT_NE (store, nullptr);
    // The store keeps its items per service user: sign "alice" in to the service (a whole session of
    // this product version, so that the fetches' own sign-in check keeps it rather than signing in
    // again and changing the user) and load her namespaces.
    TavrelClient::parseTokenClaims (TavrelClient::serviceCredentials,
                                    juce::String (corvane::test::tokenExpiringIn (3600, "u-alice")),
                                    "alice@example.com", DiscoverRig::signedInUser);
    {
        const juce::ScopedLock lock (TavrelClient::serviceCredentials.mutex);
        TavrelClient::serviceCredentials.productVersion = session().getContext().config.productVersion;
    }
    ASSERT_EQ (getCurrentServiceUserId(), "u-alice");
    store->reloadForUser (getCurrentServiceUserId(), session().getSyncedNamespaces(), session().getLocalNamespaces());
    store->setItem (SyncConfigManager::localNamespace, PopularPacksManager::storeKey, nlohmann::json::array());
    const auto stored =
        store->getItems (SyncConfigManager::localNamespace).at (PopularPacksManager::storeKey).timestamp;
    const auto requestsBefore = popularRequests();

    const struct
    {
        juce::int64 age;
        bool fresh;
    } cases[] = { { 604800000, true }, { 0, true }, { 604800001, false } };
    for (const auto& c : cases)
    {
        popularPacks().setClockForTesting ([stored, age = c.age] { return stored + age; });
        announcements.count = 0;
        ASSERT_TRUE (store->hasItem (SyncConfigManager::localNamespace, PopularPacksManager::storeKey));
        const auto requests = popularRequests();
        SinglePageItemViewer page (*rig.window, *rig.manager, nullptr, nullptr);
        session().waitForJobs (10000);
        ASSERT_TRUE (DiscoverRig::waitUntil ([this] { return announcements.count > 0; })) << c.age;
        EXPECT_TRUE (popularPacks().isActive());
        EXPECT_EQ (popularRequests() > requests, ! c.fresh) << c.age;
    }
    EXPECT_EQ (popularRequests(), requestsBefore + 1);
}

TEST_F (PopularPacksPageTest, AnnouncementReloadsOnlyThePopularPacksPage)
{
    installPacks (2, 0);
    auto& view = rig.window->artistExpansionsView;
    view.packKind = ArtistExpansionsViewV2::artistExpansions;
    rig.window->showPopularPacks();
    // Showing the page may start a fetch of the popular packs: its announcement, and any that the
    // sign-in leads to, are delivered first.
    settle();
    ASSERT_EQ (view.itemViewer.cards.size(), 2u);

    // Every page checks the popular packs when it is made, which may fetch them and announce them.
    SinglePageItemViewer listPage (*rig.window, *rig.manager, &rig.browser, nullptr);
    settle();
    EXPECT_FALSE (listPage.packsMode);
    listPage.fillWithItems ({ corvane::test::makeEntity ("t1") });

    installPacks (3, 1);
    session().sendActionMessage (POPULAR_PACKS_UPDATED);
    ASSERT_TRUE (DiscoverRig::waitUntil ([&view] { return view.itemViewer.cards.size() == 3; }));
    EXPECT_EQ (listPage.cards.size(), 1u);
    EXPECT_EQ (view.itemViewer.getHeight(), 76);

    session().sendActionMessage ("SOMETHING_ELSE");
    installPacks (1, 0);
    ASSERT_TRUE (corvane::test::deliverPostedMessages());
    EXPECT_EQ (view.itemViewer.cards.size(), 3u);

    // A hidden page is rebuilt when it shows again, not on the announcement.
    rig.window->showView (TavrelMainComponent::LandingPage, false);
    const auto hiddenCards = view.itemViewer.cards.size();
    installPacks (2, 0);
    session().sendActionMessage (POPULAR_PACKS_UPDATED);
    ASSERT_TRUE (corvane::test::deliverPostedMessages());
    EXPECT_EQ (view.itemViewer.cards.size(), hiddenCards);
    rig.window->showPopularPacks();
    EXPECT_EQ (view.itemViewer.cards.size(), 2u);
}

TEST_F (PopularPacksPageTest, AllExpansionsStartTheAmpPacksOnANewRow)
{
    const struct
    {
        int artist;
        int amp;
        int separatorColumn;
        int rows;
        juce::Point<int> firstAmp;
    } cases[] = { { 4, 2, 2, 3, { 12, 152 } }, { 5, 1, 1, 3, { 12, 152 } }, { 3, 2, 0, 2, { 12, 76 } } };
    auto& view = rig.window->artistExpansionsView;
    for (const auto& c : cases)
    {
        installPacks (c.artist, c.amp);
        view.packKind = ArtistExpansionsViewV2::allExpansions;
        rig.window->showPopularPacks();
        view.setSize (1092, 600);
        auto& page = view.itemViewer;
        ASSERT_EQ (page.cards.size(), static_cast<size_t> (c.artist + c.amp));
        EXPECT_EQ (page.separatorColumn, c.separatorColumn) << c.artist << " + " << c.amp;
        EXPECT_EQ (page.separatorPosition, c.firstAmp) << c.artist << " + " << c.amp;
        EXPECT_EQ (page.getHeight(), 76 * c.rows) << c.artist << " + " << c.amp;
        const auto& firstAmp = *page.cards[static_cast<size_t> (c.artist)];
        EXPECT_TRUE (dynamic_cast<const ArtistPackItemV2&> (firstAmp).isAmpPack);
        EXPECT_EQ (firstAmp.getPosition(), c.firstAmp) << c.artist << " + " << c.amp;
        EXPECT_EQ (firstAmp.getWidth(), 342);
        for (const auto& card : page.cards)
            EXPECT_LE (card->getBottom(), page.getHeight());
    }

    // Amp expansions alone: no separator.
    view.packKind = ArtistExpansionsViewV2::ampExpansions;
    rig.window->showPopularPacks();
    EXPECT_EQ (view.itemViewer.cards.size(), 2u);
    EXPECT_EQ (view.itemViewer.separatorColumn, 0);
}
} // namespace
