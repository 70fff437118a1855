#pragma once
// The running player as the benchmarks drive it: started from the build
// beside the benchmark (DOVRANE_BENCH_PLAYER names another) with a private
// profile, and one automation client that counts answers and events.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_media.h"
#include "bench/bench_stats.h"
#include "platform/tcp_socket.h"
#include "tests/support/loopback_client.h"

namespace benchplayer {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline pid_t gPlayer = -1;

// Moves the pointer to (x, y) and, when `click`, clicks there: a hand's pace,
// a rest before the click (the interface answers a pointer it has seen hover)
// and one after it.
inline void PointAt(bool click, int x, int y) {
    benchmedia::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    if (click) benchmedia::RunProgram({"xdotool", "click", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
}

// Asks `done` every `poll` until it holds or `patience` ran out.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds patience,
                      std::chrono::milliseconds poll = std::chrono::milliseconds(200)) {
    for (const auto deadline = Clock::now() + patience; Clock::now() < deadline;) {
        if (done()) return true;
        std::this_thread::sleep_for(poll);
    }
    return false;
}

// One connected client that counts the lines coming back.
class LineClient {
public:
    // Tries again every `poll` (a start-up measure polls finely).
    bool Connect(uint16_t port, std::chrono::seconds patience,
                 std::chrono::milliseconds poll = std::chrono::milliseconds(100)) {
        std::string error;
        for (const auto deadline = Clock::now() + patience; Clock::now() < deadline;) {
            if (ConnectToLoopback(port, socket_, error)) return true;
            std::this_thread::sleep_for(poll);
        }
        return false;
    }
    bool Send(const std::string& bytes) { return WriteToSocketWithin(socket_, bytes, 5000); }
    // Reads until `count` lines other than events came back; false on a close or after 10 s.
    bool AwaitAnswers(int count) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (count > 0) {
            for (std::size_t newline; count > 0 && (newline = buffer_.find('\n')) != std::string::npos;) {
                if (buffer_.compare(0, 9, "{\"event\":") != 0) --count;
                buffer_.erase(0, newline + 1);
            }
            if (count == 0) return true;
            if (Clock::now() > deadline || !ReadMore(100)) return false;
        }
        return true;
    }

    // The next line that is not an event, without its newline; false on a close or after 20 s.
    bool NextAnswer(std::string& line) {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            for (std::size_t newline; (newline = buffer_.find('\n')) != std::string::npos;) {
                const bool event = buffer_.compare(0, 9, "{\"event\":") == 0;
                if (!event) line.assign(buffer_, 0, newline);
                buffer_.erase(0, newline + 1);
                if (!event) return true;
            }
            if (!ReadMore(100)) return false;
        }
        return false;
    }

    // When the last read that brought bytes began to bring them: after a
    // request written to a resting player, the first read is the start of
    // its answer, which splits the player's work from the sending.
    Clock::time_point FirstBytesAt() const { return first_bytes_at_; }
    void ForgetFirstBytes() { first_bytes_at_ = {}; }

    // Sends one request and reads its answer; null when none came or it did not parse.
    nlohmann::json Ask(const nlohmann::json& request) {
        std::string line;
        if (!Send(request.dump() + "\n") || !NextAnswer(line)) return nullptr;
        return nlohmann::json::parse(line, nullptr, false);
    }

    // Reads for `span` and counts the events named `event` ("frame_changed").
    int CountEvents(std::string_view event, std::chrono::milliseconds span) {
        wanted_ = "{\"event\":\"" + std::string(event) + "\"";
        int seen = 0;
        const auto end = Clock::now() + span;
        while (Clock::now() < end) {
            for (std::size_t newline; (newline = buffer_.find('\n')) != std::string::npos;) {
                if (IsWantedEvent(newline)) ++seen;
                buffer_.erase(0, newline + 1);
            }
            if (!ReadMore(20)) break;
        }
        return seen;
    }

private:
    // Waits up to `wait_ms` for bytes and appends them; false when the player closed the connection.
    bool ReadMore(int wait_ms) {
        std::vector<bool> readable;
        WaitForReadableSockets({&socket_}, wake_, wait_ms, readable);
        if (!readable[0]) return true;
        char chunk[65536];
        std::size_t got = 0;
        if (ReadSomeFromSocket(socket_, chunk, sizeof chunk, got) != SocketReadStatus::Data) return false;
        if (first_bytes_at_ == Clock::time_point{}) first_bytes_at_ = Clock::now();
        buffer_.append(chunk, got);
        return true;
    }

    bool IsWantedEvent(std::size_t line_end) const {
        return !wanted_.empty() && buffer_.compare(0, std::min(wanted_.size(), line_end), wanted_) == 0;
    }

