/*
 * Keeps the stacked screens in a vector whose front is the topmost, so a scan from the front finds
 * the screen that gets the back key. Whether a screen is open is asked through its callback at the
 * moment of the call and not stored here, so nothing has to be kept in step.
 */
#include "game/screens/OpenScreens.h"

#include <algorithm>

namespace game {

void OpenScreens::AddBottom(Screen screen) {
    _screens.push_back(std::move(screen));
}

void OpenScreens::AddUnder(std::string_view above, Screen screen) {
    auto at =
        std::find_if(_screens.begin(), _screens.end(), [above](const Screen& s) { return s.name == above; });
    // insert() places before its position, hence the step past the match.
    if (at != _screens.end()) {
        ++at;
    }
    _screens.insert(at, std::move(screen));
}

const OpenScreens::Screen* OpenScreens::Topmost() const {
    for (const Screen& screen : _screens) {
        if (screen.isOpen()) {
            return &screen;
        }
    }
    return nullptr;
}

bool OpenScreens::Back() const {
    const Screen* top = Topmost();
    if (top == nullptr) {
        return false;
    }
    // The action may change the list's screens: it runs on a copy.
    const std::function<void()> back = top->back;
    back();
    return true;
}

bool OpenScreens::AnyOpen() const {
    return Topmost() != nullptr;
}

std::vector<std::string> OpenScreens::OpenNames() const {
    std::vector<std::string> names;
    for (const Screen& screen : _screens) {
        if (screen.isOpen()) {
            names.push_back(screen.name);
        }
    }
    return names;
}

} // namespace game
