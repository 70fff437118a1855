// How long a window takes to show its content in the idle player, from the
// click that opens it: every window of the Window menu and every view of the
// View menu, each chosen where the menu drew its entry (the pointer rests on
// the entry first, so its highlight is not timed), the inspector by its key
// (F1), the Export window by its File menu entry (the pointer resting on it
// first too) and the difference view by
// the timeline toolbar's Diff segment (track B holding the rows' clip, from
// the wipe, the pointer resting on the segment first). A panel shown from
// the start is hidden first and timed as it comes back. The player is paused
// and left alone before each opening (the answers the bench asked for no
// longer written each turn); the screen is then read straight from the X
// server (through shared memory), so nothing but the opening
// wakes the player. Each window gets two figures: its first frame (the first
// change of the screen after the click) and its settle (the last change
// before the screen stays still for 1.5 s); the contact sheet's two get a
// third, its cards' pictures filled in (the last change that touched a
// card's picture on screen, as "status" lays the cards out afterwards: the
// cells' exact pictures replacing what the first frame drew from what was
// ready). Its content is checked in "status" after that, so the asking
// cannot draw it.
// Goal: the first frame within 0.35 s at 10 and at 1,000 rows, in every
// round: a round whose screen did not change at all is counted apart from
// the medians and misses the goal.
// DOVRANE_BENCH_BEFORE names a second build of the player, measured in turn
// with this one in the same run; DOVRANE_BENCH_WINDOW_ROWS the playlists' row
// counts, comma-separated ("10,1000" unless set; the ratio of each one's
// first frame to the first count's is printed) and
// DOVRANE_BENCH_WINDOW_ROUNDS the rounds (3 unless set);
// DOVRANE_BENCH_WINDOW_ONLY, when set, times only the windows whose names
// hold one of its comma-separated parts (e.g. "Online Review,Chat"), so a
// few windows can be measured again without the rest;
// DOVRANE_BENCH_WINDOW_TRACE, when set, writes to stderr the monotonic clock
// at each timed click (to cut a profile, perf record -k CLOCK_MONOTONIC, to
// the opening), the time and rectangle of every change of the screen after
// it, the frames the player presented after it (its own steady-clock times),
// the interface builds and busy turns of the first frames after it
// and the interface build of a settled window's frames (drawn by pointer
// moves over it); when it names a folder, each changed screen is written
// there as a PPM picture and each player's log beside them.
// Needs a display: xvfb-run -s "-screen 0 1280x720x24 -r" (the File menu's
// place is that of a 1280x720 screen).
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <nlohmann/json.hpp>

#include "bench/bench_media.h"
#include "bench/bench_player.h"
#include "bench/bench_stats.h"

namespace {

using nlohmann::json;
using WcClock = std::chrono::steady_clock;

int gRounds = 3;  // DOVRANE_BENCH_WINDOW_ROUNDS sets another count
constexpr double kGoalSeconds = 0.35;
int gRows = 10;
// Past the loop's input hold and past the two seconds for which a paused
// player goes on writing, each turn, the answers a script asked for (the
// bench asks "status", a megabyte at 1,000 rows, to find a menu's entry):
// otherwise the timed opening would pay for the bench's own asks.
constexpr auto kFallAsleep = std::chrono::milliseconds(2400);
constexpr auto kStill = std::chrono::milliseconds(1500);
constexpr auto kGiveUp = std::chrono::seconds(30);
constexpr int kFileMenuX = 52, kMenuY = 11, kInertX = 800;
// The memory line at the media panel's foot counts free memory and changes on
// its own; it is left out of the screen's checksum.
constexpr int kFootX1 = 256, kFootY0 = 680;
// A focused text field's cursor blinks for as long as the window is open: the
// console's input line is left out too while the console is measured.
struct QuietRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
QuietRect gQuiet;
constexpr int kConsoleInputLine = 64;  // the input line and its margin at the console's foot

// The screen as the measure reads it: a checksum of each tile of it (to tell
// which parts a change touched: the contact sheet's pictures filling in are
// timed apart from the rest) and, while changes are traced, its pixels.
constexpr int kTile = 32, kTilesX = 1280 / kTile, kTilesY = (720 + kTile - 1) / kTile;
struct Screen {
    uint64_t hash = 0;
    std::vector<uint64_t> tiles;
    std::vector<uint32_t> pixels;
};
bool gTrace = false;       // DOVRANE_BENCH_WINDOW_TRACE set: each change's time and place on stderr
std::string gTraceFolder;  // and, when it names a folder, each changed screen written there
std::string gTraceName;    // the timed window and row count, for the screens' file names
int gTraceCount = 0;

// A pixel of the image as one word (the X server's 24-bit depth keeps four bytes a pixel).
uint32_t PixelAt(const unsigned char* row, int x, int bytes_per_pixel) {
    uint32_t pixel = 0;
    if (bytes_per_pixel == 4) std::memcpy(&pixel, row + 4 * x, 4);
    else
        for (int b = 0; b < bytes_per_pixel; ++b) pixel |= uint32_t{row[x * bytes_per_pixel + b]} << (8 * b);
    return pixel;
}

// The screen read through shared memory where the server offers it: read
// through the socket, each of the bench's reads (3.7 MB, one after another
// while it waits for a change) kept the X server busy, and the player's own
// requests and frames queued behind them on a busy machine.
class ScreenReader {
public:
    explicit ScreenReader(Display* display) : display_(display) {
        if (!XShmQueryExtension(display)) return;
        Visual* visual = DefaultVisual(display, DefaultScreen(display));
        const int depth = DefaultDepth(display, DefaultScreen(display));
        image_ = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &segment_, 1280, 720);
        if (image_ == nullptr) return;
        segment_.shmid =
            shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
        segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        attached_ = segment_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &segment_);
        XSync(display, False);
        shmctl(segment_.shmid, IPC_RMID, nullptr);  // freed once both sides let go
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // The screen's picture now; null when it could not be read. A picture
    // read through the socket is the caller's to destroy (`owned`).
    XImage* Read(bool& owned) {
        owned = !attached_;
        if (attached_)
            return XShmGetImage(display_, DefaultRootWindow(display_), image_, 0, 0, AllPlanes) ? image_ : nullptr;
        return XGetImage(display_, DefaultRootWindow(display_), 0, 0, 1280, 720, AllPlanes, ZPixmap);
    }

private:
    Display* display_;
    XShmSegmentInfo segment_{};
    XImage* image_ = nullptr;
    bool attached_ = false;
};

