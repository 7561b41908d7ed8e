#pragma once

#include "framework/program/Program.h"

// The plug-in's 201 parameters, by index: the one list that the host, program files, the editor's
// controls, the MIDI bindings and the parameter routing all address.
namespace ProcessorParameterList
{
constexpr int parameterCount = 201;

// Declares every index of the program (made with parameterCount generic slots), each replacing the
// slot at its index: identifier, host name, range, default, text, meta flag and version hint.
void declare (Norvex::Program& program);
} // namespace ProcessorParameterList
