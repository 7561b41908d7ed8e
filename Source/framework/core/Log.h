#pragma once

#include "framework/core/String.h"

namespace Norvex
{

// The framework's one way to report what it did, corrected or skipped: one line on standard
// output. Never called on the audio thread.
void writeLogLine (const String& line);

} // namespace Norvex
