/*
 * Turns fetched or cached text into a table of typed top-level members. Parse checks size and NUL
 * bytes, then drives DocumentReader over the text; each reader callback returns true to go on or
 * false to stop, leaving the reason in `error`. Only the kind and any bool or number value of a
 * member are kept, and the whole text is stored once everything has passed. The Read methods then
 * work from that table alone and never go back to the text.
 */
#include "engine/services/RemoteConfigDocument.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace engine::services {

// Streams the document instead of building a tree: depth is refused as soon as it is too deep,
// and only the top-level members are kept.
class DocumentReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit DocumentReader(RemoteConfigDocument& doc) : _doc(doc) {}
    std::string error;

    bool null() override { return Value({RemoteConfigDocument::Kind::Null}); }
    bool boolean(bool v) override {
        RemoteConfigDocument::Member m{RemoteConfigDocument::Kind::Bool};
        m.boolean = v;
        return Value(m);
    }
    bool number_integer(number_integer_t v) override {
        RemoteConfigDocument::Member m{RemoteConfigDocument::Kind::Integer};
        m.integerFits = true;
        m.integer = v;
        m.number = static_cast<double>(v);
        return Value(m);
    }
    // The parser reports non-negative integers here and negative ones through number_integer.
    // 9223372036854775808 is one past the int64 maximum: integerFits is false and integer stays 0,
    // but number still holds it, so a float read can take it.
    bool number_unsigned(number_unsigned_t v) override {
        RemoteConfigDocument::Member m{RemoteConfigDocument::Kind::Integer};
        m.integerFits = v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        m.integer = m.integerFits ? static_cast<std::int64_t>(v) : 0;
        m.number = static_cast<double>(v);
        return Value(m);
    }
    bool number_float(number_float_t v, const string_t&) override {
        RemoteConfigDocument::Member m{RemoteConfigDocument::Kind::Float};
        m.number = v;
        return Value(m);
    }
    // The characters are dropped: no read returns a string, and the kind is enough to explain a
    // mismatch.
    bool string(string_t&) override { return Value({RemoteConfigDocument::Kind::String}); }
    // JSON text never produces binary values; the SAX interface requires the override.
    bool binary(binary_t&) override { return Value({RemoteConfigDocument::Kind::String}); }
    bool start_object(std::size_t) override { return Open(RemoteConfigDocument::Kind::Object); }
    bool key(string_t& k) override {
        if (_depth == 1) _key = k;
        return true;
    }
    bool end_object() override {
        --_depth;
        return true;
    }
    bool start_array(std::size_t) override { return Open(RemoteConfigDocument::Kind::Array); }
    bool end_array() override {
        --_depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = std::string("malformed JSON: ") + e.what();
        return false;
    }

private:
    bool NotAnObject() {
        error = "the document is not a JSON object";
        return false;
    }
    // A value at depth 0 is the whole document, such as a bare 42, and is refused. Deeper than 1
    // it is checked for syntax but not stored. A repeated key overwrites, so {"a":1,"a":2} leaves
    // 2.
    bool Value(const RemoteConfigDocument::Member& m) {
        if (_depth == 0) return NotAnObject();
        if (_depth == 1) _doc._members[_key] = m;
        return true;
    }
    bool Open(RemoteConfigDocument::Kind kind) {
        if (_depth == 0 && kind != RemoteConfigDocument::Kind::Object) return NotAnObject();
        // Recorded before the depth goes up, while `_key` still names this member. In {"a":[1]}
        // the array is stored under "a" at depth 1, and the 1 inside it arrives at depth 2 and is
        // ignored.
        if (_depth == 1) _doc._members[_key] = RemoteConfigDocument::Member{kind};
        // The root object counts as level 1, so 16 nested containers pass and the 17th stops the
        // parse.
        if (++_depth > RemoteConfigDocument::kMaxDepth) {
            error = "the document nests deeper than " + std::to_string(RemoteConfigDocument::kMaxDepth) + " levels";
            return false;
        }
        return true;
    }

    RemoteConfigDocument& _doc;
    // Containers open now: 0 outside the root object, 1 among its members.
    int _depth = 0;
    std::string _key;
};

