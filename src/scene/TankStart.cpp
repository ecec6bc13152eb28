#include "scene/TankStart.h"

#include "game/core/DataManager.h"
#include "game/sim/BoidsManager.h"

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
}

} // namespace scene
