/*
 * Runs the sign-in, registration, sign-up and upload flows as chains of windows and background
 * jobs. ensureUserIsLogged is the gate: with a live session it runs the caller's action at once,
 * otherwise it leads through the account dialog, the service sign-in or the registration form
 * first. Longer work runs in jobs behind a progress window, which post their outcome to the
 * message thread, where the next window opens. Between steps the manager and the parent component
 * are held weakly and tested again, because either may have gone meanwhile. The manager owns the
 * registration and folder forms, which survive alerts asking for a correction.
 */
#include "TavrelManager.h"

#include "common/desktop/DesktopOpener.h"
#include "gui/dialogs/Alerts.h"
#include "gui/discover/ProfileImageCache.h"
#include "gui/flows/OnlineFlowHost.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "online/account/AccountDialog.h"
#include "online/client/TavrelRequests.h"
#include "online/client/UrlRequest.h"
#include "online/service/flows/ServiceSignIn.h"
#include "online/service/flows/SignUpAnswers.h"
#include "online/session/AutoLoginManager.h"
#include "online/usage/ExtendedReportHandler.h"

namespace
{
using SafeComponent = juce::Component::SafePointer<juce::Component>;

// Sent as an action message after a successful upload, overwrite or folder upload. Listeners can
// tell it only by its text, so both sides must change together.
const char* const listNeedsUpdate = "Tavrel list needs update";
const char* const serializationError = "Cannot upload file - error during serialization.";

// The window belongs to the editor around `parent`, or to its topmost ancestor when there is no
// editor, so a component deep inside may be passed.
juce::AlertWindow* createAlert (juce::Component& parent, const juce::String& title, const juce::String& message)
{
    return AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, title, message,
                                            &OnlineFlowHost::findEditor (parent),
                                            &PopupAlertsLookAndFeel::getInstance());
}

// One button (result 0, Escape and Return) in that window; the callback, when given, runs after the
// answer.
void showOneButtonAlert (juce::AlertWindow* window, const juce::String& buttonText, std::function<void (int)> onResult)
{
    if (window == nullptr)
        return;
    window->addButton (buttonText, 0, juce::KeyPress (juce::KeyPress::escapeKey),
                       juce::KeyPress (juce::KeyPress::returnKey));
    AlertManager::showAlert (window, onResult ? juce::ModalCallbackFunction::create (std::move (onResult)) : nullptr,
                             false, nullptr, 8);
}

void showOkAlert (juce::AlertWindow* window, std::function<void (int)> onResult)
{
    showOneButtonAlert (window, "OK", std::move (onResult));
}

// An alert with an icon and one button over the editor that holds `parent`.
void showIconAlert (juce::Component& parent, juce::MessageBoxIconType icon, const juce::String& title,
                    const juce::String& message, const juce::String& buttonText,
                    std::function<void (int)> onResult = {})
{
    showOneButtonAlert (AlertManager::createAlertWindow (icon, title, message, &OnlineFlowHost::findEditor (parent),
                                                         &PopupAlertsLookAndFeel::getInstance()),
                        buttonText, std::move (onResult));
}

// A window content shown as the only thing of an untitled alert over `parent`, which deletes it after
// the callback.
void showContentAlert (juce::Component& parent, std::unique_ptr<juce::Component> content,
                       std::function<void (int)> onResult)
{
    auto* window = AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, {}, {}, &parent,
                                                    &PopupAlertsLookAndFeel::getInstance());
    if (window != nullptr)
        window->addCustomComponent (content.get());
    // Ownership of the content passes on only here: until then the unique_ptr holds it and the
    // window has just a plain pointer to it.
    AlertManager::showAlert (window, juce::ModalCallbackFunction::create (std::move (onResult)), false,
                             content.release(), 0);
}

// An "OK" alert over the editor that holds `parent`.
void showAlert (juce::Component& parent, const juce::String& title, const juce::String& message,
                std::function<void (int)> onResult = {})
{
    showOkAlert (createAlert (parent, title, message), std::move (onResult));
}

// An "OK" alert over the registration's host itself (the Discover window or the editor).
void showAlertOver (juce::Component& host, const juce::String& message, std::function<void (int)> onResult = {})
{
    showOkAlert (AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, "Error", message, &host,
                                                  &PopupAlertsLookAndFeel::getInstance()),
                 std::move (onResult));
}

