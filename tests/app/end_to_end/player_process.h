#pragma once
// Runs the real player as a child process under the test's display and talks
// to it over its automation port, the way a pipeline script does.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/tcp_socket.h"
#include "tests/support/build_paths.h"
#include "tests/support/free_port.h"

namespace testsupport {

// One line received from the player, with the time it arrived.
struct ReceivedLine {
    nlohmann::json value;
    std::string text;  // the line as it came, for answers whose exact text matters
    std::chrono::steady_clock::time_point when;
};

class PlayerProcess {
public:
    // Starts the player with `arguments` and a private profile and runtime
    // folder under `home`; its output goes to home/player.log.
    // `environment` entries ("NAME=value") are added to the player's, each replacing
    // the inherited entry of its name. When the environment names a test hook
    // (tests/support/environment_test_hooks.h) the player started is its test
    // build, as the shipped one reads none.
    PlayerProcess(const std::filesystem::path& home, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment = {}, const std::string& program = kPlayerPath);
    ~PlayerProcess();
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    // Connects to the automation port, retrying while the player starts.
    bool Connect(uint16_t port, std::chrono::milliseconds patience);

    // Sends one command and returns its answer: the first line that answers
    // it (AnswersTo), so the late answer to an earlier ask that gave up is
    // passed over; events met on the way are kept for TakeEvents. Every wait
    // of the player here is stretched by the machine's load (LoadScaled).
    std::optional<nlohmann::json> Ask(const nlohmann::json& command, std::chrono::milliseconds patience);
    // The same, with the answer's line as it came.
    std::optional<ReceivedLine> AskLine(const nlohmann::json& command, std::chrono::milliseconds patience);
    // A lone {"cmd":"status"} goes out with a member of its own beside "cmd",
    // so the loop answers it in a turn begun after it came: the tests wait on
    // "status" between the pointer and key events they send, and the server
    // answers a lone read from what an earlier turn published, even while a
    // later one draws. AskAsWritten sends the command as given.
    std::optional<nlohmann::json> AskAsWritten(const nlohmann::json& command, std::chrono::milliseconds patience);

    // Sends `commands` at once and returns their answers in order, each
    // matched to its command as Ask matches (nullopt from the first one missing): the player takes every line waiting
    // at its next frame, so a script's setup costs one frame, not one each.
    std::vector<std::optional<nlohmann::json>> AskInOneGo(const std::vector<nlohmann::json>& commands,
                                                          std::chrono::milliseconds patience);

    // Reads for `span` and returns every event received so far.
    std::vector<ReceivedLine> TakeEvents(std::chrono::milliseconds span);

    // Sends a signal to the player; false when it is not running.
    bool Signal(int signal_number);

    // Waits for the process to end; its exit status, or nullopt on time-out.
    std::optional<int> WaitForExit(std::chrono::milliseconds patience);

    std::string Log() const;
    // Whether the log holds `text` within `patience`: the player flushes its
    // log on a timer, so a line written just before its port opened can reach
    // the file after a client has connected.
    bool LogShows(const std::string& text, std::chrono::seconds patience) const;
    // Whether the automation channel is open: it closes when the player
    // ends it or quits, and every ask after that fails at once.
    bool Connected() const { return socket_.IsOpen(); }
    // The started process's id (the player, or its launcher when it runs itself as a child).
    pid_t Pid() const { return pid_; }

private:
    // How long a command's line may take to go out to the player.
    static constexpr std::chrono::milliseconds kWriteLimit{2000};

    std::optional<ReceivedLine> AskLineAsWritten(const nlohmann::json& command, std::chrono::milliseconds patience);
    // Keeps an event for TakeEvents; false for any other line.
    bool KeptAsEvent(const ReceivedLine& line);
    bool ReadLine(std::chrono::steady_clock::time_point deadline, ReceivedLine& line);

