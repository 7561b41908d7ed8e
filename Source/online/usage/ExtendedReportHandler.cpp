/*
 * Collects usage records from the audio thread and carries them through the database to the
 * service. A pushed record goes into a queue and signals the insert worker, which folds it into
 * the open session of its plug-in instance or starts a new one, keeping a database row for each
 * session. Closed rows are picked up by the upload worker, sent in batches and deleted after a
 * request without error. handlerMutex keeps session changes and uploads apart, while pauseMutex
 * covers only sleeping, waking and stopping.
 */
#include "online/usage/ExtendedReportHandler.h"

#include "common/SharedInstance.h"
#include "framework/core/Log.h"
#include "online/client/HttpTransport.h"
#include "online/client/ServiceCredentials.h"
#include "online/client/TavrelClient.h"
#include "online/session/AutoLoginManager.h"
#include "online/session/DbStorage.h"

#include <algorithm>
#include <limits>
#include <random>

namespace
{
constexpr auto periodicWriteInterval = std::chrono::seconds (300);
constexpr auto uploadBatchInterval = std::chrono::seconds (360);
constexpr auto uploadCountInterval = ExtendedReportHandler::uploadCheckInterval;
// While records come (audio plays), the insert worker takes them in batches this far apart.
constexpr auto batchPause = std::chrono::milliseconds (100);
constexpr unsigned insertRetryPauseMs = 100;
constexpr unsigned countRetryPauseMs = 1000;

// Picks the start of the id sequence, from 100 to 999999; nextReportId counts up by one from
// there.
uint32_t randomFirstReportId()
{
    std::random_device device ("/dev/urandom");
    std::mt19937 generator (device());
    return std::uniform_int_distribution<uint32_t> (100, 999999) (generator);
}

std::string signedInEmail()
{
    auto& credentials = TavrelClient::serviceCredentials;
    // The address is copied under the credentials lock, so callers can use it without holding that
    // lock.
    const juce::ScopedLock lock (credentials.mutex);
    return credentials.accountEmail.toStdString();
}
} // namespace

// Gives std::make_shared access to the handler's constructor.
class ExtendedReportHandlerMakeSharedEnabler : public ExtendedReportHandler
{
public:
    ExtendedReportHandlerMakeSharedEnabler (std::shared_ptr<AutoLoginManager> manager, Seams seams)
        : ExtendedReportHandler (std::move (manager), std::move (seams))
    {
    }
};

std::shared_ptr<ExtendedReportHandler> ExtendedReportHandler::getInstance (std::shared_ptr<AutoLoginManager> manager)
{
    // Empty seams leave store and clock unset, so the constructor picks the database store and the
    // steady clock and starts both workers.
    return obtainSharedInstance<ExtendedReportHandler> (
        instanceMutex, weakInstance,
        [&] { return std::make_shared<ExtendedReportHandlerMakeSharedEnabler> (std::move (manager), Seams {}); });
}

std::shared_ptr<ExtendedReportHandler> ExtendedReportHandler::makeForTesting (std::shared_ptr<AutoLoginManager> manager,
                                                                              Seams seams)
{
    return std::make_shared<ExtendedReportHandlerMakeSharedEnabler> (std::move (manager), std::move (seams));
}

ExtendedReportHandler::ExtendedReportHandler (std::shared_ptr<AutoLoginManager> manager, Seams seams)
    : serviceManager (std::move (manager)), store (std::move (seams.store)),
      clock (seams.clock ? std::move (seams.clock) : [] { return Clock::now(); })
{
    // A store passed in takes precedence over the database. With neither store nor manager the
    // handler still runs, but its records are taken from the queue and discarded.
    if (store == nullptr && serviceManager != nullptr)
    {
        // A database that cannot be opened must not keep the plug-in from loading: usage is then
        // simply not kept.
        try
        {
            store = makeDatabaseReportStore (DbStorage::getInstance (*serviceManager));
        }
        catch (const std::exception& error)
        {
            Norvex::writeLogLine (Norvex::String (std::string ("Usage reports are not kept: ") + error.what()));
        }
    }
    sessions.max_load_factor (1.0f);
    // All timers start at construction, so the first upload can come no sooner than 360 seconds
    // later.
    const auto now = clock();
    lastPeriodicWrite = now;
    lastUploadBatch = now;
    lastUploadCount = now;
    reportIdCounter = randomFirstReportId();
    if (seams.startWorkers)
    {
        // The threads start last because they use the store, clock and timers set above.
        insertWorker = std::thread ([this] { threadFuncInsertLocalDb(); });
        uploadWorker = std::thread ([this] { threadFuncUploadToQX(); });
    }
}

