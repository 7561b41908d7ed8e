/*
 * Writes one configuration namespace to the local table in a read-merge-write pass. A row already
 * stored for the same user and namespace is merged into the caller's object, and the result goes
 * back to that row; with no such row, the object is stored as it is. Reading and writing share one
 * exclusive transaction, so no other writer can change the row in between.
 */
#include "online/session/DbStorage.h"
#include "online/session/SyncConfigNamespace.h"

void upsertNamespace (DbStorage& storage, SyncConfigNamespace& space)
{
    DbStorage::ExclusiveTransaction transaction (storage);
    if (! transaction.isActive())
        return;
    DbStorage::Connection connection (storage);

    DbStorage::Statement select (
        connection, "SELECT \"mNamespace\", \"mItems\", \"mUserId\", \"mDirty\" FROM \"config_namespaces\" "
                    "WHERE \"mUserId\" = ? AND \"mNamespace\" = ?");
    select.bind (1, space.mUserId).bind (2, space.mNamespace);
    if (select.step())
    {
        SyncConfigNamespace stored;
        stored.mNamespace = select.text (0);
        stored.mItems = itemsFromText (select.text (1));
        stored.mUserId = select.text (2);
        stored.mDirty = select.integer (3) != 0;
        // The merge must come before the update is bound, because the statement writes the merged
        // items and dirty flag. The caller's object keeps that result too.
        space.merge (stored);

        DbStorage::Statement update (connection, "UPDATE \"config_namespaces\" SET \"mItems\" = ?, \"mDirty\" = ? "
                                                 "WHERE \"mNamespace\" = ? AND \"mUserId\" = ?");
        update.bind (1, itemsToText (space.mItems))
            .bind (2, static_cast<int64_t> (space.mDirty ? 1 : 0))
            .bind (3, space.mNamespace)
            .bind (4, space.mUserId);
        update.step();
    }
    else
    {
        DbStorage::Statement replace (
            connection, "REPLACE INTO \"config_namespaces\" (\"mNamespace\", \"mItems\", \"mUserId\", \"mDirty\") "
                        "VALUES (?, ?, ?, ?)");
        replace.bind (1, space.mNamespace)
            .bind (2, itemsToText (space.mItems))
            .bind (3, space.mUserId)
            .bind (4, static_cast<int64_t> (space.mDirty ? 1 : 0));
        replace.step();
    }
    transaction.commit();
}
