#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Severity of a log line. `Exception` is an error that came out of a failed operation (a save store
/// error, a network failure) and carries a stack text; the scene's handlers react to it.
enum class LogType { Info, Warning, Error, Exception };

/// One line of the log as hooks receive it. The data is transient: copy what you keep.
struct LogMessage {
    LogType type;
    std::string_view tag;   ///< module tag, for example "DataManager"
    std::string_view text;  ///< the message itself, without the tag
    std::string_view stack; ///< stack text of an exception; empty otherwise
};

/// The process-wide log. Every line goes to stderr as "[tag] text" (with its level for warnings and
/// worse) and then to every hook, in the order they were added. Main thread only.
class Log {
public:
    using Hook = std::function<void(const LogMessage&)>;
    using HookId = int;

    static void Info(std::string_view tag, std::string_view text);
    static void Warning(std::string_view tag, std::string_view text);
    static void Error(std::string_view tag, std::string_view text);
    static void Exception(std::string_view tag, std::string_view text, std::string_view stack = {});
    static void Write(const LogMessage& message);

    /// Adds a hook that sees every later line; returns an id for RemoveHook.
    static HookId AddHook(Hook hook);
    static void RemoveHook(HookId id);

    /// Turns the stderr copy on or off (tests that expect errors keep their output readable).
    static void SetEchoToStderr(bool echo);
};

void AppendLogPart(std::string& out, std::string_view part);
void AppendLogPart(std::string& out, const char* part);
void AppendLogPart(std::string& out, const std::string& part);
void AppendLogPart(std::string& out, char part);
void AppendLogPart(std::string& out, bool part);
void AppendLogPart(std::string& out, int part);
void AppendLogPart(std::string& out, long part);
void AppendLogPart(std::string& out, long long part);
void AppendLogPart(std::string& out, unsigned part);
void AppendLogPart(std::string& out, unsigned long part);
void AppendLogPart(std::string& out, unsigned long long part);
void AppendLogPart(std::string& out, float part);
void AppendLogPart(std::string& out, double part);

/// Builds a log text from pieces: Log::Info("Main", Concat("NEW_ORIENTATION ", name)).
template <typename... Parts>
std::string Concat(const Parts&... parts) {
    std::string out;
    (AppendLogPart(out, parts), ...);
    return out;
}

} // namespace engine
