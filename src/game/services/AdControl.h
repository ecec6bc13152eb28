#pragma once

namespace game {

// Seam for the rewarded-ad controller until it arrives: there is none in the scene.
class AdControl {
public:
    static AdControl* instance() { return nullptr; }
    void Init() {}
};

} // namespace game
