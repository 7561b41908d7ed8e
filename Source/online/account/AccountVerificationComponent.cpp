#include "online/account/AccountVerificationComponent.h"

#include "online/account/AccountPageActions.h"
#include "online/account/AccountPageParts.h"
#include "online/client/TavrelClient.h"

using namespace AccountPageParts;

namespace
{
const char* const instructions =
    "This appears to be your first time logging in from this device.\n"
    "To verify your identity, we will send a verification code to the email address associated with your account.\n"
    "Please enter the code below and click \"Verify\" to register this device.\n"
    "\n"
    "Please check your spam folder if you haven't received the verification code within 2 minutes.";

constexpr int codeLength = 6;
} // namespace

AccountVerificationComponent::AccountVerificationComponent (AccountSessionManager& manager)
    : workers (std::make_unique<CooperativeJobPool> ("Verification", 4)), sessionManager (manager)
{
    setName ("AccountVerificationComponent");
    busyIndicator = makeBusyIndicator (*this, busyProgress);
    const auto centredLeft = juce::Justification::centredLeft;
    labelTitle = makeLabel (*this, "labelTitle", "Register your device", { 8, 8, 464, 40 }, 28.0f, true,
                            juce::Justification::centred);
    labelInstructions = makeLabel (*this, "labelInstructions", instructions, { 24, 56, 432, 128 }, 15.0f, false,
                                   juce::Justification::topLeft);
    labelVerificationCode = makeLabel (*this, "labelVerificationCode", "Verification Code", { 136, 192, 150, 24 },
                                       15.0f, false, centredLeft);
    textEditorVerificationCode = makeField (
        *this, "textEditorVerificationCode",
        "Enter the Verification Code that has been sent to your E-Mail address. If you don't receive it within 2 "
        "minutes, check your spam folder or request a new one.",
        { 136, 216, 208, 32 }, true);
    labelVerificationCodeFormat = makeLabel (*this, "labelVerificationCodeFormat", "Format: xxxxxx",
                                             { 136, 248, 208, 24 }, 11.0f, false, centredLeft);

    buttonVerify = std::make_unique<juce::TextButton> ("buttonVerify");
    buttonVerify->setButtonText ("Verify");
    buttonVerify->setBounds (176, 280, 128, 32);
    buttonVerify->addListener (this);
    addAndMakeVisible (*buttonVerify);

    lookAndFeelChanged();
    setSize (480, 360);
}

AccountVerificationComponent::~AccountVerificationComponent()
{
    // A running job is asked to exit (its request is cancelled) and waited for; its handlers then find
    // the page gone.
    workers.reset();
}

void AccountVerificationComponent::buttonClicked (juce::Button* button)
{
    if (button != buttonVerify.get())
        return;

    const auto codeText = textEditorVerificationCode->getText();
    setOutlineColours (*textEditorVerificationCode, juce::Colours::white);
    const auto valid = codeText.length() == codeLength; // code points, before trimming
    if (! valid)
        setOutlineColours (*textEditorVerificationCode, juce::Colours::red);
    textEditorVerificationCode->repaint();
    if (! valid)
        return;

    juce::Component::SafePointer<AccountVerificationComponent> safeThis (this);
    juce::MessageManager::callAsync (
        [safeThis]
        {
            if (safeThis == nullptr)
                return;
            safeThis->busyIndicator->setVisible (true);
            safeThis->textEditorVerificationCode->setEnabled (false);
            safeThis->buttonVerify->setEnabled (false);
        });
    workers->addJob ([this, codeText] { runVerification (codeText); });
}

