#pragma once

#include "online/account/AccountNotifier.h"
#include "online/account/AccountVerificationComponent.h"
#include "online/account/LoginComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Hosts the account pages: shows the sign-in page, switches to the new-device page when the
// machine needs verifying and back when the account service's session has gone, calls `onDone`
// once the account is signed in on a verified machine, and takes no input while a page's network
// work runs.
class AccountDialog : public juce::Component, public juce::ActionListener, public AccountNotifier::Listener
{
public:
    explicit AccountDialog (AccountSessionManager& sessionManager);
    ~AccountDialog() override;

    std::function<void()> onDone;

    void actionListenerCallback (const juce::String& message) override;
    void resized() override;

    bool isShowingVerification() const { return verificationPage.isVisible(); }
    LoginComponent& getLoginPage() noexcept { return loginPage; }
    AccountVerificationComponent& getVerificationPage() noexcept { return verificationPage; }

private:
    void showPage (juce::Component& page);

    AccountSessionManager& sessionManager;
    LoginComponent loginPage;
    AccountVerificationComponent verificationPage;
};
