#pragma once

#include "StandInServer.h"

namespace corvane::test
{
// The stand-in exchange service that every processor of the test program talks to (started by the
// program's main before the first processor, for the whole run).
StandInServer& processorTestService();
} // namespace corvane::test
