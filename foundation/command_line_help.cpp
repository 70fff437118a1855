/*
 * Renders one CommandLineHelp as plain usage text or as a troff manual page, and answers questions
 * about its options. Both renderers walk the parts in the same order and leave out the heading of
 * an optional part that is empty. SplitOptionValues reads the same option lists to normalise
 * arguments, so an option's `value` text decides both what the help prints and whether the option
 * takes a value.
 */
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
        // For the last word find gives npos, which min turns into the text's length; `at` then
        // moves past the end and the loop stops.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        // The 1 is the space before the word. With an indent of 6 and a line of 68, a word of 4
        // makes 79 and fits, while one of 5 starts a new line. A word too long for any line is not
        // cut; it stands alone.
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
        // "\&" prints nothing but takes the first column, so the dot or quote after it is ordinary
        // text.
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
    // The lambda takes unsigned char because std::toupper is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string OptionRows(const std::vector<CommandLineOption>& options) {
    std::string out;
    for (const CommandLineOption& option : options)
        out += "  " + OptionHead(option) + "\n" + FilledLines(option.text, kTextIndent);
    return out;
}

std::string ManOptionRows(const std::vector<CommandLineOption>& options) {
    std::string out;
    for (const CommandLineOption& option : options) {
        // After .TP the first line is the tag and what follows is its indented text, so name and
        // value must stay on one line.
        out += ".TP\n\\fB" + Troff(option.name) + "\\fR";
        if (!option.value.empty()) out += " \\fI" + Troff(option.value) + "\\fR";
        out += "\n" + Troff(option.text) + "\n";
    }
    return out;
}

std::string Joined(const std::vector<std::string>& items, const std::string& between) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : between) + item;
    return out;
}

// "[SPEC]" is a value that may be left out: the next argument is then no value.
bool TakesValue(const std::vector<CommandLineOption>& options, std::string_view name, bool required) {
    // With `required` set, an option whose value is written "[SPEC]" does not count; without it,
    // any option with a value does. The test for an empty value comes first because front() needs
    // a character.
    return std::any_of(options.begin(), options.end(), [&](const CommandLineOption& option) {
        return option.name == name && !option.value.empty() && !(required && option.value.front() == '[');
    });
}

bool TakesValue(const CommandLineHelp& help, std::string_view name, bool required) {
    if (TakesValue(help.options, name, required)) return true;
    return std::any_of(help.sections.begin(), help.sections.end(),
                       [&](const CommandLineSection& section) { return TakesValue(section.options, name, required); });
}

}  // namespace

std::string UsageText(const CommandLineHelp& help) {
    std::string out;
    // Seven spaces match the width of "Usage: ", so further forms line up under the first.
    for (std::size_t i = 0; i < help.synopsis.size(); ++i)
        out += std::string(i == 0 ? "Usage: " : "       ") + help.program + " " + help.synopsis[i] + "\n";
    out += "\n" + FilledLines(help.summary, "");
    if (!help.description.empty()) out += "\n" + FilledLines(help.description, "");
    out += "\nOptions:\n" + OptionRows(help.options);
    for (const CommandLineSection& section : help.sections) {
        out += "\n" + section.title + ":\n";
        if (!section.text.empty()) out += FilledLines(section.text, "  ");
        out += OptionRows(section.options);
    }
    if (!help.environment.empty()) {
        out += "\nEnvironment:\n";
        for (const EnvironmentVariable& variable : help.environment)
            out += "  " + variable.name + "\n" + FilledLines(variable.text, kTextIndent);
    }
    if (!help.files.empty()) {
        out += "\nFiles:\n";
        for (const std::string& file : help.files) out += FilledLines(file, "  ");
    }
    if (!help.exit_statuses.empty()) {
        out += "\nExit status:\n";
        for (const ExitStatus& status : help.exit_statuses)
            out += "  " + std::to_string(status.code) + "\n" + FilledLines(status.text, kTextIndent);
    }
    if (!help.see_also.empty()) out += "\n" + FilledLines("See also: " + Joined(help.see_also, ", ") + ".", "");
    return out;
}

