/*
 * Keeps foot ownership in the current store.
 */
#include "game/feet/FootData.h"

#include "engine/store/Store.h"
#include "game/core/Utility.h"

namespace game::feet {

bool FootData::IsOpened() const {
    return core::ToBool(engine::store::Store::Current().GetInt(ID + "_IsOpened", core::ToInt(IsStartOpened)));
}

void FootData::SetIsOpened(bool opened) const {
    engine::store::Store::Current().SetInt(ID + "_IsOpened", core::ToInt(opened));
    // Raised after the write, so a subscriber calling IsOpened sees the new value.
    _onChanged.Raise();
}

}  // namespace game::feet
