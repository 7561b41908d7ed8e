/*
 * Runs the HTTP client against small local servers and checks what comes back: status, headers,
 * body, and the failure stage and error text when a request ends early. RawServer sends exact
 * bytes, which suits malformed, cut-off or silent answers, while StandInServer serves routes and
 * records the requests that reached it. The same transport is then driven through its callers:
 * downloads to a file, JUCE URL options, and service requests that read JSON. Time limits in the
 * tests are chosen so that a single limit can be the one that fires, and threads are joined before
 * their responses are read.
 */
#include "../OnlineTestContext.h"
#include "../StandInDownloads.h"
#include "online/client/BoundedJson.h"
#include "online/client/HttpTransport.h"
#include "online/client/TavrelRequests.h"
#include "online/client/UrlRequest.h"
#include "online/client/WebTransfers.h"
#include "support/BoundedWait.h"
#include "support/RawServer.h"
#include "support/TempHome.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

using namespace corvane::test;
using namespace TavrelClient;

namespace
{
// Leaves everything but the URL at HttpRequest's defaults, including the 10 s stall limit, so a
// test sets just the field it is about.
HttpRequest getRequest (const std::string& url)
{
    HttpRequest request;
    request.url = url;
    return request;
}

// The process id keeps parallel test runs apart and the counter keeps calls within one run apart:
// process 4120 gets names ending in 4120-0, then 4120-1. Process ids are reused and a test that
// stops at an ASSERT leaves its folder behind, so an old folder of the same name is emptied first.
// The caller removes the folder when done.
std::filesystem::path freshFolder()
{
    static std::atomic<int> counter { 0 };
    const auto folder = std::filesystem::temp_directory_path()
                        / ("corvane-download-" + std::to_string (::getpid()) + "-" + std::to_string (counter++));
    std::filesystem::remove_all (folder);
    std::filesystem::create_directories (folder);
    return folder;
}

// Counts the folder's direct entries, subfolders included, by walking to the default-constructed
// end iterator. Tests use it to see that no partial file stays beside the target.
size_t filesIn (const std::filesystem::path& folder)
{
    return static_cast<size_t> (std::distance (std::filesystem::directory_iterator (folder), {}));
}
} // namespace

// Compares the whole list, so order, spelling and repeats all count: the two Set-Cookie lines stay
// two entries. Lookup by name ignores case, which is why "content-type" finds "Content-Type".
TEST (HttpTransportTest, EveryHeaderIsReadInOrderFromTheFirstLineAfterTheStatus)
{
    RawServer server ("HTTP/1.1 201 Created\r\nLocation: /items/7\r\nContent-Type: application/json\r\n"
                      "X-Rate-Limit: 10\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\nContent-Length: 2\r\n\r\n{}");
    const auto response = performHttp (getRequest (server.url ("/")));
    ASSERT_TRUE (response.succeeded()) << response.errorText;
    EXPECT_EQ (response.status, 201);
    const HttpHeaders expected = { { "Location", "/items/7" }, { "Content-Type", "application/json" },
                                   { "X-Rate-Limit", "10" },   { "Set-Cookie", "a=1" },
                                   { "Set-Cookie", "b=2" },    { "Content-Length", "2" } };
    EXPECT_EQ (response.headers, expected);
    EXPECT_EQ (response.header ("content-type"), "application/json");
    EXPECT_EQ (response.body, "{}");
}

