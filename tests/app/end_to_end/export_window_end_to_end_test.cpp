// The Export window in the running player: opened from the File menu, set up
// with the mouse and keys, queued, followed in the Exports window, and its
// movie read back with its burn-ins and watermark; a refusal is shown, never
// queued.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/end_to_end/display_in_use.h"
#include "tests/app/end_to_end/export_readback.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/own_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

class ExportWindowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(testsupport::CopySharedSample(
            "export_window_grey.mp4",
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "color=c=0x505050:s=640x360:r=24:d=0.5", "-pix_fmt",
                                       "yuv420p", testsupport::kSampleOut}),
            dir_ / "grey.mp4"));
    }

    json Ui(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["export_ui"]; }
    // The Export window's keys (the dump itself while it is open), else null.
    json Window(PlayerProcess& player) {
        const json ui = Ui(player);
        return ui.value("open", false) ? ui : json(nullptr);
    }

    // The presets column, flattened: each preset's name and rectangle with its group's title.
    static std::vector<json> Presets(const json& window) {
        std::vector<json> presets;
        if (!window.is_object()) return presets;
        for (const json& group : window["groups"])
            for (json entry : group["presets"]) {
                entry["group"] = group["title"];
                presets.push_back(entry);
            }
        return presets;
    }

    // Waits until the Exports window's first task has ended, done or failed;
    // `queue` holds the window's report.
    ::testing::AssertionResult FirstTaskFinished(PlayerProcess& player, json& queue) {
        const bool ended = WaitFor(
            [&] {
                queue = Ui(player)["queue"];
                return queue.is_object() && !queue["rows"].empty() &&
                       (queue["rows"][0]["state"] == "done" || queue["rows"][0]["state"] == "failed");
            },
            120s);
        if (ended) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << Ui(player).dump() << player.Log();
    }

    // A control's rectangle: a top-level key, or a JSON pointer ("/range/step").
    static json RectOf(const json& window, const std::string& control) {
        if (!window.is_object()) return nullptr;
        if (control.front() != '/') return window.value(control, json(nullptr));
        const json::json_pointer pointer(control);
        return window.contains(pointer) ? window[pointer] : json(nullptr);
    }

    // The grid scrolls: the wheel over the settings area brings the control
    // into it. Controls outside the grid are left where they are.
    json RevealInSettings(PlayerProcess& player, const std::string& control) {
        static const std::set<std::string> outside = {
            "/buttons/export", "/buttons/cancel", "/buttons/save_preset", "/buttons/queue",    "close",
            "clip_tab",        "playlist_tab",    "use_screen",           "preset_name_field", "preset_save_button"};
        json window = Window(player);
        json rect = RectOf(window, control);
        const auto box = testsupport::WindowBox();
        for (int turn = 0; turn < 30 && !outside.count(control) && rect.is_array() && box; ++turn) {
            const json area = window["settings_column"];
            if (!area.is_array()) break;
            const double top = area[1].get<double>() + 4, bottom = area[3].get<double>() - 4;
            const bool below = rect[3].get<double>() > bottom, above = rect[1].get<double>() < top;
            if (!below && !above) break;
            testsupport::RunProgram(
                {"xdotool", "mousemove",
                 std::to_string(box->x + static_cast<int>((area[0].get<double>() + area[2].get<double>()) / 2)),
                 std::to_string(box->y + static_cast<int>((top + bottom) / 2)), "click", below ? "5" : "4"});
            Ui(player);
            window = Window(player);
            rect = RectOf(window, control);
        }
        return rect;
    }

    // Clicks the middle of a control the window reported.
    bool Click(PlayerProcess& player, const char* window, const std::string& control) {
        json rect;
        const bool dialog = std::string(window) == "export_window";
        if (!WaitFor([&] { return (rect = RectOf(dialog ? Window(player) : Ui(player)[window], control)).is_array(); },
                     20s))
            return false;
        if (dialog) rect = RevealInSettings(player, control);
        const auto box = testsupport::WindowBox();
        if (!box || !rect.is_array()) return false;
        const int x = box->x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
        const int y = box->y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
        return testsupport::ClickAt(x, y);
    }

    bool Type(const std::string& text) {
        return testsupport::RunProgram({"xdotool", "type", "--delay", "20", text}) == 0;
    }

    // Starts the player on the grey clip and waits for its picture.
    std::filesystem::path Shown() const { return dir_ / "shown.txt"; }
    std::filesystem::path Asked() const { return dir_ / "asked.txt"; }

    std::unique_ptr<PlayerProcess> StartOnClip(const std::vector<std::string>& more_environment = {}) {
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        // The file manager: a fake xdg-open that notes what it was asked to show.
        std::filesystem::create_directories(dir_ / "bin");
        testsupport::WriteWholeFile(dir_ / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$FAKE_SHOWN\"\n");
        std::filesystem::permissions(dir_ / "bin" / "xdg-open", std::filesystem::perms::owner_all);
        // The file chooser: a fake zenity that notes its arguments and answers the path a case leaves.
        testsupport::WriteWholeFile(dir_ / "bin" / "zenity",
                                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$FAKE_ASKED\"\n"
                                    "[ -s \"$FAKE_ANSWER\" ] || exit 1\ncat \"$FAKE_ANSWER\"\n");
        std::filesystem::permissions(dir_ / "bin" / "zenity", std::filesystem::perms::owner_all);
        std::vector<std::string> environment{"PATH=" + (dir_ / "bin").string() + ":" + std::getenv("PATH"),
                                             "FAKE_SHOWN=" + Shown().string(), "FAKE_ASKED=" + Asked().string(),
                                             "FAKE_ANSWER=" + (dir_ / "answer.txt").string()};
        environment.insert(environment.end(), more_environment.begin(), more_environment.end());
        auto player = std::make_unique<PlayerProcess>(
            dir_.Path(), std::vector<std::string>{(dir_ / "grey.mp4").string(), "--ipc-port", std::to_string(port)},
            environment);
        EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
        EXPECT_TRUE(WaitFor(
            [&] {
                const json rect = AskOk(*player, {{"cmd", "status"}})["viewport"]["picture_rect"];
                return rect.is_array() && rect.size() == 4 && rect[2].get<double>() > 100.0;
            },
            60s));
        // No case needs the clip to play, and a playing player draws each of its frames.
        AskOk(*player, {{"cmd", "pause"}});
        return player;
    }

    // File, then its "Export Frames / Movie..." entry, where the menu bar
    // reports them; the window's layout, or null when it did not open.
    json OpenFromFileMenu(PlayerProcess& player) {
        const json file_menu = testsupport::SettledRect(
            player, [](json& status) { return testsupport::MenuBarItemHolding(status, "File", -1.0, 1.0); });
        if (!testsupport::HoverAndClickCorners(player, file_menu)) return nullptr;
        const json entry = testsupport::SettledRect(player, [&](json& status) {
            return testsupport::MenuBarItemHolding(status, "Frames", file_menu[3].get<double>() - 1.0, 1e9);
        });
        if (!entry.is_array()) return nullptr;
        // The export's own record of its menu item agrees with where the bar drew it.
        const json item = Ui(player)["menu_item"];
        EXPECT_TRUE(item.is_array()) << item;
        if (item.is_array()) {
            const double x = (entry[0].get<double>() + entry[2].get<double>()) / 2,
                         y = (entry[1].get<double>() + entry[3].get<double>()) / 2;
            EXPECT_TRUE(item[0].get<double>() <= x && x <= item[2].get<double>() && item[1].get<double>() <= y &&
                        y <= item[3].get<double>())
                << item << " " << x << "," << y;
        }
        const auto at = testsupport::CentreOnDisplay(player, entry);
        if (!at || !testsupport::ClickAt(at->first, at->second)) return nullptr;
        json window;
        WaitFor([&] { return (window = Window(player)).is_object(); }, 20s);
        EXPECT_TRUE(WaitFor([&] { return Ui(player)["menu_item"].is_null(); }, 20s)) << "the menu closed";
        return window.is_object() ? window : json(nullptr);
    }

    // Clicks the preset of that name in the window's list.
    json ChoosePreset(PlayerProcess& player, const std::string& name) {
        json window;
        WaitFor([&] { return (window = Window(player)).is_object(); }, 20s);
        if (!window.is_object()) return nullptr;
        const std::string before = window.value("preset_label", "");
        // The list is scrolled to the end nearer the preset first (its entries
        // are two lines tall and do not all fit), so that the preset is in view.
        const auto list_box = testsupport::WindowBox();
        const std::vector<json> presets = Presets(window);
        if (presets.empty()) return nullptr;
        const json first = presets[0]["rect"];
        std::size_t index = 0;
        while (index < presets.size() && presets[index]["name"] != name) ++index;
        const std::string wheel = index < presets.size() / 2 ? "4" : "5";
        if (list_box && first.is_array())
            testsupport::RunProgram({"xdotool", "mousemove", std::to_string(list_box->x + first[0].get<int>() + 40),
                                     std::to_string(list_box->y + first[1].get<int>() + 10), "click", "--repeat", "12",
                                     wheel});
        Ui(player);
        Ui(player);
        window = Window(player);
        if (!window.is_object()) return nullptr;
        for (const json& entry : Presets(window)) {
            if (entry["name"] != name) continue;
            const auto box = testsupport::WindowBox();
            const json& rect = entry["rect"];
            if (!box || !rect.is_array()) return nullptr;
            testsupport::ClickAt(box->x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2),
                                 box->y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2));
            WaitFor(
                [&] {
                    window = Window(player);
                    return window.is_object() && window.value("preset_label", "") != before;
                },
                20s);
            return window;
        }
        return nullptr;
    }

    json WindowAfterClick(PlayerProcess& player, const std::string& control,
                          const std::function<bool(const json&)>& until) {
        json window;
        EXPECT_TRUE(Click(player, "export_window", control)) << control << Ui(player).dump();
        WaitFor([&] { return until(window = Window(player)); }, 20s);
        return window;
    }

    testsupport::TempDir dir_;
};