// Confirming button first (result 1, Return), refusing one second (result 0, Escape).
void showPrompt (juce::Component& parent, const juce::String& title, const juce::String& message,
                 const juce::String& confirm, const juce::String& refuse, std::function<void (int)> onResult)
{
    auto* window = createAlert (parent, title, message);
    // Callers test for 1, so a window that ends with any other result counts as a refusal.
    window->addButton (confirm, 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton (refuse, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    AlertManager::showAlert (window, juce::ModalCallbackFunction::create (std::move (onResult)), false, nullptr, 8);
}

// Starts a job behind the modal busy window; the object deletes itself once the job has run.
void runBehindProgressWindow (const juce::String& title, std::function<void()> job, juce::Component& parent)
{
    auto* thread =
        new MyThreadWithProgressWindowSelfDestruct (title, std::move (job), &OnlineFlowHost::findEditor (parent));
    thread->startThread();
    thread->startTimer (100);
    AlertManager::showAlert (thread->alertWindow.get(), nullptr, true, nullptr, 4);
}

juce::String toJuce (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

// Returns a copy taken under the record's lock, because a sign-in job fills the same record from a
// worker thread.
juce::String sessionUserId()
{
    auto& record = TavrelClient::userCredentials;
    const juce::ScopedLock lock (record.mutex);
    return record.userId;
}

// The sign-in against the service with the account's token, on a worker thread.
ServiceSignInOutcome signInToService (const TavrelClient::ServiceContext& context, AccountSessionManager& account)
{
    // The renewal comes first so that the access token read below is the one it leaves behind. A
    // failed renewal ends here with its message, and nothing is sent to the service.
    if (const auto renewed = account.reauthenticateWithStoredCredentials (true); renewed.failed())
        return { ServiceSignInOutcome::Kind::failed, {}, {}, renewed.getErrorMessage() };

    const auto answer =
        TavrelClient::postWithAccountToken (context, juce::URL (context.config.loginUrl), account.getAccessToken());
    if (! answer.answered)
        return {
            ServiceSignInOutcome::Kind::failed, {}, {}, serviceConnectionError (toJuce (context.serviceDisplayName))
        };
    return readServiceSignInAnswer (answer.status, answer.authorization, answer.body);
}

// The upload callbacks judge the result by `error` alone: an empty text means success.
void sendRequest (const TavrelClient::ServiceContext& context, const TavrelClient::UploadForm& form, const char* method,
                  juce::String& error)
{
    TavrelClient::sendUploadForm (error, context, form, method);
}
} // namespace

// Makes a session of its own around the adapter; the constructor below borrows one instead, which
// must outlive the manager.
TavrelManager::TavrelManager (std::unique_ptr<TavrelPluginInterface> adapter)
    : TavrelManager (std::move (adapter), nullptr)
{
}

TavrelManager::TavrelManager (TavrelSession& instanceSession) : TavrelManager (nullptr, &instanceSession) {}

// Members are initialised in the order the class declares them, not in the order listed here, so
// ownSession must be declared before session, and session before everything taken from it. One of
// two sources is used: the given instance session, or a new one made from the adapter.
TavrelManager::TavrelManager (std::unique_ptr<TavrelPluginInterface> adapter, TavrelSession* instanceSession)
    : profileImageCache (ProfileImageCache::getSharedInstance()),
      ownSession (instanceSession == nullptr ? std::make_unique<TavrelSession> (std::move (adapter)) : nullptr),
      session (instanceSession != nullptr ? *instanceSession : *ownSession), productAdapter (session.productAdapter),
      serviceContext (session.serviceContext), reportHandler (session.reportHandler),
      autoLoginManager (session.autoLoginManager), accountSession (session.accountSession),
      currentTimeMs (session.currentTimeMs)
{
}

TavrelManager::~TavrelManager()
{
    // A session of the manager's own lets go of the shared sign-in session before the windows close.
    if (ownSession != nullptr)
    {
        // A borrowed session keeps its report handler and auto-login manager, since it goes on
        // existing without this manager.
        reportHandler.reset();
        autoLoginManager.reset();
    }
    closeRegisterModal();
    closeFolderForm();
}

// Chooses among three routes: a live session runs the action, a missing account e-mail leads to
// the account dialog, and otherwise a job signs in to the service. The action may therefore run
// before this call returns, or much later from the message loop, so callers must not count on
// either. Both the action and `onRefused` may be empty.
void TavrelManager::ensureUserIsLogged (juce::Component& parent, std::function<void()> action, bool offerRegistration,
                                        std::function<void()> onRefused)
{
    bool valid = false;
    {
        auto& record = TavrelClient::userCredentials;
        const juce::ScopedLock lock (record.mutex);
        // A session that ends within the margin counts as expired, which leaves the action time to
        // use the token. With a margin of, say, 60000 ms, a token with exactly 60000 ms left is
        // refused and one with 60001 ms left passes.
        valid = record.holdsSession() && currentTimeMs() + sessionMarginMs < record.expiryMs;
    }
    if (valid)
    {
        // The lock is released by now, so the action may take its time without holding up a thread
        // that needs the record.
        if (action)
            action();
        return;
    }

    const juce::String accountEmail = accountSession != nullptr ? accountSession->getEmail() : juce::String();
    if (accountEmail.isEmpty())
    {
        offerAccountSignIn (parent, std::move (action), offerRegistration, std::move (onRefused));
        return;
    }

    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    // The job carries its own copy of the service context and only weak handles to the manager and
    // the component, as it may outlast both. It looks at the weak ones only in the message posted
    // at its end.
    auto job = [context = serviceContext, account = accountSession, accountEmail, guard, manager,
                action = std::move (action), offerRegistration, onRefused = std::move (onRefused)]
    {
        const auto outcome = signInToService (context, *account);
        // The credentials are stored on the worker before the message is posted, so the action
        // finds them in place when it runs.
        if (outcome.kind == ServiceSignInOutcome::Kind::signedIn)
            TavrelClient::parseTokenClaims (TavrelClient::userCredentials, outcome.token, accountEmail,
                                            outcome.userName);
        // An unregistered user with neither a form to offer nor a refusal handler ends the flow
        // silently. The switch below relies on this: it calls onRefused without a test there, and
        // calling an empty std::function throws.
        if (outcome.kind == ServiceSignInOutcome::Kind::unknownUser && ! offerRegistration && ! onRefused)
            return;

        juce::MessageManager::callAsync (
            [guard, manager, action, outcome, offerRegistration, onRefused]
            {
                // With the parent gone there is no place for an alert or a form, so neither the
                // action nor the refusal handler runs.
                if (guard == nullptr)
                    return;
                switch (outcome.kind)
                {
                    case ServiceSignInOutcome::Kind::signedIn:
                        if (action)
                            action();
                        break;
                    case ServiceSignInOutcome::Kind::unknownUser:
                        if (! offerRegistration)
                            onRefused();
                        else if (auto* owner = manager.get())
                            owner->createRegisterModal (*guard, action);
                        break;
                    case ServiceSignInOutcome::Kind::failed:
                        showAlert (*guard, "Error", outcome.error);
                        if (onRefused)
                            onRefused();
                        break;
                }
            });
    };
    runBehindProgressWindow ("Authenticating", std::move (job), parent);
}

// A completed account dialog does not run the action itself: it starts ensureUserIsLogged again
// with the same arguments, so that the service sign-in can follow now that there is an account.
void TavrelManager::offerAccountSignIn (juce::Component& parent, std::function<void()> action, bool offerRegistration,
                                        std::function<void()> onRefused)
{
    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    showPrompt (
        parent, "Error", "Please log-in through the account section first.", "Sign In", "OK",
        [guard, manager, action = std::move (action), offerRegistration, onRefused = std::move (onRefused)] (int result)
        {
            auto* owner = manager.get();
            // Refusal is reported even when the parent or the manager has gone, so onRefused must
            // not rely on either of them.
            if (result != 1 || guard == nullptr || owner == nullptr)
            {
                if (onRefused)
                    onRefused();
                return;
            }
            owner->showAccountDialog (
                *guard,
                [guard, manager, action, offerRegistration, onRefused]
                {
                    if (guard != nullptr && manager != nullptr)
                        manager->ensureUserIsLogged (*guard, action, offerRegistration, onRefused);
                },
                onRefused);
        });
}

// At most one of the two callbacks runs: onSignedIn for the answer 1, which the dialog's own
// completion gives, and onClosed for any other answer.
void TavrelManager::showAccountDialog (juce::Component& parent, std::function<void()> onSignedIn,
                                       std::function<void()> onClosed)
{
    if (accountSession == nullptr)
        return;
    auto dialog = std::make_unique<AccountDialog> (*accountSession);
    auto* window =
        AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, "Account", {},
                                         &OnlineFlowHost::findEditor (parent), &PopupAlertsLookAndFeel::getInstance());
    if (window == nullptr)
        return;
    window->setComponentID ("AccountDialogWindow");
    // The window takes a plain pointer; the unique_ptr keeps the dialog until it is released into
    // showAlert at the end.
    window->addCustomComponent (dialog.get());
    window->addButton ("Close", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // Signed in on a verified machine: the window closes with the answer 1. On the message thread.
    dialog->onDone = [safeWindow = juce::Component::SafePointer<juce::Component> (window)]
    {
        // The dialog may report completion after the window was answered or destroyed, hence both
        // tests. Passing false lets the window count as modal even with another modal component in
        // front of it.
        if (safeWindow != nullptr && safeWindow->isCurrentlyModal (false))
            safeWindow->exitModalState (1);
    };
    AlertManager::showAlert (window,
                             juce::ModalCallbackFunction::create (
                                 [onSignedIn = std::move (onSignedIn), onClosed = std::move (onClosed)] (int result)
                                 {
                                     if (result == 1 && onSignedIn)
                                         onSignedIn();
                                     else if (result != 1 && onClosed)
                                         onClosed();
                                 }),
                             false, dialog.release(), 8);
}

// The window becomes a child of the host instead of a desktop window, and the manager owns both it
// and the form. It starts invisible; entering the modal state in showRegisterModal is what shows
// it.
void TavrelManager::createRegisterModal (juce::Component& parent, std::function<void()> action)
{
    closeRegisterModal();
    auto& host = OnlineFlowHost::findRegistrationHost (parent);
    registerModalWindow =
        std::make_unique<juce::AlertWindow> (juce::String(), juce::String(), juce::MessageBoxIconType::NoIcon, &host);
    registerModalWindow->setLookAndFeel (&PopupAlertsLookAndFeel::getInstance());
    registerForm = std::make_unique<RegisterWindow>();
    // Sized before it is added, because the alert window fits itself around the component's
    // current size.
    registerForm->setSize (350, 340);
    host.addChildComponent (*registerModalWindow);
    registerModalWindow->setDropShadowEnabled (true);
    registerModalWindow->setAlwaysOnTop (true);
    registerModalWindow->setOpaque (false);
    // Lets componentBeingDeleted close the form when its host goes away first; closeRegisterModal
    // takes the listener off again.
    host.addComponentListener (this);
    registerModalWindow->addCustomComponent (registerForm.get());
    showRegisterModal (std::move (action));
}

// Also brings the form back after an error alert: the same window and form are reused, so the name
// typed before is still there. The form may have been closed while that alert was open, hence the
// null test.
void TavrelManager::showRegisterModal (std::function<void()> action)
{
    if (registerModalWindow == nullptr)
        return;
    const SafeComponent host (registerModalWindow->getParentComponent());
    const SafeComponent window (registerModalWindow.get());
    const juce::WeakReference<TavrelManager> manager (this);
    // The closing false keeps JUCE from deleting the window when it is dismissed, since
    // registerModalWindow owns it and may show it again.
    registerModalWindow->enterModalState (true,
                                          juce::ModalCallbackFunction::create (
                                              [manager, host, window, action = std::move (action)] (int result)
                                              {
                                                  // A form replaced meanwhile no longer speaks for the one open now.
                                                  if (auto* owner = manager.get();
                                                      owner != nullptr && window != nullptr
                                                      && window == owner->registerModalWindow.get())
                                                      owner->registrationFinished (result, host.getComponent(), action);
                                              }),
                                          false);
    // Focus is asked for last, since a component can take it only once it is showing.
    registerForm->usernameEditor.grabKeyboardFocus();
}

// Handles one answer of the form. Cancelling closes it; an empty name, or one the service rejects,
// hides it and shows it again after an alert; any other failure reports the error and closes it.
// Only a successful registration goes on to the profile step, and `action` travels along with it.
void TavrelManager::registrationFinished (int result, juce::Component* host, std::function<void()> action)
{
    if (host == nullptr || result != 1 || registerModalWindow == nullptr)
    {
        closeRegisterModal();
        return;
    }
    const juce::WeakReference<TavrelManager> manager (this);
    const auto showFormAgain = [manager, action] (int)
    {
        if (auto* owner = manager.get())
            owner->showRegisterModal (action);
    };

    const juce::String username = registerForm->usernameEditor.getText();
    if (username.isEmpty())
    {
        // Hidden, not closed: the window and its text are needed when the alert's callback shows
        // the form again.
        registerModalWindow->setVisible (false);
        showAlertOver (*host, "Please enter user name", showFormAgain);
        return;
    }

    // The one request of the flows made on the message thread, bounded by the service time-out.
    auto* body = new juce::DynamicObject();
    // The var made below takes over this reference-counted object and frees it.
    body->setProperty ("username", username);
    const juce::URL url =
        juce::URL (serviceContext.config.registerUrl).withPOSTData (juce::JSON::toString (juce::var (body)));
    const juce::String accountEmail = accountSession->getEmail();
    const auto answer = TavrelClient::postWithAccountToken (serviceContext, url, accountSession->getAccessToken());
    const int status = answer.status;
    // Without an answer only the error text is filled in, so the test below relies on a default
    // outcome not being signedIn.
    ServiceSignInOutcome outcome;
    if (answer.answered)
        outcome = readRegistrationAnswer (status, answer.authorization, answer.body);
    else
        outcome.error = serviceConnectionError (toJuce (serviceContext.serviceDisplayName));

    if (outcome.kind != ServiceSignInOutcome::Kind::signedIn)
    {
        registerModalWindow->setVisible (false);
        // HTTP 400 (bad request) and 409 (conflict) are treated as answers about the name, so the
        // user may try another; after any other status the form is closed.
        if (status == 400 || status == 409)
        {
            showAlertOver (*host, outcome.error, showFormAgain);
            return;
        }
        showAlertOver (*host, outcome.error);
        closeRegisterModal();
        return;
    }

    // Both records are filled before the auto-login manager is asked to save. With userCredentials
    // filled, the gate inside the next step can pass without signing in to the service again.
    TavrelClient::parseTokenClaims (TavrelClient::userCredentials, outcome.token, accountEmail, outcome.userName);
    TavrelClient::parseTokenClaims (TavrelClient::serviceCredentials, outcome.token, accountEmail, outcome.userName);
    if (autoLoginManager != nullptr)
        autoLoginManager->saveServiceCredentials();
    // The next step starts while the form is still open. Closing destroys the window whose
    // callback led here, so it comes last.
    requestUserInfoEditForSignUp (*host, std::move (action));
    closeRegisterModal();
}

// May be called with no form open. The listener comes off while the window still knows its host,
// and the window goes before the form, to which it holds only a plain pointer.
void TavrelManager::closeRegisterModal()
{
    if (registerModalWindow != nullptr)
        if (auto* host = registerModalWindow->getParentComponent())
            host->removeComponentListener (this);
    registerModalWindow.reset();
    registerForm.reset();
}

// The host announces its deletion before it drops its children, so the window still has it as its
// parent here. Other components are ignored.
void TavrelManager::componentBeingDeleted (juce::Component& component)
{
    if (registerModalWindow != nullptr && registerModalWindow->getParentComponent() == &component)
        closeRegisterModal();
}

// Without the dialogs there is no profile step: the completion then runs as soon as the user is
// signed in.
void TavrelManager::requestUserInfoEditForSignUp (juce::Component& parent, std::function<void()> completion)
{
    if (signUpDialogs == nullptr)
    {
        ensureUserIsLogged (parent, std::move (completion), true);
        return;
    }
    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    ensureUserIsLogged (
        parent,
        [manager, guard, completion = std::move (completion)]
        {
            if (auto* owner = manager.get(); owner != nullptr && guard != nullptr)
                owner->loadProfileForSignUp (*guard, completion);
        },
        true);
}

// Fetches the user's record on a worker, builds the profile editor there under the message-manager
// lock, waits for its picture and passes it to showProfileEditor on the message thread. When the
// record cannot be read, an alert ends the flow and `completion` does not run.
void TavrelManager::loadProfileForSignUp (juce::Component& parent, std::function<void()> completion)
{
    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    auto job = [manager, guard, completion, dialogs = signUpDialogs, context = serviceContext]
    {
        juce::String error;
        juce::var response;
        TavrelClient::requestUserInfo (error, context, response);
        TavrelClient::TavrelUserInfo user;
        // Takes the request's error along with the response, so one text covers both; `user` is
        // used only when that text is empty.
        error = readUserRecordAnswer (error, response, user);
        if (error.isNotEmpty())
        {
            juce::MessageManager::callAsync (
                [guard, error]
                {
                    if (guard != nullptr)
                        showIconAlert (*guard, juce::MessageBoxIconType::WarningIcon, "Error", error, "Close");
                });
            return;
        }

        // The editor is a component: it is built with the message thread held, and only for a window that
        // is still open. Whatever happens next, it is deleted on the message thread.
        auto editor = std::make_shared<std::unique_ptr<juce::Component>>();
        {
            // Naming the current thread lets the attempt give up when the thread is told to stop,
            // instead of waiting for a message thread that may itself be waiting for this job to
            // end.
            const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
            if (! lock.lockWasGained() || guard == nullptr)
                return;
            // With the lock held, the message thread cannot delete the manager between this test
            // and its use.
            auto* owner = manager.get();
            if (owner == nullptr)
                return;
            *editor = dialogs->createProfileEditor (user, *owner);
        }
        if (*editor == nullptr)
            return;

        // The current picture's request settles on success and on failure; the service time-out bounds
        // the wait for an answer that never comes, and a closed window ends it at once.
        const double deadline = juce::Time::getMillisecondCounterHiRes() + context.config.timeoutMs;
        while (! dialogs->isProfilePictureSettled (**editor) && juce::Time::getMillisecondCounterHiRes() < deadline
               && ! juce::Thread::currentThreadShouldExit())
        {
            // The pause comes without the lock, so the message thread is free to deliver the
            // picture; the lock is then held only long enough to look at the window.
            juce::Thread::sleep (10);
            const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
            // Leaves by break, not return: the editor must still reach the message posted below,
            // because returning would destroy it on this worker thread.
            if (! lock.lockWasGained() || guard == nullptr)
                break;
        }
        juce::MessageManager::callAsync (
            [manager, guard, editor, user, completion]
            {
                auto* owner = manager.get();
                if (owner == nullptr || guard == nullptr)
                {
                    // Emptied here on purpose: the job may still share the holder, and whichever
                    // thread drops it last then finds no component left to delete.
                    editor->reset();
                    return;
                }
                owner->showProfileEditor (*guard, std::move (*editor), user, completion);
            });
    };
    runBehindProgressWindow ("Loading", std::move (job), parent);
}

// Save and Skip both lead on to the monetization step; Save stores the changes first.
void TavrelManager::showProfileEditor (juce::Component& parent, std::shared_ptr<juce::Component> editor,
                                       const TavrelClient::TavrelUserInfo& user, std::function<void()> completion)
{
    auto* window = AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, {}, {}, &parent,
                                                    &PopupAlertsLookAndFeel::getInstance());
    if (window == nullptr)
        return;
    window->addCustomComponent (editor.get());
    window->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Skip", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    // The editor lives until the answer has been read, then goes with the callback.
    AlertManager::showAlert (window,
                             juce::ModalCallbackFunction::create (
                                 [manager, guard, editor, user, completion] (int result)
                                 {
                                     auto* owner = manager.get();
                                     if (owner == nullptr || guard == nullptr)
                                         return;
                                     if (result == 1 && owner->signUpDialogs != nullptr)
                                         owner->signUpDialogs->saveProfileChanges (*editor);
                                     // `user` is the record as loaded before the edit, so what was
                                     // just saved plays no part in the eligibility test.
                                     owner->showMonetizationSignupIfEligible (*guard, user, completion);
                                 }),
                             false, nullptr, 0);
}

void TavrelManager::showMonetizationSignupIfEligible (juce::Component& parent, const TavrelClient::TavrelUserInfo& user,
                                                      std::function<void()> completion)
{
    const bool eligible = user.accumulationStatus == TavrelClient::MonetizationStatus::eligible;
    if (! eligible || signUpDialogs == nullptr)
    {
        if (completion)
            completion();
        return;
    }
    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    // Posted, so that the callback of the profile window returns before the offer opens.
    juce::MessageManager::callAsync (
        [manager, guard, completion = std::move (completion)]
        {
            if (auto* owner = manager.get(); owner != nullptr && guard != nullptr)
                owner->showMonetizationOffer (*guard, completion);
        });
}

// First of four linked steps: offer, terms, enabling and result. Each of the first three opens the
// next from a callback, after testing that the manager and the parent are still there.
void TavrelManager::showMonetizationOffer (juce::Component& parent, const std::function<void()>& completion)
{
    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    showContentAlert (parent, signUpDialogs->createMonetizationOffer (*this),
                      [manager, guard, completion, context = serviceContext] (int result)
                      {
                          if (result != 1 || manager.get() == nullptr || guard == nullptr)
                              return;
                          // The terms are fetched only after the offer is accepted. The job
                          // collects the text or an error, which leaves the message thread just
                          // the choice between an alert and the terms window.
                          auto job = [manager, guard, completion, context]
                          {
                              TavrelClient::EulaResult terms;
                              juce::String error;
                              TavrelClient::requestEula (error, context, "ce_artist_agreement", terms);
                              juce::MessageManager::callAsync (
                                  [manager, guard, completion, error, contents = toJuce (terms.contents)]
                                  {
                                      auto* owner = manager.get();
                                      if (owner == nullptr || guard == nullptr)
                                          return;
                                      if (error.isNotEmpty())
                                          showIconAlert (*guard, juce::MessageBoxIconType::WarningIcon, "Error",
                                                         "Failed to load Terms of Service. " + error, "OK");
                                      else
                                          owner->showMonetizationTerms (*guard, contents, completion);
                                  });
                          };
                          runBehindProgressWindow ("Loading", std::move (job), *guard);
                      });
}

// Declining the terms is not an error: the flow goes on to `completion` without the programme.
// That branch tests neither the manager nor the parent, so the completion has to cope with their
// absence.
void TavrelManager::showMonetizationTerms (juce::Component& parent, const juce::String& terms,
                                           const std::function<void()>& completion)
{
    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    showContentAlert (parent, signUpDialogs->createMonetizationTerms (terms),
                      [manager, guard, completion] (int result)
                      {
                          if (result != 1)
                          {
                              if (completion)
                                  completion();
                              return;
                          }
                          if (auto* owner = manager.get(); owner != nullptr && guard != nullptr)
                              owner->enableMonetization (*guard, completion);
                      });
}

void TavrelManager::enableMonetization (juce::Component& parent, const std::function<void()>& completion)
{
    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    auto job = [manager, guard, completion, context = serviceContext]
    {
        juce::String error;
        juce::var response;
        TavrelClient::enableMonetization (error, context, response);
        // The response is interpreted in the capture, still on the worker, so the message thread
        // receives only the finished answer: an error text or a set-up link.
        juce::MessageManager::callAsync (
            [manager, guard, completion, answer = readMonetizationAnswer (error, response)]
            {
                auto* owner = manager.get();
                if (owner == nullptr || guard == nullptr)
                    return;
                if (answer.error.isNotEmpty())
                    showIconAlert (*guard, juce::MessageBoxIconType::WarningIcon, "Error",
                                   "Failed to enable monetization. " + answer.error, "Close");
                else
                    owner->showMonetizationResult (*guard, answer.setupLink, completion);
            });
    };
    runBehindProgressWindow ("Enabling monetization...", std::move (job), parent);
}

// The answer's callback runs `completion` with or without a link, and whether or not the link
// opened; an alert about a failed opening is started first.
void TavrelManager::showMonetizationResult (juce::Component& parent, const juce::String& setupLink,
                                            std::function<void()> completion)
{
    const SafeComponent guard (&parent);
    showIconAlert (parent, juce::MessageBoxIconType::InfoIcon, "Success",
                   "Monetization is enabled! A secure web browser\nwindow will open to complete setup. Follow the "
                   "steps to activate your account and start earning.",
                   "Proceed",
                   [guard, setupLink, completion = std::move (completion)] (int)
                   {
                       // The service's link opens only as a web page, never as a local program or file; a
                       // link refused or not opened is said over the editor.
                       if (setupLink.isNotEmpty())
                           if (const auto opened = DesktopOpener::openWebLink (setupLink);
                               opened.failed() && guard != nullptr)
                               showIconAlert (*guard, juce::MessageBoxIconType::WarningIcon, "Error",
                                              opened.getErrorMessage(), "Close");
                       if (completion)
                           completion();
                   });
}

// The upload starts only behind the sign-in gate, which also offers registration to a user the
// service does not know.
void TavrelManager::uploadProgramToTavrel (ProgramPointer program, juce::Component& parent, bool hidden,
                                           std::optional<std::string> impersonateUserId)
{
    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    ensureUserIsLogged (
        parent,
        [manager, guard, program = std::move (program), hidden, impersonateUserId]
        {
            if (auto* owner = manager.get(); owner != nullptr && guard != nullptr)
                owner->runUploadJob (program, *guard, hidden, impersonateUserId);
        },
        true);
}

// Turns one program into a request without sending it. Each refusal shows its own alert and
// returns null, so callers just stop. Ownership is tested before the uploader's id overwrites the
// old one, and validation comes before the program is prepared and serialized. `program` ends up
// as the prepared version, for the caller too.
std::shared_ptr<TavrelClient::PostPresetRequest>
TavrelManager::makeUploadRequest (ProgramPointer& program, juce::Component& parent,
                                  const std::optional<std::string>& impersonateUserId,
                                  std::optional<std::string>& warning)
{
    auto& adapter = *productAdapter;
    const std::string sessionUser = sessionUserId().toStdString();
    const std::string uploadUser = impersonateUserId.value_or (sessionUser);

    const std::string owner = program->getUserId();
    // A program without an owner may be uploaded by anyone. Otherwise the owner must be the
    // session's user or the impersonated one: with session user A, a program of B is refused, but
    // it passes when B is being impersonated.
    if (! owner.empty() && owner != sessionUser && (! impersonateUserId || owner != *impersonateUserId))
    {
        showAlert (parent, "Error", "Cannot upload Trace - it was originally made by another user.");
        return nullptr;
    }
    program->setUserId (uploadUser, impersonateUserId.has_value());

    if (const auto check = adapter.validateProgramForUpload (*program, uploadUser); check.failed())
    {
        showAlert (parent, "Error", check.getErrorMessage());
        return nullptr;
    }
    warning = adapter.getUploadWarning (*program);

    auto request = std::make_shared<TavrelClient::PostPresetRequest>();
    // The callers settle the flag themselves: the single upload sets it on its own copy, the
    // folder upload puts it on the folder.
    request->hidden = false;
    request->impersonateUserId = impersonateUserId;
    request->entityType = toJuce (adapter.getEntityType (*program));
    // Preparation may hand back another object or null; null falls through to the serialization
    // error below.
    program = adapter.prepareProgramForUpload (program);
    const auto bytes = program != nullptr ? adapter.serializeProgram (*program) : std::nullopt;
    if (! bytes)
    {
        showAlert (parent, "Error", serializationError);
        return nullptr;
    }
    request->fileData = *bytes;
    request->name = toJuce (adapter.getProgramName (*program));
    // A program named "Bass" is sent as "Bass.ph".
    request->fileName = request->name + ".ph";
    request->entityMetadata = juce::var (adapter.createEntityMetadata (*program));
    return request;
}

// Sends by POST and, when the service says the program exists already, offers to send the same
// form again by PUT. The callbacks are built from the last step backwards, as each captures what
// it leads to.
void TavrelManager::runUploadJob (ProgramPointer program, juce::Component& parent, bool hidden,
                                  const std::optional<std::string>& impersonateUserId)
{
    std::optional<std::string> warning;
    const auto prepared = makeUploadRequest (program, parent, impersonateUserId, warning);
    if (prepared == nullptr)
        return;
    TavrelClient::PostPresetRequest request (*prepared);
    request.hidden = hidden;

    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    // Sends the form with the method and posts the outcome; the worker touches no component.
    const auto makeSendJob = [context = serviceContext, guard] (TavrelClient::PostPresetRequest form,
                                                                const char* method,
                                                                std::function<void (juce::String)> onResult)
    {
        // `method` is captured as a bare pointer, so pass string literals only. The job owns its
        // copy of the form, which lets the same request be sent a second time.
        return [context, form = std::move (form), method, onResult = std::move (onResult), guard]
        {
            juce::String error;
            sendRequest (context, form.makeForm (juce::URL (context.config.presetsUrl), context.config.productType),
                         method, error);
            juce::MessageManager::callAsync (
                [guard, onResult, error]
                {
                    // The result handlers dereference the parent without testing it; this test is
                    // what permits that.
                    if (guard != nullptr)
                        onResult (error);
                });
        };
    };
    const auto succeeded = [guard, manager] (const char* message)
    {
        showAlert (*guard, "Success", message);
        if (auto* owner = manager.get())
            owner->sendActionMessage (listNeedsUpdate);
    };

    auto onPutResult = [guard, succeeded] (juce::String error)
    {
        if (error.isEmpty())
            succeeded ("Trace overwritten successfully.");
        else
            showAlert (*guard, "Error", error);
    };
    auto onPostResult = [guard, succeeded, makeSendJob, request, onPutResult] (juce::String error)
    {
        if (error.isEmpty())
        {
            succeeded ("Trace uploaded successfully.");
            return;
        }
        // A duplicate is recognised by the wording of the error, so this phrase has to match the
        // service's text. Any other error ends the upload.
        if (! error.contains ("already exists for your user"))
        {
            showAlert (*guard, "Error", error);
            return;
        }
        showPrompt (*guard, "Warning", error, "Overwrite", "Cancel",
                    [guard, makeSendJob, request, onPutResult] (int result)
                    {
                        // The second attempt reports to onPutResult, which shows an error and
                        // stops, so the overwrite question is not asked again.
                        if (result == 1 && guard != nullptr)
                            runBehindProgressWindow ("Overwriting...", makeSendJob (request, "PUT", onPutResult),
                                                     *guard);
                    });
    };

    auto job = makeSendJob (request, "POST", onPostResult);
    if (! warning)
    {
        runBehindProgressWindow ("Uploading", std::move (job), parent);
        return;
    }
    // The job is complete at this point and merely waits for the answer; No drops it with nothing
    // sent.
    showPrompt (parent, "Warning", toJuce (*warning), "Yes", "No",
                [guard, job] (int result)
                {
                    if (result == 1 && guard != nullptr)
                        runBehindProgressWindow ("Uploading", job, *guard);
                });
}

void TavrelManager::uploadFolderToTavrel (std::string folderName, std::vector<ProgramPointer> programs,
                                          juce::Component& parent, bool hidden,
                                          std::optional<std::string> impersonateUserId)
{
    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    ensureUserIsLogged (
        parent,
        [manager, guard, folderName = std::move (folderName), programs = std::move (programs), hidden,
         impersonateUserId]
        {
            if (auto* owner = manager.get(); owner != nullptr && guard != nullptr)
                owner->runFolderJob (folderName, programs, *guard, hidden, impersonateUserId);
        },
        true);
}

// Prepares all requests before anything is sent, so a single refused program stops the whole
// folder; makeUploadRequest has then already shown the reason.
void TavrelManager::runFolderJob (const std::string& folderName, std::vector<ProgramPointer> programs,
                                  juce::Component& parent, bool hidden,
                                  const std::optional<std::string>& impersonateUserId)
{
    std::vector<std::string> warnings;
    Requests requests;
    for (auto& program : programs)
    {
        std::optional<std::string> warning;
        auto request = makeUploadRequest (program, parent, impersonateUserId, warning);
        if (request == nullptr)
            return;
        if (warning)
            warnings.push_back (std::move (*warning));
        requests.push_back (std::move (request));
    }
    showFolderUploadConfirmationOrProceed (folderName, std::move (warnings),
                                           juce::WeakReference<juce::Component> (&parent), std::move (requests), parent,
                                           hidden, impersonateUserId);
}

// Asks about the warnings one at a time, starting from the last, and calls itself with the
// shortened list after each Yes. For the warnings a and b it asks b, then a, then builds the form;
// a No at any point ends the upload.
void TavrelManager::showFolderUploadConfirmationOrProceed (std::string folderName, std::vector<std::string> warnings,
                                                           juce::WeakReference<juce::Component> parentGuard,
                                                           Requests requests, juce::Component& parent, bool hidden,
                                                           std::optional<std::string> impersonateUserId)
{
    if (parentGuard.get() == nullptr)
        return;
    if (! warnings.empty())
    {
        const std::string warning = warnings.back();
        warnings.pop_back();
        const juce::WeakReference<TavrelManager> manager (this);
        showPrompt (parent, "Warning", toJuce (warning), "Yes", "No",
                    [manager, folderName, warnings, parentGuard, requests, hidden, impersonateUserId] (int result)
                    {
                        auto* owner = manager.get();
                        auto* living = parentGuard.get();
                        if (result == 1 && owner != nullptr && living != nullptr)
                            owner->showFolderUploadConfirmationOrProceed (folderName, warnings, parentGuard, requests,
                                                                          *living, hidden, impersonateUserId);
                    });
        return;
    }
    buildFolderForm (folderName, OnlineFlowHost::findEditor (parent));
    showFolderUploadModal (std::move (requests), parent, hidden, std::move (impersonateUserId));
}

// Replaces an earlier form. As with registration, the window is an invisible child of the editor
// until it enters the modal state.
void TavrelManager::buildFolderForm (const std::string& folderName, juce::Component& editor)
{
    closeFolderForm();
    folderUploadWindow = std::make_unique<juce::AlertWindow> ("Upload Folder", juce::String(),
                                                              juce::MessageBoxIconType::NoIcon, &editor);
    auto& window = *folderUploadWindow;
    window.setLookAndFeel (&PopupAlertsLookAndFeel::getInstance());
    editor.addChildComponent (window);
    window.setDropShadowEnabled (true);
    window.setAlwaysOnTop (true);
    window.setOpaque (false);
    // The field's name is its key: showFolderUploadModal uses it to read the text and to set the
    // focus.
    window.addTextEditor ("BankName", toJuce (folderName), "Folder name");

    // Styled as the window styles its own fields.
    folderDescriptionEditor = std::make_unique<juce::TextEditor> ("Description");
    auto& description = *folderDescriptionEditor;
    description.setColour (juce::TextEditor::outlineColourId, window.findColour (juce::ComboBox::outlineColourId));
    description.setFont (window.getLookAndFeel().getAlertWindowMessageFont());
    // Set before adding, since the alert lays out custom components by their current size. A
    // window 360 wide gives a field 288 wide.
    description.setSize (juce::roundToInt (window.getWidth() * 0.8), 70);
    description.setTextToShowWhenEmpty ("Description", juce::Colour (0xff656565));
    description.setMultiLine (true, true);
    // Return inserts a line in this field, so it triggers Upload only while the focus is
    // elsewhere.
    description.setReturnKeyStartsNewLine (true);
    window.addCustomComponent (&description);

    window.addButton ("Upload", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
}

// May be called with no form open. The description is the last custom component added, hence the
// highest index (0 when it is the only one). It is detached before either object is destroyed, as
// the window holds only a plain pointer to it.
void TavrelManager::closeFolderForm()
{
    if (folderUploadWindow != nullptr && folderDescriptionEditor != nullptr)
        folderUploadWindow->removeCustomComponent (folderUploadWindow->getNumCustomComponents() - 1);
    folderDescriptionEditor.reset();
    folderUploadWindow.reset();
}

// Also reopens the same form after a missing entry, with what was typed so far still in place.
void TavrelManager::showFolderUploadModal (Requests requests, juce::Component& parent, bool hidden,
                                           std::optional<std::string> impersonateUserId)
{
    if (folderUploadWindow == nullptr)
        return;
    auto& window = *folderUploadWindow;
    window.centreAroundComponent (window.getParentComponent(), window.getWidth(), window.getHeight());
    const juce::WeakReference<juce::Component> editor (window.getParentComponent());
    const juce::WeakReference<juce::Component> parentGuard (&parent);
    const SafeComponent shown (&window);
    const juce::WeakReference<TavrelManager> manager (this);
    // As with the registration form, the closing false leaves the window to its owner,
    // folderUploadWindow, which may show it again.
    window.enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [manager, editor, parentGuard, shown, requests, hidden, impersonateUserId] (int result)
            {
                // A form replaced meanwhile no longer speaks for the one open now.
                auto* owner = manager.get();
                if (owner == nullptr || editor.get() == nullptr || shown == nullptr
                    || shown != owner->folderUploadWindow.get())
                    return;
                if (result != 1)
                {
                    owner->closeFolderForm();
                    return;
                }
                auto& form = *owner->folderUploadWindow;
                const juce::String name = form.getTextEditorContents ("BankName");
                const juce::String description = owner->folderDescriptionEditor->getText();
                // The caller may have gone while the editor stays: the form's own editor then hosts.
                auto& host = parentGuard.get() != nullptr ? *parentGuard.get() : *editor.get();
                // Both entries are required. The form is hidden, not closed, while the alert is
                // open; with both empty, the alert asks for the name first.
                if (name.isEmpty() || description.isEmpty())
                {
                    form.setVisible (false);
                    showAlert (*editor.get(), "Error",
                               name.isEmpty() ? "Please enter folder name" : "Please enter folder description",
                               [manager, editor, parentGuard, requests, hidden, impersonateUserId] (int)
                               {
                                   // Everything is looked up afresh, because the alert may be
                                   // answered long after it opened; the editor stands in for a
                                   // vanished parent here too.
                                   if (auto* again = manager.get(); again != nullptr && editor.get() != nullptr)
                                       again->showFolderUploadModal (
                                           requests, parentGuard.get() != nullptr ? *parentGuard.get() : *editor.get(),
                                           hidden, impersonateUserId);
                               });
                    return;
                }
                // Name, description and the request pointers are passed by value, so the form may
                // be destroyed right after this call.
                owner->performFolderUpload (name, description, requests, host, hidden, impersonateUserId);
                owner->closeFolderForm();
            }),
        false);
    if (auto* nameField = window.getTextEditor ("BankName"))
        nameField->grabKeyboardFocus();
}