// Sends each line through a real exchange and also gives it straight to parseHeaderLines, so both
// routes must agree on the trimming.
TEST (HttpTransportTest, HeaderNamesAndValuesLoseTheWhiteSpaceAtTheirEnds)
{
    struct Case
    {
        const char* answerLine;
        std::pair<std::string, std::string> expected;
    };
    // Form feed and vertical tab count as white space as well as space and tab, on both sides of
    // the colon. A value made of nothing else becomes empty, but its header is kept.
    const Case cases[] = {
        { "X-Plain: value", { "X-Plain", "value" } },     { "X-Tabs:\t value \t", { "X-Tabs", "value" } },
        { "X-Feed\f: \fvalue\f", { "X-Feed", "value" } }, { "X-Vertical\v:\vvalue\v", { "X-Vertical", "value" } },
        { "X-Empty: \f\v", { "X-Empty", "" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.answerLine);
        RawServer server (std::string ("HTTP/1.1 200 OK\r\n") + c.answerLine + "\r\nContent-Length: 0\r\n\r\n");
        const auto response = performHttp (getRequest (server.url ("/")));
        ASSERT_TRUE (response.succeeded()) << response.errorText;
        ASSERT_FALSE (response.headers.empty());
        EXPECT_EQ (response.headers.front(), c.expected);
        // The second line follows a bare line feed. Getting exactly two entries shows that a form
        // feed or vertical tab inside the first line does not split it.
        const auto lines = parseHeaderLines (std::string (c.answerLine) + "\nOther: 1");
        ASSERT_EQ (lines.size(), 2u);
        EXPECT_EQ (lines.front(), c.expected);
    }
}

// The reply's own extra header must come out first in the list, so a reader that skipped the line
// after the status would fail here.
TEST (HttpTransportTest, TheStandInServersFirstHeaderIsRead)
{
    StandInServer server;
    server.reply ("/h", StandInReply { 201, R"({"username": "u"})", "application/json", { { "A-First", "1" } } });
    const auto response = performHttp (getRequest (server.baseUrl() + "/h"));
    ASSERT_TRUE (response.succeeded()) << response.errorText;
    ASSERT_FALSE (response.headers.empty());
    EXPECT_EQ (response.headers.front(), (std::pair<std::string, std::string> ("A-First", "1")));
}

// 307 and 308 repeat the request with its method and body, while 301, 302 and 303 turn a POST into
// a GET without a body. The body text "question" therefore arrives at /to for the first three rows
// and not for the others.
TEST (HttpTransportTest, RedirectsKeepOrDropTheMethodAndBodyByStatus)
{
    struct Case
    {
        int status;
        const char* method;
        const char* arrivingMethod;
        const char* arrivingBody;
    };
    const Case cases[] = {
        { 307, "POST", "POST", "question" }, { 308, "POST", "POST", "question" }, { 307, "PUT", "PUT", "question" },
        { 303, "POST", "GET", "" },          { 302, "POST", "GET", "" },          { 301, "POST", "GET", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        StandInServer server;
        // The Location is a bare path, so the client has to resolve it against the address it just
        // asked. finalUrl below shows the resolved result.
        server.reply ("/from", StandInReply { c.status, "", "text/plain", { { "Location", "/to" } } });
        server.reply ("/to", StandInReply { 200, R"({"ok": true})" });
        auto request = getRequest (server.baseUrl() + "/from");
        request.method = c.method;
        request.body = "question";
        request.headers = { { "Content-Type", "text/plain" } };
        const auto response = performHttp (request);
        ASSERT_TRUE (response.succeeded()) << response.errorText;
        EXPECT_EQ (response.status, 200);
        EXPECT_EQ (response.body, R"({"ok": true})");
        EXPECT_EQ (response.finalUrl, server.baseUrl() + "/to");
        const auto arrived = server.requestsTo ("/to");
        ASSERT_EQ (arrived.size(), 1u);
        EXPECT_EQ (arrived[0].method, c.arrivingMethod);
        EXPECT_EQ (arrived[0].body, c.arrivingBody);
    }
}

// Calls nextRedirect directly, with no server. From https a hop may lead only to https; from http
// it may lead to http or https, and another host or port is no obstacle. Schemes such as ftp and
// file are refused.
TEST (HttpTransportTest, RedirectHopsAreRefusedFromHttpsToHttpAndToOtherSchemes)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool followed;
    };
    const Case cases[] = {
        { "https://a.test/x", "http://a.test/y", false },    { "https://a.test/x", "http://b.test/y", false },
        { "http://a.test/x", "ftp://a.test/y", false },      { "http://a.test/x", "file:///etc/passwd", false },
        { "http://a.test/x", "https://a.test/y", true },     { "https://a.test/x", "https://b.test/y", true },
        { "http://a.test/x", "http://a.test:8080/y", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.from) + " -> " + c.to);
        // Fresh for each row, because the check below reads it both ways: a refused hop must leave
        // a reason and a followed one must leave it empty.
        std::string refusal;
        const auto next = nextRedirect (getRequest (c.from), 307, c.to, refusal);
        EXPECT_EQ (next.has_value(), c.followed);
        EXPECT_EQ (refusal.empty(), c.followed);
    }
}

