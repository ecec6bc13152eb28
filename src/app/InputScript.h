#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

/// One timed step of a script: at `time` seconds of real time, do `kind`.
struct ScriptEvent {
    /// TapRelease is not written in scripts: a tap becomes a Tap and, a frame later, its release.
    enum class Kind {
        Press,
        Move,
        Release,
        Back,
        Resize,
        Pause,
        Resume,
        Screenshot,
        Tap,
        TapRelease,
        Type,
        DumpUi
    };
    double time = 0.0;
    Kind kind = Kind::Press;
    float x = 0.0f;   ///< pixels from the left (press, move, release)
    float y = 0.0f;   ///< pixels from the top, as a person reads a screenshot
    int width = 0;    ///< resize
    int height = 0;   ///< resize
    std::string path; ///< screenshot, dump-ui; the element's name for tap; the text for type
};

/// A script of timed input for scripted runs. One step per line, `#` starts a comment:
///
///     0.5 press 270 480      # pointer down at x 270, y 480 (pixels, from the top left)
///     0.6 move 280 500
///     0.7 release 280 500
///     1.0 back               # the back key
///     2.0 resize 960 540     # the device turns
///     3.0 pause              # the app goes to the background ...
///     4.0 resume             # ... and comes back
///     5.0 screenshot out.png
///     6.0 tap menu/shop      # press and release on the centre of the UI element of that path
///     7.0 type ABC 123       # the rest of the line, typed into the focused input field
///     8.0 dump-ui ui.json    # the UI tree as JSON
///
/// Times are seconds of real time since start and must not decrease.
class InputScript {
public:
    /// Reads a script. On a malformed line returns an error text with the line number.
    static std::variant<InputScript, std::string> Parse(const std::string& text);
    static std::variant<InputScript, std::string> Load(const std::string& path);

    /// The next step due at or before `now`, or nothing. Once a step has moved the pointer down or up,
    /// the following pointer steps wait for the next frame (call NextFrame), so a press and a release
    /// written for the same moment still reach the game as two frames.
    std::optional<ScriptEvent> NextDue(double now);
    /// Call at the start of each frame before NextDue.
    void NextFrame() { _pointerEdgeThisFrame = false; }
    [[nodiscard]] bool finished() const { return _next >= _events.size(); }

private:
    std::vector<ScriptEvent> _events;
    size_t _next = 0;
    bool _pointerEdgeThisFrame = false;
};

} // namespace app
