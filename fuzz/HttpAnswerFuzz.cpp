// The transport's handling of what a server sends back: the input is one or more raw answers (status
// line, headers, a chunked or length-delimited body or none, redirects), separated by "\n--next--\n",
// that a stand-in on 127.0.0.1 sends one per connection and then closes. Every address goes to the
// stand-in, which the process names as its web proxy, so a redirect to any host, http or https (a
// CONNECT the stand-in answers too), never leaves the machine. The first byte chooses the method,
// the redirect limit, the answer size limit and a cancel point.
//
// The transport must never crash, hang or leak on any answer, and keeps its promises: a success has
// no error text, a status and a body within the limit (none for HEAD); a failure names its stage; a
// header's name and value are trimmed and found again ignoring case; no more requests than the
// redirect limit allows; the Authorization header reaches no other origin, and no http request
// follows an https one.

#include "online/client/HttpTransport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{
using namespace TavrelClient;

void check (bool condition)
{
    if (! condition)
        std::abort();
}

bool startsWith (const std::string& text, std::string_view prefix)
{
    return text.compare (0, prefix.size(), prefix) == 0;
}

std::string lowerCase (std::string text)
{
    for (auto& c : text)
        c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
    return text;
}

// Accepts one connection at a time on 127.0.0.1, reads the request's head (and a body its
// Content-Length announces), sends the next answer and closes. Its own thread, for the process.
class StandIn
{
public:
    StandIn()
    {
        listener = ::socket (AF_INET, SOCK_STREAM, 0);
        check (listener >= 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        check (::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0);
        check (::listen (listener, 8) == 0);
        socklen_t length = sizeof (address);
        check (::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length) == 0);
        port = ntohs (address.sin_port);
        worker = std::thread ([this] { serve(); });
    }

    ~StandIn()
    {
        stopping = true;
        worker.join();
        ::close (listener);
    }

    int getPort() const { return port; }

    void setAnswers (std::vector<std::string> next)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        answers = std::move (next);
        served = 0;
        heads.clear();
    }

    std::vector<std::string> takeHeads()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::move (heads);
    }

