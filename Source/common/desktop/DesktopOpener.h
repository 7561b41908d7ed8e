#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The one way the product hands something to the desktop: a web link to the browser, a document to
// its application, a file or folder to the file browser. Links, names and paths come from outside
// text (service answers, markup, pack metadata, folder names), so the desktop's opener program is
// always started with an argument list, the target as one whole argument, never through a shell.
// Message thread.
namespace DesktopOpener
{
/** Why a link may not be opened, empty when it may: only http or https addresses with a host, holding
    no space or control character, are handed to the browser. */
juce::String checkWebLink (const juce::String& address);
bool isWebLink (const juce::String& address);

/** Opens a web link in the browser. A link checkWebLink refuses opens nothing and fails with the
    reason; so does an opener program that could not be started. */
juce::Result openWebLink (const juce::String& address);

/** Opens an existing file with the desktop's application for it. */
juce::Result openFile (const juce::File& file);

/** Shows a file in the file browser: a folder opens itself, a file opens the folder holding it (selected
    where the desktop can), a missing file its nearest existing folder. */
juce::Result showInFolder (const juce::File& file);

/** The program and arguments that open a link or a file, and those that show a file in its folder. */
juce::StringArray openCommand (const juce::String& target);
juce::StringArray showInFolderCommand (const juce::File& file);

/** Starts a program from its arguments without a shell; returns whether it started. */
using ProgramStarter = std::function<bool (const juce::StringArray& command)>;

/** Replaces how programs are started (tests record commands instead); an empty function restores the
    system's. */
void setProgramStarter (ProgramStarter starter);

/** The system's starter: posix_spawn with the program looked up on PATH and its output discarded. The
    started program is reaped by a small watcher thread once it ends. */
bool startProgram (const juce::StringArray& command);

/** Waits, up to the given time, until every program the system's starter started has ended and been
    reaped; returns whether none is left. For tests and orderly shutdown. */
bool waitForStartedPrograms (int timeoutMs);
} // namespace DesktopOpener
