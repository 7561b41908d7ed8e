/*
 * Runs an HTTP or HTTPS server on the loopback address and records what clients send to it. The
 * constructor routes GET, POST, PUT and DELETE to handle(), binds a free port and returns once the
 * listening thread runs. handle() reads the body, records the request and copies the path's
 * handler under `lock`, then runs that handler unlocked and writes its reply. Tests set replies
 * and read the records from their own threads through the same lock.
 */
#include "StandInServer.h"

#include "framework/core/Base64.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace corvane::test
{
namespace
{
std::filesystem::path makeSelfSignedCertificate()
{
    // The process id keeps apart test programs that run side by side, and the counter keeps apart
    // servers within one program.
    static std::atomic<int> counter { 0 };
    const auto folder = std::filesystem::temp_directory_path()
                        / ("corvane-standin-" + std::to_string (::getpid()) + "-" + std::to_string (counter++));
    std::filesystem::create_directories (folder);

    EVP_PKEY* key = EVP_EC_gen ("P-256");
    X509* certificate = X509_new();
    ASN1_INTEGER_set (X509_get_serialNumber (certificate), 1);
    X509_gmtime_adj (X509_getm_notBefore (certificate), 0);
    X509_gmtime_adj (X509_getm_notAfter (certificate), 3600);
    X509_set_pubkey (certificate, key);
    auto* name = X509_get_subject_name (certificate);
    X509_NAME_add_entry_by_txt (name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*> ("127.0.0.1"), -1, -1,
                                0);
    // Naming the subject as issuer and signing with the certificate's own key makes it
    // self-signed. Signing has to come after the other fields are set, because the signature
    // covers them.
    X509_set_issuer_name (certificate, name);
    X509_sign (certificate, key, EVP_sha256());

    auto* certificateFile = std::fopen ((folder / "cert.pem").c_str(), "w");
    auto* keyFile = std::fopen ((folder / "key.pem").c_str(), "w");
    if (certificateFile == nullptr || keyFile == nullptr)
        throw std::runtime_error ("cannot write the test certificate");
    PEM_write_X509 (certificateFile, certificate);
    // Without a cipher or passphrase the key is written as plain PEM, so the server can load it
    // without asking for one.
    PEM_write_PrivateKey (keyFile, key, nullptr, nullptr, 0, nullptr, nullptr);
    // Closing flushes the files, which the server opens by path as soon as this function returns.
    std::fclose (certificateFile);
    std::fclose (keyFile);
    X509_free (certificate);
    EVP_PKEY_free (key);
    return folder;
}
} // namespace

std::string RecordedRequest::header (const std::string& name) const
{
    // httplib compares header names without regard to case. A header that was not sent and one
    // sent empty both give an empty text; hasHeader tells them apart.
    const auto found = headers.find (name);
    return found == headers.end() ? std::string() : found->second;
}

StandInServer::StandInServer (bool tls) : secure (tls)
{
    if (secure)
    {
        certificateFolder = makeSelfSignedCertificate();
        server = std::make_unique<httplib::SSLServer> ((certificateFolder / "cert.pem").c_str(),
                                                       (certificateFolder / "key.pem").c_str());
    }
    else
    {
        server = std::make_unique<httplib::Server>();
    }

    const auto route = [this] (const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& reader) { handle (request, response, reader); };
    // httplib offers no content reader for GET, so handle() gets an empty one, which it calls only
    // when the request announces a body.
    server->Get (".*", [this] (const httplib::Request& request, httplib::Response& response)
                 { handle (request, response, httplib::ContentReader ({}, {})); });
    server->Post (".*", route);
    server->Put (".*", route);
    server->Delete (".*", route);

    // Binding here rather than on the thread makes the port known, and a failure throwable, before
    // the constructor returns.
    boundPort = server->bind_to_any_port ("127.0.0.1");
    if (boundPort <= 0)
        throw std::runtime_error ("the stand-in server cannot bind");
    thread = std::thread ([this] { server->listen_after_bind(); });
    // Waits until the server runs, so that even an immediate stop() in the destructor finds
    // something to stop and join() can return.
    while (! server->is_running())
        std::this_thread::yield();
}

StandInServer::~StandInServer()
{
    // stop() makes listen_after_bind return, which lets join() finish. A handler still waiting at
    // a gate delays this until it is let through.
    server->stop();
    thread.join();
    if (! certificateFolder.empty())
    {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all (certificateFolder, ignored);
    }
}

std::string StandInServer::baseUrl() const
{
    return std::string (secure ? "https" : "http") + "://127.0.0.1:" + std::to_string (boundPort);
}

void StandInServer::reply (const std::string& path, StandInReply answer)
{
    // Each request gets its own copy of the answer, so handle() may move the body out and the next
    // request still receives it whole.
    reply (path, [answer] (const RecordedRequest&) { return answer; });
}

void StandInServer::reply (const std::string& path, Handler handler)
{
    const std::lock_guard<std::mutex> guard (lock);
    // Replaces an earlier handler for the path; a request already being answered keeps the copy it
    // took.
    handlers[path] = std::move (handler);
}

std::vector<RecordedRequest> StandInServer::requests() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return received;
}