TEST_F(ExportWindowEndToEnd, AMovieIsSetUpQueuedAndFollowedToItsFile) {
    const auto started = StartOnClip();
    PlayerProcess& player = *started;

    json window = OpenFromFileMenu(player);
    ASSERT_TRUE(window.is_object()) << player.Log();
    EXPECT_EQ(window["clip_tab_label"], "Clip on screen");
    EXPECT_EQ(window["playlist_tab_label"], "Whole playlist \xC2\xB7 1 clip");
    EXPECT_FALSE(window["export_enabled"]);
    EXPECT_TRUE(window["footer_visible"]) << window["footer"] << window["work_area"];
    EXPECT_EQ(window["queue"], json({{"open", false}}));
    EXPECT_EQ(window["blocker"], "Choose where to save: a folder and a file name (Browse...).");
    EXPECT_FALSE(window["blocker_is_error"]) << "nothing is wrong yet: the step to take is a hint, not red";

    // The footer's three buttons share one height and one top.
    const json buttons = window["buttons"];
    for (const char* button : {"cancel", "save_preset"}) {
        EXPECT_EQ(buttons[button][1], buttons["export"][1]) << buttons.dump();
        EXPECT_EQ(buttons[button][3], buttons["export"][3]) << buttons.dump();
    }

    const std::string movie = (dir_ / "out" / "review.mov").string();
    std::filesystem::create_directories(dir_ / "out");
    ASSERT_TRUE(Click(player, "export_window", "/save_to/field"));
    ASSERT_TRUE(WaitFor([&] { return Window(player)["save_to"]["editing"] == true; }, 20s));
    ASSERT_TRUE(Type(movie));
    ASSERT_TRUE(WaitFor([&] { return Window(player)["output"] == movie; }, 20s));
    ASSERT_TRUE(WaitFor([&] { return Window(player)["blocker"] == ""; }, 20s)) << Window(player).dump();
    // With the blocker gone the footer stays where it was: a click aimed at
    // Export while the path was typed still lands on it.
    EXPECT_EQ(Window(player)["buttons"]["export"], buttons["export"]) << Window(player)["buttons"].dump();
    window = WindowAfterClick(player, "/toggles/Burn-in", [](const json& w) {
        return w.value("summary", "").find("burn-in on") != std::string::npos;
    });
    window =
        WindowAfterClick(player, "/watermark/toggle", [](const json& w) { return w["watermark"]["edit"].is_array(); });
    EXPECT_EQ(window["watermark"]["line"], "recipient \xC2\xB7 date \xC2\xB7 CONFIDENTIAL")
        << "tokens by their bare names";
    EXPECT_EQ(window["watermark"]["on"], true);

    // The default watermark prints the recipient, whom nobody named: refused, nothing queued.
    window = WindowAfterClick(player, "/buttons/export", [](const json& w) { return w.value("status", "") != ""; });
    EXPECT_EQ(window["status"], "Cannot start: the watermark prints {recipient}: say who receives the export");
    EXPECT_EQ(window["status_is_error"], true);

    const std::string mark_text = "INTERNAL REVIEW COPY FOR THE STUDIO ONLY";
    ASSERT_TRUE(Click(player, "export_window", "/watermark/edit"));
    Ui(player);  // frames for the field to take the focus before the keys
    Ui(player);
    ASSERT_TRUE(testsupport::TypeKeys("ctrl+a"));
    Ui(player);
    ASSERT_TRUE(Type(mark_text));
    ASSERT_TRUE(WaitFor([&] { return Window(player)["watermark_text"] == mark_text; }, 20s))
        << Window(player)["watermark_text"];
    window = WindowAfterClick(player, "/buttons/export",
                              [](const json& w) { return w.value("status", "") == "Export queued"; });
    ASSERT_EQ(window["status"], "Export queued") << window.dump();

    json queue;
    ASSERT_TRUE(FirstTaskFinished(player, queue));
    ASSERT_EQ(queue["rows"][0]["state"], "done") << queue.dump();
    ASSERT_TRUE(std::filesystem::exists(movie));
    // The header names the clip with its numbering and size; the finished row offers its folder.
    EXPECT_EQ(window["source_line"].get<std::string>().rfind("grey \xC2\xB7 1001\xE2\x80\x93"
                                                             "1012 \xC2\xB7 640\xC3\x97"
                                                             "360",
                                                             0),
              0u)
        << window["source_line"];
    EXPECT_EQ(window["job"]["output"], movie) << window["job"].dump();
    EXPECT_EQ(queue["rows"][0]["action"], "Show in Folder") << queue.dump();
    EXPECT_TRUE(queue["rows"][0]["action_enabled"]) << queue.dump();
    // The row holds its button and its bar, inside the window, as drawn.
    const auto holds = [](const json& outer, const json& inner) {
        return outer.is_array() && inner.is_array() && outer[0] <= inner[0] && outer[1] <= inner[1] &&
               inner[2] <= outer[2] && inner[3] <= outer[3];
    };
    const json& row = queue["rows"][0];
    EXPECT_TRUE(holds(queue["window"], row["row"]) && holds(row["row"], row["action_rect"]) &&
                holds(row["row"], row["bar"]))
        << queue.dump();
    EXPECT_EQ(queue["rows"][0]["note"].get<std::string>().rfind("Finished in ", 0), 0u) << queue.dump();
    // The clip is silent: the finished row says why its movie has no sound.
    EXPECT_NE(queue["rows"][0]["note"].get<std::string>().find("no audio track in the source"), std::string::npos)
        << queue.dump();
    EXPECT_EQ(queue["rows"][0]["name"], "review.mov \xC2\xB7 Custom") << queue.dump();
    // Show in Folder hands the movie's folder to the file manager.
    const auto box = testsupport::WindowBox();
    ASSERT_TRUE(box && row["action_rect"].is_array());
    const json& action = row["action_rect"];
    ASSERT_TRUE(
        testsupport::ClickAt(box->x + static_cast<int>((action[0].get<double>() + action[2].get<double>()) / 2),
                             box->y + static_cast<int>((action[1].get<double>() + action[3].get<double>()) / 2)));
    ASSERT_TRUE(WaitFor([&] { return testsupport::ReadWholeFile(Shown()) == (dir_ / "out").string() + "\n"; }, 20s))
        << testsupport::ReadWholeFile(Shown());

    // Opened again later, the window does not repeat the last visit's "queued".
    ASSERT_TRUE(Click(player, "export_window", "close"));
    ASSERT_TRUE(WaitFor([&] { return Window(player).is_null(); }, 20s));
    const json reopened = OpenFromFileMenu(player);
    ASSERT_TRUE(reopened.is_object()) << player.Log();
    EXPECT_EQ(reopened.value("status", "?"), "") << reopened.dump();
    // Save to kept the delivered movie's path: Export names the file there
    // and starts nothing, so the delivery is not written over unasked.
    ASSERT_EQ(reopened["output"], movie) << reopened.dump();
    const json asked =
        WindowAfterClick(player, "/buttons/export", [](const json& w) { return w.value("status", "") != ""; });
    testsupport::KeepScreenGrab(dir_.Path(), "export_window_file_exists");
    EXPECT_EQ(asked["status"], "Cannot start: review.mov already exists: press Export again to replace it.")
        << asked.dump();
    EXPECT_EQ(Ui(player)["queue"]["rows"].size(), 1u) << Ui(player)["queue"].dump();

    // The burn-ins' dark bottom band (their texts are read back by the burn-in tests).
    testsupport::Rgb8Picture band;
    const std::filesystem::path band_file = dir_ / "band.ppm";
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", movie, "-frames:v", "1", "-vf",
                                       "crop=40:4:100:354", "-pix_fmt", "rgb24", "-c:v", "ppm", "-f", "image2",
                                       band_file.string()}),
              0);
    ASSERT_TRUE(testsupport::ReadPpm(band_file, band));
    EXPECT_LT(band.pixels[0], 60) << "the grey picture is darkened under the bottom slots";
    // The same export made headless without the watermark: only the mark differs.
    const std::string plain = (dir_ / "out" / "plain.mov").string();
    ASSERT_EQ(testsupport::RunPlayerHeadless({"--source", (dir_ / "grey.mp4").string(), "--output", plain, "--burn-in"},
                                             dir_ / "headless")
                  .status,
              0);
    const auto corner = [&](const std::string& file, testsupport::Rgb8Picture& picture) {
        const std::filesystem::path ppm = dir_ / "corner.ppm";
        return testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", file, "-frames:v", "1", "-vf",
                                        "crop=340:35:300:325", "-pix_fmt", "rgb24", "-c:v", "ppm", "-f", "image2",
                                        ppm.string()}) == 0 &&
               testsupport::ReadPpm(ppm, picture);
    };
    testsupport::Rgb8Picture marked, unmarked;
    ASSERT_TRUE(corner(movie, marked) && corner(plain, unmarked));
    ASSERT_EQ(marked.pixels.size(), unmarked.pixels.size());
    int differing = 0;
    for (std::size_t i = 0; i < marked.pixels.size(); ++i)
        differing += std::abs(marked.pixels[i] - unmarked.pixels[i]) > 30;
    EXPECT_GT(differing, 100) << "the watermark's text at the bottom right";

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

