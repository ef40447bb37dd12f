#pragma once
// How content names an audio clip: by its name in AudioLibrary::Shared(), "kick_impact_2" (the
// description's file name without ".json"); null for none. The library must be loaded before
// content that names clips, and an unknown name is an error at load.
#include "engine/audio/AudioClip.h"
#include "engine/data/Codec.h"

#include <string>

namespace engine::audio {

// Fails through ctx for a name the shared library does not have (ContentTypes.cpp).
ClipRef ReadClipName(const data::JsonNode& n, data::ReadContext& ctx);

}  // namespace engine::audio

namespace engine::data {

template <>
struct Codec<audio::ClipRef> {
    static std::string Name() { return "audio clip"; }
    static void Read(const JsonNode& n, audio::ClipRef& v, ReadContext& ctx) { v = audio::ReadClipName(n, ctx); }
    static void Dump(const audio::ClipRef& v, DumpWriter& out) {
        if (v)
            out.String(v->Name());
        else
            out.Null();
    }
};

}  // namespace engine::data
