#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// How a program run by RunProgram ended.
struct ProgramResult {
    /// The exit status, or nothing when the program could not be started, was killed by a signal or
    /// ran past its time.
    std::optional<int> exitCode;
    /// What it wrote on its standard output (at most 64 KiB), for programs whose answer is read.
    std::string output;
    /// Why there is no exit code, for the log.
    std::string error;

    [[nodiscard]] bool succeeded() const { return exitCode == 0; }
};

/// Runs `argv[0]` (found on PATH) with each entry of `argv` as one argument, without a shell, so no
/// character of an argument has a meaning beyond itself. Standard input and error go to /dev/null.
/// Waits at most `timeout` for the program to end, then kills it. Blocks the calling thread.
ProgramResult RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

/// Whether `name` names an executable file, directly (with a '/') or in one of the folders of PATH.
[[nodiscard]] bool IsProgramAvailable(const std::string& name);

} // namespace platform
