#include "update-waiter/waiter_formats.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

constexpr const char* kResultWords[] = {"installed",     "installer_failed", "installer_timeout",    "cancelled",
                                        "launch_failed", "verify_failed",    "player_still_running", "bad_arguments"};

std::optional<uint64_t> ReadDecimal(std::string_view text) {
    if (text.empty() || text.size() > 19) return std::nullopt;
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Filtered(std::string_view text) {
    std::string kept;
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_')
            kept += c;
    }
    return kept;
}

std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The checks made once every option was read; empty when all pass.
std::string CheckAfterwards(const WaiterOptions& options) {
    if (!IsAbsolutePosixPath(options.installer)) return "the installer is not an absolute path";
    if (!IsAbsolutePosixPath(options.relaunch)) return "the player is not an absolute path";
    if (!IsAbsolutePosixPath(options.result)) return "the result file is not an absolute path";
    if (!IsSha256Hex(options.sha256)) return "not a SHA-256";
    if (options.size < 1 || options.size > kMaxUpdateBytes) return "not a usable size";
    if (!IsAbsolutePosixPath(options.instdir)) return "not a usable installation folder";
    if (options.player_args.size() > kMaxPlayerArguments) return "too many arguments for the player";
    return {};
}

}  // namespace

bool IsSha256Hex(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// Absolute and plain: no "." or ".." parts, so the path means what it says.
bool IsAbsolutePosixPath(std::string_view text) {
    if (text.size() < 2 || text.front() != '/' || text.find('\0') != std::string_view::npos) return false;
    for (std::size_t start = 1; start <= text.size();) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string_view part = text.substr(start, end - start);
        if (part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::vector<std::string> BuildWaiterArguments(const WaiterOptions& options) {
    std::vector<std::string> arguments = {
        "--wait-pid",  std::to_string(options.wait_pid),
        "--installer", options.installer,
        "--sha256",    options.sha256,
        "--size",      std::to_string(options.size),
        "--relaunch",  options.relaunch,
        "--result",    options.result,
        "--version",   options.version,
        "--instdir",   options.instdir,
    };
    if (!options.reopen) arguments.push_back("--no-reopen");
    if (options.review_unsaved) arguments.push_back("--review-unsaved");
    arguments.push_back("--");
    arguments.insert(arguments.end(), options.player_args.begin(), options.player_args.end());
    return arguments;
}

namespace {

bool IsValueOption(std::string_view argument) {
    static constexpr std::string_view kNames[] = {"--wait-pid", "--size",   "--installer", "--sha256",
                                                  "--relaunch", "--result", "--version",   "--instdir"};
    return std::find(std::begin(kNames), std::end(kNames), argument) != std::end(kNames);
}

}  // namespace

bool ParseWaiterArguments(const std::vector<std::string>& arguments, WaiterOptions& options, std::string& message) {
    WaiterOptions parsed;
    int required_seen = 0;
    bool instdir_seen = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            parsed.player_args.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
            break;
        }
        if (argument == "--no-reopen") {
            parsed.reopen = false;
            continue;
        }
        if (argument == "--review-unsaved") {
            parsed.review_unsaved = true;
            continue;
        }
        if (!IsValueOption(argument)) {
            message = "unknown argument " + argument;
            return false;
        }
        if (i + 1 == arguments.size()) {
            message = "no value after " + argument;
            return false;
        }
        const std::string& value = arguments[++i];
        if (argument == "--wait-pid") {
            const auto pid = AllDigits(value) ? ReadDecimal(value) : std::nullopt;
            if (!pid || *pid < 1 || *pid > 4294967295ull) {
                message = "not a process id: " + value;
                return false;
            }
            parsed.wait_pid = static_cast<uint32_t>(*pid);
            required_seen |= 1;
        } else if (argument == "--size") {
            const auto size = AllDigits(value) ? ReadDecimal(value) : std::nullopt;
            if (!size) {
                message = "not a size: " + value;
                return false;
            }
            parsed.size = *size;
            required_seen |= 2;
        } else if (argument == "--installer") {
            parsed.installer = value;
            required_seen |= 4;
        } else if (argument == "--sha256") {
            parsed.sha256 = value;
            required_seen |= 8;
        } else if (argument == "--relaunch") {
            parsed.relaunch = value;
            required_seen |= 16;
        } else if (argument == "--result") {
            parsed.result = value;
            required_seen |= 32;
        } else if (argument == "--version") {
            parsed.version = value;
            required_seen |= 64;
        } else if (argument == "--instdir") {
            parsed.instdir = value;
            instdir_seen = true;
        } else {
            message = "unknown argument " + argument;
            return false;
        }
    }
    // The folder to replace is required here: an archive has nowhere else to go.
    if (required_seen != 127 || !instdir_seen) {
        message = "an argument is missing";
        return false;
    }
    if (const std::string problem = CheckAfterwards(parsed); !problem.empty()) {
        message = problem;
        return false;
    }
    options = std::move(parsed);
    return true;
}

std::string WaiterResultName(WaiterResult result) {
    const auto index = static_cast<int32_t>(result);
    return index >= 0 && index < 8 ? kResultWords[index] : "bad_arguments";
}

std::string BuildResultLine(WaiterResult result, uint32_t exit_code, const WaiterOptions& options, bool reopened) {
    std::string line = "result=" + WaiterResultName(result) + " exit_code=" + std::to_string(exit_code) +
                       " version=" + Filtered(options.version) +
                       " installer=" + Filtered(FileNameOf(options.installer));
    if (reopened) line += " reopened=1";
    if (options.review_unsaved) line += " review_unsaved=1";
    return line;
}

UpdateResult ReadUpdateResult(std::string_view content) {
    content = content.substr(0, 512);
    content = content.substr(0, content.find_first_of("\r\n"));
    UpdateResult read;
    for (std::size_t start = 0; start < content.size();) {
        std::size_t end = content.find(' ', start);
        if (end == std::string_view::npos) end = content.size();
        const std::string_view piece = content.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = piece.substr(0, equals), value = piece.substr(equals + 1);
        if (key == "result") {
            read.result = value;
            if (std::find(std::begin(kResultWords), std::end(kResultWords), value) != std::end(kResultWords))
                read.valid = true;
        } else if (key == "exit_code") {
            const auto code = AllDigits(value) ? ReadDecimal(value) : std::nullopt;
            if (code && *code <= 4294967295ull) read.exit_code = static_cast<uint32_t>(*code);
        } else if (key == "version") {
            read.version = value;
        }
    }
    return read.valid ? read : UpdateResult{};
}
