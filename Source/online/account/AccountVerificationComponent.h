#pragma once

#include "common/CooperativeJobPool.h"
#include "online/account/AccountPageMessages.h"
#include "online/account/AccountSessionManager.h"
#include "online/account/AccountStepComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The account dialog's new-device page: takes the six-character code the account service mailed,
// sends it in a signed request carrying the service's session token and, on success, marks this
// machine verified and stores the credentials again. Tells its host "VerificationSucceeded" or
// "VerificationSessionExpired", bracketing its network work with the two "BlockingProcess"
// messages. Neither the code nor the session token is ever logged.
class AccountVerificationComponent : public AccountStepComponent,
                                     public juce::ActionBroadcaster,
                                     public juce::Button::Listener
{
public:
    explicit AccountVerificationComponent (AccountSessionManager& sessionManager);
    ~AccountVerificationComponent() override;

    void buttonClicked (juce::Button* button) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void resized() override;
    void paint (juce::Graphics&) override {}

private:
    void resetForEntry();
    void setControlsEnabled (bool enabled);
    void runVerification (const juce::String& codeText);
    // The verification itself; its failure text, empty on success.
    juce::String verify (const juce::String& code);

    double busyProgress = AccountPageMessages::indeterminateProgress;
    std::unique_ptr<CooperativeJobPool> workers;
    std::unique_ptr<juce::ProgressBar> busyIndicator;
    AccountSessionManager& sessionManager;

    std::unique_ptr<juce::TextButton> buttonVerify;
    std::unique_ptr<juce::Label> labelVerificationCode;
    std::unique_ptr<juce::Label> labelTitle;
    std::unique_ptr<juce::Label> labelInstructions;
    std::unique_ptr<juce::Label> labelVerificationCodeFormat;
    std::unique_ptr<juce::TextEditor> textEditorVerificationCode;

    JUCE_DECLARE_NON_COPYABLE (AccountVerificationComponent)
};