ExtendedReportHandler::~ExtendedReportHandler()
{
    {
        // The flag is set under the pause lock so that a worker cannot test it, miss the
        // notification and then sleep through its whole pause.
        const std::lock_guard<std::mutex> lock (pauseMutex);
        stopFlag = true;
    }
    pauseSignal.notify_all();
    // The insert worker may be asleep on the semaphore rather than on the condition variable, so
    // it needs a signal of its own.
    recordsPushed.signal();
    // This join also waits until the insert worker has drained the queue and closed its sessions.
    // Both joins are skipped when the workers were never started.
    if (insertWorker.joinable())
        insertWorker.join();
    if (uploadWorker.joinable())
        uploadWorker.join();
}

void ExtendedReportHandler::pushReport (ExtendedPluginProcReport&& report)
{
    // The record has to be queued before the signal, or the woken worker could find nothing to
    // take.
    reportQueue.enqueue (std::move (report));
    recordsPushed.signal();
}

uint32_t ExtendedReportHandler::nextReportId()
{
    return reportIdCounter.fetch_add (1);
}

void ExtendedReportHandler::insertSession (ExtendedReport& session, const char* operation)
{
    // The state is set first so that the row is stored as open. The store writes the new row id
    // into this same object, and later updates and deletes depend on it.
    session.mEntryState = ExtendedReport::stateOpen;
    runWithRetriesAndExceptionHandling ([&] { store->insertRow (session); }, insertRetryPauseMs, operation);
}

void ExtendedReportHandler::closeSessionRow (const ExtendedReport& session, const char* operation)
{
    // The caller sets the closed state beforehand, as this writes the session unchanged. The limit
    // is 999999, so a session of exactly 1000000 microseconds is kept.
    if (session.mTotalUsec > shortestKeptSessionUsec)
        runWithRetriesAndExceptionHandling ([&] { store->updateRow (session); }, insertRetryPauseMs, operation);
    else
        runWithRetriesAndExceptionHandling ([&] { store->deleteRow (session.mPrimaryId); }, insertRetryPauseMs,
                                            operation);
}

bool ExtendedReportHandler::tryProcessSingleEntry (Clock::time_point now)
{
    ExtendedPluginProcReport record;
    if (! reportQueue.try_dequeue (record))
        return false;
    // The record counts as handled even without a store, so the queue still empties.
    if (store == nullptr)
        return true;

    const std::lock_guard<std::mutex> lock (handlerMutex);
    const auto id = record.mPluginInstanceId;
    if (auto found = sessions.find (id); found != sessions.end())
    {
        auto& session = found->second;
        const auto signature = usageSignature (record.mUsageEntities);
        if (recordContinuesSession (session, record, signature))
        {
            session.mTotalNumSamples += record.mNumSamples;
            // The time is worked out anew from the sample total, so truncation does not add up:
            // three blocks of 512 samples at 48000 Hz give 32000, while adding 10666 three times
            // gives 31998.
            session.mTotalUsec = usageMicroseconds (session.mTotalNumSamples, session.mSamplerate);
            session.mLastCallTstamp = record.mTstamp;
            // One timer serves all sessions, so each lapse writes only the session whose record
            // arrives first after it. If the write throws, the timer stays put and the next
            // continuing record tries again.
            if (now - lastPeriodicWrite >= periodicWriteInterval)
            {
                runWithRetriesAndExceptionHandling ([&] { store->updateRow (session); }, insertRetryPauseMs,
                                                    "tryProcessSingleEntry-update-periodic");
                lastPeriodicWrite = clock();
            }
        }
        else
        {
            // The old session leaves the map before any database work, so a failure there cannot
            // leave it behind to take more records. After the erase the reference must not be
            // used. The new session enters the map only once its insert has succeeded, so sessions
            // in the map have a row.
            auto old = std::move (session);
            sessions.erase (found);
            old.mEntryState = ExtendedReport::stateClosed;
            closeSessionRow (old, "tryProcessSingleEntry-close-old");
            auto fresh = sessionFromRecord (record);
            insertSession (fresh, "tryProcessSingleEntry-insert-after-mismatch");
            sessions.emplace (id, std::move (fresh));
        }
    }
    else
    {
        auto fresh = sessionFromRecord (record);
        insertSession (fresh, "tryProcessSingleEntry-insert-new");
        sessions.emplace (id, std::move (fresh));
    }

    // The map is searched again because the session may have been replaced or added above. Past
    // 1500 seconds of audio it is closed, and the instance's next record opens another. Its length
    // is far above the minimum, so the row is updated without the check for short sessions.
    if (auto current = sessions.find (id); current != sessions.end() && current->second.mTotalUsec > longestSessionUsec)
    {
        auto full = std::move (current->second);
        sessions.erase (current);
        full.mEntryState = ExtendedReport::stateClosed;
        runWithRetriesAndExceptionHandling ([&] { store->updateRow (full); }, insertRetryPauseMs,
                                            "tryProcessSingleEntry-auto-close-old");
    }
    return true;
}

