#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The one HTTP(S) transport of the product, on libcurl's easy interface. Every request of the
// service client, the account and session code, the usage reports and the views' downloads goes
// through it. A call blocks its (worker) thread for the whole exchange; it is never made on the
// audio thread. Certificate and host checks stay on; only http and https are spoken.
namespace TavrelClient
{
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest
{
    std::string method = "GET";
    std::string url;
    HttpHeaders headers; // sent in this order
    std::string body;    // sent whenever not empty, and always for POST, PUT and PATCH
    int connectTimeoutMs = 10000;
    int totalTimeoutMs = 60000; // the whole exchange, redirects included
    // Once connected, a request that moves no byte either way for this long fails as timed out, so
    // that a server that accepts and never answers does not hold it for the whole exchange's bound
    // (a slow answer that keeps moving may take longer). 0: no such limit. Looked at about once a
    // second.
    int stallTimeoutMs = 10000;
    int64_t maxAnswerBytes = 32 * 1024 * 1024;
    int maxRedirects = 5;
    // Called while the answer arrives (bytes so far, expected total or -1) and at least once a
    // second otherwise; returning false cancels the request. A request is also cancelled once the
    // thread that makes it is asked to stop (thisThreadIsAskedToStop): an owner that stops its worker
    // never waits on a server that does not answer.
    std::function<bool (int64_t received, int64_t total)> keepGoing;
};

// While it lives, the thread that made it counts as asked to stop once `stopRequested` is set: for
// worker threads that are not juce::Threads. Made and ended on that thread, inside the flag's life.
class ThreadStopScope
{
public:
    explicit ThreadStopScope (const std::atomic<bool>& stopRequested);
    ~ThreadStopScope();
    ThreadStopScope (const ThreadStopScope&) = delete;
    ThreadStopScope& operator= (const ThreadStopScope&) = delete;

private:
    const std::atomic<bool>* previous;
};

// Whether the calling thread has been asked to stop: a juce::Thread asked to exit, or a thread whose
// ThreadStopScope's flag is set.
bool thisThreadIsAskedToStop();

// The stage a request failed in.
enum class HttpFailure
{
    none,
    badRequest, // a URL or method the transport does not send
    resolve,
    connect,
    tls,
    timeout,
    receive, // the connection broke or the answer was cut short
    tooLarge,
    cancelled,
    redirect, // too many hops, or a hop the transport refuses (https to http, another scheme)
    file,     // a download's file could not be written or moved into place
};

struct HttpResponse
{
    HttpFailure failure = HttpFailure::none;
    std::string errorText; // names the stage; empty on success
    int status = 0;        // of the final answer
    HttpHeaders headers;   // of the final answer, in the order received
    std::string body;      // empty for downloads to a file
    std::string finalUrl;

    bool succeeded() const { return failure == HttpFailure::none; }
    // The first header of that name (compared ignoring case).
    std::optional<std::string> header (const std::string& name) const;
};

// Performs the request, following redirects (see nextRedirect), and keeps the answer in memory.
HttpResponse performHttp (const HttpRequest& request);

// Performs the request and streams a 2xx answer's body to a temporary file beside `target`
// ("<target>.part-<n>-<n>"), which is moved into place only when the whole body arrived; on any
// failure, a non-2xx status included, nothing is left at `target` or beside it. The request's
// keepGoing callback reports progress. The first download into a folder in this process removes
// the partial downloads that killed processes left there (removeLeftoverDownloadParts).
HttpResponse downloadHttpToFile (const HttpRequest& request, const std::filesystem::path& target);

// Removes from `folder` the partial downloads ("<name>.part-<digits>-<digits>") at least
// `minimumAgeSeconds` old: a younger one may belong to a download another process is making.
// Returns how many went.
int removeLeftoverDownloadParts (const std::filesystem::path& folder, int minimumAgeSeconds = 60);

// The request to make after a redirect answer, or nothing when the answer is not a redirect to
// follow. 301, 302 and 303 become a GET without body; 307 and 308 repeat the method and body. The
// authorization header is not carried to another origin. `refusal` is set (and nothing returned)
// when the hop must not be taken: from https to http, or to a scheme other than http and https.
std::optional<HttpRequest> nextRedirect (const HttpRequest& current, int status, const std::string& location,
                                         std::string& refusal);

// The header lines of a request as JUCE-style header text holds them ("Name: value" lines separated
// by line breaks); blank lines and lines without a colon are dropped.
HttpHeaders parseHeaderLines (const std::string& text);
} // namespace TavrelClient
