#pragma once

#include "online/client/ResponseText.h"
#include "online/client/ServiceCredentials.h"
#include "online/client/UploadForm.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The request core of the exchange service: the configuration every request is built from, the
// per-owner request context, the one routine that performs a request and turns its outcome into
// an error text and a parsed answer, and the bearer-token reader.
namespace TavrelClient
{
// The error of an answer the client cannot read.
inline constexpr const char* invalidResponse = "Invalid response";
// The general message of an answer that is not what the service should send.
inline constexpr const char* unexpectedResponse = "Unexpected response from server";

struct ServiceConfig
{
    juce::String productType;
    juce::String registerUrl;
    juce::String loginUrl;
    juce::String loginV2Url;
    juce::String presetsUrl;
    juce::String presetsMultipleUrl;
    juce::String presetsMultipleWithDiscoverUrl;
    juce::String presetsFoldersOneShotUrl;
    juce::String actionsDownloadUrl;
    juce::String actionsLikeUrl;
    juce::String actionsBookmarkUrl;
    juce::String userActionsFollowUrl;
    juce::String userInfoUrl;
    juce::String followersUrl;
    juce::String followeesUrl;
    juce::String usageReportsUrl;
    juce::String searchUserUrl;
    juce::String userAnnouncementsUrl;
    juce::String userConfigSyncUrl;
    juce::String downloadablePacksUrl;
    juce::String magicLinkUrl;
    juce::String productDataBroadcastUrl;
    juce::String enableMonetizationUrl;
    juce::String eulaUrl;
    juce::String productName;
    juce::String productVersion;
    juce::String presetApiVersion;
    juce::String systemInformation;
    juce::String credentialFilePath;
    juce::String databaseFilePath;
    juce::String imageCacheFolder;
    int32_t timeoutMs = 10000;
};

// Builds a configuration: every endpoint is the base URL with its path appended as text.
ServiceConfig buildServiceConfig (const juce::String& productType, const juce::String& baseUrl,
                                  const juce::String& productName, const juce::String& productVersion,
                                  const juce::String& presetApiVersion, const juce::String& credentialFilePath,
                                  const juce::String& databaseFilePath, const juce::String& imageCacheFolder);

// The process-wide configuration: built from the arguments of the first call (thread-safe, once);
// later calls return the same record and ignore their arguments.
const ServiceConfig& initServiceConfig (const juce::String& productType, const juce::String& baseUrl,
                                        const juce::String& productName, const juce::String& productVersion,
                                        const juce::String& presetApiVersion, const juce::String& credentialFilePath,
                                        const juce::String& databaseFilePath, const juce::String& imageCacheFolder);

// What each service-using object keeps: the configuration and the product header block. Only read
// after construction, so one context serves any number of threads.
struct ServiceContext
{
    explicit ServiceContext (const ServiceConfig& configToUse);

    ServiceConfig config;
    juce::String productHeaders;
    std::string serviceDisplayName;
};

// The extra-header text of one request: the product headers, the bearer line (also for an empty
// token), the origin and, for JSON bodies, the content type.
juce::String buildRequestHeaders (const juce::String& productHeaders, const juce::URL& url, const juce::String& token,
                                  bool jsonBody);

// Performs one request with the token of `credentials`. Afterwards `error` is empty on success and
// a user-facing text otherwise; `answer`, when given, holds the parsed body; the HTTP status goes to
// the options' status target. A 2xx answer succeeds only when its body is JSON (read with the
// bounds of parseBoundedJson) or empty; otherwise the error is "Invalid response". A 401 answer
// clears `credentials`. Never throws on network or server failure.
void performRequest (juce::String& error, const ServiceContext& context, const juce::URL& url,
                     const juce::URL::InputStreamOptions& options, juce::var* answer, ServiceCredentials& credentials);

// The same for a multipart upload form (the options put no JSON content type on it).
void performRequest (juce::String& error, const ServiceContext& context, const UploadForm& form,
                     const juce::URL::InputStreamOptions& options, juce::var* answer, ServiceCredentials& credentials);

// The JSON payload of a JSON Web Token (base64url, padding optional), or void.
juce::var decodeTokenPayload (const juce::String& token);

// Replaces the record's token with `token` and its claims when it carries a text "sub" and an
// integer "exp"; otherwise the record is left without a token.
void parseTokenClaims (ServiceCredentials& credentials, const juce::String& token, const juce::String& accountEmail,
                       const juce::String& userName);

// Standard base64 into a malloc'd buffer (freed with free) with a zero byte after the data. A text
// that is not valid base64 gives null and a length of 0.
unsigned char* base64Decode (const char* text, size_t length, size_t* decodedLength);

// Escapes a URL path segment: letters, digits and , $ _ - . * ! ' ( ) stay, every other byte of
// the UTF-8 text becomes %XX. A segment of only dots ("." or "..") has its dots escaped too, so it
// stays one named segment instead of a step within the path.
juce::String escapePathSegment (const juce::String& segment);
} // namespace TavrelClient
