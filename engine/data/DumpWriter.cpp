/*
 * Appends JSON text to one string as values arrive, with no tree in between. Separate runs before
 * each value and key and decides on the comma, from a stack with one flag per open container and a
 * flag set after a key. Callers must pair every Begin with its End and, inside an object, write a
 * Key before each value.
 */
#include "engine/data/DumpWriter.h"

#include <cmath>
#include <cstdio>

namespace engine::data {

void DumpWriter::Separate() {
    // A value after a key follows the colon directly; the comma was settled when the key was
    // written.
    if (_afterKey) {
        _afterKey = false;
        return;
    }
    if (!_first.empty()) {
        if (!_first.back()) _out += ',';
        _first.back() = false;
    }
}

void DumpWriter::Null() {
    Separate();
    _out += "null";
}

void DumpWriter::Bool(bool v) {
    Separate();
    _out += v ? "true" : "false";
}

void DumpWriter::Int(std::int64_t v) {
    Separate();
    _out += std::to_string(v);
}

void DumpWriter::Float(double v) {
    Separate();
    if (!std::isfinite(v)) {
        _out += "null";
        return;
    }
    char buf[32];
    // Nine significant digits are enough to restore any float: 0.1f prints as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", v);
    _out += buf;
}

void DumpWriter::String(std::string_view v) {
    Separate();
    _out += '"';
    for (char c : v) {
        switch (c) {
            case '"': _out += "\\\""; break;
            case '\\': _out += "\\\\"; break;
            case '\n': _out += "\\n"; break;
            case '\t': _out += "\\t"; break;
            case '\r': _out += "\\r"; break;
            default:
                // The cast keeps UTF-8 bytes of 0x80 and above, negative where char is signed,
                // from being taken for control characters.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                    _out += buf;
                } else {
                    _out += c;
                }
        }
    }
    _out += '"';
}

void DumpWriter::BeginArray() {
    Separate();
    _out += '[';
    _first.push_back(true);
}

void DumpWriter::EndArray() {
    _out += ']';
    _first.pop_back();
}

void DumpWriter::BeginObject() {
    Separate();
    _out += '{';
    _first.push_back(true);
}

void DumpWriter::Key(std::string_view key) {
    String(key);
    _out += ':';
    _afterKey = true;
}

void DumpWriter::EndObject() {
    _out += '}';
    _first.pop_back();
}

}  // namespace engine::data
