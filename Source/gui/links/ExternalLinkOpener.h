#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The one way the editor opens a link in the system browser. Link targets come from outside text
// (service documents, markup), so only web and mail addresses are opened, and never through a shell.
namespace ExternalLinkOpener
{
/** http, https or mailto (letter case ignored), holding no space and no control character. */
bool isOpenable (const juce::String& target);

/** The program and arguments that hand a target to the system browser. */
juce::StringArray browserCommand (const juce::String& target);

/** Opens an openable target; returns false, and starts nothing, for any other. */
bool open (const juce::String& target);

/** Starts a program from its arguments without a shell; returns whether it started. */
using ProgramStarter = std::function<bool (const juce::StringArray& command)>;

/** Replaces how programs are started (tests record commands instead); an empty function restores the
    system's. Message thread only. */
void setProgramStarter (ProgramStarter starter);
} // namespace ExternalLinkOpener
