#pragma once
// The loaded clips by name. A clip's name is its description's file name without ".json"
// ("kick_impact_2"); names are unique within a library. The application loads content/audio/
// once at start-up; asset records and code then find clips by name.
//
// Loading a folder is all or nothing: a bad description throws data::ContentError (file, JSON
// pointer, line) and the library keeps exactly the clips it had before the call. Loading reads and
// checks the descriptions only; each clip is synthesised at its first use, or ahead of it in the
// background after PrepareInBackground() (what a game with a sound device wants).
#include "engine/audio/AudioClip.h"
#include "engine/core/BackgroundWork.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

class AudioLibrary {
public:
    // The process-wide library the application fills at start-up and game code reads.
    static AudioLibrary& Shared();

    // Every *.json directly in folder, in name order. Returns how many clips were added.
    std::size_t LoadFolder(const std::filesystem::path& folder);
    // One description; replaces a clip of the same name.
    ClipRef LoadFile(const std::filesystem::path& file);
    void Add(ClipRef clip);
    // Synthesises every clip loaded so far in the background (BackgroundWork), in name order; a
    // clip used before its turn is made by its user (once). The work ends with the library.
    void PrepareInBackground();
    ~AudioLibrary();

    // nullptr when there is no such clip.
    ClipRef Find(std::string_view name) const;
    // Throws std::out_of_range naming the clip when there is no such clip.
    ClipRef Require(std::string_view name) const;

    std::vector<std::string> Names() const;
    std::size_t Size() const { return _clips.size(); }

private:
    std::map<std::string, ClipRef, std::less<>> _clips;
    engine::BackgroundWork _preparing;
};

}  // namespace engine::audio
