#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace corvane::test
{
// A server on 127.0.0.1 that answers every connection with the same raw bytes, exactly as given,
// after the request's header block; then closes the connection, or holds it open without another
// word when `holdOpen` is set or `answer` is empty (until the server ends). With an empty answer it
// is a server that accepts and never answers.
// With a `drip` pause, the answer's body (the bytes after its header block) goes one byte at a
// time with that pause before each.
class RawServer
{
public:
    explicit RawServer (std::string answerToSend, bool holdOpen = false,
                        std::chrono::milliseconds dripPause = std::chrono::milliseconds (0))
        : answer (std::move (answerToSend)), keepConnections (holdOpen || answer.empty()), drip (dripPause)
    {
        listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        if (listener < 0 || ::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
            || ::listen (listener, 8) != 0)
            throw std::runtime_error ("the raw server cannot listen");
        socklen_t length = sizeof (address);
        ::getsockname (listener, reinterpret_cast<sockaddr*> (&address), &length);
        port = ntohs (address.sin_port);
        thread = std::thread ([this] { serve(); });
    }

    ~RawServer()
    {
        stopping = true;
        thread.join();
        for (const auto held : heldConnections)
            ::close (held);
        ::close (listener);
    }

    std::string url (const std::string& path) const { return "http://127.0.0.1:" + std::to_string (port) + path; }
    // Requests whose header block has arrived so far (any thread).
    int requestsReceived() const { return requestsRead.load(); }

private:
    void serve()
    {
        while (! stopping)
        {
            pollfd waiting { listener, POLLIN, 0 };
            if (::poll (&waiting, 1, 20) <= 0)
                continue;
            const auto connection = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            readRequestHead (connection);
            requestsRead.fetch_add (1);
            sendAnswer (connection);
            if (keepConnections)
            {
                heldConnections.push_back (connection);
                continue;
            }
            ::shutdown (connection, SHUT_RDWR);
            ::close (connection);
        }
    }

    void sendAnswer (int connection) const
    {
        const auto headEnd = answer.find ("\r\n\r\n");
        const auto whole = drip.count() == 0 || headEnd == std::string::npos ? answer.size() : headEnd + 4;
        if (whole > 0)
            ::send (connection, answer.data(), whole, MSG_NOSIGNAL);
        for (auto at = whole; at < answer.size() && ! stopping; ++at)
        {
            std::this_thread::sleep_for (drip);
            ::send (connection, answer.data() + at, 1, MSG_NOSIGNAL);
        }
    }

    void readRequestHead (int connection) const
    {
        std::string head;
        char byte = 0;
        while (head.find ("\r\n\r\n") == std::string::npos && ! stopping)
        {
            pollfd waiting { connection, POLLIN, 0 };
            if (::poll (&waiting, 1, 20) <= 0)
                continue;
            if (::recv (connection, &byte, 1, 0) != 1)
                return;
            head += byte;
        }
    }

    std::string answer;
    bool keepConnections = false;
    std::chrono::milliseconds drip;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::atomic<int> requestsRead { 0 };
    std::vector<int> heldConnections;
    std::thread thread;
};
} // namespace corvane::test
