#include "online/account/AccountPageActions.h"

#include "common/desktop/DesktopOpener.h"

namespace AccountPageActions
{
namespace
{
AlertFunction& alertFunction()
{
    static AlertFunction function;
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

void openLink (const juce::String& address, juce::Component* associatedComponent)
{
    if (const auto opened = DesktopOpener::openWebLink (address); opened.failed())
        showErrorAlert (opened.getErrorMessage(), associatedComponent);
}

void setAlertFunction (AlertFunction function)
{
    alertFunction() = std::move (function);
}
} // namespace AccountPageActions