std::string ManPage(const CommandLineHelp& help, std::string_view version, std::string_view date) {
    std::string out = ".TH " + Upper(help.program) + " 1 \"" + std::string(date) + "\" \"" + help.program + " " +
                      std::string(version) + "\" \"User Commands\"\n";
    out += ".SH NAME\n" + help.program + " \\- " + Troff(help.summary) + "\n";
    out += ".SH SYNOPSIS\n";
    // .B sets the program name in bold, the form continues on the same printed line, and .br ends
    // it so that the next form starts afresh.
    for (const std::string& form : help.synopsis) out += ".B " + help.program + "\n" + Troff(form) + "\n.br\n";
    if (!help.description.empty()) out += ".SH DESCRIPTION\n" + Troff(help.description) + "\n";
    out += ".SH OPTIONS\n" + ManOptionRows(help.options);
    for (const CommandLineSection& section : help.sections) {
        out += ".SH " + Troff(Upper(section.title)) + "\n";
        if (!section.text.empty()) out += Troff(section.text) + "\n";
        out += ManOptionRows(section.options);
    }
    if (!help.environment.empty()) {
        out += ".SH ENVIRONMENT\n";
        for (const EnvironmentVariable& variable : help.environment)
            out += ".TP\n.B " + Troff(variable.name) + "\n" + Troff(variable.text) + "\n";
    }
    if (!help.files.empty()) {
        out += ".SH FILES\n";
        for (const std::string& file : help.files) out += Troff(file) + "\n.br\n";
    }
    if (!help.exit_statuses.empty()) {
        out += ".SH EXIT STATUS\n";
        for (const ExitStatus& status : help.exit_statuses)
            out += ".TP\n.B " + std::to_string(status.code) + "\n" + Troff(status.text) + "\n";
    }
    if (!help.see_also.empty()) out += ".SH SEE ALSO\n" + Troff(Joined(help.see_also, ", ")) + "\n";
    return out;
}

std::string UnknownOptionLine(std::string_view program, std::string_view option) {
    return RefusalLine(program, "unknown option " + std::string(option));
}

// The message goes between the program's name and a pointer to its help: "prog: unknown option --x
// (prog --help lists the options)".
std::string RefusalLine(std::string_view program, std::string_view message) {
    const std::string name(program);
    return name + ": " + std::string(message) + " (" + name + " --help lists the options)";
}

// Looks for an exact name, first in the general options and then section by section, and returns a
// copy of the first match.
std::optional<CommandLineOption> FindOption(const CommandLineHelp& help, std::string_view name) {
    for (const CommandLineOption& option : help.options)
        if (option.name == name) return option;
    for (const CommandLineSection& section : help.sections)
        for (const CommandLineOption& option : section.options)
            if (option.name == name) return option;
    return std::nullopt;
}

// Rewrites "--name=value" as two arguments so that a parser meets only the separate form. The help
// data decides which options take a value; all other arguments pass through in their order.
std::vector<std::string> SplitOptionValues(const CommandLineHelp& help, const std::vector<std::string>& arguments) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // "--" ends the options: it and everything after it are copied unchanged, even text that
        // looks like an option.
        if (argument == "--") {
            out.insert(out.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
            break;
        }
        const std::size_t equals = argument.find('=');
        const bool option = argument.starts_with("--");
        // Splits at the first "=", so "--set=a=b" gives "--set" and "a=b", and "--set=" gives an
        // empty value. An optional value counts here, since the "=" shows that one was given. An
        // unknown option, or one without a value, stays whole.
        if (option && equals != std::string::npos && TakesValue(help, argument.substr(0, equals), false)) {
            out.push_back(argument.substr(0, equals));
            out.push_back(argument.substr(equals + 1));
            continue;
        }
        // The argument is copied before its value is looked at. Only a required value claims the
        // next argument, which is then copied without being examined: after such an option,
        // "--x=1" is not split and "--" does not end the options. After an option with an optional
        // value, the next argument is handled on its own.
        out.push_back(argument);
        // A value given apart is the option's, whatever it looks like.
        if (option && TakesValue(help, argument, true) && i + 1 < arguments.size()) out.push_back(arguments[++i]);
    }
    return out;
}
