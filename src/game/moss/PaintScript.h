#pragma once

namespace game {

// The scrub painter that wipes moss off the glass. Not built yet: it never reports a cleaned stroke,
// and the layout's calls reach nothing.
class PaintScript {
public:
    static PaintScript* instance() {
        static PaintScript painter;
        return &painter;
    }

    static inline bool mossDeleteFlag = false;

    void OnResolutionChanged() {}
    void ClearCanvas(bool apply) { (void)apply; }
};

} // namespace game
