/*
 * Keeps usage sessions as rows of one SQLite table and gives the handler a storage interface free
 * of SQL. Each row operation opens its own connection on the shared storage, prepares a statement,
 * binds values and steps it. The column list, the binding order and the reading order depend on
 * one another, so a new column has to be added to all of them and to the update text. Counting and
 * selecting closed rows share one condition, which lets the handler check the count before it
 * takes a batch.
 */
#include "online/usage/ExtendedReportStore.h"

#include "online/session/DbStorage.h"

#include <sqlcipher/sqlite3.h>

namespace
{
// The columns after the row id, in the table's order.
constexpr const char* rowColumns =
    "\"mUserEmail\", \"mTotalUsec\", \"mSamplerate\", \"mTotalNumSamples\", \"mPluginInstanceId\", "
    "\"mInitialTstamp\", \"mLastCallTstamp\", \"mEntryState\", \"mUsageEntitiesJson\", \"mUsageSignature\", "
    "\"mSystemInformationWrapperType\", \"mSystemInformationOsType\", \"mSystemInformationHostType\"";

// The first parameter is the state and the second the e-mail, so callers can append further
// parameters from index 3. The leading space separates it from the column list put before it.
constexpr const char* closedOfAccount =
    " FROM \"extended_report\" WHERE (\"mEntryState\" = ?) AND (\"mUserEmail\" = ?)";

// Binds the columns after the row id from index 1 on; returns the next free index.
int bindRow (DbStorage::Statement& statement, const ExtendedReport& row)
{
    // The order must match rowColumns and the SET list of updateRow. Unsigned fields are widened
    // to 64 bits, so values above 2147483647 stay positive in the database.
    statement.bind (1, row.mUserEmail)
        .bind (2, static_cast<int64_t> (row.mTotalUsec))
        .bind (3, static_cast<int64_t> (row.mSamplerate))
        .bind (4, static_cast<int64_t> (row.mTotalNumSamples))
        .bind (5, static_cast<int64_t> (row.mPluginInstanceId))
        .bind (6, row.mInitialTstamp)
        .bind (7, row.mLastCallTstamp)
        .bind (8, static_cast<int64_t> (row.mEntryState))
        .bind (9, row.mUsageEntitiesJson)
        .bind (10, row.mUsageSignature)
        .bind (11, static_cast<int64_t> (row.mSystemInformationWrapperType))
        .bind (12, static_cast<int64_t> (row.mSystemInformationOsType))
        .bind (13, static_cast<int64_t> (row.mSystemInformationHostType));
    return 14;
}

// Wraps the storage's exclusive transaction behind the store's interface. The transaction begins
// with this object and lives exactly as long as it does.
class DatabaseTransaction : public ExtendedReportStore::Transaction
{
public:
    explicit DatabaseTransaction (DbStorage& storageToUse) : transaction (storageToUse) {}
    bool isActive() const override { return transaction.isActive(); }
    void commit() override { transaction.commit(); }

private:
    DbStorage::ExclusiveTransaction transaction;
};

// Shares ownership of the storage, so the database object stays alive as long as the store does.
class DatabaseReportStore : public ExtendedReportStore
{
public:
    explicit DatabaseReportStore (std::shared_ptr<DbStorage> storageToUse) : storage (std::move (storageToUse)) {}

