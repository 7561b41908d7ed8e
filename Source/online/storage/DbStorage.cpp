/*
 * Opens, keys and checks an encrypted SQLite file and gives each thread its own connection through
 * a counted map. Construction does the whole opening under a file lock: create the file, bring its
 * tables to the declared schema, check integrity, and start over with a new file when the old one
 * proves unreadable. Later work uses Connection and Statement, or an ExclusiveTransaction, whose
 * lasting hold makes further Connections on that thread join the transaction. SQLite's codes
 * travel in DatabaseError and decide whether the opening waits, gives up or replaces the file. A
 * hold must be taken and released on the same thread.
 */
#include "online/session/DbStorage.h"

#include "common/ProductKeys.h"
#include "common/SharedInstance.h"
#include "framework/core/Log.h"
#include "online/session/AutoLoginManager.h"

// SQLCipher's header declares sqlite3_key_v2 only when this is defined, so it has to stand before
// the include.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
void logLine (const std::string& line)
{
    Norvex::writeLogLine (Norvex::String (line.data(), line.size()));
}

// Takes message and code from the handle's last error, so it must run before another call on that
// handle overwrites them. Without a handle the code is SQLITE_ERROR, which open() treats as
// neither busy nor unreadable.
[[noreturn]] void throwDatabaseError (sqlite3* database, const char* what)
{
    if (database == nullptr)
        throw DatabaseError (std::string (what) + ": no connection", SQLITE_ERROR);
    throw DatabaseError (std::string (what) + ": " + sqlite3_errmsg (database), sqlite3_extended_errcode (database));
}

