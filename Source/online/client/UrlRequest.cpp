#include "online/client/UrlRequest.h"

#include "online/client/ResponseText.h"

namespace TavrelClient
{
namespace
{
std::string formEncodedParameters (const juce::URL& url)
{
    std::vector<std::pair<juce::String, juce::String>> fields;
    const auto& names = url.getParameterNames();
    const auto& values = url.getParameterValues();
    for (int i = 0; i < names.size(); ++i)
        fields.emplace_back (names[i], values[i]);
    return urlEncodedForm (fields);
}

bool hasHeader (const HttpHeaders& headers, const char* name)
{
    for (const auto& header : headers)
        if (juce::String (header.first).equalsIgnoreCase (name))
            return true;
    return false;
}

HttpRequest baseRequest (const juce::URL::InputStreamOptions& options)
{
    HttpRequest request;
    request.headers = parseHeaderLines (options.getExtraHeaders().toStdString());
    if (options.getConnectionTimeoutMs() > 0)
        request.connectTimeoutMs = options.getConnectionTimeoutMs();
    request.totalTimeoutMs = request.connectTimeoutMs + serviceTransferTimeoutMs;
    request.maxAnswerBytes = maxResponseBodyBytes;
    if (options.getNumRedirectsToFollow() >= 0)
        request.maxRedirects = options.getNumRedirectsToFollow();
    return request;
}
} // namespace

HttpRequest makeHttpRequest (const juce::URL& url, const juce::URL::InputStreamOptions& options)
{
    auto request = baseRequest (options);
    const auto parametersInBody = options.getParameterHandling() == juce::URL::ParameterHandling::inPostData;
    request.url = url.toString (! parametersInBody).toStdString();
    const auto hasBody = parametersInBody || url.getPostDataAsMemoryBlock().getSize() > 0;
    if (hasBody)
    {
        if (parametersInBody)
            request.body = formEncodedParameters (url);
        const auto& postData = url.getPostDataAsMemoryBlock();
        request.body.append (static_cast<const char*> (postData.getData()), postData.getSize());
        if (! hasHeader (request.headers, "Content-Type"))
            request.headers.emplace_back ("Content-Type", "application/x-www-form-urlencoded");
    }
    const auto command = options.getHttpRequestCmd();
    request.method = command.isNotEmpty() ? command.toStdString() : (hasBody ? "POST" : "GET");
    return request;
}

HttpRequest makeHttpRequest (const UploadForm& form, const juce::URL::InputStreamOptions& options)
{
    auto request = baseRequest (options);
    request.url = form.getAddress().toString (false).toStdString();
    std::string contentType;
    request.body = form.encode (contentType);
    request.headers.emplace_back ("Content-Type", contentType);
    const auto command = options.getHttpRequestCmd();
    request.method = command.isNotEmpty() ? command.toStdString() : "POST";
    return request;
}

HttpResponse performWithOptions (const HttpRequest& request, const juce::URL::InputStreamOptions& options)
{
    auto response = performHttp (request);
    if (auto* status = options.getStatusCode())
        *status = response.succeeded() || response.failure == HttpFailure::tooLarge ? response.status : 0;
    if (auto* headers = options.getResponseHeaders())
    {
        // A repeated header keeps its first value, as HttpResponse::header reads it: joining two
        // "authorization" answers would make one token of both. A header whose name or value is not
        // UTF-8 is left out: JUCE's strings walk such bytes past their end.
        headers->clear();
        for (const auto& [name, value] : response.headers)
        {
            const auto key = textFromUtf8 (name.data(), name.size());
            const auto text = textFromUtf8 (value.data(), value.size());
            if (key && text && ! headers->containsKey (*key))
                headers->set (*key, *text);
        }
    }
    return response;
}

bool gotAnswer (const HttpResponse& response)
{
    return response.succeeded() || response.failure == HttpFailure::tooLarge;
}

std::optional<juce::String> responseText (const HttpResponse& response)
{
    // A NUL byte would end the text early, and what follows it would go unread.
    if (! response.succeeded() || response.body.find ('\0') != std::string::npos)
        return std::nullopt;
    return textFromUtf8 (response.body.data(), response.body.size());
}
} // namespace TavrelClient
