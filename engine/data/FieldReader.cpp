/*
 * Takes checked values out of a parsed JSON object and stops at the first fault by throwing a
 * ContentError. ReadText supplies the text, ParseObject turns it into a root object, and the other
 * methods take that root or an object below it. The reader keeps only the file name, so nodes
 * returned by Member, List and Section belong to the caller's tree and last no longer than it
 * does.
 */
#include "engine/data/FieldReader.h"

#include "engine/data/JsonPointer.h"
#include "engine/data/JsonReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine::data {

Problem ProblemAt(const std::string& file, const JsonNode& at, const std::string& message) {
    std::string pointer = at.Pointer();
    return Problem{file, pointer.empty() ? "/" : pointer, message, at.Line(), at.Column()};
}

std::string FieldReader::ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that fails to open has failbit set without eofbit and throws here; an empty file
    // opens normally and gives an empty string.
    if (!in && !in.eof()) throw std::runtime_error(file.string() + ": cannot be read");
    return text;
}

JsonNode FieldReader::ParseObject(std::string_view text) const {
    JsonNode root = JsonReader::Parse(text, _file);
    ExpectObject(root);
    return root;
}

void FieldReader::Fail(const JsonNode& at, const std::string& message) const { throw ContentError(ProblemAt(_file, at, message)); }

void FieldReader::FailMember(const JsonNode& object, std::string_view key, const std::string& message) const {
    Problem p = ProblemAt(_file, object, message);
    // Built from object.Pointer() because p.pointer already reads "/" for the root: a missing
    // "name" there gives "/name", not "//name".
    p.pointer = PointerChild(object.Pointer(), key);
    throw ContentError(std::move(p));
}

void FieldReader::ExpectObject(const JsonNode& value) const {
    if (!value.IsObject()) Fail(value, "expected an object");
}

void FieldReader::OnlyFields(const JsonNode& object, std::initializer_list<std::string_view> allowed,
                             std::span<const std::string_view> alsoAllowed) const {
    for (std::size_t i = 0; i < object.Size(); ++i) {
        const std::string& key = object.KeyAt(i);
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end() &&
            std::find(alsoAllowed.begin(), alsoAllowed.end(), key) == alsoAllowed.end())
            Fail(object[i], "unknown field");
    }
}

double FieldReader::Number(const JsonNode& object, std::string_view key, double fallback, double min, double max) const {
    const JsonNode* v = object.Find(key);
    // The fallback skips the range check, so a caller can pass a value outside min to max to
    // recognise an absent member.
    if (!v) return fallback;
    if (!v->IsNumber()) Fail(*v, "expected a number");
    const double n = v->Number();
    // Both bounds are allowed. The negated test also refuses NaN, for which n < min and n > max
    // would both be false.
    if (!(n >= min && n <= max)) Fail(*v, fmt::format("expected a number from {} to {}, got {}", min, max, n));
    return n;
}

std::int64_t FieldReader::Integer(const JsonNode& object, std::string_view key, std::int64_t fallback, std::int64_t min,
                                  std::int64_t max) const {
    const JsonNode* v = object.Find(key);
    if (!v) return fallback;
    // A whole number past int64 arrives as a float: out of range rather than "not whole".
    const bool huge = v->GetKind() == JsonNode::Kind::Float && std::trunc(v->Number()) == v->Number() &&
                      std::fabs(v->Number()) >= 9.2e18;
    // A Float node below the huge limit is refused here even if its value is whole.
    if (!v->IsInteger() && !huge) Fail(*v, "expected a whole number");
    // huge comes first so that Integer() is read only from Integer nodes. A Float of 1e19 fails
    // for any range and is reported as 10000000000000000000.
    if (huge || v->Integer() < min || v->Integer() > max)
        Fail(*v, fmt::format("expected a whole number from {} to {}, got {}", min, max,
                             huge ? fmt::format("{:.0f}", v->Number()) : std::to_string(v->Integer())));
    return v->Integer();
}

bool FieldReader::Boolean(const JsonNode& object, std::string_view key, bool fallback) const {
    const JsonNode* v = object.Find(key);
    if (!v) return fallback;
    if (!v->IsBool()) Fail(*v, "expected true or false");
    return v->Bool();
}

const JsonNode& FieldReader::Member(const JsonNode& object, std::string_view key) const {
    const JsonNode* v = object.Find(key);
    if (!v) FailMember(object, key, "missing");
    return *v;
}

std::string FieldReader::String(const JsonNode& object, std::string_view key) const {
    const JsonNode& v = Member(object, key);
    if (!v.IsString()) Fail(v, "expected a string");
    return v.String();
}

const JsonNode& FieldReader::List(const JsonNode& object, std::string_view key, const char* what) const {
    const JsonNode* v = object.Find(key);
    // Absent, wrong type and empty share one message; only the place differs, the value itself or,
    // when absent, its object.
    if (!v || !v->IsArray() || v->Size() == 0) {
        const std::string message = std::string("expected a non-empty array of ") + what;
        if (v) Fail(*v, message);
        FailMember(object, key, message);
    }
    return *v;
}

const JsonNode* FieldReader::Section(const JsonNode& object, std::string_view key) const {
    const JsonNode* v = object.Find(key);
    if (v) ExpectObject(*v);
    return v;
}

}  // namespace engine::data