std::vector<RecordedRequest> StandInServer::requestsTo (const std::string& path) const
{
    std::vector<RecordedRequest> matching;
    // Walks the snapshot that requests() takes under the lock. Locking here as well would
    // deadlock, since std::mutex is not recursive.
    for (auto& request : requests())
        if (request.path == path)
            matching.push_back (request);
    return matching;
}

void StandInServer::handle (const httplib::Request& request, httplib::Response& response,
                            const httplib::ContentReader& reader)
{
    RecordedRequest recorded;
    recorded.method = request.method;
    recorded.path = request.path;
    recorded.target = request.target;
    recorded.headers = request.headers;
    recorded.params = request.params;
    recorded.body = request.body;
    const auto append = [&recorded] (const char* data, size_t length)
    {
        recorded.body.append (data, length);
        return true;
    };
    if (request.is_multipart_form_data())
    {
        // Parts in the order sent, each as a line naming it followed by its content.
        reader (
            [&recorded] (const httplib::MultipartFormData& part)
            {
                recorded.body += "\n--part name=\"" + part.name + "\" filename=\"" + part.filename + "\"\n";
                return true;
            },
            append);
    }
    else if (request.has_header ("Content-Length") || request.has_header ("Transfer-Encoding"))
    {
        // A request without either has no body (the stand-in must not wait for one).
        reader (append);
    }

    // The handler is copied under the lock but called after it is released, so one that waits at a
    // gate does not block other requests or the test's own calls. Recording comes first, so a test
    // can see a request arrive while its answer is still held.
    Handler handler;
    {
        const std::lock_guard<std::mutex> guard (lock);
        received.push_back (recorded);
        const auto found = handlers.find (request.path);
        if (found != handlers.end())
            handler = found->second;
    }

    StandInReply answer { 404, R"({"detail": "Not found"})" };
    if (handler)
        answer = handler (recorded);
    response.status = answer.status;
    for (const auto& [name, value] : answer.headers)
        response.set_header (name, value);
    if (answer.cutAfter)
    {
        const auto body = std::make_shared<std::string> (std::move (answer.body));
        // Limits the cut to the body: cutAfter 1000 on a 300-byte body sends 300.
        const auto sent = std::min (*answer.cutAfter, body->size());
        // The provider runs after handle() has returned, so it shares ownership of the body and
        // keeps its own copy of the passage. For a 1000-byte body cut after 400, the length
        // announced is 1000 and 400 bytes go out.
        response.set_content_provider (
            body->size(), answer.contentType,
            [body, sent, hold = answer.holdAfterCut] (size_t offset, size_t, httplib::DataSink& sink)
            {
                if (offset == 0 && sent > 0)
                    sink.write (body->data(), sent);
                if (hold)
                    hold->pass();
                return false; // the connection closes with the body unfinished
            });
    }
    else if (! answer.body.empty())
        response.set_content (answer.body, answer.contentType);
}

int unusedLocalPort()
{
    // The socket stays bound (never listening) until the process ends: connecting to it is refused,
    // and no other program running beside this one (another test's stand-in server) can take the port
    // and receive what was meant to fail. It is left without SO_REUSEADDR, so no bind can share it.
    const int socketId = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then tells which one it was.
    address.sin_port = 0;
    if (socketId < 0 || ::bind (socketId, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        throw std::runtime_error ("cannot reserve a local port");
    socklen_t length = sizeof (address);
    ::getsockname (socketId, reinterpret_cast<sockaddr*> (&address), &length);
    return ntohs (address.sin_port);
}

std::string base64Url (const std::string& bytes)
{
    // Starts from standard Base64 and changes the two characters and the padding that differ: the
    // single byte "a" encodes as "YQ==" and ends up as "YQ".
    auto text = Norvex::base64Encode (bytes.data(), bytes.size());
    for (auto& c : text)
    {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    while (! text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

std::string makeToken (const std::string& payloadJson)
{
    return base64Url (R"({"alg":"HS256","typ":"JWT"})") + "." + base64Url (payloadJson) + ".c2lnbmF0dXJl";
}
} // namespace corvane::test
