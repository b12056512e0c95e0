/*
 * Serves HTTP on a kernel-chosen loopback port from one background thread, one connection at a
 * time. Serve waits on the listening socket and an eventfd; Answer reads a full request, hands its
 * headers and body to the handler and sends the response with Connection: close. The destructor
 * sets stop_ and writes the eventfd so the blocking poll wakes and the thread can be joined.
 * HttpHeaderValue is also what Answer uses to find Content-Length.
 */
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace testsupport {

namespace {

// A request's headers beyond this are not waited for.
constexpr std::size_t kMostHeaderBytes = 16384;
// This limit applies to each wait for more data, not to the whole request: a client that falls
// silent for 2 s is dropped without a reply.
constexpr int kRequestTimeoutMs = 2000;

// Any status other than 200 and 404 gets this phrase, while the status number itself is sent as
// given.
const char* ReasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    default:
        return "Internal Server Error";
    }
}

} // namespace

// Only the header keys are lowercased, so `name` must already be lowercase. The first matching
// line wins, and leading spaces and quotes and trailing CR, spaces and quotes are stripped:
// "Content-Length: 12\r" gives "12". A missing header gives "".
std::string HttpHeaderValue(const std::string& headers, const std::string& name) {
    std::istringstream lines(headers);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon);
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key != name)
            continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '"'))
            value.erase(value.begin());
        while (!value.empty() &&
               (value.back() == '\r' || value.back() == ' ' || value.back() == '"'))
            value.pop_back();
        return value;
    }
    return {};
}

LoopbackHttpServer::LoopbackHttpServer(Handler handle) : handle_(std::move(handle)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    wake_ = eventfd(0, EFD_CLOEXEC);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 0 from the zeroed address lets the kernel choose; getsockname then writes the chosen
    // port back into `address`.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || wake_ < 0 ||
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor does not run when the constructor throws, so whichever descriptors were
        // opened are closed here.
        if (listener_ >= 0)
            close(listener_);
        if (wake_ >= 0)
            close(wake_);
        throw std::runtime_error("test HTTP server: cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    // The thread starts last, after listener_, wake_ and port_ are all set.
    thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stop_ = true;
    const std::uint64_t one = 1;
    static_cast<void>(write(wake_, &one, sizeof one));
    thread_.join();
    close(listener_);
    close(wake_);
}

void LoopbackHttpServer::Serve() {
    while (!stop_) {
        pollfd waiting[2] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
        // A wake or a poll error just returns to the stop_ check. The eventfd is never read, so
        // once written it keeps poll returning until the loop ends.
        if (poll(waiting, 2, -1) <= 0 || (waiting[0].revents & POLLIN) == 0)
            continue;
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        Answer(connection);
        close(connection);
    }
}

void LoopbackHttpServer::Answer(int connection) {
    std::string request;
    std::size_t headerEnd = std::string::npos;
    std::size_t contentLength = 0;
    char buffer[4096];
    // Reads until the blank line is found and contentLength bytes follow it: with headerEnd 100
    // and Content-Length 5, the request needs 109 bytes.
    while (headerEnd == std::string::npos || request.size() < headerEnd + 4 + contentLength) {
        // Headers that have not ended within 16384 bytes drop the connection without a reply.
        if (headerEnd == std::string::npos && request.size() >= kMostHeaderBytes)
            return;
        pollfd waiting{connection, POLLIN, 0};
        if (poll(&waiting, 1, kRequestTimeoutMs) <= 0)
            return;
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(got));
        if (headerEnd == std::string::npos) {
            headerEnd = request.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                const std::string length =
                    HttpHeaderValue(request.substr(0, headerEnd), "content-length");
                contentLength = length.empty() ? 0 : std::stoul(length);
            }
        }
    }
    // The body is everything after the blank line, including any bytes sent beyond Content-Length
    // within the last read.
    const HttpRequest parsed{request.substr(0, headerEnd), request.substr(headerEnd + 4)};
    const HttpResponse response = handle_(parsed);
    const std::string reply = "HTTP/1.1 " + std::to_string(response.status) + " " +
                              ReasonOf(response.status) +
                              "\r\nContent-Type: " + response.contentType +
                              "\r\nContent-Length: " + std::to_string(response.body.size()) +
                              "\r\nConnection: close\r\n\r\n" + response.body;
    // MSG_NOSIGNAL keeps a client that already closed from raising SIGPIPE in the test process;
    // the reply is sent with a single send, and its result is not checked.
    send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
}

} // namespace testsupport