void AccountVerificationComponent::runVerification (const juce::String& codeText)
{
    // Runs on a pool thread, which the destructor waits for: the page outlives the job.
    sendActionMessage (AccountPageMessages::blockingProcessStarted);
    const auto reauthentication = CooperativeJobPool::pauseUnlessStopped (AccountPageMessages::jobStartDelayMs)
                                      ? sessionManager.reauthenticateWithStoredCredentials (false)
                                      : juce::Result::fail ("Closed");
    const auto message = juce::Thread::currentThreadShouldExit() ? juce::String() : verify (codeText.trim());
    // A page closing cuts the work short: no request starts after it, and no alert tells of it.
    if (juce::Thread::currentThreadShouldExit())
    {
        sendActionMessage (AccountPageMessages::blockingProcessEnded);
        return;
    }
    const auto shownError = reauthentication.failed() ? reauthentication.getErrorMessage() : message;

    juce::Component::SafePointer<AccountVerificationComponent> safeThis (this);
    juce::MessageManager::callAsync (
        [safeThis, shownError]
        {
            if (shownError.isNotEmpty())
                AccountPageActions::showErrorAlert (shownError, safeThis.getComponent());
            if (safeThis == nullptr)
                return;
            safeThis->busyIndicator->setVisible (false);
            if (shownError.isEmpty())
            {
                safeThis->sendActionMessage (AccountPageMessages::verificationSucceeded);
                return;
            }
            safeThis->textEditorVerificationCode->setEnabled (true);
            safeThis->buttonVerify->setEnabled (true);
            const auto session = safeThis->sessionManager.getClient().getSession();
            if (session.token.isEmpty() || session.email.isEmpty())
                safeThis->sendActionMessage (AccountPageMessages::verificationSessionExpired);
        });
    sendActionMessage (AccountPageMessages::blockingProcessEnded);
}

juce::String AccountVerificationComponent::verify (const juce::String& code)
{
    auto& client = sessionManager.getClient();
    const auto session = client.getSession();
    // A token holding a line break would add header lines of its own: it counts as no session.
    if (session.token.isEmpty() || session.email.isEmpty() || session.token.containsAnyOf ("\r\n"))
        return "Session not valid";

    const auto requestId = client.makeRequestId();
    auto* body = new juce::DynamicObject();
    const juce::var bodyHolder (body);
    body->setProperty ("machineFingerprint", client.getMachineFingerprint());
    body->setProperty ("requestId", requestId);
    body->setProperty ("signature", client.signRequest ({ requestId, session.token, client.getMachineFingerprint() },
                                                        AccountServiceClient::Suffix::request));
    body->setProperty ("verificationCode", code);

    int status = 0;
    const auto answer = client.postJson (client.getVerifyUrl(), juce::JSON::toString (bodyHolder),
                                         "session-token: " + session.token, status);
    if (! answer)
        return AccountServiceClient::connectionErrorMessage;
    if (status == 401)
    {
        client.clearSession();
        return "Session not valid or expired";
    }

    juce::var reply;
    const auto parsed = AccountReplies::parseObject (*answer, reply);
    if (parsed.failed())
        return parsed.getErrorMessage();
    VerifyResponse response;
    AccountReplies::readVerify (reply, response);
    if (response.errorCode.isNotEmpty())
        return response.errorMessage.isNotEmpty() ? response.errorMessage : juce::String ("Unknown Error");
    if (! client.isResponseSignatureValid (response.signature, requestId))
        return "Invalid response";

    sessionManager.setVerifiedMachine (true);
    sessionManager.saveCredentials();
    return {};
}

void AccountVerificationComponent::setControlsEnabled (bool enabled)
{
    for (auto* control : { static_cast<juce::Component*> (textEditorVerificationCode.get()),
                           static_cast<juce::Component*> (labelVerificationCode.get()),
                           static_cast<juce::Component*> (labelVerificationCodeFormat.get()),
                           static_cast<juce::Component*> (buttonVerify.get()) })
        control->setEnabled (enabled);
}

void AccountVerificationComponent::resetForEntry()
{
    setControlsEnabled (true);
    textEditorVerificationCode->setText ({}, false);
}

void AccountVerificationComponent::visibilityChanged()
{
    resetForEntry();
}

void AccountVerificationComponent::parentHierarchyChanged()
{
    resetForEntry();
}

void AccountVerificationComponent::lookAndFeelChanged()
{
    applyFieldLook (*textEditorVerificationCode);
}

void AccountVerificationComponent::resized()
{
    placeBusyIndicator (*busyIndicator, *buttonVerify);
}