// Made once and left to the process's end: the display is closed before
// static objects go, and the segment, marked for removal, goes with the process.
ScreenReader& ReaderOf(Display* display) {
    static ScreenReader* const reader = new ScreenReader(display);
    return *reader;
}

// Hashed a pixel at a time: under load the bench's own reading shares the
// processors with the player, and a slower read sees each change later.
Screen Grab(Display* display) {
    Screen screen;
    bool owned = false;
    XImage* image = ReaderOf(display).Read(owned);
    if (image == nullptr) return screen;
    const int bytes_per_pixel = image->bits_per_pixel / 8;
    if (gTrace) screen.pixels.assign(static_cast<std::size_t>(image->width) * image->height, 0);
    screen.tiles.assign(static_cast<std::size_t>(kTilesX) * kTilesY, 1469598103934665603ull);
    for (int y = 0; y < image->height; ++y) {
        const unsigned char* row = reinterpret_cast<unsigned char*>(image->data) + y * image->bytes_per_line;
        uint64_t* tiles = &screen.tiles[static_cast<std::size_t>(y / kTile) * kTilesX];
        for (int x = y >= kFootY0 ? kFootX1 : 0; x < image->width; ++x) {
            if (gQuiet.Holds(x, y)) continue;
            const uint32_t pixel = PixelAt(row, x, bytes_per_pixel);
            uint64_t& tile = tiles[x / kTile];
            tile = (tile ^ pixel) * 1099511628211ull;
            if (gTrace) screen.pixels[static_cast<std::size_t>(y) * image->width + x] = pixel;
        }
    }
    uint64_t hash = 1469598103934665603ull;
    for (const uint64_t tile : screen.tiles) hash = (hash ^ tile) * 1099511628211ull;
    screen.hash = hash;
    if (owned) XDestroyImage(image);
    return screen;
}

// The rectangle and count of the pixels that differ between two traced screens.
void TraceChange(double at, const Screen& before, const Screen& after) {
    if (before.pixels.size() != after.pixels.size() || before.pixels.empty()) return;
    int x0 = 1280, y0 = 720, x1 = -1, y1 = -1;
    std::size_t count = 0;
    for (std::size_t i = 0; i < after.pixels.size(); ++i) {
        if (before.pixels[i] == after.pixels[i]) continue;
        const int x = static_cast<int>(i % 1280), y = static_cast<int>(i / 1280);
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        ++count;
    }
    std::fprintf(stderr, "  %6.3f s: %zu pixels changed in %d,%d to %d,%d\n", at, count, x0, y0, x1, y1);
    if (gTraceFolder.empty()) return;
    const std::string path = gTraceFolder + "/" + gTraceName + "-" + std::to_string(++gTraceCount) + ".ppm";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fprintf(file, "P6\n1280 720\n255\n");
        for (const uint32_t pixel : after.pixels) {
            const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                          static_cast<unsigned char>(pixel >> 8), static_cast<unsigned char>(pixel)};
            std::fwrite(rgb, 1, 3, file);
        }
        std::fclose(file);
    }
}

void Xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    benchmedia::RunProgram(command);
}

// A lost or garbled answer reads as an empty object, so the check asking
// reads false and is asked again instead of ending the run.
json AnswerOf(benchplayer::LineClient& client, const json& command) {
    json answer = client.Ask(command);
    return answer.is_object() ? answer : json::object();
}

json StatusOf(benchplayer::LineClient& client) { return AnswerOf(client, {{"cmd", "status"}}); }

// One change of the screen after a timed click: when, and the tiles it touched.
struct Change {
    double at = 0.0;
    std::vector<int> tiles;
};

struct Settling {
    WcClock::time_point click;
    double first = -1.0;    // seconds to the first change of the screen: the window's first frame
    double settled = -1.0;  // seconds to the last change before it stayed still
    std::vector<Change> changes;
};

double Since(WcClock::time_point start) { return std::chrono::duration<double>(WcClock::now() - start).count(); }

std::vector<int> ChangedTiles(const Screen& before, const Screen& after) {
    std::vector<int> changed;
    if (before.tiles.size() != after.tiles.size()) return changed;
    for (std::size_t t = 0; t < after.tiles.size(); ++t)
        if (before.tiles[t] != after.tiles[t]) changed.push_back(static_cast<int>(t));
    return changed;
}

