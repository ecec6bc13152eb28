#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Texture;
}

namespace game {

// The single modal message window. Only the face the screens call exists so far: it keeps the message,
// the labels and the callbacks, and a button press closes it and reports how; it draws nothing yet.
class PopupWindow : public engine::Component {
public:
    enum class CLOSE_TYPE { REWARD = 0, OK = 1, CANCEL = 2 };
    using StartCallback = std::function<void()>;
    using EndCallback = std::function<void(CLOSE_TYPE)>;

    PopupWindow();
    ~PopupWindow() override;
    [[nodiscard]] static PopupWindow* instance() { return _instance; }
    [[nodiscard]] static bool isActive() { return _instance != nullptr && _instance->_isActive; }

    void SetText(const std::string& message) { _text = message; }
    void SetButtonText(const std::string& okText, const std::string& cancelText,
                       const std::string& rewardText);
    void Show(float delay, StartCallback start_callback, EndCallback end_callback, bool showCancel,
              bool showReward, float height);
    void SetThumbnail(std::shared_ptr<const engine::Texture> picture, float posY, float w, float h,
                      float maskHeight);

    void OnClickOK() { Close(CLOSE_TYPE::OK); }
    void OnClickCancel() { Close(CLOSE_TYPE::CANCEL); }
    void OnClickReward() { Close(CLOSE_TYPE::REWARD); }
    void OnBackKey() { Close(_showCancel ? CLOSE_TYPE::CANCEL : CLOSE_TYPE::OK); }

    [[nodiscard]] const std::string& text() const { return _text; }
    [[nodiscard]] const std::string& okText() const { return _okText; }
    [[nodiscard]] const std::string& cancelText() const { return _cancelText; }
    [[nodiscard]] const std::string& rewardText() const { return _rewardText; }
    [[nodiscard]] bool showsCancel() const { return _showCancel; }
    [[nodiscard]] bool showsReward() const { return _showReward; }
    [[nodiscard]] float height() const { return _height; }
    [[nodiscard]] float delay() const { return _delay; }
    [[nodiscard]] float thumbnailPosY() const { return _thumbnailPosY; }
    [[nodiscard]] float maskHeight() const { return _maskHeight; }

private:
    void Close(CLOSE_TYPE type);

    static inline PopupWindow* _instance = nullptr;
    bool _isActive = false;
    std::string _text;
    std::string _okText;
    std::string _cancelText;
    std::string _rewardText;
    bool _showCancel = false;
    bool _showReward = false;
    float _height = 0.0f;
    float _delay = 0.0f;
    float _thumbnailPosY = 0.0f;
    float _maskHeight = 0.0f;
    EndCallback _end_callback;
};

} // namespace game
