#pragma once
// One level of the list: authored number and time limit, the template that builds it and its
// music. Its stars and opened flag live in the store, never in the record.
#include "engine/audio/ClipCodec.h"
#include "engine/core/Notification.h"
#include "engine/data/Fields.h"
#include "engine/data/Template.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game::flow {

class LevelInfo {
public:
    std::int32_t Number = 0;
    float GameTime = 0.0f;
    engine::data::TemplateRef LevelTemplate;
    engine::audio::ClipRef Music;  // authored as the name of a clip of the audio library

    bool isStartOpened() const { return Number < 2; }
    // The content path of the baked navigation mesh of the level whose template is at
    // `templatePath`, beside it: "templates/levels/level_07.json" → "templates/levels/level_07.navmesh".
    static std::string NavMeshPath(const std::string& templatePath);
    std::int32_t Stars() const;
    void SetStars(std::int32_t stars) const;
    bool IsOpened() const;
    void SetIsOpened(bool opened);
    engine::Notification<>& OnChangeIsOpened() { return _onChangeIsOpened; }

    // A record has an identity: the current level is found by it, and level tiles and screens
    // hold references to it. So it is neither copied nor moved; lists of levels are made at
    // their size (content does so).
    LevelInfo() = default;
    LevelInfo(const LevelInfo&) = delete;
    LevelInfo& operator=(const LevelInfo&) = delete;

    static void Describe(engine::data::Fields<LevelInfo>& f) {
        f("Number", &LevelInfo::Number)("GameTime", &LevelInfo::GameTime)("LevelTemplate", &LevelInfo::LevelTemplate)(
            "Music", &LevelInfo::Music);
    }

private:
    engine::Notification<> _onChangeIsOpened;
};

}  // namespace game::flow
