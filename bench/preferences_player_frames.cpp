// The running player's interface frame time with the Preferences window open
// on Cache & Performance and the query "cache", held against the same player
// with the window closed (goal at most 1.3x). The player plays a looping clip
// so that it draws continuously; its own "status" answer gives the build
// time of every interface frame ("redraw" "ui_ms"). The window is opened,
// searched and closed with the pointer and keys (xdotool), three times each way;
// the medians are compared. Needs a display: run it under
// xvfb-run -s "-screen 0 1280x720x24" (the menu places are those of 1280x720).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/bench_media.h"
#include "platform/tcp_socket.h"
#include "bench/bench_stats.h"
#include "tests/support/loopback_client.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using PfClock = std::chrono::steady_clock;

constexpr double kGoal = 1.3;
constexpr int kMeasureSeconds = 4;

class StatusClient {
public:
    bool Connect(uint16_t port) {
        std::string error;
        for (const auto deadline = PfClock::now() + std::chrono::seconds(60); PfClock::now() < deadline;) {
            if (ConnectToLoopback(port, socket_, error)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // The answer to one command (events skipped); null on a failure.
    json Ask(const json& command) {
        if (!WriteToSocketWithin(socket_, command.dump() + "\n", 5000)) return nullptr;
        const auto deadline = PfClock::now() + std::chrono::seconds(20);
        while (PfClock::now() < deadline) {
            for (std::size_t newline; (newline = buffer_.find('\n')) != std::string::npos;) {
                json line = json::parse(buffer_.substr(0, newline), nullptr, false);
                buffer_.erase(0, newline + 1);
                if (line.is_object() && !line.contains("event")) return line;
            }
            std::vector<bool> readable;
            WaitForReadableSockets({&socket_}, wake_, 100, readable);
            if (!readable[0]) continue;
            char chunk[65536];
            std::size_t got = 0;
            if (ReadSomeFromSocket(socket_, chunk, sizeof chunk, got) != SocketReadStatus::Data) return nullptr;
            buffer_.append(chunk, got);
        }
        return nullptr;
    }

private:
    TcpSocket socket_;
    SocketWakePipe wake_;
    std::string buffer_;
};

pid_t StartPlayer(const fs::path& home, const std::string& clip, uint16_t port) {
    const char* chosen = std::getenv("DOVRANE_BENCH_PLAYER");
    const fs::path program =
        chosen != nullptr && *chosen != '\0'
            ? fs::path(chosen)
            : fs::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "DovraneReview";
    const pid_t child = fork();
    if (child != 0) return child;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("APPDATA", (home / "profile").c_str(), 1);
    const std::string log = (home / "player.log").string();
    if (std::freopen(log.c_str(), "w", stdout) == nullptr || std::freopen(log.c_str(), "a", stderr) == nullptr)
        _exit(127);
    const std::string port_text = std::to_string(port);
    execl(program.c_str(), program.c_str(), clip.c_str(), "--ipc-port", port_text.c_str(), nullptr);
    _exit(127);
}

uint16_t FreePort() {
    TcpSocket listener;
    uint16_t port = 0;
    std::string error;
    ListenOnLoopback(0, listener, port, error);
    return port;
}

void Pointer(const std::string& what, int x, int y) {
    benchmedia::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    if (what == "click") benchmedia::RunProgram({"xdotool", "click", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
}

void ClickRect(const json& rect) {
    if (!rect.is_object() || !rect.value("valid", false)) return;
    Pointer("click", static_cast<int>((rect["x0"].get<double>() + rect["x1"].get<double>()) / 2),
            static_cast<int>((rect["y0"].get<double>() + rect["y1"].get<double>()) / 2));
}

// Mean build time of the frames drawn over the next seconds, in ms; the pointer rests off the windows.
double MeasureFrames(StatusClient& player) {
    Pointer("rest", 1270, 700);
    const json before = player.Ask({{"cmd", "status"}})["redraw"]["ui_ms"];
    std::this_thread::sleep_for(std::chrono::seconds(kMeasureSeconds));
    const json after = player.Ask({{"cmd", "status"}})["redraw"]["ui_ms"];
    const double frames = after.value("count", 0.0) - before.value("count", 0.0);
    return frames > 0 ? (after.value("total", 0.0) - before.value("total", 0.0)) / frames : 0.0;
}

json PreferencesWindow(StatusClient& player) { return player.Ask({{"cmd", "status"}})["windows"]["preferences"]; }

// Edit > Preferences...; the first time also the page and the query.
bool OpenOnCachePage(StatusClient& player, bool first) {
    Pointer("click", 97, 11);
    Pointer("click", 137, 106);
    json prefs = PreferencesWindow(player);
    if (!prefs.contains("rows")) return false;
    if (first) {
        ClickRect(prefs["rows"]["Cache & Performance"]);
        ClickRect(prefs["search"]);
        benchmedia::RunProgram({"xdotool", "type", "--delay", "60", "cache"});
        std::this_thread::sleep_for(std::chrono::seconds(1));
        prefs = PreferencesWindow(player);
    }
    return prefs.value("section", "") == "cache" && prefs.value("query", "") == "cache";
}

using benchstats::Median;

}  // namespace

int main() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "Needs a display: run it under xvfb-run.\n");
        return 1;
    }
    char pattern[] = "/tmp/dovrane-bench-prefs-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const fs::path home = pattern;
    const std::string clip = (home / "clip.mp4").string();
    if (benchmedia::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=640x360:r=24:d=90",
                                "-c:v", "libx264", "-pix_fmt", "yuv420p", clip},
                               benchmedia::ErrorOutput::Show) != 0) {
        std::fprintf(stderr, "ffmpeg could not make the clip.\n");
        return 1;
    }
    const uint16_t port = FreePort();
    const pid_t player_pid = StartPlayer(home, clip, port);
    StatusClient player;
    if (player_pid < 0 || !player.Connect(port)) {
        std::fprintf(stderr, "The player did not open its port; see %s/player.log.\n", home.c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));  // playing, first pictures up
    std::vector<double> closed, open;
    bool opened = true;
    for (int round = 0; round < 3 && opened; ++round) {
        closed.push_back(MeasureFrames(player));
        opened = OpenOnCachePage(player, round == 0);
        if (opened) open.push_back(MeasureFrames(player));
        ClickRect(PreferencesWindow(player)["close"]);
    }
    player.Ask({{"cmd", "quit"}});
    waitpid(player_pid, nullptr, 0);
    if (!opened) {
        std::fprintf(stderr, "The Preferences window did not open on Cache & Performance; see %s/player.log.\n",
                     home.c_str());
        return 1;
    }
    const double a = Median(open), b = Median(closed);
    std::printf("interface frame, Preferences on Cache & Performance, query \"cache\": %.3f ms\n", a);
    std::printf("interface frame, Preferences closed:                                %.3f ms\n", b);
    if (b > 0.0)
        std::printf("ratio %.2fx (goal at most %.1fx: %s)\n", a / b, kGoal, a / b <= kGoal ? "met" : "NOT met");
    fs::remove_all(home);
    return 0;
}
