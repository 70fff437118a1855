#pragma once
// The player's command line: media paths, links of the player's own link
// scheme and a few options, read into one record the start-up works from.
// Every text is UTF-8 (Linux hands the arguments over as bytes already).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LaunchOptions {
    static constexpr int32_t kDefaultAutomationPort = 5556;

    std::vector<std::string> files;                    // media paths, in the order given
    std::vector<std::string> links;                    // "dovranereview:" links, scheme in any letter case
    int32_t start_frame = -1;                          // "--frame"; -1: none asked
    int32_t automation_port = kDefaultAutomationPort;  // "--ipc-port", always 1..65535
    bool automation_port_given = false;                // "--ipc-port" was present
    bool headless_export = false;                      // "--export"
    bool fullscreen_test = false;                      // "--fullscreen-test"
    bool self_crash = false;                           // "--self-crash"
    bool singleshot_child = false;                     // "--singleshot-child"
    std::string review_dir;                            // "--review-dir"

    bool operator==(const LaunchOptions&) const = default;
};

// Every argument after a lone "--" is a file, even one whose name starts
// with a dash.
inline constexpr const char* kEndOfOptions = "--";

// Whether `option` is given as an option: among the arguments before a lone "--".
bool GivesOption(const std::vector<std::string>& arguments, std::string_view option);

// The frame a "--frame" value names: a whole number (white space around it
// allowed) of 0 or more; empty for anything else.
std::optional<int32_t> ReadStartFrameText(std::string_view text);

// The port a "--ipc-port" value names: a whole number (white space around
// it allowed) of 1 to 65535; empty for anything else.
std::optional<int32_t> ReadAutomationPortText(std::string_view text);

// argv[1] .. argv[argc - 1] as texts, in order; a null entry becomes an empty
// text. Empty when argc <= 1 or argv is null.
std::vector<std::string> CollectArguments(int argc, char** argv);

// Reads the arguments (without the program name) into a record. Never fails:
// unknown options and values that cannot be read are skipped (a launch with
// them is refused before, by ChooseLaunchAnswer). A launch that
// carries a link opens the link only, so files and the review folder are
// dropped when any link is present.
LaunchOptions ParseLaunchOptions(const std::vector<std::string>& arguments);

// The automation server starts unless this is a single-shot child that was
// not given "--ipc-port" (its parent talks to it another way).
bool StartsAutomationServer(bool singleshot_child, bool port_given);