// A path typed without its leading "/" would land under the folder the
// player was started from: the window refuses it and says why; a path from
// the home folder is shown whole once typed, and the movie goes there.
TEST_F(ExportWindowEndToEnd, SaveToRefusesARelativePathAndShowsAHomePathWhole) {
    const std::filesystem::path home = dir_ / "home_folder";
    std::filesystem::create_directories(home);
    const auto started = StartOnClip({"HOME=" + home.string()});
    PlayerProcess& player = *started;
    ASSERT_TRUE(OpenFromFileMenu(player).is_object()) << player.Log();

    const std::string relative = "ork/export105/fresh.mov";
    ASSERT_TRUE(Click(player, "export_window", "/save_to/field"));
    ASSERT_TRUE(WaitFor([&] { return Window(player)["save_to"]["editing"] == true; }, 20s));
    ASSERT_TRUE(Type(relative));
    json window;
    ASSERT_TRUE(WaitFor([&] { return (window = Window(player))["output"] == relative; }, 20s)) << window.dump();
    EXPECT_EQ(window["blocker"], "Save to needs a full path, starting with / or ~/: " + relative + " is relative.");
    EXPECT_EQ(window["blocker_is_error"], true);
    EXPECT_EQ(window["save_to"]["final_name"], "") << "a relative path names no file";
    EXPECT_FALSE(window["export_enabled"]);
    ASSERT_TRUE(Click(player, "export_window", "/buttons/export"));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
    EXPECT_EQ(Window(player).value("status", "?"), "") << "nothing was queued";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "ork"));

    ASSERT_TRUE(Click(player, "export_window", "/save_to/field"));
    ASSERT_TRUE(WaitFor([&] { return Window(player)["save_to"]["editing"] == true; }, 20s));
    ASSERT_TRUE(testsupport::TypeKeys("ctrl+a"));
    Ui(player);
    ASSERT_TRUE(Type("~/out/fresh.mov"));
    ASSERT_TRUE(testsupport::TypeKeys("Return"));
    const std::string movie = (home / "out" / "fresh.mov").string();
    ASSERT_TRUE(WaitFor([&] { return (window = Window(player))["output"] == movie; }, 20s)) << window.dump();
    EXPECT_EQ(window["blocker"], "");
    EXPECT_EQ(window["save_to"]["final_name"], "\xE2\x86\x92 fresh.mov");
    window = WindowAfterClick(player, "/buttons/export",
                              [](const json& w) { return w.value("status", "") == "Export queued"; });
    ASSERT_EQ(window["status"], "Export queued") << window.dump();
    json queue;
    ASSERT_TRUE(FirstTaskFinished(player, queue));
    EXPECT_EQ(queue["rows"][0]["state"], "done") << queue.dump();
    const json streams = testsupport::ProbeStreams(movie);
    ASSERT_FALSE(streams.empty()) << "the movie lies in the home folder";
    EXPECT_EQ(streams[0]["codec_type"], "video");
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