    std::string wanted_;
    TcpSocket socket_;
    SocketWakePipe wake_;
    std::string buffer_;
    Clock::time_point first_bytes_at_{};
};

// Where the pointer rests while frames are timed: off the windows the
// benchmarks open at 1280x720.
struct RestPoint {
    int x = 600;
    int y = 700;
};

// The mean build time of the interface frames drawn over `span`, in ms, from
// "status" "redraw" "ui_ms"; the pointer rests at `rest` meanwhile.
inline double MeanInterfaceFrameMs(LineClient& player, std::chrono::seconds span, RestPoint rest = {}) {
    PointAt(false, rest.x, rest.y);
    const nlohmann::json before = player.Ask({{"cmd", "status"}})["redraw"]["ui_ms"];
    std::this_thread::sleep_for(span);
    const nlohmann::json after = player.Ask({{"cmd", "status"}})["redraw"]["ui_ms"];
    const double frames = after.value("count", 0.0) - before.value("count", 0.0);
    return frames > 0 ? (after.value("total", 0.0) - before.value("total", 0.0)) / frames : 0.0;
}

// The mean interface frames of a view's rounds, hidden then shown.
struct ShownAndHidden {
    std::vector<double> hidden, shown;
    bool showed = true;  // false when a round's view did not show, which ended the rounds
};

// Three rounds of: the frames with the view hidden, `show(true)` (false when
// it did not show), the frames with it shown, and `show(false)`.
inline ShownAndHidden MeasureShownAndHidden(LineClient& player, std::chrono::seconds span,
                                            const std::function<bool(bool shown)>& show, RestPoint rest = {}) {
    ShownAndHidden rounds;
    for (int round = 0; round < 3 && rounds.showed; ++round) {
        rounds.hidden.push_back(MeanInterfaceFrameMs(player, span, rest));
        rounds.showed = show(true);
        if (rounds.showed) rounds.shown.push_back(MeanInterfaceFrameMs(player, span, rest));
        show(false);
    }
    return rounds;
}

// The player to run: `build` when given, else DOVRANE_BENCH_PLAYER when set
// (another build, to compare two side by side), else the one built beside the bench.
inline fs::path PlayerProgram(const fs::path& build) {
    if (!build.empty()) return build;
    const char* chosen = std::getenv("DOVRANE_BENCH_PLAYER");
    return chosen != nullptr && *chosen != '\0'
               ? fs::path(chosen)
               : fs::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "DovraneReview";
}

// Starts the player (PlayerProgram of `build`) on `clip` (may be empty) with its automation port.
inline bool StartPlayer(const fs::path& home, const std::string& clip, uint16_t port, const fs::path& build = {}) {
    const fs::path program = PlayerProgram(build);
    // The child's freopen would write out a copy of what the bench has not flushed yet.
    std::fflush(nullptr);
    gPlayer = fork();
    if (gPlayer < 0) return false;
    if (gPlayer == 0) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / ".local").c_str(), 1);
        // APPDATA, where set (tests/support/own_display.sh sets it), would name the profile folder instead.
        setenv("APPDATA", (home / ".config").c_str(), 1);
        const std::string log = (home / "player.log").string();
        if (std::freopen(log.c_str(), "w", stdout) == nullptr || std::freopen(log.c_str(), "a", stderr) == nullptr)
            _exit(127);
        const std::string port_text = std::to_string(port);
        execl(program.c_str(), program.c_str(), clip.c_str(), "--ipc-port", port_text.c_str(), nullptr);
        _exit(127);
    }
    return true;
}

// `rows` rows named sh0000_v001.mp4 and on in home/rows, each a hard link of
// `clip`, in the playlist file home/rows.qjl; the paths of the rows in `paths`
// (may be null). False when a link could not be made.
inline bool WriteLinkedPlaylist(const fs::path& home, const fs::path& clip, int rows, std::vector<std::string>* paths) {
    fs::create_directories(home / "rows");
    std::string list;
    for (int i = 0; i < rows; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "sh%04d_v001.mp4", i);
        const fs::path row = home / "rows" / name;
        std::error_code error;
        fs::create_hard_link(clip, row, error);
        if (error) return false;
        if (paths != nullptr) paths->push_back(row.string());
        std::string escaped;
        for (const char c : row.string()) {
            if (c == '"' || c == '\\') escaped += '\\';
            escaped += c;
        }
        list += (i == 0 ? "" : ",") + std::string("{\"path\":\"") + escaped + "\",\"is_video\":true}";
    }
    std::FILE* file = std::fopen((home / "rows.qjl").c_str(), "w");
    if (file == nullptr) return false;
    std::fprintf(file, "{\"current_idx\":0,\"playlist\":[%s]}", list.c_str());
    return std::fclose(file) == 0;
}