    void insertRow (ExtendedReport& row) override
    {
        DbStorage::Connection connection (*storage);
        // The thirteen placeholders stand for the thirteen columns of rowColumns. The row id is
        // left out, so whatever mPrimaryId holds before the insert is not written.
        DbStorage::Statement insert (connection, (std::string ("INSERT INTO \"extended_report\" (") + rowColumns
                                                  + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                                     .c_str());
        bindRow (insert, row);
        insert.step();
        // SQLite remembers the last inserted row id per connection, so it has to be read from the
        // connection that did the insert and before another insert runs on it.
        row.mPrimaryId = sqlite3_last_insert_rowid (connection.get());
    }

    void updateRow (const ExtendedReport& row) override
    {
        DbStorage::Connection connection (*storage);
        DbStorage::Statement update (
            connection, "UPDATE \"extended_report\" SET \"mUserEmail\" = ?, \"mTotalUsec\" = ?, \"mSamplerate\" = ?, "
                        "\"mTotalNumSamples\" = ?, \"mPluginInstanceId\" = ?, \"mInitialTstamp\" = ?, "
                        "\"mLastCallTstamp\" = ?, \"mEntryState\" = ?, \"mUsageEntitiesJson\" = ?, "
                        "\"mUsageSignature\" = ?, \"mSystemInformationWrapperType\" = ?, "
                        "\"mSystemInformationOsType\" = ?, \"mSystemInformationHostType\" = ? "
                        "WHERE \"mPrimaryId\" = ?");
        // The inner call fills parameters 1 to 13 and returns 14, which is the place of the row id
        // in the WHERE clause.
        update.bind (bindRow (update, row), row.mPrimaryId);
        update.step();
    }

    void deleteRow (int64_t primaryId) override
    {
        DbStorage::Connection connection (*storage);
        DbStorage::Statement remove (connection, "DELETE FROM \"extended_report\" WHERE \"mPrimaryId\" = ?");
        remove.bind (1, primaryId);
        remove.step();
    }

    int64_t countClosed (const std::string& email) override
    {
        DbStorage::Connection connection (*storage);
        DbStorage::Statement count (connection, (std::string ("SELECT COUNT(*)") + closedOfAccount).c_str());
        count.bind (1, static_cast<int64_t> (ExtendedReport::stateClosed)).bind (2, email);
        // The count is the single column of a single row; if the step yields no row, the result is
        // 0.
        return count.step() ? count.integer (0) : 0;
    }

    std::vector<ExtendedReport> selectClosed (const std::string& email, int limit) override
    {
        DbStorage::Connection connection (*storage);
        // The id is selected ahead of the shared columns because the handler needs it to delete
        // the rows it has sent. No order is requested, so the limit alone does not determine which
        // rows are returned.
        DbStorage::Statement select (
            connection, (std::string ("SELECT \"mPrimaryId\", ") + rowColumns + closedOfAccount + " LIMIT ?").c_str());
        select.bind (1, static_cast<int64_t> (ExtendedReport::stateClosed))
            .bind (2, email)
            .bind (3, static_cast<int64_t> (limit));
        std::vector<ExtendedReport> rows;
        while (select.step())
        {
            ExtendedReport row;
            // Result columns count from 0 while parameters count from 1. With the id in column 0,
            // the remaining fields have the same numbers here as in bindRow, such as 1 for the
            // e-mail and 13 for the host type.
            row.mPrimaryId = select.integer (0);
            row.mUserEmail = select.text (1);
            // The narrowing casts undo the widening done in bindRow, so values written there come
            // back unchanged.
            row.mTotalUsec = static_cast<uint32_t> (select.integer (2));
            row.mSamplerate = static_cast<uint32_t> (select.integer (3));
            row.mTotalNumSamples = static_cast<uint32_t> (select.integer (4));
            row.mPluginInstanceId = static_cast<uint32_t> (select.integer (5));
            row.mInitialTstamp = select.integer (6);
            row.mLastCallTstamp = select.integer (7);
            row.mEntryState = static_cast<int32_t> (select.integer (8));
            row.mUsageEntitiesJson = select.text (9);
            row.mUsageSignature = select.text (10);
            row.mSystemInformationWrapperType = static_cast<int32_t> (select.integer (11));
            row.mSystemInformationOsType = static_cast<int32_t> (select.integer (12));
            row.mSystemInformationHostType = static_cast<int32_t> (select.integer (13));
            rows.push_back (std::move (row));
        }
        return rows;
    }

    std::unique_ptr<Transaction> beginExclusive() override { return std::make_unique<DatabaseTransaction> (*storage); }

private:
    std::shared_ptr<DbStorage> storage;
};
} // namespace

// The storage must not be null, since the store's methods dereference it without a check.
std::shared_ptr<ExtendedReportStore> makeDatabaseReportStore (std::shared_ptr<DbStorage> storage)
{
    return std::make_shared<DatabaseReportStore> (std::move (storage));
}
