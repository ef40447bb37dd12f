/*
 * Keeps clips in a map sorted by name and fills it from description files. Loading goes through
 * AudioClipLoader with deferred synthesis and ends in Add; Find and Require read the same map,
 * which has no lock of its own.
 */
#include "engine/audio/AudioLibrary.h"

#include "engine/audio/AudioClipLoader.h"
#include "engine/data/ContentError.h"

#include <algorithm>
#include <stdexcept>

namespace engine::audio {

AudioLibrary& AudioLibrary::Shared() {
    static AudioLibrary library;
    return library;
}

std::size_t AudioLibrary::LoadFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw data::ContentError(data::Problem{folder.string(), "", "not a folder of sound descriptions"});
    // Directory order is unspecified, so the paths are sorted to make the load order, and which
    // bad file is reported first, repeatable.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    // Parsed clips wait here until every file has been read; an exception before the Add loop
    // leaves the map untouched.
    std::vector<ClipRef> loaded;
    loaded.reserve(files.size());
    for (const auto& file : files) loaded.push_back(AudioClipLoader::FromFile(file, {}, true));
    for (ClipRef& clip : loaded) Add(std::move(clip));
    return loaded.size();
}

ClipRef AudioLibrary::LoadFile(const std::filesystem::path& file) {
    ClipRef clip = AudioClipLoader::FromFile(file, {}, true);
    Add(clip);
    return clip;
}

AudioLibrary::~AudioLibrary() { _preparing.Stop(); }

void AudioLibrary::PrepareInBackground() {
    std::vector<ClipRef> clips;
    for (const auto& [name, clip] : _clips) clips.push_back(clip);
    // Works on its own references, one clip per call, and returns whether more remain. Clips added
    // later aren't included.
    _preparing.Start([clips = std::move(clips), next = std::size_t{0}]() mutable {
        if (next < clips.size()) clips[next++]->Prepare();
        return next < clips.size();
    });
}

void AudioLibrary::Add(ClipRef clip) {
    if (!clip) return;
    // Copied first, because the clip that holds the name is moved away next.
    std::string name = clip->Name();
    _clips[std::move(name)] = std::move(clip);
}

ClipRef AudioLibrary::Find(std::string_view name) const {
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

ClipRef AudioLibrary::Require(std::string_view name) const {
    if (ClipRef clip = Find(name)) return clip;
    throw std::out_of_range("no audio clip named \"" + std::string(name) + "\"");
}

std::vector<std::string> AudioLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(_clips.size());
    for (const auto& [name, clip] : _clips) names.push_back(name);
    return names;
}

}  // namespace engine::audio
