// Other processes and kills against the local database and the saved files. The other processes
// are the helper program corvane_saved_data_process (tests/tools), started with posix_spawn: this
// program runs JUCE's message thread and must never fork without an exec.
#include "online/client/ServiceCredentials.h"
#include "online/session/CredentialFile.h"
#include "online/session/DbStorage.h"
#include "presets/core/PluginGlobalSettings.h"
#include "support/TempHome.h"
#include "tools/SavedDataRounds.h"

#include "common/BlockFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using corvane::test::TempHome;
using Clock = std::chrono::steady_clock;

namespace
{
// One run of the helper, talking through a socket pair on its standard input and output (a socket,
// so that a write to a helper that has gone away fails instead of raising SIGPIPE here).
class HelperProcess
{
public:
    explicit HelperProcess (const std::vector<std::string>& arguments)
    {
        int sockets[2];
        if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
            return;
        std::vector<std::string> all { CORVANE_SAVED_DATA_PROCESS };
        all.insert (all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& argument : all)
            argv.push_back (argument.data());
        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, sockets[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2 (&actions, sockets[1], STDOUT_FILENO);
        if (::posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
        ::close (sockets[1]);
        channel = sockets[0];
    }

    ~HelperProcess()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGKILL);
            waitForExit (Clock::now() + std::chrono::seconds (10));
        }
        if (channel >= 0)
            ::close (channel);
    }

    HelperProcess (const HelperProcess&) = delete;
    HelperProcess& operator= (const HelperProcess&) = delete;

    bool started() const { return pid > 0; }

    // The next line the helper wrote; nothing at its end or once the deadline has passed.
    std::optional<std::string> readLine (Clock::time_point deadline)
    {
        for (;;)
        {
            if (const auto end = buffered.find ('\n'); end != std::string::npos)
            {
                auto line = buffered.substr (0, end);
                buffered.erase (0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now()).count();
            if (left <= 0)
                return std::nullopt;
            pollfd ready { channel, POLLIN, 0 };
            if (::poll (&ready, 1, static_cast<int> (left)) <= 0)
                continue;
            char bytes[4096];
            const auto got = ::read (channel, bytes, sizeof (bytes));
            if (got <= 0)
                return std::nullopt;
            buffered.append (bytes, static_cast<size_t> (got));
        }
    }

    // The next line that is not one of the database's own log lines (the helper's standard output
    // carries both).
    std::optional<std::string> readReport (Clock::time_point deadline)
    {
        for (;;)
        {
            auto line = readLine (deadline);
            if (! line || line->find (" - Waiting for the database") == std::string::npos)
                return line;
        }
    }

    void send (const std::string& line) { ::send (channel, line.data(), line.size(), MSG_NOSIGNAL); }

    void kill() { ::kill (pid, SIGKILL); }

    // The exit status (128 + signal when killed); nothing when it has not ended by the deadline.
    std::optional<int> waitForExit (Clock::time_point deadline)
    {
        while (pid > 0)
        {
            int status = 0;
            const auto ended = ::waitpid (pid, &status, WNOHANG);
            if (ended == pid)
            {
                pid = -1;
                exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
                break;
            }
            if (ended < 0 || Clock::now() >= deadline)
                return std::nullopt;
            ::poll (nullptr, 0, 2); // a short pause between looks; the deadline bounds the wait
        }
        return exitStatus;
    }

private:
    pid_t pid = -1;
    int channel = -1;
    std::string buffered;
    std::optional<int> exitStatus;
};

Clock::time_point inSeconds (int seconds)
{
    return Clock::now() + std::chrono::seconds (seconds);
}

std::vector<std::string> rowNames (const std::string& database)
{
    const auto storage = DbStorage::getInstance (database, SavedDataRounds::databaseOptions());
    DbStorage::Connection connection (*storage);
    DbStorage::Statement select (connection, "SELECT mNamespace FROM config_namespaces ORDER BY mNamespace");
    std::vector<std::string> names;
    while (select.step())
        names.push_back (select.text (0));
    return names;
}

void insertRows (const std::string& database, const std::vector<std::string>& names)
{
    const auto storage = DbStorage::getInstance (database, SavedDataRounds::databaseOptions());
    for (const auto& name : names)
    {
        DbStorage::ExclusiveTransaction transaction (*storage);
        DbStorage::Connection connection (*storage);
        DbStorage::Statement insert (connection, "INSERT INTO config_namespaces VALUES (?, '{}', 'u', 0)");
        insert.bind (1, name);
        insert.step();
        transaction.commit();
    }
}

std::string integrity (const std::string& database)
{
    const auto storage = DbStorage::getInstance (database, SavedDataRounds::databaseOptions());
    DbStorage::Connection connection (*storage);
    DbStorage::Statement check (connection, "PRAGMA integrity_check");
    std::string rows;
    while (check.step())
        rows += check.text (0);
    return rows;
}

bool anythingSetAside (const std::string& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator (folder))
        if (entry.path().filename().string().find (".unreadable-") != std::string::npos)
            return true;
    return false;
}

