#pragma once

namespace game {

// The consent step that holds the main screen until it has finished. No consent service is wired in
// yet, so the step counts as finished and no form is ever on screen.
class GDPRManager {
public:
    static inline bool Initialized = true;
    static inline bool IsShowing = false;
};

} // namespace game
