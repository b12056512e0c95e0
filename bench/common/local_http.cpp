/*
 * Sends one request per fresh loopback TCP connection, reads until Complete judges the response
 * whole or the server closes, then splits out the status, header text and body, and joins a
 * chunked body into one. HeaderValue scans the raw header text, and HttpRequest uses it too, to
 * spot a chunked Transfer-Encoding. The Socket holder closes the descriptor on every early return.
 */
#include "common/local_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace bench {

namespace {

// Closes a socket when it goes out of scope.
struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Loops because send may write only part of the text; MSG_NOSIGNAL turns a closed peer into a
// failed send instead of a SIGPIPE that would end the process.
bool SendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// True once `received` holds a whole response: its headers and the body they announce.
bool Complete(const std::string& received) {
    // Headers are lowercased, and 17 is the length of "\r\ncontent-length:"; the leading CRLF
    // means the status line can never match. Example: "HTTP/1.1 200 OK\r\nContent-Length:
    // 5\r\n\r\nhello" has 5 body bytes after the blank line, so it is complete.
    const std::size_t end = received.find("\r\n\r\n");
    if (end == std::string::npos)
        return false;
    const std::string headers = Lower(received.substr(0, end));
    const std::size_t length = headers.find("\r\ncontent-length:");
    if (length != std::string::npos)
        return received.size() - (end + 4) >=
               std::strtoul(headers.c_str() + length + 17, nullptr, 10);
    if (headers.find("\r\ntransfer-encoding: chunked") != std::string::npos)
        return received.ends_with("\r\n0\r\n\r\n");
    return false; // read until the server closes
}

} // namespace

std::optional<HttpResponse> HttpRequest(std::uint16_t port, const std::string& method,
                                        const std::string& target,
                                        const std::vector<std::string>& headers,
                                        const std::string& body) {
    // SOCK_CLOEXEC keeps this descriptor from being inherited by programs that ChildProcess execs
    // meanwhile.
    Socket socket{::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (socket.fd < 0)
        return std::nullopt;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return std::nullopt;
    std::string request = method + " " + target +
                          " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nConnection: close\r\n";
    for (const std::string& header : headers)
        request += header + "\r\n";
    // A POST always states its length, "Content-Length: 0" when the body is empty.
    if (!body.empty() || method == "POST")
        request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;
    if (!SendAll(socket.fd, request))
        return std::nullopt;
    // Some servers keep the connection open after the response despite "Connection: close":
    // the response ends where its length says, or at the last chunk, or when the server closes.
    timeval patience{5, 0};
    ::setsockopt(socket.fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    std::string received;
    char buffer[65536];
    // recv fails with an error, not 0, once the 5 s receive timeout passes with no data, so a
    // server that goes silent gives nothing rather than a partial response.
    while (!Complete(received)) {
        const ssize_t n = ::recv(socket.fd, buffer, sizeof buffer, 0);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t end = received.find("\r\n\r\n");
    if (end == std::string::npos || received.compare(0, 5, "HTTP/") != 0)
        return std::nullopt;
    HttpResponse response;
    const std::size_t space = received.find(' ');
    // The status is the number after the first space: "HTTP/1.1 409 Conflict" gives 409.
    response.status = std::atoi(received.c_str() + space + 1);
    response.headers = received.substr(0, end);
    response.body = received.substr(end + 4);
    if (Lower(HeaderValue(response, "Transfer-Encoding")) == "chunked") {
        // Joined into one body: sizes in hexadecimal, each on its own line, 0 at the end.
        std::string joined;
        std::size_t at = 0;
        while (at < response.body.size()) {
            const std::size_t lineEnd = response.body.find("\r\n", at);
            if (lineEnd == std::string::npos)
                break;
            // Example: body "5\r\nhello\r\n0\r\n\r\n" gives size 5 from "5", appends "hello", and
            // moves at to 1+2+5+2 = 10, where the size 0 ends the loop.
            const std::size_t size =
                std::strtoul(response.body.substr(at, lineEnd - at).c_str(), nullptr, 16);
            if (size == 0)
                break;
            joined += response.body.substr(lineEnd + 2, size);
            at = lineEnd + 2 + size + 2;
        }
        response.body = joined;
    }
    return response;
}

// getline splits at LF only, so each line keeps its CR, which is trimmed below together with
// trailing spaces; the first matching line wins.
std::string HeaderValue(const HttpResponse& response, const std::string& name) {
    std::istringstream lines(response.headers);
    std::string line;
    const std::string wanted = Lower(name) + ":";
    while (std::getline(lines, line)) {
        if (Lower(line.substr(0, wanted.size())) != wanted)
            continue;
        std::string value = line.substr(wanted.size());
        // When the value is all spaces, find_first_not_of gives npos and erase clears the whole
        // string.
        value.erase(0, value.find_first_not_of(' '));
        while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
            value.pop_back();
        return value;
    }
    return {};
}

} // namespace bench
