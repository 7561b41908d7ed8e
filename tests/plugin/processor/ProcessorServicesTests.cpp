#include "ProcessorTestService.h"
#include "online/session/AutoLoginManager.h"
#include "online/usage/ExtendedReportHandler.h"
#include "plugin/CorvaneProfilerAudioProcessor.h"
#include "support/BoundedWait.h"
#include "support/TeardownWatch.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
using corvane::test::processorTestService;

constexpr int jobWaitMs = 20000;
const std::string announcementsPath = "/v1/user_announcements";

// The count runs on across tests, so callers take a reading first and compare against it rather
// than against an absolute number.
size_t announcementChecks()
{
    return processorTestService().requestsTo (announcementsPath).size();
}

// What every instance of a process shares, held weakly so the test can see it go.
struct SharedServices
{
    explicit SharedServices (CorvaneProfilerAudioProcessor& processor)
        : session (processor.getServices().tavrelSession.autoLoginManager),
          imageCache (processor.getExchangeSession().profileImageCache),
          reportHandler (processor.getServices().tavrelSession.reportHandler)
    {
    }

    // One remaining owner of any of the three makes this false. A false result therefore shows
    // that at least one is alive, not that all are.
    bool allGone() const { return session.expired() && imageCache.expired() && reportHandler.expired(); }

    std::weak_ptr<AutoLoginManager> session;
    std::weak_ptr<ProfileImageCache> imageCache;
    std::weak_ptr<ExtendedReportHandler> reportHandler;
};
} // namespace

TEST (ProcessorServices, InstancesShareTheSessionPictureCacheAndReportHandler)
{
    // Declared outside the block so that the weak pointers can still be asked after both instances
    // are destroyed.
    std::unique_ptr<SharedServices> shared;
    {
        CorvaneProfilerAudioProcessor first;
        // These three must stop the test on null: a weak pointer made from an empty shared pointer
        // counts as expired, and the final check would then pass without proving anything.
        ASSERT_NE (first.getServices().tavrelSession.autoLoginManager, nullptr);
        ASSERT_NE (first.getExchangeSession().profileImageCache, nullptr);
        ASSERT_NE (first.getServices().tavrelSession.reportHandler, nullptr);
        EXPECT_EQ (first.getServices().usageReporter.handler, first.getServices().tavrelSession.reportHandler);
        EXPECT_GE (first.getServices().usageId, 100u);
        EXPECT_LE (first.getServices().usageId, 999999u);
        EXPECT_EQ (first.getServices().usageWrapperType, static_cast<int32_t> (first.wrapperType));
        EXPECT_EQ (first.getServices().usageOsType, static_cast<int32_t> (juce::SystemStats::getOperatingSystemType()));
        EXPECT_EQ (first.getServices().usageHostType, static_cast<int32_t> (juce::PluginHostType().type));

        CorvaneProfilerAudioProcessor second;
        EXPECT_EQ (second.getServices().tavrelSession.autoLoginManager,
                   first.getServices().tavrelSession.autoLoginManager);
        EXPECT_EQ (second.getExchangeSession().profileImageCache, first.getExchangeSession().profileImageCache);
        EXPECT_EQ (second.getServices().tavrelSession.reportHandler, first.getServices().tavrelSession.reportHandler);
        // The adapter is the exception to the sharing: each instance has its own. The null check
        // that follows is needed because a missing adapter would also compare as different.
        EXPECT_NE (second.getServices().tavrelSession.productAdapter.get(),
                   first.getServices().tavrelSession.productAdapter.get());
        EXPECT_NE (second.getServices().tavrelSession.productAdapter, nullptr);
        // Ids are consecutive within the process: if the first instance holds 500, the second must
        // hold 501.
        EXPECT_EQ (second.getServices().usageId, first.getServices().usageId + 1);
        EXPECT_EQ (second.getServices().tavrelSession.accountSession, first.getServices().tavrelSession.accountSession);
        shared = std::make_unique<SharedServices> (first);
        EXPECT_FALSE (shared->allGone());
        // Lets the session's jobs finish before the instances go. The result is not checked, so a
        // timeout here does not fail the test by itself.
        first.getServices().tavrelSession.autoLoginManager->waitForJobs (jobWaitMs);
    }
    EXPECT_TRUE (shared->allGone());

    // With the earlier shared objects gone, a new instance has to build them afresh and again draw
    // an id within the range.
    CorvaneProfilerAudioProcessor third;
    const SharedServices renewed (third);
    EXPECT_FALSE (renewed.allGone());
    EXPECT_GE (third.getServices().usageId, 100u);
    EXPECT_LE (third.getServices().usageId, 999999u);
    third.getServices().tavrelSession.autoLoginManager->waitForJobs (jobWaitMs);
}

