// Sound descriptions that cannot be used are refused with the file, the JSON pointer and the line
// of the problem, as templates are; a folder load keeps what the library had.
#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/data/ContentError.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine::audio {
namespace {

// Loads the text under a fixed clip name and file name, then rebuilds the first reported problem
// as "file: pointer: message". A problem at the root has the pointer "/", which is dropped, so [1,
// 2] gives "content/audio/kick.json: expected an object". Text that loads without complaint
// returns "(no error)", which matches no expected message and so fails the caller's comparison.
std::string ErrorOf(const std::string& text) {
    try {
        AudioClipLoader::FromText(text, "kick", "content/audio/kick.json");
    } catch (const data::ContentError& e) {
        const data::Problem& p = e.Problems().at(0);
        // Checked here so that every text passed to ErrorOf, broken JSON and missing fields
        // included, must also report a line. The check is non-fatal: the message is still returned
        // and compared.
        EXPECT_GT(p.line, 0) << text << ": no line for " << e.what();
        return p.file + ": " + (p.pointer == "/" ? "" : p.pointer + ": ") + p.message;
    }
    return "(no error)";
}

struct BadCase {
    std::string json;
    const char* message;  // the whole what(), after the file name
};

TEST(AudioDescription, ErrorsNameTheFileAndTheJsonPointer) {
    // The inside of a music object, without its braces: 16 steps and one instrument, "lead". Cases
    // put "{" before it and their own tracks after it, so what is refused lies in the tracks.
    const std::string music = R"("type": "music", "steps": 16, "instruments": {"lead": {"wave": "sine"}})";
    // Pointers count array entries from 0 but note tokens count from 1: a fault in the second
    // layer is at /layers/1, while H4, third in "C4 . H4 .", is token 3. That row has 4 steps,
    // which divide 16, so only the note is at fault; "C4 . ." has 3, and 16 % 3 leaves 1. The
    // large seed is 2^64 - 1, which a double cannot hold; the message prints the nearest one,
    // 2^64.
    const BadCase cases[] = {
        {R"({"type": "effect", "envelope": {"attack": "slow"}})", "/envelope/attack: expected a number"},
        {R"({"type": "effect", "envelope": {"atack": 0.1}})", "/envelope/atack: unknown field"},
        {R"({"type": "effect", "wave": "sqare"})", "/wave: expected one of square, saw, sine, triangle, noise"},
        {R"({"type": "effect", "frequency": {"start": -5}})", "/frequency/start: expected a number from 1 to 20000, got -5"},
        {R"({"type": "effect", "envelope": {"sustain": 0, "decay": 0}})",
         "/envelope: the sound has no length (attack + sustain + decay is 0)"},
        {R"({"type": "effect", "layers": [{"wave": "sine"}, {"envelope": {"decay": true}}]})",
         "/layers/1/envelope/decay: expected a number"},
        {R"({"type": "effect", "layers": [{"wave": "sine"}], "wave": "saw"})", "/wave: unknown field"},
        {R"({"type": "effect", "layers": []})", "/layers: expected a non-empty array of layers"},
        {R"({"type": "effect", "seed": 1.5})", "/seed: expected a whole number"},
        {R"({"type": "effect", "seed": 18446744073709551615})",
         "/seed: expected a whole number from 0 to 9223372036854775807, got 18446744073709551616"},
        {R"({"wave": "sine"})", "/type: missing"},
        {R"({"type": "song"})", "/type: expected \"effect\" or \"music\", got \"song\""},
        {R"([1, 2])", "expected an object"},
        {R"({"type": "music", "steps": 16, "instruments": {"lead": {"envelope": {"attack": "x"}}}, "tracks": []})",
         "/instruments/lead/envelope/attack: expected a number"},
        {("{" + music + R"(, "tracks": [{"instrument": "piano", "notes": "C4"}]})"),
         "/tracks/0/instrument: no instrument named \"piano\""},
        {("{" + music + R"(, "tracks": [{"instrument": "lead", "notes": "C4 . H4 ."}]})"),
         "/tracks/0/notes: token 3 (\"H4\"): \"H4\" is not a note (A4, C#5, Bb3...), \".\", \"-\" or \"x\""},
        {("{" + music + R"(, "tracks": [{"instrument": "lead", "notes": "C4+Q2 . . ."}]})"),
         "/tracks/0/notes: token 1 (\"C4+Q2\"): \"Q2\" is not a note (A4, C#5, Bb3...), \".\", \"-\" or \"x\""},
        {("{" + music + R"(, "tracks": [{"instrument": "lead", "notes": "C4 . - ."}]})"),
         "/tracks/0/notes: token 3 (\"-\"): nothing to hold"},
        {("{" + music + R"(, "tracks": [{"instrument": "lead", "notes": "C4 . ."}]})"),
         "/tracks/0/notes: 3 steps do not divide the piece's 16 steps"},
        {("{" + music + R"(, "tracks": [{"instrument": "lead", "notes": "C4", "velocity": 1}]})"),
         "/tracks/0/velocity: unknown field"},
        {R"({"type": "music", "steps": 3.5, "tracks": []})", "/steps: expected a whole number"},
        {("{" + music + R"(, "tracks": []})"), "/tracks: expected a non-empty array of tracks"},
    };
    // The comparison is on the full text, so rewording a loader message means changing its row
    // here.
    for (const BadCase& c : cases)
        EXPECT_EQ(ErrorOf(c.json), std::string("content/audio/kick.json: ") + c.message) << c.json;
}

TEST(AudioDescription, UnreadableFilesAndBrokenJsonNameTheFile) {
    // rfind with position 0 can match only at the start, so this is a prefix test. What follows
    // the prefix is left open, so the parser's own wording can change without failing the test.
    EXPECT_EQ(ErrorOf("{\"type\": \"effect\",, }").rfind("content/audio/kick.json: invalid JSON: ", 0), 0u);
    try {
        // FAIL leaves the test when nothing is thrown. An exception of another type is not caught
        // below and fails the test too.
        AudioClipLoader::FromFile("no/such/place.json");
        FAIL() << "a missing file loaded";
    } catch (const data::ContentError& e) {
        EXPECT_EQ(std::string(e.what()), "no/such/place.json: cannot open the file");
    }
}

class ScratchFolder {
public:
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before a following LoadFolder reads it.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
    const test::TempDir dir{"footfall-audio"};
    // Refers into dir, so dir must stay declared above it: members are initialised in order of
    // declaration.
    const std::filesystem::path& path = dir.Path();
};

TEST(AudioLibrary, NamesClipsByFileAndKeepsItsClipsWhenAFolderFails) {
    ScratchFolder folder;
    folder.Write("beep.json", R"({"type": "effect", "wave": "sine", "envelope": {"sustain": 0.05, "decay": 0.05}})");
    folder.Write("notes.txt", "not a description");

    AudioLibrary library;
    // One clip from two files: notes.txt is passed over without an error, and beep.json becomes
    // "beep", its name without the extension.
    EXPECT_EQ(library.LoadFolder(folder.path), 1u);
    ASSERT_TRUE(library.Find("beep"));
    EXPECT_EQ(library.Find("beep")->Name(), "beep");
    EXPECT_EQ(library.Find("boop"), nullptr);
    EXPECT_THROW(library.Require("boop"), std::out_of_range);

    // The second load meets a valid new file beside the broken one. "a_good" must not turn up in
    // Names() afterwards, which shows that a failing folder adds nothing, not even its good clips.
    folder.Write("a_good.json", R"({"type": "effect", "wave": "saw"})");
    folder.Write("broken.json", R"({"type": "effect", "envelope": {"decay": "long"}})");
    try {
        library.LoadFolder(folder.path);
        FAIL() << "a bad folder loaded";
    } catch (const data::ContentError& e) {
        EXPECT_EQ(e.Problems().at(0).file, (folder.path / "broken.json").string());
        EXPECT_EQ(e.Problems().at(0).pointer, "/envelope/decay");
        EXPECT_EQ(e.Problems().at(0).line, 1);
    }
    EXPECT_EQ(library.Names(), std::vector<std::string>{"beep"});  // nothing from the failed load
}

}  // namespace
}  // namespace engine::audio
