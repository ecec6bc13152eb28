/*
 * Keeps the slot table and the live patch count in step with the patches' lives. Awake counts a
 * patch, set_id enters it in the table, and either kill or OnDestroy takes it out of both, with
 * isDestroyed making sure this happens once.
 */
#include "game/moss/MossCollider.h"

#include "engine/core/Scene.h"
#include "game/common/Extensions.h"

namespace game {

std::vector<MossPosData>& MossCollider::existList() {
    static std::vector<MossPosData> list = [] {
        std::vector<MossPosData> slots;
        slots.reserve(SLOT_NUM);
        for (int i = 0; i < SLOT_NUM; ++i) {
            slots.emplace_back(FIRST_ID + i);
        }
        return slots;
    }();
    return list;
}

int MossCollider::GetEmptyPos() {
    std::vector<int> empty;
    for (const MossPosData& slot : existList()) {
        if (!slot.exist) {
            empty.push_back(slot.id);
        }
    }
    if (empty.empty()) {
        return -1;
    }
    // The front of a shuffled list is a random pick among the empty slots.
    Extensions::Shuffle(empty);
    return empty.front();
}

void MossCollider::SetExist(int id, bool isExist, MossCollider* collider) {
    for (MossPosData& slot : existList()) {
        if (slot.id == id) {
            slot.exist = isExist;
            slot.collider = collider;
            return;
        }
    }
}

std::vector<bool> MossCollider::GetBoolList() {
    std::vector<bool> flags;
    flags.reserve(existList().size());
    for (const MossPosData& slot : existList()) {
        flags.push_back(slot.exist);
    }
    return flags;
}

// kill changes table entries in place and never adds or removes one, so the loop stays valid.
void MossCollider::ClearAll() {
    for (MossPosData& slot : existList()) {
        if (MossCollider* patch = slot.collider.get()) {
            patch->kill();
        }
    }
}

void MossCollider::set_id(int value) {
    _id = value;
    SetExist(_id, true, this);
}

bool MossCollider::kill() {
    if (isDestroyed) {
        return false;
    }
    // Set before the object goes, so the later OnDestroy returns early and cannot empty a slot
    // that a new patch has taken meanwhile.
    isDestroyed = true;
    if (mossCount > 0) {
        --mossCount;
    }
    SetExist(_id, false, nullptr);
    scene().Destroy(gameObject());
    return true;
}

void MossCollider::OnDestroy() {
    if (isDestroyed) {
        return;
    }
    isDestroyed = true;
    if (mossCount > 0) {
        --mossCount;
    }
    SetExist(_id, false, nullptr);
}

void MossCollider::Awake() {
    if (mossCount < SLOT_NUM) {
        ++mossCount;
    }
}

} // namespace game
