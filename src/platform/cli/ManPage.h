#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace platform {

/// A titled section of a manual page; each paragraph is plain text (no roff).
struct ManSection {
    std::string title;
    std::vector<std::string> paragraphs;
};

/// What a program's manual page says beyond its options.
struct ManPageText {
    std::string name;    ///< program name, e.g. "nerilo"
    int section = 1;     ///< 1 for commands, 6 for games, 8 for system daemons
    std::string version; ///< e.g. "0.1.0"
    std::string summary; ///< the NAME line after the dash
    std::vector<std::string> description;
    /// Sections after OPTIONS, e.g. EXIT STATUS, FILES, SEE ALSO.
    std::vector<ManSection> sections;
};

/// The manual page in roff (man macros) of `app`'s options, in the order they were added, with their
/// value types, defaults and descriptions exactly as --help shows them. Options in the hidden group are
/// left out.
std::string ManPage(const CLI::App& app, const ManPageText& text);

/// Adds the hidden flag --man-page to `app`: it prints ManPage(app, text) on standard output and ends the
/// parse as --help does (CLI::Success), before required options are checked. The build writes the
/// installed manual pages with it, so they always list the options the program has.
void AddManPageFlag(CLI::App& app, ManPageText text);

} // namespace platform
