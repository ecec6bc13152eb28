#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class Texture;
namespace ui {
class CanvasGroup;
class RawImage;
class RectTransform;
class Text;
} // namespace ui
} // namespace engine

namespace game {

// The parts of the window that the scene builds.
struct PopupWindowParts {
    engine::Handle<engine::ui::CanvasGroup> cg;
    engine::Handle<engine::ui::Text> txt;
    engine::Handle<engine::GameObject> btnReward;
    engine::Handle<engine::ui::RectTransform> btnCancel;
    engine::Handle<engine::ui::RectTransform> btnOK;
    engine::Handle<engine::ui::RectTransform> window;
    engine::Handle<engine::ui::RawImage> thumbnail;
};

// The single modal message window: a message, an OK button, an optional cancel or reward button and an
// optional picture. Callers set the text and the labels, then Show it; a button closes it at once and
// reports which one it was.
class PopupWindow : public engine::Component {
public:
    enum class CLOSE_TYPE { REWARD = 0, OK = 1, CANCEL = 2 };
    using StartCallback = std::function<void()>;
    using EndCallback = std::function<void(CLOSE_TYPE)>;

    static constexpr float WINDOW_WIDTH = 822.0f;
    static constexpr float OK_WIDTH = 296.0f;
    static constexpr float OK_WIDE_WIDTH = 560.0f;
    static constexpr float OK_HEIGHT = 157.0f;
    static constexpr float OK_BESIDE_CANCEL_X = -137.0f;
    static constexpr float OK_ABOVE_REWARD_Y = 332.0f;
    static constexpr float OK_Y = 151.0f;
    static constexpr float THUMBNAIL_MASK_WIDTH = 280.0f;
    static constexpr float FADE_SECONDS = 0.3f;
    static constexpr float GROW_SECONDS = 0.2f;
    static constexpr float GROW_FROM = 0.3f;
    // Canvas units between the message and the highest button shown, and between a grown window and
    // the screen's edge (within the safe area).
    static constexpr float TEXT_BUTTON_GAP = 28.0f;
    static constexpr float SCREEN_EDGE_GAP = 24.0f;

    explicit PopupWindow(PopupWindowParts parts);
    ~PopupWindow() override;

    [[nodiscard]] static PopupWindow* instance() { return _instance.get(); }
    [[nodiscard]] bool isActive() const { return _isActive; }

    void SetText(const std::string& message);
    // Callers pass "" for a button they do not show.
    void SetButtonText(const std::string& okText, const std::string& cancelText,
                       const std::string& rewardText);
    void Show(float delay, StartCallback start_callback, EndCallback end_callback, bool showCancel,
              bool showReward, float height);
    // Puts a picture into the open window; nullptr hides it. Call after Show, which hides it.
    void SetThumbnail(std::shared_ptr<const engine::Texture> picture, float posY, float w, float h,
                      float maskHeight);

    void OnClickOK() { Close(CLOSE_TYPE::OK); }
    void OnClickCancel() { Close(CLOSE_TYPE::CANCEL); }
    void OnClickReward() { Close(CLOSE_TYPE::REWARD); }
    // The back key: cancel when the cancel button shows, else OK; never the reward.
    void OnBackKey();

    [[nodiscard]] const PopupWindowParts& parts() const { return _parts; }

    void Awake() override;

private:
    // Keeps the message inside the window and above its buttons: the window grows up to what the screen
    // holds, and a message taller than that is written smaller.
    void FitText(float height);
    void Close(CLOSE_TYPE type);
    void StopTweens();

    static inline engine::Handle<PopupWindow> _instance;
    PopupWindowParts _parts;
    StartCallback _start_callback;
    EndCallback _end_callback;
    std::string _okText;
    bool _isActive = false;
    // The scene's font size and lower text margin, from which every message is fitted afresh.
    float _fontSize = 0.0f;
    float _textBottom = 0.0f;
    engine::TweenHandle _fade;
    engine::TweenHandle _grow;
};

} // namespace game
