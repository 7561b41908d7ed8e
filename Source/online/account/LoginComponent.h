#pragma once

#include "common/CooperativeJobPool.h"
#include "online/account/AccountPageMessages.h"
#include "online/account/AccountSessionManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The account dialog's sign-in page: validates e-mail and password, signs in on its own worker
// pool, shows failures in an alert and tells its host "LoginSucceeded" or
// "LoginRequiresVerification". Neither the password nor any token is ever logged.
class LoginComponent : public juce::Component, public juce::ActionBroadcaster, public juce::Button::Listener
{
public:
    explicit LoginComponent (AccountSessionManager& sessionManager);
    ~LoginComponent() override;

    // Validates both fields as typed and, when both are valid, starts the sign-in.
    void validateAndAttemptLogin();

    void buttonClicked (juce::Button* button) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;
    void paint (juce::Graphics&) override {}

    // The e-mail rule, matched on the whole text as typed.
    static bool isValidEmail (const juce::String& text);

private:
    void setControlsEnabled (bool enabled);
    void enableAndRefill();
    void runSignIn (const juce::String& emailText, const juce::String& passwordText);

    double busyProgress = AccountPageMessages::indeterminateProgress;
    std::unique_ptr<CooperativeJobPool> workers;
    std::unique_ptr<juce::ProgressBar> busyIndicator;
    AccountSessionManager& sessionManager;

    std::unique_ptr<juce::Label> labelTitle;
    std::unique_ptr<juce::Label> labelInstructions;
    std::unique_ptr<juce::Label> labelEmailAddress;
    std::unique_ptr<juce::TextEditor> textEditorEmail;
    std::unique_ptr<juce::Label> labelPassword;
    std::unique_ptr<juce::TextEditor> textEditorPassword;
    std::unique_ptr<juce::TextButton> buttonLogin;
    std::unique_ptr<juce::HyperlinkButton> forgotPasswordLink;
    std::unique_ptr<juce::HyperlinkButton> createAccountLink;

    JUCE_DECLARE_NON_COPYABLE (LoginComponent)
};
