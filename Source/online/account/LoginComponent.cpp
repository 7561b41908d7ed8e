#include "online/account/LoginComponent.h"

#include "common/ProductAddresses.h"
#include "online/account/AccountPageActions.h"
#include "online/account/AccountPageParts.h"

#include <regex>

using namespace AccountPageParts;

LoginComponent::LoginComponent (AccountSessionManager& manager)
    : workers (std::make_unique<CooperativeJobPool> ("Sign-in", 4)), sessionManager (manager)
{
    setName ("LoginComponent");
    busyIndicator = makeBusyIndicator (*this, busyProgress);
    const auto centredLeft = juce::Justification::centredLeft;
    labelTitle = makeLabel (*this, "labelTitle", "Access your account", { 8, 8, 464, 40 }, 28.0f, true,
                            juce::Justification::centred);
    labelInstructions = makeLabel (*this, "labelInstructions", "Login using your Tolvaris account credentials",
                                   { 8, 56, 464, 32 }, 15.0f, false, juce::Justification::centred);
    labelEmailAddress =
        makeLabel (*this, "labelEmailAddress", "Email", { 136, 96, 150, 24 }, 15.0f, false, centredLeft);
    textEditorEmail = makeField (*this, "textEditorEmail", "Enter your E-Mail address", { 136, 120, 208, 32 }, true);
    labelPassword = makeLabel (*this, "labelPassword", "Password", { 136, 152, 150, 24 }, 15.0f, false, centredLeft);
    textEditorPassword = makeField (*this, "textEditorPassword", "Enter your password", { 136, 176, 208, 32 }, false);
    textEditorPassword->setPasswordCharacter (static_cast<juce::juce_wchar> (0x2022));

    buttonLogin = std::make_unique<juce::TextButton> ("buttonLogin");
    buttonLogin->setButtonText ("Log In");
    buttonLogin->setBounds (176, 232, 128, 32);
    addAndMakeVisible (*buttonLogin);

    const auto linkColour = getLookAndFeel().findColour (juce::ProgressBar::foregroundColourId);
    forgotPasswordLink = std::make_unique<juce::HyperlinkButton> ("Forgot your password?", juce::URL());
    forgotPasswordLink->setBounds (136, 280, 206, 20);
    createAccountLink = std::make_unique<juce::HyperlinkButton> ("Create account", juce::URL());
    createAccountLink->setBounds (136, 304, 206, 20);
    for (auto* link : { forgotPasswordLink.get(), createAccountLink.get() })
    {
        link->setColour (juce::HyperlinkButton::textColourId, linkColour);
        addAndMakeVisible (*link);
    }

    for (auto* button :
         { static_cast<juce::Button*> (buttonLogin.get()), static_cast<juce::Button*> (forgotPasswordLink.get()),
           static_cast<juce::Button*> (createAccountLink.get()) })
        button->addListener (this);
    textEditorEmail->onReturnKey = [this] { validateAndAttemptLogin(); };
    textEditorPassword->onReturnKey = [this] { validateAndAttemptLogin(); };

    lookAndFeelChanged();
    setControlsEnabled (true);
    setSize (480, 360);
}

LoginComponent::~LoginComponent()
{
    // A running job is asked to exit (its request is cancelled) and waited for; its outcome then finds
    // the form gone.
    workers.reset();
}

bool LoginComponent::isValidEmail (const juce::String& text)
{
    static const std::regex rule (
        R"(([a-zA-Z0-9_.-]+)@([a-zA-Z0-9_.-]+)([\.])([a-zA-Z0-9_.-]+)(?:([\.])([a-zA-Z0-9_.-]+))?)",
        std::regex::ECMAScript);
    return text.isNotEmpty() && std::regex_match (text.toStdString(), rule);
}