// Moving from a.test to b.test drops the authorization header and keeps the rest, while a new path
// on the same host keeps the full list. The name is written in lower case so that a match on one
// fixed spelling would fail.
TEST (HttpTransportTest, TheAuthorizationHeaderStaysWithItsOrigin)
{
    auto request = getRequest ("https://a.test/x");
    request.headers = { { "authorization", "Bearer t" }, { "Tolvaris-Product-Name", "P" } };
    std::string refusal;
    const auto sameOrigin = nextRedirect (request, 302, "https://a.test/y", refusal);
    const auto otherOrigin = nextRedirect (request, 302, "https://b.test/y", refusal);
    ASSERT_TRUE (sameOrigin && otherOrigin);
    EXPECT_EQ (sameOrigin->headers, request.headers);
    EXPECT_EQ (otherOrigin->headers, (HttpHeaders { { "Tolvaris-Product-Name", "P" } }));
}

TEST (HttpTransportTest, ARedirectLoopEndsAfterTheHopLimit)
{
    StandInServer server;
    server.reply ("/loop", StandInReply { 302, "", "text/plain", { { "Location", "/loop" } } });
    const auto response = performHttp (getRequest (server.baseUrl() + "/loop"));
    EXPECT_EQ (response.failure, HttpFailure::redirect);
    // The first request plus five followed redirects makes six. The sixth answer is again a
    // redirect, and that one ends the request with the redirect failure instead of a seventh
    // request.
    EXPECT_EQ (server.requestsTo ("/loop").size(), 6u);
}

// Callers tell failures apart by the HttpFailure value, so each situation here has to map to its
// own one.
TEST (HttpTransportTest, FailuresNameTheirStage)
{
    // Nothing listens on this port, so the attempt ends while connecting, before a request could
    // be sent.
    auto refused = getRequest ("http://127.0.0.1:" + std::to_string (unusedLocalPort()) + "/");
    EXPECT_EQ (performHttp (refused).failure, HttpFailure::connect);

    StandInServer server;
    server.reply ("/big", StandInReply { 200, std::string (5000, 'x'), "text/plain" });
    auto big = getRequest (server.baseUrl() + "/big");
    // The body is 5000 bytes against a limit of 1000, so the request has to end as a failure and
    // not as a shortened success.
    big.maxAnswerBytes = 1000;
    const auto tooLarge = performHttp (big);
    EXPECT_EQ (tooLarge.failure, HttpFailure::tooLarge);
    EXPECT_NE (tooLarge.errorText.find ("too large"), std::string::npos);

    auto cancelled = getRequest (server.baseUrl() + "/big");
    // keepGoing is asked during the transfer, and a false answer ends it. Here it refuses from its
    // first call.
    cancelled.keepGoing = [] (int64_t, int64_t) { return false; };
    EXPECT_EQ (performHttp (cancelled).failure, HttpFailure::cancelled);

    EXPECT_EQ (performHttp (getRequest ("ftp://127.0.0.1/")).failure, HttpFailure::badRequest);
}

// The server promises 1000 bytes and closes after 500. The half that did arrive is not handed out,
// so a caller cannot mistake it for a full answer.
TEST (HttpTransportTest, AnAnswerCutShortIsAnError)
{
    RawServer server ("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string (500, 'x'));
    const auto response = performHttp (getRequest (server.url ("/")));
    EXPECT_EQ (response.failure, HttpFailure::receive);
    EXPECT_TRUE (response.body.empty());
}

// 300 ms is far below the default stall limit of 10 s, so the total limit is the one that fires.
// Status stays 0 because no status line came.
TEST (HttpTransportTest, TheTotalTimeOutEndsASilentServerWithinItsBound)
{
    RawServer silent ("");
    auto request = getRequest (silent.url ("/"));
    request.totalTimeoutMs = 300;
    const auto started = std::chrono::steady_clock::now();
    const auto response = performHttp (request);
    EXPECT_EQ (response.failure, HttpFailure::timeout);
    EXPECT_EQ (response.status, 0);
    // Only an upper bound, generous for a busy machine.
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (20));
}

TEST (HttpTransportTest, AnAnswerThatStallsHalfwayTimesOutAsAnError)
{
    // The true keeps the connection open after ten of the promised 1000 bytes. If it closed, this
    // would be the cut-short case with the receive failure and not a time-out.
    RawServer stalling ("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string (10, 'x'), true);
    auto request = getRequest (stalling.url ("/"));
    request.totalTimeoutMs = 300;
    const auto started = std::chrono::steady_clock::now();
    const auto response = performHttp (request);
    EXPECT_FALSE (response.succeeded());
    EXPECT_EQ (response.failure, HttpFailure::timeout);
    EXPECT_NE (response.errorText.find ("time-out"), std::string::npos);
    EXPECT_TRUE (response.body.empty());
    // Only an upper bound, generous for a busy machine.
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (20));
}

