/*
 * Checks how a saved window rectangle is read from JSON, merged with what the live window reports,
 * fitted to the monitors present and applied at start. The pure steps compare plain values, while
 * the restore and capture steps run through a fake window that supplies monitors and a placement
 * and records what is asked of it. Those steps share state that outlives a test: the window last
 * handed to the restore, and the last saved placement. The fake windows are locals, so the fixture
 * tests end with a restore from an empty record and a null window, which leaves no pointer to a
 * destroyed object behind.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/interface_state_keys.h"
#include "settings/window_placement.h"
#include "settings/window_placement_fit.h"
#include "settings/window_placement_restore.h"
#include "tests/settings/settings_fixture.h"

using nlohmann::json;

namespace {

// A complete record, copied by the tests that spoil a single key, so that a refusal can come from
// that key alone. The corner of the maximised window is present even though the window is not
// maximised, because a record without it is refused.
const json kSavedWindow = {{"x", 100},   {"y", 80},    {"w", 1600},         {"h", 900},
                           {"max_x", 0}, {"max_y", 0}, {"maximized", false}};

WindowPlacement Normal(int32_t x, int32_t y, int32_t w, int32_t h) {
    return WindowPlacement{true, x, y, w, h, false, 0, 0};
}

// The first four numbers stay the rectangle to return to; max_x and max_y are the corner of the
// maximised window and choose the monitor it belongs to.
WindowPlacement Maximized(int32_t x, int32_t y, int32_t w, int32_t h, int32_t max_x, int32_t max_y) {
    return WindowPlacement{true, x, y, w, h, true, max_x, max_y};
}

// Two side-by-side monitors: 1920x1080 with a 40-pixel panel on top, and 2560x1440 to its right.
const std::vector<MonitorWorkArea> kTwoMonitors = {{0, 40, 1920, 1040}, {1920, 0, 2560, 1440}};

// A window the restore and capture talk to, recording what they asked of it.
class FakeWindow : public MainWindowAccess {
public:
    std::vector<MonitorWorkArea> monitors = kTwoMonitors;
    // Empty stands for a window that cannot say where it is; CurrentWindowState then gives a
    // default state.
    std::optional<WindowState> placement;
    bool can_place = true;
    // Optional, so that a test can tell a size or position that was never set from one set to
    // zero.
    std::optional<std::pair<int32_t, int32_t>> size_set;
    std::optional<std::pair<int32_t, int32_t>> position_set;

    std::vector<MonitorWorkArea> MonitorWorkAreas() const override { return monitors; }
    std::optional<WindowState> ReadPlacement() const override { return placement; }
    void SetSize(int32_t width, int32_t height) override { size_set = {width, height}; }
    bool CanPlaceWindows() const override { return can_place; }
    void SetPosition(int32_t x, int32_t y) override { position_set = {x, y}; }
};

}  // namespace

// ---- The saved record --------------------------------------------------------------

TEST(WindowPlacementJson, ReadsOnlyACompletePlacementWithinItsLimits) {
    const WindowPlacement read = ReadWindowPlacement(json{{"window", kSavedWindow}});
    EXPECT_EQ(read, Normal(100, 80, 1600, 900));

    struct Case {
        const char* key;
        json value;
        bool valid;
    };
    // The first rows sit on either side of a limit: x may be -32767 but not -32768, w may be 320
    // but not 319. The last four values have the wrong JSON type: a fraction, a string, a number
    // for a flag, and null.
    const std::vector<Case> cases = {
        {"x", -32767, true}, {"x", -32768, false}, {"max_y", 32767, true},  {"max_y", 32768, false},
        {"w", 320, true},    {"w", 319, false},    {"h", 32768, true},      {"h", 32769, false},
        {"x", 10.5, false},  {"y", "80", false},   {"maximized", 1, false}, {"max_x", nullptr, false},
    };
    for (const Case& c : cases) {
        // A fresh copy each round, so that one spoiled key does not carry over into the next case.
        json window = kSavedWindow;
        window[c.key] = c.value;
        const WindowPlacement placement = ReadWindowPlacement(json{{"window", window}});
        EXPECT_EQ(placement.valid, c.valid) << c.key << " = " << c.value.dump();
        if (!c.valid) {
            // A refused record still says maximised, which is how the window opens when no
            // rectangle can be used.
            EXPECT_TRUE(placement.maximized) << c.key;
        }
    }

    json missing = kSavedWindow;
    missing.erase("max_x");
    EXPECT_FALSE(ReadWindowPlacement(json{{"window", missing}}).valid);
    // A value that is not an object at all gives the default placement.
    EXPECT_EQ(ReadWindowPlacement(json{{"window", "maximized"}}), WindowPlacement{});
}

TEST(WindowPlacementJson, RoundTrips) {
    // The negative coordinates belong to a monitor left of the origin, so the sign has to survive
    // both directions.
    const WindowPlacement placement = Maximized(-1800, 20, 1280, 720, -1920, 0);
    json saved;
    WriteWindowPlacement(saved, placement);
    EXPECT_EQ(ReadWindowPlacement(saved), placement);
}

TEST(MergeWindowPlacement, KeepsTheLastPlacementForNoPlaceToComeBackTo) {
    const WindowPlacement last = Normal(10, 20, 800, 600);
    // The three flags after the first are full screen, minimised and maximised. The 160 x 28 and
    // 1920 x 1080 below are what the window covers in those states; saving them would lose the 800
    // x 600 to come back to.
    WindowState minimized{true, false, true, false, 0, 0, 160, 28, 0, 0};
    WindowState full_screen{true, true, false, false, 0, 0, 1920, 1080, 0, 0};
    EXPECT_EQ(MergeWindowPlacement(WindowState{}, last), last);
    EXPECT_EQ(MergeWindowPlacement(minimized, last), last);
    EXPECT_EQ(MergeWindowPlacement(full_screen, last), last);
}

TEST(MergeWindowPlacement, TakesTheCaptureAndFallsBackForATinyRectangle) {
    const WindowPlacement last = Normal(10, 20, 800, 600);
    const WindowState zoomed{true, false, false, true, 50, 60, 1000, 700, 1920, 0};
    EXPECT_EQ(MergeWindowPlacement(zoomed, last), Maximized(50, 60, 1000, 700, 1920, 0));

    // 200 is below the smallest width of 320, so the whole rectangle comes from the last
    // placement: the position 5, 5 and the height 900 are dropped along with the width.
    const WindowState tiny_normal{true, false, false, false, 5, 5, 200, 900, 0, 0};
    EXPECT_EQ(MergeWindowPlacement(tiny_normal, last), Normal(10, 20, 800, 600));

    // With no last placement to fall back on either, the rectangle becomes 1280 x 720 at the
    // maximised corner 1920, 0, which keeps the window on that monitor.
    const WindowState tiny_zoomed{true, false, false, true, 5, 5, 100, 100, 1920, 0};
    EXPECT_EQ(MergeWindowPlacement(tiny_zoomed, WindowPlacement{}), Maximized(1920, 0, 1280, 720, 1920, 0));
}

// ---- Fitting to the monitors present -----------------------------------------------

TEST(FitPlacementToMonitors, MaximizedPlacements) {
    // Nothing saved, or no monitor: maximised where the system puts it.
    EXPECT_EQ(FitPlacementToMonitors(WindowPlacement{}, kTwoMonitors), PlacementFit{});
    EXPECT_EQ(FitPlacementToMonitors(Normal(0, 0, 800, 600), {}), PlacementFit{});

    // Maximised on the right monitor with the normal rectangle there: kept as it was.
    EXPECT_EQ(FitPlacementToMonitors(Maximized(2000, 100, 1600, 900, 1920, 0), kTwoMonitors),
              (PlacementFit{true, 2000, 100, 1600, 900, true}));
    // Maximised on the right monitor, normal rectangle on the left one: shrunk and centred on the right.
    EXPECT_EQ(FitPlacementToMonitors(Maximized(100, 100, 3000, 900, 1920, 0), kTwoMonitors),
              (PlacementFit{true, 1920, 270, 2560, 900, true}));
    // Maximised where its normal rectangle's centre is, but reaching past the monitor: kept inside it.
    EXPECT_EQ(FitPlacementToMonitors(Maximized(3600, 100, 1000, 900, 1920, 0), kTwoMonitors),
              (PlacementFit{true, 3480, 100, 1000, 900, true}));
    // Maximised on a monitor that is gone: the first monitor takes it.
    EXPECT_EQ(FitPlacementToMonitors(Maximized(5000, 100, 800, 600, 4480, 0), kTwoMonitors),
              (PlacementFit{true, 560, 260, 800, 600, true}));
}

TEST(FitPlacementToMonitors, NormalPlacements) {
    struct Case {
        const char* what;
        WindowPlacement placement;
        PlacementFit expected;
    };
    // An expected value of {} is the default fit: maximised, with no rectangle. Across both
    // monitors, the middle is 1500 + 1000 / 2 = 2000, past 1920, so the right monitor takes the
    // window and x moves to 1920. The two title strip cases differ by 8 pixels: -1240 + 1280
    // leaves 40 showing and is given up, -1232 + 1280 leaves 48 and is kept.
    const std::vector<Case> cases = {
        {"inside the left monitor", Normal(100, 80, 1600, 900), {true, 100, 80, 1600, 900, false}},
        {"title bar partly above the panel, probe points on no monitor: left where it was",
         Normal(100, 10, 800, 600),
         {true, 100, 10, 800, 600, false}},
        {"above the panel with its probe point inside: moved into the work area",
         Normal(100, 30, 800, 600),
         {true, 100, 40, 800, 600, false}},
        {"across both: placed on the one under its middle",
         Normal(1500, 100, 1000, 700),
         {true, 1920, 100, 1000, 700, false}},
        {"larger than the monitor: shrunk", Normal(2000, 0, 3000, 2000), {true, 1920, 0, 2560, 1440, false}},
        {"monitor removed", Normal(-2000, 100, 1280, 720), {}},
        {"only a corner of the title strip shows (40 x 32)", Normal(-1240, 40, 1280, 720), {}},
        {"enough of the title strip shows (48 x 32), on no monitor's probe points: left where it was",
         Normal(-1232, 40, 1280, 720),
         {true, -1232, 40, 1280, 720, false}},
        {"wider than its monitor: narrowed to it at its left edge",
         Normal(10, 100, 2400, 700),
         {true, 0, 100, 1920, 700, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(FitPlacementToMonitors(c.placement, kTwoMonitors), c.expected) << c.what;
}

// Areas include their left and top edges and exclude the right and bottom ones, so neighbours
// never both claim a point: x 1920 is one past the left area and the first column of the right
// one. A point on no monitor gives -1.
TEST(FitPlacementToMonitors, MonitorIndexAtTakesLeftAndTopEdgesOnly) {
    EXPECT_EQ(MonitorIndexAt(0, 40, kTwoMonitors), 0);
    EXPECT_EQ(MonitorIndexAt(1920, 40, kTwoMonitors), 1) << "a right edge is outside";
    EXPECT_EQ(MonitorIndexAt(100, 39, kTwoMonitors), -1);
    EXPECT_EQ(MonitorIndexAt(5, 5, {{0, 0, 0, 100}, {0, 0, 50, 50}}), 1) << "a monitor without area holds nothing";
}

// ---- Restore at start and capture at each save ------------------------------------------

using WindowPlacementFileTest = SettingsFileTest;

TEST_F(WindowPlacementFileTest, RestoresTheSavedNormalPlacement) {
    WriteConfig(json{{"window", kSavedWindow}}.dump());
    FakeWindow window;
    // The result says whether the window should open maximised: false for this record, true in the
    // next test where nothing fits.
    EXPECT_FALSE(RestoreWindowPlacement(&window, PrimaryMonitorFacts{0, 0, 1920, 1080}));
    EXPECT_EQ(window.size_set, std::make_pair(1600, 900));
    EXPECT_EQ(window.position_set, std::make_pair(100, 80));
    EXPECT_EQ(LastSavedWindowPlacement(), Normal(100, 80, 1600, 900));
    RestoreWindowPlacementFrom(json::object(), nullptr, std::nullopt);
}

TEST_F(WindowPlacementFileTest, OpensCentredAndMaximisedWhenNothingFits) {
    json window = kSavedWindow;
    window["x"] = -5000;  // its top strip lies on no monitor
    WriteConfig(json{{"window", window}}.dump());
    FakeWindow fake;
    EXPECT_TRUE(RestoreWindowPlacement(&fake, PrimaryMonitorFacts{1920, 0, 2560, 1440}));
    EXPECT_FALSE(fake.size_set);
    // The offsets agree with centring 1280 x 720 on the given monitor: (2560 - 1280) / 2 = 640 and
    // (1440 - 720) / 2 = 360.
    EXPECT_EQ(fake.position_set, std::make_pair(1920 + 640, 360));

    // The first start: no file, maximised; a system that places windows itself is left alone.
    std::filesystem::remove(ConfigPath());
    FakeWindow unplaceable;
    unplaceable.can_place = false;
    EXPECT_TRUE(RestoreWindowPlacement(&unplaceable, PrimaryMonitorFacts{0, 0, 1920, 1080}));
    EXPECT_FALSE(unplaceable.position_set);
    // Without a file the last placement is invalid, so nothing from the earlier restore in this
    // test lingers.
    EXPECT_FALSE(LastSavedWindowPlacement().valid);
    RestoreWindowPlacementFrom(json::object(), nullptr, std::nullopt);
}

TEST_F(WindowPlacementFileTest, ASaveWhileMinimisedKeepsThePreviousValues) {
    FakeWindow window;
    // Seeds the last placement from the record and registers the window that later saves ask for
    // its state.
    RestoreWindowPlacementFrom(json{{"window", kSavedWindow}}, &window, std::nullopt);

    window.placement = WindowState{true, false, true, false, 0, 0, 160, 28, 0, 0};
    json saved;
    WriteWindowPlacementKey(saved);
    // The whole object is compared, so the minimised window's 160 x 28 must not reach any key.
    EXPECT_EQ(saved["window"], kSavedWindow);

    // Restored and maximised on the right monitor: the next save says so.
    window.placement = WindowState{true, false, false, true, 100, 80, 1600, 900, 1920, 0};
    WriteWindowPlacementKey(saved);
    EXPECT_EQ(ReadWindowPlacement(saved), Maximized(100, 80, 1600, 900, 1920, 0));
    // The save also replaces the last placement, so a later save while minimised would keep these
    // values and not those read at start.
    EXPECT_EQ(LastSavedWindowPlacement(), Maximized(100, 80, 1600, 900, 1920, 0));
    RestoreWindowPlacementFrom(json::object(), nullptr, std::nullopt);
}

TEST_F(WindowPlacementFileTest, CaptureWithoutAWindowGivesNothing) {
    RestoreWindowPlacementFrom(json::object(), nullptr, std::nullopt);
    EXPECT_EQ(CurrentWindowState(), WindowState{});

    FakeWindow window;  // gives no placement
    RestoreWindowPlacementFrom(json::object(), &window, std::nullopt);
    EXPECT_EQ(CurrentWindowState(), WindowState{});
    // The leading flag and the corner 9, 9 are not passed on as given: the flag comes back true
    // because a placement was read, and the corner comes back as 0, 0 because the window is not
    // maximised.
    window.placement = WindowState{false, false, false, false, 1, 2, 800, 600, 9, 9};
    EXPECT_EQ(CurrentWindowState(), (WindowState{true, false, false, false, 1, 2, 800, 600, 0, 0}));
    RestoreWindowPlacementFrom(json::object(), nullptr, std::nullopt);
}