class SavedDataProcessTest : public ::testing::Test
{
protected:
    ~SavedDataProcessTest() override { EXPECT_TRUE (DbStorage::weakInstance.expired()); }

    TempHome home;
    SavedDataRounds::Files files { (home.path() / "saved").string() };
};
} // namespace

// The reported loss: a process opening the file while another writes took "database is locked"
// for a broken file and deleted it. Now it either fails clearly or waits, and every row stays.
TEST_F (SavedDataProcessTest, AnOpeningDuringAnotherProcesssTransactionLosesNoRow)
{
    std::filesystem::create_directories (files.folder);
    insertRows (files.database, { "a", "b", "c" });

    HelperProcess holder ({ "hold", files.database });
    ASSERT_TRUE (holder.started());
    ASSERT_EQ (holder.readLine (inSeconds (60)), "held");

    // Short limits: the file stays busy for longer, so the opening gives up with a clear error.
    HelperProcess impatient ({ "insert", files.database, "impatient", "100", "500" });
    const auto impatientSaid = impatient.readReport (inSeconds (60));
    ASSERT_TRUE (impatientSaid.has_value());
    EXPECT_EQ (impatientSaid->rfind ("failed: The database stayed busy: ", 0), 0u) << *impatientSaid;
    EXPECT_EQ (impatient.waitForExit (inSeconds (30)), 3);

    // The product's limits: the opening waits for the transaction and then writes its row.
    HelperProcess patient ({ "insert", files.database, "patient", "5000", "20000" });
    holder.send ("commit\n");
    EXPECT_EQ (holder.readReport (inSeconds (60)), "committed");
    EXPECT_EQ (holder.waitForExit (inSeconds (30)), 0);
    EXPECT_EQ (patient.readReport (inSeconds (60)), "inserted");
    EXPECT_EQ (patient.waitForExit (inSeconds (30)), 0);

    EXPECT_EQ (rowNames (files.database), (std::vector<std::string> { "a", "b", "c", "held", "patient" }));
    EXPECT_FALSE (anythingSetAside (files.folder));
}

// A second thread's connection inside a transaction once dropped the process's file locks, so that
// another process wrote inside the transaction and its committed row was lost.
TEST_F (SavedDataProcessTest, AConnectionOfAnotherThreadKeepsTheTransactionsLock)
{
    std::filesystem::create_directories (files.folder);
    insertRows (files.database, { "a" });

    HelperProcess first ({ "sequence", files.database });
    ASSERT_TRUE (first.started());
    ASSERT_EQ (first.readReport (inSeconds (60)), "open");

    HelperProcess second ({ "insert", files.database, "second", "30000", "30000" });
    ASSERT_TRUE (second.started());
    // The second process waits for the first one's transaction; a short look gives a write inside
    // it the chance to happen. The outcome below holds however the two are scheduled.
    const auto outcome = [&second] (Clock::time_point deadline)
    {
        for (;;)
        {
            const auto line = second.readReport (deadline);
            if (! line || *line == "inserted" || line->rfind ("failed", 0) == 0)
                return line;
        }
    };
    const auto early = outcome (Clock::now() + std::chrono::milliseconds (1500));
    first.send ("commit\n");
    EXPECT_EQ (first.readReport (inSeconds (60)), "committed");
    EXPECT_EQ (first.waitForExit (inSeconds (30)), 0);
    EXPECT_EQ (early ? early : outcome (inSeconds (60)), "inserted");
    EXPECT_EQ (second.waitForExit (inSeconds (30)), 0);

    EXPECT_EQ (rowNames (files.database), (std::vector<std::string> { "a", "first", "second" }));
    EXPECT_EQ (integrity (files.database), "ok");
}

