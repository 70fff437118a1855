#pragma once
// What the player and DovraneUpdateWaiter agree on: the waiter's argument
// list (written by the player at its close, read by the waiter) and the
// one-line result file (written by the waiter, read by the player's next
// start). Paths are absolute POSIX paths; the update is an archive that the
// waiter unpacks into a folder beside the program's own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct WaiterOptions {
    uint32_t wait_pid = 0;
    std::string installer;  // the downloaded update archive
    std::string sha256;     // 64 hexadecimal digits
    uint64_t size = 0;
    std::string instdir;   // the program folder the update replaces
    std::string relaunch;  // the player program to start again
    std::string result;    // the result file to write
    std::string version;
    std::vector<std::string> player_args;
    bool reopen = true;
    bool review_unsaved = false;
};

enum class WaiterResult : int32_t {
    Installed = 0,
    InstallerFailed = 1,
    InstallerTimeout = 2,
    Cancelled = 3,
    LaunchFailed = 4,
    VerifyFailed = 5,
    PlayerStillRunning = 6,
    BadArguments = 7,
};

inline constexpr uint64_t kMaxUpdateBytes = 1073741824;
inline constexpr std::size_t kMaxPlayerArguments = 256;

bool IsSha256Hex(std::string_view text);
bool IsAbsolutePosixPath(std::string_view text);

std::vector<std::string> BuildWaiterArguments(const WaiterOptions& options);
// False with `message` naming the first problem; `options` is then unchanged.
bool ParseWaiterArguments(const std::vector<std::string>& arguments, WaiterOptions& options, std::string& message);

std::string WaiterResultName(WaiterResult result);
// "result=<word> exit_code=<n> version=<v> installer=<name>[ reopened=1][ review_unsaved=1]".
std::string BuildResultLine(WaiterResult result, uint32_t exit_code, const WaiterOptions& options, bool reopened);

struct UpdateResult {
    bool valid = false;
    std::string result;
    uint32_t exit_code = 0;
    std::string version;
};
// Reads the first line of at most the first 512 bytes.
UpdateResult ReadUpdateResult(std::string_view content);
