#pragma once

#include <functional>
#include <optional>
#include <string>

namespace corvane::test
{
// ctest hands each test that asks for "displays:1" one X display of its resource pool
// (scripts/with-display-pool starts the pool) through the variables CTEST_RESOURCE_GROUP_COUNT and
// CTEST_RESOURCE_GROUP_<n>_DISPLAYS, whose value reads "id:<display number>,slots:1". Returns the
// allotted display's name (":<number>"), or nothing when no display was allotted, the variables are
// malformed or the id is no number (such as "inherited", the display ctest itself runs in:
// cmake/CtestInheritedDisplay.json). `variable` reads one variable (nullptr when unset).
std::optional<std::string> allottedDisplay (const std::function<const char*(const char*)>& variable);

// Points DISPLAY at the display ctest allotted to this process, before JUCE opens it. Run by hand,
// without ctest's variables, the process keeps the DISPLAY it has. Call at the start of main.
void useAllottedDisplay();

// JUCE sets its forgiving X error handler only in JUCE applications; in a test or bench program Xlib's
// default one would end the process on any error, such as a window of another program on the same
// display vanishing while JUCE walks the window tree. Errors are ignored, as in an application. Call
// once JUCE is initialised.
void ignoreXErrors();
} // namespace corvane::test
