#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace engine::ui {

class Text;

/// A one-line text box: a press on it gives it the focus, and while focused it takes the typed text of
/// engine::TextInput (backspace removes the last character, Enter ends the entry). It shows the typed
/// text as it stands (no markup) in `textComponent`, and `placeholder` while nothing is typed.
class InputField : public Component, public SelectHandler {
public:
    Handle<Text> textComponent;
    Handle<GameObject> placeholder;
    /// Most characters (not bytes) the field takes; 0 for no limit.
    int characterLimit = 0;
    bool interactable = true;
    /// Called after each change of the text, with the new text.
    std::function<void(const std::string&)> onValueChanged;
    /// Called when the entry ends (Enter, or the focus moves away), with the text.
    std::function<void(const std::string&)> onEndEdit;

    [[nodiscard]] const std::string& text() const { return _text; }
    /// Replaces the text (no onValueChanged).
    void set_text(std::string text);
    [[nodiscard]] bool isFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnSelect() override;
    void OnDeselect() override;

private:
    void Show();
    std::string _text;
    bool _focused = false;
};

/// The number of characters (code points) of UTF-8 text.
size_t CountCharacters(const std::string& utf8);

} // namespace engine::ui
