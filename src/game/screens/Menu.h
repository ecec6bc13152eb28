#pragma once

#include "engine/core/Component.h"

namespace game {

// The main menu. Only the face the shop calls exists so far.
class Menu : public engine::Component {
public:
    Menu();
    ~Menu() override;
    [[nodiscard]] static Menu* instance() { return _instance; }

    void OnScreenRotation() {}
    void ShowNewBadge() {}

private:
    static inline Menu* _instance = nullptr;
};

} // namespace game
