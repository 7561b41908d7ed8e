#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What the account pages hand to the system: their error alerts and the web pages they open. The
// alerts go through one replaceable function, so tests see them without windows.
namespace AccountPageActions
{
using AlertFunction =
    std::function<void (const juce::String& title, const juce::String& message, juce::Component* associatedComponent)>;

// A warning alert with one "Close" button (juce::AlertWindow::showMessageBoxAsync by default).
void showErrorAlert (const juce::String& message, juce::Component* associatedComponent);
// Opens the web page in the default browser through the desktop opener; a link it refuses or cannot
// open shows the error alert with the reason.
void openLink (const juce::String& address, juce::Component* associatedComponent);

// Replaces the system's alert (an empty function restores it). Message thread only.
void setAlertFunction (AlertFunction function);
} // namespace AccountPageActions