// The server started with true speaks TLS with a certificate the client has no reason to accept.
// The error text must begin with "TLS: ", and no request may have reached the server, as nothing
// is sent until the certificate has been accepted.
TEST (HttpTransportTest, AnUntrustedCertificateIsRefusedAtTheTlsStage)
{
    StandInServer server (true);
    server.reply ("/h", StandInReply { 200, "{}" });
    const auto response = performHttp (getRequest (server.baseUrl() + "/h"));
    EXPECT_EQ (response.failure, HttpFailure::tls) << response.errorText;
    EXPECT_EQ (response.errorText.rfind ("TLS: ", 0), 0u) << response.errorText;
    EXPECT_TRUE (server.requestsTo ("/h").empty());
}

TEST (HttpDownloadTest, AWholeAnswerIsMovedIntoPlaceWithProgress)
{
    StandInServer server;
    std::string content (200000, 'p');
    // One byte that differs from the rest lets the comparison at the end notice pieces written in
    // the wrong place, which a uniform body would hide.
    content[12345] = 'q';
    server.reply ("/pack", StandInReply { 200, content, "application/octet-stream" });
    const auto folder = freshFolder();
    auto request = getRequest (server.baseUrl() + "/pack");
    int64_t lastReceived = 0;
    int64_t lastTotal = 0;
    bool ordered = true;
    // Progress must not run backwards, and must not pass the total once that is known; a negative
    // total stands for an unknown length. The flag gathers the result over all calls, so one bad
    // step is enough to fail the test.
    request.keepGoing = [&] (int64_t received, int64_t total)
    {
        ordered = ordered && received >= lastReceived && (total < 0 || received <= total);
        lastReceived = received;
        lastTotal = total;
        return true;
    };
    const auto response = downloadHttpToFile (request, folder / "pack.zip");
    ASSERT_TRUE (response.succeeded()) << response.errorText;
    EXPECT_TRUE (ordered);
    EXPECT_EQ (lastReceived, static_cast<int64_t> (content.size()));
    EXPECT_EQ (lastTotal, static_cast<int64_t> (content.size()));
    EXPECT_EQ (readFileBytes (folder / "pack.zip"), content);
    // A single entry means that the partial file was renamed to the target and not copied beside
    // it.
    EXPECT_EQ (filesIn (folder), 1u);
    std::filesystem::remove_all (folder);
}

// Runs five ways of not getting the file, first into an empty folder and then over an existing
// target. In the first round nothing may be left behind; in the second the target must still read
// "old", so it may be replaced only after a whole answer.
TEST (HttpDownloadTest, AFailedOrCancelledDownloadLeavesNoFile)
{
    RawServer cutShort ("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string (50000, 'x'));
    StandInServer server;
    HoldGate held;
    // Closed before the routes are set up, so the held answer cannot run on to its end before the
    // test cancels it.
    held.close();
    replyWithDownloads (server, std::string (100000, 'p'), held);
    server.reply ("/missing", StandInReply { 404, R"({"detail": "Not found"})" });

    auto cancelledAtOnce = getRequest (server.baseUrl() + "/whole");
    cancelledAtOnce.keepGoing = [] (int64_t, int64_t) { return false; };
    // The rest of the body is held back until the download has returned.
    auto cancelledMidBody = getRequest (server.baseUrl() + "/held");
    // Agrees while nothing has arrived and refuses at the first bytes, so the cancellation falls
    // inside the body, after the status is known.
    cancelledMidBody.keepGoing = [] (int64_t received, int64_t) { return received == 0; };
    // A status of -1 means it is not checked: a download cancelled at once may or may not have
    // seen the status line. The 404 row has no transport failure, since the exchange itself
    // worked, yet its body must not become the file.
    const struct
    {
        HttpRequest request;
        HttpFailure failure;
        int status;
    } cases[] = {
        { getRequest (cutShort.url ("/pack")), HttpFailure::receive, 200 },
        { getRequest (server.baseUrl() + "/closed"), HttpFailure::receive, 200 },
        { getRequest (server.baseUrl() + "/missing"), HttpFailure::none, 404 },
        { cancelledAtOnce, HttpFailure::cancelled, -1 },
        { cancelledMidBody, HttpFailure::cancelled, 200 },
    };
    for (const bool targetExisted : { false, true })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.request.url + (targetExisted ? " over an existing file" : ""));
            const auto folder = freshFolder();
            if (targetExisted)
                writeFileBytes (folder / "pack.zip", "old");
            const auto response = downloadHttpToFile (c.request, folder / "pack.zip");
            EXPECT_EQ (response.failure, c.failure) << response.errorText;
            if (c.status >= 0)
            {
                EXPECT_EQ (response.status, c.status);
            }
            if (c.failure == HttpFailure::cancelled)
            {
                EXPECT_EQ (response.errorText.rfind ("cancelled: ", 0), 0u) << response.errorText;
            }
            EXPECT_EQ (filesIn (folder), targetExisted ? 1u : 0u);
            if (targetExisted)
            {
                EXPECT_EQ (readFileBytes (folder / "pack.zip"), "old");
            }
            std::filesystem::remove_all (folder);
        }
    // Opened after the ten downloads so that the held answer can finish. The loop uses EXPECT and
    // no ASSERT, so a failed check does not skip this line.
    held.open();
}