// Only these answers prove that the file itself cannot be read (another key gives "not a
// database"); busy, locked, missing folder, full disk or permission say nothing about the file.
bool provesUnreadable (int resultCode)
{
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff is 11, SQLITE_CORRUPT. Comparing the whole value would miss such variants.
    const auto primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool isBusy (int resultCode)
{
    // Reduced in the same way: SQLITE_BUSY_RECOVERY, 261, becomes 5, SQLITE_BUSY.
    const auto primary = resultCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// "<path>.unreadable-<yyyymmdd-hhmmss>", with a counter when that name is taken.
std::string setAsidePath (const std::string& path)
{
    const auto now = std::chrono::system_clock::to_time_t (std::chrono::system_clock::now());
    std::tm local {};
    ::localtime_r (&now, &local);
    char stamp[32];
    std::strftime (stamp, sizeof (stamp), "%Y%m%d-%H%M%S", &local);
    const auto base = path + ".unreadable-" + stamp;
    auto candidate = base;
    // Both names must be free, because rename() replaces an existing target and would destroy an
    // earlier set-aside file or its journal. When the plain name is taken, the next candidates end
    // in "-2", then "-3".
    for (int counter = 2; std::filesystem::exists (std::filesystem::path (candidate))
                          || std::filesystem::exists (std::filesystem::path (candidate + "-journal"));
         ++counter)
        candidate = base + "-" + std::to_string (counter);
    return candidate;
}

// The declared schema. Every column is NOT NULL without a default; `key` is the column's place in
// the table's primary key (0: not part of it).
struct ColumnDefinition
{
    const char* name;
    const char* type;
    int key;
    bool autoIncrement;
};

struct TableDefinition
{
    const char* name;
    std::vector<ColumnDefinition> columns;
};

std::vector<ColumnDefinition> joined (std::vector<ColumnDefinition> first, const std::vector<ColumnDefinition>& second)
{
    first.insert (first.end(), second.begin(), second.end());
    return first;
}

// In declaration order: the order of CREATE TABLE and of whole-row inserts.
const std::vector<TableDefinition>& declaredTables()
{
    // The usage period both report tables count.
    const std::vector<ColumnDefinition> period {
        { "mTotalUsec", "INTEGER", 0, false },       { "mSamplerate", "INTEGER", 0, false },
        { "mTotalNumSamples", "INTEGER", 0, false }, { "mPluginInstanceId", "INTEGER", 0, false },
        { "mInitialTstamp", "INTEGER", 0, false },   { "mLastCallTstamp", "INTEGER", 0, false },
        { "mEntryState", "INTEGER", 0, false },
    };
    const ColumnDefinition rowKey { "mPrimaryId", "INTEGER", 1, true };
    const ColumnDefinition email { "mUserEmail", "TEXT", 0, false };

    // Built once, on the first call. An edit here acts on existing databases at their next
    // opening: a column that is added, or given another type or key place, makes
    // synchroniseSchema() drop that table with its rows, while a removed column keeps the rows.
    // With the seven period columns, "report" has 3 + 7 = 10 columns and "extended_report" 2 + 7 +
    // 5 = 14.
    static const std::vector<TableDefinition> tables {
        { "report", joined ({ rowKey, email, { "mPackName", "TEXT", 0, false } }, period) },
        { "config_namespaces",
          {
              { "mNamespace", "TEXT", 2, false },
              { "mItems", "TEXT", 0, false },
              { "mUserId", "TEXT", 1, false },
              { "mDirty", "INTEGER", 0, false },
          } },
        { "extended_report", joined (joined ({ rowKey, email }, period),
                                     {
                                         { "mUsageEntitiesJson", "TEXT", 0, false },
                                         { "mUsageSignature", "TEXT", 0, false },
                                         { "mSystemInformationWrapperType", "INTEGER", 0, false },
                                         { "mSystemInformationOsType", "INTEGER", 0, false },
                                         { "mSystemInformationHostType", "INTEGER", 0, false },
                                     }) },
    };
    return tables;
}

// Does not double quotes inside the name, so it suits only names without a double quote, as the
// declared ones are.
std::string quotedName (const std::string& name)
{
    return "\"" + name + "\"";
}

// The name is passed apart from the definition so that a rebuild can create the same columns under
// a temporary name. For "config_namespaces" the text ends in PRIMARY KEY("mUserId", "mNamespace"):
// the user comes first because its key place is 1, although its column is declared third.
std::string createStatement (const TableDefinition& table, const std::string& tableName)
{
    std::string sql = "CREATE TABLE " + quotedName (tableName) + " (";
    std::vector<std::pair<int, std::string>> compositeKey;
    const auto keyColumns = std::count_if (table.columns.begin(), table.columns.end(),
                                           [] (const ColumnDefinition& column) { return column.key > 0; });
    for (size_t i = 0; i < table.columns.size(); ++i)
    {
        const auto& column = table.columns[i];
        sql += (i == 0 ? "" : ", ") + quotedName (column.name) + " " + column.type;
        // A lone key column carries its key inline, since SQLite accepts AUTOINCREMENT only as
        // part of a column's own INTEGER PRIMARY KEY. Several key columns are collected for a
        // clause at the end instead.
        if (column.key > 0 && keyColumns == 1)
            sql += column.autoIncrement ? " PRIMARY KEY AUTOINCREMENT" : " PRIMARY KEY";
        else if (column.key > 0)
            compositeKey.emplace_back (column.key, column.name);
        sql += " NOT NULL";
    }
    if (! compositeKey.empty())
    {
        std::sort (compositeKey.begin(), compositeKey.end());
        sql += ", PRIMARY KEY(";
        for (size_t i = 0; i < compositeKey.size(); ++i)
            sql += (i == 0 ? "" : ", ") + quotedName (compositeKey[i].second);
        sql += ")";
    }
    return sql + ")";
}

// Used on both sides of the rebuild's INSERT ... SELECT, so values are matched by column name even
// when the file holds the columns in another order.
std::string columnList (const TableDefinition& table)
{
    std::string list;
    for (size_t i = 0; i < table.columns.size(); ++i)
        list += (i == 0 ? "" : ", ") + quotedName (table.columns[i].name);
    return list;
}

struct FileColumn
{
    std::string name;
    std::string type;
    bool notNull;
    bool hasDefault;
    int key;
};
} // namespace

//==============================================================================
//==============================================================================
DbStorage::Connection::Connection (DbStorage& storageToUse)
    : storage (storageToUse), handle (storage.acquireConnection())
{
}

DbStorage::Connection::~Connection()
{
    // Drops one hold of the calling thread's entry, so a Connection must be destroyed on the
    // thread that made it, and before the storage it refers to.
    storage.releaseConnection();
}

void DbStorage::Connection::execute (const char* sql)
{
    if (sqlite3_exec (handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throwDatabaseError (handle, sql);
}

DbStorage::Statement::Statement (Connection& connection, const char* sql) : database (connection.get())
{
    // SQLite compiles only the first statement in the text. On failure it leaves the pointer null,
    // so nothing leaks although the destructor does not run for an object whose constructor threw.
    if (sqlite3_prepare_v2 (database, sql, -1, &statement, nullptr) != SQLITE_OK)
        throwDatabaseError (database, "prepare");
}

DbStorage::Statement::~Statement()
{
    // sqlite3_close refuses to close a connection that still has statements, so a Statement has to
    // end before its Connection; declaring it after the Connection in the same scope ensures that.
    sqlite3_finalize (statement);
}

DbStorage::Statement& DbStorage::Statement::bind (int index, std::string_view text)
{
    // Parameter indexes start at 1, whereas the columns read by text() and integer() start at 0.
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away before
    // step().
    if (sqlite3_bind_text (statement, index, text.data(), static_cast<int> (text.size()), SQLITE_TRANSIENT)
        != SQLITE_OK)
        throwDatabaseError (database, "bind");
    return *this;
}

DbStorage::Statement& DbStorage::Statement::bind (int index, int64_t value)
{
    if (sqlite3_bind_int64 (statement, index, value) != SQLITE_OK)
        throwDatabaseError (database, "bind");
    return *this;
}

bool DbStorage::Statement::step()
{
    const auto result = sqlite3_step (statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    throwDatabaseError (database, "step");
}

std::string DbStorage::Statement::text (int column) const
{
    // The text is fetched before its length, because this call may convert the value to UTF-8 and
    // the byte count must describe the converted form. Using the length also keeps embedded zero
    // bytes; NULL becomes an empty string.
    const auto* bytes = sqlite3_column_text (statement, column);
    const auto length = sqlite3_column_bytes (statement, column);
    return bytes == nullptr ? std::string()
                            : std::string (reinterpret_cast<const char*> (bytes), static_cast<size_t> (length));
}

int64_t DbStorage::Statement::integer (int column) const
{
    // SQLite converts as it reads, so NULL gives 0 and cannot be told apart from a stored 0 here.
    return sqlite3_column_int64 (statement, column);
}

//==============================================================================
DbStorage::ExclusiveTransaction::ExclusiveTransaction (DbStorage& storageToUse) : storage (storageToUse)
{
    // With the default options a database locked elsewhere can block this for about 5 x (5000 +
    // 1000) ms = 30 s, the busy timeout plus the pause for each attempt. What then escapes is a
    // plain std::runtime_error; SQLite's result code is lost on the way and only its message
    // reaches the log.
    runWithRetriesAndExceptionHandling (
        [this]
        {
            storage.beginExclusiveTransaction();
            begun = true;
        },
        1000, "ExclusiveTransaction-begin_exclusive_transaction");
}

DbStorage::ExclusiveTransaction::~ExclusiveTransaction()
{
    if (begun && ! finished)
        storage.rollback();
}

void DbStorage::ExclusiveTransaction::commit()
{
    if (! begun || finished)
        throw std::runtime_error ("cannot commit - no transaction is active");
    storage.commit();
    // Set only after the commit has returned: if it throws, the flag stays false and the
    // destructor still rolls back.
    finished = true;
}

//==============================================================================
namespace
{
// std::make_shared needs a public constructor and DbStorage's is protected; this local class
// provides one without opening it to other code.
class DbStorageMakeSharedEnabler : public DbStorage
{
public:
    DbStorageMakeSharedEnabler (std::string path, Options options) : DbStorage (std::move (path), std::move (options))
    {
    }
};
} // namespace

DbStorage::DbStorage (std::string pathToUse, Options optionsToUse)
    : path (std::move (pathToUse)), options (std::move (optionsToUse))
{
    // Has to be settled before open(), because every connection made there is keyed from
    // options.key.
    if (options.key.empty())
        options.key = ProductKeys::databaseKey();
    // If this throws, the destructor does not run. No handle is left behind, because the opening
    // steps use scoped Connections that have already closed theirs.
    open();
}

DbStorage::~DbStorage()
{
    // Closes handles that are still held, for example by an unfinished transaction, which SQLite
    // rolls back on closing.
    const std::lock_guard<std::mutex> lock (connectionsMutex);
    for (auto& [thread, held] : connections)
        sqlite3_close (held.handle);
}

std::shared_ptr<DbStorage> DbStorage::getInstance (AutoLoginManager& owner)
{
    return getInstance (owner.getContext().config.databaseFilePath.toStdString());
}

std::shared_ptr<DbStorage> DbStorage::getInstance (const std::string& path, const Options& options)
{
    // The shared slot is a weak pointer, so the database closes with its last user. Path and
    // options are read only when a new storage is built and play no part when a live one is
    // returned.
    return obtainSharedInstance (instanceMutex, weakInstance,
                                 [&] { return std::make_shared<DbStorageMakeSharedEnabler> (path, options); });
}

void DbStorage::open()
{
    // The folder is made (owner only) before the lock is taken; one that cannot be made fails now.
    std::error_code error;
    const auto folder = std::filesystem::path (path).parent_path();
    // A bare file name has an empty parent path and needs no folder.
    if (! folder.empty() && ! std::filesystem::is_directory (folder, error))
    {
        if (! std::filesystem::create_directories (folder, error))
            throw std::runtime_error ("Failed to acquire file lock");
        std::filesystem::permissions (folder, std::filesystem::perms::owner_all, error);
    }

    DbFileLock lock (path, options.lockTimeout, options.lockRetryStep);
    lock.acquire();

    // A file that another process holds is waited for (each attempt already waits the busy
    // timeout) up to the lock's time limit; only a file proven unreadable is set aside, and every
    // other failure leaves the file as it is.
    const auto busyDeadline = std::chrono::steady_clock::now() + options.lockTimeout;
    // Only setting a file aside counts as a pass; waiting for a busy file leaves the count alone
    // and is limited by the deadline. With the default of 3, three unreadable files in a row end
    // the opening.
    for (int pass = 0; pass < options.openingPasses;)
    {
        try
        {
            // The order matters: the file must exist with its narrow permissions before SQLite
            // touches it, and the schema step makes the first read, where a wrong key or a damaged
            // header shows.
            createFileIfMissing();
            synchroniseSchema();
            checkIntegrity();
            ::chmod (path.c_str(), 0600);
            return;
        }
        catch (const DatabaseError& failure)
        {
            if (isBusy (failure.getResultCode()))
            {
                // Checked after a failed attempt, so at least one attempt is made even with a lock
                // timeout of zero.
                if (std::chrono::steady_clock::now() >= busyDeadline)
                    throw std::runtime_error (std::string ("The database stayed busy: ") + failure.what());
                logLine (std::string (failure.what()) + " - Waiting for the database");
                std::this_thread::sleep_for (options.lockRetryStep);
                continue;
            }
            if (! provesUnreadable (failure.getResultCode()))
            {
                logLine (std::string (failure.what()) + " - The database file is kept");
                throw;
            }
            // By now unwinding has destroyed the step's Connection, so this storage no longer has
            // the file open when it is renamed.
            setAsideUnreadableFile (failure.what());
            ++pass;
        }
    }
    throw std::runtime_error ("Failed to open database");
}

void DbStorage::setAsideUnreadableFile (const std::string& reason)
{
    // The journal goes with the file: a hot journal of the old file must never be played back
    // into the new one.
    const auto aside = setAsidePath (path);
    logLine (reason + " - Setting the unreadable database file aside as " + aside);
    // A missing source (ENOENT) is accepted, as a journal normally exists only around a
    // transaction. Any other failure ends the opening, so a new database is never started beside a
    // journal that could not be moved.
    for (const char* suffix : { "", "-journal" })
        if (::rename ((path + suffix).c_str(), (aside + suffix).c_str()) != 0 && errno != ENOENT)
        {
            logLine ("Failed to set the db file aside: " + path + suffix);
            throw std::runtime_error ("Failed to open database");
        }
}

void DbStorage::createFileIfMissing() const
{
    // Only while the opening holds the lock file and before this storage has a connection, and
    // only a file that did not exist: closing any descriptor of a file drops every POSIX lock this
    // process holds on it, SQLite's locks for a transaction of another thread included. A new
    // inode has no such locks; an existing file is never opened here.
    const auto created = ::open (path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (created >= 0)
        ::close (created);
}

sqlite3* DbStorage::openConnection()
{
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2 (path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                         nullptr)
        != SQLITE_OK)
    {
        // Message and code are copied before the close, since they belong to the handle. SQLite
        // usually supplies a handle even when opening fails, and it must be closed; it is null
        // only when memory ran out.
        const std::string message = handle != nullptr ? sqlite3_errmsg (handle) : "out of memory";
        const auto code = handle != nullptr ? sqlite3_extended_errcode (handle) : SQLITE_NOMEM;
        sqlite3_close (handle);
        throw DatabaseError ("open: " + message, code);
    }
    // The key must be set before anything reads the database. This call does not test it against
    // the file: a wrong key shows at the first read, as SQLITE_NOTADB.
    if (const auto keyed = sqlite3_key_v2 (handle, "main", options.key.data(), static_cast<int> (options.key.size()));
        keyed != SQLITE_OK)
    {
        sqlite3_close (handle);
        throw DatabaseError ("The database key was not accepted", keyed);
    }
    // Another connection's lock (in this process or another) is waited for, not answered at once.
    sqlite3_busy_timeout (handle, static_cast<int> (options.busyTimeout.count()));
    return handle;
}

sqlite3* DbStorage::acquireConnection()
{
    // Held across the opening too. The mutex is not recursive, so no caller may hold it when it
    // creates a Connection or calls this.
    const std::lock_guard<std::mutex> lock (connectionsMutex);
    auto& held = connections[std::this_thread::get_id()];
    if (held.handle == nullptr)
    {
        try
        {
            held.handle = openConnection();
        }
        catch (...)
        {
            // Removes the entry that operator[] has just added, so that commit() and rollback()
            // never find one without a handle.
            connections.erase (std::this_thread::get_id());
            throw;
        }
    }
    ++held.holders;
    return held.handle;
}

void DbStorage::releaseConnection()
{
    const std::lock_guard<std::mutex> lock (connectionsMutex);
    const auto found = connections.find (std::this_thread::get_id());
    if (found == connections.end())
        return;
    // The handle closes with the last hold. Inside a transaction the count starts at 1, a
    // Connection raises it to 2 and its end returns it to 1, so the transaction's handle stays
    // open.
    if (--found->second.holders <= 0)
    {
        sqlite3_close (found->second.handle);
        connections.erase (found);
    }
}

void DbStorage::beginExclusiveTransaction()
{
    auto* handle = acquireConnection();
    if (sqlite3_exec (handle, "BEGIN EXCLUSIVE TRANSACTION", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        // Built before the release, which may close the handle that owns the message. After a
        // nested begin on the same thread the release only lowers the count from 2 to 1, and the
        // outer transaction keeps its connection.
        const DatabaseError failure (std::string ("BEGIN EXCLUSIVE TRANSACTION: ") + sqlite3_errmsg (handle),
                                     sqlite3_extended_errcode (handle));
        releaseConnection();
        throw failure;
    }
}

bool DbStorage::isAutocommit()
{
    Connection connection (*this);
    return sqlite3_get_autocommit (connection.get()) != 0;
}

void DbStorage::commit()
{
    {
        // Without this check the Connection below would open a new handle and try to commit on
        // that. The lock ends with the block because acquireConnection() takes it again.
        const std::lock_guard<std::mutex> lock (connectionsMutex);
        const auto found = connections.find (std::this_thread::get_id());
        if (found == connections.end() || found->second.holders <= 0)
            throw std::runtime_error ("cannot commit - no transaction is active");
    }
    Connection connection (*this);
    connection.execute ("COMMIT");
    // Drops the hold taken by beginExclusiveTransaction(): the count goes from 1 to 2 with the
    // local Connection, to 1 here, and to 0 when that Connection ends, which closes the handle. If
    // COMMIT throws, this line is skipped and the count returns to 1, leaving the transaction for
    // rollback().
    releaseConnection();
}

void DbStorage::rollback() noexcept
{
    sqlite3* handle = nullptr;
    {
        const std::lock_guard<std::mutex> lock (connectionsMutex);
        const auto found = connections.find (std::this_thread::get_id());
        if (found == connections.end() || found->second.holders <= 0)
            return;
        // Usable after the lock is released, because the entry belongs to this thread and other
        // threads work only on their own.
        handle = found->second.handle;
    }
    if (sqlite3_get_autocommit (handle) == 0
        && sqlite3_exec (handle, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        logLine (std::string ("Exception in rollback: ") + sqlite3_errmsg (handle));
    releaseConnection();
}

void DbStorage::synchroniseSchema()
{
    Connection connection (*this);
    for (const auto& table : declaredTables())
    {
        std::vector<FileColumn> fileColumns;
        {
            // The enclosing block finalises this query before the table is changed; SQLite refuses
            // to drop a table while a statement is still reading. A table that does not exist
            // yields no rows rather than an error.
            Statement info (connection, ("PRAGMA table_info(" + quotedName (table.name) + ")").c_str());
            while (info.step())
            {
                // table_info reports a default as its SQL text, so even an empty-string default
                // arrives as two quote characters, and an empty result means there is none.
                const auto defaultValue = info.text (4);
                fileColumns.push_back ({ info.text (1), info.text (2), info.integer (3) != 0, ! defaultValue.empty(),
                                         static_cast<int> (info.integer (5)) });
            }
        }

        const auto create = createStatement (table, table.name);
        if (fileColumns.empty())
        {
            connection.execute (create.c_str());
            continue;
        }

        auto recreate = false;
        for (const auto& column : table.columns)
        {
            // Looked up by name, so a different column order in the file does not count as a
            // change. The type comparison ignores case: "integer" matches "INTEGER".
            const auto found =
                std::find_if (fileColumns.begin(), fileColumns.end(),
                              [&] (const FileColumn& fileColumn) { return fileColumn.name == column.name; });
            if (found == fileColumns.end() || ::strcasecmp (found->type.c_str(), column.type) != 0 || ! found->notNull
                || found->hasDefault || found->key != column.key)
                recreate = true;
        }

        if (recreate)
        {
            // A column the table cannot take in place: the table starts again, empty.
            connection.execute (("DROP TABLE " + quotedName (table.name)).c_str());
            // If the process stops between the drop and this line, the next opening finds no such
            // table and creates it.
            connection.execute (create.c_str());
        }
        else if (fileColumns.size() > table.columns.size())
        {
            // Columns the declaration lacks: the table is rebuilt with its rows.
            const auto rebuilt = std::string (table.name) + "_rebuilt";
            // Reached only when every declared column was found and matches, so the larger count
            // means extra columns, and the SELECT can name each declared one.
            const auto columns = columnList (table);
            // One transaction covers the copy, the drop and the rename. If a step throws, closing
            // the connection discards them all and the old table remains with its rows.
            connection.execute ("BEGIN");
            connection.execute (createStatement (table, rebuilt).c_str());
            connection.execute (("INSERT INTO " + quotedName (rebuilt) + " (" + columns + ") SELECT " + columns
                                 + " FROM " + quotedName (table.name))
                                    .c_str());
            connection.execute (("DROP TABLE " + quotedName (table.name)).c_str());
            connection.execute (
                ("ALTER TABLE " + quotedName (rebuilt) + " RENAME TO " + quotedName (table.name)).c_str());
            connection.execute ("COMMIT");
        }
    }
}

void DbStorage::checkIntegrity()
{
    std::vector<std::string> rows;
    if (options.integrityCheck)
    {
        rows = options.integrityCheck();
    }
    else
    {
        Connection connection (*this);
        Statement check (connection, "PRAGMA integrity_check");
        while (check.step())
            rows.push_back (check.text (0));
    }
    // SQLite answers a sound database with the single row "ok" and otherwise lists problems. An
    // empty list, which a replacement check could return, also counts as failure.
    if (rows.size() == 1 && rows[0] == "ok")
        return;
    logLine ("Integrity check results: " + std::to_string (rows.size()));
    for (const auto& row : rows)
        logLine (row);
    // The corrupt code is chosen for open(), which then sets the file aside and begins a new pass.
    throw DatabaseError ("Integrity check failed", SQLITE_CORRUPT);
}

//==============================================================================
void runWithRetriesAndExceptionHandling (const std::function<void()>& work, unsigned pauseMs, const std::string& name)
{
    // The work may run several times, so a failed run must leave nothing behind that hinders the
    // next. The pause follows the fifth failure as well: at 1000 ms, five failures cost 5 s before
    // the final throw.
    for (int attemptsLeft = 5; attemptsLeft > 0; --attemptsLeft)
    {
        try
        {
            work();
            return;
        }
        catch (const std::exception& failure)
        {
            logLine ("Exception in runWithRetriesAndExceptionHandling (" + name + "): " + failure.what());
            if (pauseMs > 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (pauseMs));
        }
    }
    throw std::runtime_error ("runWithRetriesAndExceptionHandling (" + name + ") failed");
}
