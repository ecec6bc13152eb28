/*
 * Climbs from the object itself through its parents and returns false at the first enabled fade
 * group with interactable off; a disabled group has no say.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

bool IsInteractableInGroups(const GameObject& object) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            auto* group = dynamic_cast<CanvasGroup*>(component.get());
            if (group != nullptr && group->enabled() && !group->interactable) {
                return false;
            }
        }
    }
    return true;
}

} // namespace engine::ui
