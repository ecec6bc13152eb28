#include "game/screens/HandInstruction.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <numbers>

namespace game {
namespace {

// How far the finger travels, in canvas units, and how soft it moves: eased at both ends, so that the
// gesture reads as a person's hand rather than a machine's.
constexpr float WIPE_HALF_WIDTH = 260.0f;
constexpr float WIPE_LIFT = 40.0f;
constexpr float TAP_LIFT = 70.0f;

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

} // namespace

void HandInstruction::Show(int gesture) {
    if (gesture != _status) {
        _phase = 0.0f;
    }
    _status = gesture;
    gameObject().SetActive(true);
    Pose();
}

void HandInstruction::Hide() {
    gameObject().SetActive(false);
}

void HandInstruction::OnEnable() {
    Pose();
}

void HandInstruction::Update() {
    _phase += engine::Time::deltaTime();
    Pose();
}

void HandInstruction::Pose() {
    auto* rt = GetComponent<engine::ui::RectTransform>();
    if (rt == nullptr) {
        return;
    }
    glm::vec2 position{0.0f};
    float tilt = 0.0f;
    float press = 1.0f;
    if (_status == WIPE) {
        // Across and back along a shallow arc, the hand leaning into the stroke.
        float t = std::fmod(_phase, WIPE_SECONDS) / WIPE_SECONDS;
        float sweep = t < 0.5f ? Smooth(t * 2.0f) : 1.0f - Smooth((t - 0.5f) * 2.0f);
        float x = (sweep * 2.0f - 1.0f) * WIPE_HALF_WIDTH;
        position = {x, -WIPE_LIFT * (1.0f - (x / WIPE_HALF_WIDTH) * (x / WIPE_HALF_WIDTH))};
        tilt = -x / WIPE_HALF_WIDTH * 12.0f;
    } else if (_status == TAP) {
        // Down onto the water, a short rest, and up again.
        float t = std::fmod(_phase, TAP_SECONDS) / TAP_SECONDS;
        float down = t < 0.35f ? Smooth(t / 0.35f) : t < 0.5f ? 1.0f : 1.0f - Smooth((t - 0.5f) / 0.5f);
        position = {0.0f, TAP_LIFT * (1.0f - down)};
        press = 1.0f - 0.08f * down;
    }
    rt->anchoredPosition = position;
    transform().set_localRotation(engine::Transform::FromEuler({0.0f, 0.0f, tilt}));
    transform().set_localScale({press, press, 1.0f});
}

} // namespace game
