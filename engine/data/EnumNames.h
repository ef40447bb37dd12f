#pragma once
// Names of an enumeration's values, for content that spells enumerations by name. Declare them
// next to the enum, in its namespace:
//   enum class FootTierType { Common, Rare, Legendary };
//   FOOTFALL_ENUM_NAMES(FootTierType, Common, Rare, Legendary)
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::data {

template <class E>
class EnumNames {
public:
    // names: the enumerators as written, comma-separated; values: the same, in the same order.
    EnumNames(std::string_view names, std::initializer_list<E> values) {
        auto it = values.begin();
        std::size_t start = 0;
        while (start <= names.size() && it != values.end()) {
            std::size_t end = names.find(',', start);
            if (end == std::string_view::npos) end = names.size();
            std::string_view n = names.substr(start, end - start);
            while (!n.empty() && (n.front() == ' ' || n.front() == '\n' || n.front() == '\t')) n.remove_prefix(1);
            while (!n.empty() && (n.back() == ' ' || n.back() == '\n' || n.back() == '\t')) n.remove_suffix(1);
            _entries.emplace_back(std::string(n), *it++);
            start = end + 1;
        }
    }
    explicit EnumNames(std::vector<std::pair<std::string, E>> entries) : _entries(std::move(entries)) {}

    const E* Find(std::string_view name) const {
        for (const auto& [n, v] : _entries)
            if (n == name) return &v;
        return nullptr;
    }
    const std::string* NameOf(E value) const {
        for (const auto& [n, v] : _entries)
            if (v == value) return &n;
        return nullptr;
    }
    const std::vector<std::pair<std::string, E>>& Entries() const { return _entries; }

private:
    std::vector<std::pair<std::string, E>> _entries;
};

}  // namespace engine::data

#define FOOTFALL_ENUM_NAMES(E, ...)                                                      \
    inline const ::engine::data::EnumNames<E>& DescribeEnum(E) {                         \
        static const ::engine::data::EnumNames<E> names = [] {                           \
            using enum E;                                                                \
            return ::engine::data::EnumNames<E>(#__VA_ARGS__, {__VA_ARGS__});            \
        }();                                                                             \
        return names;                                                                    \
    }
