/*
 * Sends each message to stderr, if echo is on, and then to the registered hooks in the order they
 * were added. The level functions only build a message and pass it to Write. The AppendLogPart
 * overloads turn single values into text at the end of a caller's string.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct HookEntry {
    Log::HookId id;
    Log::Hook hook;
};

struct LogState {
    std::vector<HookEntry> hooks;
    Log::HookId nextId = 1;
    bool echo = true;
};

// Created on first use, so logging works during static initialisation too.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelPrefix(LogType type) {
    switch (type) {
    case LogType::Info:
        return "";
    case LogType::Warning:
        return "warning: ";
    case LogType::Error:
        return "error: ";
    case LogType::Exception:
        return "exception: ";
    }
    return "";
}

// Writes the shortest digits that read back as the same value, whatever the locale. The buffer is
// ample: a double needs at most 24 characters in this form.
template <typename T>
void AppendNumber(std::string& out, T value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec == std::errc{}) {
        out.append(buffer, end);
    }
}

} // namespace

void Log::Write(const LogMessage& message) {
    LogState& state = State();
    if (state.echo) {
        // Printed by explicit length, because a string view need not end in a zero byte.
        std::fprintf(stderr, "[%.*s] %s%.*s\n", static_cast<int>(message.tag.size()), message.tag.data(),
                     LevelPrefix(message.type), static_cast<int>(message.text.size()), message.text.data());
        if (!message.stack.empty()) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.stack.size()), message.stack.data());
        }
    }
    // A hook may add or remove hooks (a popup that closes itself); iterate over a snapshot.
    std::vector<HookEntry> hooks = state.hooks;
    // A hook added during this loop first hears the next message, and one removed during it still
    // gets this one. A hook that logs enters Write again, so it must have a way to stop.
    for (const HookEntry& entry : hooks) {
        entry.hook(message);
    }
}

void Log::Info(std::string_view tag, std::string_view text) {
    Write({LogType::Info, tag, text, {}});
}
void Log::Warning(std::string_view tag, std::string_view text) {
    Write({LogType::Warning, tag, text, {}});
}
void Log::Error(std::string_view tag, std::string_view text) {
    Write({LogType::Error, tag, text, {}});
}
void Log::Exception(std::string_view tag, std::string_view text, std::string_view stack) {
    Write({LogType::Exception, tag, text, stack});
}

Log::HookId Log::AddHook(Hook hook) {
    LogState& state = State();
    // Ids count up and are not handed out again after removal, so removing the same id twice
    // cannot hit a later hook.
    HookId id = state.nextId++;
    state.hooks.push_back({id, std::move(hook)});
    return id;
}

void Log::RemoveHook(HookId id) {
    auto& hooks = State().hooks;
    std::erase_if(hooks, [id](const HookEntry& entry) { return entry.id == id; });
}

void Log::SetEchoToStderr(bool echo) {
    State().echo = echo;
}

void AppendLogPart(std::string& out, std::string_view part) {
    out.append(part);
}
// Without this overload a string literal would pick the bool one, as pointer to bool is a built-in
// conversion and ranks above building a string view.
void AppendLogPart(std::string& out, const char* part) {
    out.append(part ? part : "NULL");
}
void AppendLogPart(std::string& out, const std::string& part) {
    out.append(part);
}
// Keeps 'a' a letter; as an int it would come out as 97.
void AppendLogPart(std::string& out, char part) {
    out.push_back(part);
}
void AppendLogPart(std::string& out, bool part) {
    out.append(part ? "True" : "False");
}
void AppendLogPart(std::string& out, int part) {
    AppendNumber(out, part);
}
void AppendLogPart(std::string& out, long part) {
    AppendNumber(out, part);
}
void AppendLogPart(std::string& out, long long part) {
    AppendNumber(out, part);
}
void AppendLogPart(std::string& out, unsigned part) {
    AppendNumber(out, part);
}
void AppendLogPart(std::string& out, unsigned long part) {
    AppendNumber(out, part);
}
void AppendLogPart(std::string& out, unsigned long long part) {
    AppendNumber(out, part);
}
// Kept apart from double so that 0.1f gives 0.1; widened first, it would give 0.10000000149011612.
void AppendLogPart(std::string& out, float part) {
    AppendNumber(out, part);
}
void AppendLogPart(std::string& out, double part) {
    AppendNumber(out, part);
}

} // namespace engine