// Waits until the screen stays still for kStill; the time of its last change.
// With `timed`, each change is kept there (and traced when asked).
double WaitStill(Display* display, WcClock::time_point start, Screen& screen, Settling* timed) {
    double last_change = -1.0;
    auto still_since = WcClock::now();
    while (WcClock::now() - still_since < kStill && WcClock::now() - start < kGiveUp) {
        Screen now = Grab(display);
        if (now.hash == screen.hash) continue;
        last_change = Since(start);
        if (timed != nullptr) {
            if (gTrace) TraceChange(last_change, screen, now);
            timed->changes.push_back({last_change, ChangedTiles(screen, now)});
            if (timed->first < 0.0) timed->first = last_change;
        }
        screen = std::move(now);
        still_since = WcClock::now();
    }
    return last_change;
}

Settling Open(Display* display, const std::function<void()>& open) {
    std::this_thread::sleep_for(kFallAsleep);
    Screen screen = Grab(display);
    Settling result;
    result.click = WcClock::now();
    if (gTrace)
        std::fprintf(stderr, "  monotonic clock %.3f s at the click\n",
                     std::chrono::duration<double>(result.click.time_since_epoch()).count());
    // The click is sent from a thread of its own: xdotool takes a tenth of a
    // second and more under load (its start, and its wait before it moves the
    // pointer aside), and a window drawn meanwhile would only be seen after it.
    std::thread clicking(open);
    result.settled = WaitStill(display, result.click, screen, &result);
    clicking.join();
    return result;
}

// A rectangle of the screen as "status" gives it: [x0, y0, x1, y1].
struct ScreenRect {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};

bool ReadRect(const json& value, ScreenRect& rect) {
    if (!value.is_array() || value.size() != 4) return false;
    for (const json& v : value)
        if (!v.is_number()) return false;
    rect = {value[0].get<double>(), value[1].get<double>(), value[2].get<double>(), value[3].get<double>()};
    return rect.x1 > rect.x0 && rect.y1 > rect.y0;
}

// The tiles under the pictures of the contact sheet's cards on screen (in
// the host's region), as "status" lays them out once the window has settled.
std::vector<bool> CardPictureTiles(benchplayer::LineClient& client) {
    std::vector<bool> marked(static_cast<std::size_t>(kTilesX) * kTilesY, false);
    const json sheet = StatusOf(client).value("contact_sheet_ui", json::object());
    ScreenRect host;
    const json grid = sheet.value("grid", json());
    const json layout = sheet.value("layout", json());
    if (!(grid.is_object() && ReadRect(grid.value("rect", json()), host)) &&
        !(layout.is_object() && ReadRect(layout.value("rect", json()), host)))
        return marked;
    for (const json& card : sheet.value("cards", json::array())) {
        ScreenRect picture;
        if (!ReadRect(card.value("picture", json()), picture)) continue;
        const int x0 = std::max(0, static_cast<int>(std::max(picture.x0, host.x0)));
        const int y0 = std::max(0, static_cast<int>(std::max(picture.y0, host.y0)));
        const int x1 = std::min(1279, static_cast<int>(std::min(picture.x1, host.x1)) - 1);
        const int y1 = std::min(719, static_cast<int>(std::min(picture.y1, host.y1)) - 1);
        for (int ty = y0 / kTile; x1 >= x0 && ty <= y1 / kTile; ++ty)
            for (int tx = x0 / kTile; tx <= x1 / kTile; ++tx)
                marked[static_cast<std::size_t>(ty) * kTilesX + tx] = true;
    }
    return marked;
}

// Seconds from the click to the last change that touched a card's picture
// (the cells' exact pictures replacing the stand-ins of the first frame);
// the first frame's when none came after it.
double FilledIn(const Settling& s, const std::vector<bool>& pictures) {
    double filled = s.first;
    for (const Change& change : s.changes)
        if (std::any_of(change.tiles.begin(), change.tiles.end(),
                        [&](int t) { return pictures[static_cast<std::size_t>(t)]; }))
            filled = std::max(filled, change.at);
    return filled;
}

// Traced: the frames the player presented from the click on (the steady
// clock the bench shares) and the frames its last click took, to tell a
// frame drawn late from one drawn on time but shown late.
void TracePresentedFrames(benchplayer::LineClient& client, const Settling& s) {
    const json redraw = StatusOf(client).value("redraw", json::object());
    const double click = std::chrono::duration<double>(s.click.time_since_epoch()).count();
    std::string times;
    for (const json& at : redraw.value("presented_s", json::array()))
        if (at.is_number() && at.get<double>() >= click) {
            char text[16];
            std::snprintf(text, sizeof text, " %.3f", at.get<double>() - click);
            times += text;
        }
    std::fprintf(stderr, "   frames presented after the click at:%s s\n", times.empty() ? " none" : times.c_str());
    const json clicks = redraw.value("clicks", json::array());
    if (!clicks.empty()) std::fprintf(stderr, "   last click: %s\n", clicks.back().dump().c_str());
}

void Rest(Display* display) {
    Screen screen = Grab(display);
    WaitStill(display, WcClock::now(), screen, nullptr);
}

bool SheetShown(benchplayer::LineClient& client) {
    const json sheet = AnswerOf(client, {{"cmd", "contact-sheet"}});
    const json& cells = sheet["cells"];
    if (!cells.is_array() || cells.size() != static_cast<std::size_t>(gRows) || !sheet.value("layout_view", false))
        return false;
    return std::all_of(cells.begin(), cells.end(), [](const json& c) { return c.value("state", "") == "exact"; });
}

