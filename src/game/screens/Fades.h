#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace game {

// The fades of the main screen's panels and lines. Each stops the running fade held in `tween` before it
// starts its own, as every panel's fade does, and lives no longer than the faded object.

// Fades a panel's group to `to` over `seconds` after `delay`; fading out deactivates the panel at the end.
inline void FadeGroup(engine::TweenHandle& tween, engine::Handle<engine::ui::CanvasGroup> group, float to,
                      float seconds, float delay = 0.0f) {
    tween.Kill();
    engine::ui::CanvasGroup* target = group.get();
    if (target == nullptr) {
        return;
    }
    tween = engine::Tweens::Float([group] { return group ? group->alpha : 0.0f; },
                                  [group](float a) {
                                      if (group) {
                                          group->alpha = a;
                                      }
                                  },
                                  to, seconds)
                .SetDelay(delay)
                .SetLink(target->gameObject());
    if (to <= 0.0f) {
        tween.OnComplete([group] {
            if (group) {
                group->gameObject().SetActive(false);
            }
        });
    }
}

// Activates a panel, sets its group's opacity to `from` and fades it in.
inline void FadeGroupIn(engine::TweenHandle& tween, engine::GameObject* panel,
                        engine::Handle<engine::ui::CanvasGroup> group, float from, float seconds,
                        float delay = 0.0f) {
    if (panel == nullptr) {
        return;
    }
    panel->SetActive(true);
    tween.Kill();
    if (group) {
        group->alpha = from;
    }
    FadeGroup(tween, group, 1.0f, seconds, delay);
}

// Fades a graphic's own opacity to `to`; the returned tween takes further settings (a completion).
inline engine::TweenHandle FadeGraphic(engine::TweenHandle& tween,
                                       engine::Handle<engine::ui::Graphic> graphic, float to, float seconds,
                                       float delay = 0.0f) {
    tween.Kill();
    engine::ui::Graphic* target = graphic.get();
    if (target == nullptr) {
        return {};
    }
    tween = engine::Tweens::Float([graphic] { return graphic ? graphic->color().a : 0.0f; },
                                  [graphic](float a) {
                                      if (graphic) {
                                          graphic->set_alpha(a);
                                      }
                                  },
                                  to, seconds)
                .SetDelay(delay)
                .SetLink(target->gameObject());
    return tween;
}

} // namespace game
