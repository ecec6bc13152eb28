#pragma once

#include "engine/core/Component.h"

namespace game {

// The tutorial hand: it shows the user what to do. Gesture 1 goes with the cleaning prompt (a finger
// wiping across the glass), 2 with the feeding prompt (a finger tapping the water).
class HandInstruction : public engine::Component {
public:
    static constexpr int WIPE = 1;
    static constexpr int TAP = 2;
    // Seconds one wipe (there and back) and one tap take.
    static constexpr float WIPE_SECONDS = 2.4f;
    static constexpr float TAP_SECONDS = 1.6f;

    void Show(int gesture);
    void Hide();
    [[nodiscard]] int status() const { return _status; }
    // Seconds into the running gesture.
    [[nodiscard]] float phase() const { return _phase; }

    void OnEnable() override;
    void Update() override;

private:
    void Pose();

    int _status = 0;
    float _phase = 0.0f;
};

} // namespace game