bool LayoutShown(benchplayer::LineClient& client, const char* layout) {
    return AnswerOf(client, {{"cmd", "view"}}).value("layout", "") == layout;
}

bool ScopesShown(benchplayer::LineClient& client) {
    const json scopes = AnswerOf(client, {{"cmd", "scopes"}});
    return scopes.value("visible", false) && scopes.value("captures", 0) > 0;
}

bool InspectorShown(benchplayer::LineClient& client) {
    const json panel = StatusOf(client).value("color_panel", json::object());
    return panel.value("inspector_shown", false) && panel.value("drawn", false);
}

bool ExportShown(benchplayer::LineClient& client) {
    const json ui = StatusOf(client).value("export_ui", json::object());
    return ui.value("open", false) && ui["groups"].is_array() && !ui["groups"].empty();
}

// The rectangle "status" gives the bar's title or entry `name` (null while it is not drawn).
json BarItemRect(benchplayer::LineClient& client, const std::string& name) {
    const json bar = StatusOf(client)["menu_bar"];
    if (!bar.is_object() || !bar["items"].contains(name)) return nullptr;
    return bar["items"][name]["rect"];
}

void MovePointerTo(const json& rect) {
    Xdotool({"mousemove", std::to_string(static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2)),
             std::to_string(static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2))});
}

// After a timed click the pointer goes to the bar's empty middle, where
// nothing answers a resting pointer: a tooltip of what the window opened
// under it would come a second later and read as the window still changing.
void ClickAndMoveAside() { Xdotool({"click", "1", "mousemove", std::to_string(kInertX), std::to_string(kMenuY)}); }