    std::filesystem::path home_;
    pid_t pid_ = -1;
    TcpSocket socket_;
    std::string buffer_;
    std::vector<ReceivedLine> events_;
};

// Whether `line` is the answer to `command`: it carries the command's name
// in its "cmd" (or, for an alias, the name of the command it answers as); a
// request naming no known command takes any answer not another command's.
bool AnswersTo(const nlohmann::json& line, const nlohmann::json& command);

// Sends one command and expects an "ok" answer within 20 s (a test failure
// naming the command and the player's log otherwise); the answer, or an
// empty object when none came.
nlohmann::json AskOk(PlayerProcess& player, const nlohmann::json& command);
// The same for commands sent at once (AskInOneGo), each expected "ok".
void AskAllOk(PlayerProcess& player, const std::vector<nlohmann::json>& commands);

// Polls `holds` (soon at first, then every 320 ms) until it is true or
// `patience`, stretched by the machine's load (LoadScaled), runs out; its
// last answer. The player works at its own pace:
// tests wait for what they check.
bool WaitFor(const std::function<bool()>& holds, std::chrono::seconds patience);

// The pointer and the keyboard of the test display, as a person uses them
// (xdotool's key names); false when xdotool failed.
bool ClickAt(int x, int y);
bool TypeKeys(const std::string& keys);
// A chord such as "ctrl+shift+Left" as a hand presses it: the modifiers go
// down and stay for two drawn frames around the key, so a slow frame cannot
// fold the whole chord into one and read the key without them.
bool PressChord(PlayerProcess& player, const std::string& chord);
// One key pressed and let go at once, then two drawn frames, so that the
// next automation command comes after the player took it: the player keeps
// a tap that falls between two of its frames for the next frame
// (app/input/key_taps.h). Not held down over the frames: when a frame of a
// busy player takes longer than the interface's key repeat delay (0.275 s),
// a held arrow key steps again.
bool TapKey(PlayerProcess& player, const std::string& key);

// Waits until the player has made `count` more frames ("status" "redraw"
// "frames"), so that a pointer or key event sent before is seen in a frame of
// its own: Dear ImGui 1.86 keeps only the last pointer position of a frame,
// and a busy machine can fold a press and the next move into one frame. A
// frame that shows a change is drawn before it counts; one equal to the
// screen may be left undrawn ("unchanged").
bool WaitForDrawnFrames(PlayerProcess& player, int count);

// Frames after which an input the player took shows in its status: a click
// or key not seen by then was lost and may be made again.
inline constexpr int kFramesToShowAnInput = 4;

// One wheel notch with the pointer at (x, y) (screen pixels), then waits until
// what `read` takes from "status" has moved and then reads the same over
// drawn frames. The interface takes the wheel at the start of a frame and
// "status" answers from the frame before, so a look soon after a notch still
// shows the list where it was: a notch still untaken when a later look finds
// its target in view would scroll the list between that look and the click.
// A notch at the list's end moves nothing; the wait for a move then ends
// after the frames an input takes to show.
bool ScrollNotchAndSettle(PlayerProcess& player, int x, int y, bool down, const std::function<nlohmann::json()>& read);

// Whether `holds` comes true before the player has drawn `count` more frames:
// the judge of an input just sent, counted in the player's frames rather than
// in seconds, so that a loaded machine's slow frames neither cut the look
// short nor make a retry press a toggle a second time while the first press
// is still on its way.
bool HoldsWithinFrames(PlayerProcess& player, int count, const std::function<bool()>& holds);

// The frames a player made and drew over `polls` "status" asks spaced by
// `gap`: a player at rest makes one frame for each ask (undrawn, the screen
// being the same) and none between them. Empty when an ask goes unanswered.
struct FrameTally {
    int64_t made = 0;
    int64_t drawn = 0;
};
std::optional<FrameTally> FramesOverStatusPolls(PlayerProcess& player, int polls, std::chrono::milliseconds gap);

// A first start opens maximized, so window pixels are screen pixels. The
// test display has no window manager to maximize the window: on a screen
// larger than its first 1280 x 720 it sits centred, every place off by its
// corner. A case that places the pointer or reads the screen at window
// pixels sizes the window to the screen, as a maximized window is.
void FillTheScreen(PlayerProcess& player);

// `inherited` with each of `given` ("NAME=value") put in, replacing the
// inherited entry of its name: getenv finds the first, so an entry merely
// added after the inherited one would be ignored.
std::vector<std::string> WithEntries(std::vector<std::string> inherited, const std::vector<std::string>& given);

// The argument or environment vector of `texts` for exec, ended by a null;
// the pointers live as long as `texts` is unchanged.
std::vector<char*> PointersOf(std::vector<std::string>& texts);

// Writes `settings` as the session_config.json of the player's profile under
// `home`, starts the player on a free automation port with `environment`
// added and connects (a test failure naming the log when it cannot).
std::unique_ptr<PlayerProcess> StartPlayerWithSettings(const std::filesystem::path& home,
                                                       const nlohmann::json& settings,
                                                       const std::vector<std::string>& environment = {});

// The environment entry of a case that fills whole clips into RAM: a budget
// of its own (the test hook), so its fills end where the player ends them,
// not where the machine's free memory happens to stand while it runs.
inline constexpr const char* kWholeClipFillBudget = "DOVRANE_TEST_RAM_BUDGET_GB=2";

// The environment entry of a case that bounds or tracks the player's memory:
// two allocator arenas. Each arena keeps memory (and reserves 64 MB of
// address space) of its own, and the allocator opens more of them, up to
// eight a processor, the more the player's threads contend, so on a busy
// machine the player's memory climbs and settles later by what the load
// does rather than by what the player holds.
inline constexpr const char* kFewAllocatorArenas = "MALLOC_ARENA_MAX=2";

}  // namespace testsupport
