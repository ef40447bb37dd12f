#pragma once
// The content tools' way of writing JSON: two-space indent, anything that fits in 110 columns on
// one line, keys in the order they were set, numbers as short as they read back exactly (so the
// same values always give the same text).
#include <nlohmann/json.hpp>

#include <string>

namespace footfall_content {

std::string CompactJson(const nlohmann::ordered_json& value);

}  // namespace footfall_content
