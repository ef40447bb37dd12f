#pragma once
// A value handed to a device service: an analytics parameter or a field of an attribute record.
// Null stands for "no value" (an attribute record's text field left unset).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::services {

class ServiceValue {
public:
    using Data = std::variant<std::monostate, bool, std::int32_t, float, std::string>;

    ServiceValue() = default;
    ServiceValue(std::nullptr_t) {}
    ServiceValue(bool value) : _data(value) {}
    ServiceValue(std::int32_t value) : _data(value) {}
    ServiceValue(float value) : _data(value) {}
    ServiceValue(double value) : _data(static_cast<float>(value)) {}
    ServiceValue(const char* value) : _data(std::string(value)) {}
    ServiceValue(std::string_view value) : _data(std::string(value)) {}
    ServiceValue(std::string value) : _data(std::move(value)) {}

    const Data& Get() const { return _data; }
    bool IsNull() const { return std::holds_alternative<std::monostate>(_data); }
    template <class T>
    const T* As() const {
        return std::get_if<T>(&_data);
    }

    friend bool operator==(const ServiceValue&, const ServiceValue&) = default;

private:
    Data _data;
};

// One named value; lists of them keep the caller's order.
struct NamedValue {
    std::string name;
    ServiceValue value;
    friend bool operator==(const NamedValue&, const NamedValue&) = default;
};
using NamedValues = std::vector<NamedValue>;

}  // namespace engine::services
