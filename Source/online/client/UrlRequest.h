#pragma once

#include "online/client/HttpTransport.h"
#include "online/client/UploadForm.h"

#include <juce_core/juce_core.h>

#include <atomic>

// Requests described the way the service code builds them, a juce::URL (address, query parameters,
// POST data) or an upload form with juce::URL::InputStreamOptions (parameter handling, request
// command, extra headers, time-out, status and response-header targets), made through the product's
// transport. The URL and the options are only read as values: nothing opens a JUCE stream.
namespace TavrelClient
{
// The whole exchange of one service request is bounded by its connection time-out plus this.
constexpr int serviceTransferTimeoutMs = 60000;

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

// The request, with its keepGoing also cancelling it once the thread that makes it is asked to stop:
// an owner that stops its worker never waits on a server that does not answer. Every request made
// below goes through it.
HttpRequest endingWithItsThread (HttpRequest request);

// The request JUCE would have sent: the parameters in the address, or form-encoded in the body when
// the options put them there; POST when there is a body, GET otherwise, unless the options name a
// command; a body without a content type in the extra headers is sent as a URL-encoded form.
HttpRequest makeHttpRequest (const juce::URL& url, const juce::URL::InputStreamOptions& options);

// The same for a multipart upload form (sent with POST unless the options name a command).
HttpRequest makeHttpRequest (const UploadForm& form, const juce::URL::InputStreamOptions& options);

// Performs the request and fills the options' status-code and response-header targets (the status
// is 0 when no answer came).
HttpResponse performWithOptions (const HttpRequest& request, const juce::URL::InputStreamOptions& options);

// True when an answer came: a whole one, or one too large to read (which callers judge like an
// answer that is not what they expect).
bool gotAnswer (const HttpResponse& response);

// The body of an answer as text when it is valid UTF-8 without NUL bytes; nothing otherwise.
std::optional<juce::String> responseText (const HttpResponse& response);
} // namespace TavrelClient
