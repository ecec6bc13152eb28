#pragma once

#include "game/sound/SoundManager.h"

namespace game {

// The sound every button makes once it has done its work.
inline void PlayClickSound() {
    if (SoundManager* sound = SoundManager::instance()) {
        sound->Play(SoundType::CLICK, false, 1.0f, false, 0.0f);
    }
}

} // namespace game
