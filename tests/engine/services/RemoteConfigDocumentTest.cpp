#include "engine/services/RemoteConfigDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using engine::services::RemoteConfigDocument;

RemoteConfigDocument Parse(const std::string& text) {
    std::string error;
    auto doc = RemoteConfigDocument::Parse(text, error);
    EXPECT_TRUE(doc) << text << ": " << error;
    return doc ? *doc : *RemoteConfigDocument::Parse("{}", error);
}

TEST(RemoteConfigDocument, RefusesDocumentsThatAreNotASmallWellFormedObject) {
    struct Case {
        std::string text;
        std::string error;
    };
    const std::string deep = std::string(17, '[') + std::string(17, ']');
    const Case cases[] = {
        {"", "malformed JSON"},
        {"{\"ad_mode_inter\": 3", "malformed JSON"},
        {"{\"ad_mode_inter\": 3,}", "malformed JSON"},
        {"[1, 2]", "not a JSON object"},
        {"\"text\"", "not a JSON object"},
        {"42", "not a JSON object"},
        {"null", "not a JSON object"},
        {"{\"a\": " + deep + "}", "deeper than 16"},
        {"{\"name\": \"\xff\xfe\"}", "malformed JSON"},  // not UTF-8
        {"{} {}", "malformed JSON"},
        // Exactly one document: a NUL is not the end of the body.
        {std::string("{\"game_complete_level_prize_factor\": 100}\0junk", 46), "a NUL byte at offset 41"},
        {std::string("{}\0", 3), "a NUL byte at offset 2"},
        {std::string("{\"a\": \"x\0y\"}", 12), "a NUL byte"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(RemoteConfigDocument::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(RemoteConfigDocument, RefusesADocumentOverTheSizeCapBeforeParsingIt) {
    const std::string padded = "{\"pad\": \"" + std::string(RemoteConfigDocument::kMaxBytes, 'x') + "\"}";
    std::string error;
    EXPECT_FALSE(RemoteConfigDocument::Parse(padded, error));
    EXPECT_NE(error.find("more than the 65536 allowed"), std::string::npos) << error;

    const std::string atCap = "{\"pad\": \"" + std::string(RemoteConfigDocument::kMaxBytes - 11, 'x') + "\"}";
    ASSERT_EQ(atCap.size(), RemoteConfigDocument::kMaxBytes);
    EXPECT_TRUE(RemoteConfigDocument::Parse(atCap, error)) << error;
}

TEST(RemoteConfigDocument, KeepsTheExactTextAndNestedMembersDoNotLeakToTheTop) {
    const std::string text = "{\"ad_mode_inter\": 2, \"nested\": {\"ad_mode_game_finish\": true}}";
    const RemoteConfigDocument doc = Parse(text);
    EXPECT_EQ(doc.Text(), text);
    EXPECT_EQ(doc.Size(), 2u);
    EXPECT_FALSE(doc.ReadBool("ad_mode_game_finish"));
}

TEST(RemoteConfigDocument, ReadsAMemberOnlyWhenItHasTheExpectedType) {
    const RemoteConfigDocument doc = Parse(R"({
        "int": 3, "negative": -7, "int_as_float": 3.0, "int_text": "3", "too_big": 2147483648,
        "huge": 18446744073709551615, "flag": true, "flag_number": 1, "flag_text": "true",
        "factor": 1.5, "factor_int": 2, "factor_text": "1.5", "factor_huge": 1e39, "nothing": null,
        "list": [1], "object": {}
    })");
    struct IntCase {
        const char* key;
        std::optional<std::int32_t> value;
        const char* why;
    };
    const IntCase ints[] = {
        {"int", 3, ""},
        {"negative", -7, ""},
        {"int_as_float", std::nullopt, "holds a fractional number, not an integer"},
        {"int_text", std::nullopt, "holds a string"},
        {"too_big", std::nullopt, "beyond 32 bits"},
        {"huge", std::nullopt, "beyond 32 bits"},
        {"nothing", std::nullopt, "holds null"},
        {"list", std::nullopt, "holds an array"},
        {"missing", std::nullopt, ""},
    };
    for (const IntCase& c : ints) {
        std::string why;
        EXPECT_EQ(doc.ReadInt(c.key, &why), c.value) << c.key;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.key << ": " << why;
        if (c.value || std::string(c.key) == "missing") {
            EXPECT_TRUE(why.empty()) << c.key;
        }
    }

    EXPECT_EQ(doc.ReadBool("flag"), true);
    EXPECT_EQ(doc.ReadBool("flag_number"), std::nullopt);
    EXPECT_EQ(doc.ReadBool("flag_text"), std::nullopt);
    EXPECT_EQ(doc.ReadBool("object"), std::nullopt);

    EXPECT_EQ(doc.ReadFloat("factor"), 1.5f);
    EXPECT_EQ(doc.ReadFloat("factor_int"), 2.0f);
    EXPECT_EQ(doc.ReadFloat("factor_text"), std::nullopt);
    std::string why;
    EXPECT_EQ(doc.ReadFloat("factor_huge", &why), std::nullopt);
    EXPECT_NE(why.find("beyond float range"), std::string::npos) << why;
}

TEST(RemoteConfigDocument, TheLastOfARepeatedKeyCounts) {
    EXPECT_EQ(Parse(R"({"ad_mode_inter": 1, "ad_mode_inter": 4})").ReadInt("ad_mode_inter"), 4);
}

}  // namespace
