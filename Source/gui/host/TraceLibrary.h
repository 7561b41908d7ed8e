#pragma once

#include "framework/program/Program.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// The user's traces as the views read them beside their program manager (which the library's face
// hands out as the trace manager): whether the folders have been read, the folders' names and the
// programs a new full trace or a re-read trace starts from. Message thread.
class TraceLibrary
{
public:
    virtual ~TraceLibrary() = default;

    // 0 the folders are not read yet, 1 being read, 2 read.
    virtual int32_t getRegistrationState() const = 0;
    bool isRegistered() const { return getRegistrationState() == 2; }
    // The names of all folders except "Default", in natural order ignoring case.
    virtual juce::StringArray getFolderNamesExceptDefault() const = 0;
    // The plug-in's program template that a full trace program is made from.
    virtual const Norvex::Program& getFullProgramTemplate() const = 0;
    // The trace program a trace without one of its own reads onto.
    virtual const Norvex::Program& getDefaultTraceProgram() const = 0;
};
