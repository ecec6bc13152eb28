/*
 * Runs Init before setting the flag, so isInitialized still answers false inside Init.
 */
#include "game/common/ComponentWithInit.h"

#include "engine/core/GameObject.h"

namespace game {

void ComponentWithInit::InitIfNeeded() {
    if (_isInitialized) {
        return;
    }
    gameObject().DontDestroyOnLoad();
    Init();
    _isInitialized = true;
}

} // namespace game
