#pragma once

#include "engine/core/Component.h"
#include "game/moss/MossPosData.h"

#include <vector>

namespace game {

// A moss patch on the glass, and the static table of the slots that patches occupy.
//
// A slot id names a cell of a grid four cells wide: column id mod 4 across the short side of the screen,
// row id div 4 (2 to 7) along the long side. The table lists the 24 slots, ids 8 to 31, in the order of
// the saved booleans (`mossExistList`).
class MossCollider : public engine::Component {
public:
    static constexpr int SLOT_NUM = 24;
    static constexpr int FIRST_ID = 8;

    // The slot table, built on first use; index i holds id i + 8.
    static std::vector<MossPosData>& existList();
    // Live patches, kept between 0 and SLOT_NUM.
    static inline int mossCount = 0;

    // The id of a random empty slot (each equally likely), or -1 when every slot holds moss.
    static int GetEmptyPos();
    // Marks the slot `id` as holding `collider` or as empty; an unknown id changes nothing.
    static void SetExist(int id, bool isExist, MossCollider* collider);
    // The slots' exist flags in table order: what `mossExistList` saves.
    static std::vector<bool> GetBoolList();
    // Kills every patch that still lives in a slot.
    static void ClearAll();

    [[nodiscard]] int id() const { return _id; }
    // Stores the id and registers this patch in its slot.
    void set_id(int value);
    // The first call empties the slot, lowers the count, destroys the patch's object at the end of the
    // frame and returns true; later calls return false.
    bool kill();

    void Awake() override;
    // A patch that goes without being killed (its scene closes) gives up its slot and its count too, so
    // that a scene built afterwards starts from an empty glass.
    void OnDestroy() override;

    bool isDestroyed = false;

private:
    friend class MossColliderTestAccess;

    int _id = -1;
};

} // namespace game