// Both bodies are well-formed JSON, so it is depth or size that gets them refused: 40000 nested
// lists, and an empty list padded with 33 MiB of spaces. With status 400 the unreadable body
// offers no detail, so the general message takes its place.
TEST_F (StandInServiceTest, DeepOrHugeAnswersAreRefusedWithTheUsualError)
{
    const auto deep = std::string (40000, '[') + std::string (40000, ']');
    const std::string huge = "[" + std::string (33 * 1024 * 1024, ' ') + "]";
    struct Case
    {
        int status;
        // A pointer, so that the table's rows share the two large strings and do not copy 33 MiB
        // each.
        const std::string* body;
        const char* error;
    };
    const Case cases[] = {
        { 200, &deep, "Invalid response" },
        { 200, &huge, "Invalid response" },
        { 400, &deep, "Unexpected response from server" },
        { 400, &huge, "Unexpected response from server" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        server.reply ("/v1/actions/download/7", StandInReply { c.status, *c.body });
        juce::String error;
        DownloadUrlsResult result;
        requestDownloadUrls (error, context, DownloadRequest { "7", false }, result);
        EXPECT_EQ (error, c.error);
    }
}

// Only a detail that is a string is shown to the user, as with "Name taken". An object, list or
// number gives the general message for the status: 500 has a different one from the 4xx rows.
TEST_F (StandInServiceTest, ADetailThatIsNotTextGivesTheGeneralMessage)
{
    struct Case
    {
        int status;
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        { 400, R"({"detail": {"x": [1]}})", "Unexpected response from server" },
        { 422, R"({"detail": [{"msg": "bad"}]})", "Unexpected response from server" },
        { 409, R"({"detail": 5})", "Unexpected response from server" },
        { 409, R"({"detail": "Name taken"})", "Name taken" },
        { 500, R"({"detail": {"x": 1}})", "Unexpected server error. Please try again later." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.body);
        server.reply ("/v1/x", StandInReply { c.status, c.body });
        juce::String error;
        performRequest (error, context, juce::URL (server.baseUrl() + "/v1/x"),
                        juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress), nullptr,
                        serviceCredentials);
        EXPECT_EQ (error, c.error);
    }
}

namespace
{
// Five minutes is well past the one-minute age at which a leftover part may be swept. The time
// comes from the file system's own clock, as last_write_time takes that type.
void makeOld (const std::filesystem::path& file)
{
    std::filesystem::last_write_time (file, std::filesystem::file_time_type::clock::now() - std::chrono::minutes (5));
}
} // namespace

// A worker that makes one request, to a server that never answers, until its owner asks it to exit.
class RequestingThread final : public juce::Thread
{
public:
    explicit RequestingThread (std::function<HttpResponse()> requestToMake)
        : juce::Thread ("Requesting"), makeRequest (std::move (requestToMake))
    {
    }
    // Waits without a limit until run has returned. This has to happen here and not in the base
    // class, because run uses the two members below and they are destroyed before the base
    // destructor starts.
    ~RequestingThread() override { stopThread (-1); }

    void run() override { response = makeRequest(); }

    std::function<HttpResponse()> makeRequest;
    // Written by the worker, so the owner may read it only after the thread has ended.
    HttpResponse response;
};

