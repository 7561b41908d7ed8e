#include "online/session/DbStorage.h"
#include "online/session/SyncConfigNamespace.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

// The local database keeps no connection open between operations, so every operation pays for
// opening the file and deriving the cipher key from the passphrase.

namespace
{
struct Database
{
    corvane::test::TempHome home;
    std::shared_ptr<DbStorage> storage = DbStorage::getInstance ((home.path() / "Tolvaris Corvane" / ".dbqx").string());
};
} // namespace

// A bare open: connection, key, one read, close.
static void BM_LocalDatabaseOpen (benchmark::State& state)
{
    Database database;
    for (auto _ : state)
    {
        DbStorage::Connection connection (*database.storage);
        DbStorage::Statement count (connection, "SELECT count(*) FROM config_namespaces");
        benchmark::DoNotOptimize (count.step());
    }
}
BENCHMARK (BM_LocalDatabaseOpen)->Unit (benchmark::kMillisecond);

// What setting one favourite writes: the exclusive transaction (open with key), the stored row
// read and merged, the row written and committed.
static void BM_SetItemWrite (benchmark::State& state)
{
    Database database;
    SyncConfigNamespace space { "corvane_artist_preset_favourites", {}, "user", false, true };
    for (int i = 0; i < 20; ++i)
        space.setItem ("preset " + std::to_string (i), true, i);
    int64_t stamp = 100;
    for (auto _ : state)
    {
        space.setItem ("preset 7", stamp % 2 == 0, stamp);
        ++stamp;
        upsertNamespace (*database.storage, space);
    }
}
BENCHMARK (BM_SetItemWrite)->Unit (benchmark::kMillisecond);
