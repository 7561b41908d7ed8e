#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What the account pages hand to the system: their error alerts and the web pages they open. Each
// goes through one replaceable function, so tests see them without windows or a browser.
namespace AccountPageActions
{
using AlertFunction =
    std::function<void (const juce::String& title, const juce::String& message, juce::Component* associatedComponent)>;
using LinkFunction = std::function<void (const juce::URL& url)>;

// A warning alert with one "Close" button (juce::AlertWindow::showMessageBoxAsync by default).
void showErrorAlert (const juce::String& message, juce::Component* associatedComponent);
// Opens the page in the default browser (juce::URL::launchInDefaultBrowser by default); a page
// that cannot be opened is ignored.
void openLink (const juce::URL& url);

// Replace the system's ways (an empty function restores them). Message thread only.
void setAlertFunction (AlertFunction function);
void setLinkFunction (LinkFunction function);
} // namespace AccountPageActions