TEST_F(ExportWindowEndToEnd, PresetsComeInGroupsAndExplainThemselves) {
    const auto started = StartOnClip();
    PlayerProcess& player = *started;
    json window = OpenFromFileMenu(player);
    ASSERT_TRUE(window.is_object()) << player.Log();
    ASSERT_FALSE(window["groups"].empty());
    // The window's bands, as drawn on the 1280x720 screen: the footer ends inside it.
    ASSERT_TRUE(window["footer"].is_array() && window["window"].is_array()) << window.dump();
    EXPECT_EQ(window["header"][3], window["body"][1]);
    EXPECT_LE(window["body"][3].get<double>(), window["footer"][1].get<double>());
    EXPECT_LE(window["footer"][3].get<double>(), window["window"][3].get<double>() + 0.5)
        << window["footer"] << window["window"] << window["buttons"] << window["status"] << window["blocker"];
    EXPECT_TRUE(window["footer_visible"]);
    EXPECT_EQ(window["height"].get<double>(), window["window"][3].get<double>() - window["window"][1].get<double>());
    EXPECT_EQ(window["groups"][0]["title"], "REVIEW") << window["groups"];
    for (const json& entry : Presets(window))
        if (entry["name"] == "client_h264") EXPECT_EQ(entry["group"], "CLIENT");

    // Our own picture format: its options block, as the preset set it.
    window = ChoosePreset(player, "kvbx_review");
    ASSERT_TRUE(window.is_object() && window["kvor"].is_object()) << Ui(player).dump();
    EXPECT_EQ(window["kvor"]["quality"], "q92");
    EXPECT_EQ(window["kvor"]["profile"], "HTJ2K");
    EXPECT_EQ(window["kvor"]["warning"], "Files made with it need a recent Dovrane Review to open.");
    EXPECT_EQ(window["kvor"]["protect_blacks_enabled"], true);
    EXPECT_EQ(window["kvor"]["advanced_summary"], "intra only");

    // An H.264 movie names the encoders that really open here: x264 in software.
    window = ChoosePreset(player, "client_h264");
    ASSERT_TRUE(window.is_object()) << Ui(player).dump();
    ASSERT_TRUE(
        WaitFor([&] { return (window = Window(player)).is_object() && window["encoder_note"].is_object(); }, 60s))
        << window.dump() << player.Log();
    EXPECT_NE(window["encoder_note"]["text"].get<std::string>().find("x264"), std::string::npos)
        << window["encoder_note"];
    EXPECT_EQ(window["encoder_note"]["warning"], false);
    EXPECT_TRUE(window["kvor"].is_null());

    // Browse... asks where the movie goes, proposing the clip's name with the format's
    // extension, and the chosen path lands in the output field.
    const std::string chosen = (dir_ / "picked" / "client.mp4").string();
    testsupport::WriteWholeFile(dir_ / "answer.txt", chosen + "\n");
    ASSERT_TRUE(Click(player, "export_window", "/save_to/browse"));
    ASSERT_TRUE(WaitFor([&] { return Window(player)["output"] == chosen; }, 20s)) << Window(player).dump();
    const std::string asked = testsupport::ReadWholeFile(Asked());
    EXPECT_NE(asked.find("--title=Export movie\n"), std::string::npos) << asked;
    EXPECT_NE(asked.find("--save\n"), std::string::npos) << asked;
    EXPECT_NE(asked.find("--filename=grey.mp4\n"), std::string::npos) << asked;
    // The chooser is attached to the player's window, so it cannot open behind it.
    std::string player_window =
        testsupport::ShellOutput("xdotool search --name '^Dovrane Review$' 2>/dev/null | head -n1");
    player_window = player_window.substr(0, player_window.find('\n'));
    ASSERT_FALSE(player_window.empty());
    EXPECT_NE(asked.find("--attach=" + player_window + "\n"), std::string::npos) << asked;

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

// The settings grid set through the window: Half size, the whole clip and a
// step of 2 on the 12-frame grey clip; the footer counts the clip's real
// frames at its real size, and the movie has them.
TEST_F(ExportWindowEndToEnd, GridSettingsReachTheQueuedMovie) {
    const auto started = StartOnClip();
    PlayerProcess& player = *started;
    json window = OpenFromFileMenu(player);
    ASSERT_TRUE(window.is_object()) << player.Log();
    EXPECT_EQ(window["size"]["line"], "640 \xC3\x97 360, as the source");
    EXPECT_EQ(window["summary"], "Custom \xC2\xB7 640 \xC3\x97 360 \xC2\xB7 12 frames \xC2\xB7 no burn-in");
    const auto until = [&](const std::function<bool(const json&)>& test) {
        return WaitFor([&] { return test(window = Window(player)); }, 20s);
    };
    ASSERT_TRUE(Click(player, "export_window", "/size/segments/2"));
    ASSERT_TRUE(until([](const json& w) { return w["size"]["choice"] == "half"; })) << window["size"].dump();
    ASSERT_TRUE(Click(player, "export_window", "/range/whole_clip"));
    ASSERT_TRUE(until([](const json& w) { return w["range"]["mode"] == "whole_clip"; })) << window["range"].dump();
    ASSERT_TRUE(Click(player, "export_window", "/range/step"));
    ASSERT_TRUE(until([](const json& w) { return w["range"]["step_editing"] == true; })) << window["range"].dump();
    // Each key gets frames of its own: a loaded machine draws slowly, and the
    // field reads the typed text before its shortcuts within one frame.
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
    ASSERT_TRUE(testsupport::TypeKeys("ctrl+a"));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
    ASSERT_TRUE(Type("2"));
    ASSERT_TRUE(until([](const json& w) { return w["range"].value("line", "").find("step 2") != std::string::npos; }))
        << window["range"].dump();
    ASSERT_TRUE(testsupport::TypeKeys("Return"));
    ASSERT_TRUE(until([](const json& w) {
        return w.value("summary", "") == "Custom \xC2\xB7 320 \xC3\x97 180 \xC2\xB7 6 frames \xC2\xB7 no burn-in";
    })) << window.dump();
    EXPECT_EQ(window["range"]["line"], "1001 \xE2\x80\x93 1012 \xC2\xB7 6 frames \xC2\xB7 step 2");

    std::filesystem::create_directories(dir_ / "out");
    const std::string pattern = (dir_ / "out" / "<clip>_half.mov").string();
    ASSERT_TRUE(Click(player, "export_window", "/save_to/field"));
    ASSERT_TRUE(until([](const json& w) { return w["save_to"]["editing"] == true; })) << window["save_to"].dump();
    ASSERT_TRUE(Type(pattern));
    ASSERT_TRUE(until([&](const json& w) { return w["output"] == pattern; })) << window.dump();
    EXPECT_EQ(window["save_to"]["final_name"], "\xE2\x86\x92 grey_half.mov");
    ASSERT_TRUE(until([](const json& w) { return w["blocker"] == ""; })) << window.dump();
    window = WindowAfterClick(player, "/buttons/export", [](const json& w) { return w.value("status", "") != ""; });
    ASSERT_EQ(window["status"], "Export queued") << window.dump();

    json queue;
    ASSERT_TRUE(FirstTaskFinished(player, queue));
    ASSERT_EQ(queue["rows"][0]["state"], "done") << queue.dump();
    const std::string movie = (dir_ / "out" / "grey_half.mov").string();
    const testsupport::CapturedRun probe =
        testsupport::RunCaptured({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                  "stream=width,height,nb_read_frames", "-of", "json", movie},
                                 dir_.Path());
    const json streams = json::parse(probe.out, nullptr, false);
    ASSERT_TRUE(streams.is_object() && !streams["streams"].empty()) << probe.out;
    const json& video = streams["streams"][0];
    EXPECT_EQ(video["width"], 320);
    EXPECT_EQ(video["height"], 180);
    EXPECT_EQ(video["nb_read_frames"], "6");

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

// Every preset file the player keeps under its profile, read whole.
std::string PresetFilesText(const std::filesystem::path& home) {
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (entry.path().parent_path().filename() != "export_presets" || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        text += std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
    }
    return text;
}

bool Listed(const json& window, const std::string& name) {
    if (!window.is_object()) return false;
    for (const json& group : window["groups"])
        for (const json& entry : group["presets"])
            if (entry["name"] == name) return true;
    return false;
}

// A name typed into the Save as Preset popup, saved once with Enter and once
// with the Save button: the popup must stay open while the keys arrive.
// The format, codec and audio lists and the step field are drawn as pills of
// their rows' heights, not as the library's thin default fields.
TEST_F(ExportWindowEndToEnd, TheListsAndTheStepFieldAreDrawnAsPillsOfTheirRowHeights) {
    const auto started = StartOnClip();
    PlayerProcess& player = *started;
    const json window = OpenFromFileMenu(player);
    ASSERT_TRUE(window.is_object()) << player.Log();
    const double s = AskOk(player, {{"cmd", "status"}})["window"].value("ui_scale", 0.0);
    ASSERT_GT(s, 0.0);
    const auto height = [](const json& rect) {
        return rect.is_array() ? rect[3].get<double>() - rect[1].get<double>() : -1.0;
    };
    // A pill's padding is whole pixels on each side, so the field may come out up to two pixels short of its row.
    const struct {
        const char* pointer;
        double row;
    } kFields[] = {
        {"/lists/format/rect", 36}, {"/lists/codec/rect", 36}, {"/lists/audio/rect", 36}, {"/range/step", 26}};
    for (const auto& field : kFields) {
        const double drawn = height(RectOf(window, field.pointer));
        EXPECT_GT(drawn, std::round(field.row * s) - 2.0) << field.pointer << " " << window.dump();
        EXPECT_LE(drawn, std::round(field.row * s)) << field.pointer;
    }
}

// A list opened by a click is drawn and the player goes on: its field's small
// font once left the open list's window without a texture, and the player
// aborted on the list's first text.
TEST_F(ExportWindowEndToEnd, TheFormatAndCodecListsOpenAndThePlayerGoesOn) {
    const auto started = StartOnClip();
    PlayerProcess& player = *started;
    ASSERT_TRUE(OpenFromFileMenu(player).is_object()) << player.Log();
    for (const char* list : {"/lists/format/rect", "/lists/codec/rect"}) {
        ASSERT_TRUE(Click(player, "export_window", list)) << list;
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3)) << list << "\n" << player.Log();
        ASSERT_TRUE(Click(player, "export_window", list)) << "closing " << list;  // a second click folds it
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2)) << list << "\n" << player.Log();
    }
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