// Records whose database work fails even after the retries are dropped, so one bad moment of the
// database costs a session, never the host process.
static bool processCatchingFailures (ExtendedReportHandler& handler, std::chrono::steady_clock::time_point now)
{
    try
    {
        return handler.tryProcessSingleEntry (now);
    }
    catch (const std::exception& error)
    {
        Norvex::writeLogLine (Norvex::String (std::string ("Usage record dropped: ") + error.what()));
        // Returning true tells the calling loops that a record was consumed, so they go on to the
        // next one.
        return true;
    }
}

void ExtendedReportHandler::finishSessions()
{
    // Queued records are applied first so that their audio still counts in the sessions closed
    // below.
    while (processCatchingFailures (*this, clock()))
    {
    }
    if (store == nullptr)
        return;
    for (auto& [id, session] : sessions)
    {
        const std::lock_guard<std::mutex> lock (handlerMutex);
        // Closed sessions stay in the map, so this test makes a second call pass over them.
        if (session.mEntryState != ExtendedReport::stateOpen)
            continue;
        session.mEntryState = ExtendedReport::stateClosed;
        try
        {
            closeSessionRow (session, "threadFuncInsertLocal-shutdown-update");
        }
        catch (const std::exception& error)
        {
            Norvex::writeLogLine (Norvex::String (std::string ("Usage session dropped: ") + error.what()));
        }
    }
}

void ExtendedReportHandler::waitForRecords()
{
    recordsPushed.wait();
    // One wake serves every push made so far: the records they queued are all visible now.
    recordsPushed.tryWaitMany (std::numeric_limits<moodycamel::LightweightSemaphore::ssize_t>::max());
    ++insertWorkerWakes;
}

void ExtendedReportHandler::pauseUnlessStopped (Clock::duration pause, bool wakeOnRecords)
{
    std::unique_lock<std::mutex> lock (pauseMutex);
    // A note left while the upload worker was busy makes the condition true at once, so it is not
    // lost. The reset below happens under the same lock and lets one note end only one pause.
    pauseSignal.wait_for (lock, pause, [&] { return stopFlag.load() || (wakeOnRecords && recordsApplied); });
    if (wakeOnRecords)
        recordsApplied = false;
}

void ExtendedReportHandler::noteRecordsApplied()
{
    {
        const std::lock_guard<std::mutex> lock (pauseMutex);
        recordsApplied = true;
    }
    pauseSignal.notify_all();
}

