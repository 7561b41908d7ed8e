/*
 * Keeps one record per thread; a later note overwrites it and taking empties it.
 */
#include "BuiltProcessorRecord.h"

#include <utility>

namespace
{
thread_local BuiltProcessorRecord::Built lastBuilt;
}

void BuiltProcessorRecord::note (const Built& built)
{
    lastBuilt = built;
}

BuiltProcessorRecord::Built BuiltProcessorRecord::take()
{
    return std::exchange (lastBuilt, Built {});
}
