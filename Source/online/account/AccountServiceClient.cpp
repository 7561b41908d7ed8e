#include "online/account/AccountServiceClient.h"

#include "online/client/UrlRequest.h"

#include "online/client/TavrelClient.h"

#include <juce_cryptography/juce_cryptography.h>

AccountServiceClient::AccountServiceClient (const AccountSettings& settings)
    : serviceConstant (settings.serviceConstant), requestTag (settings.requestTag),
      requestSuffix (settings.requestSuffix), replySuffix (settings.replySuffix),
      authenticateUrl (settings.authenticateUrl), verifyUrl (settings.verifyUrl),
      connectionTimeoutMs (settings.connectionTimeoutMs), machineFingerprint (settings.machineFingerprint)
{
}

juce::String AccountServiceClient::makeRequestId() const
{
    const auto text = serviceConstant + juce::String (juce::Time::currentTimeMillis()) + requestTag;
    return juce::MD5 (text.toUTF8()).toHexString();
}

juce::String AccountServiceClient::signRequest (const juce::StringArray& fields, Suffix suffix) const
{
    auto text = serviceConstant;
    for (const auto& field : fields)
        text << field << serviceConstant;
    text << (suffix == Suffix::request ? requestSuffix : replySuffix);
    return juce::SHA256 (text.toUTF8()).toHexString();
}

bool AccountServiceClient::isResponseSignatureValid (const juce::String& signature, const juce::String& requestId) const
{
    return signature == signRequest ({ requestId, machineFingerprint }, Suffix::reply);
}

std::optional<AccountServiceClient::AnswerText> AccountServiceClient::postJson (const juce::String& url,
                                                                                const juce::String& body,
                                                                                const juce::String& extraHeaders,
                                                                                int& status) const
{
    auto headers = juce::String ("Content-Type: application/json");
    if (extraHeaders.isNotEmpty())
        headers << "\n" << extraHeaders;
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
                             .withConnectionTimeoutMs (connectionTimeoutMs)
                             .withExtraHeaders (headers)
                             .withStatusCode (&status);
    const auto response = TavrelClient::performWithOptions (
        TavrelClient::makeHttpRequest (juce::URL (url).withPOSTData (body), options), options);
    if (! TavrelClient::gotAnswer (response))
        return std::nullopt;
    return TavrelClient::responseText (response);
}

juce::Result AccountServiceClient::authenticate (const AuthenticateRequest& request, AuthenticateResponse& response)
{
    const auto requestId = makeRequestId();
    const auto signature =
        signRequest ({ requestId, request.userId, request.userPassword, machineFingerprint }, Suffix::request);

    auto* body = new juce::DynamicObject();
    const juce::var bodyHolder (body);
    body->setProperty ("machineFingerprint", machineFingerprint);
    body->setProperty ("requestId", requestId);
    body->setProperty ("signature", signature);
    body->setProperty ("userId", request.userId);
    body->setProperty ("userPassword", request.userPassword);
    body->setProperty ("preVerified", request.preVerified);

    const auto answer = postJson (authenticateUrl, juce::JSON::toString (bodyHolder), {}, response.statusCode);
    if (! answer)
        return juce::Result::fail (connectionErrorMessage);

    juce::var reply;
    const auto parsed = AccountReplies::parseObject (*answer, reply);
    if (parsed.failed())
        return parsed;
    AccountReplies::readAuthenticate (reply, response);

    if (response.errorCode.isNotEmpty())
        return juce::Result::ok();
    if (! isResponseSignatureValid (response.signature, requestId))
        return juce::Result::fail ("Invalid response");

    const juce::ScopedLock lock (sessionLock);
    sessionToken = response.sessionToken;
    sessionEmail = request.userId;
    return juce::Result::ok();
}

AccountServiceClient::Session AccountServiceClient::getSession() const
{
    const juce::ScopedLock lock (sessionLock);
    return { sessionToken, sessionEmail };
}

void AccountServiceClient::clearSession()
{
    const juce::ScopedLock lock (sessionLock);
    sessionToken.clear();
    sessionEmail.clear();
}