private:
    // Waits up to `ms` for the socket to be readable.
    static bool readable (int socket, int ms)
    {
        pollfd entry { socket, POLLIN, 0 };
        return ::poll (&entry, 1, ms) > 0;
    }

    void serve()
    {
        while (! stopping)
        {
            if (! readable (listener, 50))
                continue;
            const int connection = ::accept (listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            const auto head = readRequest (connection);
            std::string answer;
            {
                const std::lock_guard<std::mutex> lock (mutex);
                heads.push_back (head);
                if (served < answers.size())
                    answer = answers[served++];
            }
            for (size_t sent = 0; sent < answer.size();)
            {
                const auto n = ::send (connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t> (n);
            }
            ::shutdown (connection, SHUT_WR);
            // What the client still sends (a TLS greeting after a CONNECT) is read until it closes.
            char drain[4096];
            while (readable (connection, 2000) && ::recv (connection, drain, sizeof (drain), 0) > 0)
            {
            }
            ::close (connection);
        }
    }

    static std::string readRequest (int connection)
    {
        std::string request;
        char buffer[4096];
        size_t headEnd = std::string::npos;
        while (headEnd == std::string::npos && request.size() < 65536 && readable (connection, 5000))
        {
            const auto n = ::recv (connection, buffer, sizeof (buffer), 0);
            if (n <= 0)
                break;
            request.append (buffer, static_cast<size_t> (n));
            headEnd = request.find ("\r\n\r\n");
        }
        if (headEnd == std::string::npos)
            return request;
        auto head = request.substr (0, headEnd);
        size_t bodyLength = 0;
        const auto lower = lowerCase (head);
        if (const auto at = lower.find ("\r\ncontent-length:"); at != std::string::npos)
            bodyLength = std::strtoul (lower.c_str() + at + 17, nullptr, 10);
        while (request.size() < headEnd + 4 + bodyLength && readable (connection, 5000))
        {
            const auto n = ::recv (connection, buffer, sizeof (buffer), 0);
            if (n <= 0)
                break;
            request.append (buffer, static_cast<size_t> (n));
        }
        return head;
    }

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::thread worker;
    std::mutex mutex;
    std::vector<std::string> answers;
    size_t served = 0;
    std::vector<std::string> heads;
};

StandIn& standIn()
{
    static StandIn server;
    static const bool proxied = []
    {
        // Every address, whatever its host, reaches the stand-in.
        const auto proxy = "http://127.0.0.1:" + std::to_string (server.getPort());
        ::setenv ("http_proxy", proxy.c_str(), 1);
        ::setenv ("https_proxy", proxy.c_str(), 1);
        ::unsetenv ("HTTPS_PROXY");
        ::unsetenv ("ALL_PROXY");
        ::unsetenv ("all_proxy");
        ::unsetenv ("no_proxy");
        ::unsetenv ("NO_PROXY");
        return true;
    }();
    check (proxied);
    return server;
}

std::vector<std::string> splitAnswers (std::string_view text)
{
    constexpr std::string_view separator = "\n--next--\n";
    std::vector<std::string> answers;
    while (answers.size() < 8)
    {
        const auto at = text.find (separator);
        answers.emplace_back (text.substr (0, at));
        if (at == std::string_view::npos)
            break;
        text.remove_prefix (at + separator.size());
    }
    return answers;
}

// The host named by a proxy request's line ("GET http://host:port/path HTTP/1.1") or a CONNECT's
// ("CONNECT host:port HTTP/1.1"), lower-cased with its port.
std::string requestOrigin (const std::string& head)
{
    const auto lineEnd = head.find ("\r\n");
    const auto line = head.substr (0, lineEnd);
    const auto space = line.find (' ');
    if (space == std::string::npos)
        return {};
    auto target = line.substr (space + 1, line.find (' ', space + 1) - space - 1);
    if (startsWith (line, "CONNECT "))
        return "https://" + lowerCase (target);
    const auto scheme = target.find ("://");
    if (scheme == std::string::npos)
        return {};
    auto origin = lowerCase (target.substr (0, target.find ('/', scheme + 3)));
    if (origin.size() > 3 && origin.compare (origin.size() - 3, 3, ":80") == 0)
        origin.resize (origin.size() - 3);
    return origin;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    auto& server = standIn();
    const uint8_t choice = data[0];
    server.setAnswers (splitAnswers (std::string_view (reinterpret_cast<const char*> (data + 1), size - 1)));

    HttpRequest request;
    static const char* const methods[] = { "GET", "GET", "HEAD", "POST" };
    request.method = methods[choice & 3];
    if (request.method == "POST")
        request.body = "{\"q\": 1}";
    request.url = "http://service.test/start";
    request.headers = { { "Authorization", "Bearer fuzz" }, { "Content-Type", "application/json" } };
    request.maxRedirects = (choice >> 2) & 3;
    request.maxAnswerBytes = (choice & 0x10) ? 64 : 1 << 20;
    request.connectTimeoutMs = 5000;
    request.totalTimeoutMs = 20000;
    const int64_t cancelAfter = (choice & 0x20) ? 16 : -1;
    request.keepGoing = [cancelAfter] (int64_t received, int64_t) { return cancelAfter < 0 || received < cancelAfter; };

    const auto response = performHttp (request);
    if (response.succeeded())
    {
        check (response.errorText.empty());
        check (response.status >= 100 && response.status <= 999);
        check (static_cast<int64_t> (response.body.size()) <= request.maxAnswerBytes);
        check (! response.finalUrl.empty());
    }
    else
    {
        check (! response.errorText.empty());
        check (response.errorText.find (": ") != std::string::npos);
    }
    for (const auto& header : response.headers)
    {
        const auto& name = header.first;
        check (name.find (':') == std::string::npos);
        for (const auto& text : { name, header.second })
            check (text.empty()
                   || (! std::isspace (static_cast<unsigned char> (text.front()))
                       && ! std::isspace (static_cast<unsigned char> (text.back()))));
        const auto found = response.header (lowerCase (name));
        check (found.has_value());
        const auto first =
            std::find_if (response.headers.begin(), response.headers.end(),
                          [&name] (const auto& other) { return lowerCase (other.first) == lowerCase (name); });
        check (*found == first->second);
    }

    // What reached the stand-in: at most one request per allowed hop; the credentials only to the
    // first origin; never http after https.
    const auto heads = server.takeHeads();
    check (heads.size() <= static_cast<size_t> (request.maxRedirects) + 1);
    bool wentSecure = false;
    for (const auto& head : heads)
    {
        const auto origin = requestOrigin (head);
        const bool secure = startsWith (origin, "https://");
        check (! (wentSecure && ! secure && ! origin.empty()));
        wentSecure = wentSecure || secure;
        const bool firstOrigin = origin == "http://service.test";
        if (! firstOrigin && ! secure)
            check (lowerCase (head).find ("\r\nauthorization:") == std::string::npos);
    }

    // The header text reader on the answers' bytes, and the redirect rule on each Location seen.
    for (const auto& [name, value] :
         parseHeaderLines (std::string (reinterpret_cast<const char*> (data + 1), size - 1)))
        check (name.find (':') == std::string::npos);
    if (const auto location = response.header ("location"))
    {
        std::string refusal;
        if (const auto next = nextRedirect (request, response.status, *location, refusal))
        {
            check (refusal.empty());
            check (startsWith (lowerCase (next->url), "http:") || startsWith (lowerCase (next->url), "https:"));
        }
    }
    return 0;
}