// Covers the ways a request notices that its thread should stop: a JUCE thread's exit flag, for
// both a service request and a bounded transfer, and then a flag named by a ThreadStopScope on a
// standard thread.
TEST (HttpTransportTest, ARequestOnAThreadAskedToExitIsCancelled)
{
    RawServer silent ("");
    // Only the exit request can end them early: every other limit is a minute away.
    const auto url = silent.url ("/");
    const std::vector<std::pair<const char*, std::function<HttpResponse()>>> requests {
        { "service request",
          [url]
          {
              auto request = makeHttpRequest (juce::URL (url),
                                              juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                                  .withConnectionTimeoutMs (60000));
              request.totalTimeoutMs = 60000;
              request.stallTimeoutMs = 60000;
              return performHttp (request);
          } },
        { "bounded transfer with its own keepGoing",
          [url]
          {
              TransferBounds bounds;
              bounds.totalTimeoutMs = 60000;
              bounds.stallTimeoutMs = 60000;
              // Keeps agreeing to go on, so the request can end early only if the thread's exit
              // flag is looked at in addition to the caller's own function.
              bounds.keepGoing = [] (int64_t, int64_t) { return true; };
              return fetchAddress (url, {}, bounds);
          } },
    };
    for (const auto& [name, makeRequest] : requests)
    {
        SCOPED_TRACE (name);
        // The server's count runs on over the cases, so each one waits for one more than it found.
        const auto before = silent.requestsReceived();
        RequestingThread thread (makeRequest);
        thread.startThread();
        // The exit request must come while the request is under way. Signalled sooner, it might
        // stop the thread before anything was sent and the test would prove less.
        ASSERT_TRUE (waitUntil ([&] { return silent.requestsReceived() == before + 1; }));
        thread.signalThreadShouldExit();
        // Half of the one-minute limits, so a thread that ends within it was stopped by the signal
        // and not by a time-out.
        EXPECT_TRUE (thread.waitForThreadToExit (30000));
        // Waits again without a limit in case the check above failed, so that the response is not
        // read while the worker may still write it.
        thread.stopThread (-1);
        EXPECT_EQ (thread.response.failure, HttpFailure::cancelled);
    }

    // A plain thread counts as asked to stop once the flag its stop scope names is set.
    std::atomic<bool> stop { false };
    HttpResponse response;
    const auto before = silent.requestsReceived();
    // Destroying a std::thread that has not been joined ends the whole process, so nothing between
    // here and the join may leave the test.
    std::thread plain (
        [&]
        {
            const ThreadStopScope stopping (stop);
            response = requests.front().second();
            // The scope is still alive and the flag stays set, so the thread goes on counting as
            // asked to stop after its request has returned.
            EXPECT_TRUE (thisThreadIsAskedToStop());
        });
    // Never an early return: the thread is always stopped and joined.
    EXPECT_TRUE (waitUntil ([&] { return silent.requestsReceived() == before + 1; }));
    EXPECT_FALSE (thisThreadIsAskedToStop());
    stop = true;
    // The join also makes the worker's write to response visible to this thread, so the read below
    // needs no lock.
    plain.join();
    EXPECT_EQ (response.failure, HttpFailure::cancelled);
}

// A server that accepts and never answers ends the request at the stall limit, long before the
// exchange's overall bound; every request the product builds carries the 10 s limit.
TEST (HttpTransportTest, AServerThatAcceptsAndNeverAnswersFailsAtTheStallLimit)
{
    RawServer silent ("");
    auto request = getRequest (silent.url ("/"));
    request.totalTimeoutMs = 600000;
    // The overall bound is ten minutes, so ending with the 300 ms text can only be the stall limit
    // at work. Both limits give the same failure value, and the text is what tells them apart.
    request.stallTimeoutMs = 300;
    const auto response = performHttp (request);
    EXPECT_EQ (response.failure, HttpFailure::timeout);
    EXPECT_EQ (response.errorText, "time-out: no data moved for 300 ms");
    EXPECT_EQ (response.status, 0);

    // The default is checked on a plain HttpRequest, then again on one built from JUCE options, so
    // neither way of making a request goes without the limit.
    EXPECT_EQ (HttpRequest().stallTimeoutMs, 10000);
    const auto built = makeHttpRequest (
        juce::URL (silent.url ("/")),
        juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress).withConnectionTimeoutMs (10000));
    EXPECT_EQ (built.connectTimeoutMs, 10000);
    EXPECT_EQ (built.stallTimeoutMs, 10000);
}

