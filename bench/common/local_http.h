// A minimal HTTP/1.1 client for the local web interfaces of the yardstick programs: one request
// per connection to 127.0.0.1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct HttpResponse {
    int status = 0;
    std::string headers; // the header lines as received
    std::string body;
};

// Sends one request and reads the whole response (the server closes the connection). Nothing
// when nobody listens on the port or the exchange fails.
std::optional<HttpResponse> HttpRequest(std::uint16_t port, const std::string& method,
                                        const std::string& target,
                                        const std::vector<std::string>& headers = {},
                                        const std::string& body = {});

// The value of header `name` (matched without regard to case), empty when absent.
std::string HeaderValue(const HttpResponse& response, const std::string& name);

} // namespace bench