TEST_F(ExportWindowEndToEnd, APresetSavedByItsTypedNameIsListedAgainAfterARestart) {
    struct Way {
        std::string name;
        bool with_enter;
    };
    const std::vector<Way> ways = {{"grey dailies", true}, {"grey client", false}};
    {
        const auto started = StartOnClip();
        PlayerProcess& player = *started;
        ASSERT_TRUE(OpenFromFileMenu(player).is_object()) << player.Log();
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            ASSERT_TRUE(Click(player, "export_window", "/buttons/save_preset"));
            // The field takes the keys as the popup opens; the second time it
            // holds the chosen preset's name, which the typed one replaces.
            // Keys sent before the field takes the keyboard (a frame after the
            // popup shows) are lost, and a slow machine trickles them in a key
            // a frame: the name is saved only once the field holds it whole.
            ASSERT_TRUE(WaitFor([&] { return Window(player).value("preset_name_active", false); }, 20s));
            ASSERT_TRUE(testsupport::TypeKeys("ctrl+a"));
            Ui(player);
            ASSERT_TRUE(Type(way.name));
            ASSERT_TRUE(WaitFor([&] { return Window(player).value("preset_name", json()) == way.name; }, 20s))
                << Window(player)["preset_name"];
            if (way.with_enter) {
                ASSERT_TRUE(testsupport::TypeKeys("Return"));
            } else {
                ASSERT_TRUE(Click(player, "export_window", "preset_save_button"));
            }
            json window;
            ASSERT_TRUE(WaitFor([&] { return Listed(window = Window(player), way.name); }, 20s))
                << window.dump() << player.Log();
            EXPECT_EQ(window["status_is_error"], false) << window["status"];
            EXPECT_EQ(window["preset_label"], way.name) << "the window now runs on the saved preset";
            EXPECT_TRUE(window["preset_name_field"].is_null()) << "the popup closes once saved";
        }
        player.Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
    }
    const std::string files = PresetFilesText(dir_.Path());
    const auto started = StartOnClip();
    PlayerProcess& player = *started;
    const json window = OpenFromFileMenu(player);
    ASSERT_TRUE(window.is_object()) << player.Log();
    for (const Way& way : ways) {
        EXPECT_NE(files.find("\"" + way.name + "\""), std::string::npos) << files;
        EXPECT_TRUE(Listed(window, way.name)) << window["groups"].dump();
    }
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

