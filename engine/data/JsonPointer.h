#pragma once
// JSON pointer tokens (RFC 6901), for error messages that name where in a file something is.
#include <string>
#include <string_view>

namespace engine::data {

// key with "~" written as "~0" and "/" as "~1".
std::string PointerToken(std::string_view key);
// out + "/" + the escaped key.
inline std::string PointerChild(const std::string& pointer, std::string_view key) { return pointer + "/" + PointerToken(key); }

}  // namespace engine::data
