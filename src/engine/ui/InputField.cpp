/*
 * Edits a line of UTF-8 text while the field has the focus. Selection events start and stop the
 * text input; Update applies the typed bytes in order to the stored text, then refreshes the label
 * and calls the callbacks. The text is edited byte by byte, but the limit and backspace work on
 * whole characters.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/core/TextInput.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {

bool IsContinuation(char c) {
    // UTF-8 continuation bytes have the top bits 10. In C3 A9, a two-byte character, A9 & C0 is 80
    // and C3 & C0 is C0, so only the second byte matches.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void RemoveLastCharacter(std::string& text) {
    while (!text.empty() && IsContinuation(text.back())) {
        text.pop_back();
    }
    if (!text.empty()) {
        text.pop_back();
    }
}

} // namespace

size_t CountCharacters(const std::string& utf8) {
    size_t count = 0;
    for (char c : utf8) {
        count += IsContinuation(c) ? 0 : 1;
    }
    return count;
}

// The text is taken as given; characterLimit applies to typed text alone.
void InputField::set_text(std::string text) {
    _text = std::move(text);
    Show();
}

void InputField::Start() {
    Show();
}

void InputField::Show() {
    if (Text* label = textComponent.get()) {
        label->set_richText(false);
        label->set_text(_text);
    }
    if (GameObject* hint = placeholder.get()) {
        hint->SetActive(_text.empty());
    }
}

void InputField::ActivateInputField() {
    if (_focused || !interactable || !IsInteractableInGroups(gameObject())) {
        return;
    }
    _focused = true;
    TextInput::Start();
}

void InputField::DeactivateInputField() {
    if (!_focused) {
        return;
    }
    // Cleared before the callback, so a deactivation that onEndEdit sets off returns at once and
    // the entry ends only once.
    _focused = false;
    TextInput::Stop();
    if (onEndEdit) {
        onEndEdit(_text);
    }
}

void InputField::OnSelect() {
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::OnDisable() {
    DeactivateInputField();
}

void InputField::Update() {
    if (!_focused || TextInput::typed().empty()) {
        return;
    }
    bool changed = false;
    bool submitted = false;
    const std::string& typed = TextInput::typed();
    for (size_t i = 0; i < typed.size() && !submitted; ++i) {
        char c = typed[i];
        if (c == '\b') {
            // Tested before the removal, so a backspace in an empty field does not count as a
            // change.
            changed = changed || !_text.empty();
            RemoveLastCharacter(_text);
        } else if (c == '\n') {
            // Ends the loop; typed bytes after the Enter are not applied.
            submitted = true;
        } else if (!IsContinuation(c) && characterLimit > 0 &&
                   CountCharacters(_text) >= static_cast<size_t>(characterLimit)) {
            // Skip the whole character that does not fit, with its continuation bytes.
            while (i + 1 < typed.size() && IsContinuation(typed[i + 1])) {
                ++i;
            }
        } else {
            _text.push_back(c);
            changed = true;
        }
    }
    // The change is reported before the entry ends, so onValueChanged comes ahead of onEndEdit.
    if (changed) {
        Show();
        if (onValueChanged) {
            onValueChanged(_text);
        }
    }
    if (submitted) {
        // When this object is the selected one, the entry ends by giving up the selection, which
        // keeps the event system from still pointing at it.
        if (EventSystem* events = EventSystem::current();
            events != nullptr && events->selected() == &gameObject()) {
            events->SetSelected(nullptr);
        } else {
            DeactivateInputField();
        }
    }
}

} // namespace engine::ui