// An answer that keeps moving may take longer than the stall limit.
TEST (HttpTransportTest, ASlowAnswerThatKeepsMovingIsReadWhole)
{
    const std::string body (24, 'd');
    // The pause of 60 ms is far below the 1000 ms stall limit, so the limit has to be measured
    // from the last data that moved and not from the start of the exchange.
    RawServer slow ("HTTP/1.1 200 OK\r\nContent-Length: 24\r\n\r\n" + body, false, std::chrono::milliseconds (60));
    auto request = getRequest (slow.url ("/"));
    request.stallTimeoutMs = 1000;
    const auto response = performHttp (request);
    ASSERT_TRUE (response.succeeded()) << response.errorText;
    EXPECT_EQ (response.body, body);
}

// Repeated headers: every reader of an answer takes the first one's value.
TEST_F (StandInServiceTest, ARepeatedHeaderKeepsItsFirstValueForEveryReader)
{
    // The two names differ only in case and so are one header. StringPairArray replaces the value
    // of a key it already has, so copying the headers over one by one would leave SECOND; the
    // first value must win in both lists.
    server.reply ("/h", StandInReply { 201,
                                       "{}",
                                       "application/json",
                                       { { "Authorization", "Bearer FIRST" }, { "authorization", "Bearer SECOND" } } });
    const juce::URL url (server.baseUrl() + "/h");
    juce::StringPairArray headers;
    int status = 0;
    // The options hold pointers to the two locals above, which performWithOptions fills, so they
    // must outlive the call.
    const auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                             .withResponseHeaders (&headers)
                             .withStatusCode (&status);
    const auto response = performWithOptions (makeHttpRequest (url, options), options);
    ASSERT_TRUE (response.succeeded()) << response.errorText;
    EXPECT_EQ (response.header ("AUTHORIZATION"), "Bearer FIRST");
    EXPECT_EQ (headers["authorization"], "Bearer FIRST");
    EXPECT_EQ (headers.size(), headers.getAllKeys().size());
}

// A header that is not UTF-8 never reaches the callers' header list; the others still do.
TEST (HttpTransportTest, AHeaderThatIsNotUtf8IsLeftOutOfTheCallersHeaders)
{
    // The byte 0xff never occurs in UTF-8; it spoils the value of one header and the name of
    // another, and both must go. The two bytes at the end of X-Good are a valid é, so a filter
    // that dropped everything beyond ASCII would fail.
    RawServer server ("HTTP/1.1 201 Created\r\nAuthorization: Bearer \xe0\x9c\xff\r\nX-Bad\xff: 1\r\n"
                      "X-Good: caf\xc3\xa9\r\nContent-Length: 0\r\n\r\n");
    const juce::URL url (server.url ("/"));
    juce::StringPairArray headers;
    const auto options =
        juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress).withResponseHeaders (&headers);
    const auto response = performWithOptions (makeHttpRequest (url, options), options);
    ASSERT_TRUE (response.succeeded()) << response.errorText;
    EXPECT_FALSE (headers.containsKey ("authorization"));
    EXPECT_EQ (headers["x-good"], juce::String::fromUTF8 ("caf\xc3\xa9"));
    EXPECT_EQ (headers.size(), 2); // X-Good and Content-Length
}

// Partial downloads that killed processes left in a folder go before the first download into it in
// this process, once they are a minute old; younger ones and other files stay.
TEST (HttpDownloadTest, LeftoverPartsOfKilledDownloadsAreSwept)
{
    StandInServer server;
    server.reply ("/picture", StandInReply { 200, "png", "image/png" });
    const auto folder = freshFolder();
    const auto old = folder / "user-7.png.part-1700000000000-3";
    const auto oldOther = folder / "user-8.png.part-12-0";
    const auto young = folder / "user-9.png.part-99-1";
    const auto unrelated = folder / "notes.part-a-b";
    for (const auto& file : { old, oldOther, young, unrelated })
        writeFileBytes (file, "partial");
    makeOld (old);
    makeOld (oldOther);
    makeOld (unrelated);

    const auto response = downloadHttpToFile (getRequest (server.baseUrl() + "/picture"), folder / "user-7.png");
    ASSERT_TRUE (response.succeeded()) << response.errorText;
    EXPECT_FALSE (std::filesystem::exists (old));
    EXPECT_FALSE (std::filesystem::exists (oldOther));
    EXPECT_TRUE (std::filesystem::exists (young));
    EXPECT_TRUE (std::filesystem::exists (unrelated));
    EXPECT_EQ (readFileBytes (folder / "user-7.png"), "png");
    // With a minimum age of 0 the young part goes too, which makes the count 1. The file with
    // letters in its name is still not counted.
    EXPECT_EQ (removeLeftoverDownloadParts (folder, 0), 1);
    std::filesystem::remove_all (folder);
}

