/*
 * Looks up members, names a node's place and wires up a tree. Link walks down from the root
 * storing each node's parent and index, and Pointer later climbs those same links back up, so a
 * pointer means something only after Link has run.
 */
#include "engine/data/JsonNode.h"

#include "engine/data/JsonPointer.h"

#include <algorithm>

namespace engine::data {

// Nodes that are not objects have no keys, so they give null too.
const JsonNode* JsonNode::Find(std::string_view key) const {
    for (std::size_t i = 0; i < _keys.size(); ++i)
        if (_keys[i] == key) return &_items[i];
    return nullptr;
}

namespace {
}  // namespace

std::string JsonNode::Pointer() const {
    std::vector<const JsonNode*> chain;
    // The climb gives the innermost node first, hence the reverse walk below; the root has no
    // parent, adds no token and yields "".
    for (const JsonNode* n = this; n->_parent; n = n->_parent) chain.push_back(n);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const JsonNode* n = *it;
        out += '/';
        if (n->_parent->_kind == Kind::Object)
            out += PointerToken(n->_parent->_keys[n->_index]);
        else
            out += std::to_string(n->_index);
    }
    return out;
}

const char* JsonNode::Describe(Kind kind) {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "a boolean";
        case Kind::Integer: return "an integer";
        case Kind::Float: return "a number";
        case Kind::String: return "a string";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
    }
    return "a value";
}

void JsonNode::Link(const JsonNode* parent, std::uint32_t index) {
    _parent = parent;
    _index = index;
    for (std::size_t i = 0; i < _items.size(); ++i) _items[i].Link(this, static_cast<std::uint32_t>(i));
}

}  // namespace engine::data
