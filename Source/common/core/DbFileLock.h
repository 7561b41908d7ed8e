#pragma once

#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

// The lock between processes and threads around a shared file: taken while the local database is
// opened (and possibly set aside and recreated), and while the settings file is read and written
// back, so that they do it one after the other: an open-file-description write lock (flock where
// there is none) on the shared file's path + ".tolvarislock", tried every `retryStep` until
// `timeout`. Made with the shared file's path.
// The lock file is created on first use and stays in place.
class DbFileLock
{
public:
    DbFileLock (const std::string& sharedFilePath, std::chrono::milliseconds timeout,
                std::chrono::milliseconds retryStep);
    ~DbFileLock();
    DbFileLock (const DbFileLock&) = delete;
    DbFileLock& operator= (const DbFileLock&) = delete;

    // Throws std::runtime_error "Failed to acquire file lock" when the time runs out.
    void acquire();
    // Unlocks and closes the lock file (which stays).
    void release();

private:
    static bool lockDescription (int openDescriptor, bool lock);

    int descriptor = -1;
    std::string path;
    std::chrono::milliseconds timeout;
    std::chrono::milliseconds retryStep;
};

inline DbFileLock::DbFileLock (const std::string& sharedFilePath, std::chrono::milliseconds timeoutToUse,
                               std::chrono::milliseconds step)
    : path (sharedFilePath + ".tolvarislock"), timeout (timeoutToUse), retryStep (step)
{
}

inline DbFileLock::~DbFileLock()
{
    release();
}

inline void DbFileLock::acquire()
{
    const auto started = std::chrono::steady_clock::now();
    for (;;)
    {
        descriptor = ::open (path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        if (descriptor >= 0)
        {
            if (lockDescription (descriptor, true))
                return;
            ::close (descriptor);
            descriptor = -1;
        }
        if (std::chrono::steady_clock::now() - started >= timeout)
            throw std::runtime_error ("Failed to acquire file lock");
        std::this_thread::sleep_for (retryStep);
    }
}

inline void DbFileLock::release()
{
    if (descriptor < 0)
        return;
    lockDescription (descriptor, false);
    // The lock file stays: removing it would let a process that opened it before the removal and
    // one that creates a new file both hold "the" lock.
    ::close (descriptor);
    descriptor = -1;
}

inline bool DbFileLock::lockDescription (int openDescriptor, bool lock)
{
    // Locks that belong to the open file description, not the process, so that two threads of
    // one process exclude each other as two processes do.
#ifdef F_OFD_SETLK
    struct flock request
    {
    };
    request.l_type = lock ? F_WRLCK : F_UNLCK;
    request.l_whence = SEEK_SET;
    request.l_start = 0;
    request.l_len = 0; // to the end of the file
    return ::fcntl (openDescriptor, F_OFD_SETLK, &request) == 0;
#else
    return ::flock (openDescriptor, lock ? (LOCK_EX | LOCK_NB) : LOCK_UN) == 0;
#endif
}