// A new folder /tmp/<stem>-XXXXXX for the player's profile. False, having
// said why, when there is no display to show the player on or no folder.
inline bool MakeHomeOnDisplay(const char* stem, fs::path& home) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "Needs a display: run it under xvfb-run.\n");
        return false;
    }
    std::string pattern = std::string("/tmp/") + stem + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return false;
    home = pattern;
    return true;
}

// An H.264 clip of ffmpeg's test picture `source` (a lavfi source with its
// size, rate and length), `encoder` options given before the pixel format.
inline bool MakeTestClip(const std::string& clip, const std::string& source,
                         const std::vector<std::string>& encoder = {}) {
    std::vector<std::string> command = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-c:v", "libx264"};
    command.insert(command.end(), encoder.begin(), encoder.end());
    command.insert(command.end(), {"-pix_fmt", "yuv420p", clip});
    return benchmedia::RunProgram(command, benchmedia::ErrorOutput::Show) == 0;
}

// MakeHomeOnDisplay, then MakeTestClip of `source` as `name` in it (its path
// in `clip`). False, having said why, when either failed.
inline bool MakeHomeWithClip(const char* stem, const char* name, const std::string& source, fs::path& home,
                             std::string& clip, const std::vector<std::string>& encoder = {}) {
    if (!MakeHomeOnDisplay(stem, home)) return false;
    clip = (home / name).string();
    if (MakeTestClip(clip, source, encoder)) return true;
    std::fprintf(stderr, "ffmpeg could not make the clip.\n");
    return false;
}

inline uint16_t FreePort() {
    TcpSocket listener;
    uint16_t port = 0;
    std::string error;
    ListenOnLoopback(0, listener, port, error);
    return port;
}

// StartPlayer on a free port and `client` connected to it (its port in
// `port` when given). False, having named the player's log, when the player
// did not open its port within a minute.
inline bool OpenPlayer(const fs::path& home, const std::string& clip, LineClient& client, const fs::path& build = {},
                       uint16_t* port = nullptr) {
    const uint16_t chosen = FreePort();
    if (port != nullptr) *port = chosen;
    if (StartPlayer(home, clip, chosen, build) && client.Connect(chosen, std::chrono::seconds(60))) return true;
    std::fprintf(stderr, "The player did not open its port; see %s/player.log.\n", home.c_str());
    return false;
}

// SIGTERM, and SIGKILL when the player is still closing after 20 s, so a hung close cannot hang the bench.
inline void StopPlayer() {
    if (gPlayer <= 0) return;
    kill(gPlayer, SIGTERM);
    const pid_t player = gPlayer;
    if (!WaitUntil([player] { return waitpid(player, nullptr, WNOHANG) == player; }, std::chrono::seconds(20),
                   std::chrono::milliseconds(10))) {
        std::fprintf(stderr, "The player did not close within 20 s: killed.\n");
        kill(player, SIGKILL);
        waitpid(player, nullptr, 0);
    }
    gPlayer = -1;
}

// What a shown-against-hidden benchmark prints, each label padded by its
// caller so that the figures line up.
struct ShownAndHiddenLines {
    std::string shown;      // before the median frame with the view shown
    std::string hidden;     // before the median frame with it hidden
    std::string not_shown;  // the failure, as "The chat did not open"
    double goal = 1.5;      // the most the shown frame may cost, as a ratio
};

// Quits the player, prints the medians of the rounds and their ratio against
// the goal, and removes `home`. The program's exit code: 1 when a round's
// view did not show (said, with the player's log).
inline int ReportShownAndHidden(LineClient& player, const fs::path& home, const ShownAndHidden& rounds,
                                const ShownAndHiddenLines& lines) {
    player.Ask({{"cmd", "quit"}});
    StopPlayer();
    if (!rounds.showed) {
        std::fprintf(stderr, "%s; see %s/player.log.\n", lines.not_shown.c_str(), home.c_str());
        return 1;
    }
    const double a = benchstats::Median(rounds.shown), b = benchstats::Median(rounds.hidden);
    std::printf("%s%.3f ms\n", lines.shown.c_str(), a);
    std::printf("%s%.3f ms\n", lines.hidden.c_str(), b);
    if (b > 0.0)
        std::printf("ratio %.2fx (goal at most %.1fx: %s)\n", a / b, lines.goal,
                    a / b <= lines.goal ? "met" : "NOT met");
    fs::remove_all(home);
    return 0;
}

}  // namespace benchplayer
