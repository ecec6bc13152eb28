#pragma once

#include "engine/core/Component.h"
#include "platform/sdk/MainThreadCalls.h"

namespace game {

// Runs the platform services' answers on the main thread, first thing in each frame: created first in
// the scene, so its Update comes before every other component's.
class ServiceCalls : public engine::Component {
public:
    void Update() override { platform::RunMainThreadCalls(); }
};

} // namespace game
