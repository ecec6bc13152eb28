#include "game/screens/PopupWindow.h"

#include "game/screens/UIManager.h"
#include "game/sound/SoundManager.h"

namespace game {

PopupWindow::PopupWindow() {
    _instance = this;
}

PopupWindow::~PopupWindow() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void PopupWindow::SetButtonText(const std::string& okText, const std::string& cancelText,
                                const std::string& rewardText) {
    _okText = okText;
    _cancelText = cancelText;
    _rewardText = rewardText;
}

void PopupWindow::Show(float delay, StartCallback start_callback, EndCallback end_callback, bool showCancel,
                       bool showReward, float height) {
    _isActive = true;
    _delay = delay;
    _end_callback = std::move(end_callback);
    _showCancel = showCancel;
    _showReward = showReward && !showCancel;
    _height = height;
    _thumbnailPosY = 0.0f;
    _maskHeight = 0.0f;
    if (start_callback) {
        start_callback();
    }
}

void PopupWindow::SetThumbnail(std::shared_ptr<const engine::Texture> picture, float posY, float w, float h,
                               float maskHeight) {
    (void)picture;
    (void)w;
    (void)h;
    _thumbnailPosY = posY;
    _maskHeight = maskHeight;
}

void PopupWindow::Close(CLOSE_TYPE type) {
    if (!_isActive) {
        return;
    }
    _isActive = false;
    // The callback may show the window again with new content.
    EndCallback callback = _end_callback;
    if (callback) {
        callback(type);
    }
    if (SoundManager* sound = SoundManager::instance()) {
        sound->Play(SoundType::CLICK, false, 1.0f, false, 0.0f);
    }
    if (UIManager* ui = UIManager::instance()) {
        ui->SetMouseDownTime();
    }
}

} // namespace game
