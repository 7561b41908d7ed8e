#pragma once

#include "framework/core/Runnable.h"
#include "framework/core/Thread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Norvex
{

/** Work a cabinet hands to a preparation worker: mixing, resampling and convolver preparation. */
class IRPreparationJob
{
public:
    virtual ~IRPreparationJob() = default;

    /** Worker side: prepares and publishes the latest request, if any. */
    virtual void prepareLatest() = 0;

private:
    friend class IRPreparationWorker;
    std::atomic<bool> runRequested { false }; // set by the audio thread, cleared by the worker
};

/**
    Runs cabinet preparation away from the audio thread. requestPreparation is called on the
    audio thread: it never allocates, locks or waits.
*/
class IRPreparationExecutor
{
public:
    virtual ~IRPreparationExecutor() = default;

    /** Preparation thread side, before the job is requested; allocates. */
    virtual void attach (IRPreparationJob& job) = 0;
    /** Returns once the job is no longer run nor will be. */
    virtual void detach (IRPreparationJob& job) = 0;
    /** Audio thread: asks for a run of the job soon. */
    virtual void requestPreparation (IRPreparationJob& job) noexcept = 0;
};

/** Runs each request at once on the requesting thread: for tests and offline rendering. */
class ImmediateIRPreparation : public IRPreparationExecutor
{
public:
    void attach (IRPreparationJob&) override {}
    void detach (IRPreparationJob&) override {}
    void requestPreparation (IRPreparationJob& job) noexcept override;
};

/**
    One background thread shared by the cabinets attached to it. A request sets the job's own flag
    and wakes the thread through an atomic counter (no lock and no look-up on the requesting
    side); the thread runs every attached job whose flag is set, the latest request of each
    counting. A job is detached before it is destroyed.
*/
class IRPreparationWorker : public IRPreparationExecutor, private Runnable
{
public:
    IRPreparationWorker();
    ~IRPreparationWorker() override;

    void attach (IRPreparationJob& job) override;
    void detach (IRPreparationJob& job) override;
    void requestPreparation (IRPreparationJob& job) noexcept override;

    /** Whether a requested run has not finished yet. */
    bool isBusy() const noexcept;

    /** Runs every requested job on the calling thread, for preparation (the audio stopped), so
        that the first block plays the responses asked for whatever the worker is doing. Never on
        the audio thread: it locks and allocates. */
    void prepareRequestedHere();

    /** The worker the cabinets use unless given another; made on first use, thread-safe. */
    static IRPreparationWorker& getShared();

private:
    void run() override;
    void runRequestedJobs(); // under jobsLock

    std::vector<IRPreparationJob*> jobs; // under jobsLock
    std::mutex jobsLock;                 // attach, detach and the runs; never taken by requestPreparation
    std::atomic<uint32_t> wakeCounter { 0 };
    std::atomic<uint32_t> outstanding { 0 };
    Thread thread;
};

} // namespace Norvex
