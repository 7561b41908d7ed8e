#include "common/ProductKeys.h"
#include "online/session/DbStorage.h"
#include "support/TempHome.h"

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using corvane::test::TempHome;

namespace
{
const std::string otherKey (64, 'f');

// A raw connection with a key, for preparing files the storage then opens.
class RawDatabase
{
public:
    RawDatabase (const std::string& path, const std::string& key)
    {
        sqlite3_open (path.c_str(), &handle);
        sqlite3_key_v2 (handle, "main", key.data(), static_cast<int> (key.size()));
    }
    ~RawDatabase() { sqlite3_close (handle); }

    void execute (const std::string& sql)
    {
        ASSERT_EQ (sqlite3_exec (handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg (handle);
    }

    // The first column of the first row, -1 when the query fails.
    int count (const std::string& sql)
    {
        int value = -1;
        sqlite3_exec (
            handle, sql.c_str(),
            [] (void* into, int, char** values, char**)
            {
                *static_cast<int*> (into) = values[0] != nullptr ? std::atoi (values[0]) : -1;
                return 0;
            },
            &value, nullptr);
        return value;
    }

private:
    sqlite3* handle = nullptr;
};

std::vector<std::string> queryColumn (DbStorage& storage, const char* sql)
{
    DbStorage::Connection connection (storage);
    DbStorage::Statement statement (connection, sql);
    std::vector<std::string> rows;
    while (statement.step())
        rows.push_back (statement.text (0));
    return rows;
}

class DbStorageTest : public ::testing::Test
{
protected:
    ~DbStorageTest() override { EXPECT_TRUE (DbStorage::weakInstance.expired()); }

    std::shared_ptr<DbStorage> open (DbStorage::Options options = {}) { return DbStorage::getInstance (path, options); }

    // The files that openings have set aside, by name.
    std::vector<std::string> setAsideFiles() const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator (folder))
            if (entry.path().filename().string().rfind (".dbqx.unreadable-", 0) == 0
                && entry.path().string().find ("-journal") == std::string::npos)
                found.push_back (entry.path().string());
        std::sort (found.begin(), found.end());
        return found;
    }

    TempHome home;
    std::string folder = (home.path() / "shared" / "Tolvaris Corvane").string();
    std::string path = folder + "/.dbqx";
};
} // namespace

