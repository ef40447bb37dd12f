#include "game/flow/LevelInstaller.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/core/Log.h"
#include "game/flow/LevelManager.h"

namespace game::flow {

void LevelInstaller::OnInstall() {
    LevelInfo& level = LevelManager::CurrentLevel();
    if (level.LevelTemplate) level.LevelTemplate->Instantiate(GetWorld());
    if (engine::audio::AudioSource* source = audioSource.Get()) {
        source->SetClip(engine::audio::AudioLibrary::Shared().Find(level.Music));
        source->Play();
    }
}

}  // namespace game::flow
