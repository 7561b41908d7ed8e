#pragma once

#include "gui/flows/RegisterWindow.h"
#include "gui/flows/SignUpDialogs.h"
#include "online/adapter/TavrelPluginInterface.h"
#include "online/client/TavrelClient.h"
#include "online/service/flows/TavrelSession.h"
#include "online/service/flows/TavrelUploadForms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AutoLoginManager;
class ExtendedReportHandler;
class ProfileImageCache;

// The plug-in instance's flows with the exchange service that open windows: the login gate every
// signed-in action passes, the registration, the sign-up offers and the upload flows, over the
// instance's session (the request context, the product adapter, the sign-in session), which the
// services hold. Broadcasts "Tavrel list needs update" to the Discover views after an upload. Message
// thread only, except construction.
//
// Worker tasks copy what they need (the request context, texts, requests) and never touch the
// manager; their posted results first test that the component that asked still exists, and reach
// the manager only through a weak reference.
class TavrelManager : public juce::ActionBroadcaster, public juce::ComponentListener
{
public:
    using ProgramPointer = std::shared_ptr<TavrelPluginInterface::ProgramInterface>;

    // The flows over a session of their own, made from the adapter (windows and tests without a plug-in).
    explicit TavrelManager (std::unique_ptr<TavrelPluginInterface> adapter);
    // The flows over the plug-in instance's session, which outlives the manager.
    explicit TavrelManager (TavrelSession& instanceSession);
    ~TavrelManager() override;

    // Runs the action at once while the signed-in service session has more than three minutes left;
    // otherwise signs in to the service with the account's token behind a progress window and runs
    // it afterwards. A user the service does not know yet is offered the registration only when
    // `offerRegistration` is set. Errors are shown over the editor that holds `parent`.
    // `onRefused`, when given, runs when the action will not: no account and the user did not sign
    // in, or the sign-in failed (also for a user the service does not know, unless registering).
    // Without an account the alert offers "Sign In", which opens the account dialog and, once signed
    // in, passes the gate again.
    void ensureUserIsLogged (juce::Component& parent, std::function<void()> action, bool offerRegistration,
                             std::function<void()> onRefused = {});

    // The account's sign-in form (and its new-device page) over the editor that holds `parent`, with
    // "Close". `onSignedIn` runs once the account is signed in on a verified machine, `onClosed` when
    // the user closed it without. Nothing without an account session.
    void showAccountDialog (juce::Component& parent, std::function<void()> onSignedIn = {},
                            std::function<void()> onClosed = {});

    // Deleting the component that hosts an open registration closes it at once.
    void componentBeingDeleted (juce::Component& component) override;

    // The registration form for a user the service does not know yet, over the Discover window that
    // holds `parent` (else its editor). Its request runs on the message thread, bounded by the
    // service time-out. On success both session records and the credential file hold the new user and
    // the pending action goes through the gate, which runs it at once.
    void createRegisterModal (juce::Component& parent, std::function<void()> action);
    void showRegisterModal (std::function<void()> action);

    // Invites a user who has just chosen a username to complete the profile: the user's record is
    // fetched behind "Loading", the profile editor shows it in a "Save" / "Skip" alert once its current
    // picture has arrived (or failed, or the service time-out passed), "Save" uploads what changed, and
    // either answer hands the record to the creator programme's offer, which decides when the
    // completion runs. A failed fetch shows its error; the completion never runs then. Without the
    // windows' maker the completion goes through the gate at once.
    void requestUserInfoEditForSignUp (juce::Component& parent, std::function<void()> completion);

    // Offers the creator programme to a user eligible for it (status 1), then its terms, and enables it
    // for one who accepts; the completion runs at once for anyone else, after the terms were closed
    // unaccepted, or after the success was acknowledged (the setup link opened first when it is a web
    // address). Declining, or any failure, ends the flow without the completion.
    void showMonetizationSignupIfEligible (juce::Component& parent, const TavrelClient::TavrelUserInfo& user,
                                           std::function<void()> completion);

    // Publishes one program (a copy made for the upload: its owner is stamped) behind the login gate.
    void uploadProgramToTavrel (ProgramPointer program, juce::Component& parent, bool hidden,
                                std::optional<std::string> impersonateUserId);