// Puts all the programs into one folder request and sends it in a single POST, so there is one
// outcome for the whole folder.
void TavrelManager::performFolderUpload (juce::String folderName, juce::String description, Requests requests,
                                         juce::Component& parent, bool hidden,
                                         std::optional<std::string> impersonateUserId)
{
    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    auto job = [context = serviceContext, folderName, description, requests, guard, manager, hidden, impersonateUserId]
    {
        TavrelClient::PostFolderRequest folder;
        folder.name = folderName;
        auto* notes = new juce::DynamicObject();
        // The description travels as the "Notes" entry of the folder's metadata; the var below
        // takes over the reference-counted object.
        notes->setProperty ("Notes", description);
        folder.entityMetadata = juce::var (notes);
        folder.hidden = hidden;
        folder.impersonateUserId = impersonateUserId;
        for (const auto& request : requests)
        {
            // The empty braces stand for the file bytes, which are swapped in afterwards rather
            // than copied.
            TavrelClient::FolderPresetEntry entry {
                request->entityType, request->name, request->entityMetadata, {}, request->fileName
            };
            // The requests are shared objects, so each is left without its bytes and cannot be
            // sent a second time.
            entry.fileData.swapWith (request->fileData); // the entry takes the bytes over
            folder.presets.add (std::move (entry));
        }
        juce::String error;
        sendRequest (context,
                     folder.makeForm (juce::URL (context.config.presetsFoldersOneShotUrl), context.config.productType),
                     "POST", error);
        juce::MessageManager::callAsync (
            [guard, manager, error]
            {
                if (guard == nullptr)
                    return;
                if (error.isNotEmpty())
                {
                    showAlert (*guard, "Error", error);
                    return;
                }
                showAlert (*guard, "Success", "Folder uploaded successfully.");
                if (auto* owner = manager.get())
                    owner->sendActionMessage (listNeedsUpdate);
            });
    };
    runBehindProgressWindow ("Uploading", std::move (job), parent);
}
