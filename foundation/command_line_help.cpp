#include "foundation/command_line_help.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t kUsageWidth = 79;
constexpr const char* kTextIndent = "      ";

// Words of `text` filled into lines of at most kUsageWidth, each starting with `indent`.
std::string FilledLines(const std::string& text, const std::string& indent) {
    std::string out, line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > kUsageWidth) {
            out += indent + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) out += indent + line + "\n";
    return out;
}

std::string OptionHead(const CommandLineOption& option) {
    return option.value.empty() ? option.name : option.name + " " + option.value;
}

// Text safe in troff: backslashes as \e, hyphens as minus signs, and a line
// that starts with a dot or a quote kept from being read as a request.
std::string Troff(const std::string& text) {
    std::string out;
    bool line_start = true;
    for (const char c : text) {
        if (line_start && (c == '.' || c == '\'')) out += "\\&";
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
        line_start = c == '\n';
    }
    return out;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

std::string UsageText(const CommandLineHelp& help) {
    std::string out;
    for (std::size_t i = 0; i < help.synopsis.size(); ++i)
        out += std::string(i == 0 ? "Usage: " : "       ") + help.program + " " + help.synopsis[i] + "\n";
    out += "\n" + FilledLines(help.summary, "");
    if (!help.description.empty()) out += "\n" + FilledLines(help.description, "");
    out += "\nOptions:\n";
    for (const CommandLineOption& option : help.options)
        out += "  " + OptionHead(option) + "\n" + FilledLines(option.text, kTextIndent);
    for (const CommandLineSection& section : help.sections) out += "\n" + section.title + ":\n" + section.text;
    if (!help.environment.empty()) {
        out += "\nEnvironment:\n";
        for (const EnvironmentVariable& variable : help.environment)
            out += "  " + variable.name + "\n" + FilledLines(variable.text, kTextIndent);
    }
    if (!help.files.empty()) {
        out += "\nFiles:\n";
        for (const std::string& file : help.files) out += FilledLines(file, "  ");
    }
    return out;
}

std::string ManPage(const CommandLineHelp& help, std::string_view version) {
    std::string out = ".TH " + Upper(help.program) + " 1 \"\" \"" + help.program + " " + std::string(version) +
                      "\" \"User Commands\"\n";
    out += ".SH NAME\n" + help.program + " \\- " + Troff(help.summary) + "\n";
    out += ".SH SYNOPSIS\n";
    for (const std::string& form : help.synopsis) out += ".B " + help.program + "\n" + Troff(form) + "\n.br\n";
    if (!help.description.empty()) out += ".SH DESCRIPTION\n" + Troff(help.description) + "\n";
    out += ".SH OPTIONS\n";
    for (const CommandLineOption& option : help.options) {
        out += ".TP\n\\fB" + Troff(option.name) + "\\fR";
        if (!option.value.empty()) out += " \\fI" + Troff(option.value) + "\\fR";
        out += "\n" + Troff(option.text) + "\n";
    }
    for (const CommandLineSection& section : help.sections)
        out += ".SH " + Troff(Upper(section.title)) + "\n.nf\n" + Troff(section.text) + ".fi\n";
    if (!help.environment.empty()) {
        out += ".SH ENVIRONMENT\n";
        for (const EnvironmentVariable& variable : help.environment)
            out += ".TP\n.B " + Troff(variable.name) + "\n" + Troff(variable.text) + "\n";
    }
    if (!help.files.empty()) {
        out += ".SH FILES\n";
        for (const std::string& file : help.files) out += Troff(file) + "\n.br\n";
    }
    return out;
}

std::string UnknownOptionLine(std::string_view program, std::string_view option) {
    const std::string name(program);
    return name + ": unknown option " + std::string(option) + " (" + name + " --help lists the options)";
}

std::optional<CommandLineOption> FindOption(const CommandLineHelp& help, std::string_view name) {
    for (const CommandLineOption& option : help.options)
        if (option.name == name) return option;
    return std::nullopt;
}
