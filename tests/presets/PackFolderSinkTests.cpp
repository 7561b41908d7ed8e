#include "presets/PackFolderSink.h"
#include "support/TempHome.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using corvane::test::filesBelow;
using corvane::test::writeFileBytes;

namespace pack_sink_tests
{
using Files = std::map<std::string, std::string>;

// The installed pack before the update, with a file of another pack beside it.
const Files oldPack { { "Alpha.cvt", "old pack" },
                      { "Alpha.cvi", "old metadata" },
                      { "Alpha/ir1.wav", std::string (3000, 'o') },
                      { "Alpha/ir2.wav", std::string (2000, 'p') },
                      { "Beta.cvt", "another pack" } };

// The update: three files replaced, one added in a folder of its own, one left as it was.
std::string updateArchive (char fill = 'n')
{
    corvane::test::ZipWriter writer;
    writer.add ("Alpha.cvt", std::string ("new pack ") + fill);
    writer.add ("Alpha.cvi", std::string ("new metadata ") + fill);
    writer.add ("Alpha/", "");
    writer.add ("Alpha/ir1.wav", std::string (4000, fill));
    writer.add ("Alpha/extra/", "");
    writer.add ("Alpha/extra/ir3.wav", std::string (1000, fill));
    return writer.finish();
}

Files newPack (char fill = 'n')
{
    auto files = oldPack;
    files["Alpha.cvt"] = std::string ("new pack ") + fill;
    files["Alpha.cvi"] = std::string ("new metadata ") + fill;
    files["Alpha/ir1.wav"] = std::string (4000, fill);
    files["Alpha/extra/ir3.wav"] = std::string (1000, fill);
    return files;
}

// Every step of a run, as the kill point saw it, and where the current run is to stop.
std::vector<PackInstallStep> seenSteps;
int stopAt = -1;
PackInstallAction stopAction = PackInstallAction::kill;
int refuseAt = -1; // a step refused before the one stopped at

PackInstallAction recordStep (PackInstallStep step, int count)
{
    seenSteps.push_back (step);
    if (count == refuseAt)
        return PackInstallAction::fail;
    return count == stopAt ? stopAction : PackInstallAction::proceed;
}

// A test's kill point, cleared when the test ends.
struct KillPoint
{
    explicit KillPoint (int step, PackInstallAction action = PackInstallAction::kill, int refusal = -1)
    {
        seenSteps.clear();
        stopAt = step;
        stopAction = action;
        refuseAt = refusal;
        PackInstallJournal::setKillPointForTesting (&recordStep);
    }
    ~KillPoint() { PackInstallJournal::setKillPointForTesting (nullptr); }
};

class PackFolderSinkTest : public ::testing::Test
{
protected:
    PackFolderSinkTest() : root (corvane::test::makeUniqueTempFolder ("corvane-pack-sink")), folder (root / "packs")
    {
        reset();
    }
    ~PackFolderSinkTest() override
    {
        std::error_code ignored;
        fs::remove_all (root, ignored);
    }

    void reset()
    {
        fs::remove_all (folder);
        fs::create_directories (folder);
        for (const auto& [name, content] : oldPack)
            writeFileBytes (folder / name, content);
    }

    juce::File packsFolder() const { return juce::File (folder.string()); }

    // Extracts and commits the archive: the commit's failure, or the extraction's.
    std::string install (const std::string& archiveBytes)
    {
        Norvex::ZipFile archive (archiveBytes.data(), static_cast<int64_t> (archiveBytes.size()));
        PackFolderSink sink (packsFolder());
        auto failure = extractPackArchive (archive, sink).toStdString();
        if (failure.empty())
            failure = sink.commit().toStdString();
        return failure;
    }

    // The next start's sweep, with no kill point.
    void nextStart() const
    {
        PackInstallJournal::setKillPointForTesting (nullptr);
        PackFolderSink::removeLeftoverWorkFolders (packsFolder());
    }

    std::vector<fs::path> workFolders() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator (folder))
            if (entry.path().filename().string().rfind (".corvane-pack-install-", 0) == 0)
                found.push_back (entry.path());
        return found;
    }

    fs::path root, folder;
};

int countOf (const std::vector<PackInstallStep>& steps, PackInstallStep step)
{
    return static_cast<int> (std::count (steps.begin(), steps.end(), step));
}

