#include "online/account/AccountDialog.h"

AccountDialog::AccountDialog (AccountSessionManager& manager)
    : sessionManager (manager), loginPage (manager), verificationPage (manager)
{
    addChildComponent (loginPage);
    addChildComponent (verificationPage);
    loginPage.addActionListener (this);
    verificationPage.addActionListener (this);
    sessionManager.addListener (this);
    showPage (loginPage);
    setSize (480, 360);
}

AccountDialog::~AccountDialog()
{
    sessionManager.removeListener (this);
    loginPage.removeActionListener (this);
    verificationPage.removeActionListener (this);
}

void AccountDialog::showPage (juce::Component& page)
{
    for (auto* each : { static_cast<juce::Component*> (&loginPage), static_cast<juce::Component*> (&verificationPage) })
        each->setVisible (each == &page);
}

void AccountDialog::actionListenerCallback (const juce::String& message)
{
    if (message == AccountPageMessages::blockingProcessStarted)
        setEnabled (false);
    else if (message == AccountPageMessages::blockingProcessEnded)
        setEnabled (true);
    else if (message == AccountPageMessages::loginRequiresVerification)
        showPage (verificationPage);
    else if (message == AccountPageMessages::verificationSessionExpired)
        showPage (loginPage);
    else if (message == AccountPageMessages::loginSucceeded || message == AccountPageMessages::verificationSucceeded)
    {
        if (onDone)
            onDone();
    }
}

void AccountDialog::resized()
{
    loginPage.setTopLeftPosition (0, 0);
    verificationPage.setTopLeftPosition (0, 0);
}
