#pragma once

#include <cstddef>

// Files of Source/plugin/resources, compiled into the plug-in when it is built: each is its bytes
// followed by a zero byte, and the size without that zero byte.
namespace EmbeddedResources
{
extern const char builtInProgram[];
extern const std::size_t builtInProgramSize;
} // namespace EmbeddedResources
