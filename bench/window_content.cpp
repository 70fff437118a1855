// How long a window takes to show its content in the idle player, from the
// command that opens it: the viewer's contact-sheet layout over six rows whose
// pictures the player already holds, the Scopes window, the inspector (its
// key, F1) and the Export window (its File menu entry, clicked). The player is
// paused and left alone before each opening; the screen is then read straight
// from the X server, so nothing but the opening wakes the player. A window has
// settled at the last change of the screen before it stays still for 1.5 s;
// its content is checked in "status" after that, so the asking cannot draw it.
// The edit and steps layouts of the viewer are opened the same way.
// Goal: settled within 0.35 s. DOVRANE_BENCH_BEFORE names a second build of
// the player, measured in turn with this one in the same run;
// DOVRANE_BENCH_WINDOW_ROWS the playlist's rows (6 unless set: 1000 for a
// long playlist, run beside a 10-row run for the ratio).
// Needs a display: xvfb-run -s "-screen 0 1280x720x24 -r" (the File menu's
// place is that of a 1280x720 screen).
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <nlohmann/json.hpp>

#include "bench/bench_media.h"
#include "bench/bench_player.h"
#include "bench/bench_stats.h"

namespace {

using nlohmann::json;
using WcClock = std::chrono::steady_clock;

constexpr int kRounds = 3;
constexpr double kGoalSeconds = 0.35;
int gRows = 6;
constexpr auto kFallAsleep = std::chrono::milliseconds(1600);  // past the loop's input hold
constexpr auto kStill = std::chrono::milliseconds(1500);
constexpr auto kGiveUp = std::chrono::seconds(30);
constexpr int kFileMenuX = 52, kMenuY = 11;
// The memory line at the media panel's foot counts free memory and changes on
// its own; it is left out of the screen's checksum.
constexpr int kFootX1 = 256, kFootY0 = 680;

uint64_t ScreenHash(Display* display) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, 1280, 720, AllPlanes, ZPixmap);
    if (image == nullptr) return 0;
    uint64_t hash = 1469598103934665603ull;
    const int bytes_per_pixel = image->bits_per_pixel / 8;
    for (int y = 0; y < image->height; ++y) {
        const unsigned char* row = reinterpret_cast<unsigned char*>(image->data) + y * image->bytes_per_line;
        const int skip = y >= kFootY0 ? kFootX1 * bytes_per_pixel : 0;
        for (int i = skip; i < image->width * bytes_per_pixel; ++i) hash = (hash ^ row[i]) * 1099511628211ull;
    }
    XDestroyImage(image);
    return hash;
}

void Xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    benchmedia::RunProgram(command);
}

json StatusOf(benchplayer::LineClient& client) { return client.Ask({{"cmd", "status"}}); }

struct Settling {
    double first = -1.0;    // seconds to the first change of the screen
    double settled = -1.0;  // seconds to the last change before it stayed still
};

double Since(WcClock::time_point start) { return std::chrono::duration<double>(WcClock::now() - start).count(); }

// Waits until the screen stays still for kStill; the time of its last change.
double WaitStill(Display* display, WcClock::time_point start, uint64_t& hash, double* first) {
    double last_change = -1.0;
    auto still_since = WcClock::now();
    while (WcClock::now() - still_since < kStill && WcClock::now() - start < kGiveUp) {
        const uint64_t now = ScreenHash(display);
        if (now == hash) continue;
        hash = now;
        last_change = Since(start);
        if (first != nullptr && *first < 0.0) *first = last_change;
        still_since = WcClock::now();
    }
    return last_change;
}

Settling Open(Display* display, const std::function<void()>& open) {
    std::this_thread::sleep_for(kFallAsleep);
    uint64_t hash = ScreenHash(display);
    const auto start = WcClock::now();
    open();
    Settling result;
    result.settled = WaitStill(display, start, hash, &result.first);
    return result;
}

void Rest(Display* display) {
    uint64_t hash = ScreenHash(display);
    WaitStill(display, WcClock::now(), hash, nullptr);
}

