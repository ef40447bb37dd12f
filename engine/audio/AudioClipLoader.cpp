/*
 * Turns JSON sound descriptions into clips. Text from disk or memory is parsed to a JSON tree, and
 * Parse picks the effect or the music reader by "type" and gives back plain parameters, so a bad
 * field is reported there and not during synthesis. FromText then either renders the parameters at
 * once or wraps them in a deferred clip that renders them later; both ways end in the same Render
 * helper. Effects, their layers and instruments share ReadLayer, while a track's note string
 * becomes steps in ReadPattern and timed notes in ReadMusic.
 */
#include "engine/audio/AudioClipLoader.h"

#include "engine/audio/EffectSynth.h"
#include "engine/audio/NoteName.h"
#include "engine/audio/Sequencer.h"
#include "engine/data/FieldReader.h"
#include "engine/data/JsonReader.h"

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <sstream>

namespace engine::audio {
namespace {

using data::FieldReader;
using data::JsonNode;

// Field names of one generator layer, shared by effects, their layers and instruments.
constexpr std::string_view kLayerFields[] = {"wave",     "volume", "seed",   "envelope", "frequency", "vibrato",
                                             "arpeggio", "duty",   "repeat", "lowPass",  "highPass"};

// An absent "wave" gives Square. The type is checked before the lookup, so a number or an object
// gets its own message and not the list of names. Names must match exactly: "Sine" is refused.
Wave ReadWave(const FieldReader& r, const JsonNode& o) {
    const JsonNode* wave = o.Find("wave");
    if (!wave) return Wave::Square;
    static const std::map<std::string, Wave, std::less<>> kWaves = {
        {"square", Wave::Square}, {"saw", Wave::Saw}, {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"noise", Wave::Noise}};
    if (!wave->IsString()) r.Fail(*wave, "expected a string");
    auto found = kWaves.find(wave->String());
    if (found == kWaves.end()) r.Fail(*wave, "expected one of square, saw, sine, triangle, noise");
    return found->second;
}

// Passes the fallback and the allowed range on with the key, then narrows the result to the float
// that the parameter structs hold.
float Float(const FieldReader& r, const JsonNode& o, std::string_view key, float fallback, float min, float max) {
    return static_cast<float>(r.Number(o, key, fallback, min, max));
}

// Reads the layer fields present in o over `layer` (which holds the defaults).
void ReadLayer(const FieldReader& r, const JsonNode& o, EffectLayer& layer) {
    // The wave is the exception to the rule of the other fields: when it is absent the layer gets
    // ReadWave's Square, not the value it came in with.
    layer.wave = ReadWave(r, o);
    // From here on each read passes the layer's current value as its own fallback, so a missing
    // field leaves it as it was. That is how defaults set by the caller, such as a seed counted up
    // per layer, survive this call.
    layer.volume = Float(r, o, "volume", layer.volume, 0.0f, 4.0f);
    layer.seed = static_cast<std::uint64_t>(r.Integer(o, "seed", static_cast<std::int64_t>(layer.seed), 0, INT64_MAX));
    layer.repeat = Float(r, o, "repeat", layer.repeat, 0.0f, 30.0f);
    // Sections are optional as a whole and field by field: without "envelope" all four values
    // stay, and with only "decay" in it the other three do. Each section checks its own field
    // names, because the caller's check looks at the names of the outer object.
    if (const JsonNode* e = r.Section(o, "envelope")) {
        r.OnlyFields(*e, {"attack", "sustain", "punch", "decay"});
        layer.attack = Float(r, *e, "attack", layer.attack, 0.0f, 30.0f);
        layer.sustain = Float(r, *e, "sustain", layer.sustain, 0.0f, 30.0f);
        layer.punch = Float(r, *e, "punch", layer.punch, 0.0f, 4.0f);
        layer.decay = Float(r, *e, "decay", layer.decay, 0.0f, 30.0f);
    }
    if (const JsonNode* f = r.Section(o, "frequency")) {
        r.OnlyFields(*f, {"start", "min", "slide", "deltaSlide"});
        layer.frequency = Float(r, *f, "start", layer.frequency, 1.0f, 20000.0f);
        layer.minFrequency = Float(r, *f, "min", layer.minFrequency, 0.0f, 20000.0f);
        layer.slide = Float(r, *f, "slide", layer.slide, -100.0f, 100.0f);
        layer.deltaSlide = Float(r, *f, "deltaSlide", layer.deltaSlide, -1000.0f, 1000.0f);
    }
    if (const JsonNode* v = r.Section(o, "vibrato")) {
        r.OnlyFields(*v, {"depth", "speed"});
        layer.vibratoDepth = Float(r, *v, "depth", layer.vibratoDepth, 0.0f, 1.0f);
        layer.vibratoSpeed = Float(r, *v, "speed", layer.vibratoSpeed, 0.0f, 100.0f);
    }
    if (const JsonNode* a = r.Section(o, "arpeggio")) {
        r.OnlyFields(*a, {"multiplier", "time"});
        layer.arpeggioMultiplier = Float(r, *a, "multiplier", layer.arpeggioMultiplier, 0.01f, 16.0f);
        layer.arpeggioTime = Float(r, *a, "time", layer.arpeggioTime, 0.0f, 30.0f);
    }
    if (const JsonNode* d = r.Section(o, "duty")) {
        r.OnlyFields(*d, {"start", "sweep"});
        layer.duty = Float(r, *d, "start", layer.duty, 0.01f, 0.99f);
        layer.dutySweep = Float(r, *d, "sweep", layer.dutySweep, -10.0f, 10.0f);
    }
    if (const JsonNode* l = r.Section(o, "lowPass")) {
        r.OnlyFields(*l, {"cutoff", "sweep", "resonance"});
        layer.lowPassCutoff = Float(r, *l, "cutoff", layer.lowPassCutoff, 0.0f, 22050.0f);
        layer.lowPassSweep = Float(r, *l, "sweep", layer.lowPassSweep, -50.0f, 50.0f);
        layer.lowPassResonance = Float(r, *l, "resonance", layer.lowPassResonance, 0.0f, 1.0f);
    }
    if (const JsonNode* h = r.Section(o, "highPass")) {
        r.OnlyFields(*h, {"cutoff", "sweep"});
        layer.highPassCutoff = Float(r, *h, "cutoff", layer.highPassCutoff, 0.0f, 22050.0f);
        layer.highPassSweep = Float(r, *h, "sweep", layer.highPassSweep, -50.0f, 50.0f);
    }
    // Checked after all the fields are in, since the length comes from defaults and given values
    // together: setting only "attack" to 0 is fine while sustain or decay is above 0. The error
    // points at the envelope if the description has one, otherwise at the member that would hold
    // it.
    if (layer.Length() <= 0.0f) {
        const char* why = "the sound has no length (attack + sustain + decay is 0)";
        if (const JsonNode* e = o.Find("envelope")) r.Fail(*e, why);
        r.FailMember(o, "envelope", why);
    }
}

// Reads either form of an effect. Without "layers" the object is itself the single layer, so the
// layer fields stand beside "type"; with "layers" the outer object may hold only the overall
// volume, the seed and the list, and a stray "wave" next to them is refused.
EffectParams ReadEffect(const FieldReader& r, const JsonNode& d) {
    EffectParams params;
    const std::int64_t seed = r.Integer(d, "seed", 1, 0, INT64_MAX);
    if (!d.Find("layers")) {
        r.OnlyFields(d, {"type"}, kLayerFields);
        EffectLayer layer;
        ReadLayer(r, d, layer);
        params.layers.push_back(layer);
        return params;
    }
    r.OnlyFields(d, {"type", "volume", "seed", "layers"});
    params.volume = Float(r, d, "volume", 1.0f, 0.0f, 4.0f);
    const JsonNode& layers = r.List(d, "layers", "layers");
    for (std::size_t i = 0; i < layers.Size(); ++i) {
        const JsonNode& l = layers[i];
        r.ExpectObject(l);
        r.OnlyFields(l, {"offset"}, kLayerFields);
        EffectLayer layer;
        // Set before ReadLayer so that it acts as the default: with "seed" 10 and three layers
        // they get 10, 11 and 12, and a layer with its own "seed" keeps that instead. Different
        // seeds keep layers from starting out with the same one.
        layer.seed = static_cast<std::uint64_t>(seed) + i;
        layer.offset = Float(r, l, "offset", 0.0f, 0.0f, 30.0f);
        ReadLayer(r, l, layer);
        params.layers.push_back(layer);
    }
    return params;
}

// One step of a track's pattern: a rest, a hold of the note before, or the onset of notes.
struct PatternStep {
    enum Kind { Rest, Hold, Onset } kind = Rest;
    std::vector<float> frequencies;  // a 0 entry is the instrument's own pitch
};

// Splits the string at white space and turns each token but the bar line into one step. "C4 - . x"
// gives an onset, a hold, a rest and an onset at the instrument's own pitch. The result is never
// empty, which ReadMusic needs because it divides by the step count.
std::vector<PatternStep> ReadPattern(const FieldReader& r, const JsonNode& at) {
    if (!at.IsString()) r.Fail(at, "expected a string");
    std::vector<PatternStep> steps;
    std::istringstream in(at.String());
    std::string token;
    int number = 0;
    while (in >> token) {
        // Counts from 1 and includes bar lines, so the number in an error matches what a reader
        // counts in the text: in "x . | -" the bad hold is token 4.
        ++number;
        // No step is added, so a hold straight after a bar line still extends the note before it.
        if (token == "|") continue;  // bar line, for the reader's eye
        PatternStep step;
        if (token == ".") {
            step.kind = PatternStep::Rest;
        } else if (token == "-") {
            // A hold may follow an onset or another hold. Refusing it as the first step also means
            // that a pattern can't begin by holding a note from its previous repeat.
            if (steps.empty() || steps.back().kind == PatternStep::Rest)
                r.Fail(at, fmt::format("token {} (\"-\"): nothing to hold", number));
            step.kind = PatternStep::Hold;
        } else if (token == "x") {
            step.kind = PatternStep::Onset;
            step.frequencies.push_back(0.0f);
        } else {
            step.kind = PatternStep::Onset;
            std::size_t start = 0;
            // Splits a chord at "+". For "C4+E4" the first pass takes "C4" and moves start to 3;
            // the second finds no "+", so min turns npos into the size 5, takes "E4" and sets
            // start to 6, which ends the loop. The test is <= so that a trailing "+" yields an
            // empty name to look up and doesn't go unnoticed.
            while (start <= token.size()) {
                const std::size_t plus = std::min(token.find('+', start), token.size());
                const std::string name = token.substr(start, plus - start);
                const auto f = NoteFrequency(name);
                if (!f)
                    r.Fail(at, fmt::format("token {} (\"{}\"): \"{}\" is not a note (A4, C#5, Bb3...), \".\", \"-\" or \"x\"",
                                           number, token, name));
                step.frequencies.push_back(*f);
                start = plus + 1;
            }
        }
        steps.push_back(std::move(step));
    }
    if (steps.empty()) r.Fail(at, "no steps");
    return steps;
}

// Reads the instruments before the tracks, because each track names its instrument and is stored
// with that instrument's index. All times in the result are counted in steps of the piece.
MusicSequence ReadMusic(const FieldReader& r, const JsonNode& d) {
    r.OnlyFields(d, {"type", "tempo", "stepsPerBeat", "steps", "loop", "volume", "seed", "instruments", "tracks"});
    MusicSequence music;
    music.tempo = Float(r, d, "tempo", 120.0f, 20.0f, 400.0f);
    music.stepsPerBeat = static_cast<int>(r.Integer(d, "stepsPerBeat", 4, 1, 16));
    music.steps = static_cast<int>(r.Integer(d, "steps", 16, 1, 4096));
    music.loop = r.Boolean(d, "loop", true);
    music.volume = Float(r, d, "volume", 1.0f, 0.0f, 4.0f);
    const std::int64_t seed = r.Integer(d, "seed", 1, 0, INT64_MAX);

    const JsonNode* instruments = r.Section(d, "instruments");
    // One message for two cases: a missing section is reported at the member that should be there,
    // an empty one at the object itself.
    const char* noInstruments = "expected an object naming at least one instrument";
    if (!instruments) r.FailMember(d, "instruments", noInstruments);
    if (instruments->Size() == 0) r.Fail(*instruments, noInstruments);
    // Instrument name to its position in music.instruments, needed only while the tracks are read.
    std::map<std::string, int, std::less<>> index;
    for (std::size_t i = 0; i < instruments->Size(); ++i) {
        const std::string& name = instruments->KeyAt(i);
        const JsonNode& value = (*instruments)[i];
        r.ExpectObject(value);
        r.OnlyFields(value, {}, kLayerFields);
        EffectLayer layer;
        layer.seed = static_cast<std::uint64_t>(seed) + music.instruments.size();
        ReadLayer(r, value, layer);
        index[name] = static_cast<int>(music.instruments.size());
        music.instruments.push_back(layer);
    }

    const JsonNode& tracks = r.List(d, "tracks", "tracks");
    for (std::size_t t = 0; t < tracks.Size(); ++t) {
        const JsonNode& tj = tracks[t];
        r.ExpectObject(tj);
        r.OnlyFields(tj, {"instrument", "volume", "notes"});
        SequenceTrack track;
        const std::string instrument = r.String(tj, "instrument");
        auto found = index.find(instrument);
        if (found == index.end()) r.Fail(r.Member(tj, "instrument"), "no instrument named \"" + instrument + "\"");
        track.instrument = found->second;
        track.volume = Float(r, tj, "volume", 1.0f, 0.0f, 4.0f);
        const JsonNode& notesAt = r.Member(tj, "notes");
        const std::vector<PatternStep> pattern = ReadPattern(r, notesAt);
        const int length = static_cast<int>(pattern.size());
        // The pattern is repeated to fill the piece, so it must fit a whole number of times: in 16
        // steps a length of 4 gives 4 cycles, while 6 is refused. A pattern longer than the piece
        // fails too, since the remainder is then the piece's own step count.
        if (music.steps % length != 0)
            r.Fail(notesAt, fmt::format("{} steps do not divide the piece's {} steps", length, music.steps));
        for (int cycle = 0; cycle < music.steps / length; ++cycle) {
            for (int i = 0; i < length; ++i) {
                // Rests make no note, and holds are counted by the onset they follow.
                if (pattern[static_cast<std::size_t>(i)].kind != PatternStep::Onset) continue;
                // Length in steps, the onset included: "x - - ." gives 3. The count stops at the
                // pattern's end, where the next cycle starts afresh.
                int held = 1;
                while (i + held < length && pattern[static_cast<std::size_t>(i + held)].kind == PatternStep::Hold) ++held;
                // Every note of a chord becomes its own entry with the same start and length. An
                // onset at step 1 of a 4-step pattern in a 16-step piece starts at 1, 5, 9 and 13.
                for (float f : pattern[static_cast<std::size_t>(i)].frequencies)
                    track.notes.push_back({cycle * length + i, held, f});
            }
        }
        music.tracks.push_back(std::move(track));
    }
    return music;
}

}  // namespace

// The file name serves error messages; nothing is opened here. An unknown type is reported at the
// "type" value itself.
AudioClipLoader::Description AudioClipLoader::Parse(const JsonNode& d, const std::string& file) {
    FieldReader r(file);
    r.ExpectObject(d);
    const std::string type = r.String(d, "type");
    if (type == "effect") return ReadEffect(r, d);
    if (type == "music") return ReadMusic(r, d);
    r.Fail(r.Member(d, "type"), "expected \"effect\" or \"music\", got \"" + type + "\"");
}

namespace {
// Shared by Synthesise and Defer, so a clip is made by the same code whether it is rendered now or
// later.
std::vector<float> Render(const AudioClipLoader::Description& description) {
    return std::holds_alternative<EffectParams>(description)
               ? EffectSynth::Render(std::get<EffectParams>(description), kSampleRate)
               : Sequencer::Render(std::get<MusicSequence>(description), kSampleRate);
}
}  // namespace

// Renders on the calling thread before it returns, so the clip is ready from the start.
ClipRef AudioClipLoader::Synthesise(const Description& description, std::string name) {
    return std::make_shared<const AudioClip>(std::move(name), Render(description), kSampleRate);
}

ClipRef AudioClipLoader::Defer(Description description, std::string name) {
    // The frame count must be taken before the description is moved into the callback below. The
    // callback owns its description, as it may run long after this call has returned.
    const std::size_t frames = std::holds_alternative<EffectParams>(description)
                                   ? EffectSynth::FrameCount(std::get<EffectParams>(description), kSampleRate)
                                   : Sequencer::FrameCount(std::get<MusicSequence>(description), kSampleRate);
    return std::make_shared<const AudioClip>(
        std::move(name), frames, std::function<std::vector<float>()>([d = std::move(description)] { return Render(d); }),
        kSampleRate);
}

// Parsing comes before the choice, so a bad description throws here even when the clip is
// deferred.
ClipRef AudioClipLoader::FromText(std::string_view text, std::string name, const std::string& file, bool deferred) {
    Description parsed = Parse(data::JsonReader::Parse(text, file), file);
    return deferred ? Defer(std::move(parsed), std::move(name)) : Synthesise(parsed, std::move(name));
}

ClipRef AudioClipLoader::FromFile(const std::filesystem::path& file, std::string name, bool deferred) {
    // Binary mode hands the parser the bytes as they are, without line-end translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw data::ContentError(data::Problem{file.string(), "", "cannot open the file"});
    std::ostringstream text;
    text << in.rdbuf();
    // Tests the input stream, not text: an empty file sets the fail bit on text only, so it goes
    // on to the parser as empty text.
    if (in.bad()) throw data::ContentError(data::Problem{file.string(), "", "cannot read the file"});
    // The stem drops only the last extension: "drum.loop.json" becomes "drum.loop".
    return FromText(text.str(), name.empty() ? file.stem().string() : std::move(name), file.string(), deferred);
}

}  // namespace engine::audio