// Four processes of three threads write at once; every row a write reported as committed is there.
TEST_F (SavedDataProcessTest, EveryCommittedRowOfManyProcessesAndThreadsIsKept)
{
    std::filesystem::create_directories (files.folder);
    insertRows (files.database, { "start" });
    constexpr int processes = 4, threads = 3, writes = 20;
    std::vector<std::unique_ptr<HelperProcess>> helpers;
    for (int p = 0; p < processes; ++p)
    {
        helpers.push_back (std::make_unique<HelperProcess> (std::vector<std::string> {
            "storm", files.database, "p" + std::to_string (p), std::to_string (threads), std::to_string (writes) }));
        ASSERT_TRUE (helpers.back()->started());
    }
    std::vector<std::string> committed { "start" };
    int refused = 0;
    for (auto& helper : helpers)
    {
        for (;;)
        {
            const auto line = helper->readReport (inSeconds (120));
            ASSERT_TRUE (line.has_value()) << "a writer stopped";
            if (*line == "done")
                break;
            if (line->rfind ("ok ", 0) == 0)
                committed.push_back (line->substr (3));
            else if (line->rfind ("refused ", 0) == 0)
                ++refused;
        }
        EXPECT_EQ (helper->waitForExit (inSeconds (30)), 0);
    }
    std::sort (committed.begin(), committed.end());
    EXPECT_EQ (rowNames (files.database), committed);
    EXPECT_EQ (static_cast<int> (committed.size()) + refused, processes * threads * writes + 1);
    EXPECT_EQ (integrity (files.database), "ok");
    EXPECT_FALSE (anythingSetAside (files.folder));
}

// Two processes save different sections of the settings file many times over; each one's last
// value is in the file at the end, and every other member survives.
TEST_F (SavedDataProcessTest, TwoProcessesSavingDifferentSettingsKeepBothChanges)
{
    std::filesystem::create_directories (files.folder);
    constexpr int saves = 200;
    const std::pair<int, const char*> sections[] = { { PluginGlobalSettings::guiTheme, "GUI Theme" },
                                                     { PluginGlobalSettings::tracerCloseAlertBypass,
                                                       "Tracer Close Alert Bypass" } };
    std::vector<std::unique_ptr<HelperProcess>> savers;
    for (const auto& [number, name] : sections)
    {
        savers.push_back (std::make_unique<HelperProcess> (
            std::vector<std::string> { "settings", files.settings, std::to_string (number), std::to_string (saves) }));
        ASSERT_TRUE (savers.back()->started());
    }
    for (auto& saver : savers)
    {
        EXPECT_EQ (saver->readReport (inSeconds (120)), "saved " + std::to_string (saves));
        EXPECT_EQ (saver->waitForExit (inSeconds (30)), 0);
    }
    const auto settings = nlohmann::json::parse (corvane::test::readFileBytes (files.settings));
    for (const auto& [number, name] : sections)
        EXPECT_EQ (settings.at (name).get<int>(), saves) << name;
    EXPECT_EQ (settings.size(), 12u);
}