// Opens the bar's menu `menu` and moves the pointer onto its entry `entry`
// (a timed click follows the opening's own wait for rest); false when either
// was not drawn. The entry is taken only below the bar: "status" names the
// items by their labels, and an entry may share its label with a title
// ("Edit"), which is all it lists until the menu is drawn open.
bool PointAtMenuEntry(benchplayer::LineClient& client, const char* menu, const char* entry) {
    const json title = BarItemRect(client, menu);
    if (!title.is_array()) return false;
    MovePointerTo(title);
    Xdotool({"click", "1"});
    const double bar_bottom = title[3].get<double>();
    json rect;
    benchplayer::WaitUntil(
        [&] {
            rect = BarItemRect(client, entry);
            return rect.is_array() && rect[1].get<double>() >= bar_bottom - 1.0;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(50));
    if (!rect.is_array() || rect[1].get<double>() < bar_bottom - 1.0) {
        Xdotool({"key", "Escape"});
        return false;
    }
    MovePointerTo(rect);
    return true;
}

// The entry chosen where it is drawn, untimed (a panel hidden before it is
// timed coming back, a window closed after it was timed).
void ChooseMenuEntry(Display* display, benchplayer::LineClient& client, const char* menu, const char* entry) {
    if (PointAtMenuEntry(client, menu, entry)) Xdotool({"click", "1"});
    Rest(display);
}

struct Window {
    const char* name;
    const char* menu = nullptr;  // the bar's menu and entry that open it; null: `open` does
    const char* entry = nullptr;
    bool panel = false;  // hidden first when `shown` says it is on screen, then timed coming back
    // Untimed, before the timed opening; false when what the timed click aims
    // at was not drawn, and the round is left out.
    std::function<bool(Display*, benchplayer::LineClient&)> before;
    std::function<bool(benchplayer::LineClient&)> shown;
    std::function<void(benchplayer::LineClient&)> open;   // without a menu entry: the timed opening
    std::function<void(benchplayer::LineClient&)> close;  // empty: the menu entry closes it again
    bool pictures = false;  // the contact sheet: its cards' pictures' filling in is timed too
};

// Untimed: the File menu opened and the pointer resting on its Export entry.
// Finding the entry asks "status" (a megabyte at 1,000 rows, built in the
// player's turn), which under load took longer than the window's own frames:
// only the click is timed, as for the other menus' entries.
bool PointAtExportEntry(Display*, benchplayer::LineClient& client) {
    Xdotool({"mousemove", std::to_string(kFileMenuX), std::to_string(kMenuY), "click", "1"});
    json item;
    benchplayer::WaitUntil(
        [&] {
            item = StatusOf(client).value("export_ui", json::object())["menu_item"];
            return item.is_array();
        },
        std::chrono::seconds(10), std::chrono::milliseconds(50));
    if (item.is_array()) MovePointerTo(item);
    return item.is_array();
}

void ClickExportEntry(benchplayer::LineClient&) { Xdotool({"click", "1"}); }

std::function<bool(benchplayer::LineClient&)> LayoutIs(const char* layout) {
    return [layout](benchplayer::LineClient& c) { return LayoutShown(c, layout); };
}

// True when the member of "status" at `pointer` is true.
std::function<bool(benchplayer::LineClient&)> StatusSays(const char* pointer) {
    return [pointer](benchplayer::LineClient& c) {
        const json value = StatusOf(c).value(json::json_pointer(pointer), json());
        return value.is_boolean() && value.get<bool>();
    };
}

bool ViewOnScreen(benchplayer::LineClient& client, const char* title) {
    const json views = AnswerOf(client, {{"cmd", "windows"}}).value("views", json::array());
    return std::any_of(views.begin(), views.end(), [title](const json& view) {
        return view.value("title", "") == title && view.value("on_screen", false);
    });
}

std::function<bool(benchplayer::LineClient&)> ViewShown(const char* title) {
    return [title](benchplayer::LineClient& c) { return ViewOnScreen(c, title); };
}

void NoAction(benchplayer::LineClient&) {}
bool NothingBefore(Display*, benchplayer::LineClient&) { return true; }

std::string gClip;  // the rows' clip, which track B holds for the Diff segment

// The rectangle "status" gives the timeline toolbar's A, A/B, B or Diff
// segment (0 to 3); null while it is not drawn.
json AbSegmentRect(benchplayer::LineClient& client, int segment) {
    return StatusOf(client).value(json::json_pointer("/timeline_ui/toolbar/ab_segments/" + std::to_string(segment)),
                                  json());
}

bool AbViewIs(benchplayer::LineClient& client, const char* view) {
    return StatusOf(client).value(json::json_pointer("/playback/ab_view"), std::string()) == view;
}

// The segment clicked where it is drawn, the pointer then moved aside (no
// tooltip comes under it).
void ClickAbSegment(benchplayer::LineClient& client, int segment) {
    const json rect = AbSegmentRect(client, segment);
    if (!rect.is_array() || rect.size() != 4) return;
    MovePointerTo(rect);
    ClickAndMoveAside();
}

// The timeline panel's first tab, "Timeline", whose toolbar holds the
// segments: clicked at the left of the panel, on the line of the Export tab
// (the Versions entry leaves the Version Board's tab chosen).
void ChooseTimelineTab(Display* display, benchplayer::LineClient& client) {
    const json tab = StatusOf(client).value(json::json_pointer("/export_tab/tab"), json());
    const json views = AnswerOf(client, {{"cmd", "windows"}}).value("views", json::array());
    for (const json& view : views)
        if (view.value("view", "") == "timeline" && view["rect"].is_object() && tab.is_array()) {
            const int x = static_cast<int>(view["rect"].value("x", 0.0)) + 24;
            const int y = static_cast<int>((tab[1].get<double>() + tab[3].get<double>()) / 2);
            Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
            ClickAndMoveAside();
        }
    Rest(display);
}

// Track B holds the rows' clip and compare shows the wipe, untimed.
void CompareOnTheWipe(Display* display, benchplayer::LineClient& client) {
    AnswerOf(client, {{"cmd", "set-track-b"}, {"path", gClip}});
    const auto segments_drawn = [&] { return AbSegmentRect(client, 1).is_array(); };
    // A click on the tab can go astray on a busy machine: it is tried again.
    bool drawn = false;
    for (int tries = 0; tries < 10 && !drawn; ++tries) {
        drawn = benchplayer::WaitUntil(segments_drawn, std::chrono::seconds(3), std::chrono::milliseconds(100));
        if (!drawn) ChooseTimelineTab(display, client);
    }
    if (!drawn) std::fprintf(stderr, "The timeline toolbar's A/B segments were not drawn.\n");
    if (!AbViewIs(client, "wipe")) ClickAbSegment(client, 1);
    Rest(display);
}

// Untimed: the wipe shown and the pointer resting on the Diff segment.
// Finding the segment asks "status", built in the player's turn, which the
// window's own frames then waited behind: only the click is timed, as for
// the menus' entries.
bool PointAtDiffSegment(Display* display, benchplayer::LineClient& client) {
    CompareOnTheWipe(display, client);
    const json rect = AbSegmentRect(client, 3);
    const bool drawn = rect.is_array() && rect.size() == 4;
    if (drawn) MovePointerTo(rect);
    return drawn;
}

// The console opened and closed once, untimed, for the place of its input line.
bool FindConsoleInputLine(Display* display, benchplayer::LineClient& client) {
    ChooseMenuEntry(display, client, "Window", "Console");
    const json order = StatusOf(client).value(json::json_pointer("/paint_over/display_order"), json::array());
    for (const json& window : order)
        if (window.value("name", "") == "Console" && window["rect"].is_array()) {
            const json& r = window["rect"];
            gQuiet = {static_cast<int>(r[0].get<double>()), static_cast<int>(r[3].get<double>()) - kConsoleInputLine,
                      static_cast<int>(r[2].get<double>()), static_cast<int>(r[3].get<double>())};
        }
    ChooseMenuEntry(display, client, "Window", "Console");
    return true;  // the console's own entry is checked as every menu entry is
}

// A window or view the menu entry opens and closes.
Window MenuWindow(const char* name, const char* menu, const char* entry,
                  std::function<bool(benchplayer::LineClient&)> shown) {
    return {name, menu, entry, false, NothingBefore, std::move(shown), NoAction, nullptr};
}

// A panel: shown or hidden by the entry, on screen as `shown` says.
Window MenuPanel(const char* name, const char* menu, const char* entry,
                 std::function<bool(benchplayer::LineClient&)> shown) {
    return {name, menu, entry, true, NothingBefore, std::move(shown), NoAction, nullptr};
}

// A panel on screen as "windows" lists it under `title`.
Window MenuPanel(const char* name, const char* menu, const char* entry, const char* title) {
    return MenuPanel(name, menu, entry, ViewShown(title));
}

// The windows whose names hold a part of DOVRANE_BENCH_WINDOW_ONLY; all when it is unset or empty.
std::vector<Window> OnlyAsked(std::vector<Window> windows) {
    const char* only = std::getenv("DOVRANE_BENCH_WINDOW_ONLY");
    if (only == nullptr || *only == '\0') return windows;
    const std::string parts = std::string(",") + only + ",";
    std::vector<Window> asked;
    for (Window& window : windows) {
        bool wanted = false;
        for (std::size_t at = 1; at < parts.size(); at = parts.find(',', at) + 1) {
            const std::string part = parts.substr(at, parts.find(',', at) - at);
            wanted = wanted || (!part.empty() && std::string(window.name).find(part) != std::string::npos);
        }
        if (wanted) asked.push_back(std::move(window));
    }
    return asked;
}

std::vector<Window> Windows() {
    std::vector<Window> windows = {
        MenuWindow("View > Contact Sheet Layout", "View", "Contact Sheet Layout", SheetShown),
        MenuWindow("View > Edit", "View", "Edit", LayoutIs("edit")),
        MenuWindow("View > Steps (beta)", "View", "Steps (beta)", LayoutIs("steps")),
        MenuPanel("Window > Media & Session", "Window", "Media & Session", "Media & Session"),
        MenuPanel("Window > Inspector & Tools", "Window", "Inspector & Tools", "Inspector & Tools"),
        MenuPanel("Window > Timeline", "Window", "Timeline", "Timeline & Version Board"),
        MenuPanel("Window > Contact Sheet 2D", "Window", "Contact Sheet 2D", "Contact Sheet 2D"),
        MenuPanel("Window > Review Session", "Window", "Review Session", "Review Session"),
        // At the Complete level the entry shows and hides the board's tab in
        // the timeline panel; the board itself is drawn only while its tab is
        // the chosen one, so the tab is what shows it came.
        MenuPanel("Window > Versions", "Window", "Versions",
                  [](benchplayer::LineClient& c) { return StatusOf(c)["version_board_tab"].is_array(); }),
        MenuPanel("Window > Session Review", "Window", "Session Review", "Session Review"),
        MenuWindow("Window > Online Review", "Window", "Online Review", StatusSays("/online_review/open")),
        MenuPanel("Window > Chat & Comms", "Window", "Chat & Comms", "Chat & Comms"),
        MenuPanel("Window > Console", "Window", "Console", "Console"),
        MenuWindow("Window > Scopes", "Window", "Scopes", ScopesShown),
    };
    // The Steps view lists the steps it was built with.
    windows[2].before = [](Display*, benchplayer::LineClient& c) {
        AnswerOf(c, {{"cmd", "steps"}, {"action", "build"}, {"steps", json::array({{{"current", true}}})}});
        return true;
    };
    for (Window& window : windows) {
        if (window.entry != nullptr && std::string(window.entry) == "Console") window.before = FindConsoleInputLine;
        window.pictures = std::string(window.name).find("Contact Sheet") != std::string::npos;
    }
    Window inspector{"inspector (F1)",
                     nullptr,
                     nullptr,
                     false,
                     NothingBefore,
                     InspectorShown,
                     [](benchplayer::LineClient&) {
                         Xdotool({"key", "F1"});
                     },
                     [](benchplayer::LineClient&) {
                         Xdotool({"key", "F1"});
                     }};
    Window export_window{"Export (File menu entry)",
                         nullptr,
                         nullptr,
                         false,
                         PointAtExportEntry,
                         ExportShown,
                         ClickExportEntry,
                         [](benchplayer::LineClient&) {
                             Xdotool({"key", "Escape"});
                         }};
    // The difference view, from the wipe, by the timeline toolbar's Diff segment.
    Window difference{"Toolbar > Diff",
                      nullptr,
                      nullptr,
                      false,
                      PointAtDiffSegment,
                      [](benchplayer::LineClient& c) { return AbViewIs(c, "difference"); },
                      [](benchplayer::LineClient&) { ClickAndMoveAside(); },
                      [](benchplayer::LineClient& c) { ClickAbSegment(c, 1); }};
    windows.push_back(std::move(inspector));
    windows.push_back(std::move(export_window));
    windows.push_back(std::move(difference));
    return OnlyAsked(std::move(windows));
}

// The rounds whose screen changed after the click; `unseen` counts the
// others (a click the window never answered), kept out of the medians, and
// `left_out` the rounds not clicked, what the click aims at not being drawn.
struct Figures {
    std::vector<double> first, settled, filled;
    int shown = 0, tries = 0, unseen = 0, left_out = 0;
};

using benchstats::Median;

// "lowest to highest" of the measures.
std::string Spread(const std::vector<double>& values) {
    if (values.empty()) return "none";
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[48];
    std::snprintf(text, sizeof text, "%.2f to %.2f", *low, *high);
    return text;
}

// Traced: the interface build of frames drawn by pointer moves over the
// opened window (each move draws one), their median and count, to tell what
// a frame of it costs apart from the software renderer.
// The interface builds (or, with `turns`, the loop's busy turns that drew a
// frame) the player counted so far, and the latest ones' times (ms).
std::pair<uint64_t, std::vector<double>> FrameBuilds(benchplayer::LineClient& client, bool turns = false) {
    const json times = StatusOf(client).value("redraw", json::object()).value("ui_ms", json::object());
    return {times.value(turns ? "turn_count" : "count", uint64_t{0}),
            times.value(turns ? "turn_recent" : "recent", std::vector<double>{})};
}

// The first four of the times counted after `before`, as text.
std::string FirstTimesAfter(const std::pair<uint64_t, std::vector<double>>& now, uint64_t before) {
    const std::vector<double>& recent = now.second;
    const auto since = static_cast<std::size_t>(std::min<uint64_t>(now.first - before, recent.size()));
    std::string times;
    for (std::size_t i = recent.size() - since; i < recent.size() && i < recent.size() - since + 4; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, " %.1f", recent[i]);
        times += text;
    }
    return times.empty() ? " none" : times;
}

