#pragma once

#include "support/HoldGate.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace corvane::test
{
// One request as the stand-in received it. A multipart form's body is recorded as its parts in
// order, each a line '--part name="..." filename="..."' followed by the part's bytes.
struct RecordedRequest
{
    std::string method;
    std::string path;
    std::string target; // path and query as sent
    std::string body;
    httplib::Headers headers;
    httplib::Params params;

    bool hasHeader (const std::string& name) const { return headers.find (name) != headers.end(); }
    std::string header (const std::string& name) const;
};

struct StandInReply
{
    StandInReply (int statusToUse = 200, std::string bodyToUse = {}, std::string contentTypeToUse = "application/json",
                  std::vector<std::pair<std::string, std::string>> headersToUse = {})
        : status (statusToUse), body (std::move (bodyToUse)), contentType (std::move (contentTypeToUse)),
          headers (std::move (headersToUse))
    {
    }

    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the answer announces the whole body's length but sends only this many of its bytes,
    // then waits at `holdAfterCut` (when given) and closes the connection.
    std::optional<size_t> cutAfter;
    std::optional<HoldGate::Passage> holdAfterCut;
};

// A stand-in for the exchange service on 127.0.0.1 at a free port, on its own thread. Each path
// answers with its reply (404 with a "detail" otherwise); every request is recorded. With `tls`
// it serves https with a self-signed certificate made for the test.
class StandInServer
{
public:
    using Handler = std::function<StandInReply (const RecordedRequest&)>;

    explicit StandInServer (bool tls = false);
    ~StandInServer();
    StandInServer (const StandInServer&) = delete;
    StandInServer& operator= (const StandInServer&) = delete;

    int port() const { return boundPort; }
    // "http://127.0.0.1:port" (https with tls).
    std::string baseUrl() const;

    void reply (const std::string& path, StandInReply answer);
    void reply (const std::string& path, Handler handler);

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo (const std::string& path) const;

private:
    void handle (const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader);

    bool secure;
    std::filesystem::path certificateFolder;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int boundPort = 0;
    mutable std::mutex lock;
    std::map<std::string, Handler> handlers;
    std::vector<RecordedRequest> received;
};

// Keeps the stand-in's answers waiting while closed (see HoldGate): handlers call pass.
using AnswerGate = HoldGate;

// The bytes of one part of a multipart body as the stand-in records it, or nothing when the part was
// not sent.
inline std::optional<std::string> partOf (const std::string& body, const std::string& name)
{
    const auto header = "\n--part name=\"" + name + "\"";
    const auto start = body.find (header);
    if (start == std::string::npos)
        return std::nullopt;
    const auto bytes = body.find ('\n', start + 1) + 1;
    const auto end = body.find ("\n--part name=", bytes);
    return body.substr (bytes, end == std::string::npos ? std::string::npos : end - bytes);
}

// A closed port on 127.0.0.1, kept for this process alone until it ends (connections are refused).
int unusedLocalPort();

// A JSON Web Token with this payload text (header and signature are placeholders).
std::string makeToken (const std::string& payloadJson);
// base64url without padding.
std::string base64Url (const std::string& bytes);
} // namespace corvane::test
