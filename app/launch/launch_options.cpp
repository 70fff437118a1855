#include "app/launch/launch_options.h"
#include "foundation/app_link_scheme.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "foundation/file_url.h"
#include "foundation/number_text.h"
#include "foundation/text.h"

namespace {

// A launch with a port that cannot be taken is refused before it gets here
// (ChooseLaunchAnswer); the default only stands in for callers that read
// the arguments again.
int32_t ReadAutomationPort(std::string_view text) {
    return ReadAutomationPortText(text).value_or(LaunchOptions::kDefaultAutomationPort);
}

// An empty text names no file (made absolute it would be the working folder).
// A desktop's file manager may hand a file over as a "file://" address.
void AddFile(LaunchOptions& options, const std::string& path) {
    if (!path.empty()) options.files.push_back(FileUrlToPath(path));
}

}  // namespace

bool GivesOption(const std::vector<std::string>& arguments, std::string_view option) {
    const auto options_end = std::find(arguments.begin(), arguments.end(), kEndOfOptions);
    return std::find(arguments.begin(), options_end, option) != options_end;
}

std::optional<int32_t> ReadStartFrameText(std::string_view text) {
    const auto number = ReadWholeInteger(text);
    if (!number || *number < 0) return std::nullopt;
    return number;
}

std::optional<int32_t> ReadAutomationPortText(std::string_view text) {
    const auto number = ReadWholeInteger(text);
    if (!number || *number < 1 || *number > 65535) return std::nullopt;
    return number;
}

std::vector<std::string> CollectArguments(int argc, char** argv) {
    std::vector<std::string> arguments;
    if (argv == nullptr) return arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    return arguments;
}

LaunchOptions ParseLaunchOptions(const std::vector<std::string>& arguments) {
    LaunchOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kEndOfOptions) {
            for (++i; i < arguments.size(); ++i) AddFile(options, arguments[i]);
            break;
        }
        const bool has_value = i + 1 < arguments.size();
        if (has_value && argument == "--video") {
            AddFile(options, arguments[++i]);
        } else if (has_value && argument == "--frame") {
            if (const auto frame = ReadLeadingInteger(arguments[++i])) options.start_frame = frame->value;
        } else if (has_value && argument == "--ipc-port") {
            options.automation_port = ReadAutomationPort(arguments[++i]);
            options.automation_port_given = true;
        } else if (has_value && argument == "--review-dir") {
            options.review_dir = arguments[++i];
        } else if (argument == "--export") {
            options.headless_export = true;
        } else if (argument == "--fullscreen-test") {
            options.fullscreen_test = true;
        } else if (argument == "--self-crash") {
            options.self_crash = true;
        } else if (argument == "--singleshot-child") {
            options.singleshot_child = true;
        } else if (IsAppLink(argument)) {
            options.links.push_back(argument);
        } else if (argument.size() >= 2 && argument.starts_with("--")) {
            // Unknown options, "--singleshot" (its launcher reads the raw
            // arguments) and a value option left without its value.
        } else {
            AddFile(options, argument);
        }
    }
    if (!options.links.empty()) {
        options.files.clear();
        options.review_dir.clear();
    }
    return options;
}

bool StartsAutomationServer(bool singleshot_child, bool port_given) { return !singleshot_child || port_given; }