// Several processes with two threads each take the open-time lock many times; a marker file made
// exclusively inside the lock finds every second holder.
TEST_F (SavedDataProcessTest, TheOpeningLockExcludesAcrossProcessesAndThreads)
{
    std::filesystem::create_directories (files.folder);
    const auto lockPath = files.database + ".tolvarislock";
    const auto markerPath = files.folder + "/inside";
    constexpr int processes = 4;
    std::vector<std::unique_ptr<HelperProcess>> helpers;
    for (int i = 0; i < processes; ++i)
    {
        helpers.push_back (std::make_unique<HelperProcess> (
            std::vector<std::string> { "lock", files.database, markerPath, "250", "2" }));
        ASSERT_TRUE (helpers.back()->started());
    }
    for (auto& helper : helpers)
    {
        EXPECT_EQ (helper->readLine (inSeconds (90)), "overlaps 0");
        EXPECT_EQ (helper->waitForExit (inSeconds (30)), 0);
    }
    EXPECT_TRUE (std::filesystem::exists (lockPath));
    EXPECT_FALSE (std::filesystem::exists (markerPath));
}

// A writer is killed at seeded random moments while it writes the database and every saved file;
// after each kill the database opens with every committed row and each file is one whole version.
TEST_F (SavedDataProcessTest, AKilledWriterLeavesTheDatabaseAndEveryFileWhole)
{
    std::mt19937 random (20261217);
    int committed = 0; // rows in the database after the last check
    for (int kill = 0; kill < 30; ++kill)
    {
        SCOPED_TRACE ("kill " + std::to_string (kill));
        int reported = committed;
        {
            HelperProcess writer ({ "write", files.folder, std::to_string (committed + 1) });
            ASSERT_TRUE (writer.started());
            // Wait for a random number of whole rounds, then let a random stretch of the next go by.
            const auto rounds = std::uniform_int_distribution<int> (1, 3) (random);
            for (int i = 0; i < rounds; ++i)
            {
                const auto line = writer.readLine (inSeconds (60));
                ASSERT_TRUE (line.has_value()) << "the writer stopped";
                reported = std::stoi (*line);
            }
            volatile unsigned spin = 0;
            for (auto steps = std::uniform_int_distribution<unsigned> (0, 3000000) (random); steps > 0; --steps)
                spin = spin + 1;
            writer.kill();
            ASSERT_TRUE (writer.waitForExit (inSeconds (30)).has_value());
        }

        const auto names = rowNames (files.database);
        ASSERT_GE (static_cast<int> (names.size()), reported);
        for (size_t i = 0; i < names.size(); ++i)
            ASSERT_EQ (names[i], SavedDataRounds::rowName (static_cast<int> (i) + 1));
        committed = static_cast<int> (names.size());

        // Every file is written after its round's row and before the round is reported.
        const auto expectRound = [&] (int round, const char* what)
        {
            EXPECT_GE (round, reported) << what;
            EXPECT_LE (round, committed) << what;
        };
        const auto settings = nlohmann::json::parse (corvane::test::readFileBytes (files.settings));
        expectRound (settings.at ("GUI Theme").get<int>(), "settings");
        EXPECT_EQ (settings.size(), 12u);

        const auto bindings = nlohmann::json::parse (corvane::test::readFileBytes (files.bindings));
        expectRound (bindings.at ("round").get<int>(), "bindings");
        EXPECT_EQ (bindings.at ("padding").get<std::string>().size(), size_t (SavedDataRounds::paddingLength));

        const auto preset = nlohmann::json::parse (corvane::test::readFileBytes (files.preset));
        expectRound (preset.at ("round").get<int>(), "preset");
        EXPECT_EQ (preset.at ("padding").get<std::string>().size(), size_t (SavedDataRounds::paddingLength));

        Norvex::HeapBlock<unsigned char> cipher;
        readFileToBlock (juce::File (juce::String (files.credential)), cipher);
        TavrelClient::ServiceCredentials service, user;
        ASSERT_TRUE (CredentialFile::restore (cipher, juce::String (files.credential), service, user));
        expectRound (service.productVersion.getIntValue(), "credential");
    }
    EXPECT_FALSE (anythingSetAside (files.folder));
}
