#pragma once

#include "online/client/HttpTransport.h"
#include "online/client/UploadForm.h"

#include <juce_core/juce_core.h>

// Requests described the way the service code builds them, a juce::URL (address, query parameters,
// POST data) or an upload form with juce::URL::InputStreamOptions (parameter handling, request
// command, extra headers, time-out, status and response-header targets), made through the product's
// transport. The URL and the options are only read as values: nothing opens a JUCE stream.
namespace TavrelClient
{
// The whole exchange of one service request is bounded by its connection time-out plus this.
constexpr int serviceTransferTimeoutMs = 60000;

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
