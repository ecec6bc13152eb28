/*
 * Walks the child transforms once with a running offset from the top, which after the last row is
 * also the height the element can be fitted to.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void VerticalLayoutGroup::Arrange() {
    auto* own = GetComponent<RectTransform>();
    if (own == nullptr) {
        return;
    }
    float y = paddingTop;
    int placed = 0;
    for (Transform* childTransform : transform().children()) {
        GameObject& child = childTransform->gameObject();
        auto* row = child.activeSelf() ? child.GetComponent<RectTransform>() : nullptr;
        if (row == nullptr) {
            continue;
        }
        // Spacing goes before each row but the first, so skipped children add none.
        if (placed > 0) {
            y += spacing;
        }
        float height = row->sizeDelta.y;
        // At y = 10, a row 40 high with pivot 0.5 gets position -30.
        row->anchorMin.y = row->anchorMax.y = 1.0f;
        // The row's top edge sits y below the element's top.
        row->anchoredPosition.y = -y - height * (1.0f - row->pivot.y);
        if (controlChildWidth) {
            row->anchorMin.x = 0.0f;
            row->anchorMax.x = 1.0f;
            // The y values are passed back as read, so only the horizontal edges change.
            row->set_offsetMin({paddingLeft, row->offsetMin().y});
            row->set_offsetMax({-paddingRight, row->offsetMax().y});
        }
        y += height;
        ++placed;
    }
    if (fitHeight) {
        own->sizeDelta.y = y + paddingBottom;
    }
}

} // namespace engine::ui