// Building an instance waits for no network: the announcement check of the first instance runs on
// the session's job pool, against the stand-in service, while the constructor has long returned. A
// second instance beside it neither checks again nor restarts the 8-hour timer.
TEST (ProcessorServices, TheFirstInstanceStartsTheAnnouncementCheckWithoutWaitingForIt)
{
    corvane::test::AnswerGate gate;
    gate.close();
    processorTestService().reply (announcementsPath,
                                  [passage = gate.passage()] (const corvane::test::RecordedRequest&)
                                  {
                                      passage.pass();
                                      return corvane::test::StandInReply (200, "[]");
                                  });
    // Read before the first instance exists, so that its check is the one request added to this
    // number.
    const size_t before = announcementChecks();
    {
        CorvaneProfilerAudioProcessor first;
        // A reference, not a copied shared pointer, so the test does not become another owner. It
        // is valid only while an instance keeps the session alive.
        auto& session = *first.getServices().tavrelSession.autoLoginManager;
        EXPECT_TRUE (session.AnnouncementManager::isTimerRunning());
        // Eight hours in milliseconds: 8 * 60 * 60 * 1000 = 28800000.
        EXPECT_EQ (session.AnnouncementManager::getTimerInterval(), 28800000);
        // The check is still waiting for its answer, and the instance is built.
        EXPECT_FALSE (session.waitForJobs (50));
        // The gate has to open before the long wait, or the job would stay blocked on its answer
        // until the wait runs out.
        gate.open();
        ASSERT_TRUE (session.waitForJobs (jobWaitMs));
        EXPECT_EQ (announcementChecks(), before + 1);
        EXPECT_TRUE (session.announcementsReady.load());

        // The shared pack registry keeps the first session it was given.
        EXPECT_FALSE (
            first.getProfilesManager().attachOnlineSession (first.getServices().tavrelSession.autoLoginManager));

        // Closed again so that a second check would be caught twice: it would hang and fail the
        // wait, and it would raise the request count.
        gate.close();
        CorvaneProfilerAudioProcessor second;
        EXPECT_TRUE (session.waitForJobs (jobWaitMs));
        EXPECT_EQ (announcementChecks(), before + 1);
        gate.open();
    }
}

// Removing the last instance while the session's check waits on a service that accepts and never
// answers: the check's request is cancelled, the instance goes well before the transport's own
// limits, and no thread is killed.
TEST (ProcessorServices, TheLastInstanceGoesAtOnceWhileACheckGetsNoAnswer)
{
    corvane::test::ThreadKillLog log;
    corvane::test::AnswerGate gate;
    gate.close();
    // Shared with the reply function, which the service may keep after this test returns, and
    // atomic because the reply can run on another thread.
    const auto asked = std::make_shared<std::atomic<int>> (0);
    processorTestService().reply (announcementsPath,
                                  [passage = gate.passage(), asked] (const corvane::test::RecordedRequest&)
                                  {
                                      // Counted before the gate blocks, so the test can tell that
                                      // the request has arrived while its answer is still held.
                                      ++*asked;
                                      passage.pass();
                                      return corvane::test::StandInReply (200, "[]");
                                  });
    auto processor = std::make_unique<CorvaneProfilerAudioProcessor>();
    const std::weak_ptr<AutoLoginManager> session = processor->getServices().tavrelSession.autoLoginManager;
    // Without this wait the instance could be removed before the request is under way, and the
    // cancelling would go untested.
    ASSERT_TRUE (corvane::test::waitUntil ([&] { return asked->load() >= 1; }));
    EXPECT_TRUE (corvane::test::returnsWithin ([&] { processor.reset(); }, corvane::test::teardownBound));
    EXPECT_TRUE (session.expired());
    EXPECT_FALSE (log.sawKill());
    // Opened only after the teardown has been measured; an earlier answer would end the check
    // normally.
    gate.open();
    // Puts back a reply that answers at once, so later requests to this path do not go through
    // this test's gate.
    processorTestService().reply (announcementsPath, corvane::test::StandInReply (200, "[]"));
}

// The online views' questions about installed packs: pack names exactly, preset names in any case.
TEST (ProcessorServices, PackPresetsAreFoundAndLoadedByName)
{
    CorvaneProfilerAudioProcessor processor;
    TavrelPluginInterface::PluginProcessorInterface& views = processor;
    const std::string corePack = "Corvane Core Vol 01";
    const std::string corePreset = "00 Welcome to Corvane";
    // The third row has the right preset but the pack name in lower case, so both answers are
    // false: a preset is found only through an exactly named pack.
    const struct
    {
        std::string pack;
        std::string preset;
        bool packFound;
        bool presetFound;
    } cases[] = {
        { corePack, corePreset, true, true },
        { corePack, "00 WELCOME TO CORVANE", true, true },
        { "corvane core vol 01", corePreset, false, false },
        { corePack, "Nothing", true, false },
        { "Nothing", corePreset, false, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (views.isPackAvailable (c.pack), c.packFound) << c.pack;
        EXPECT_EQ (views.isPackPresetAvailable (c.pack, c.preset), c.presetFound) << c.pack << " / " << c.preset;
    }

    views.loadPackPresetByName (corePack, "00 welcome to corvane", false);
    // Asked for as "00 welcome to corvane", the preset is recorded in the pack's own spelling, not
    // the caller's.
    EXPECT_EQ (processor.getProgramMetadata (Norvex::String ("ProfileName")).getString().toStdString(), corePreset);
    views.loadPackPresetByName (corePack, "Nothing", false);
    // A name the pack does not hold leaves the previously loaded preset's name in place.
    EXPECT_EQ (processor.getProgramMetadata (Norvex::String ("ProfileName")).getString().toStdString(), corePreset);
}