// Traced: the interface builds and busy turns of the first frames after the
// click (the opening's own processor time, beside the wall clock the screen shows).
void TraceOpeningBuilds(benchplayer::LineClient& client, uint64_t builds_before, uint64_t turns_before) {
    std::fprintf(stderr, "   first frames after the click: interface build%s ms, busy turn%s ms\n",
                 FirstTimesAfter(FrameBuilds(client), builds_before).c_str(),
                 FirstTimesAfter(FrameBuilds(client, true), turns_before).c_str());
}

void TraceFrameBuilds(benchplayer::LineClient& client) {
    const uint64_t before = FrameBuilds(client).first;
    for (int step = 0; step < 24; ++step) {
        Xdotool({"mousemove", std::to_string(300 + 20 * (step % 12)), std::to_string(250 + 8 * (step / 12))});
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
    }
    auto [count, recent] = FrameBuilds(client);
    const auto drawn = static_cast<std::size_t>(std::min<uint64_t>(count - before, recent.size()));
    recent.erase(recent.begin(), recent.end() - static_cast<std::ptrdiff_t>(drawn));
    std::fprintf(stderr, "   interface build of %zu frames drawn by pointer moves: median %.1f ms\n", drawn,
                 Median(recent, -1.0));
}

void MeasureWindow(Display* display, benchplayer::LineClient& client, const Window& window, Figures& figures) {
    if (!window.before(display, client)) {
        std::fprintf(stderr, "%s: what the click aims at was not drawn.\n", window.name);
        ++figures.left_out;
        return;
    }
    const bool shown_before = window.panel && window.shown(client);
    if (shown_before) ChooseMenuEntry(display, client, window.menu, window.entry);
    if (window.menu == nullptr) Rest(display);
    if (window.menu != nullptr && !PointAtMenuEntry(client, window.menu, window.entry)) {
        std::fprintf(stderr, "%s: the menu entry was not drawn.\n", window.name);
        ++figures.left_out;
        return;
    }
    if (gTrace) {
        std::fprintf(stderr, "%s at %d rows:\n", window.name, gRows);
        gTraceName = std::to_string(gRows) + "-" + window.name;
        std::replace_if(
            gTraceName.begin(), gTraceName.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
            '_');
        gTraceCount = 0;
    }
    const uint64_t builds_before_click = gTrace ? FrameBuilds(client).first : 0;
    const uint64_t turns_before_click = gTrace ? FrameBuilds(client, true).first : 0;
    const Settling s = Open(display, [&] {
        if (window.menu != nullptr) ClickAndMoveAside();
        else
            window.open(client);
    });
    if (s.first < 0.0) {
        ++figures.unseen;
    } else {
        figures.first.push_back(s.first);
        figures.settled.push_back(s.settled);
        if (window.pictures) figures.filled.push_back(FilledIn(s, CardPictureTiles(client)));
    }
    ++figures.tries;
    if (window.shown(client)) ++figures.shown;
    if (gTrace) {
        TracePresentedFrames(client, s);
        TraceOpeningBuilds(client, builds_before_click, turns_before_click);
        TraceFrameBuilds(client);
    }
    Rest(display);
    if (window.close) window.close(client);
    else if (!shown_before)
        ChooseMenuEntry(display, client, window.menu, window.entry);
    Rest(display);
    gQuiet = {};
}

