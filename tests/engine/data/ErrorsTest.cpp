// Malformed content: each case gives the exact problem list, names the file and the JSON pointer
// and, where known, the line and column. Nothing of a failed file is handed out.
#include "TestTypes.h"
#include "engine/data/ContentError.h"
#include "engine/data/JsonReader.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace datatest {
namespace {

// Selects which loading call of Assets a case goes through, since templates, records and scenes
// each have their own entry point and their own rules for what the top level of the file must
// hold.
enum class Load { Template, Record, Scene };

// One row of the table: the files to put in memory, what to load from them, and the full text the
// failure must carry. A new kind of content error needs only a new row, not a new test.
struct Case {
    const char* name;
    // Pairs of path and text, with paths relative to the content folder; the messages add the
    // "content/" prefix. An empty list stands for a folder without the requested file. Several
    // entries let one file refer to another or supply settings.
    std::vector<std::pair<std::string, std::string>> files;
    Load load;
    // For templates and records this is the path of the file, folder and extension included. For
    // scenes it is the bare name: "S" is reported as content/scenes/S.json.
    std::string path;
    std::string expected;  // every problem, one per line
};

// Nest(2) gives "[[]]". The casts pick the count-and-character constructor without a sign
// conversion; depth must not be negative, since it would turn into a huge count and the string
// constructor would throw.
std::string Nest(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }

// The positions follow a pattern that new rows must keep. A bad or unknown entry is located at the
// start of its value, not its key: in {"nmae": "A"} the key starts at column 2 but the message
// says column 10. A duplicate key is located at the second key itself, column 15 in its row. A
// missing "$type" or "roots" has no place of its own, so it is reported at "/" with column 1,
// where the object opens. Columns start again on each new line, as the rows with \n show.
const std::vector<Case>& Cases() {
    // In the nesting row the outer object is level 1, so the 64th bracket opens level 65; nine
    // characters precede the brackets, which gives column 9 + 64 = 73. When a referenced file
    // fails, the referring file's line comes first, saying it cannot be loaded, and the cause
    // follows with the inner file's own path and position. A cycle is found in the file that
    // closes it: loading a.json reaches b.json, whose reference back to a.json is the one
    // reported, with the whole chain from start to repeat.
    static const std::vector<Case> cases = {
        {"bad JSON", {{"templates/t.json", R"({"name": "A",})"}}, Load::Template, "templates/t.json",
         "content/templates/t.json: /: invalid JSON: syntax error while parsing object key - unexpected '}'; expected string literal (line 1, column 14)"},
        {"bad JSON deeper", {{"templates/t.json", "{\"children\": [\n  {\"name\": tru}\n]}"}}, Load::Template, "templates/t.json",
         "content/templates/t.json: /children/0: invalid JSON: syntax error while parsing value - invalid literal; last read: '\"name\": tru}' (line 2, column 15)"},
        {"nesting deeper than 64", {{"templates/t.json", "{\"name\": " + Nest(65) + "}"}}, Load::Template, "templates/t.json",
         "content/templates/t.json: /name/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0: nesting deeper than 64 levels (line 1, column 73)"},
        {"duplicate key", {{"templates/t.json", R"({"name": "A", "name": "B"})"}}, Load::Template, "templates/t.json",
         "content/templates/t.json: /name: duplicate key 'name' (line 1, column 15)"},
        {"missing file", {}, Load::Template, "templates/none.json", "content/templates/none.json: file not found"},
        {"path outside the folder", {}, Load::Template, "../secret.json", "content/../secret.json: not a content path inside the content folder"},
        {"unknown component type", {{"templates/t.json", R"({"components": [{"$type": "Nope"}]})"}}, Load::Template, "templates/t.json",
         "content/templates/t.json: /components/0/$type: unknown component type 'Nope' (line 1, column 27)"},
        {"unknown field", {{"templates/t.json", R"({"components": [{"$type": "Entity", "speed": 1}]})"}}, Load::Template, "templates/t.json",
         "content/templates/t.json: /components/0/speed: unknown field 'speed' of Entity (line 1, column 46)"},
        {"wrong value type", {{"templates/t.json", R"({"children": [{}, {}, {"components": [{"$type": "Everything", "ratio": "fast"}]}]})"}},
         Load::Template, "templates/t.json",
         "content/templates/t.json: /children/2/components/0/ratio: expected a number (line 1, column 72)"},
        {"unknown object key", {{"templates/t.json", R"({"nmae": "A"})"}}, Load::Template, "templates/t.json",
         "content/templates/t.json: /nmae: unknown key 'nmae' of an object (line 1, column 10)"},
        {"dangling reference", {{"templates/t.json", R"({"components": [{"$type": "Everything", "head": "Body/Nose"}], "children": [{"name": "Body"}]})"}},
         Load::Template, "templates/t.json",
         "content/templates/t.json: /components/0/head: no object at 'Body/Nose' (line 1, column 49)"},
        {"reference to a missing component", {{"templates/t.json", R"({"components": [{"$type": "Everything", "entity": "."}]})"}},
         Load::Template, "templates/t.json",
         "content/templates/t.json: /components/0/entity: '.' has no component of type Entity (line 1, column 51)"},
        {"ambiguous reference", {{"templates/t.json", R"({"components": [{"$type": "Everything", "head": "W"}], "children": [{"name": "W"}, {"name": "W"}]})"}},
         Load::Template, "templates/t.json",
         "content/templates/t.json: /components/0/head: 'W' is ambiguous: 2 objects there are named 'W' (give one an id) (line 1, column 49)"},
        {"duplicate id", {{"templates/t.json", R"({"children": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})"}}, Load::Template,
         "templates/t.json", "content/templates/t.json: /children/1/id: duplicate id 'x' (line 1, column 61)"},
        {"unknown id", {{"templates/t.json", R"({"components": [{"$type": "Everything", "head": "#eye"}]})"}}, Load::Template, "templates/t.json",
         "content/templates/t.json: /components/0/head: no object has the id 'eye' (line 1, column 49)"},
        {"unknown layer", {{"templates/t.json", R"({"components": [{"$type": "Everything", "layerMask": ["Default", "Lava"]}]})"}},
         Load::Template, "templates/t.json",
         "content/templates/t.json: /components/0/layerMask/1: unknown layer 'Lava' (line 1, column 66)"},
        {"tag missing from the settings",
         {{"settings/physics.json", R"({"layers": {"0": "Default"}, "tags": ["Player", "Floor"]})"},
          {"templates/t.json", R"({"tag": "Floor", "children": [{"tag": "Flor"}]})"}},
         Load::Template, "templates/t.json",
         "content/templates/t.json: /children/0/tag: unknown tag 'Flor' (not in the tags of settings/physics.json) (line 1, column 39)"},
        {"unknown enumerator", {{"templates/t.json", R"({"components": [{"$type": "Everything", "tier": "Epic"}]})"}}, Load::Template,
         "templates/t.json",
         "content/templates/t.json: /components/0/tier: expected one of Common, Rare, Legendary (line 1, column 49)"},
        {"integer out of range", {{"templates/t.json", R"({"components": [{"$type": "Everything", "count": 3000000000}]})"}}, Load::Template,
         "templates/t.json", "content/templates/t.json: /components/0/count: integer out of range (line 1, column 50)"},
        {"curve keys out of order", {{"templates/t.json", R"({"components": [{"$type": "Everything", "curve": [{"time": 1, "value": 0}, {"time": 0, "value": 1}]}]})"}},
         Load::Template, "templates/t.json",
         "content/templates/t.json: /components/0/curve/1: curve keys must be in ascending time order (line 1, column 76)"},
        {"several problems in one file",
         {{"templates/t.json", "{\"components\": [\n {\"$type\": \"Entity\", \"health\": true},\n {\"$type\": \"Ghost\"}\n]}"}},
         Load::Template, "templates/t.json",
         "content/templates/t.json: /components/0/health: expected a number (line 2, column 32)\n"
         "content/templates/t.json: /components/1/$type: unknown component type 'Ghost' (line 3, column 12)"},
        {"missing nested template", {{"templates/t.json", R"({"children": [{"template": "templates/none.json"}]})"}}, Load::Template,
         "templates/t.json", "content/templates/t.json: /children/0/template: 'templates/none.json' does not exist (line 1, column 28)"},
        {"nested template with errors",
         {{"templates/t.json", R"({"children": [{"template": "templates/bad.json"}]})"},
          {"templates/bad.json", R"({"components": [{"$type": "Entity", "health": "x"}]})"}},
         Load::Template, "templates/t.json",
         "content/templates/t.json: /children/0/template: 'templates/bad.json' cannot be loaded (line 1, column 28)\n"
         "content/templates/bad.json: /components/0/health: expected a number (line 1, column 47)"},
        {"template cycle",
         {{"templates/a.json", R"({"children": [{"template": "templates/b.json"}]})"},
          {"templates/b.json", R"({"children": [{"template": "templates/a.json"}]})"}},
         Load::Template, "templates/a.json",
         "content/templates/a.json: /children/0/template: 'templates/b.json' cannot be loaded (line 1, column 28)\n"
         "content/templates/b.json: /children/0/template: cycle: templates/a.json → templates/b.json → templates/a.json (line 1, column 28)"},
        {"override of a missing component",
         {{"templates/t.json", R"({"children": [{"template": "templates/n.json", "overrides": [{"object": ".", "components": [{"$type": "Entity"}]}]}]})"},
          {"templates/n.json", R"({"name": "N"})"}},
         Load::Template, "templates/t.json",
         "content/templates/t.json: /children/0/overrides/0/components/0/$type: 'N' has no component Entity to override (line 1, column 103)"},
        {"unknown method", {{"templates/t.json", R"({"components": [{"$type": "Button", "onClick": [{"target": ".", "method": "Fly"}]}]})"}},
         Load::Template, "templates/t.json",
         "content/templates/t.json: /components/0/onClick/0/method: unknown method 'Fly': no component of '.' has it (line 1, column 75)"},
        {"wrong argument type",
         {{"templates/t.json", R"({"components": [{"$type": "Receiver"}, {"$type": "Button", "onClick": [{"target": ".", "method": "TakeInt", "arg": "three"}]}]})"}},
         Load::Template, "templates/t.json",
         "content/templates/t.json: /components/1/onClick/0/arg: expected an int argument (line 1, column 116)"},
        {"argument missing",
         {{"templates/t.json", R"({"components": [{"$type": "Receiver"}, {"$type": "Button", "onClick": [{"target": ".", "method": "TakeText"}]}]})"}},
         Load::Template, "templates/t.json",
         "content/templates/t.json: /components/1/onClick/0/method: method 'TakeText' needs a string argument (line 1, column 98)"},
        {"record of an unknown type", {{"feet/x.json", R"({"$type": "Shoe"})"}}, Load::Record, "feet/x.json",
         "content/feet/x.json: /$type: unknown record type 'Shoe' (line 1, column 11)"},
        {"record without a type", {{"feet/x.json", R"({"ID": "x"})"}}, Load::Record, "feet/x.json",
         "content/feet/x.json: /: a record file needs \"$type\" (line 1, column 1)"},
        {"object reference in a record", {{"feet/x.json", R"({"$type": "FootData", "damageInfo": {"Owner": "."}})"}}, Load::Record,
         "feet/x.json",
         "content/feet/x.json: /damageInfo/Owner: references to objects are only allowed in templates and scenes (line 1, column 47)"},
        {"record cycle",
         {{"feet/a.json", R"({"$type": "FootData", "upgrade": "feet/b.json"})"}, {"feet/b.json", R"({"$type": "FootData", "upgrade": "feet/a.json"})"}},
         Load::Record, "feet/a.json",
         "content/feet/a.json: /upgrade: 'feet/b.json' cannot be loaded (line 1, column 34)\n"
         "content/feet/b.json: /upgrade: cycle: feet/a.json → feet/b.json → feet/a.json (line 1, column 34)"},
        {"asset path leaving the folder", {{"templates/t.json", R"({"components": [{"$type": "Everything", "foot": "../x.json"}]})"}},
         Load::Template, "templates/t.json",
         "content/templates/t.json: /components/0/foot: '../x.json' is not a content path inside the content folder (line 1, column 49)"},
        {"scene without roots", {{"scenes/S.json", R"({"objects": []})"}}, Load::Scene, "S",
         "content/scenes/S.json: /: a scene needs \"roots\" (line 1, column 1)\n"
         "content/scenes/S.json: /objects: unknown key 'objects' of a scene (line 1, column 13)"},
        {"scene reference to a missing root",
         {{"scenes/S.json", R"({"roots": [{"name": "A", "components": [{"$type": "Everything", "head": "B/C"}]}]})"}}, Load::Scene, "S",
         "content/scenes/S.json: /roots/0/components/0/head: no object at 'B/C' (line 1, column 73)"},
    };
    // The table is a function-local static, built on the first call and kept until the program
    // ends, so the returned reference and the rows taken from it stay valid for the whole loop.
    return cases;
}

// Turns a load into text that can be compared: the message of the ContentError, or a fixed marker
// on success. Each call builds its own Content, so a failure cached for one case cannot show up in
// another, even though many rows reuse the path templates/t.json. Other exception types are not
// caught here and fail the test.
std::string LoadAndReport(const Case& c) {
    Content content;
    // The files go in before the load because a settings file changes what counts as valid: with
    // tags listed, "Floor" passes and "Flor" is an error.
    for (const auto& [path, text] : c.files) content.Add(path, text);
    Assets& assets = content.Load();
    try {
        // The loaded results are dropped, since only whether the call throws matters. Records need
        // the expected C++ type at the call, and the record rows here all ask for FootData.
        switch (c.load) {
            case Load::Template: assets.LoadTemplate(c.path); break;
            case Load::Record: assets.Load<FootData>(c.path); break;
            case Load::Scene: assets.LoadScene(c.path); break;
        }
    } catch (const ContentError& e) {
        // Returning by value copies the text before the exception, which owns it, is destroyed.
        return e.what();
    }
    // Each expected text starts with "content/", so this marker can never match one, and a
    // malformed file that loads shows up as a mismatch.
    return "(loaded)";
}

// The whole text is compared, so an additional problem, a lost one or a changed order fails the
// case just as a wrong position does. EXPECT lets the remaining rows run after a mismatch, and the
// row's name tells which one it was.
TEST(ErrorsTest, EachMalformedInputGivesItsLocatedMessage) {
    for (const Case& c : Cases()) EXPECT_EQ(LoadAndReport(c), c.expected) << c.name;
}

TEST(ErrorsTest, FileOverTheSizeLimitIsRefusedUnread) {
    // Assets is built directly here, not through Content, so that the test can pass its own
    // limits.
    auto files = std::make_shared<MemoryFileSource>();
    // Well-formed JSON of 10 + 200 + 2 = 212 bytes, so size is the only thing wrong with it.
    files->Set("templates/big.json", R"({"name": ")" + std::string(200, 'x') + R"("})");
    // The second limit is the 100 bytes that the expected message repeats.
    Assets assets(files, Types(), JsonLimits{64, 100});
    try {
        assets.LoadTemplate("templates/big.json");
        // Without this line a load that succeeds would skip the catch block and the test would
        // pass without checking anything.
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        // The message has neither a JSON pointer nor a line, because the text was not parsed.
        EXPECT_STREQ(e.what(), "content/templates/big.json: file is larger than the limit of 100 bytes");
    }
}

// The cache keeps the failure itself: the same problem again, even after the file was fixed.
TEST(ErrorsTest, AFailedFileKeepsFailingWithTheSameProblem) {
    Content content;
    content.Add("templates/t.json", R"({"name": "T", "children": [{"name": "C"}], "components": [{"$type": "Entity", "health": "x"}]})");
    // Both attempts must go through this one Assets object, as the kept failure lives in its
    // cache.
    Assets& assets = content.Load();
    // The declared return type matters: with a deduced const char* the returned pointer would
    // outlive the exception that holds the text. The lambda captures by reference, so each call
    // asks the same assets again.
    const auto problem = [&]() -> std::string {
        try {
            assets.LoadTemplate("templates/t.json");
        } catch (const ContentError& e) {
            return e.what();
        }
        return "(loaded)";
    };
    const std::string first = problem();
    // Makes sure the first attempt failed for the intended reason; otherwise two equal but
    // unrelated results would satisfy the last check.
    EXPECT_NE(first.find("/components/0/health"), std::string::npos) << first;
    content.Add("templates/t.json", R"({"name": "T"})");  // a later fix is not picked up by the same cache
    // A cache that read the file again would find valid content and give "(loaded)" here.
    EXPECT_EQ(problem(), first);
}

// Tests both sides of the boundary on the reader alone. There is no enclosing object here, so
// Nest(64) is exactly 64 levels deep and Nest(65) is one too many; in the table above the object
// around the brackets takes up a level itself.
TEST(ErrorsTest, NestingOfExactlyTheLimitIsAccepted) {
    EXPECT_NO_THROW(JsonReader::Parse(Nest(64), "f.json"));
    EXPECT_THROW(JsonReader::Parse(Nest(65), "f.json"), ContentError);
}

// The file is valid and would load as FootData; the failure comes from the type the caller asks
// for. This keeps a caller from receiving an object of a different type than its template
// argument.
TEST(ErrorsTest, RecordOfAnotherTypeIsRefusedWhereItIsNamed) {
    Content content;
    content.Add("feet/a.json", R"({"$type": "FootData"})");
    // FootData is the only record type; a reference asking for another type is refused.
    struct Other {
        int x = 0;
        // Lists the type's field in the same callback style that Fields expects, so that Load can
        // be instantiated for it and the mismatch is left to be found at run time.
        static void Describe(Fields<Other>& f) { f("x", &Other::x); }
    };
    try {
        // The request names Other, while the file's "$type" says FootData.
        content.Load().Load<Other>("feet/a.json");
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        // The problem points to /$type and names both types, but has no line or column.
        EXPECT_STREQ(e.what(), "content/feet/a.json: /$type: 'feet/a.json' holds a FootData record, not Other");
    }
}

}  // namespace
}  // namespace datatest
