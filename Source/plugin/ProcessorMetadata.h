#pragma once

#include "framework/core/Result.h"
#include "framework/program/Program.h"

// The named settings every program of the processor carries besides its parameters (routing,
// models, traces, cabinets, tempo, bindings, where the program came from), and the built-in
// program a new instance starts with.
namespace ProcessorMetadata
{
// The pack the built-in program belongs to.
extern const char* const builtInPackName;

// Declares the program metadata keys from "ReverbAlgorithm" to "TraceName" with their defaults.
void declareProgramKeys (Norvex::Program& program);

// The built-in program as program JSON text (embedded in the plug-in when it is built).
Norvex::String getBuiltInProgramText();

// Reads the built-in program onto the program: name, model, attributes, and the values of the
// parameters and metadata keys it has; names it lacks are skipped. Returns how parsing or reading
// went (a new instance goes on whatever it says).
Norvex::Result applyBuiltInProgram (Norvex::Program& program);

// How a program names the pack preset it came from: base64 of the pack name, "|", base64 of the
// program name (each over its UTF-8 bytes).
Norvex::String makeProfileReference (const Norvex::String& packName, const Norvex::String& programName);

// Declares "ProfileReference", "ProfileName" and "ProfilePack": the program, under its current
// name, as a preset of the built-in pack.
void declareProfileKeys (Norvex::Program& program);
} // namespace ProcessorMetadata