// The reader refuses a NUL byte and anything but white space after the value; a 2xx answer it
// cannot read is an error, never an empty success; an answer without a body still succeeds.
TEST_F (StandInServiceTest, TwoHundredAnswersThatAreNotJsonAreErrors)
{
    struct Case
    {
        const char* name;
        std::string body;
        const char* error;
    };
    // The lengths matter: a string built from a plain literal would stop at the NUL and leave a
    // valid object. 17 is eight characters, the NUL and eight more; 9 is the object and the NUL
    // alone.
    const Case cases[] = {
        { "object", R"({"a": 1})", "" },
        { "trailing space", "{\"a\": 1} \r\n\t", "" },
        { "empty", "", "" },
        { "NUL after the value", std::string ("{\"a\": 1}\0{\"b\": 2}", 17), "Invalid response" },
        { "NUL alone after the value", std::string ("{\"a\": 1}\0", 9), "Invalid response" },
        { "second value", R"({"a": 1} {"b": 2})", "Invalid response" },
        { "text after", R"({"a": 1} trailing)", "Invalid response" },
        { "html", "<html><body>Gateway</body></html>", "Invalid response" },
        { "deep", std::string (300, '[') + std::string (300, ']'), "Invalid response" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        server.reply ("/v1/x", StandInReply { 200, c.body });
        juce::String error;
        // Starts as text, so that finding an object afterwards proves that the request put it
        // there.
        juce::var answer ("untouched");
        performRequest (error, context, juce::URL (server.baseUrl() + "/v1/x"),
                        juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress), &answer,
                        serviceCredentials);
        EXPECT_EQ (error, c.error);
        EXPECT_EQ (answer.isObject(), juce::String (c.error).isEmpty() && ! c.body.empty());
    }
}

// Tests the reader without a server. The second argument is a size limit in bytes, so the three
// characters of "[1]" are refused at 2.
TEST (BoundedJsonTest, TheReaderRefusesWhatIsNotOneValueAndBoundsItsMemory)
{
    EXPECT_TRUE (parseBoundedJson (R"({"a": [1, "x", null]})").has_value());
    EXPECT_FALSE (parseBoundedJson (std::string ("[1]\0", 4)).has_value());
    EXPECT_FALSE (parseBoundedJson (std::string ("[\"a\0b\"]", 7)).has_value());
    EXPECT_FALSE (parseBoundedJson ("[1] [2]").has_value());
    EXPECT_FALSE (parseBoundedJson ("[1]", 2).has_value()) << "over the size limit";

    // Nested empty lists cost far more as values than as text: refused before they outgrow the bound.
    std::string lists = "[";
    // The text stays near 31 MiB, below the 33 MiB body refused earlier, so the cost of the values
    // is what counts. Each "[[]]," takes five characters and makes two lists, so there are about
    // 6.5 million pairs, or 13 million lists.
    while (lists.size() < 31 * 1024 * 1024)
        lists += "[[]],";
    // Adds a last element without a comma and then closes the outer list, so the text is valid
    // JSON and cannot be refused for its syntax.
    lists += "[]]";
    EXPECT_FALSE (parseBoundedJson (lists).has_value());

    // A large answer of ordinary records stays within it.
    std::string records = "[";
    // A record with a five-digit number takes about 164 characters, so 8 MiB holds some 51,000 of
    // them, comfortably above the 40000 checked at the end.
    for (int i = 0; records.size() < 8 * 1024 * 1024; ++i)
        records += R"({"id": ")" + std::to_string (i) + R"(", "name": "Preset number )" + std::to_string (i)
                   + R"(", "user_name": "someone", "num_likes": 12, "image_url": "https://cdn.example.com/i/)"
                   + std::to_string (i) + R"(.png", "is_bookmarked": false},)";
    // Every record ends in a comma, and JSON allows none before the closing bracket, so an empty
    // object takes the last place.
    records += "{}]";
    const auto parsed = parseBoundedJson (records);
    ASSERT_TRUE (parsed.has_value());
    EXPECT_GT (parsed->size(), 40000);
}
