#pragma once

#include "../StandInServer.h"
#include "online/account/AccountSessionManager.h"

#include <juce_cryptography/juce_cryptography.h>

#include <mutex>
#include <string>

namespace corvane::test
{
// The signing texts the tests share with their stand-in account service.
struct AccountTestKeys
{
    static constexpr const char* constant = "K0nst4ntForTests";
    static constexpr const char* tag = "tTag";
    static constexpr const char* requestSuffix = "ReqSuffix";
    static constexpr const char* replySuffix = "RepSuffix";
    static constexpr const char* seed = "seed-for-tests";
    static constexpr const char* fingerprint = "fingerprint-of-the-test-machine";
};

// The signature rule, written out again: constant, each field followed by the constant, suffix.
inline std::string expectedSignature (const std::vector<std::string>& fields, const std::string& suffix)
{
    std::string text = AccountTestKeys::constant;
    for (const auto& field : fields)
        text += field + AccountTestKeys::constant;
    text += suffix;
    return juce::SHA256 (juce::CharPointer_UTF8 (text.c_str())).toHexString().toStdString();
}

// What the stand-in answers to "/authenticate": a signed reply built from these fields unless
// `rawBody` is set.
struct AuthenticateAnswer
{
    bool verifiedMachine = true;
    std::string errorCodeJson; // e.g. "7" or "\"E1\""; empty: no member
    std::string errorMessage;
    std::string sessionToken = "session-1";
    std::string accessToken = "access-1";
    bool upperCaseSignature = false;
    std::string rawBody;
};

// A stand-in account service on 127.0.0.1 answering "/authenticate" (and whatever a test adds),
// with settings pointing a manager at it and at a credentials file under `folder`.
class AccountServiceStandIn
{
public:
    AccountServiceStandIn()
    {
        server.reply ("/authenticate",
                      [this] (const RecordedRequest& request) { return answerAuthenticate (request); });
    }

    AccountSettings settings (const juce::File& credentialsFile) const
    {
        AccountSettings result;
        result.authenticateUrl = juce::String (server.baseUrl()) + "/authenticate";
        result.verifyUrl = juce::String (server.baseUrl()) + "/verify";
        result.credentialsFile = credentialsFile;
        result.machineFingerprint = AccountTestKeys::fingerprint;
        result.serviceConstant = AccountTestKeys::constant;
        result.requestTag = AccountTestKeys::tag;
        result.requestSuffix = AccountTestKeys::requestSuffix;
        result.replySuffix = AccountTestKeys::replySuffix;
        result.keySeed = AccountTestKeys::seed;
        return result;
    }

    void setAnswer (AuthenticateAnswer newAnswer)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        answer = std::move (newAnswer);
    }

    // The signed reply to a request id, as the service would send it.
    static std::string signedReplyFor (const std::string& requestId)
    {
        return expectedSignature ({ requestId, AccountTestKeys::fingerprint }, AccountTestKeys::replySuffix);
    }

    StandInServer server;

private:
    StandInReply answerAuthenticate (const RecordedRequest& request)
    {
        AuthenticateAnswer current;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            current = answer;
        }
        if (! current.rawBody.empty())
            return { 200, current.rawBody };

        const auto body = juce::JSON::parse (juce::String (request.body));
        auto signature = juce::String (signedReplyFor (body["requestId"].toString().toStdString()));
        if (current.upperCaseSignature)
            signature = signature.toUpperCase();

        std::string reply = "{";
        if (! current.errorCodeJson.empty())
            reply +=
                R"("errorCode": )" + current.errorCodeJson + R"(, "errorMessage": ")" + current.errorMessage + R"(", )";
        reply += R"("internalErrorCode": 3, "signature": ")" + signature.toStdString() + R"(", "sessionToken": ")"
                 + current.sessionToken + R"(", "accessToken": ")" + current.accessToken + R"(", "verifiedMachine": )"
                 + (current.verifiedMachine ? "true" : "false") + "}";
        return { 200, reply };
    }

    std::mutex mutex;
    AuthenticateAnswer answer;
};

// Counts the account messages it receives.
class RecordingAccountListener : public AccountNotifier::Listener
{
public:
    void onAccountMessage (const AccountNotifier*, const AccountNotifier::Message& message) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        codes.push_back (message.code);
    }

    int count (int32_t code) const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return static_cast<int> (std::count (codes.begin(), codes.end(), code));
    }

private:
    mutable std::mutex mutex;
    std::vector<int32_t> codes;
};
} // namespace corvane::test
