#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
namespace ui {
class CanvasGroup;
class InputField;
class RectTransform;
class Text;
} // namespace ui
} // namespace engine

namespace game {

// The parts of the dialog that the scene builds.
struct DataTransferPopupParts {
    engine::Handle<engine::ui::CanvasGroup> cg;
    engine::Handle<engine::ui::RectTransform> window;
    engine::Handle<engine::ui::RectTransform> inputWindow;
    engine::Handle<engine::GameObject> black;
    engine::Handle<engine::ui::InputField> inputField;
    engine::Handle<engine::ui::Text> descriptionText;
    engine::Handle<engine::ui::Text> backupButtonText;
    engine::Handle<engine::ui::Text> restoreButtonText;
    engine::Handle<engine::ui::Text> cancelButtonText;
    engine::Handle<engine::ui::Text> inputDescriptionText;
    engine::Handle<engine::ui::Text> enterHereText;
    engine::Handle<engine::ui::Text> inputOKText;
    engine::Handle<engine::ui::Text> inputCancelText;
};

// The data transfer dialog of the options screen: back up, or restore with a code typed into the code
// entry window. While an operation runs, a loading cover blocks the screen; the operation's result comes
// in the message popup.
class DataTransferPopup : public engine::Component {
public:
    static constexpr float FADE_SECONDS = 0.3f;
    static constexpr float GROW_SECONDS = 0.2f;
    static constexpr float GROW_FROM = 0.3f;

    explicit DataTransferPopup(DataTransferPopupParts parts);
    ~DataTransferPopup() override;

    [[nodiscard]] static DataTransferPopup* instance() { return _instance.get(); }

    void Show();
    void Hide();
    void ShowLoading();

    void OnCLickBackup();
    void OnCLickRestore();
    void OnCLickCancel();
    void OnCLickRestoreCancel();
    void OnCLickExecuteRestore();

    // The dialog, its code entry window or its loading cover is showing.
    [[nodiscard]] bool isOpen() const;
    // Cancels the window showing; the loading cover waits for the server.
    void OnBackKey();

    [[nodiscard]] const DataTransferPopupParts& parts() const { return _parts; }

    void Awake() override;

private:
    void Grow(engine::ui::RectTransform* frame);
    void StopTweens();

    static inline engine::Handle<DataTransferPopup> _instance;
    DataTransferPopupParts _parts;
    engine::TweenHandle _fade;
    engine::TweenHandle _grow;
};

} // namespace game
