/*
 * Performs blocking HTTP and HTTPS exchanges with libcurl and hands back the answer in memory or
 * as a file. performHttp and downloadHttpToFile differ only in the BodySink they supply. Both run
 * performFollowing, which calls performOnce for each hop and asks nextRedirect what to send after
 * a redirect. During a hop, libcurl calls the static functions of Exchange on the calling thread;
 * they store headers and body, and raise flags that classify later turns into an HttpFailure. One
 * time budget spans all hops, while each hop gets its own handle and Exchange.
 */
#include "online/client/HttpTransport.h"

#include <curl/curl.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace TavrelClient
{
namespace
{
// Per thread, so setting a flag for one worker leaves other threads alone. Null while no
// ThreadStopScope lives on the thread.
thread_local const std::atomic<bool>* threadStopFlag = nullptr;
} // namespace

// Scopes nest: the flag in force before is kept and put back by the destructor, so they must end
// in the reverse order of their making. While an inner scope lives, only its flag is looked at,
// not the outer one.
ThreadStopScope::ThreadStopScope (const std::atomic<bool>& stopRequested) : previous (threadStopFlag)
{
    threadStopFlag = &stopRequested;
}

ThreadStopScope::~ThreadStopScope()
{
    threadStopFlag = previous;
}

bool thisThreadIsAskedToStop()
{
    // currentThreadShouldExit is false on a thread JUCE did not start, so such a thread depends on
    // the flag alone.
    return juce::Thread::currentThreadShouldExit() || (threadStopFlag != nullptr && threadStopFlag->load());
}

namespace
{
bool equalsIgnoringCase (const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a holds.
    return a.size() == b.size()
           && std::equal (a.begin(), a.end(), b.begin(),
                          [] (char x, char y) {
                              // std::tolower is undefined for negative values, which a plain char
                              // above 0x7f can be, hence the casts.
                              return std::tolower (static_cast<unsigned char> (x))
                                     == std::tolower (static_cast<unsigned char> (y));
                          });
}

// Every white space character, form feed and vertical tab too: a name or value kept with one at an
// end would not match the same name or value without it.
constexpr const char* whiteSpace = " \t\r\n\f\v";

std::string trimmed (const std::string& text)
{
    const auto first = text.find_first_not_of (whiteSpace);
    // Text of white space only becomes empty here; going on with npos would make substr throw.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of (whiteSpace);
    // For "  ab\r" first is 2 and last is 3, so two characters are kept.
    return text.substr (first, last - first + 1);
}

std::string lowerCase (std::string text)
{
    for (auto& c : text)
        c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
    return text;
}

// libcurl's global set-up, once per process, before the first handle.
void initialiseCurl()
{
    // Threads that arrive during the first call wait until the set-up is done, so no handle is
    // made before it.
    static std::once_flag once;
    std::call_once (once, [] { curl_global_init (CURL_GLOBAL_DEFAULT); });
}

struct UrlParts
{
    std::string scheme, host, port;
};

// Uses libcurl's own URL parser, so the checks made here read an address the way the transport
// does. With no flags given, an address without a scheme is refused. Scheme and host come back in
// lower case so they can be compared with ==.
std::optional<UrlParts> splitUrl (const std::string& url)
{
    std::unique_ptr<CURLU, decltype (&curl_url_cleanup)> handle (curl_url(), curl_url_cleanup);
    if (handle == nullptr || curl_url_set (handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    const auto part = [&handle] (CURLUPart which, unsigned int flags) -> std::string
    {
        char* text = nullptr;
        // libcurl allocates the text it returns; it is copied and then released with curl_free. A
        // part that is absent reads as empty.
        if (curl_url_get (handle.get(), which, &text, flags) != CURLUE_OK || text == nullptr)
            return {};
        std::string result (text);
        curl_free (text);
        return result;
    };
    return UrlParts { lowerCase (part (CURLUPART_SCHEME, 0)), lowerCase (part (CURLUPART_HOST, 0)),
                      part (CURLUPART_PORT, CURLU_DEFAULT_PORT) };
}

bool isWebScheme (const std::string& scheme)
{
    return scheme == "http" || scheme == "https";
}

// The result carries only the failure and its text: status stays 0 and headers stay empty, even
// when an earlier hop had an answer.
HttpResponse failed (HttpFailure failure, std::string text)
{
    HttpResponse response;
    response.failure = failure;
    response.errorText = std::move (text);
    return response;
}

// Where an answer's body goes: memory or an open file. Each call of `write` adds one piece.
struct BodySink
{
    // One of the two pointers must be set, as write falls back to memory without checking it; file
    // wins if both are. Neither is owned here.
    std::string* memory = nullptr;
    std::FILE* file = nullptr;

    bool write (const char* data, size_t length)
    {
        if (file != nullptr)
            return std::fwrite (data, 1, length, file) == length;
        memory->append (data, length);
        return true;
    }
};

// The state of one exchange (one hop), shared with libcurl's callbacks on the calling thread.
struct Exchange
{
    using Clock = std::chrono::steady_clock;

    const HttpRequest* request = nullptr;
    CURL* handle = nullptr;
    BodySink sink;
    HttpHeaders headers;
    // Body bytes of this hop, including the piece being handled, so the limit is tested before
    // that piece is stored.
    int64_t received = 0;
    // These flags record why a callback ended the transfer. libcurl itself reports only a general
    // write error or callback abort, so classify looks at them before the code.
    bool tooLarge = false;
    bool cancelled = false;
    bool sinkFailed = false;
    bool stalled = false;
    bool bodyWanted = true; // false for a redirect's body, which is read and dropped
    // The stall clock: runs from the connection, restarts with every byte that moves.
    bool connected = false;
    Clock::time_point lastActivity {};
    // The byte counts seen at the last progress call; a change in either direction counts as
    // activity.
    curl_off_t lastDown = 0, lastUp = 0;

    // True when the request has moved nothing for longer than its stall limit since it connected.
    bool hasStalled (curl_off_t down, curl_off_t up)
    {
        const auto now = Clock::now();
        if (! connected)
        {
            // The connect time stays 0 until the connection is made. Until then the request is not
            // stalled, and name lookup and connecting are bounded by the connect time-out instead.
            curl_off_t connectTime = 0;
            if (curl_easy_getinfo (handle, CURLINFO_CONNECT_TIME_T, &connectTime) != CURLE_OK || connectTime <= 0)
                return false;
            connected = true;
            lastActivity = now;
        }
        if (down != lastDown || up != lastUp)
        {
            lastDown = down;
            lastUp = up;
            lastActivity = now;
        }
        // With a limit of 10000, silence of exactly 10000 ms still passes and anything longer
        // fails. A limit of 0 switches the check off.
        return request->stallTimeoutMs > 0 && now - lastActivity > std::chrono::milliseconds (request->stallTimeoutMs);
    }

    static size_t onHeader (char* data, size_t size, size_t count, void* user)
    {
        auto& self = *static_cast<Exchange*> (user);
        // Header lines restart the stall clock as well, so an answer still sending its headers is
        // not taken for silent.
        self.lastActivity = Clock::now();
        // libcurl passes one line per call without a terminating NUL, so the length must be given.
        // The line is split at its first colon, which leaves the colons of a value such as a URL
        // intact.
        const std::string line (data, size * count);
        if (line.rfind ("HTTP/", 0) == 0)
            self.headers.clear(); // a new answer (after "100 Continue" or a proxy's answer) starts
        else if (const auto colon = line.find (':'); colon != std::string::npos)
            self.headers.emplace_back (trimmed (line.substr (0, colon)), trimmed (line.substr (colon + 1)));
        // Any other number than the length received makes libcurl abort the transfer.
        return size * count;
    }

    static size_t onBody (char* data, size_t size, size_t count, void* user)
    {
        auto& self = *static_cast<Exchange*> (user);
        const auto length = size * count;
        self.received += static_cast<int64_t> (length);
        // The limit set on the handle works from the announced length; this test also covers
        // answers that announce none. With a limit of 100 and 90 bytes received, a piece of 11 is
        // refused whole.
        if (self.received > self.request->maxAnswerBytes)
        {
            self.tooLarge = true;
            return 0;
        }
        // An answer kept in memory takes the room its announced length needs at once, so that a large
        // one is not copied over and over as it grows.
        if (self.received == static_cast<int64_t> (length) && self.sink.memory != nullptr)
        {
            // The announced length is the server's claim, so it is used only up to maxAnswerBytes.
            // An unknown length is reported as -1 and reserves nothing.
            curl_off_t announced = -1;
            if (curl_easy_getinfo (self.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK
                && announced > 0 && announced <= self.request->maxAnswerBytes)
                self.sink.memory->reserve (static_cast<size_t> (announced));
        }
        if (self.bodyWanted && ! self.sink.write (data, length))
        {
            self.sinkFailed = true;
            return 0;
        }
        return length;
    }

    // A non-zero return aborts the transfer. libcurl gives an unknown total as 0, which keepGoing
    // receives as -1. Once the thread is asked to stop, keepGoing is not called any more.
    static int onProgress (void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t sent)
    {
        auto& self = *static_cast<Exchange*> (user);
        // This runs on every progress call, since hasStalled also updates the activity time it
        // judges by.
        if (self.hasStalled (now, sent))
        {
            self.stalled = true;
            return 1;
        }
        // Called on the thread that performs the request.
        if (thisThreadIsAskedToStop()
            || (self.request->keepGoing && ! self.request->keepGoing (now, total > 0 ? total : -1)))
        {
            self.cancelled = true;
            return 1;
        }
        return 0;
    }
};

// The flags come first because an abort from onProgress would otherwise read as cancelled even
// when the cause was a stall, and one from onBody would fall through to receive.
HttpFailure classify (CURLcode code, const Exchange& exchange)
{
    if (exchange.stalled)
        return HttpFailure::timeout;
    if (exchange.cancelled)
        return HttpFailure::cancelled;
    if (exchange.tooLarge)
        return HttpFailure::tooLarge;
    if (exchange.sinkFailed)
        return HttpFailure::file;
    switch (code)
    {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return HttpFailure::badRequest;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return HttpFailure::resolve;
        case CURLE_COULDNT_CONNECT: return HttpFailure::connect;
        case CURLE_OPERATION_TIMEDOUT: return HttpFailure::timeout;
        case CURLE_FILESIZE_EXCEEDED: return HttpFailure::tooLarge;
        case CURLE_ABORTED_BY_CALLBACK: return HttpFailure::cancelled;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_SHUTDOWN_FAILED: return HttpFailure::tls;
        // Codes not listed above, such as a connection that breaks midway, count as a failure to
        // receive.
        default: return HttpFailure::receive;
    }
}

// The name opens errorText, as in "resolve: ...". A new HttpFailure value needs a case here, or
// its errors begin with "unknown".
const char* stageName (HttpFailure failure)
{
    switch (failure)
    {
        case HttpFailure::none: return "none";
        case HttpFailure::badRequest: return "request";
        case HttpFailure::resolve: return "resolve";
        case HttpFailure::connect: return "connect";
        case HttpFailure::tls: return "TLS";
        case HttpFailure::timeout: return "time-out";
        case HttpFailure::receive: return "receive";
        case HttpFailure::tooLarge: return "too large";
        case HttpFailure::cancelled: return "cancelled";
        case HttpFailure::redirect: return "redirect";
        case HttpFailure::file: return "file";
    }
    return "unknown";
}

// POST, PUT and PATCH count even when empty, so that they go out with an explicit body length of
// zero.
bool sendsBody (const HttpRequest& request)
{
    return ! request.body.empty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
}

// One hop: sends `request` and reads its answer into `exchange`; `remainingMs` bounds the whole hop.
HttpResponse performOnce (const HttpRequest& request, Exchange& exchange, long remainingMs)
{
    initialiseCurl();
    std::unique_ptr<CURL, decltype (&curl_easy_cleanup)> handle (curl_easy_init(), curl_easy_cleanup);
    if (handle == nullptr)
        return failed (HttpFailure::badRequest, "request: the transport could not be set up");
    auto* curl = handle.get();
    exchange.handle = curl;

    // curl_slist_append copies each string, so the temporaries may go, but the list itself must
    // live until the transfer is over; headerOwner sees to that.
    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : request.headers)
        headerList = curl_slist_append (headerList, (name + ": " + value).c_str());
    // No "Expect: 100-continue" round trip before a body.
    headerList = curl_slist_append (headerList, "Expect:");
    const std::unique_ptr<curl_slist, decltype (&curl_slist_free_all)> headerOwner (headerList, curl_slist_free_all);

    char errorBuffer[CURL_ERROR_SIZE] = {};
    // libcurl sends no user agent unless given one. The string is built once and shared by all
    // requests.
    static const std::string userAgent = std::string ("curl/") + curl_version_info (CURLVERSION_NOW)->version;

    curl_easy_setopt (curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt (curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt (curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl must not follow redirects itself: performFollowing puts every hop through
    // nextRedirect, which refuses some and drops headers for others.
    curl_easy_setopt (curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which would not work in a process with
    // several threads.
    curl_easy_setopt (curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate matches the host name.
    curl_easy_setopt (curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt (curl, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt (curl, CURLOPT_HTTPHEADER, headerList);
    // At least 1 here and in the next option, because libcurl reads 0 as its own default for
    // connecting and as no limit for the whole transfer.
    curl_easy_setopt (curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long> (std::max (1, request.connectTimeoutMs)));
    curl_easy_setopt (curl, CURLOPT_TIMEOUT_MS, std::max (1L, remainingMs));
    curl_easy_setopt (curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t> (request.maxAnswerBytes));
    curl_easy_setopt (curl, CURLOPT_HEADERFUNCTION, &Exchange::onHeader);
    curl_easy_setopt (curl, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt (curl, CURLOPT_WRITEFUNCTION, &Exchange::onBody);
    curl_easy_setopt (curl, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt (curl, CURLOPT_XFERINFOFUNCTION, &Exchange::onProgress);
    curl_easy_setopt (curl, CURLOPT_XFERINFODATA, &exchange);
    // Progress calls are off by default. Without this line onProgress would never run, and neither
    // stopping, keepGoing nor the stall limit would work.
    curl_easy_setopt (curl, CURLOPT_NOPROGRESS, 0L);

    if (request.method == "HEAD")
    {
        // Tells libcurl that no body follows; changing only the method name would leave it waiting
        // for one.
        curl_easy_setopt (curl, CURLOPT_NOBODY, 1L);
    }
    else if (sendsBody (request))
    {
        // The explicit size lets a body hold NUL bytes. libcurl keeps the pointer without copying,
        // so request.body must stay unchanged until the transfer ends.
        curl_easy_setopt (curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t> (request.body.size()));
        curl_easy_setopt (curl, CURLOPT_POSTFIELDS, request.body.data());
        // Setting the post fields makes the request a POST, so other methods replace the name
        // while keeping the body.
        if (request.method != "POST")
            curl_easy_setopt (curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    else if (request.method != "GET")
    {
        curl_easy_setopt (curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    const auto code = curl_easy_perform (curl);

    HttpResponse response;
    long status = 0;
    // The status stays 0 when the exchange failed before any answer came.
    curl_easy_getinfo (curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int> (status);
    response.headers = std::move (exchange.headers);
    response.finalUrl = request.url;
    if (code != CURLE_OK || exchange.tooLarge || exchange.cancelled || exchange.sinkFailed || exchange.stalled)
    {
        response.failure = classify (code, exchange);
        // A stall gets its own text, for example "time-out: no data moved for 10000 ms". The error
        // buffer is the more detailed source otherwise, but some failures leave it empty.
        response.errorText =
            std::string (stageName (response.failure)) + ": "
            + (exchange.stalled      ? "no data moved for " + std::to_string (request.stallTimeoutMs) + " ms"
               : errorBuffer[0] != 0 ? std::string (errorBuffer)
                                     : std::string (curl_easy_strerror (code)));
        return response;
    }

    // The absolute Location of a redirect, read by the caller; empty when the answer names none.
    response.finalUrl.clear();
    // The string belongs to the handle, so it is copied into finalUrl before the handle is cleaned
    // up on return.
    char* redirectTarget = nullptr;
    if (curl_easy_getinfo (curl, CURLINFO_REDIRECT_URL, &redirectTarget) == CURLE_OK && redirectTarget != nullptr)
        response.finalUrl = redirectTarget;
    return response;
}

bool isRedirectStatus (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Follows redirects hop by hop; each hop's body goes to a fresh `makeSink` only once it is the final answer.
HttpResponse performFollowing (const HttpRequest& original, const std::function<BodySink()>& makeSink,
                               const std::function<void()>& discardBody)
{
    if (! splitUrl (original.url) || ! isWebScheme (splitUrl (original.url)->scheme))
        return failed (HttpFailure::badRequest, "request: not an http or https address");

    const auto started = std::chrono::steady_clock::now();
    auto request = original;
    for (int hop = 0;; ++hop)
    {
        const auto elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - started).count();
        // With a total of 60000 ms and a first hop that took 45000, the second gets 15000. A total
        // of 0 or less fails before anything is sent.
        const auto remainingMs = static_cast<long> (request.totalTimeoutMs) - static_cast<long> (elapsedMs);
        if (remainingMs <= 0)
            return failed (HttpFailure::timeout, "time-out: the request took too long");

        // A new Exchange for each hop, so byte counts, flags and the stall clock start afresh and
        // maxAnswerBytes applies to each hop separately.
        Exchange exchange;
        exchange.request = &request;
        exchange.sink = makeSink();
        auto response = performOnce (request, exchange, remainingMs);
        // Any complete answer that is not a redirect ends the loop, a 404 or 500 included: failure
        // speaks of the transport, not of the status.
        if (! response.succeeded() || ! isRedirectStatus (response.status) || response.finalUrl.empty())
        {
            response.finalUrl = request.url; // a redirect without a Location is the final answer
            return response;
        }

        // Done before the checks below, so a refused or surplus redirect leaves no body behind,
        // neither in memory nor as a partial file.
        discardBody();
        // With maxRedirects at 5, hops 0 to 5 may be sent, six requests in all; a redirect in
        // answer to the sixth fails.
        if (hop >= request.maxRedirects)
            return failed (HttpFailure::redirect, "redirect: too many redirects");
        std::string refusal;
        auto next = nextRedirect (request, response.status, response.finalUrl, refusal);
        if (! next)
            return failed (HttpFailure::redirect, "redirect: " + refusal);
        request = std::move (*next);
    }
}
} // namespace

std::optional<std::string> HttpResponse::header (const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (equalsIgnoringCase (key, name))
            return value;
    return std::nullopt;
}

HttpHeaders parseHeaderLines (const std::string& text)
{
    HttpHeaders headers;
    size_t start = 0;
    // The <= lets the last line end without a line break. For "A: 1\r\nB: 2" start goes 0, 6, 11
    // and the loop stops past the size of 10; the "\r" is removed by trimmed.
    while (start <= text.size())
    {
        auto end = text.find ('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const auto line = text.substr (start, end - start);
        if (const auto colon = line.find (':'); colon != std::string::npos && ! trimmed (line).empty())
            headers.emplace_back (trimmed (line.substr (0, colon)), trimmed (line.substr (colon + 1)));
        start = end + 1;
    }
    return headers;
}

std::optional<HttpRequest> nextRedirect (const HttpRequest& current, int status, const std::string& location,
                                         std::string& refusal)
{
    refusal.clear();
    // Nothing is returned here with refusal left empty, which tells "no redirect to follow" from
    // "redirect refused".
    if (! isRedirectStatus (status) || location.empty())
        return std::nullopt;
    const auto from = splitUrl (current.url);
    // The location must already be absolute, as performOnce supplies it; a relative one does not
    // parse and is refused.
    const auto to = splitUrl (location);
    if (! from || ! to || ! isWebScheme (to->scheme))
    {
        refusal = "the new address is not an http or https address";
        return std::nullopt;
    }
    if (from->scheme == "https" && to->scheme == "http")
    {
        refusal = "refused to follow a redirect from https to http";
        return std::nullopt;
    }

    auto next = current;
    next.url = location;
    if (status == 301 || status == 302 || status == 303)
    {
        next.method = "GET";
        next.body.clear();
        // These headers describe the body that was just dropped.
        next.headers.erase (std::remove_if (next.headers.begin(), next.headers.end(),
                                            [] (const auto& header) {
                                                return equalsIgnoringCase (header.first, "Content-Type")
                                                       || equalsIgnoringCase (header.first, "Content-Length");
                                            }),
                            next.headers.end());
    }
    // Scheme and port count too, so going from http to https on the same host is a change of
    // origin.
    const auto sameOrigin = from->scheme == to->scheme && from->host == to->host && from->port == to->port;
    // The next hop is built from this result, so credentials dropped here do not return if a later
    // redirect leads back to the first origin.
    if (! sameOrigin)
        next.headers.erase (std::remove_if (next.headers.begin(), next.headers.end(),
                                            [] (const auto& header) {
                                                return equalsIgnoringCase (header.first, "authorization")
                                                       || equalsIgnoringCase (header.first, "cookie");
                                            }),
                            next.headers.end());
    return next;
}

HttpResponse performHttp (const HttpRequest& request)
{
    std::string body;
    auto response = performFollowing (
        request,
        [&body] {
            // Every hop appends to the same string, which is why the discard function below must
            // empty it between hops.
            return BodySink { &body, nullptr };
        },
        [&body] { body.clear(); });
    // After a failure the body stays empty, so a caller does not see half an answer.
    if (response.succeeded())
        response.body = std::move (body);
    return response;
}

namespace
{
bool isDownloadPartName (const std::string& name)
{
    // "<name>.part-<digits>-<digits>"
    const auto marker = name.rfind (".part-");
    if (marker == std::string::npos || marker == 0)
        return false;
    // 6 is the length of ".part-". For "a.zip.part-123-0" this leaves "123-0", split into "123"
    // and "0"; "1-2-3" is refused because its second half "2-3" is not all digits.
    const auto numbers = name.substr (marker + 6);
    const auto dash = numbers.find ('-');
    const auto allDigits = [] (const std::string& text)
    { return ! text.empty() && std::all_of (text.begin(), text.end(), [] (char c) { return c >= '0' && c <= '9'; }); };
    return dash != std::string::npos && allDigits (numbers.substr (0, dash)) && allDigits (numbers.substr (dash + 1));
}

// Each folder is swept once per process, before its first download.
void sweepFolderOnce (const std::filesystem::path& folder)
{
    static std::mutex sweptLock;
    static std::set<std::string> swept;
    {
        // The lock covers only the set, not the sweep. Another thread may start a download in the
        // folder meanwhile; its new part file is spared by the minimum age.
        const std::lock_guard<std::mutex> guard (sweptLock);
        if (! swept.insert (folder.string()).second)
            return;
    }
    removeLeftoverDownloadParts (folder);
}
} // namespace

int removeLeftoverDownloadParts (const std::filesystem::path& folder, int minimumAgeSeconds)
{
    std::error_code error;
    std::filesystem::directory_iterator listing (folder, error);
    // A folder that is missing or cannot be read counts as having nothing to remove.
    if (error)
        return 0;
    // At time 1000 with a minimum age of 60 the bound is 940: a file last modified at 940 goes,
    // one at 941 stays.
    const auto oldest = std::time (nullptr) - minimumAgeSeconds;
    int removed = 0;
    for (const auto& entry : listing)
    {
        if (! isDownloadPartName (entry.path().filename().string()))
            continue;
        struct stat info
        {
        };
        // lstat does not follow symbolic links, so a link that bears such a name is left alone, as
        // is a directory. Only files actually unlinked are counted.
        if (::lstat (entry.path().c_str(), &info) == 0 && S_ISREG (info.st_mode) && info.st_mtime <= oldest
            && ::unlink (entry.path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

HttpResponse downloadHttpToFile (const HttpRequest& request, const std::filesystem::path& target)
{
    sweepFolderOnce (target.parent_path());
    static std::atomic<int> counter { 0 };
    // The name must keep the form isDownloadPartName accepts, or leftovers would not be found. The
    // counter separates downloads of this process that start on the same clock tick.
    auto partial = target;
    partial += ".part-" + std::to_string (std::chrono::steady_clock::now().time_since_epoch().count()) + "-"
               + std::to_string (counter++);

    std::unique_ptr<std::FILE, decltype (&std::fclose)> file (nullptr, std::fclose);
    const auto openPartial = [&]() -> BodySink
    {
        // Opening with "wb" starts the file empty, so no bytes of an earlier hop remain.
        file.reset (std::fopen (partial.c_str(), "wb"));
        return BodySink { nullptr, file.get() };
    };
    const auto removePartial = [&]
    {
        // The file is closed before its name is removed.
        file.reset();
        std::error_code ignored;
        std::filesystem::remove (partial, ignored);
    };

    // A redirect's body is written to the file too and dropped by reopening it for the next hop.
    std::string unused;
    auto response = performFollowing (
        request,
        [&]() -> BodySink
        {
            auto sink = openPartial();
            return sink.file != nullptr ? sink : BodySink { &unused, nullptr };
        },
        removePartial);

    // After a successful exchange the file is still open, so a null one means it could not be
    // opened.
    if (file == nullptr && response.succeeded())
    {
        removePartial();
        return failed (HttpFailure::file, "file: cannot write beside " + target.string());
    }
    // Flushed by hand because the owner's fclose result is not seen: buffered data that fails to
    // reach the file must be noticed before the rename.
    const auto flushed = file != nullptr && std::fflush (file.get()) == 0;
    file.reset();
    // A non-2xx answer is returned with its status and headers, but its body is deleted rather
    // than put at target.
    if (! response.succeeded() || response.status < 200 || response.status > 299 || ! flushed)
    {
        removePartial();
        if (response.succeeded() && ! flushed)
            return failed (HttpFailure::file, "file: cannot write beside " + target.string());
        return response;
    }

    std::error_code renameError;
    // Both names lie in the same folder, so the move replaces an existing target in one step;
    // until then the old file stays as it was.
    std::filesystem::rename (partial, target, renameError);
    if (renameError)
    {
        removePartial();
        return failed (HttpFailure::file, "file: cannot move the download into place: " + renameError.message());
    }
    return response;
}
} // namespace TavrelClient
