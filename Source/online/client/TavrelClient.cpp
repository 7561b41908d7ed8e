#include "online/client/TavrelClient.h"

#include "online/client/BoundedJson.h"
#include "online/client/UrlRequest.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <optional>

namespace TavrelClient
{
namespace
{
juce::String readMacOsVersion()
{
    const juce::File plist ("/System/Library/CoreServices/SystemVersion.plist");
    if (! plist.existsAsFile())
        return {};
    const auto document = juce::parseXML (plist);
    if (document == nullptr)
        return {};
    // <dict><key>ProductVersion</key><string>14.1</string>...</dict>
    for (const auto* dict : document->getChildWithTagNameIterator ("dict"))
    {
        for (const auto* key : dict->getChildWithTagNameIterator ("key"))
        {
            if (key->getAllSubText() == "ProductVersion")
                if (const auto* value = key->getNextElement())
                    return value->getAllSubText();
        }
    }
    return {};
}

juce::String describeSystem()
{
    const auto wrapper = juce::AudioProcessor::getWrapperTypeDescription (juce::PluginHostType::getPluginLoadedAs());
    const auto host = juce::PluginHostType().getHostDescription();
    return juce::String (wrapper) + "||" + "Mac OSX " + readMacOsVersion() + "||" + host;
}

bool isLegalInPathSegment (unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && std::strchr (",$_-.*!'()", c) != nullptr;
}
} // namespace

ServiceConfig buildServiceConfig (const juce::String& productType, const juce::String& baseUrl,
                                  const juce::String& productName, const juce::String& productVersion,
                                  const juce::String& presetApiVersion, const juce::String& credentialFilePath,
                                  const juce::String& databaseFilePath, const juce::String& imageCacheFolder)
{
    ServiceConfig config;
    config.productType = productType;
    config.productName = productName;
    config.productVersion = productVersion;
    config.presetApiVersion = presetApiVersion;
    config.timeoutMs = 10000;

    config.registerUrl = baseUrl + "/v1/register";
    config.loginUrl = baseUrl + "/v1/login";
    config.loginV2Url = baseUrl + "/v1/login_v2";
    config.presetsUrl = baseUrl + "/v1/presets";
    config.presetsMultipleUrl = baseUrl + "/v1/presets/multiple";
    config.presetsMultipleWithDiscoverUrl = baseUrl + "/v1/presets/multiple_with_discover";
    config.presetsFoldersOneShotUrl = baseUrl + "/v1/presets/folders_one_shot";
    config.actionsDownloadUrl = baseUrl + "/v1/actions/download";
    config.actionsLikeUrl = baseUrl + "/v1/actions/like";
    config.actionsBookmarkUrl = baseUrl + "/v1/actions/bookmark";
    config.userActionsFollowUrl = baseUrl + "/v1/user_actions/follow";
    config.userInfoUrl = baseUrl + "/v1/user_info";
    config.followersUrl = baseUrl + "/v1/user_following/followers";
    config.followeesUrl = baseUrl + "/v1/user_following/followees";
    config.usageReportsUrl = baseUrl + "/v1/usage_reports";
    config.searchUserUrl = baseUrl + "/v1/search_user";
    config.userAnnouncementsUrl = baseUrl + "/v1/user_announcements";
    config.userConfigSyncUrl = baseUrl + "/v1/user_config_sync";
    config.downloadablePacksUrl = baseUrl + "/v1/downloadable_packs";
    config.magicLinkUrl = baseUrl + "/v1/magic_link";
    config.productDataBroadcastUrl = baseUrl + "/v1/product_data_broadcast";
    config.enableMonetizationUrl = baseUrl + "/v1/users/enable_monetization";
    config.eulaUrl = baseUrl + "/v1/eula";

    config.systemInformation = describeSystem();
    config.credentialFilePath = credentialFilePath;
    config.databaseFilePath = databaseFilePath;
    config.imageCacheFolder = imageCacheFolder;
    return config;
}

const ServiceConfig& initServiceConfig (const juce::String& productType, const juce::String& baseUrl,
                                        const juce::String& productName, const juce::String& productVersion,
                                        const juce::String& presetApiVersion, const juce::String& credentialFilePath,
                                        const juce::String& databaseFilePath, const juce::String& imageCacheFolder)
{
    static const ServiceConfig config =
        buildServiceConfig (productType, baseUrl, productName, productVersion, presetApiVersion, credentialFilePath,
                            databaseFilePath, imageCacheFolder);
    return config;
}

ServiceContext::ServiceContext (const ServiceConfig& configToUse)
    : config (configToUse), serviceDisplayName ("Discover")
{
    productHeaders = "Tolvaris-Product-Name: " + config.productName + "\n" + "Tolvaris-Product-Version: "
                     + config.productVersion + "\n" + "Tolvaris-Preset-API-Version: " + config.presetApiVersion + "\n"
                     + "Tolvaris-System-Information: " + config.systemInformation;
}

juce::String buildRequestHeaders (const juce::String& productHeaders, const juce::URL& url, const juce::String& token,
                                  bool jsonBody)
{
    auto headers = productHeaders;
    headers << "\nauthorization: Bearer " << token;
    headers << "\norigin: " << url.getScheme() << "://" << url.getDomain();
    if (url.getPort() != 0)
        headers << ":" << url.getPort();
    if (jsonBody)
        headers << "\nContent-Type: application/json";
    return headers;
}

namespace
{
bool isBlank (const std::string& body)
{
    return body.find_first_not_of (" \t\r\n") == std::string::npos;
}

void performServiceRequest (juce::String& error, const ServiceContext& context, const HttpRequest& request,
                            const juce::URL::InputStreamOptions& options, juce::var* answer,
                            ServiceCredentials& credentials)
{
    int localStatus = 0;
    const auto statusOptions =
        options.withStatusCode (options.getStatusCode() != nullptr ? options.getStatusCode() : &localStatus);
    const auto response = performWithOptions (request, statusOptions);
    // An answer too large to read (refused by the transport before it is parsed) is judged like one
    // that is not JSON; any other failure is no answer.
    if (! response.succeeded() && response.failure != HttpFailure::tooLarge)
    {
        error = "An error has occurred while trying to connect to the " + juce::String (context.serviceDisplayName)
                + " server.\nPlease check your internet connection and try again.";
        return;
    }
    const auto status = response.status;

    juce::var localAnswer;
    auto& value = answer != nullptr ? *answer : localAnswer;
    value = juce::var();
    std::optional<juce::var> parsed;
    if (response.succeeded())
        parsed = parseBoundedJson (response.body, static_cast<size_t> (maxResponseBodyBytes));
    if (parsed)
        value = *parsed;

    if (status >= 200 && status <= 299)
    {
        // Only an answer without a body (204, or a bare acknowledgement) is a success without a value:
        // a body that is not JSON, nests too deep or is too large is never taken for an empty answer,
        // and fails as the callers fail an answer they cannot read.
        if (! parsed && (! response.succeeded() || ! isBlank (response.body)))
            error = invalidResponse;
        return;
    }
    if (status == 500)
    {
        error = "Unexpected server error. Please try again later.";
        return;
    }
    if (status == 401)
        credentials.clear();

    // Only a text "detail" is shown; any other value gives the general message.
    error = unexpectedResponse;
    if (const auto detail = textMember (value, "detail"); detail.isNotEmpty())
        error = detail;
}

juce::URL::InputStreamOptions withServiceHeaders (const ServiceContext& context, const juce::URL& url,
                                                  const juce::URL::InputStreamOptions& options,
                                                  ServiceCredentials& credentials)
{
    juce::String token;
    {
        const juce::ScopedLock lock (credentials.mutex);
        token = credentials.token;
    }
    const auto jsonBody = options.getParameterHandling() != juce::URL::ParameterHandling::inPostData;
    return options.withConnectionTimeoutMs (context.config.timeoutMs)
        .withExtraHeaders (buildRequestHeaders (context.productHeaders, url, token, jsonBody));
}
} // namespace

void performRequest (juce::String& error, const ServiceContext& context, const juce::URL& url,
                     const juce::URL::InputStreamOptions& options, juce::var* answer, ServiceCredentials& credentials)
{
    error.clear();
    const auto requestOptions = withServiceHeaders (context, url, options, credentials);
    performServiceRequest (error, context, makeHttpRequest (url, requestOptions), requestOptions, answer, credentials);
}

void performRequest (juce::String& error, const ServiceContext& context, const UploadForm& form,
                     const juce::URL::InputStreamOptions& options, juce::var* answer, ServiceCredentials& credentials)
{
    error.clear();
    const auto requestOptions = withServiceHeaders (context, form.getAddress(), options, credentials);
    performServiceRequest (error, context, makeHttpRequest (form, requestOptions), requestOptions, answer, credentials);
}

juce::String escapePathSegment (const juce::String& segment)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    if (segment == "." || segment == "..")
        return segment.replace (".", "%2E");
    juce::String escaped;
    for (const auto* c = segment.toRawUTF8(); *c != 0; ++c)
    {
        const auto byte = static_cast<unsigned char> (*c);
        if (isLegalInPathSegment (byte))
        {
            escaped += static_cast<char> (byte);
        }
        else
        {
            escaped += '%';
            escaped += hexDigits[byte >> 4];
            escaped += hexDigits[byte & 0x0f];
        }
    }
    return escaped;
}
} // namespace TavrelClient
