#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The screens that can lie over the main screen, in the order they stack, topmost first: the popup, the
// dialogs, the shop and the options screen. Each says whether it is open and what the back key does to
// it; the back key goes to the topmost one that is open. Adding a screen is adding it here.
class OpenScreens {
public:
    struct Screen {
        std::string name;
        std::function<bool()> isOpen;
        std::function<void()> back;
    };

    // Puts `screen` under all the screens added so far.
    void AddBottom(Screen screen);
    // Puts `screen` right under the one named `above`, or at the bottom when there is none of that name.
    void AddUnder(std::string_view above, Screen screen);

    // Hands the back key to the topmost open screen; false when none is open.
    bool Back() const;
    [[nodiscard]] bool AnyOpen() const;
    // The names of the open screens, topmost first.
    [[nodiscard]] std::vector<std::string> OpenNames() const;

private:
    const Screen* Topmost() const;

    std::vector<Screen> _screens;
};

} // namespace game
