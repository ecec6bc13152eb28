/*
 * Shows the game's one modal message window and reports how it was closed. Show stores the two
 * callbacks, lays out the buttons, fits the message and fades the window in; the button clicks and
 * the back key end in Close, which hides the window and hands the result to the end callback.
 * SetText and SetButtonText must come before Show, which measures both the message and the OK
 * label. FitText changes the font size and the text's lower margin, so Awake keeps the scene's
 * values for it to start from.
 */
#include "game/screens/PopupWindow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/DataManager.h"
#include "game/screens/UIManager.h"
#include "game/sound/SoundManager.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

void SetLabel(engine::GameObject* button, const std::string& text) {
    if (button == nullptr) {
        return;
    }
    if (engine::Transform* label = button->transform().Find("Text")) {
        if (auto* component = label->gameObject().GetComponent<engine::ui::Text>()) {
            component->set_text(text);
        }
    }
}

// Turns an unset handle into null, so callers test a single pointer for both cases.
engine::GameObject* ObjectOf(const engine::Handle<engine::ui::RectTransform>& rt) {
    return rt ? &rt->gameObject() : nullptr;
}

} // namespace

PopupWindow::PopupWindow(PopupWindowParts parts) : _parts(std::move(parts)) {}

// The fade's callbacks capture this window, so no tween may outlive it.
PopupWindow::~PopupWindow() {
    StopTweens();
}

void PopupWindow::Awake() {
    _instance = this;
    gameObject().SetActive(false);
    if (engine::GameObject* reward = _parts.btnReward.get()) {
        reward->SetActive(false);
    }
    if (engine::ui::Text* text = _parts.txt.get()) {
        _fontSize = text->fontSize();
        _textBottom = text->rectTransform().offsetMin().y;
    }
}

void PopupWindow::SetText(const std::string& message) {
    if (engine::ui::Text* text = _parts.txt.get()) {
        text->set_text(message);
    }
}

// The OK label is also kept in _okText, because Show picks the button's width from its length.
void PopupWindow::SetButtonText(const std::string& okText, const std::string& cancelText,
                                const std::string& rewardText) {
    SetLabel(ObjectOf(_parts.btnOK), okText);
    SetLabel(ObjectOf(_parts.btnCancel), cancelText);
    SetLabel(_parts.btnReward.get(), rewardText);
    _okText = okText;
}

void PopupWindow::StopTweens() {
    _fade.Kill();
    _grow.Kill();
}

// Calling this while the window is open replaces both stored callbacks; the earlier end callback
// is then dropped without being called.
void PopupWindow::Show(float delay, StartCallback start_callback, EndCallback end_callback, bool showCancel,
                       bool showReward, float height) {
    _isActive = true;
    _start_callback = std::move(start_callback);
    _end_callback = std::move(end_callback);
    if (engine::ui::RawImage* picture = _parts.thumbnail.get()) {
        picture->gameObject().SetActive(false);
    }
    engine::ui::RectTransform* window = _parts.window.get();
    if (window != nullptr) {
        // Starts from the caller's height each time, since FitText may have grown the window for
        // the previous message.
        window->sizeDelta = {WINDOW_WIDTH, height};
    }
    // Cancel wins over reward: when both flags are set, the reward button stays hidden.
    const bool reward = showReward && !showCancel;
    if (engine::GameObject* cancel = ObjectOf(_parts.btnCancel)) {
        cancel->SetActive(showCancel);
    }
    if (engine::GameObject* rewardButton = _parts.btnReward.get()) {
        rewardButton->SetActive(reward);
    }
    if (engine::ui::RectTransform* ok = _parts.btnOK.get()) {
        ok->anchoredPosition = {showCancel ? OK_BESIDE_CANCEL_X : 0.0f, reward ? OK_ABOVE_REWARD_Y : OK_Y};
        // A long label alone gets the wide button; "Close" and "Claim" still fit the narrow one.
        const bool wide = reward || (!showCancel && engine::ui::CountCharacters(_okText) > 5);
        ok->sizeDelta = {wide ? OK_WIDE_WIDTH : OK_WIDTH, OK_HEIGHT};
    }
    // Has to follow the button setup above, because it reads which buttons are active and where
    // their top edges are.
    FitText(height);
    // The window stands in the middle of the screen, where the menu's column would cut into it.
    if (UIManager* ui = UIManager::instance()) {
        ui->HideMenu();
    }

    // A fade left from an earlier Show would go on writing the alpha and run its callbacks for the
    // new message.
    StopTweens();
    gameObject().SetActive(true);
    engine::ui::CanvasGroup* group = _parts.cg.get();
    // Without a fade group the window simply appears: no tween runs, and neither does the start
    // callback.
    if (group == nullptr) {
        return;
    }
    // The object is already active, so a zero alpha keeps it invisible until the delay has passed.
    group->alpha = 0.0f;
    engine::Handle<engine::ui::CanvasGroup> groupHandle = group;
    engine::Handle<engine::ui::RectTransform> frame = window;
    // The grow starts from the fade's OnStart, so the delay holds back both. It takes 0.2 s
    // against the fade's 0.3 s, so the window has its full size before the start callback runs.
    _fade = engine::Tweens::Float([groupHandle] { return groupHandle ? groupHandle->alpha : 1.0f; },
                                  [groupHandle](float a) {
                                      if (groupHandle) {
                                          groupHandle->alpha = a;
                                      }
                                  },
                                  1.0f, FADE_SECONDS)
                .SetDelay(delay)
                .SetLink(*this)
                .OnStart([this, frame] {
                    if (!frame) {
                        return;
                    }
                    frame->transform().set_localScale(glm::vec3(GROW_FROM));
                    _grow = engine::Tweens::Scale(frame->transform(), glm::vec3(1.0f), GROW_SECONDS)
                                .SetEase(engine::Ease::OutCubic);
                })
                .OnComplete([this] {
                    if (_start_callback) {
                        // The callback may show the window again, which replaces the stored one.
                        StartCallback callback = _start_callback;
                        callback();
                    }
                });
}

