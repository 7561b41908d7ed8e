#pragma once

#include "online/client/HttpTransport.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// The plain web transfers of the product (no service credentials): the downloads of items, packs and
// pictures, the tone assistant's questions and the update check. The callers say only where and how
// far a transfer may go; the requests are built here, and go through the product's transport. Each
// call blocks its worker thread for the whole exchange.
namespace TavrelClient
{
// How far a transfer may go; what is not set keeps the request's own value.
struct TransferBounds
{
    std::optional<int> connectTimeoutMs;
    std::optional<int> totalTimeoutMs;
    std::optional<int> stallTimeoutMs;
    std::optional<int> maxRedirects;
    std::optional<std::int64_t> maxAnswerBytes;
    // Called while the answer arrives; returning false cancels the transfer.
    std::function<bool (std::int64_t received, std::int64_t total)> keepGoing;
};

// A GET of the address as JUCE would send it, with that connection time-out, streamed to the file
// (see downloadHttpToFile).
HttpResponse downloadUrlToFile (const juce::URL& url, int connectTimeoutMs, const TransferBounds& bounds,
                                const std::filesystem::path& target);

// A GET of the address as it is written, with those headers, kept in memory or streamed to the file.
HttpResponse fetchAddress (const std::string& address, const HttpHeaders& headers, const TransferBounds& bounds);
HttpResponse downloadAddressToFile (const std::string& address, const TransferBounds& bounds,
                                    const std::filesystem::path& target);

// A POST of the address's POST data with those extra headers (JUCE's header text), connection
// time-out and redirects, kept in memory.
HttpResponse postUrl (const juce::URL& urlWithPostData, const juce::String& extraHeaders, int connectTimeoutMs,
                      int maxRedirects, const TransferBounds& bounds);
} // namespace TavrelClient
