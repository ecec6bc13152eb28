#pragma once

#include "engine/core/Object.h"

namespace game {

class MossCollider;

// One slot of the moss grid on the glass and the patch living in it.
struct MossPosData {
    explicit MossPosData(int slotId) : id(slotId) {}

    int id;
    bool exist = false;
    // The live patch in the slot; it reads as empty once the patch's object is gone.
    engine::Handle<MossCollider> collider;
};

} // namespace game
