/*
 * Lowers a texture offset by a fixed step per update, whatever the elapsed time.
 */
#include "game/anim/DistortionMove.h"

#include "engine/render/Material.h"

namespace game {

void DistortionMove::Update() {
    offset -= STEP;
    if (mat) {
        mat->SetTextureOffset("_BumpMap", {0.0f, offset});
    }
}

} // namespace game