// Lifts the text above the buttons, then grows the window, and shrinks the font only if that is
// not enough. With a height of 600 and a text area of 400, the frame is 200; a message 500 tall
// needs 700. If the screen allows only 650, the window stops there and the font gives way.
void PopupWindow::FitText(float height) {
    engine::ui::Text* text = _parts.txt.get();
    engine::ui::RectTransform* window = _parts.window.get();
    if (text == nullptr || window == nullptr) {
        return;
    }
    engine::ui::RectTransform& area = text->rectTransform();
    float bottom = _textBottom;
    for (engine::GameObject* button :
         {ObjectOf(_parts.btnOK), ObjectOf(_parts.btnCancel), _parts.btnReward.get()}) {
        auto* rt = button != nullptr && button->activeSelf()
                       ? button->GetComponent<engine::ui::RectTransform>()
                       : nullptr;
        if (rt != nullptr) {
            // The highest active button decides: a top edge at 230 puts the text's bottom at 258,
            // unless the scene's margin is higher still.
            bottom = std::max(bottom, rt->offsetMax().y + TEXT_BUTTON_GAP);
        }
    }
    area.set_offsetMin({area.offsetMin().x, bottom});
    // Must precede the measuring below, or a message shrunk last time would make this one small
    // too.
    text->set_fontSize(_fontSize);

    // The window is centred on its place: it may grow until either edge meets the safe area.
    const engine::ui::RectTransform* root = window->parentRectTransform();
    const float screen = root != nullptr ? root->rect().height() : height;
    // Growth goes equally up and down, so the offset from the centre counts twice. A screen of
    // 1920 with margins of 100 each and an offset of 50 leaves 1920 - 200 - 2 * 74 = 1572.
    const float tallest = screen - UIManager::topMargin - UIManager::bottomMargin -
                          2.0f * (std::abs(window->anchoredPosition.y) + SCREEN_EDGE_GAP);
    const float frame = height - area.rect().height();
    const float needed = text->preferredHeight() + frame;
    if (needed > height) {
        // The outer max keeps the caller's height even when the screen's limit is lower.
        window->sizeDelta.y = std::max(height, std::min(needed, tallest));
    }
    // Smaller steps until the message fits the tallest window, but never below half the size.
    for (float size = _fontSize * 0.95f;
         text->preferredHeight() > area.rect().height() && size >= _fontSize * 0.5f; size *= 0.95f) {
        // From a scene size of 40 this tries 38, then 36.1, and ends at about 20.5 at the latest,
        // whether or not the message fits by then.
        text->set_fontSize(size);
    }
}

void PopupWindow::SetThumbnail(std::shared_ptr<const engine::Texture> picture, float posY, float w, float h,
                               float maskHeight) {
    engine::ui::RawImage* image = _parts.thumbnail.get();
    if (image == nullptr) {
        return;
    }
    engine::ui::RectTransform& rt = image->rectTransform();
    rt.anchoredPosition.y = posY;
    rt.sizeDelta = {w, h};
    // Read before the move below, which leaves the pointer empty.
    const bool shown = picture != nullptr;
    image->set_rendererTexture(std::move(picture));
    image->gameObject().SetActive(shown);
    if (engine::ui::RectTransform* mask = rt.parentRectTransform()) {
        mask->sizeDelta = {THUMBNAIL_MASK_WIDTH, maskHeight};
    }
}

// The window is hidden and marked closed before the end callback runs, so that callback may call
// Show for a next message. A second click finds _isActive false and reports nothing.
void PopupWindow::Close(CLOSE_TYPE type) {
    if (!_isActive) {
        return;
    }
    // A window closed during its fade must not run its start callback afterwards.
    StopTweens();
    gameObject().SetActive(false);
    _isActive = false;
    if (_end_callback) {
        // Moved to a local first, because a Show inside the callback stores a new end callback in
        // the member. The explicit null is needed since a moved-from std::function has an
        // unspecified value.
        EndCallback callback = std::move(_end_callback);
        _end_callback = nullptr;
        callback(type);
    }
    if (SoundManager* sound = SoundManager::instance()) {
        sound->Play(SoundType::CLICK, false, 1.0f, false, 0.0f);
    }
    if (UIManager* ui = UIManager::instance()) {
        ui->SetMouseDownTime();
        // Back to the main screen: the menu comes back, unless the callback opened the next popup or
        // a screen, or the tank is a clock.
        if (!ui->IsOverlayOpen() && !DataManager::isClockMode()) {
            ui->ShowMenu();
            ui->RestartHideMenuTimer();
        }
    }
}

void PopupWindow::OnBackKey() {
    engine::GameObject* cancel = ObjectOf(_parts.btnCancel);
    if (cancel != nullptr && cancel->activeSelf()) {
        OnClickCancel();
    } else {
        OnClickOK();
    }
}

} // namespace game
