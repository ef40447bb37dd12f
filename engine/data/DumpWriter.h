#pragma once
// Writes field values as compact JSON text for debug dumps (DumpFields).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

class DumpWriter {
public:
    void Null();
    void Bool(bool v);
    void Int(std::int64_t v);
    void Float(double v);
    void String(std::string_view v);
    void BeginArray();
    void EndArray();
    void BeginObject();
    void Key(std::string_view key);
    void EndObject();

    const std::string& Text() const { return _out; }

private:
    void Separate();
    std::string _out;
    std::vector<bool> _first;  // per open container: no element written yet
    bool _afterKey = false;
};

}  // namespace engine::data
