#pragma once

#include "online/usage/ExtendedReport.h"
#include "online/usage/ExtendedReportStore.h"

#include <concurrentqueue/concurrentqueue.h>
#include <concurrentqueue/lightweightsemaphore.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

class AutoLoginManager;

// What the processor reports usage to: one record per processed block.
class IExtendedPluginProcReportHandler
{
public:
    virtual ~IExtendedPluginProcReportHandler() = default;
    // Audio thread: moves the record into a lock-free queue and returns at once.
    virtual void pushReport (ExtendedPluginProcReport&& report) = 0;
    // A fresh usage id for a plug-in instance.
    virtual uint32_t nextReportId() = 0;
};

// The process-wide usage reporter: folds each plug-in instance's records into usage sessions kept
// in the local database (insert worker) and sends closed sessions of the signed-in account to the
// service in batches (upload worker). Neither worker polls while nothing plays: the insert worker
// sleeps until a record is pushed, the upload worker until its next check is due (at most
// uploadCheckInterval away) or the insert worker has applied records.
class ExtendedReportHandler : public IExtendedPluginProcReportHandler
{
public:
    using Clock = std::chrono::steady_clock;

    // Replaceable parts for tests; unset members take the product's.
    struct Seams
    {
        std::function<Clock::time_point()> clock;
        std::shared_ptr<ExtendedReportStore> store;
        bool startWorkers = true;
    };

    ~ExtendedReportHandler() override;
    ExtendedReportHandler (const ExtendedReportHandler&) = delete;
    ExtendedReportHandler& operator= (const ExtendedReportHandler&) = delete;

    // The live handler, or a new one for the service manager.
    static std::shared_ptr<ExtendedReportHandler> getInstance (std::shared_ptr<AutoLoginManager> manager);
    // A handler of its own (not the shared one) with replaced parts.
    static std::shared_ptr<ExtendedReportHandler> makeForTesting (std::shared_ptr<AutoLoginManager> manager,
                                                                  Seams seams);

    void pushReport (ExtendedPluginProcReport&& report) override;
    uint32_t nextReportId() override;

    // Applies at most one queued record to the sessions and the database; false when none was queued.
    bool tryProcessSingleEntry (Clock::time_point now);
    // One pass of the upload worker; true when the worker should pause before the next one.
    bool runUploadCycle();
    // Applies the queued records, then closes every open session (what the insert worker does when
    // it stops).
    void finishSessions();
    // How long the upload worker sleeps after a cycle that asked for a pause, unless woken: until the
    // next batch or count is due, or uploadCheckInterval when one is due already (and waits for a
    // signed-in account) or is further away, so that a sign-in is noticed within that time.
    Clock::duration uploadPauseAt (Clock::time_point now) const;
    // How many times the insert worker has woken from its sleep (a record came, or the handler stops).
    uint64_t getInsertWorkerWakes() const noexcept { return insertWorkerWakes.load(); }
    // How many times the upload worker has begun a pause after a cycle.
    uint64_t getUploadWorkerPauses() const noexcept { return uploadWorkerPauses.load(); }

    bool hasStorage() const noexcept { return store != nullptr; }

    static inline std::mutex instanceMutex;
    static inline std::weak_ptr<ExtendedReportHandler> weakInstance;

    static constexpr int uploadBatchRows = 50;
    static constexpr int64_t uploadMinimumRows = 10;
    static constexpr uint32_t longestSessionUsec = 1500000000;
    static constexpr uint32_t shortestKeptSessionUsec = 999999;
    static constexpr auto uploadCheckInterval = std::chrono::seconds (15);

protected:
    ExtendedReportHandler (std::shared_ptr<AutoLoginManager> manager, Seams seams);

private:
    void threadFuncInsertLocalDb();
    void threadFuncUploadToQX();
    // Updates a closed session's row when it holds more than a second of audio, else deletes it.
    void closeSessionRow (const ExtendedReport& session, const char* operation);
    void insertSession (ExtendedReport& session, const char* operation);
    bool uploadBatch (const std::string& email);
    // Insert worker: sleeps until a record has been pushed since its last wake (or the handler stops).
    void waitForRecords();
    // Either worker: sleeps for `pause` or until the handler stops; with wakeOnRecords, also until the
    // insert worker applies records.
    void pauseUnlessStopped (Clock::duration pause, bool wakeOnRecords);
    void noteRecordsApplied();

    std::shared_ptr<AutoLoginManager> serviceManager;
    std::atomic<uint32_t> reportIdCounter { 0 };
    // Records the queue holds without allocating: its blocks are made up front, so the audio thread
    // pushes into memory that exists (the queue's own default room is only 192 records).
    static constexpr size_t reportQueueRoom = 1024;
    moodycamel::ConcurrentQueue<ExtendedPluginProcReport> reportQueue { reportQueueRoom };
    // Counts pushes the insert worker has not yet woken for; the push is lock-free (a semaphore that
    // makes a system call only when the worker sleeps on it).
    moodycamel::LightweightSemaphore recordsPushed;
    std::atomic<uint64_t> insertWorkerWakes { 0 };
    std::atomic<uint64_t> uploadWorkerPauses { 0 };
    std::atomic<bool> stopFlag { false };
    // Guards the workers' pauses: the stop and the insert worker's note that records were applied.
    std::mutex pauseMutex;
    std::condition_variable pauseSignal;
    bool recordsApplied = false;
    std::mutex handlerMutex;
    std::shared_ptr<ExtendedReportStore> store;
    std::function<Clock::time_point()> clock;
    std::unordered_map<uint32_t, ExtendedReport> sessions;
    Clock::time_point lastPeriodicWrite;
    Clock::time_point lastUploadBatch;
    Clock::time_point lastUploadCount;
    std::thread insertWorker;
    std::thread uploadWorker;
};
