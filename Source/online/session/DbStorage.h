#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/core/DbFileLock.h"

struct sqlite3;
struct sqlite3_stmt;
class AutoLoginManager;

// A failure SQLite reported, with its (extended) result code, so that callers can tell a file that
// cannot be read from a file that is busy or cannot be reached.
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError (const std::string& message, int resultCodeToUse)
        : std::runtime_error (message), resultCode (resultCodeToUse)
    {
    }

    int getResultCode() const noexcept { return resultCode; }

private:
    int resultCode;
};

// How a database file is opened; the defaults are the product's.
struct DbStorageOptions
{
    std::string key;                                 // empty: the product's database key
    std::chrono::milliseconds lockTimeout { 20000 }; // giving up on the lock file
    std::chrono::milliseconds lockRetryStep { 100 }; // between attempts
    int openingPasses = 3;                           // set-aside-and-recreate passes before giving up
    // How long a connection waits for another connection's lock before it answers "busy".
    std::chrono::milliseconds busyTimeout { 5000 };
    // Replaces "PRAGMA integrity_check" (rows as texts); unset in the product.
    std::function<std::vector<std::string>()> integrityCheck;
};

// The encrypted local database: three tables ("report", "config_namespaces", "extended_report"),
// opened with the product's database key on every connection. No connection stays open between
// operations except while a transaction holds it; a transaction's connection belongs to the thread
// that began it, and other threads open their own, so SQLite's locking separates them.
class DbStorage
{
public:
    using Options = DbStorageOptions;

    // A connection of the calling thread: this thread's held one when it has one, else a new one,
    // closed when the last holder lets go.
    class Connection
    {
    public:
        explicit Connection (DbStorage& storage);
        ~Connection();
        Connection (const Connection&) = delete;
        Connection& operator= (const Connection&) = delete;

        sqlite3* get() const noexcept { return handle; }
        void execute (const char* sql);

    private:
        DbStorage& storage;
        sqlite3* handle;
    };

    // One prepared statement; values are always bound, never written into the SQL.
    class Statement
    {
    public:
        Statement (Connection& connection, const char* sql);
        ~Statement();
        Statement (const Statement&) = delete;
        Statement& operator= (const Statement&) = delete;

        Statement& bind (int index, std::string_view text);
        Statement& bind (int index, int64_t value);
        // True while a row is available; false when done. Throws on errors.
        bool step();
        std::string text (int column) const;
        int64_t integer (int column) const;

    private:
        sqlite3* database;
        sqlite3_stmt* statement = nullptr;
    };

    // A scoped exclusive transaction: begun through runWithRetriesAndExceptionHandling (five
    // attempts 1000 ms apart). The work is kept only by commit(); a transaction that ends without
    // one (an exception, a full disk, a failed commit) is rolled back whole by the destructor, so
    // no half of a piece of work is ever stored.
    class ExclusiveTransaction
    {
    public:
        explicit ExclusiveTransaction (DbStorage& storage);
        ~ExclusiveTransaction();
        ExclusiveTransaction (const ExclusiveTransaction&) = delete;
        ExclusiveTransaction& operator= (const ExclusiveTransaction&) = delete;

        bool isActive() const noexcept { return begun && ! finished; }
        // Throws when the commit fails; the destructor then rolls the work back.
        void commit();

    private:
        DbStorage& storage;
        bool begun = false;
        bool finished = false;
    };

    ~DbStorage();

    // The live storage, or a new one over the owner's database file.
    static std::shared_ptr<DbStorage> getInstance (AutoLoginManager& owner);
    static std::shared_ptr<DbStorage> getInstance (const std::string& path, const Options& options = {});

    static inline std::mutex instanceMutex;
    static inline std::weak_ptr<DbStorage> weakInstance;

    const std::string& getPath() const noexcept { return path; }

    // Holds this thread's connection and runs "BEGIN EXCLUSIVE TRANSACTION" on it.
    void beginExclusiveTransaction();
    // True when this thread's connection (or a fresh one) has no open transaction.
    bool isAutocommit();
    // "COMMIT" on this thread's held connection, then lets go of the hold.
    void commit();
    // "ROLLBACK" on this thread's held connection when a transaction is still open (SQLite may
    // have rolled it back itself), then lets go of the hold. Never throws.
    void rollback() noexcept;

protected:
    DbStorage (std::string path, Options options);

private:
    friend class Connection;
    sqlite3* acquireConnection();
    void releaseConnection();
    sqlite3* openConnection();
    void open();
    // Creates a missing database file, readable by the owner only, before any connection to it.
    void createFileIfMissing() const;
    // Renames the unreadable database file (and its journal) to a time-stamped name beside it.
    void setAsideUnreadableFile (const std::string& reason);
    void synchroniseSchema();
    void checkIntegrity();

    std::string path;
    Options options;
    std::mutex connectionsMutex;
    struct Held
    {
        sqlite3* handle = nullptr;
        int holders = 0;
    };
    std::map<std::thread::id, Held> connections;
};

// Runs `work` up to five times until one run ends without a standard exception, writing each
// failure and pausing `pauseMs` after it; then throws std::runtime_error
// "runWithRetriesAndExceptionHandling (<name>) failed". Other exceptions pass at once.
void runWithRetriesAndExceptionHandling (const std::function<void()>& work, unsigned pauseMs, const std::string& name);
