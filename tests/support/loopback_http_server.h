// A small HTTP server on 127.0.0.1 for test fixtures (the tracker, the UPnP gateway): it listens
// at an ephemeral port and, on a thread of its own, answers the connections one after another
// with what the fixture's handler makes of the request, then closes each (one request per
// connection).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace testsupport {

struct HttpRequest {
    std::string headers; // the request line and the header lines, without the blank line
    std::string body;    // as long as its Content-Length says
};

struct HttpResponse {
    int status = 200; // 200, 404 or 500
    std::string contentType = "text/plain";
    std::string body;
};

// The value of a header of `headers` (name in lower case), without surrounding blanks and
// quotes; empty when it is missing.
std::string HttpHeaderValue(const std::string& headers, const std::string& name);

class LoopbackHttpServer {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // Listens on 127.0.0.1 at a free port; throws std::runtime_error when it cannot. `handle`
    // runs on the server's thread, once per complete request; a connection that sends no
    // complete request within two seconds is closed unanswered.
    explicit LoopbackHttpServer(Handler handle);
    // Stops serving: a request being answered is finished first.
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    std::uint16_t Port() const { return port_; }

  private:
    void Serve();
    void Answer(int connection);

    Handler handle_;
    int listener_ = -1;
    int wake_ = -1; // an eventfd the destructor signals, so the loop ends at once
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace testsupport
