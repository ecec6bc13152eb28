#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Typed text for the frame, as an input field reads it. A field that gets the focus calls Start (the
/// platform then delivers typed text; a phone shows its keyboard) and Stop when it lets go. The platform
/// layer writes the keys of each frame; tests and scripts may write them too.
class TextInput {
public:
    static void Start() { _active = true; }
    static void Stop() { _active = false; }
    /// Some field wants typed text.
    static bool active() { return _active; }
    /// What was typed this frame, in order, as UTF-8: a backspace is '\b', Enter is '\n'.
    static const std::string& typed() { return _typed; }

    // Written by the platform layer (and by tests).
    /// Forgets the previous frame's keys; call once at the start of each frame.
    static void BeginFrame() { _typed.clear(); }
    /// Characters typed (never control characters).
    static void Type(std::string_view utf8);
    static void PressBackspace() { _typed.push_back('\b'); }
    static void PressEnter() { _typed.push_back('\n'); }

private:
    static inline bool _active = false;
    static inline std::string _typed;
};

inline void TextInput::Type(std::string_view utf8) {
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x20) {
            _typed.push_back(c);
        }
    }
}

} // namespace engine
