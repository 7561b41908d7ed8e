/*
 * Maps each operation onto one POSIX mutex call, the mutex being made and destroyed with its
 * object.
 */
#include "framework/core/CriticalSection.h"

namespace Norvex
{
CriticalSection::CriticalSection()
{
    pthread_mutex_init (&mutex, nullptr);
}

CriticalSection::~CriticalSection()
{
    pthread_mutex_destroy (&mutex);
}

void CriticalSection::lock()
{
    pthread_mutex_lock (&mutex);
}

void CriticalSection::unlock()
{
    pthread_mutex_unlock (&mutex);
}
} // namespace Norvex