std::optional<RemoteConfigDocument> RemoteConfigDocument::Parse(std::string_view text, std::string& error,
                                                                std::size_t maxBytes) {
    // Checked first, so oversized text is neither scanned nor parsed.
    if (text.size() > maxBytes) {
        error = "the document is " + std::to_string(text.size()) + " bytes, more than the " + std::to_string(maxBytes) +
                " allowed";
        return std::nullopt;
    }
    // The parser takes a NUL for the end of its input, so "{...}\0junk" would pass as one
    // document; no JSON text holds a raw NUL.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        error = "the document holds a NUL byte at offset " + std::to_string(nul) + "; it must be exactly one JSON document";
        return std::nullopt;
    }
    RemoteConfigDocument doc;
    DocumentReader reader(doc);
    bool ok = false;
    try {
        // Strict by default: anything but whitespace after the closing brace fails the parse.
        ok = nlohmann::json::sax_parse(text, &reader);
    } catch (const std::exception& e) {
        // An exception leaves `ok` false, so it ends in the same refusal as a callback that
        // returned false.
        reader.error = std::string("malformed JSON: ") + e.what();
    }
    if (!ok) {
        error = reader.error.empty() ? "malformed JSON" : reader.error;
        return std::nullopt;
    }
    doc._text = std::string(text);
    return doc;
}

const char* RemoteConfigDocument::Describe(Kind kind) {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "a bool";
        case Kind::Integer: return "an integer";
        case Kind::Float: return "a fractional number";
        case Kind::String: return "a string";
        case Kind::Array: return "an array";
        case Kind::Object: return "an object";
    }
    return "a value";
}

// The pointer leads into `_members`, so it is good only as long as this document is.
const RemoteConfigDocument::Member* RemoteConfigDocument::Find(std::string_view key) const {
    auto it = _members.find(key);
    return it == _members.end() ? nullptr : &it->second;
}

namespace {
void Explain(std::string* out, std::string_view key, const char* found, const char* wanted) {
    if (out) *out = "'" + std::string(key) + "' holds " + found + ", not " + wanted;
}
}  // namespace

std::optional<std::int32_t> RemoteConfigDocument::ReadInt(std::string_view key, std::string* mismatch) const {
    const Member* m = Find(key);
    // A missing key leaves `mismatch` untouched, which lets a caller tell it from a member of the
    // wrong type.
    if (!m) return std::nullopt;
    if (m->kind != Kind::Integer) {
        Explain(mismatch, key, Describe(m->kind), "an integer");
        return std::nullopt;
    }
    // integerFits has to be tested too: an integer too large for int64 is stored as 0 and would
    // otherwise pass the range check as a real 0. 2147483648 fits int64 but is refused here.
    if (!m->integerFits || m->integer < std::numeric_limits<std::int32_t>::min() ||
        m->integer > std::numeric_limits<std::int32_t>::max()) {
        Explain(mismatch, key, "an integer beyond 32 bits", "a 32-bit integer");
        return std::nullopt;
    }
    return static_cast<std::int32_t>(m->integer);
}

std::optional<bool> RemoteConfigDocument::ReadBool(std::string_view key, std::string* mismatch) const {
    const Member* m = Find(key);
    if (!m) return std::nullopt;
    if (m->kind != Kind::Bool) {
        Explain(mismatch, key, Describe(m->kind), "a bool");
        return std::nullopt;
    }
    return m->boolean;
}

std::optional<float> RemoteConfigDocument::ReadFloat(std::string_view key, std::string* mismatch) const {
    const Member* m = Find(key);
    if (!m) return std::nullopt;
    // Integers count as numbers, so a member written 3 reads as 3.0f.
    if (m->kind != Kind::Integer && m->kind != Kind::Float) {
        Explain(mismatch, key, Describe(m->kind), "a number");
        return std::nullopt;
    }
    // Tested before the cast, because converting a double outside float's range is undefined. 1e39
    // is refused, as float ends near 3.4e38.
    if (!std::isfinite(m->number) || std::fabs(m->number) > std::numeric_limits<float>::max()) {
        Explain(mismatch, key, "a number beyond float range", "a float");
        return std::nullopt;
    }
    return static_cast<float>(m->number);
}

}  // namespace engine::services
