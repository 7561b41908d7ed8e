#include "TavrelManager.h"

#include "gui/dialogs/Alerts.h"
#include "gui/lookandfeel/TavrelLookAndFeel.h"
#include "online/service/flows/OnlineFlowHost.h"
#include "online/service/flows/ServiceSignIn.h"
#include "online/session/AutoLoginManager.h"
#include "online/usage/ExtendedReportHandler.h"

namespace
{
using SafeComponent = juce::Component::SafePointer<juce::Component>;

const char* const listNeedsUpdate = "Tavrel list needs update";
const char* const serializationError = "Cannot upload file - error during serialization.";

juce::AlertWindow* createAlert (juce::Component& parent, const juce::String& title, const juce::String& message)
{
    return AlertManager::createAlertWindow (juce::MessageBoxIconType::NoIcon, title, message,
                                            &OnlineFlowHost::findEditor (parent),
                                            &PopupAlertsLookAndFeel::getInstance());
}

void showAlert (juce::Component& parent, const juce::String& title, const juce::String& message)
{
    auto* window = createAlert (parent, title, message);
    window->addButton ("OK", 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
    AlertManager::showAlert (window, nullptr, false, nullptr, 8);
}

// Confirming button first (result 1, Return), refusing one second (result 0, Escape).
void showPrompt (juce::Component& parent, const juce::String& title, const juce::String& message,
                 const juce::String& confirm, const juce::String& refuse, std::function<void (int)> onResult)
{
    auto* window = createAlert (parent, title, message);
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

juce::String sessionUserId()
{
    auto& record = TavrelClient::userCredentials;
    const juce::ScopedLock lock (record.mutex);
    return record.userId;
}

// The sign-in against the service with the account's token, on a worker thread.
ServiceSignInOutcome signInToService (const TavrelClient::ServiceContext& context, AccountSessionManager& account)
{
    if (const auto renewed = account.reauthenticateWithStoredCredentials (true); renewed.failed())
        return { ServiceSignInOutcome::Kind::failed, {}, {}, renewed.getErrorMessage() };

    const juce::URL url (context.config.loginUrl);
    int status = 0;
    juce::StringPairArray headers; // names compared ignoring case
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
                             .withHttpRequestCmd ("POST")
                             .withExtraHeaders (TavrelClient::buildRequestHeaders (context.productHeaders, url,
                                                                                   account.getAccessToken(), false))
                             .withConnectionTimeoutMs (context.config.timeoutMs)
                             .withStatusCode (&status)
                             .withResponseHeaders (&headers);
    const auto stream = url.createInputStream (options);
    if (stream == nullptr)
        return {
            ServiceSignInOutcome::Kind::failed, {}, {}, serviceConnectionError (toJuce (context.serviceDisplayName))
        };
    const auto body = TavrelClient::readResponseText (*stream);
    return readServiceSignInAnswer (status, headers["authorization"], body.value_or (juce::String()));
}

void sendRequest (const TavrelClient::ServiceContext& context, const juce::URL& form, const char* method,
                  juce::String& error)
{
    const auto options =
        juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData).withHttpRequestCmd (method);
    TavrelClient::performRequest (error, context, form, options, nullptr, TavrelClient::userCredentials);
}
} // namespace

TavrelManager::TavrelManager (std::unique_ptr<TavrelPluginInterface> adapter)
    : productAdapter (std::move (adapter)), serviceContext (productAdapter->getServiceConfig()),
      autoLoginManager (AutoLoginManager::getInstance (*productAdapter)),
      accountSession (productAdapter->getAccountSession()),
      currentTimeMs ([] { return juce::Time::currentTimeMillis(); })
{
}

TavrelManager::~TavrelManager()
{
    reportHandler.reset();
    autoLoginManager.reset();
}

std::shared_ptr<ExtendedReportHandler> TavrelManager::getReportHandler()
{
    if (reportHandler == nullptr)
        reportHandler = ExtendedReportHandler::getInstance (autoLoginManager);
    return reportHandler;
}

void TavrelManager::ensureUserIsLogged (juce::Component& parent, std::function<void()> action, bool offerRegistration)
{
    bool valid = false;
    {
        auto& record = TavrelClient::userCredentials;
        const juce::ScopedLock lock (record.mutex);
        valid = record.holdsSession() && currentTimeMs() + sessionMarginMs < record.expiryMs;
    }
    if (valid)
    {
        if (action)
            action();
        return;
    }

    const juce::String accountEmail = accountSession != nullptr ? accountSession->getEmail() : juce::String();
    if (accountEmail.isEmpty())
    {
        showAlert (parent, "Error", "Please log-in through the account section first.");
        return;
    }

    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    auto job = [context = serviceContext, account = accountSession, accountEmail, guard, manager,
                action = std::move (action), offerRegistration]
    {
        const auto outcome = signInToService (context, *account);
        if (outcome.kind == ServiceSignInOutcome::Kind::signedIn)
            TavrelClient::parseTokenClaims (TavrelClient::userCredentials, outcome.token, accountEmail,
                                            outcome.userName);
        if (outcome.kind == ServiceSignInOutcome::Kind::unknownUser && ! offerRegistration)
            return;

        juce::MessageManager::callAsync (
            [guard, manager, action, outcome]
            {
                if (guard == nullptr)
                    return;
                switch (outcome.kind)
                {
                    case ServiceSignInOutcome::Kind::signedIn:
                        if (action)
                            action();
                        break;
                    case ServiceSignInOutcome::Kind::unknownUser:
                        if (auto* owner = manager.get())
                            owner->createRegisterModal (*guard, action);
                        break;
                    case ServiceSignInOutcome::Kind::failed: showAlert (*guard, "Error", outcome.error); break;
                }
            });
    };
    runBehindProgressWindow ("Authenticating", std::move (job), parent);
}

void TavrelManager::createRegisterModal (juce::Component&, std::function<void()>) {}

void TavrelManager::componentBeingDeleted (juce::Component&) {}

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

void TavrelManager::runUploadJob (ProgramPointer program, juce::Component& parent, bool hidden,
                                  const std::optional<std::string>& impersonateUserId)
{
    auto& adapter = *productAdapter;
    const std::string sessionUser = sessionUserId().toStdString();
    const std::string uploadUser = impersonateUserId.value_or (sessionUser);

    const std::string owner = program->getUserId();
    if (! owner.empty() && owner != sessionUser && (! impersonateUserId || owner != *impersonateUserId))
    {
        showAlert (parent, "Error", "Cannot upload Trace - it was originally made by another user.");
        return;
    }
    program->setUserId (uploadUser, impersonateUserId.has_value());

    if (const auto check = adapter.validateProgramForUpload (*program, uploadUser); check.failed())
    {
        showAlert (parent, "Error", check.getErrorMessage());
        return;
    }
    const auto warning = adapter.getUploadWarning (*program);

    TavrelClient::PostPresetRequest request;
    request.entityType = toJuce (adapter.getEntityType (*program));
    program = adapter.prepareProgramForUpload (program);
    const auto bytes = program != nullptr ? adapter.serializeProgram (*program) : std::nullopt;
    if (! bytes)
    {
        showAlert (parent, "Error", serializationError);
        return;
    }
    request.fileData = *bytes;
    request.name = toJuce (adapter.getProgramName (*program));
    request.fileName = request.name + ".ph";
    request.entityMetadata = juce::var (adapter.createEntityMetadata (*program));
    request.hidden = hidden;
    request.impersonateUserId = impersonateUserId;

    const SafeComponent guard (&parent);
    const juce::WeakReference<TavrelManager> manager (this);
    // Sends the form with the method and posts the outcome; the worker touches no component.
    const auto makeSendJob = [context = serviceContext, guard] (TavrelClient::PostPresetRequest form,
                                                                const char* method,
                                                                std::function<void (juce::String)> onResult)
    {
        return [context, form = std::move (form), method, onResult = std::move (onResult), guard]
        {
            juce::String error;
            sendRequest (context, form.makeForm (juce::URL (context.config.presetsUrl), context.config.productType),
                         method, error);
            juce::MessageManager::callAsync (
                [guard, onResult, error]
                {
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
        if (! error.contains ("already exists for your user"))
        {
            showAlert (*guard, "Error", error);
            return;
        }
        showPrompt (*guard, "Warning", error, "Overwrite", "Cancel",
                    [guard, makeSendJob, request, onPutResult] (int result)
                    {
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
    showPrompt (parent, "Warning", toJuce (*warning), "Yes", "No",
                [guard, job] (int result)
                {
                    if (result == 1 && guard != nullptr)
                        runBehindProgressWindow ("Uploading", job, *guard);
                });
}