bool SheetShown(benchplayer::LineClient& client) {
    const json sheet = client.Ask({{"cmd", "contact-sheet"}});
    const json& cells = sheet["cells"];
    if (!cells.is_array() || cells.size() != static_cast<std::size_t>(gRows) || !sheet.value("layout_view", false))
        return false;
    return std::all_of(cells.begin(), cells.end(), [](const json& c) { return c.value("state", "") == "exact"; });
}

bool LayoutShown(benchplayer::LineClient& client, const char* layout) {
    return client.Ask({{"cmd", "view"}}).value("layout", "") == layout;
}

bool ScopesShown(benchplayer::LineClient& client) {
    const json scopes = client.Ask({{"cmd", "scopes"}});
    return scopes.value("visible", false) && scopes.value("captures", 0) > 0;
}

bool InspectorShown(benchplayer::LineClient& client) {
    const json panel = StatusOf(client)["color_panel"];
    return panel.value("inspector_shown", false) && panel.value("drawn", false);
}

bool ExportShown(benchplayer::LineClient& client) {
    const json ui = StatusOf(client)["export_ui"];
    return ui.value("open", false) && ui["groups"].is_array() && !ui["groups"].empty();
}

struct Window {
    const char* name;
    std::function<void(benchplayer::LineClient&)> open;
    std::function<void(benchplayer::LineClient&)> close;
    std::function<bool(benchplayer::LineClient&)> shown;
};

void OpenExportFromFileMenu(benchplayer::LineClient& client) {
    const json item = StatusOf(client)["export_ui"]["menu_item"];
    if (!item.is_array()) return;
    Xdotool({"mousemove", std::to_string(static_cast<int>((item[0].get<double>() + item[2].get<double>()) / 2)),
             std::to_string(static_cast<int>((item[1].get<double>() + item[3].get<double>()) / 2)), "click", "1"});
}

// The opener or closer that switches the viewer to `layout`.
std::function<void(benchplayer::LineClient&)> SwitchLayout(const char* layout) {
    return [layout](benchplayer::LineClient& c) { c.Ask({{"cmd", "view"}, {"layout", layout}}); };
}

std::function<bool(benchplayer::LineClient&)> LayoutIs(const char* layout) {
    return [layout](benchplayer::LineClient& c) { return LayoutShown(c, layout); };
}

std::vector<Window> Windows() {
    return {
        {"contact-sheet layout", SwitchLayout("contact-sheet"), SwitchLayout("picture"), SheetShown},
        {"edit layout", SwitchLayout("edit"), SwitchLayout("picture"), LayoutIs("edit")},
        {"steps layout",
         [](benchplayer::LineClient& c) {
             c.Ask({{"cmd", "steps"}, {"action", "build"}, {"steps", json::array({{{"current", true}}})}});
             SwitchLayout("steps")(c);
         },
         SwitchLayout("picture"), LayoutIs("steps")},
        {"Scopes",
         [](benchplayer::LineClient& c) {
             c.Ask({{"cmd", "scopes"}, {"open", true}});
         },
         [](benchplayer::LineClient& c) {
             c.Ask({{"cmd", "scopes"}, {"open", false}});
         },
         ScopesShown},
        {"inspector (F1)",
         [](benchplayer::LineClient&) {
             Xdotool({"key", "F1"});
         },
         [](benchplayer::LineClient&) {
             Xdotool({"key", "F1"});
         },
         InspectorShown},
        {"Export (File menu entry)", OpenExportFromFileMenu,
         [](benchplayer::LineClient&) {
             Xdotool({"key", "Escape"});
         },
         ExportShown},
    };
}

struct Figures {
    std::vector<double> first, settled;
    int shown = 0, tries = 0;
};

using benchstats::Median;

