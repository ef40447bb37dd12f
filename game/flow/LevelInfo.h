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
    std::int32_t Stars() const;
    void SetStars(std::int32_t stars) const;
    bool IsOpened() const;
    void SetIsOpened(bool opened);
    engine::Notification<>& OnChangeIsOpened() { return _onChangeIsOpened; }

    LevelInfo() = default;
    LevelInfo(const LevelInfo& o) : Number(o.Number), GameTime(o.GameTime), LevelTemplate(o.LevelTemplate), Music(o.Music) {}
    LevelInfo& operator=(const LevelInfo& o) {
        Number = o.Number;
        GameTime = o.GameTime;
        LevelTemplate = o.LevelTemplate;
        Music = o.Music;
        return *this;
    }

    static void Describe(engine::data::Fields<LevelInfo>& f) {
        f("Number", &LevelInfo::Number)("GameTime", &LevelInfo::GameTime)("LevelTemplate", &LevelInfo::LevelTemplate)(
            "Music", &LevelInfo::Music);
    }

private:
    engine::Notification<> _onChangeIsOpened;
};

}  // namespace game::flow
