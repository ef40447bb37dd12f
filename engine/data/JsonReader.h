#pragma once
// Parses the text of a content file into a JsonNode tree with line and column on every value.
// Refuses, with one located Problem each: bad JSON, nesting deeper than the limit (64 by default),
// duplicate keys in an object and text larger than the size limit.
#include "engine/data/ContentError.h"
#include "engine/data/JsonNode.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::data {

struct JsonLimits {
    int maxDepth = 64;
    std::size_t maxBytes = 4u * 1024u * 1024u;
};

class JsonReader {
public:
    // Throws ContentError naming file.
    static JsonNode Parse(std::string_view text, const std::string& file, const JsonLimits& limits = {});
};

}  // namespace engine::data
