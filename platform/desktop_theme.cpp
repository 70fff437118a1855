/*
 * Learns the desktop's light or dark preference by running gsettings and matching the text it
 * prints. ReadDesktopColourScheme finds the program, runs it under a time limit and an output cap,
 * and passes the output to ParseGsettingsColourScheme, which starts no process itself. Failures
 * and unfamiliar answers both end as Unknown, so callers cannot tell them apart.
 */
#include "platform/desktop_theme.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/program_output.h"
#include "platform/program_path.h"

extern char** environ;

namespace {

constexpr std::size_t kMaxThemeAnswerBytes = 4096;

// The result is a view into the caller's text and must not outlive it.
std::string_view TrimAnswer(std::string_view text) {
    const auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

bool RunForAnswer(const std::string& program, std::vector<std::string> arguments, std::chrono::milliseconds time_limit,
                  std::string& output) {
    return RunProgramForOutput(program, std::move(arguments), time_limit, kMaxThemeAnswerBytes, output);
}

}  // namespace

DesktopColourScheme ParseGsettingsColourScheme(std::string_view output) {
    std::string_view answer = TrimAnswer(output);
    // The size test keeps a lone quote from counting as both ends. For 'prefer-dark' with its
    // quotes, 13 characters, substr(1, 11) leaves prefer-dark.
    if (answer.size() >= 2 && answer.front() == '\'' && answer.back() == '\'') {
        answer = answer.substr(1, answer.size() - 2);
    }
    if (answer == "prefer-dark") return DesktopColourScheme::Dark;
    if (answer == "prefer-light" || answer == "default") return DesktopColourScheme::Light;
    return DesktopColourScheme::Unknown;
}

DesktopColourScheme ReadDesktopColourScheme(std::chrono::milliseconds time_limit) {
    const std::string program = FindProgramOnPath("gsettings");
    if (program.empty()) return DesktopColourScheme::Unknown;
    std::string output;
    if (!RunForAnswer(program, {"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"}, time_limit,
                      output)) {
        return DesktopColourScheme::Unknown;
    }
    return ParseGsettingsColourScheme(output);
}
