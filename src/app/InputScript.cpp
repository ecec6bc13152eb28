/*
 * Turns the text of a script into a list of timed steps and hands them out one by one as their
 * time comes. Load reads the file and passes its text to Parse, which stops at the first bad line
 * and returns an error text instead of a script. NextDue looks only at the front of the list, so
 * it relies on Parse having refused times that go backwards. A tap is stored as two steps, and a
 * flag cleared by NextFrame keeps them in separate frames.
 */
#include "app/InputScript.h"

#include "platform/settings/InputFile.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

namespace app {
namespace {

using Kind = ScriptEvent::Kind;

// TapRelease has no name here, so a script that writes it gets the unknown step error; Parse alone
// creates it.
const std::map<std::string, Kind, std::less<>>& KindsByName() {
    static const std::map<std::string, Kind, std::less<>> kinds = {
        {"press", Kind::Press},     {"move", Kind::Move},
        {"release", Kind::Release}, {"back", Kind::Back},
        {"resize", Kind::Resize},   {"pause", Kind::Pause},
        {"resume", Kind::Resume},   {"screenshot", Kind::Screenshot},
        {"tap", Kind::Tap},         {"type", Kind::Type},
        {"dump-ui", Kind::DumpUi},
    };
    return kinds;
}

template <typename T>
bool ReadNumber(const std::string& word, T& value) {
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if constexpr (std::is_floating_point_v<T>) {
        // "nan" and "inf" read as numbers but name no moment or place.
        if (!std::isfinite(value)) {
            return false;
        }
    }
    // The whole word must be used up: "12px" reads as 12 but stops early and is refused, and so is
    // a number too large for T.
    return error == std::errc() && end == word.data() + word.size();
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    // Without a '#', find gives npos and substr keeps the whole line. A line that is blank or only
    // a comment yields no words.
    std::istringstream stream(line.substr(0, line.find('#')));
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

// Steps that put the pointer down or lift it. NextDue lets no further pointer step through in the
// same frame after one of these.
bool IsPointerEdge(Kind kind) {
    return kind == Kind::Press || kind == Kind::Release || kind == Kind::Tap || kind == Kind::TapRelease;
}
bool IsPointer(Kind kind) {
    return IsPointerEdge(kind) || kind == Kind::Move;
}

// The rest of `line` after its first two words, without a comment and the spaces around it.
std::string RestOfLine(const std::string& line) {
    std::string text = line.substr(0, line.find('#'));
    size_t at = 0;
    // Each round skips spaces and then one word. In "7.0 type ABC 123" the position goes to 3,
    // then to 8, and the text begins at 9. Spaces inside the text survive, which joining the split
    // words would lose.
    for (int word = 0; word < 2; ++word) {
        at = text.find_first_not_of(" \t", at);
        at = at == std::string::npos ? text.size() : text.find_first_of(" \t", at);
        at = at == std::string::npos ? text.size() : at;
    }
    size_t begin = text.find_first_not_of(" \t", at);
    size_t end = text.find_last_not_of(" \t\r");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// Reads the arguments of one step; returns an error text or nothing.
std::optional<std::string> ReadArguments(const std::vector<std::string>& words, const std::string& line,
                                         ScriptEvent& event) {
    // Needs at least two words, or the subtraction would wrap around; Parse has already refused
    // shorter lines as an unknown step.
    size_t arguments = words.size() - 2;
    switch (event.kind) {
    case Kind::Press:
    case Kind::Move:
    case Kind::Release:
        if (arguments != 2 || !ReadNumber(words[2], event.x) || !ReadNumber(words[3], event.y)) {
            return "expected two numbers X Y after " + words[1];
        }
        return std::nullopt;
    case Kind::Resize:
        if (arguments != 2 || !ReadNumber(words[2], event.width) || !ReadNumber(words[3], event.height) ||
            event.width < 16 || event.height < 16 || event.width > 8192 || event.height > 8192) {
            return "expected a width and a height (16..8192) after resize";
        }
        return std::nullopt;
    case Kind::Screenshot:
    case Kind::DumpUi:
        if (arguments != 1) {
            return "expected one file name after " + words[1];
        }
        event.path = words[2];
        return std::nullopt;
    case Kind::Tap:
        if (arguments != 1) {
            return "expected one element name after tap, like menu/shop or btnOK";
        }
        event.path = words[2];
        return std::nullopt;
    case Kind::Type:
        event.path = RestOfLine(line);
        if (event.path.empty()) {
            return "expected the text to type after type";
        }
        return std::nullopt;
    case Kind::Back:
    case Kind::Pause:
    case Kind::Resume:
    case Kind::TapRelease:
        if (arguments != 0) {
            return words[1] + " takes no arguments";
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::variant<InputScript, std::string> InputScript::Parse(const std::string& text) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::vector<std::string> words = Words(line);
        if (words.empty()) {
            continue;
        }
        auto fail = [number](const std::string& message) {
            return "line " + std::to_string(number) + ": " + message;
        };
        ScriptEvent event;
        if (!ReadNumber(words[0], event.time) || event.time < 0.0) {
            return fail("expected a time in seconds, got \"" + words[0] + "\"");
        }
        // Equal times are allowed and keep their written order.
        if (!script._events.empty() && event.time < script._events.back().time) {
            return fail("time goes backwards");
        }
        // A line with only a time takes the end iterator, so words[1] is never read when it
        // doesn't exist.
        auto kind = words.size() > 1 ? KindsByName().find(words[1]) : KindsByName().end();
        if (kind == KindsByName().end()) {
            return fail("unknown step \"" + (words.size() > 1 ? words[1] : std::string()) + "\"");
        }
        event.kind = kind->second;
        if (auto error = ReadArguments(words, line, event)) {
            return fail(*error);
        }
        // Read before the event is moved into the list.
        const bool tap = event.kind == Kind::Tap;
        ScriptEvent release;
        release.time = event.time;
        release.kind = Kind::TapRelease;
        script._events.push_back(std::move(event));
        if (tap) {
            // The release has the tap's own time and stands right behind it, so no later step can
            // come between them.
            script._events.push_back(std::move(release));
        }
    }
    return script;
}

std::variant<InputScript, std::string> InputScript::Load(const std::string& path) {
    std::variant<std::string, platform::InputFileError> text = platform::ReadInputFile(path);
    if (const auto* error = std::get_if<platform::InputFileError>(&text)) {
        return "the script: " + error->message;
    }
    auto parsed = Parse(std::get<std::string>(text));
    if (auto* error = std::get_if<std::string>(&parsed)) {
        return path + ": " + *error;
    }
    return parsed;
}

std::optional<ScriptEvent> InputScript::NextDue(double now) {
    if (finished() || _events[_next].time > now) {
        return std::nullopt;
    }
    const ScriptEvent& event = _events[_next];
    // The step stays at the front, and everything behind it waits too, even a step that isn't a
    // pointer step. With a tap and a back both at 1.0, one frame gets the tap and the next gets
    // the release and then the back.
    if (IsPointer(event.kind) && _pointerEdgeThisFrame) {
        return std::nullopt;
    }
    // A move doesn't set the flag, so several moves and a press after them can share a frame,
    // while a move after a press waits.
    _pointerEdgeThisFrame = _pointerEdgeThisFrame || IsPointerEdge(event.kind);
    return _events[_next++];
}

} // namespace app