// One player's run: the playlist loaded and its pictures made, then each window opened and closed.
bool MeasurePlayer(Display* display, const benchplayer::fs::path& home, const char* player,
                   std::vector<Figures>& figures) {
    setenv("DOVRANE_BENCH_PLAYER", player, 1);
    const uint16_t port = benchplayer::FreePort();
    benchplayer::LineClient client;
    benchplayer::fs::remove_all(home / ".config");
    benchplayer::fs::remove_all(home / ".local");
    if (!benchplayer::StartPlayer(home, "", port) || !client.Connect(port, std::chrono::seconds(60))) return false;
    AnswerOf(client, {{"cmd", "load-playlist"}, {"path", (home / "rows.qjl").string()}});
    AnswerOf(client, {{"cmd", "pause"}});
    // Every row probed (a long playlist takes a while), then every card and
    // strip made and the technical check's card come: the screen at rest.
    benchplayer::WaitUntil(
        [&client] {
            const json items = AnswerOf(client, {{"cmd", "ram-info"}}).value("items", json::array());
            return items.size() == static_cast<std::size_t>(gRows) &&
                   std::all_of(items.begin(), items.end(),
                               [](const json& row) { return row.value("duration", 0) > 0; });
        },
        std::chrono::seconds(300), std::chrono::milliseconds(500));
    std::this_thread::sleep_for(std::chrono::seconds(8));
    Rest(display);
    const std::vector<Window> windows = Windows();
    for (std::size_t w = 0; w < windows.size(); ++w) MeasureWindow(display, client, windows[w], figures[w]);
    AnswerOf(client, {{"cmd", "quit"}});
    waitpid(benchplayer::gPlayer, nullptr, 0);
    if (!gTraceFolder.empty()) {
        static int players = 0;
        std::error_code ignored;
        benchplayer::fs::copy_file(
            home / "player.log",
            gTraceFolder + "/player-" + std::to_string(++players) + "-" + std::to_string(gRows) + "-rows.log",
            benchplayer::fs::copy_options::overwrite_existing, ignored);
    }
    return true;
}

