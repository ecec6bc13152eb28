/*
 * Turns a command-line parser's options and some supplied prose into a roff manual page. ManPage
 * writes the sections in a fixed order, with OptionTag and Paragraphs formatting the pieces. Plain
 * text passes through Escape on its way in, while the macros and font changes around it are added
 * unescaped. AddManPageFlag hooks this up to a flag, so the page is built from the live parser
 * during the parse.
 */
#include "platform/cli/ManPage.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <iostream>

namespace platform {
namespace {

// Text as roff prints it literally: backslashes escaped, hyphens as minus signs (so options can be
// copied), and no line that starts with a control character.
std::string Escape(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        // roff takes a leading dot or apostrophe as a request; the zero-width \& moves it off the
        // line start. "a\n.b-c" comes out as "a\n\&.b\-c".
        if (lineStart && (c == '.' || c == '\'')) {
            out += "\\&";
        }
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
        lineStart = c == '\n';
    }
    return out;
}

std::string Upper(std::string text) {
    // The parameter is unsigned char because toupper is undefined for negative values, which a
    // plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

void Paragraphs(std::string& out, const std::vector<std::string>& paragraphs) {
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        // The break goes only between paragraphs, as the section heading already starts the first
        // one.
        if (i > 0) {
            out += ".PP\n";
        }
        out += Escape(paragraphs[i]) + "\n";
    }
}

// "--size WxH" as the tagged paragraph's tag: the names in bold, the value type in italics.
std::string OptionTag(const CLI::Option& option) {
    // CLI11 returns names without their dashes, so these are added here, short names first. An
    // empty tag means no name has been written yet and no comma is due.
    std::string tag;
    for (const std::string& name : option.get_snames()) {
        tag += (tag.empty() ? "" : ", ") + std::string("\\fB\\-") + Escape(name) + "\\fR";
    }
    for (const std::string& name : option.get_lnames()) {
        tag += (tag.empty() ? "" : ", ") + std::string("\\fB\\-\\-") + Escape(name) + "\\fR";
    }
    // Flags take no value, so their maximum type size is 0 and no type is shown.
    if (option.get_type_size_max() > 0 && !option.get_type_name().empty()) {
        tag += " \\fI" + Escape(option.get_type_name()) + "\\fR";
    }
    return tag;
}

} // namespace

std::string ManPage(const CLI::App& app, const ManPageText& text) {
    std::string out;
    // The empty quoted argument is the date, left blank so that the remaining text lands in the
    // source field.
    out += ".TH " + Upper(text.name) + " " + std::to_string(text.section) + " \"\" \"" + Escape(text.name) +
           " " + Escape(text.version) + "\"\n";
    out += ".SH NAME\n" + Escape(text.name) + " \\- " + Escape(text.summary) + "\n";
    out += ".SH SYNOPSIS\n.B " + Escape(text.name) + "\n[\\fIOPTIONS\\fR]\n";
    out += ".SH DESCRIPTION\n";
    Paragraphs(out, text.description);
    out += ".SH OPTIONS\n";
    for (const CLI::Option* option : app.get_options()) {
        // CLI11 hides options with an empty group, --man-page itself among them.
        if (option->get_group().empty()) {
            continue;
        }
        // .TP takes the next line as the tag and what follows as the indented body, so the tag
        // must stay on one line.
        out += ".TP\n" + OptionTag(*option) + "\n";
        std::string description = option->get_description();
        if (option->get_required()) {
            description += " (required)";
        }
        if (!option->get_default_str().empty()) {
            description += " (default: " + option->get_default_str() + ")";
        }
        out += Escape(description) + "\n";
    }
    for (const ManSection& section : text.sections) {
        // Uppercased before escaping, as the other order would turn the escape \e into \E.
        out += ".SH " + Escape(Upper(section.title)) + "\n";
        Paragraphs(out, section.paragraphs);
    }
    return out;
}

void AddManPageFlag(CLI::App& app, ManPageText text) {
    // The callback holds `app` by reference, so the app must outlive its parse, but owns `text`.
    // It runs while parsing, so options added after this call are listed too.
    app.add_flag_callback(
           "--man-page",
           [&app, text = std::move(text)] {
               std::cout << ManPage(app, text);
               throw CLI::Success();
           },
           "Print the manual page")
        ->group("");
}

} // namespace platform
