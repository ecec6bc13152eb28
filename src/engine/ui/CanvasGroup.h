#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

/// A fade group: one opacity for a whole panel and its children, multiplied down the hierarchy.
/// A panel whose opacity is 0, or that does not block rays, takes no pointer input; one that is not
/// interactable still takes the input (so nothing behind it does) but its buttons do not react.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;         ///< 0 (invisible) .. 1 (as drawn)
    bool interactable = true;   ///< buttons and input fields below react
    bool blocksRaycasts = true; ///< elements below can be hit by the pointer
};

/// True when no fade group on `object` or above it turns interaction off.
bool IsInteractableInGroups(const GameObject& object);

} // namespace engine::ui
