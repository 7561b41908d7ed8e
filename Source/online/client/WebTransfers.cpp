#include "online/client/WebTransfers.h"

#include "online/client/UrlRequest.h"

namespace TavrelClient
{
namespace
{
HttpRequest bounded (HttpRequest request, const TransferBounds& bounds)
{
    if (bounds.connectTimeoutMs.has_value())
        request.connectTimeoutMs = *bounds.connectTimeoutMs;
    if (bounds.totalTimeoutMs.has_value())
        request.totalTimeoutMs = *bounds.totalTimeoutMs;
    if (bounds.stallTimeoutMs.has_value())
        request.stallTimeoutMs = *bounds.stallTimeoutMs;
    if (bounds.maxRedirects.has_value())
        request.maxRedirects = *bounds.maxRedirects;
    if (bounds.maxAnswerBytes.has_value())
        request.maxAnswerBytes = *bounds.maxAnswerBytes;
    if (bounds.keepGoing)
        request.keepGoing = bounds.keepGoing;
    return request;
}

HttpRequest addressRequest (const std::string& address, const HttpHeaders& headers, const TransferBounds& bounds)
{
    HttpRequest request;
    request.url = address;
    request.headers = headers;
    return bounded (std::move (request), bounds);
}
} // namespace

HttpResponse downloadUrlToFile (const juce::URL& url, int connectTimeoutMs, const TransferBounds& bounds,
                                const std::filesystem::path& target)
{
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                             .withConnectionTimeoutMs (connectTimeoutMs);
    return downloadHttpToFile (bounded (makeHttpRequest (url, options), bounds), target);
}

HttpResponse fetchAddress (const std::string& address, const HttpHeaders& headers, const TransferBounds& bounds)
{
    return performHttp (addressRequest (address, headers, bounds));
}

HttpResponse downloadAddressToFile (const std::string& address, const TransferBounds& bounds,
                                    const std::filesystem::path& target)
{
    return downloadHttpToFile (addressRequest (address, {}, bounds), target);
}

HttpResponse postUrl (const juce::URL& urlWithPostData, const juce::String& extraHeaders, int connectTimeoutMs,
                      int maxRedirects, const TransferBounds& bounds)
{
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
                             .withExtraHeaders (extraHeaders)
                             .withConnectionTimeoutMs (connectTimeoutMs)
                             .withNumRedirectsToFollow (maxRedirects);
    return performHttp (bounded (makeHttpRequest (urlWithPostData, options), bounds));
}
} // namespace TavrelClient