void LoginComponent::validateAndAttemptLogin()
{
    const auto emailText = textEditorEmail->getText();
    const auto passwordText = textEditorPassword->getText();

    auto& lookAndFeel = getLookAndFeel();
    for (auto* field : { textEditorEmail.get(), textEditorPassword.get() })
    {
        field->setColour (juce::TextEditor::outlineColourId,
                          lookAndFeel.findColour (juce::TextEditor::outlineColourId));
        field->setColour (juce::TextEditor::focusedOutlineColourId,
                          lookAndFeel.findColour (juce::TextEditor::focusedOutlineColourId));
    }

    const auto emailValid = isValidEmail (emailText);
    const auto passwordValid = passwordText.isNotEmpty();
    if (! emailValid)
        setOutlineColours (*textEditorEmail, juce::Colours::red);
    if (! passwordValid)
        setOutlineColours (*textEditorPassword, juce::Colours::red);
    textEditorEmail->repaint();
    textEditorPassword->repaint();
    if (! emailValid || ! passwordValid)
        return;

    juce::Component::SafePointer<LoginComponent> safeThis (this);
    juce::MessageManager::callAsync (
        [safeThis]
        {
            if (safeThis == nullptr)
                return;
            safeThis->busyIndicator->setVisible (true);
            safeThis->setControlsEnabled (false);
        });
    workers->addJob ([this, emailText, passwordText] { runSignIn (emailText, passwordText); });
}

void LoginComponent::runSignIn (const juce::String& emailText, const juce::String& passwordText)
{
    // Runs on a pool thread, which the destructor waits for: the form outlives the job, but its
    // outcome may arrive after the form has gone.
    if (! CooperativeJobPool::pauseUnlessStopped (AccountPageMessages::jobStartDelayMs))
        return;
    const auto email = emailText.toLowerCase().trim();
    auto verified = false;
    const auto result = sessionManager.sendAuthenticateRequest (email, passwordText, false, verified);

    juce::Component::SafePointer<LoginComponent> safeThis (this);
    juce::MessageManager::callAsync (
        [safeThis, result, verified]
        {
            if (safeThis == nullptr)
                return;
            safeThis->busyIndicator->setVisible (false);
            if (result.failed())
            {
                AccountPageActions::showErrorAlert (result.getErrorMessage(), safeThis.getComponent());
                safeThis->setControlsEnabled (true);
                return;
            }
            safeThis->setControlsEnabled (false);
            safeThis->sendActionMessage (verified ? AccountPageMessages::loginSucceeded
                                                  : AccountPageMessages::loginRequiresVerification);
        });
}

void LoginComponent::buttonClicked (juce::Button* button)
{
    if (button == buttonLogin.get())
        validateAndAttemptLogin();
    else if (button == forgotPasswordLink.get())
        AccountPageActions::openLink (ProductAddresses::webShopUrl() + "/account/login?return_url=%2Faccount#recover",
                                      this);
    else if (button == createAccountLink.get())
        AccountPageActions::openLink (ProductAddresses::webShopUrl() + "/account/register", this);
}

void LoginComponent::setControlsEnabled (bool enabled)
{
    for (auto* control :
         { static_cast<juce::Component*> (textEditorEmail.get()),
           static_cast<juce::Component*> (textEditorPassword.get()), static_cast<juce::Component*> (buttonLogin.get()),
           static_cast<juce::Component*> (forgotPasswordLink.get()),
           static_cast<juce::Component*> (createAccountLink.get()) })
        control->setEnabled (enabled);
}

void LoginComponent::enableAndRefill()
{
    setControlsEnabled (true);
    textEditorEmail->setText (sessionManager.getEmail(), false);
    textEditorPassword->setText (sessionManager.getPassword(), false);
}

void LoginComponent::visibilityChanged()
{
    enableAndRefill();
}

void LoginComponent::parentHierarchyChanged()
{
    enableAndRefill();
}

void LoginComponent::lookAndFeelChanged()
{
    applyFieldLook (*textEditorEmail);
    applyFieldLook (*textEditorPassword);
    const juce::Font font (16.0f);
    forgotPasswordLink->setFont (font, true, juce::Justification::centred);
    createAccountLink->setFont (font, true, juce::Justification::centred);
}

void LoginComponent::resized()
{
    placeBusyIndicator (*busyIndicator, *buttonLogin);
}
