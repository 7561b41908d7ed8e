#include "online/account/AccountPageActions.h"

namespace AccountPageActions
{
namespace
{
AlertFunction& alertFunction()
{
    static AlertFunction function;
    return function;
}

LinkFunction& linkFunction()
{
    static LinkFunction function;
    return function;
}
} // namespace

void showErrorAlert (const juce::String& message, juce::Component* associatedComponent)
{
    if (alertFunction())
        alertFunction() ("Error", message, associatedComponent);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Error", message, "Close",
                                                associatedComponent);
}

void openLink (const juce::URL& url)
{
    if (linkFunction())
        linkFunction() (url);
    else
        url.launchInDefaultBrowser();
}

void setAlertFunction (AlertFunction function)
{
    alertFunction() = std::move (function);
}

void setLinkFunction (LinkFunction function)
{
    linkFunction() = std::move (function);
}
} // namespace AccountPageActions
