#pragma once
// One value of a parsed content file, with where it came from: its line and column in the file
// and its place in the tree, so any loader error can name the JSON pointer and position.
// Objects keep their members in file order (keys are unique: the reader refuses duplicates).
// A tree is immutable once JsonReader has built it; nodes point at their parents.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

class JsonNode {
public:
    enum class Kind : std::uint8_t { Null, Bool, Integer, Float, String, Array, Object };

    Kind GetKind() const { return _kind; }
    bool IsNull() const { return _kind == Kind::Null; }
    bool IsBool() const { return _kind == Kind::Bool; }
    bool IsInteger() const { return _kind == Kind::Integer; }
    bool IsNumber() const { return _kind == Kind::Integer || _kind == Kind::Float; }
    bool IsString() const { return _kind == Kind::String; }
    bool IsArray() const { return _kind == Kind::Array; }
    bool IsObject() const { return _kind == Kind::Object; }

    bool Bool() const { return _bool; }
    std::int64_t Integer() const { return _integer; }
    double Number() const { return _kind == Kind::Integer ? static_cast<double>(_integer) : _float; }
    const std::string& String() const { return _string; }

    // Array elements or object member values, in file order.
    std::size_t Size() const { return _items.size(); }
    const JsonNode& operator[](std::size_t i) const { return _items[i]; }
    const std::vector<JsonNode>& Items() const { return _items; }
    // Object member keys, parallel to Items().
    const std::string& KeyAt(std::size_t i) const { return _keys[i]; }
    const JsonNode* Find(std::string_view key) const;

    int Line() const { return _line; }
    int Column() const { return _column; }
    const JsonNode* Parent() const { return _parent; }
    // The JSON pointer of this node ("" for the document itself), e.g. "/children/2/name".
    std::string Pointer() const;

    // A short name of the kind for messages: "a number", "an object"...
    static const char* Describe(Kind kind);

private:
    friend class JsonReader;
    friend class JsonTreeBuilder;
    void Link(const JsonNode* parent, std::uint32_t index);

    Kind _kind = Kind::Null;
    bool _bool = false;
    std::int64_t _integer = 0;
    double _float = 0.0;
    std::string _string;
    std::vector<JsonNode> _items;
    std::vector<std::string> _keys;
    const JsonNode* _parent = nullptr;
    std::uint32_t _index = 0;
    int _line = 0;
    int _column = 0;
};

}  // namespace engine::data