    // Publishes a folder of programs as one item: every program is checked, stamped and serialised
    // first (the first refusal stops the flow, nothing is sent), warnings are asked from the last to the
    // first, then the form "Upload Folder" asks for the folder's name and description.
    using Requests = std::vector<std::shared_ptr<TavrelClient::PostPresetRequest>>;
    void uploadFolderToTavrel (std::string folderName, std::vector<ProgramPointer> programs, juce::Component& parent,
                               bool hidden, std::optional<std::string> impersonateUserId);
    void showFolderUploadConfirmationOrProceed (std::string folderName, std::vector<std::string> warnings,
                                                juce::WeakReference<juce::Component> parentGuard, Requests requests,
                                                juce::Component& parent, bool hidden,
                                                std::optional<std::string> impersonateUserId);
    void showFolderUploadModal (Requests requests, juce::Component& parent, bool hidden,
                                std::optional<std::string> impersonateUserId);
    void performFolderUpload (juce::String folderName, juce::String description, Requests requests,
                              juce::Component& parent, bool hidden, std::optional<std::string> impersonateUserId);

    // The process-wide usage-report handler, shared or made on first request.
    std::shared_ptr<ExtendedReportHandler> getReportHandler() { return session.getReportHandler(); }

    // The process-wide cache of user pictures; made before a session of the manager's own, whose
    // sign-in starts at once.
    std::shared_ptr<ProfileImageCache> profileImageCache;

private:
    // The session when the manager made its own; it outlives the names below.
    std::unique_ptr<TavrelSession> ownSession;

public:
    TavrelSession& session;
    // The session's parts under the names the flows and the views use.
    std::unique_ptr<TavrelPluginInterface>& productAdapter;
    const TavrelClient::ServiceContext& serviceContext;
    std::shared_ptr<ExtendedReportHandler>& reportHandler;
    std::shared_ptr<AutoLoginManager>& autoLoginManager;
    AccountSessionManager*& accountSession;
    // The wall clock in milliseconds; replaceable for tests.
    std::function<juce::int64()>& currentTimeMs;

    // The folder form while it is open.
    std::unique_ptr<juce::AlertWindow> folderUploadWindow;
    std::unique_ptr<juce::TextEditor> folderDescriptionEditor;
    // The username registration while it is open.
    std::unique_ptr<juce::AlertWindow> registerModalWindow;
    std::unique_ptr<RegisterWindow> registerForm;

    // Makes the sign-up flows' windows; filled by the plug-in's window.
    std::shared_ptr<SignUpDialogs> signUpDialogs;

    static constexpr juce::int64 sessionMarginMs = 180000;

private:
    TavrelManager (std::unique_ptr<TavrelPluginInterface> adapter, TavrelSession* instanceSession);

    // The no-account alert with "Sign In", which opens the account dialog and passes the gate again
    // once signed in.
    void offerAccountSignIn (juce::Component& parent, std::function<void()> action, bool offerRegistration,
                             std::function<void()> onRefused);
    void registrationFinished (int result, juce::Component* host, std::function<void()> action);
    void closeRegisterModal();
    void loadProfileForSignUp (juce::Component& parent, std::function<void()> completion);
    void showProfileEditor (juce::Component& parent, std::shared_ptr<juce::Component> editor,
                            const TavrelClient::TavrelUserInfo& user, std::function<void()> completion);
    void showMonetizationOffer (juce::Component& parent, const std::function<void()>& completion);
    void showMonetizationTerms (juce::Component& parent, const juce::String& terms,
                                const std::function<void()>& completion);
    void enableMonetization (juce::Component& parent, const std::function<void()>& completion);
    void showMonetizationResult (juce::Component& parent, const juce::String& setupLink,
                                 std::function<void()> completion);
    // Checks the owner (stamping it), lets the adapter check and serialise the program and fills a
    // request; null after showing why not.
    std::shared_ptr<TavrelClient::PostPresetRequest>
    makeUploadRequest (ProgramPointer& program, juce::Component& parent,
                       const std::optional<std::string>& impersonateUserId, std::optional<std::string>& warning);
    void runUploadJob (ProgramPointer program, juce::Component& parent, bool hidden,
                       const std::optional<std::string>& impersonateUserId);
    void runFolderJob (const std::string& folderName, std::vector<ProgramPointer> programs, juce::Component& parent,
                       bool hidden, const std::optional<std::string>& impersonateUserId);
    void buildFolderForm (const std::string& folderName, juce::Component& editor);
    void closeFolderForm();

    JUCE_DECLARE_WEAK_REFERENCEABLE (TavrelManager)
    JUCE_DECLARE_NON_COPYABLE (TavrelManager)
};
