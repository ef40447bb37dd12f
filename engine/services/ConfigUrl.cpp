/*
 * Splits an address into scheme, host, port and target by cutting pieces off its front, and joins
 * the first three again for an HTTP client. Parse first prepares a masked copy of the text for its
 * messages, then checks characters, scheme, authority and port in turn. The first check that fails
 * ends the parse through one shared lambda, which sets the error. Nothing is decoded or
 * lower-cased, so the scheme must be written in lower case.
 */
#include "engine/services/ConfigUrl.h"

#include <cctype>

namespace engine::services {

std::string ConfigUrl::Origin() const {
    // Parse leaves a colon only in a host that was written in brackets, so a colon means they must
    // be put back: host "::1" with port 8080 gives "[::1]:8080" after the scheme.
    const bool v6 = host.find(':') != std::string::npos;
    return scheme + "://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<ConfigUrl> ConfigUrl::Parse(std::string_view text, std::string& error) {
    ConfigUrl url;
    // Error messages quote the address with any user credentials masked.
    std::string shown(text);
    // The last '@' before the path, query or fragment ends the credentials: "user:pw@h/x" is shown
    // as "***@h/x". An '@' further along belongs to the target and stays.
    if (const std::size_t start = shown.find("://"); start != std::string::npos) {
        const std::size_t end = shown.find_first_of("/?#", start + 3);
        const std::size_t at = shown.rfind('@', end == std::string::npos ? shown.size() : end);
        if (at != std::string::npos && at > start) shown.replace(start + 3, at - start - 3, "***");
    }
    const auto fail = [&](std::string why) -> std::optional<ConfigUrl> {
        error = "'" + shown + "' " + why;
        return std::nullopt;
    };
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return fail("contains a space, a control character or a non-ASCII character");

    std::string_view rest = text;
    if (rest.starts_with("http://")) {
        url.scheme = "http";
        url.port = 80;
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        url.scheme = "https";
        url.port = 443;
        rest.remove_prefix(8);
    } else {
        return fail("is not an http:// or https:// address");
    }

    // Without a path, query or fragment end is npos. substr clamps that as a length, but would
    // throw on it as a start, hence the separate test for tail.
    const std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    // Comes before the split at the colon, which would otherwise take "user:pw@h" for a host named
    // "user".
    if (authority.find('@') != std::string_view::npos) return fail("carries user credentials; put none in the address");

    std::string_view portText;
    if (authority.starts_with("[")) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return fail("has an unclosed '[' in its host");
        url.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return fail("has text after its IPv6 host");
            portText = after.substr(1);
            if (portText.empty()) return fail("has an empty port");
        }
    } else {
        const std::size_t colon = authority.find(':');
        url.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) return fail("has an empty port");
        }
    }
    if (url.host.empty()) return fail("has no host");
    for (char c : url.host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == ':' || c == '_'))
            return fail("has a character not allowed in a host name");
    if (!portText.empty()) {
        int port = 0;
        // The range test before each digit keeps port from overflowing: "700000" reaches 70000
        // after five digits and is refused at the sixth. The test after the loop catches "70000"
        // and "0".
        for (char c : portText) {
            if (!std::isdigit(static_cast<unsigned char>(c)) || port > 65535) return fail("has a port that is not 1 to 65535");
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) return fail("has a port that is not 1 to 65535");
        url.port = port;
    }

    // A fragment is not part of an HTTP request, so it is cut off. What remains gets a leading
    // slash if it has none: "?a=1" becomes "/?a=1", and nothing becomes "/".
    const std::size_t hash = tail.find('#');
    if (hash != std::string_view::npos) tail = tail.substr(0, hash);
    if (tail.empty() || tail.front() != '/') url.target = "/" + std::string(tail);
    else url.target = std::string(tail);
    return url;
}

}  // namespace engine::services
