/*
 * Stocks the tank from the stored settings, then starts the sounds and the bubbles. Without a
 * BoidsManager nothing happens at all, not even the music, while a missing SoundManager or Main
 * drops only its own part.
 */
#include "scene/TankStart.h"

#include "game/core/DataManager.h"
#include "game/moss/Main.h"
#include "game/sim/BoidsManager.h"
#include "game/sound/SoundManager.h"

namespace scene {

void TankStart::Start() {
    game::BoidsManager* manager = game::BoidsManager::instance();
    if (manager == nullptr) {
        return;
    }
    for (int id = 0; id < game::DataManager::FISH_TYPE_NUM; ++id) {
        for (int n = game::DataManager::GetFishNum(id); n > 0; --n) {
            manager->CreateFish(id);
        }
    }
    PlayMusicAndWater();
    if (auto* main = scene().FindObjectOfType<game::Main>()) {
        main->ShowBubble();
    }
}

// Music and water are decided separately: when the stored BGM value gives no track, the water
// still plays if it is switched on.
void TankStart::PlayMusicAndWater() {
    game::SoundManager* sound = game::SoundManager::instance();
    if (sound == nullptr) {
        return;
    }
    // The music and the water are made as they play: starting them never waits.
    if (const std::optional<game::SoundType> track = game::MusicTrack(game::DataManager::BGM())) {
        sound->Play(*track, true, 1.0f, true, 0.0f);
    }
    if (game::DataManager::waterSound()) {
        sound->Play(game::SoundType::WATER, true, 1.0f, true, 0.0f);
    }
}

} // namespace scene