// One player's run: the playlist loaded and its pictures made, then each window opened and closed.
bool MeasurePlayer(Display* display, const benchplayer::fs::path& home, const char* player,
                   std::vector<Figures>& figures) {
    setenv("DOVRANE_BENCH_PLAYER", player, 1);
    const uint16_t port = benchplayer::FreePort();
    benchplayer::LineClient client;
    benchplayer::fs::remove_all(home / ".config");
    benchplayer::fs::remove_all(home / ".local");
    if (!benchplayer::StartPlayer(home, "", port) || !client.Connect(port, std::chrono::seconds(60))) return false;
    client.Ask({{"cmd", "load-playlist"}, {"path", (home / "rows.qjl").string()}});
    client.Ask({{"cmd", "pause"}});
    // Every row probed (a long playlist takes a while), then every card and
    // strip made and the technical check's card come: the screen at rest.
    benchplayer::WaitUntil(
        [&client] {
            const json items = client.Ask({{"cmd", "ram-info"}}).value("items", json::array());
            return items.size() == static_cast<std::size_t>(gRows) &&
                   std::all_of(items.begin(), items.end(),
                               [](const json& row) { return row.value("duration", 0) > 0; });
        },
        std::chrono::seconds(300), std::chrono::milliseconds(500));
    std::this_thread::sleep_for(std::chrono::seconds(8));
    Rest(display);
    const std::vector<Window> windows = Windows();
    for (std::size_t w = 0; w < windows.size(); ++w) {
        if (std::string(windows[w].name).rfind("Export", 0) ==
            0) {  // the File menu opened first, the time taken from the entry's click
            Xdotool({"mousemove", std::to_string(kFileMenuX), std::to_string(kMenuY), "click", "1"});
            Rest(display);
        }
        const Settling s = Open(display, [&] { windows[w].open(client); });
        figures[w].first.push_back(s.first);
        figures[w].settled.push_back(s.settled);
        ++figures[w].tries;
        if (windows[w].shown(client)) ++figures[w].shown;
        windows[w].close(client);
        Rest(display);
    }
    client.Ask({{"cmd", "quit"}});
    waitpid(benchplayer::gPlayer, nullptr, 0);
    return true;
}

void Report(const char* build, const std::vector<Figures>& figures) {
    const std::vector<Window> windows = Windows();
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const double settled = Median(figures[w].settled, -1.0);
        std::printf("%-7s %-26s first change %6.2f s, settled %6.2f s, content %d/%d (goal settled <= %.2f s: %s)\n",
                    build, windows[w].name, Median(figures[w].first, -1.0), settled, figures[w].shown, figures[w].tries,
                    kGoalSeconds, settled >= 0.0 && settled <= kGoalSeconds ? "met" : "NOT met");
    }
}

}  // namespace

int main() {
    Display* display = std::getenv("DISPLAY") != nullptr ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr) {
        std::fprintf(stderr, "Needs a display: run it under xvfb-run.\n");
        return 1;
    }
    char pattern[] = "/tmp/dovrane-bench-windows-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const benchplayer::fs::path home = pattern;
    const std::string clip = (home / "clip.mp4").string();
    if (const char* rows = std::getenv("DOVRANE_BENCH_WINDOW_ROWS")) gRows = std::max(1, std::atoi(rows));
    if (benchmedia::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=640x360:r=24:d=10",
                                "-c:v", "libx264", "-pix_fmt", "yuv420p", clip},
                               benchmedia::ErrorOutput::Show) != 0 ||
        !benchplayer::WriteLinkedPlaylist(home, clip, gRows, nullptr)) {
        std::fprintf(stderr, "The clip or its playlist could not be made.\n");
        return 1;
    }
    const std::string built =
        (benchplayer::fs::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "DovraneReview").string();
    const char* before = std::getenv("DOVRANE_BENCH_BEFORE");
    const bool both = before != nullptr && *before != '\0';
    std::vector<Figures> after_figures(Windows().size()), before_figures(Windows().size());
    std::printf("%d rows; load at the start: %s\n", gRows, benchmedia::LoadAverages().c_str());
    std::fflush(stdout);  // the players are forked: an unwritten buffer would be written by each
    for (int round = 0; round < kRounds; ++round) {
        if (both && !MeasurePlayer(display, home, before, before_figures)) return 1;
        if (!MeasurePlayer(display, home, built.c_str(), after_figures)) {
            std::fprintf(stderr, "The player did not open its port; see %s/player.log.\n", home.c_str());
            return 1;
        }
    }
    XCloseDisplay(display);
    std::printf("load at the end: %s\n", benchmedia::LoadAverages().c_str());
    if (both) Report("before", before_figures);
    Report(both ? "after" : "", after_figures);
    benchplayer::fs::remove_all(home);
    return 0;
}
