#pragma once

#include "framework/core/File.h"

namespace Norvex
{
// The file of the global MIDI bindings: "<documents>/Tolvaris/Corvane/GlobalMidiBindings.cvmb",
// built once, on the first call.
const File& getGlobalMidiBindingsFile();
} // namespace Norvex
