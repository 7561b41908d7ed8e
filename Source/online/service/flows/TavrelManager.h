#pragma once

#include "online/adapter/TavrelPluginInterface.h"
#include "online/client/TavrelClient.h"
#include "online/service/flows/TavrelUploadForms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AutoLoginManager;
class ExtendedReportHandler;

// The plug-in instance's entry to the exchange service: the request context, the product adapter,
// the login gate every signed-in action passes, and the upload flows. Broadcasts "Tavrel list needs
// update" to the Discover views after an upload. Message thread only, except construction.
//
// Worker tasks copy what they need (the request context, texts, requests) and never touch the
// manager; their posted results first test that the component that asked still exists, and reach
// the manager only through a weak reference.
class TavrelManager : public juce::ActionBroadcaster, public juce::ComponentListener
{
public:
    using ProgramPointer = std::shared_ptr<TavrelPluginInterface::ProgramInterface>;

    explicit TavrelManager (std::unique_ptr<TavrelPluginInterface> adapter);
    ~TavrelManager() override;

    // Runs the action at once while the signed-in service session has more than three minutes left;
    // otherwise signs in to the service with the account's token behind a progress window and runs
    // it afterwards. A user the service does not know yet is offered the registration only when
    // `offerRegistration` is set. Errors are shown over the editor that holds `parent`.
    void ensureUserIsLogged (juce::Component& parent, std::function<void()> action, bool offerRegistration);

    void componentBeingDeleted (juce::Component& component) override;

    // Publishes one program (a copy made for the upload: its owner is stamped) behind the login gate.
    void uploadProgramToTavrel (ProgramPointer program, juce::Component& parent, bool hidden,
                                std::optional<std::string> impersonateUserId);

    // The process-wide usage-report handler, shared or made on first request.
    std::shared_ptr<ExtendedReportHandler> getReportHandler();

    std::unique_ptr<TavrelPluginInterface> productAdapter;
    const TavrelClient::ServiceContext serviceContext;
    std::shared_ptr<ExtendedReportHandler> reportHandler;
    std::shared_ptr<AutoLoginManager> autoLoginManager;
    AccountSessionManager* accountSession = nullptr;

    // The wall clock in milliseconds; replaceable for tests.
    std::function<juce::int64()> currentTimeMs;

    static constexpr juce::int64 sessionMarginMs = 180000;

private:
    // Opens the username registration for a user the service does not know yet; nothing until the
    // registration form exists.
    void createRegisterModal (juce::Component& parent, std::function<void()> action);
    void runUploadJob (ProgramPointer program, juce::Component& parent, bool hidden,
                       const std::optional<std::string>& impersonateUserId);

    JUCE_DECLARE_WEAK_REFERENCEABLE (TavrelManager)
    JUCE_DECLARE_NON_COPYABLE (TavrelManager)
};