// A hand clicks into Save to and types at once, without waiting for the caret:
// the field takes the keyboard a frame or two after the click, and the letters
// typed meanwhile are its first ones, not lost.
TEST_F(ExportWindowEndToEnd, LettersTypedRightAfterTheClickIntoSaveToAreAllKept) {
    const auto started = StartOnClip();
    PlayerProcess& player = *started;
    const json window = OpenFromFileMenu(player);
    ASSERT_TRUE(window.is_object()) << player.Log();
    const json rect = RevealInSettings(player, "/save_to/field");
    const auto box = testsupport::WindowBox();
    ASSERT_TRUE(box && rect.is_array()) << window.dump();
    const int x = box->x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
    const int y = box->y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
    const std::string movie = (dir_ / "out" / "review.mov").string();
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
    Window(player);
    // One xdotool run: the press, the release and the letters follow each other within milliseconds.
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "click", "1", "type", "--delay", "1", movie}), 0);
    json now;
    EXPECT_TRUE(WaitFor([&] { return (now = Window(player)).is_object() && now["output"] == movie; }, 20s))
        << now.value("output", json()).dump() << " " << now.value("save_to", json()).dump() << player.Log();
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

// Save to ends the scrolling settings, below the fold of a 1280x720 screen:
// the footer's status line that asks for a place to save is a link that
// opens the chooser and brings Save to into view, at both screen sizes and
// in each theme.
struct ScreenAndTheme {
    int width, height;
    const char* theme;
};

