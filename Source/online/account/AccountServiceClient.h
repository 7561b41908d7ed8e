#pragma once

#include "online/account/AccountReplies.h"
#include "online/account/AccountSettings.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

struct AuthenticateRequest
{
    juce::String userId;
    juce::String userPassword;
    bool preVerified = false;
};

// The connection to the account service: request ids, the signing rule shared by every request
// and reply, the authenticate request and the service's session token.
class AccountServiceClient
{
public:
    enum class Suffix
    {
        request,
        reply
    };

    struct Session
    {
        juce::String token;
        juce::String email;
    };

    static constexpr const char* connectionErrorMessage =
        "An error has occurred while trying to connect to the account server.\n"
        "Please check your internet connection and try again.";

    explicit AccountServiceClient (const AccountSettings& settings);

    // MD5 hex (32 lower-case characters) of the constant, the time in milliseconds and the tag.
    juce::String makeRequestId() const;
    // SHA-256 hex (64 lower-case characters) of the constant, each field followed by the constant,
    // and the suffix.
    juce::String signRequest (const juce::StringArray& fields, Suffix suffix) const;
    // Whether the reply's signature over (request id, fingerprint) is exactly the expected text.
    bool isResponseSignatureValid (const juce::String& signature, const juce::String& requestId) const;

    // One authenticate request. Ok when a reply arrived and was understood (it may still carry an
    // error code); then, without an error code, the reply's session token becomes the session.
    juce::Result authenticate (const AuthenticateRequest& request, AuthenticateResponse& response);

    Session getSession() const;
    void clearSession();

    const juce::String& getMachineFingerprint() const noexcept { return machineFingerprint; }
    const juce::String& getVerifyUrl() const noexcept { return verifyUrl; }
    int getConnectionTimeoutMs() const noexcept { return connectionTimeoutMs; }

    // An answer's body as text; nothing when it is not UTF-8 or too large to read.
    using AnswerText = std::optional<juce::String>;

    // POSTs a JSON body with the extra headers (after the content type); the answer's text, or
    // nothing when no answer came (the status is then 0). Blocks for up to the connection time-out
    // plus the transfer.
    std::optional<AnswerText> postJson (const juce::String& url, const juce::String& body,
                                        const juce::String& extraHeaders, int& status) const;

private:
    const juce::String serviceConstant;
    const juce::String requestTag;
    const juce::String requestSuffix;
    const juce::String replySuffix;
    const juce::String authenticateUrl;
    const juce::String verifyUrl;
    const int connectionTimeoutMs;
    const juce::String machineFingerprint;

    mutable juce::CriticalSection sessionLock;
    juce::String sessionToken;
    juce::String sessionEmail;
};
