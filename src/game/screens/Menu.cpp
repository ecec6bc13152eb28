#include "game/screens/Menu.h"

namespace game {

Menu::Menu() {
    _instance = this;
}

Menu::~Menu() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

} // namespace game
