#pragma once

#include <functional>
#include <string>

namespace game {

// The popup window, as far as the save-error message needs it. There is no popup in the scene yet, so
// `instance` finds none and nothing is shown.
class PopupWindow {
public:
    enum class CLOSE_TYPE { REWARD = 0, OK = 1, CANCEL = 2 };
    using CloseCallback = std::function<void(CLOSE_TYPE)>;

    [[nodiscard]] static PopupWindow* instance() { return nullptr; }
    [[nodiscard]] static bool isActive() { return false; }

    void SetText(const std::string& text) { (void)text; }
    void SetButtonText(const std::string& ok, const std::string& cancel, const std::string& reward) {
        (void)ok;
        (void)cancel;
        (void)reward;
    }
    void Show(float delay, std::function<void()> startCallback, CloseCallback endCallback, bool showCancel,
              bool showReward, float height) {
        (void)delay;
        (void)startCallback;
        (void)endCallback;
        (void)showCancel;
        (void)showReward;
        (void)height;
    }
};

} // namespace game