class ExportWindowAtSize : public ExportWindowEndToEnd, public ::testing::WithParamInterface<ScreenAndTheme> {
protected:
    // The player on the case's screen (started by the caller), paused, its
    // window at the screen's size in the case's theme.
    std::unique_ptr<PlayerProcess> StartAtTheCasesSize() {
        auto player = StartOnClip();
        AskOk(*player, {{"cmd", "pause"}});
        AskOk(*player, {{"cmd", "set-window-size"}, {"width", GetParam().width}, {"height", GetParam().height}});
        AskOk(*player, {{"cmd", "set-theme"}, {"value", GetParam().theme}});
        return player;
    }
};

TEST_P(ExportWindowAtSize, TheStatusLineAskingWhereToSaveOpensBrowseAndShowsSaveTo) {
    if (testsupport::ShellOutput("command -v Xvfb").empty()) SKIP_MISSING() << "needs Xvfb";
    const auto [width, height, theme] = GetParam();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    testsupport::OwnXServer server(size);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const testsupport::DisplayInUse in_use(server.Display());
    const auto started = StartAtTheCasesSize();
    PlayerProcess& player = *started;
    json window = OpenFromFileMenu(player);
    ASSERT_TRUE(window.is_object()) << player.Log();
    ASSERT_EQ(window["blocker"], "Choose where to save: a folder and a file name (Browse...).");
    const json link = window["buttons"]["status_link"];
    ASSERT_TRUE(link.is_array()) << "the status line is no link: " << window["buttons"].dump();
    EXPECT_TRUE(window["footer_visible"]);
    EXPECT_GE(link[1].get<double>(), window["footer"][1].get<double>()) << link << window["footer"];
    EXPECT_LE(link[3].get<double>(), window["footer"][3].get<double>()) << link << window["footer"];
    testsupport::KeepScreenGrab(dir_.Path(), std::string("export_footer_") + theme + "_" + size);

    const std::string chosen = (dir_ / "picked" / "review.mov").string();
    testsupport::WriteWholeFile(dir_ / "answer.txt", chosen + "\n");
    const auto box = testsupport::WindowBox();
    ASSERT_TRUE(box.has_value());
    ASSERT_TRUE(testsupport::ClickAt(box->x + static_cast<int>(link[0].get<double>() + 20),
                                     box->y + static_cast<int>((link[1].get<double>() + link[3].get<double>()) / 2)));
    ASSERT_TRUE(WaitFor([&] { return (window = Window(player)).is_object() && window["output"] == chosen; }, 20s))
        << Window(player).dump();
    EXPECT_NE(testsupport::ReadWholeFile(Asked()).find("--save\n"), std::string::npos);
    // Save to, with its Browse... button, now lies inside the settings' view.
    const json browse = window["save_to"]["browse"], area = window["settings_column"];
    ASSERT_TRUE(browse.is_array() && area.is_array()) << window.dump();
    EXPECT_GE(browse[1].get<double>(), area[1].get<double>()) << browse << area;
    EXPECT_LE(browse[3].get<double>(), area[3].get<double>()) << browse << area;
    testsupport::KeepScreenGrab(dir_.Path(), std::string("export_save_to_") + theme + "_" + size);
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

// The preset captions ("MOV · ProRes 422 LT · PCM") are small text in the
// theme's disabled colour: each reads at 4.5:1 on the list it lies on, the
// chosen preset's row included.
TEST_P(ExportWindowAtSize, ThePresetCaptionsReadOnTheirList) {
    if (testsupport::ShellOutput("command -v Xvfb").empty()) SKIP_MISSING() << "needs Xvfb";
    const auto [width, height, theme] = GetParam();
    testsupport::OwnXServer server(std::to_string(width) + "x" + std::to_string(height));
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const testsupport::DisplayInUse in_use(server.Display());
    const auto started = StartAtTheCasesSize();
    PlayerProcess& player = *started;
    const json window = OpenFromFileMenu(player);
    ASSERT_TRUE(window.is_object()) << player.Log();
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
    const auto box = testsupport::WindowBox();
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(box.has_value() && testsupport::GrabScreen(dir_.Path(), screen));
    const json column = window["presets_column"];
    ASSERT_TRUE(column.is_array()) << window.dump();
    int read = 0;
    for (const json& entry : Presets(window)) {
        const json& rect = entry["rect"];
        if (!rect.is_array() || rect[1].get<double>() < column[1].get<double>() ||
            rect[3].get<double>() > column[3].get<double>())
            continue;
        // The caption's band: below the preset's name, above the row's bottom padding.
        const double top = rect[1].get<double>(), bottom = rect[3].get<double>();
        const testsupport::Box caption{box->x + static_cast<int>(rect[0].get<double>()) + 4,
                                       box->y + static_cast<int>(top + 0.56 * (bottom - top)),
                                       static_cast<int>(rect[2].get<double>() - rect[0].get<double>()) - 8,
                                       static_cast<int>(0.30 * (bottom - top))};
        EXPECT_GE(testsupport::WordsContrast(screen, caption), 4.5) << entry.dump();
        ++read;
    }
    EXPECT_GE(read, 3) << window["groups"].dump();
    testsupport::KeepScreenGrab(dir_.Path(), std::string("export_presets_") + theme + "_" + std::to_string(width));
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

INSTANTIATE_TEST_SUITE_P(Screens, ExportWindowAtSize,
                         ::testing::Values(ScreenAndTheme{1280, 720, "dark"}, ScreenAndTheme{1280, 720, "light"},
                                           ScreenAndTheme{1280, 720, "neon"}, ScreenAndTheme{1920, 1080, "dark"},
                                           ScreenAndTheme{1920, 1080, "light"}, ScreenAndTheme{1920, 1080, "neon"}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
                                    info.param.theme;
                         });

}  // namespace

namespace {

// Full screen, the inspector shows over the viewer when the pointer nears
// it: the Exports window open at the top right stays above it, so a click on
// its close button closes it. The panel was brought in front of every window
// each frame it showed and covered the queue's "Clear Finished" and close.
TEST_F(ExportWindowEndToEnd, TheExportsWindowStaysAboveTheInspectorShownOverTheViewer) {
    const auto started = StartOnClip();
    PlayerProcess& player = *started;
    // The queue takes its place at the work area's top right only when first
    // shown, so the window is as wide as full screen before the queue shows.
    testsupport::FillTheScreen(player);
    ASSERT_TRUE(OpenFromFileMenu(player).is_object());
    const std::string movie = (dir_ / "out" / "queued.mov").string();
    std::filesystem::create_directories(dir_ / "out");
    ASSERT_TRUE(Click(player, "export_window", "/save_to/field"));
    ASSERT_TRUE(WaitFor([&] { return Window(player)["save_to"]["editing"] == true; }, 20s));
    ASSERT_TRUE(Type(movie));
    ASSERT_TRUE(WaitFor([&] { return Window(player)["output"] == movie && Window(player)["blocker"] == ""; }, 20s))
        << Window(player).dump();
    const json window = WindowAfterClick(player, "/buttons/export",
                                         [](const json& w) { return w.value("status", "") == "Export queued"; });
    ASSERT_EQ(window["status"], "Export queued") << window.dump();
    json queue;
    ASSERT_TRUE(FirstTaskFinished(player, queue));
    ASSERT_TRUE(Click(player, "export_window", "/buttons/cancel"));
    ASSERT_TRUE(WaitFor([&] { return Window(player).is_null(); }, 20s));

    const auto inspector = [&] { return AskOk(player, {{"cmd", "status"}})["density_ui"]["panels"][1]; };
    // Hidden first where it shows (a first start leaves it hidden), then shown.
    for (const bool shown : {false, true}) {
        if (inspector().value("drawn", false) == shown) continue;
        ASSERT_TRUE(testsupport::ChooseWindowMenuEntry(player, "Inspector"));
        ASSERT_TRUE(WaitFor([&] { return inspector().value("drawn", false) == shown; }, 20s));
    }

    // Full screen, the panels hide until the pointer nears them and come forward each time they show.
    AskOk(player, {{"cmd", "set-fullscreen"}, {"value", true}});
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::WaitForDrawnFrames(player, 3);
            queue = Ui(player)["queue"];
            // The pointer rests on the queue's close button, near the edge the inspector shows at.
            if (const auto at = testsupport::CentreOnDisplay(player, queue["close"]))
                testsupport::RunProgram(
                    {"xdotool", "mousemove", std::to_string(at->first), std::to_string(at->second)});
            return inspector().value("drawn", false) && queue.value("open", false);
        },
        20s))
        << inspector().dump() << Ui(player)["queue"].dump();
    const json panel = inspector()["window_rect"], close = queue["close"];
    ASSERT_TRUE(panel.is_array() && close.is_array()) << panel << queue.dump();
    ASSERT_GT(close[2].get<double>(), panel[0].get<double>()) << "the queue's close button lies clear of the panel";
    testsupport::KeepScreenGrab(dir_.Path(), "queue_over_inspector");
    ASSERT_TRUE(testsupport::HoverAndClickCorners(player, close));
    EXPECT_TRUE(WaitFor([&] { return !Ui(player)["queue"].value("open", true); }, 20s))
        << "the click on the queue's close button went to the panel over it";
}

}  // namespace
