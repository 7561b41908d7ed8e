#pragma once

#include "StandInServer.h"

namespace corvane::test
{
// The stand-in exchange service that every processor of the test program talks to (started by the
// program's main before the first processor, for the whole run).
StandInServer& processorTestService();
// Whether this run left the core pack out (CORVANE_TEST_WITHOUT_CORE_PACK set): a new instance then
// finds no pack for its built-in program. The tests of that case run only then; the others need the pack.
bool runsWithoutCorePack();
} // namespace corvane::test
