/*
 * Keeps a level's stars and opened flag in the store under keys ending in its Number, so two
 * levels with the same Number would share their progress.
 */
#include "game/flow/LevelInfo.h"

#include "engine/store/Store.h"
#include "game/core/Utility.h"

namespace game::flow {
namespace {
std::string Key(const char* pattern, std::int32_t number) { return pattern + std::to_string(number); }
}  // namespace

std::string LevelInfo::NavMeshPath(const std::string& templatePath) {
    const std::size_t slash = templatePath.rfind('/');
    const std::size_t dot = templatePath.rfind('.');
    // A dot counts only after the last slash: "levels.v2/level_07" has no extension and becomes
    // "levels.v2/level_07.navmesh".
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return templatePath.substr(0, extension ? dot : templatePath.size()) + ".navmesh";
}

std::int32_t LevelInfo::Stars() const { return engine::store::Store::Current().GetInt(Key("LEVEL_STARS_", Number), 0); }

void LevelInfo::SetStars(std::int32_t stars) const {
    engine::store::Store::Current().SetInt(Key("LEVEL_STARS_", Number), stars);
}

bool LevelInfo::IsOpened() const {
    // With no stored entry the default decides: level 1 reads as opened, level 2 as closed until
    // SetIsOpened(true).
    return core::ToBool(
        engine::store::Store::Current().GetInt(Key("LEVEL_IS_OPENED_", Number), core::ToInt(isStartOpened())));
}

void LevelInfo::SetIsOpened(bool opened) {
    engine::store::Store::Current().SetInt(Key("LEVEL_IS_OPENED_", Number), core::ToInt(opened));
    _onChangeIsOpened.Raise();
}

}  // namespace game::flow