// A median and its spread: "0.24 s (0.20 to 0.30)".
std::string Figure(const std::vector<double>& values) {
    char text[24];
    std::snprintf(text, sizeof text, "%.2f s (", Median(values, -1.0));
    return text + Spread(values) + ")";
}

// Per window: the first frame (the goal's figure), the settle and, for the
// contact sheet, its cards' pictures filled in; with fewer rows measured
// first, the first frame's ratio to theirs.
void Report(const char* build, int rows, const std::vector<Figures>& figures, const std::vector<Figures>* fewer,
            int fewer_rows) {
    const std::vector<Window> windows = Windows();
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const Figures& f = figures[w];
        const double first = Median(f.first, -1.0);
        std::printf("%-6s %4d rows  %-30s first frame %s, settled %s", build, rows, windows[w].name,
                    Figure(f.first).c_str(), Figure(f.settled).c_str());
        if (!f.filled.empty()) std::printf(", pictures filled in %s", Figure(f.filled).c_str());
        std::printf(", content %d/%d", f.shown, f.tries);
        if (f.unseen > 0) std::printf(", no change of the screen in %d of %d rounds", f.unseen, f.tries);
        if (f.left_out > 0) std::printf(", %d rounds left out (not drawn to click)", f.left_out);
        if (fewer != nullptr) {
            const double base = Median((*fewer)[w].first, -1.0);
            std::printf(", first frame %.2fx the %d rows' %.2f s", base > 0.0 ? first / base : 0.0, fewer_rows, base);
        }
        std::printf(" (goal first frame <= %.2f s: %s)\n", kGoalSeconds,
                    f.unseen == 0 && first >= 0.0 && first <= kGoalSeconds ? "met" : "NOT met");
    }
}

std::vector<int> RowCounts() {
    std::vector<int> counts;
    const char* asked = std::getenv("DOVRANE_BENCH_WINDOW_ROWS");
    std::string text = asked != nullptr && *asked != '\0' ? asked : "10,1000";
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        counts.push_back(std::max(1, std::atoi(text.substr(at, comma - at).c_str())));
        at = comma + 1;
    }
    return counts;
}

}  // namespace

int main() {
    benchplayer::fs::path home;
    if (!benchplayer::MakeHomeOnDisplay("dovrane-bench-windows", home)) return 1;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    const std::string clip = gClip = (home / "clip.mp4").string();
    const std::vector<int> counts = RowCounts();
    if (const char* trace = std::getenv("DOVRANE_BENCH_WINDOW_TRACE")) {
        gTrace = true;
        if (benchplayer::fs::is_directory(trace)) gTraceFolder = trace;
    }
    gRounds = benchstats::RoundsAsked("DOVRANE_BENCH_WINDOW_ROUNDS", gRounds);
    if (!benchplayer::MakeTestClip(clip, "testsrc=s=640x360:r=24:d=10")) {
        std::fprintf(stderr, "The clip could not be made.\n");
        return 1;
    }
    for (const int count : counts)
        if (!benchplayer::WriteLinkedPlaylist(home / std::to_string(count), clip, count, nullptr)) {
            std::fprintf(stderr, "The playlist of %d rows could not be made.\n", count);
            return 1;
        }
    const std::string built =
        (benchplayer::fs::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "DovraneReview").string();
    const char* before = std::getenv("DOVRANE_BENCH_BEFORE");
    const bool both = before != nullptr && *before != '\0';
    const std::size_t window_count = Windows().size();
    std::vector<std::vector<Figures>> after_figures(counts.size(), std::vector<Figures>(window_count));
    std::vector<std::vector<Figures>> before_figures = after_figures;
    std::printf("rows:");
    for (const int count : counts) std::printf(" %d", count);
    std::printf("; load at the start: %s\n", benchmedia::LoadAverages().c_str());
    std::fflush(stdout);  // the players are forked: an unwritten buffer would be written by each
    for (int round = 0; round < gRounds; ++round) {
        for (std::size_t c = 0; c < counts.size(); ++c) {
            gRows = counts[c];
            const benchplayer::fs::path rows_home = home / std::to_string(gRows);
            if (both && !MeasurePlayer(display, rows_home, before, before_figures[c])) return 1;
            if (!MeasurePlayer(display, rows_home, built.c_str(), after_figures[c])) {
                std::fprintf(stderr, "The player did not open its port; see %s/player.log.\n", rows_home.c_str());
                return 1;
            }
            std::printf("round %d, %d rows done; load %s\n", round + 1, gRows, benchmedia::LoadAverages().c_str());
            std::fflush(stdout);
        }
    }
    XCloseDisplay(display);
    std::printf("load at the end: %s\n", benchmedia::LoadAverages().c_str());
    for (std::size_t c = 0; c < counts.size(); ++c) {
        const std::vector<Figures>* fewer = c > 0 ? &after_figures[0] : nullptr;
        if (both) Report("before", counts[c], before_figures[c], c > 0 ? &before_figures[0] : nullptr, counts[0]);
        Report(both ? "after" : "", counts[c], after_figures[c], fewer, counts[0]);
    }
    benchplayer::fs::remove_all(home);
    return 0;
}
