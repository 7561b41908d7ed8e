#pragma once

#include <pthread.h>

namespace Norvex
{
// The framework's mutual-exclusion lock (not recursive: a thread must not lock one it holds).
class CriticalSection
{
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection (const CriticalSection&) = delete;
    CriticalSection& operator= (const CriticalSection&) = delete;

    void lock();
    void unlock();

private:
    pthread_mutex_t mutex;
};

// Holds a CriticalSection for the enclosing scope, released on every way out of it.
class ScopedLock
{
public:
    explicit ScopedLock (CriticalSection& section) : section (section) { section.lock(); }
    ~ScopedLock() { section.unlock(); }
    ScopedLock (const ScopedLock&) = delete;
    ScopedLock& operator= (const ScopedLock&) = delete;

private:
    CriticalSection& section;
};
} // namespace Norvex