// A kill at every step of an update, extraction, swap and sweep, followed by the next start: the
// packs folder then holds the old pack or the new one, each byte for byte, and no work folder.
// Up to the journal the old pack stays; from the journal on the swap is finished.
TEST_F (PackFolderSinkTest, AKillAtAnyStepLeavesTheOldOrTheNewPackWhole)
{
    std::vector<PackInstallStep> steps;
    {
        const KillPoint counting (-1);
        ASSERT_EQ (install (updateArchive()), "");
        steps = seenSteps;
    }
    ASSERT_EQ (filesBelow (folder), newPack());
    EXPECT_EQ (countOf (steps, PackInstallStep::extractEntry), 4);
    EXPECT_EQ (countOf (steps, PackInstallStep::writeJournal), 1);
    EXPECT_EQ (countOf (steps, PackInstallStep::moveAside), 3);
    EXPECT_EQ (countOf (steps, PackInstallStep::moveIn), 4);
    EXPECT_EQ (countOf (steps, PackInstallStep::finishSwap), 1);
    EXPECT_GE (countOf (steps, PackInstallStep::sweepEntry), 3);
    const auto journalAt = std::find (steps.begin(), steps.end(), PackInstallStep::writeJournal) - steps.begin();

    for (int kill = 0; kill < static_cast<int> (steps.size()); ++kill)
    {
        reset();
        {
            const KillPoint killPoint (kill);
            EXPECT_EQ (install (updateArchive()), PackInstallJournal::killed) << kill;
        }
        EXPECT_FALSE (workFolders().empty()) << kill;
        nextStart();
        EXPECT_EQ (filesBelow (folder), kill <= journalAt ? oldPack : newPack()) << "killed at step " << kill;
        EXPECT_EQ (fs::exists (folder / "Alpha/extra"), kill > journalAt) << kill;
        EXPECT_TRUE (workFolders().empty()) << kill;
    }
}

// A swap refused at its third file is undone; a kill at any step of that undo is undone by the next
// start: the old pack, whole.
TEST_F (PackFolderSinkTest, AFailedSwapKilledWhileUndoneLeavesTheOldPack)
{
    std::vector<PackInstallStep> steps;
    int refusedAt = -1;
    {
        const KillPoint counting (-1);
        ASSERT_EQ (install (updateArchive()), "");
        int moves = 0;
        for (size_t i = 0; i < seenSteps.size() && refusedAt < 0; ++i)
            if (seenSteps[i] == PackInstallStep::moveIn && ++moves == 3)
                refusedAt = static_cast<int> (i);
    }
    reset();
    {
        const KillPoint refusing (refusedAt, PackInstallAction::fail);
        EXPECT_NE (install (updateArchive()).find ("Refused at a test's kill point"), std::string::npos);
        steps = seenSteps;
    }
    EXPECT_EQ (filesBelow (folder), oldPack);
    EXPECT_TRUE (workFolders().empty());
    EXPECT_GE (countOf (steps, PackInstallStep::moveBack), 4);

    // Killed at each step of the undo: the refusal stands, then the kill.
    for (int kill = refusedAt + 1; kill < static_cast<int> (steps.size()); ++kill)
    {
        reset();
        {
            const KillPoint killPoint (kill, PackInstallAction::kill, refusedAt);
            EXPECT_EQ (install (updateArchive()), PackInstallJournal::killed) << kill;
        }
        nextStart();
        EXPECT_EQ (filesBelow (folder), oldPack) << "killed at step " << kill;
        EXPECT_FALSE (fs::exists (folder / "Alpha/extra")) << kill;
        EXPECT_TRUE (workFolders().empty()) << kill;
    }
}

