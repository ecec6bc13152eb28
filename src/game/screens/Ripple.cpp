/*
 * Starts two tweens of equal length, one for scale and one for alpha, and lets the end of the fade
 * remove the object.
 */
#include "game/screens/Ripple.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

namespace game {

void Ripple::Start() {
    engine::Tweens::Scale(transform(), glm::vec3(1.0f), SECONDS);
    engine::Handle<engine::ui::Graphic> picture = GetComponent<engine::ui::Graphic>();
    engine::Handle<engine::GameObject> self = &gameObject();
    // Holds a handle, so it does nothing if the object has already gone.
    auto destroy = [self] {
        if (self) {
            engine::Destroy(*self.get());
        }
    };
    // With no Graphic there is no fade whose end could remove the object, so it goes at once.
    if (!picture) {
        destroy();
        return;
    }
    engine::Tweens::Float([picture] { return picture ? picture->color().a : 0.0f; },
                          [picture](float a) {
                              if (picture) {
                                  picture->set_alpha(a);
                              }
                          },
                          0.0f, SECONDS)
        .SetLink(gameObject())
        .OnComplete(destroy);
}

} // namespace game
