/*
 * Loads every language's texts into nested maps, language to table to entry, and answers look-ups
 * from them. The constructor first validates the language list, then the fallback, and only then
 * reads each language's folder, since the codes serve as folder names. After that the tables stay
 * unchanged and only the selected language varies. Look-ups without a language try the selected
 * one and then the fallback.
 */
#include "engine/services/StringTables.h"

#include "engine/data/JsonPointer.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace engine::services {
namespace fs = std::filesystem;
namespace {

// Builds messages such as "languages.json: /fallback: ..."; an empty where leaves the middle part
// out. Being noreturn, it lets ReadFile end in its catch block without a return value.
[[noreturn]] void Fail(const fs::path& file, const std::string& where, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + (where.empty() ? "" : where + ": ") + what);
}

nlohmann::json ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) Fail(file, "", "cannot be read");
    try {
        // The library's parse error is not a std::runtime_error and does not name the file, so it
        // is converted below.
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        Fail(file, "", std::string("malformed JSON: ") + e.what());
    }
}

std::string Text(const fs::path& file, const nlohmann::json& node, const std::string& where) {
    if (!node.is_string()) Fail(file, where, "expected a text");
    return node.get<std::string>();
}

}  // namespace

StringTables::StringTables(const fs::path& folder) {
    const fs::path index = folder / "languages.json";
    const nlohmann::json doc = ReadFile(index);
    if (!doc.is_object()) Fail(index, "", "expected an object {\"fallback\": ..., \"languages\": [...]}");
    // Presence is tested before indexing, because operator[] on a const json requires the key to
    // exist.
    if (!doc.contains("languages") || !doc["languages"].is_array() || doc["languages"].empty())
        Fail(index, "/languages", "expected a non-empty list of languages");
    const nlohmann::json& list = doc["languages"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = "/languages/" + std::to_string(i);
        if (!list[i].is_object() || !list[i].contains("code")) Fail(index, at, "expected {\"code\": ..., \"name\": ...}");
        LanguageInfo info;
        info.code = Text(index, list[i]["code"], at + "/code");
        // The code becomes a folder name below, so separators and dots are refused; ".." cannot
        // lead out of the strings folder.
        if (info.code.empty() || info.code.find_first_of("/\\.") != std::string::npos)
            Fail(index, at + "/code", "a language code is a plain name such as \"en\"");
        info.name = list[i].contains("name") ? Text(index, list[i]["name"], at + "/name") : info.code;
        info.culture = list[i].contains("culture") ? Text(index, list[i]["culture"], at + "/culture") : std::string();
        // Checked before the language is added, so that it cannot match itself.
        if (HasLanguage(info.code)) Fail(index, at + "/code", "duplicate language '" + info.code + "'");
        _languages.push_back(info);
    }
    _fallback = doc.contains("fallback") ? Text(index, doc["fallback"], "/fallback") : _languages.front().code;
    if (!HasLanguage(_fallback)) Fail(index, "/fallback", "'" + _fallback + "' is not one of the languages");

    for (const LanguageInfo& l : _languages) {
        const fs::path dir = folder / l.code;
        if (!fs::is_directory(dir)) Fail(dir, "", "missing: every language has a folder of tables");
        Language& language = _tables[l.code];
        std::vector<fs::path> files;
        // Subfolders are not searched, and the order of the files is unspecified; the sorted maps
        // make the loaded result independent of it.
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        for (const fs::path& file : files) {
            const nlohmann::json table = ReadFile(file);
            if (!table.is_object()) Fail(file, "", "expected an object {\"entry\": \"text\", ...}");
            // "Menu.json" becomes table "Menu". Indexing creates the table even when the file
            // holds no entries, so Tables() still lists it.
            Table& entries = language[file.stem().string()];
            for (const auto& [key, value] : table.items()) entries[key] = Text(file, value, data::PointerChild("", key));
        }
    }
    // Assigned directly rather than through SelectLanguage, so loading raises no change event.
    _selected = _fallback;
}

bool StringTables::SelectLanguage(std::string_view code) {
    if (!HasLanguage(code)) return false;
    if (code == _selected) return true;
    // Stored before the event is raised, so subscribers that look up texts already get the new
    // language.
    _selected = std::string(code);
    _onSelectedLocaleChanged.Raise(_selected);
    return true;
}

// The returned view points into the stored text and stays valid as long as this object lives. A
// missing language, table or entry gives the same empty view as an empty text.
std::string_view StringTables::GetString(std::string_view language, std::string_view table, std::string_view entry) const {
    auto l = _tables.find(language);
    if (l == _tables.end()) return {};
    auto t = l->second.find(table);
    if (t == l->second.end()) return {};
    auto e = t->second.find(entry);
    return e == t->second.end() ? std::string_view() : std::string_view(e->second);
}

std::string_view StringTables::GetString(std::string_view table, std::string_view entry) const {
    const std::string_view s = GetString(_selected, table, entry);
    // An empty text counts as missing: with "de" selected and "en" as fallback, an entry that is
    // "" in "de" gives the "en" text.
    return s.empty() ? GetString(_fallback, table, entry) : s;
}

std::vector<std::string> StringTables::Tables(std::string_view language) const {
    std::vector<std::string> out;
    if (auto l = _tables.find(language); l != _tables.end())
        for (const auto& [name, table] : l->second) out.push_back(name);
    return out;
}

std::vector<std::string> StringTables::Entries(std::string_view language, std::string_view table) const {
    std::vector<std::string> out;
    if (auto l = _tables.find(language); l != _tables.end())
        if (auto t = l->second.find(table); t != l->second.end())
            for (const auto& [name, text] : t->second) out.push_back(name);
    return out;
}

}  // namespace engine::services
