#include "scene/TankStart.h"

#include "game/core/DataManager.h"
#include "game/moss/Main.h"
#include "game/sim/BoidsManager.h"
#include "game/sound/SoundManager.h"
#include "scene/TankSounds.h"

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
    StartRoutine(PlayMusicAndWater());
    if (auto* main = scene().FindObjectOfType<game::Main>()) {
        main->ShowBubble();
    }
}

engine::Routine TankStart::PlayMusicAndWater() {
    game::SoundManager* sound = game::SoundManager::instance();
    if (sound == nullptr) {
        co_return;
    }
    int track = game::DataManager::BGM();
    bool water = game::DataManager::waterSound();
    auto clip = [sound](game::SoundType type) { return sound->audioClipList.at(static_cast<size_t>(type)); };
    // The first frame does not wait for the synthesiser; the music fades in with the first ready frame.
    co_await engine::Until([&] {
        return (track <= 0 || IsReady(clip(static_cast<game::SoundType>(track)))) &&
               (!water || IsReady(clip(game::SoundType::WATER)));
    });
    if (track > 0) {
        sound->Play(static_cast<game::SoundType>(track), true, 1.0f, true, 0.0f);
    }
    if (water) {
        sound->Play(game::SoundType::WATER, true, 1.0f, true, 0.0f);
    }
}

} // namespace scene
