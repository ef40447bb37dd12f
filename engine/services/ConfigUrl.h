#pragma once
// The address of the remote configuration document: http:// or https://, a host, an optional
// port and a path. Addresses carrying user credentials are refused, so no secret sits in a
// settings file or a log line.
#include <optional>
#include <string>
#include <string_view>

namespace engine::services {

struct ConfigUrl {
    std::string scheme;  // "http" or "https"
    std::string host;    // without brackets for an IPv6 literal
    int port = 0;        // the scheme's default when not written
    std::string target;  // path and query, at least "/"

    bool Secure() const { return scheme == "https"; }
    // "scheme://host:port", as the HTTP client takes it.
    std::string Origin() const;

    // Empty with `error` set when the text is not such an address.
    static std::optional<ConfigUrl> Parse(std::string_view text, std::string& error);
};

}  // namespace engine::services