void ExtendedReportHandler::threadFuncInsertLocalDb()
{
    while (! stopFlag)
    {
        waitForRecords();
        bool applied = false;
        // A stop ends the batch early; finishSessions takes whatever is still queued.
        while (! stopFlag && processCatchingFailures (*this, clock()))
            applied = true;
        // A wake can find an empty queue: a record pushed during the previous batch may have been
        // taken by that batch while its signal remained.
        if (! applied)
            continue;
        // Closed sessions may now wait for the upload worker.
        noteRecordsApplied();
        pauseUnlessStopped (batchPause, false);
    }
    finishSessions();
}

void ExtendedReportHandler::threadFuncUploadToQX()
{
    // Closing cancels an upload in flight; its rows stay for the next session.
    const TavrelClient::ThreadStopScope stopping (stopFlag);
    // A false result starts the next cycle without a pause. This does not spin, because the cycle
    // has just moved lastUploadCount and the next one normally finds its interval not yet over.
    while (! stopFlag)
        if (runUploadCycle())
        {
            ++uploadWorkerPauses;
            pauseUnlessStopped (uploadPauseAt (clock()), true);
        }
}

ExtendedReportHandler::Clock::duration ExtendedReportHandler::uploadPauseAt (Clock::time_point now) const
{
    // Both intervals must be over, so the later one decides. With the last batch at 0 s, the last
    // count at 350 s and now at 352 s, the due time is 365 s and the pause 13 s.
    const auto due = std::max (lastUploadBatch + uploadBatchInterval, lastUploadCount + uploadCountInterval);
    if (due <= now || due - now > uploadCheckInterval)
        return uploadCheckInterval;
    return due - now;
}

bool ExtendedReportHandler::runUploadCycle()
{
    const auto email = signedInEmail();
    const auto now = clock();
    if (now - lastUploadBatch < uploadBatchInterval || now - lastUploadCount < uploadCountInterval)
        return true;
    // Returning before lastUploadCount moves keeps the check due, so an upload can follow soon
    // after a sign-in.
    if (email.empty() || store == nullptr)
        return true;
    lastUploadCount = now;
    try
    {
        return uploadBatch (email);
    }
    catch (const std::exception& error)
    {
        // The batch is abandoned: its rows stay, and the next try waits the usual batch interval.
        Norvex::writeLogLine (Norvex::String (std::string ("Usage upload abandoned: ") + error.what()));
        lastUploadBatch = clock();
        return false;
    }
}

bool ExtendedReportHandler::uploadBatch (const std::string& email)
{
    // The lock is held through the network request too. Meanwhile the insert worker waits, but
    // pushes still reach the queue because they do not take this lock.
    const std::lock_guard<std::mutex> lock (handlerMutex);
    int64_t eligible = 0;
    runWithRetriesAndExceptionHandling ([&] { eligible = store->countClosed (email); }, countRetryPauseMs,
                                        "threadFuncUpload-count");
    if (eligible < uploadMinimumRows)
        return true;

    const auto transaction = store->beginExclusive();
    // The first count avoids an exclusive transaction when there is too little to send. It is
    // repeated inside the transaction because the rows may have changed in between.
    if (! transaction->isActive() || store->countClosed (email) < uploadMinimumRows)
        return false;
    if (serviceManager != nullptr)
        serviceManager->loginToService (false);
    const auto rows = store->selectClosed (email, uploadBatchRows);
    // The timer moves before the request, so a failed upload also waits the full batch interval.
    lastUploadBatch = clock();
    if (serviceManager == nullptr)
        return false;

    const auto& context = serviceManager->getContext();
    const auto url = juce::URL (context.config.usageReportsUrl)
                         .getChildURL ("extended_report")
                         .withPOSTData (usageUploadBody (rows, context.config.productType));
    int status = 0;
    juce::String error;
    juce::var answer;
    TavrelClient::performRequest (error, context, url,
                                  juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                      .withHttpRequestCmd ("POST")
                                      .withStatusCode (&status),
                                  &answer, TavrelClient::serviceCredentials);
    // Rows are deleted only when the request reports no error, and only those that were sent: of
    // 120 closed rows, 50 go now and 70 wait for later batches.
    if (error.isEmpty())
    {
        for (const auto& row : rows)
            store->deleteRow (row.mPrimaryId);
        transaction->commit();
    }
    return false;
}
