#include "support/AudioThreadGuard.h"

#include <cstdarg>
#include <cstdlib>

#include <dlfcn.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

// Under the thread sanitizer its runtime defines the lock, wait and sleep entry points itself (it
// follows every lock through them): they are left to it there.
#if defined(__SANITIZE_THREAD__)
#define CORVANE_KEEPS_BLOCKING_CALLS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CORVANE_KEEPS_BLOCKING_CALLS 1
#endif
#endif
#ifndef CORVANE_KEEPS_BLOCKING_CALLS
#define CORVANE_KEEPS_BLOCKING_CALLS 0
#endif

namespace
{
// Static TLS, as the allocation counter's: reading it neither allocates nor locks, so the
// replacements below may use it on any thread, including ones the C library is still setting up.
__attribute__ ((tls_model ("initial-exec"))) thread_local bool watching = false;
__attribute__ ((tls_model ("initial-exec"))) thread_local int blockingCalls = 0;
__attribute__ ((tls_model ("initial-exec"))) thread_local const char* firstBlockingCall = nullptr;

[[maybe_unused]] void noteBlockingCall (const char* entryPoint) noexcept
{
    if (! watching)
        return;
    if (blockingCalls++ == 0)
        firstBlockingCall = entryPoint;
    if (std::getenv ("CORVANE_ABORT_ON_BLOCKING") != nullptr)
        std::abort();
}
} // namespace

namespace corvane::test
{
void AudioThreadGuard::begin() noexcept
{
    blockingCalls = 0;
    firstBlockingCall = nullptr;
    AllocationCounter::begin();
    watching = true;
}

AudioThreadGuard::Counts AudioThreadGuard::end() noexcept
{
    watching = false;
    Counts counts;
    counts.allocations = AllocationCounter::end();
    counts.blockingCalls = blockingCalls;
    counts.firstBlockingCall = firstBlockingCall;
    return counts;
}

bool AudioThreadGuard::countsBlockingCalls() noexcept
{
    return ! CORVANE_KEEPS_BLOCKING_CALLS;
}
} // namespace corvane::test

#if ! CORVANE_KEEPS_BLOCKING_CALLS
namespace
{
// The C library's own entry point `name` (of `version`, where the library keeps several), found
// once: the dynamic linker's lookup takes its own internal lock, never the replacements below.
template <typename Function>
Function* next (Function*& cached, const char* name, const char* version = nullptr) noexcept
{
    if (cached == nullptr)
    {
        void* found = version != nullptr ? dlvsym (RTLD_NEXT, name, version) : dlsym (RTLD_NEXT, name);
        if (found == nullptr)
            std::abort();
        cached = reinterpret_cast<Function*> (found);
    }
    return cached;
}

#define CORVANE_NEXT(name, ...)                                  \
    []() noexcept                                                \
    {                                                            \
        static decltype (&::name) cached = nullptr;              \
        return next (cached, #name __VA_OPT__ (, ) __VA_ARGS__); \
    }()

bool isFutexWait (long operation) noexcept
{
    switch (operation & FUTEX_CMD_MASK)
    {
        case FUTEX_WAIT:
        case FUTEX_WAIT_BITSET:
        case FUTEX_LOCK_PI:
        case FUTEX_LOCK_PI2:
        case FUTEX_WAIT_REQUEUE_PI: return true;
        default: return false;
    }
}
} // namespace

// The replacements: each notes the call and forwards it. The declarations of the C library's
// headers give their exception specifications.
// clang-format off
extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* m) noexcept { noteBlockingCall ("pthread_mutex_lock"); return CORVANE_NEXT (pthread_mutex_lock) (m); }
int pthread_mutex_timedlock (pthread_mutex_t* m, const timespec* t) noexcept { noteBlockingCall ("pthread_mutex_timedlock"); return CORVANE_NEXT (pthread_mutex_timedlock) (m, t); }
int pthread_mutex_clocklock (pthread_mutex_t* m, clockid_t c, const timespec* t) noexcept { noteBlockingCall ("pthread_mutex_clocklock"); return CORVANE_NEXT (pthread_mutex_clocklock) (m, c, t); }
int pthread_rwlock_rdlock (pthread_rwlock_t* l) noexcept { noteBlockingCall ("pthread_rwlock_rdlock"); return CORVANE_NEXT (pthread_rwlock_rdlock) (l); }
int pthread_rwlock_wrlock (pthread_rwlock_t* l) noexcept { noteBlockingCall ("pthread_rwlock_wrlock"); return CORVANE_NEXT (pthread_rwlock_wrlock) (l); }
int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m) { noteBlockingCall ("pthread_cond_wait"); return CORVANE_NEXT (pthread_cond_wait, "GLIBC_2.3.2") (c, m); }
int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const timespec* t) { noteBlockingCall ("pthread_cond_timedwait"); return CORVANE_NEXT (pthread_cond_timedwait, "GLIBC_2.3.2") (c, m, t); }
int pthread_cond_clockwait (pthread_cond_t* c, pthread_mutex_t* m, clockid_t k, const timespec* t) { noteBlockingCall ("pthread_cond_clockwait"); return CORVANE_NEXT (pthread_cond_clockwait) (c, m, k, t); }
int pthread_join (pthread_t t, void** result) { noteBlockingCall ("pthread_join"); return CORVANE_NEXT (pthread_join) (t, result); }
int sem_wait (sem_t* s) { noteBlockingCall ("sem_wait"); return CORVANE_NEXT (sem_wait) (s); }
int sem_timedwait (sem_t* s, const timespec* t) { noteBlockingCall ("sem_timedwait"); return CORVANE_NEXT (sem_timedwait) (s, t); }
int sem_clockwait (sem_t* s, clockid_t c, const timespec* t) { noteBlockingCall ("sem_clockwait"); return CORVANE_NEXT (sem_clockwait) (s, c, t); }
int nanosleep (const timespec* t, timespec* rest) { noteBlockingCall ("nanosleep"); return CORVANE_NEXT (nanosleep) (t, rest); }
int clock_nanosleep (clockid_t c, int flags, const timespec* t, timespec* rest) { noteBlockingCall ("clock_nanosleep"); return CORVANE_NEXT (clock_nanosleep) (c, flags, t, rest); }
int usleep (useconds_t us) { noteBlockingCall ("usleep"); return CORVANE_NEXT (usleep) (us); }
unsigned int sleep (unsigned int s) { noteBlockingCall ("sleep"); return CORVANE_NEXT (sleep) (s); }
int sched_yield() noexcept { noteBlockingCall ("sched_yield"); return CORVANE_NEXT (sched_yield)(); }

// std::atomic::wait, std::counting_semaphore and the like wait on a futex through syscall().
long syscall (long number, ...) noexcept
{
    va_list args;
    va_start (args, number);
    long a[6];
    for (auto& arg : a)
        arg = va_arg (args, long);
    va_end (args);
    if (number == SYS_futex && isFutexWait (a[1]))
        noteBlockingCall ("syscall(SYS_futex)");
    return CORVANE_NEXT (syscall) (number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
}
// clang-format on
#endif