// The next start killed too, at each step of its own sweep: the start after it still finishes the
// swap.
TEST_F (PackFolderSinkTest, ASweepKilledAtAnyStepIsTakenUpByTheNextOne)
{
    int killAt = -1;
    {
        const KillPoint counting (-1);
        ASSERT_EQ (install (updateArchive()), "");
        int moves = 0;
        for (size_t i = 0; i < seenSteps.size() && killAt < 0; ++i)
            if (seenSteps[i] == PackInstallStep::moveIn && ++moves == 2)
                killAt = static_cast<int> (i);
    }
    int sweepSteps = 0;
    {
        reset();
        {
            const KillPoint killPoint (killAt);
            EXPECT_EQ (install (updateArchive()), PackInstallJournal::killed);
        }
        const KillPoint counting (-1);
        PackFolderSink::removeLeftoverWorkFolders (packsFolder());
        sweepSteps = static_cast<int> (seenSteps.size());
        EXPECT_GE (countOf (seenSteps, PackInstallStep::moveIn), 2);
        EXPECT_GE (countOf (seenSteps, PackInstallStep::sweepEntry), 3);
    }
    EXPECT_EQ (filesBelow (folder), newPack());
    for (int kill = 0; kill < sweepSteps; ++kill)
    {
        reset();
        {
            const KillPoint killPoint (killAt);
            EXPECT_EQ (install (updateArchive()), PackInstallJournal::killed);
        }
        {
            const KillPoint sweepKilled (kill);
            PackFolderSink::removeLeftoverWorkFolders (packsFolder());
        }
        nextStart();
        EXPECT_EQ (filesBelow (folder), newPack()) << "sweep killed at step " << kill;
        EXPECT_TRUE (workFolders().empty()) << kill;
    }
}

// The work folder of an installation still under way is never swept, however old it is: its
// commit still finds every staged file.
TEST_F (PackFolderSinkTest, ARunningInstallationsWorkFolderIsNeverSwept)
{
    const auto bytes = updateArchive();
    Norvex::ZipFile archive (bytes.data(), static_cast<int64_t> (bytes.size()));
    PackFolderSink running (packsFolder());
    ASSERT_EQ (extractPackArchive (archive, running).toStdString(), "");
    const auto works = workFolders();
    ASSERT_EQ (works.size(), 1u);
    fs::last_write_time (works[0], fs::file_time_type::clock::now() - std::chrono::hours (2));

    // Another installation sweeps first (a second instance, a second process).
    EXPECT_EQ (install (updateArchive ('m')), "");
    EXPECT_EQ (filesBelow (folder / fs::path (works[0].filename())).size(), 4u);
    EXPECT_EQ (running.commit().toStdString(), "");
    EXPECT_EQ (filesBelow (folder), newPack());
    EXPECT_TRUE (workFolders().empty());
}

// Two installations of two versions at once, on two threads with their own sinks: their swaps take
// turns, so the folder ends with one version whole, never a mix, and no work folder.
TEST_F (PackFolderSinkTest, TwoInstallationsAtOnceLeaveOneVersionWhole)
{
    const auto first = updateArchive ('a');
    const auto second = updateArchive ('b');
    for (int round = 0; round < 20; ++round)
    {
        reset();
        std::atomic<int> ready { 0 };
        std::string failures[2];
        const auto run = [&] (int which)
        {
            ready.fetch_add (1);
            while (ready.load() < 2)
                std::this_thread::yield();
            failures[which] = install (which == 0 ? first : second);
        };
        std::thread a (run, 0), b (run, 1);
        a.join();
        b.join();
        EXPECT_EQ (failures[0], "") << round;
        EXPECT_EQ (failures[1], "") << round;
        const auto files = filesBelow (folder);
        EXPECT_TRUE (files == newPack ('a') || files == newPack ('b')) << round;
        EXPECT_TRUE (workFolders().empty()) << round;
    }
}

// A work folder that an earlier version's installation left with files kept aside and no journal:
// the kept files go back to their places before the folder goes.
TEST_F (PackFolderSinkTest, KeptFilesOfAnInstallationWithoutJournalGoBack)
{
    const auto work = folder / ".corvane-pack-install-1a2b3c4d";
    writeFileBytes (work / "previous/Alpha.cvt", oldPack.at ("Alpha.cvt"));
    fs::remove (folder / "Alpha.cvt");
    writeFileBytes (work / "previous/Alpha/ir1.wav", oldPack.at ("Alpha/ir1.wav"));
    fs::rename (folder / "Alpha/ir1.wav", work / "new-ir1.wav");
    writeFileBytes (folder / "Alpha/ir1.wav", "new response");
    nextStart();
    EXPECT_EQ (filesBelow (folder), oldPack);
}

} // namespace pack_sink_tests
