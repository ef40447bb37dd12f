// Plain values: curve evaluation, layer names from the physics settings, positions of the JSON
// reader, content paths.
#include "TestTypes.h"
#include "engine/data/AnimationCurve.h"
#include "engine/data/FileSource.h"
#include "engine/data/JsonReader.h"
#include "engine/data/LayerNames.h"

#include <gtest/gtest.h>

namespace datatest {
namespace {

TEST(CurveTest, TwoFlatKeysGiveSmoothstepClampedOutside) {
    const AnimationCurve c = AnimationCurve::EaseInOut();
    // Zero tangents at both ends reduce the Hermite cubic to 3p² - 2p³; at p = 0.25 that is 0.1875
    // - 0.03125 = 0.15625.
    for (float p : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) EXPECT_NEAR(c.Evaluate(p), 3 * p * p - 2 * p * p * p, 1e-6f) << p;
    EXPECT_EQ(c.Evaluate(-2.0f), 0.0f);
    EXPECT_EQ(c.Evaluate(3.0f), 1.0f);
}

TEST(CurveTest, TangentsShapeTheSegment) {
    // Slopes of 1 at both ends of (0,0)→(1,1) make the Hermite cubic the straight line.
    const AnimationCurve line({{0, 0, 0, 1}, {1, 1, 1, 0}});
    EXPECT_NEAR(line.Evaluate(0.3f), 0.3f, 1e-6f);
    // Three keys: the middle segment is evaluated between its own neighbours, scaled by its width.
    const AnimationCurve three({{0, 0, 0, 0}, {2, 10, 0, 0}, {4, 0, 0, 0}});
    EXPECT_NEAR(three.Evaluate(1.0f), 5.0f, 1e-5f);
    EXPECT_NEAR(three.Evaluate(3.0f), 5.0f, 1e-5f);
    EXPECT_EQ(three.Evaluate(2.0f), 10.0f);
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    // A lone key gives its value even before its own time.
    EXPECT_EQ(AnimationCurve({{1, 7, 0, 0}}).Evaluate(0.0f), 7.0f);
}

TEST(LayerNamesTest, BuiltInTableAndBothFileForms) {
    LayerNames builtIn;
    EXPECT_EQ(builtIn.IndexOf("Ignore Raycast"), 2);
    EXPECT_EQ(builtIn.IndexOf("UI"), 5);
    EXPECT_EQ(builtIn.IndexOf(""), -1);
    EXPECT_EQ(builtIn.IndexOf("Player"), -1);

    // In the object form the key is the index; in the array form the position is, and Player is
    // the tenth entry, hence 9.
    for (const char* text : {R"({"layers": {"0": "Default", "9": "Player"}})", R"({"layers": ["Default", "", "", "", "", "", "", "", "", "Player"]})"}) {
        LayerNames names;
        JsonNode doc = JsonReader::Parse(text, "physics.json");
        ReadContext ctx("physics.json", Types(), names);
        names.Load(doc, ctx);
        EXPECT_EQ(names.IndexOf("Player"), 9) << text;
        EXPECT_EQ(names.IndexOf("Water"), -1) << "a file's table replaces the built-in one";
    }
    LayerNames names;
    JsonNode bad = JsonReader::Parse(R"({"layers": {"40": "Far"}})", "physics.json");
    ReadContext ctx("physics.json", Types(), names);
    try {
        names.Load(bad, ctx);
        FAIL();
    } catch (const ContentError& e) {
        // The reported column is that of the value "Far", not of the key "40", which starts at
        // column 13.
        EXPECT_STREQ(e.what(), "physics.json: /layers/40: layer index must be 0..31 (line 1, column 19)");
    }
}

TEST(JsonReaderTest, PlacesEveryValueAndNamesItsPointer) {
    JsonNode doc = JsonReader::Parse("{\n  \"a\": [1, {\"b~/c\": \"é\"}],\n\t\"d\": -2.5e3\n}", "f.json");
    const JsonNode& inner = doc.Find("a")->Items()[1];
    const JsonNode& s = *inner.Find("b~/c");
    // A JSON pointer writes "~" as "~0" and "/" as "~1", so a key containing a slash is not taken
    // for two steps.
    EXPECT_EQ(s.Pointer(), "/a/1/b~0~1c");
    EXPECT_EQ(s.Line(), 2);
    EXPECT_EQ(s.Column(), 21);
    EXPECT_EQ(s.String(), "é");
    const JsonNode& d = *doc.Find("d");
    EXPECT_EQ(d.Line(), 3);
    // The leading tab counts as a single column: tab 1, "d" from 2 to 4, colon 5, space 6, and the
    // number starts at 7.
    EXPECT_EQ(d.Column(), 7);
    EXPECT_DOUBLE_EQ(d.Number(), -2500.0);
    EXPECT_EQ(doc.Find("a")->Items()[0].Integer(), 1);
}

TEST(FileSourceTest, ContentPathsStayInsideTheFolder) {
    EXPECT_EQ(FileSource::NormalizePath("templates/./a.json"), "templates/a.json");
    // "a/../../b" matters because it begins inside the folder and climbs out later, so looking at
    // the first segment alone is not enough. The others are an empty path, absolute paths, an
    // empty segment and a backslash.
    for (const char* bad : {"", "/etc/passwd", "../a.json", "a/../../b", "a//b", "a\\b", "C:/x"})
        EXPECT_FALSE(FileSource::NormalizePath(bad)) << bad;
}

}  // namespace
}  // namespace datatest