TEST_F (DbStorageTest, AMissingFileGivesTheThreeTablesOwnerOnly)
{
    const auto storage = open();
    EXPECT_EQ (queryColumn (*storage,
                            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                            "ORDER BY name"),
               (std::vector<std::string> { "config_namespaces", "extended_report", "report" }));
    EXPECT_EQ (
        queryColumn (*storage, "SELECT sql FROM sqlite_master WHERE name = 'config_namespaces'"),
        (std::vector<std::string> { "CREATE TABLE \"config_namespaces\" (\"mNamespace\" TEXT NOT NULL, \"mItems\" "
                                    "TEXT NOT NULL, \"mUserId\" TEXT NOT NULL, \"mDirty\" INTEGER NOT NULL, "
                                    "PRIMARY KEY(\"mUserId\", \"mNamespace\"))" }));

    struct stat status
    {
    };
    ASSERT_EQ (::stat (path.c_str(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, 0600u);
    ASSERT_EQ (::stat (folder.c_str(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, 0700u);
    // The lock file stays, so that every opener locks the same file.
    EXPECT_TRUE (std::filesystem::exists (path + ".tolvarislock"));
}

TEST_F (DbStorageTest, OneStorageWhileHeldAndAReopenAfterRelease)
{
    int checks = 0;
    DbStorage::Options options;
    options.integrityCheck = [&checks]
    {
        ++checks;
        return std::vector<std::string> { "ok" };
    };
    auto first = open (options);
    EXPECT_EQ (open (options), first);
    EXPECT_EQ (checks, 1);
    first.reset();
    EXPECT_NE (open (options), nullptr);
    EXPECT_EQ (checks, 2);
}

TEST_F (DbStorageTest, AFileUnderAnotherKeyIsSetAsideAndRecreatedEmpty)
{
    std::filesystem::create_directories (folder);
    {
        RawDatabase foreign (path, otherKey);
        foreign.execute ("CREATE TABLE keep (x TEXT)");
    }
    testing::internal::CaptureStdout();
    const auto storage = open();
    const auto output = testing::internal::GetCapturedStdout();
    EXPECT_EQ (queryColumn (*storage, "SELECT count(*) FROM sqlite_master WHERE name = 'keep'"),
               (std::vector<std::string> { "0" }));
    EXPECT_EQ (queryColumn (*storage, "SELECT count(*) FROM config_namespaces"), (std::vector<std::string> { "0" }));

    // The old file keeps its bytes under a time-stamped name, and the log says where it went.
    const auto aside = setAsideFiles();
    ASSERT_EQ (aside.size(), 1u);
    EXPECT_NE (output.find (" - Setting the unreadable database file aside as " + aside[0] + "\n"), std::string::npos)
        << output;
    RawDatabase old (aside[0], otherKey);
    EXPECT_EQ (old.count ("SELECT count(*) FROM sqlite_master WHERE name = 'keep'"), 1);
}

// Answers that say nothing about the file itself never cost it: the opening fails clearly instead.
TEST_F (DbStorageTest, ABusyOrUnreachableFileIsKept)
{
    {
        const auto storage = open();
        DbStorage::Connection connection (*storage);
        connection.execute ("INSERT INTO config_namespaces VALUES ('n', '{}', 'u', 0)");
    }
    DbStorage::Options quick;
    quick.lockTimeout = std::chrono::milliseconds (300);
    quick.busyTimeout = std::chrono::milliseconds (50);
    {
        RawDatabase holder (path, ProductKeys::databaseKey());
        holder.execute ("BEGIN EXCLUSIVE TRANSACTION");
        testing::internal::CaptureStdout();
        try
        {
            open (quick);
            ADD_FAILURE() << "opened while another connection held the file";
        }
        catch (const std::runtime_error& failure)
        {
            EXPECT_EQ (std::string (failure.what()).rfind ("The database stayed busy: ", 0), 0u) << failure.what();
        }
        EXPECT_NE (testing::internal::GetCapturedStdout().find (" - Waiting for the database\n"), std::string::npos);
        holder.execute ("COMMIT");
    }
    EXPECT_EQ (queryColumn (*open(), "SELECT count(*) FROM config_namespaces"), (std::vector<std::string> { "1" }));

    // A database path that is a folder cannot be opened: the folder stays as it was.
    path = folder + "/taken";
    std::filesystem::create_directories (path + "/inside");
    testing::internal::CaptureStdout();
    EXPECT_THROW (open (quick), std::runtime_error);
    EXPECT_NE (testing::internal::GetCapturedStdout().find (" - The database file is kept\n"), std::string::npos);
    EXPECT_TRUE (std::filesystem::is_directory (path + "/inside"));
    EXPECT_TRUE (setAsideFiles().empty());
}

TEST_F (DbStorageTest, ExtraColumnsKeepTheRowsAndMissingOnesEmptyTheTable)
{
    {
        // Made by the storage itself, then changed behind its back.
        const auto storage = open();
        DbStorage::Connection connection (*storage);
        connection.execute ("DROP TABLE config_namespaces");
        connection.execute (
            "CREATE TABLE config_namespaces (mNamespace TEXT NOT NULL, mItems TEXT NOT NULL, mUserId TEXT "
            "NOT NULL, mDirty INTEGER NOT NULL, mLegacy TEXT, PRIMARY KEY(mUserId, mNamespace))");
        connection.execute ("INSERT INTO config_namespaces VALUES ('n', '{}', 'u', 1, 'old')");
        connection.execute ("DROP TABLE report");
        connection.execute (
            "CREATE TABLE report (mPrimaryId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, mUserEmail TEXT NOT "
            "NULL)");
        connection.execute ("INSERT INTO report (mUserEmail) VALUES ('a@b.c')");
    }
    const auto storage = open();
    EXPECT_EQ (queryColumn (*storage, "SELECT mNamespace || mItems || mUserId || mDirty FROM config_namespaces"),
               (std::vector<std::string> { "n{}u1" }));
    EXPECT_EQ (queryColumn (*storage, "PRAGMA table_info(config_namespaces)").size(), 4u);
    EXPECT_EQ (queryColumn (*storage, "SELECT count(*) FROM report"), (std::vector<std::string> { "0" }));
    EXPECT_EQ (queryColumn (*storage, "PRAGMA table_info(report)").size(), 10u);
}

TEST_F (DbStorageTest, AFailingIntegrityCheckIsWrittenAndTheOpeningGivesUp)
{
    DbStorage::Options options;
    int checks = 0;
    options.integrityCheck = [&checks]
    {
        ++checks;
        return std::vector<std::string> { "row 1 missing from index", "page 4 never used" };
    };
    testing::internal::CaptureStdout();
    EXPECT_THROW (
        {
            try
            {
                open (options);
            }
            catch (const std::runtime_error& failure)
            {
                EXPECT_STREQ (failure.what(), "Failed to open database");
                throw;
            }
        },
        std::runtime_error);
    const auto output = testing::internal::GetCapturedStdout();
    EXPECT_NE (output.find ("Integrity check results: 2\nrow 1 missing from index\npage 4 never used\n"
                            "Integrity check failed - Setting the unreadable database file aside as "),
               std::string::npos)
        << output;
    EXPECT_EQ (checks, 3);
    EXPECT_EQ (setAsideFiles().size(), 3u);
    EXPECT_TRUE (std::filesystem::exists (path + ".tolvarislock"));
}

TEST_F (DbStorageTest, AHeldLockFileEndsTheOpeningAfterTheTimeLimit)
{
    std::filesystem::create_directories (folder);
    const auto lockPath = path + ".tolvarislock";
    const int held = ::open (lockPath.c_str(), O_CREAT | O_RDWR, 0600);
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ (::fcntl (held, F_OFD_SETLK, &lock), 0);

    DbStorage::Options options;
    options.lockTimeout = std::chrono::milliseconds (300);
    options.lockRetryStep = std::chrono::milliseconds (100);
    const auto started = std::chrono::steady_clock::now();
    try
    {
        open (options);
        ADD_FAILURE() << "opened while the lock was held";
    }
    catch (const std::runtime_error& failure)
    {
        EXPECT_STREQ (failure.what(), "Failed to acquire file lock");
    }
    EXPECT_GE (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (300));
    ::close (held);
    EXPECT_NE (open (options), nullptr);
}

TEST_F (DbStorageTest, AFolderThatCannotBeMadeFailsAtOnce)
{
    corvane::test::writeFileBytes (home.path() / "plain", "x");
    path = (home.path() / "plain" / "sub" / ".dbqx").string();
    try
    {
        open();
        ADD_FAILURE();
    }
    catch (const std::runtime_error& failure)
    {
        EXPECT_STREQ (failure.what(), "Failed to acquire file lock");
    }
}

TEST (DbRetriesTest, FiveFailuresAreWrittenThenReported)
{
    int calls = 0;
    testing::internal::CaptureStdout();
    try
    {
        runWithRetriesAndExceptionHandling (
            [&calls]
            {
                ++calls;
                throw std::runtime_error ("boom");
            },
            0, "x");
        ADD_FAILURE();
    }
    catch (const std::runtime_error& failure)
    {
        EXPECT_STREQ (failure.what(), "runWithRetriesAndExceptionHandling (x) failed");
    }
    std::string expected;
    for (int i = 0; i < 5; ++i)
        expected += "Exception in runWithRetriesAndExceptionHandling (x): boom\n";
    EXPECT_EQ (testing::internal::GetCapturedStdout(), expected);
    EXPECT_EQ (calls, 5);

    calls = 0;
    EXPECT_THROW (runWithRetriesAndExceptionHandling (
                      [&calls]
                      {
                          ++calls;
                          throw 42;
                      },
                      0, "x"),
                  int);
    EXPECT_EQ (calls, 1);

    calls = 0;
    testing::internal::CaptureStdout();
    runWithRetriesAndExceptionHandling (
        [&calls]
        {
            if (++calls < 3)
                throw std::runtime_error ("busy");
        },
        0, "x");
    EXPECT_EQ (testing::internal::GetCapturedStdout(), "Exception in runWithRetriesAndExceptionHandling (x): busy\n"
                                                       "Exception in runWithRetriesAndExceptionHandling (x): busy\n");
    EXPECT_EQ (calls, 3);
}

TEST_F (DbStorageTest, TransactionsKeepOnlyCommittedWorkAndBelongToTheirThread)
{
    DbStorage::Options options;
    options.busyTimeout = std::chrono::milliseconds (100); // the other thread's write waits this long
    const auto storage = open (options);

    try
    {
        DbStorage::ExclusiveTransaction transaction (*storage);
        ASSERT_TRUE (transaction.isActive());
        DbStorage::Connection connection (*storage);
        connection.execute ("INSERT INTO config_namespaces VALUES ('n', '{}', 'u', 0)");

        // Another thread has its own connection: no transaction there, and the file is locked.
        bool otherAutocommit = false;
        bool otherWriteFailed = false;
        std::thread other (
            [&]
            {
                otherAutocommit = storage->isAutocommit();
                try
                {
                    DbStorage::Connection own (*storage);
                    own.execute ("INSERT INTO config_namespaces VALUES ('m', '{}', 'u', 0)");
                }
                catch (const std::runtime_error&)
                {
                    otherWriteFailed = true;
                }
            });
        other.join();
        EXPECT_TRUE (otherAutocommit);
        EXPECT_TRUE (otherWriteFailed);
        throw std::runtime_error ("work failed");
    }
    catch (const std::runtime_error&)
    {
    }
    // The work was cut by the exception: none of it is kept.
    EXPECT_TRUE (storage->isAutocommit());
    EXPECT_EQ (queryColumn (*storage, "SELECT count(*) FROM config_namespaces"), (std::vector<std::string> { "0" }));

    {
        DbStorage::ExclusiveTransaction transaction (*storage);
        DbStorage::Connection connection (*storage);
        connection.execute ("INSERT INTO config_namespaces VALUES ('kept', '{}', 'u', 0)");
        transaction.commit();
        EXPECT_FALSE (transaction.isActive());
    }
    {
        // Ended without a commit: rolled back, and the connection is let go.
        DbStorage::ExclusiveTransaction transaction (*storage);
        DbStorage::Connection connection (*storage);
        connection.execute ("INSERT INTO config_namespaces VALUES ('dropped', '{}', 'u', 0)");
    }
    EXPECT_TRUE (storage->isAutocommit());
    EXPECT_EQ (queryColumn (*storage, "SELECT group_concat(mNamespace) FROM config_namespaces"),
               (std::vector<std::string> { "kept" }));
}

// A disk that fills in the middle of a piece of work: the rows written before the failure are not
// kept, the rows there before stay as they were.
TEST_F (DbStorageTest, AWriteThatFailsMidwayLeavesEveryRowAsItWas)
{
    const auto storage = open ({});
    {
        DbStorage::ExclusiveTransaction transaction (*storage);
        DbStorage::Connection connection (*storage);
        for (int i = 1; i <= 5; ++i)
            connection.execute (
                ("INSERT INTO config_namespaces VALUES ('r" + std::to_string (i) + "', 'old', 'u', 0)").c_str());
        transaction.commit();
    }
    try
    {
        DbStorage::ExclusiveTransaction transaction (*storage);
        DbStorage::Connection connection (*storage);
        connection.execute ("UPDATE config_namespaces SET mItems = 'new' WHERE mNamespace = 'r1'");
        connection.execute ("UPDATE config_namespaces SET mItems = 'new' WHERE mNamespace = 'r2'");
        // The page limit stands in for a full disk: the next write cannot grow the file.
        connection.execute ("PRAGMA max_page_count = 1");
        connection.execute (
            ("UPDATE config_namespaces SET mItems = '" + std::string (100000, 'x') + "' WHERE mNamespace = 'r3'")
                .c_str());
        transaction.commit();
        FAIL() << "the write did not fail";
    }
    catch (const DatabaseError& failure)
    {
        EXPECT_EQ (failure.getResultCode() & 0xff, 13 /* full */) << failure.what();
    }
    EXPECT_TRUE (storage->isAutocommit());
    EXPECT_EQ (queryColumn (*storage, "SELECT group_concat(mItems) FROM config_namespaces"),
               (std::vector<std::string> { "old,old,old,old,old" }));
}
