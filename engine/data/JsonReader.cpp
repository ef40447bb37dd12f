/*
 * Turns JSON text into a linked JsonNode tree by feeding it through nlohmann's SAX parser. Parse
 * checks the size, then runs the parser over TrackingIterators, which report how far it has read
 * to JsonTreeBuilder. The builder's callbacks place values and keys in the text and append values
 * to the container on top of a stack of open ones. The first failure is stored and a false return
 * stops the parser; Parse then throws it. Parent links are set last, after the tree has stopped
 * growing.
 */
#include "engine/data/JsonReader.h"

#include "engine/data/JsonPointer.h"

#include <nlohmann/json.hpp>

#include <iterator>
#include <optional>
#include <unordered_set>

namespace engine::data {
namespace {

// Hands characters to the parser and remembers how far it has read, so every parser event can
// be placed in the text.
struct TrackingIterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at = nullptr;
    // Points into the builder, so every copy the parser makes of the iterator reports to the same
    // slot.
    const char** consumed = nullptr;

    reference operator*() const { return *at; }
    TrackingIterator& operator++() {
        ++at;
        *consumed = at;
        return *this;
    }
    TrackingIterator operator++(int) {
        TrackingIterator old = *this;
        ++*this;
        return old;
    }
    friend bool operator!=(const TrackingIterator& a, const TrackingIterator& b) { return a.at != b.at; }
};

}  // namespace

class JsonTreeBuilder {
public:
    using json = nlohmann::json;

    JsonTreeBuilder(std::string_view text, const std::string& file, const JsonLimits& limits)
        : _text(text), _file(file), _limits(limits), _consumed(text.data()), _scan(text.data()), _cursor(text.data()) {}

    const char** ConsumedSlot() { return &_consumed; }
    JsonNode TakeRoot() { return std::move(_root); }
    std::optional<Problem>& Failure() { return _failure; }

