#pragma once
// A remote configuration document as fetched or as cached: the text is outside input, so it is
// checked as a whole before anything reads it or it becomes the cached copy: at most a size cap,
// exactly one well-formed JSON document (UTF-8, no NUL byte anywhere, nothing after it), a JSON
// object at top level, nested no deeper than kMaxDepth.
//
// Reads look at the top-level members only, and only at a member of the expected type: an
// integer read takes a JSON integer that fits 32 bits (3.0 is not one), a bool read takes true or
// false only, a float read takes any finite number within float range. Anything else reads as
// absent, the same as a missing key, with a message saying why.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine::services {

class RemoteConfigDocument {
public:
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    static constexpr int kMaxDepth = 16;

    // Empty with `error` set when the text does not check out.
    static std::optional<RemoteConfigDocument> Parse(std::string_view text, std::string& error,
                                                     std::size_t maxBytes = kMaxBytes);

    // `mismatch`, when given, receives why a present member was not taken.
    std::optional<std::int32_t> ReadInt(std::string_view key, std::string* mismatch = nullptr) const;
    std::optional<bool> ReadBool(std::string_view key, std::string* mismatch = nullptr) const;
    std::optional<float> ReadFloat(std::string_view key, std::string* mismatch = nullptr) const;

    bool Has(std::string_view key) const { return _members.find(key) != _members.end(); }
    std::size_t Size() const { return _members.size(); }
    // The document exactly as received; this is what gets cached.
    const std::string& Text() const { return _text; }

private:
    enum class Kind { Null, Bool, Integer, Float, String, Array, Object };
    struct Member {
        Kind kind = Kind::Null;
        bool boolean = false;
        bool integerFits = false;  // an integer within int64
        std::int64_t integer = 0;
        double number = 0.0;
    };
    friend class DocumentReader;
    static const char* Describe(Kind kind);
    const Member* Find(std::string_view key) const;

    std::string _text;
    std::map<std::string, Member, std::less<>> _members;
};

}  // namespace engine::services
