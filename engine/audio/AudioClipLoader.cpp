/*
 * Turns a JSON sound description into an AudioClip. File bytes become text, text becomes JSON, and
 * Parse() checks that JSON into plain effect or music parameters, so a bad field throws before a
 * clip exists. The parameters are then either rendered at once or captured by the clip for its
 * first use, through the same Render(). Readers pass `at` down as a JSON pointer, empty at the
 * root, so that an error names the exact spot.
 */
#include "engine/audio/AudioClipLoader.h"

#include "engine/audio/DescriptionReader.h"
#include "engine/audio/EffectSynth.h"
#include "engine/audio/NoteName.h"
#include "engine/audio/Sequencer.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <fstream>
#include <map>
#include <sstream>

namespace engine::audio {
namespace {

using Json = nlohmann::json;

// Field names of one generator layer, shared by effects, their layers and instruments.
constexpr std::string_view kLayerFields[] = {"wave",     "volume", "seed",   "envelope", "frequency", "vibrato",
                                             "arpeggio", "duty",   "repeat", "lowPass",  "highPass"};

// A missing wave gives Square whatever the layer held. The type is tested before
// get<std::string>(), which would otherwise throw the JSON library's exception instead of an error
// with file and pointer.
Wave ReadWave(const DescriptionReader& r, const Json& o, const std::string& at) {
    auto it = o.find("wave");
    if (it == o.end()) return Wave::Square;
    const std::string where = DescriptionReader::Child(at, "wave");
    static const std::map<std::string, Wave, std::less<>> kWaves = {
        {"square", Wave::Square}, {"saw", Wave::Saw}, {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"noise", Wave::Noise}};
    if (!it->is_string()) r.Fail(where, "expected a string");
    auto found = kWaves.find(it->get<std::string>());
    if (found == kWaves.end()) r.Fail(where, "expected one of square, saw, sine, triangle, noise");
    return found->second;
}

// Reads the layer fields present in o over `layer` (which holds the defaults).
void ReadLayer(const DescriptionReader& r, const Json& o, const std::string& at, EffectLayer& layer) {
    using R = DescriptionReader;
    layer.wave = ReadWave(r, o, at);
    // From here on the layer's present value is the fallback, so a caller can preset a field, as
    // with the seed, and the description can still override it.
    layer.volume = r.Number(o, at, "volume", layer.volume, 0.0f, 4.0f);
    layer.seed = static_cast<std::uint64_t>(r.Integer(o, at, "seed", static_cast<std::int64_t>(layer.seed), 0, INT64_MAX));
    layer.repeat = r.Number(o, at, "repeat", layer.repeat, 0.0f, 30.0f);
    // Sections are optional, and so are the fields in them: an envelope of just {"decay": 0.5}
    // changes the decay and leaves attack, sustain and punch as they were.
    if (const Json* e = r.Section(o, at, "envelope")) {
        const std::string p = R::Child(at, "envelope");
        r.OnlyFields(*e, p, {"attack", "sustain", "punch", "decay"});
        layer.attack = r.Number(*e, p, "attack", layer.attack, 0.0f, 30.0f);
        layer.sustain = r.Number(*e, p, "sustain", layer.sustain, 0.0f, 30.0f);
        layer.punch = r.Number(*e, p, "punch", layer.punch, 0.0f, 4.0f);
        layer.decay = r.Number(*e, p, "decay", layer.decay, 0.0f, 30.0f);
    }
    if (const Json* f = r.Section(o, at, "frequency")) {
        const std::string p = R::Child(at, "frequency");
        r.OnlyFields(*f, p, {"start", "min", "slide", "deltaSlide"});
        layer.frequency = r.Number(*f, p, "start", layer.frequency, 1.0f, 20000.0f);
        layer.minFrequency = r.Number(*f, p, "min", layer.minFrequency, 0.0f, 20000.0f);
        layer.slide = r.Number(*f, p, "slide", layer.slide, -100.0f, 100.0f);
        layer.deltaSlide = r.Number(*f, p, "deltaSlide", layer.deltaSlide, -1000.0f, 1000.0f);
    }
    if (const Json* v = r.Section(o, at, "vibrato")) {
        const std::string p = R::Child(at, "vibrato");
        r.OnlyFields(*v, p, {"depth", "speed"});
        layer.vibratoDepth = r.Number(*v, p, "depth", layer.vibratoDepth, 0.0f, 1.0f);
        layer.vibratoSpeed = r.Number(*v, p, "speed", layer.vibratoSpeed, 0.0f, 100.0f);
    }
    if (const Json* a = r.Section(o, at, "arpeggio")) {
        const std::string p = R::Child(at, "arpeggio");
        r.OnlyFields(*a, p, {"multiplier", "time"});
        layer.arpeggioMultiplier = r.Number(*a, p, "multiplier", layer.arpeggioMultiplier, 0.01f, 16.0f);
        layer.arpeggioTime = r.Number(*a, p, "time", layer.arpeggioTime, 0.0f, 30.0f);
    }
    if (const Json* d = r.Section(o, at, "duty")) {
        const std::string p = R::Child(at, "duty");
        r.OnlyFields(*d, p, {"start", "sweep"});
        layer.duty = r.Number(*d, p, "start", layer.duty, 0.01f, 0.99f);
        layer.dutySweep = r.Number(*d, p, "sweep", layer.dutySweep, -10.0f, 10.0f);
    }
    if (const Json* l = r.Section(o, at, "lowPass")) {
        const std::string p = R::Child(at, "lowPass");
        r.OnlyFields(*l, p, {"cutoff", "sweep", "resonance"});
        layer.lowPassCutoff = r.Number(*l, p, "cutoff", layer.lowPassCutoff, 0.0f, 22050.0f);
        layer.lowPassSweep = r.Number(*l, p, "sweep", layer.lowPassSweep, -50.0f, 50.0f);
        layer.lowPassResonance = r.Number(*l, p, "resonance", layer.lowPassResonance, 0.0f, 1.0f);
    }
    if (const Json* h = r.Section(o, at, "highPass")) {
        const std::string p = R::Child(at, "highPass");
        r.OnlyFields(*h, p, {"cutoff", "sweep"});
        layer.highPassCutoff = r.Number(*h, p, "cutoff", layer.highPassCutoff, 0.0f, 22050.0f);
        layer.highPassSweep = r.Number(*h, p, "sweep", layer.highPassSweep, -50.0f, 50.0f);
    }
    // Checked last, once defaults and envelope are merged: an attack of 0 is fine while sustain or
    // decay still has length.
    if (layer.Length() <= 0.0f) r.Fail(at.empty() ? "/envelope" : R::Child(at, "envelope"), "the sound has no length (attack + sustain + decay is 0)");
}

// Accepts two shapes. Without "layers" the root object is itself the one layer, so its volume goes
// into that layer and params.volume keeps its default. With "layers" the root holds just the
// shared volume and seed, and generator fields such as "wave" belong in the layers.
EffectParams ReadEffect(const DescriptionReader& r, const Json& d) {
    EffectParams params;
    const std::int64_t seed = r.Integer(d, "", "seed", 1, 0, INT64_MAX);
    auto layers = d.find("layers");
    if (layers == d.end()) {
        r.OnlyFields(d, "", {"type"}, kLayerFields);
        EffectLayer layer;
        ReadLayer(r, d, "", layer);
        params.layers.push_back(layer);
        return params;
    }
    r.OnlyFields(d, "", {"type", "volume", "seed", "layers"});
    params.volume = r.Number(d, "", "volume", 1.0f, 0.0f, 4.0f);
    if (!layers->is_array() || layers->empty()) r.Fail("/layers", "expected a non-empty array of layers");
    for (std::size_t i = 0; i < layers->size(); ++i) {
        const std::string at = DescriptionReader::Child("/layers", i);
        const Json& l = (*layers)[i];
        r.ExpectObject(l, at);
        r.OnlyFields(l, at, {"offset"}, kLayerFields);
        EffectLayer layer;
        // Preset before ReadLayer(), which takes it as the fallback. Layers without their own seed
        // get consecutive ones: a root seed of 7 gives 7, 8 and 9 to three layers. The sum is
        // unsigned, so INT64_MAX plus i does not overflow.
        layer.seed = static_cast<std::uint64_t>(seed) + i;
        layer.offset = r.Number(l, at, "offset", 0.0f, 0.0f, 30.0f);
        ReadLayer(r, l, at, layer);
        params.layers.push_back(layer);
    }
    return params;
}

// One step of a track's pattern: a rest, a hold of the note before, or the onset of notes.
struct PatternStep {
    enum Kind { Rest, Hold, Onset } kind = Rest;
    std::vector<float> frequencies;  // a 0 entry is the instrument's own pitch
};

// Makes one step from every whitespace-separated token except the bar line: "A4 - | . x" is four
// steps, an onset, a hold, a rest and an onset at the instrument's own pitch. The result is never
// empty, which ReadMusic relies on when it divides by the length.
std::vector<PatternStep> ReadPattern(const DescriptionReader& r, const std::string& text, const std::string& at) {
    std::vector<PatternStep> steps;
    std::istringstream in(text);
    std::string token;
    int number = 0;
    while (in >> token) {
        // Bar lines count too, so errors give the position in the text, not the step: in "| -" the
        // hold is token 2.
        ++number;
        if (token == "|") continue;  // bar line, for the reader's eye
        PatternStep step;
        if (token == ".") {
            step.kind = PatternStep::Rest;
        } else if (token == "-") {
            // A hold may follow an onset or another hold. As the first step can't be a hold, no
            // note carries over from one repetition of the pattern into the next.
            if (steps.empty() || steps.back().kind == PatternStep::Rest)
                r.Fail(at, fmt::format("token {} (\"-\"): nothing to hold", number));
            step.kind = PatternStep::Hold;
        } else if (token == "x") {
            step.kind = PatternStep::Onset;
            step.frequencies.push_back(0.0f);
        } else {
            step.kind = PatternStep::Onset;
            std::size_t start = 0;
            // Splits a chord at its plus signs. For "C4+E4" the first pass takes "C4" and moves
            // start to 3; the second finds no plus, takes "E4" and moves start to 6, past the size
            // of 5. Because of the <=, a trailing plus yields an empty name to look up rather than
            // being ignored.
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

// Flattens the piece for the sequencer: instrument names become indices into music.instruments,
// and each track's pattern is repeated until it fills music.steps. Instruments come first because
// the tracks look them up by name.
MusicSequence ReadMusic(const DescriptionReader& r, const Json& d) {
    using R = DescriptionReader;
    r.OnlyFields(d, "", {"type", "tempo", "stepsPerBeat", "steps", "loop", "volume", "seed", "instruments", "tracks"});
    MusicSequence music;
    music.tempo = r.Number(d, "", "tempo", 120.0f, 20.0f, 400.0f);
    music.stepsPerBeat = static_cast<int>(r.Integer(d, "", "stepsPerBeat", 4, 1, 16));
    music.steps = static_cast<int>(r.Integer(d, "", "steps", 16, 1, 4096));
    music.loop = r.Boolean(d, "", "loop", true);
    music.volume = r.Number(d, "", "volume", 1.0f, 0.0f, 4.0f);
    const std::int64_t seed = r.Integer(d, "", "seed", 1, 0, INT64_MAX);

    const Json* instruments = r.Section(d, "", "instruments");
    if (!instruments || instruments->empty()) r.Fail("/instruments", "expected an object naming at least one instrument");
    std::map<std::string, int, std::less<>> index;
    for (const auto& [name, value] : instruments->items()) {
        const std::string at = R::Child("/instruments", name);
        r.ExpectObject(value, at);
        r.OnlyFields(value, at, {}, kLayerFields);
        EffectLayer layer;
        // The JSON library iterates keys in sorted order, not as written, and the default seed
        // follows that position. With seed 1, "bass" and "lead" get 1 and 2; adding "drums" moves
        // "lead" to 3 unless it sets its own.
        layer.seed = static_cast<std::uint64_t>(seed) + music.instruments.size();
        ReadLayer(r, value, at, layer);
        index[name] = static_cast<int>(music.instruments.size());
        music.instruments.push_back(layer);
    }

    auto tracks = d.find("tracks");
    if (tracks == d.end() || !tracks->is_array() || tracks->empty()) r.Fail("/tracks", "expected a non-empty array of tracks");
    for (std::size_t t = 0; t < tracks->size(); ++t) {
        const std::string at = R::Child("/tracks", t);
        const Json& tj = (*tracks)[t];
        r.ExpectObject(tj, at);
        r.OnlyFields(tj, at, {"instrument", "volume", "notes"});
        SequenceTrack track;
        const std::string instrument = r.String(tj, at, "instrument");
        auto found = index.find(instrument);
        if (found == index.end()) r.Fail(R::Child(at, "instrument"), "no instrument named \"" + instrument + "\"");
        track.instrument = found->second;
        track.volume = r.Number(tj, at, "volume", 1.0f, 0.0f, 4.0f);
        const std::string notesAt = R::Child(at, "notes");
        const std::vector<PatternStep> pattern = ReadPattern(r, r.String(tj, at, "notes"), notesAt);
        const int length = static_cast<int>(pattern.size());
        // The pattern must fit a whole number of times: in 16 steps, lengths 4 and 16 pass, while
        // 6 leaves 4 over and 32 leaves 16. So no note starts or lasts beyond the piece.
        if (music.steps % length != 0)
            r.Fail(notesAt, fmt::format("{} steps do not divide the piece's {} steps", length, music.steps));
        // With 8 steps the pattern "x - . x" runs twice: the first cycle gives notes at step 0
        // held 2 and step 3 held 1, the second the same at steps 4 and 7.
        for (int cycle = 0; cycle < music.steps / length; ++cycle) {
            for (int i = 0; i < length; ++i) {
                if (pattern[static_cast<std::size_t>(i)].kind != PatternStep::Onset) continue;
                // Starts at 1 for the onset's own step and adds the holds right after it; all
                // notes of a chord share the count.
                int held = 1;
                while (i + held < length && pattern[static_cast<std::size_t>(i + held)].kind == PatternStep::Hold) ++held;
                for (float f : pattern[static_cast<std::size_t>(i)].frequencies)
                    track.notes.push_back({cycle * length + i, held, f});
            }
        }
        music.tracks.push_back(std::move(track));
    }
    return music;
}

}  // namespace

AudioClipLoader::Description AudioClipLoader::Parse(const Json& d, const std::string& file) {
    DescriptionReader r(file);
    r.ExpectObject(d, "");
    const std::string type = r.String(d, "", "type");
    if (type == "effect") return ReadEffect(r, d);
    if (type == "music") return ReadMusic(r, d);
    r.Fail("/type", "expected \"effect\" or \"music\", got \"" + type + "\"");
}

namespace {
std::vector<float> Render(const AudioClipLoader::Description& description) {
    return std::holds_alternative<EffectParams>(description)
               ? EffectSynth::Render(std::get<EffectParams>(description), kSampleRate)
               : Sequencer::Render(std::get<MusicSequence>(description), kSampleRate);
}
}  // namespace

// Renders on the calling thread before the clip exists; the clip's length is whatever comes out,
// so nothing is cut or padded.
ClipRef AudioClipLoader::Synthesise(const Description& description, std::string name) {
    return std::make_shared<const AudioClip>(std::move(name), Render(description), kSampleRate);
}

ClipRef AudioClipLoader::Defer(Description description, std::string name) {
    // Worked out from the parameters before they move into the lambda. It has to agree with what
    // Render() later produces, because the clip cuts or pads its samples to this length. The
    // lambda owns its description, since it may run long after this call, on another thread.
    const std::size_t frames = std::holds_alternative<EffectParams>(description)
                                   ? EffectSynth::FrameCount(std::get<EffectParams>(description), kSampleRate)
                                   : Sequencer::FrameCount(std::get<MusicSequence>(description), kSampleRate);
    return std::make_shared<const AudioClip>(
        std::move(name), frames, std::function<std::vector<float>()>([d = std::move(description)] { return Render(d); }),
        kSampleRate);
}

// Parsing happens now in both modes, so a deferred clip reports a bad description at load and not
// at its first play.
ClipRef AudioClipLoader::FromJson(const Json& description, std::string name, const std::string& file, bool deferred) {
    Description parsed = Parse(description, file);
    return deferred ? Defer(std::move(parsed), std::move(name)) : Synthesise(parsed, std::move(name));
}

ClipRef AudioClipLoader::FromText(std::string_view text, std::string name, const std::string& file, bool deferred) {
    Json d;
    try {
        d = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The library's message opens with a tag such as "[json.exception.parse_error.101] "; it
        // is cut off so that the problem itself is shown. A message without one stays whole.
        std::string why = e.what();
        if (auto cut = why.find("] "); cut != std::string::npos) why = why.substr(cut + 2);
        throw AudioDescriptionError(file, "", "invalid JSON: " + why);
    }
    return FromJson(d, std::move(name), file, deferred);
}

ClipRef AudioClipLoader::FromFile(const std::filesystem::path& file, std::string name, bool deferred) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AudioDescriptionError(file.string(), "", "cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is no read error: it passes here and FromText() reports it as invalid JSON.
    if (in.bad()) throw AudioDescriptionError(file.string(), "", "cannot read the file");
    return FromText(text.str(), name.empty() ? file.stem().string() : std::move(name), file.string(), deferred);
}

}  // namespace engine::audio
