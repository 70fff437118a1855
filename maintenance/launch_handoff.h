#pragma once
// Handing a launch's files and links to the player that already runs, the
// wait for the place while that player closes, and what the primary player
// does with the batches other launches handed to it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the hand-off reads of a launch's command line.
struct LaunchHandOffRequest {
    std::vector<std::string> paths;  // media, folders and playlists, as given
    std::vector<std::string> links;  // "dovranereview:" links (paths are then empty)
    std::string review_dir;          // "--review-dir"
    bool automation_port_given = false;
    int32_t automation_port = 5556;
    bool headless_export = false;
    bool singleshot_child = false;
};

// QJ_INSTANCE_NAME_SUFFIX: valid when 1 to 32 bytes of A-Z a-z 0-9 _ -.
struct InstanceNameSuffix {
    bool given = false;
    bool valid = false;
    std::string text;  // only when valid
};
InstanceNameSuffix ReadInstanceNameSuffix(const char* value);

std::string ReviewDirRefusalText(const std::string& folder);

// Makes relative file paths absolute against `working_folder` and folds "."
// and ".." lexically (no link resolution); links and absolute paths are only
// folded. "/" stays the only separator.
std::vector<std::string> AbsoluteLaunchPaths(const std::vector<std::string>& paths, const std::string& working_folder);

// Absolute paths without repeats: two spellings of one file ("a/./b", "a//b")
// count once, the first kept; letter case is significant.
std::vector<std::string> UniqueAbsoluteLaunchPaths(const std::vector<std::string>& paths,
                                                   const std::string& working_folder);

// The launch's decision, before the window exists. True when the launch went
// to the running player (the process then ends with 0). A review folder that
// a running player would not write ends the process with 75. Otherwise the
// launch goes on, as the primary player (listening for later launches) or
// alone.
bool HandLaunchToRunningPlayer(const LaunchHandOffRequest& request);

// The oldest batch another launch handed over; false when none waits. A batch
// of one link is a link to open; any other is a list of paths.
bool TakeHandedOverBatch(std::vector<std::string>& batch);

// Whether this player holds the place (the update's one-click check asks).
bool IsPrimaryPlayer();

// The automation port this player was started with, when "--ipc-port" was
// given; a replacement player gets it too.
std::optional<int32_t> RecordedAutomationPort();

// ---- The close -------------------------------------------------------------

// First step of the shutdown: later launches are answered "closing" and wait
// for the place; batches received and not opened are kept for the close.
void CollectFilesForCloseHandOff(std::vector<std::vector<std::string>> not_opened);

// The close step: stops the server, gives up the place and returns every
// path received and not opened, each once, oldest first.
std::vector<std::string> CloseSingleInstance();

std::vector<std::string> FlattenUniqueFiles(const std::vector<std::vector<std::string>>& lists);
std::string CloseHandOffLogLine(std::size_t count, bool started, int pid, const std::string& error);

// Starts another player from this program's file with `arguments`.
bool StartNewPlayer(const std::vector<std::string>& arguments, int& pid, std::string& error);