    bool null() { return Value(JsonNode::Kind::Null) != nullptr; }
    bool boolean(bool v) {
        JsonNode* n = Value(JsonNode::Kind::Bool);
        if (n) n->_bool = v;
        return n != nullptr;
    }
    bool number_integer(json::number_integer_t v) {
        JsonNode* n = Value(JsonNode::Kind::Integer);
        if (n) n->_integer = v;
        return n != nullptr;
    }
    bool number_unsigned(json::number_unsigned_t v) {
        // Integers above INT64_MAX do not fit _integer, so they become Float and may lose digits:
        // 9223372036854775808 is kept as a double and IsInteger() is false for it.
        if (v > static_cast<json::number_unsigned_t>(INT64_MAX)) {
            JsonNode* n = Value(JsonNode::Kind::Float);
            if (n) n->_float = static_cast<double>(v);
            return n != nullptr;
        }
        return number_integer(static_cast<json::number_integer_t>(v));
    }
    bool number_float(json::number_float_t v, const std::string&) {
        JsonNode* n = Value(JsonNode::Kind::Float);
        if (n) n->_float = v;
        return n != nullptr;
    }
    bool string(std::string& v) {
        JsonNode* n = Value(JsonNode::Kind::String);
        if (n) n->_string = std::move(v);
        return n != nullptr;
    }
    bool binary(json::binary_t&) { return Fail("binary values are not JSON"); }
    bool start_object(std::size_t) { return Open(JsonNode::Kind::Object); }
    bool start_array(std::size_t) { return Open(JsonNode::Kind::Array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(std::string& k) {
        Locate();
        // The pointer is built from CurrentPointer plus the key, because _pendingKey does not hold
        // this key yet.
        if (!_keySets.back().insert(k).second) return Fail("duplicate key '" + k + "'", "/" + PointerToken(k));
        _pendingKey = std::move(k);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        std::string what = ex.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
        const auto colon = what.find(": ", what.find("parse error"));
        std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
        // position counts characters read, so the offending one sits at position - 1; zero stays
        // zero to avoid wrapping round.
        Advance(position > 0 ? position - 1 : 0);
        _tokenLine = _line;
        _tokenColumn = _column;
        if (!_failure) _failure = Problem{_file, CurrentPointer().empty() ? "/" : CurrentPointer(), "invalid JSON: " + detail, _tokenLine, _tokenColumn};
        return false;
    }

private:
    // Moves the line/column cursor forward to byte offset target.
    void Advance(std::size_t target) {
        // Clamped to the text, so an error at the end of input is placed there. The cursor never
        // goes back, and targets at or before it change nothing.
        const char* end = _text.data() + std::min(target, _text.size());
        while (_cursor < end) {
            const unsigned char c = static_cast<unsigned char>(*_cursor++);
            if (c == '\n') {
                ++_line;
                _column = 1;
            } else if ((c & 0xC0u) != 0x80u) {
                ++_column;  // count code points, not continuation bytes
            }
        }
    }

    // Places the token the parser has just read: it starts at the first character after the
    // previous token that is not white space or punctuation.
    void Locate() {
        // Commas, colons and closing brackets are skipped because they raise no located event of
        // their own. In {"a": 1} the key ends at offset 4, the scan skips the colon and the space,
        // and the 1 at offset 6 gets column 7.
        std::size_t at = static_cast<std::size_t>(_scan - _text.data());
        while (at < _text.size()) {
            const char c = _text[at];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ':' || c == ']' || c == '}')
                ++at;
            else
                break;
        }
        Advance(at);
        _tokenLine = _line;
        _tokenColumn = _column;
        // The parser reads one character past a number to find its end; in valid JSON that is
        // white space or punctuation, which the next scan would skip anyway.
        _scan = _consumed;
    }

    // Pointer of a value not yet added: the open containers give the path, then comes the pending
    // key or the next index. With one element already in the array under "a", the next value is
    // "/a/1".
    std::string PendingPointer() const {
        std::string out;
        for (std::size_t i = 1; i < _stack.size(); ++i) out += Segment(*_stack[i - 1]);
        if (!_stack.empty()) {
            const JsonNode& top = *_stack.back();
            out += top._kind == JsonNode::Kind::Object ? "/" + PointerToken(_pendingKey) : "/" + std::to_string(top._items.size());
        }
        return out;
    }
    // The open child of a container is its last one, so the container must have a child; each
    // container below the top of the stack does.
    static std::string Segment(const JsonNode& container) {
        if (container._kind == JsonNode::Kind::Object) return "/" + PointerToken(container._keys.back());
        return "/" + std::to_string(container._items.size() - 1);
    }

    bool Fail(std::string message, std::string pointerSuffix = {}) {
        if (!_failure) {
            std::string pointer = pointerSuffix.empty() ? PendingPointer() : CurrentPointer() + pointerSuffix;
            _failure = Problem{_file, pointer.empty() ? "/" : pointer, std::move(message), _tokenLine, _tokenColumn};
        }
        return false;
    }
    std::string CurrentPointer() const {
        std::string out;
        for (std::size_t i = 1; i < _stack.size(); ++i) out += Segment(*_stack[i - 1]);
        return out;
    }

    JsonNode* Value(JsonNode::Kind kind) {
        Locate();
        JsonNode* n;
        if (_stack.empty()) {
            if (_haveRoot) {
                Fail("invalid JSON: more than one value");
                return nullptr;
            }
            _haveRoot = true;
            n = &_root;
        } else {
            JsonNode& top = *_stack.back();
            if (top._kind == JsonNode::Kind::Object) top._keys.push_back(std::move(_pendingKey));
            top._items.emplace_back();
            n = &top._items.back();
        }
        n->_kind = kind;
        n->_line = _tokenLine;
        n->_column = _tokenColumn;
        return n;
    }

    bool Open(JsonNode::Kind kind) {
        // Checked before the push, so with the default limit 64 nested containers pass and the
        // 65th fails. Value() is not reached then, so the token is placed here.
        if (static_cast<int>(_stack.size()) >= _limits.maxDepth) {
            Locate();
            return Fail("nesting deeper than " + std::to_string(_limits.maxDepth) + " levels");
        }
        JsonNode* n = Value(kind);
        if (!n) return false;
        // The pointer stays valid while it is on the stack: only the top container's _items grow,
        // and this node lies in the _items of the one below.
        _stack.push_back(n);
        _keySets.emplace_back();
        return true;
    }
    bool Close() {
        _stack.pop_back();
        _keySets.pop_back();
        return true;
    }

    std::string_view _text;
    const std::string& _file;
    const JsonLimits& _limits;
    const char* _consumed;  // everything before this has been read by the parser
    const char* _scan = nullptr;
    const char* _cursor;
    int _line = 1;
    int _column = 1;
    int _tokenLine = 1;
    int _tokenColumn = 1;
    JsonNode _root;
    bool _haveRoot = false;
    std::vector<JsonNode*> _stack;
    std::vector<std::unordered_set<std::string>> _keySets;
    std::string _pendingKey;
    std::optional<Problem> _failure;

};

JsonNode JsonReader::Parse(std::string_view text, const std::string& file, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw ContentError(Problem{file, {}, "file is larger than the limit of " + std::to_string(limits.maxBytes) + " bytes"});
    JsonTreeBuilder builder(text, file, limits);
    TrackingIterator first{text.data(), builder.ConsumedSlot()};
    TrackingIterator last{text.data() + text.size(), builder.ConsumedSlot()};
    // strict is true, so text after the value is an error, and ignore_comments is false, so
    // comments are too.
    const bool ok = nlohmann::json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true, false);
    if (!ok || builder.Failure()) {
        if (!builder.Failure()) throw ContentError(Problem{file, {}, "invalid JSON"});
        throw ContentError(*builder.Failure());
    }
    // Moved out before linking: children point at the root's address, so links made inside the
    // builder would go stale.
    JsonNode root = builder.TakeRoot();
    root.Link(nullptr, 0);
    return root;
}

}  // namespace engine::data
