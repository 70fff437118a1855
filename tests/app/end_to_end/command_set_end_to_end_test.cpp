// The whole automation command set on the real player, as a pipeline script
// on 127.0.0.1 drives it: every command name is answered (never as unknown),
// refusals say what was wrong in the player's own words, and what the
// commands change shows where a user would see it: the window's size on the
// X server, the view layout a key press switches, the guides in the autosave.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "app/automation/command_list.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/short_clip_fixture.h"
#include "tests/app/end_to_end/stale_window_manager.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;

// Commands that this suite leaves out of the sweep: they open the fixed
// session port other suites use, or end the player (sent last, on its own).
const std::set<std::string> kNotSwept = {"session-create", "session-join", "online-review", "quit"};

class CommandSet : public testsupport::ShortClipEndToEnd {
protected:
    void SetUp() override {
        SetUpWithClip("clip.mp4");
        if (HasFatalFailure() || IsSkipped()) return;
        player_ = std::make_unique<testsupport::PlayerProcess>(
            dir_.Path(), std::vector<std::string>{Media("clip.mp4"), "--ipc-port", std::to_string(port_)});
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
        // The row is chosen before its clip is swapped in, and the swap ends
        // a compare that has no B: the cases start once the clip is shown.
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                const json playback = Status()["playback"];
                return playback.value("currentPlaylistIdx", -1) == 0 && !playback.value("viewport_hidden", true);
            },
            30s))
            << player_->Log();
    }

    void TearDown() override {
        if (!player_) return;
        player_->Ask({{"cmd", "quit"}}, 20s);
        player_->WaitForExit(60s);
    }

    json Ask(const json& request) {
        const std::optional<json> answer = player_->Ask(request, 20s);
        EXPECT_TRUE(answer.has_value()) << request.dump() << "\n" << player_->Log();
        return answer.value_or(json::object());
    }

    json Status() { return Ask({{"cmd", "status"}}); }

    std::unique_ptr<testsupport::PlayerProcess> player_;
};

TEST_F(CommandSet, EveryNameIsAnsweredAndNoneIsUnknown) {
    for (const CommandEntry& entry : AutomationCommandEntries()) {
        const std::string& name = entry.name;
        if (kNotSwept.count(name) != 0) continue;
        const json answer = Ask({{"cmd", name}});
        EXPECT_EQ(answer.value("cmd", ""), name == "load" ? "open" : name) << answer.dump();
        EXPECT_TRUE(answer.contains("status")) << name << ": " << answer.dump();
        EXPECT_EQ(answer.value("reason", "").rfind("unknown command", 0), std::string::npos) << answer.dump();
    }
    // The player is still whole after the sweep.
    EXPECT_EQ(Status().value("status", ""), "ok");
}

// A request, and the reason its refusal must give.
struct Refusal {
    json request;
    std::string reason;
};

TEST_F(CommandSet, RefusalsNameTheMemberAndItsRange) {
    testsupport::WriteWholeFile(dir_ / "notes.txt", "words, no picture");
    // The widest window is the monitor's work area, whatever the display.
    const json work_area = Status()["window"]["work_area"];
    ASSERT_TRUE(work_area.is_array()) << Status()["window"].dump();
    const std::string widest = std::to_string(work_area[2].get<int>());
    const std::vector<Refusal> cases = {
        {{{"cmd", "set-window-size"}, {"width", 639}, {"height", 600}},
         "width 639 is out of bounds: 640 to " + widest + " (the least window)"},
        {{{"cmd", "set-window-size"}, {"width", 800.5}, {"height", 600}}, "width must be a whole number of pixels"},
        {{{"cmd", "set-ui-scale"}, {"percent", 175}},
         "percent 175 is not a step of the interface: 100, 125, 150 or 200"},
        {{{"cmd", "new-window"}, {"view", "viewport"}},
         "the viewer has no copy: it is the one picture the player renders, with its own pan, zoom, paint tools and "
         "drop target"},
        {{{"cmd", "set-proxy"}, {"proxy_idx", 5}}, "proxy_idx must be a whole number from 0 to 4, not 5"},
        {{{"cmd", "set-proxy"}, {"proxy_idx", 1.5}}, "proxy_idx must be a whole number from 0 to 4"},
        {{{"cmd", "set-layer"}, {"layer_idx", 3}},
         "layer_idx must be a whole number from 0 to 0, not 3 (the layers of track A)"},
        {{{"cmd", "set-fps"}, {"value", 0}},
         "value must be a finite number of frames per second above 0 and at most 1000"},
        {{{"cmd", "set-fps"}, {"value", 1000.5}},
         "value must be a finite number of frames per second above 0 and at most 1000"},
        {{{"cmd", "set-exposure"}, {"value", "bright"}}, "value must be a finite number"},
        {{{"cmd", "set-offset"}, {"value", {0.1, 0.2}}}, "value must be [r, g, b], three numbers"},
        {{{"cmd", "set-start"}, {"value", 12.0}},
         "value: an integer up to 10000000 (a negative one takes the shot's start away)"},
        {{{"cmd", "set-ram-limit-gb"}, {"value", 2.5}}, ""},
        {{{"cmd", "set-colorspace"}, {"value", 5}}, "value must be a color space name (a string)"},
        {{{"cmd", "set-cdl"}, {"row", 1000001}}, "row is not a row number"},
        {{{"cmd", "set-cdl"}, {"clear", true}, {"on", false}}, "clear takes no other key"},
        {{{"cmd", "set-guides"}, {"opacity", 101}}, "'opacity' must be a number from 0 to 100"},
        {{{"cmd", "view"}, {"layout", "Picture"}},
         "layout: unknown layout \"Picture\"; expected one of: picture, contact-sheet, edit, steps"},
        {{{"cmd", "view"}, {"press_key", "steps"}}, "press_key: steps has no key in this version"},
        {{{"cmd", "chat-send"}, {"text", std::string(8193, 'x')}}, "text is 8193 bytes, more than 8192"},
        {{{"cmd", "set-track-b"}, {"path", "/dev/null"}}, "not a regular file or folder"},
        {{{"cmd", "set-track-b"}, {"path", "https://example.com/shot.mov"}}, "a web address is not a media file"},
        {{{"cmd", "set-track-b"}, {"path", Media("notes.txt")}}, "This format is not supported in this build."},
        {{{"cmd", "media-ready"}, {"version_id", "v1"}}, "version_id, and a path or an error, are needed"},
        {{{"cmd", "distrib-send"}}, "missing boolean 'on'"},
        {{{"cmd", "distrib-open"}, {"package_id", "ABC"}, {"shot", 0}},
         "needs \"package_id\" (32 lowercase hexadecimal digits) and \"shot\" (an index from 0)"},
        {{{"cmd", "distrib-status"}}, "the secure distribution is not in this build"},
        {{{"cmd", "set-ab-label-mode"}, {"value", "sometimes"}},
         "value must be \"always\", \"interaction\" or \"never\""},
        {{{"cmd", "set-playlist-playback"}, {"loop_mode", 7}}, "loop_mode must be 0, 1, 2 or 3"},
        {{{"cmd", "set-slow-decode-tier"}, {"value", 1}}, "unknown value \"\": auto or off"},
        {{{"cmd", "stream-enable"}, {"on", 1}}, "missing boolean 'on'"},
        {{{"cmd", "set-gpu-decode"}, {"value", "yes"}}, "value must be true or false"},
        {{{"cmd", "session-pass-baton"}, {"participant_id", "x"}}, "only the host can pass the baton"},
        {{{"cmd", "set-metadata-track"}, {"value", "c"}}, "value must be \"a\", \"b\" or \"ab\""},
        {{{"cmd", "seek"}, {"frame", "ten"}}, "frame must be a 32-bit whole number"},
        {{{"cmd", "set-in-out-lock"}, {"value", "yes"}}, "value must be true or false"},
        // A file a script names to be written needs a full path, whichever command writes it.
        {{{"cmd", "screenshot"}, {"output", "shot.png"}},
         "'output' needs a full path, starting with /: shot.png is relative"},
        {{{"cmd", "export"}, {"output", "shot.mp4"}},
         "'output' needs a full path, starting with /: shot.mp4 is relative"},
    };
    for (const Refusal& refusal : cases) {
        const json answer = Ask(refusal.request);
        EXPECT_EQ(answer.value("status", ""), "error") << refusal.request.dump() << " -> " << answer.dump();
        if (!refusal.reason.empty()) EXPECT_EQ(answer.value("reason", ""), refusal.reason) << refusal.request.dump();
    }
    // A null is no value, as a script that writes every key it may send means it.
    for (const json& request : {json{{"cmd", "scopes"}, {"open", nullptr}},
                                json{{"cmd", "color-panel"}, {"before_after", nullptr}, {"picker", nullptr}}})
        EXPECT_EQ(Ask(request).value("status", ""), "ok") << request.dump();
}

TEST_F(CommandSet, SettingsTakeCheckedValuesAndAnswerThemInForce) {
    EXPECT_EQ(AskOk(*player_, {{"cmd", "set-ram-limit-gb"}, {"value", 0}}).value("value", -1), 1);
    const json capped = AskOk(*player_, {{"cmd", "set-ram-limit-gb"}, {"value", 100000}});
    EXPECT_LE(capped.value("value", 100000), Ask({{"cmd", "ram-info"}}).value("ram_hard_ceiling_gb", 0));
    // The ring limit is cut to whole GiB and clamped; the budget follows it
    // at once, from the fixed fallback on Mesa's software card.
    const json fallback = Ask({{"cmd", "ram-info"}});
    EXPECT_EQ(fallback.value("vram_ring_budget_source", ""), "fixed fallback") << fallback.dump();
    EXPECT_EQ(fallback.value("vram_ring_auto_bytes", 0ull), 1610612736ull);
    EXPECT_EQ(fallback.value("vram_process_budget_bytes", 1ull), 0u);
    const std::pair<double, int> limits[] = {{300, 256}, {-5, 0}, {2.9, 2}, {1, 1}};
    for (const auto& [wanted, set] : limits) {
        const json limit = AskOk(*player_, {{"cmd", "set-vram-ring-limit-gb"}, {"value", wanted}});
        EXPECT_EQ(limit.value("value", -1), set) << wanted;
        EXPECT_EQ(limit.value("vram_ring_budget_bytes", 0ull),
                  Ask({{"cmd", "ram-info"}}).value("vram_ring_budget_bytes", 1ull));
    }
    EXPECT_LE(Ask({{"cmd", "ram-info"}}).value("vram_ring_budget_bytes", 0ull), 1ull << 30);
    EXPECT_EQ(Ask({{"cmd", "ram-info"}}).value("vram_ring_manual_gb", -1), 1);
    EXPECT_EQ(Ask({{"cmd", "set-vram-ring-limit-gb"}, {"value", "2"}}).value("status", ""), "error");
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return player_->Log().find("[VRAM] ring budget 1024 MB (fixed fallback: budget 0 MB, usage 0 MB)") !=
                   std::string::npos;
        },
        10s))
        << player_->Log();
    EXPECT_EQ(AskOk(*player_, {{"cmd", "set-volume"}, {"value", 7}}).value("value", 0.0), 1.0);
    EXPECT_TRUE(AskOk(*player_, {{"cmd", "toggle-mute"}}).value("mute", false));
    AskOk(*player_, {{"cmd", "zoom"}, {"value", 500}});
    EXPECT_DOUBLE_EQ(Status().value("/viewport/zoom"_json_pointer, 0.0), 100.0);
    AskOk(*player_, {{"cmd", "set-exposure"}, {"value", 1.5}});
    EXPECT_DOUBLE_EQ(Status().value("/color/exposure"_json_pointer, 0.0), 1.5);
    AskOk(*player_, {{"cmd", "set-fps"}, {"value", 12}});
    EXPECT_TRUE(testsupport::WaitFor([&] { return Status().value("/playback/fps"_json_pointer, 0.0) == 12.0; }, 10s));
    const json cdl = AskOk(*player_, {{"cmd", "set-cdl"}, {"slope", {1.2, 1.0, 0.8}}});
    EXPECT_EQ(cdl.value("/cdl/source"_json_pointer, ""), "pipeline") << cdl.dump();
    const json scale = AskOk(*player_, {{"cmd", "set-ui-scale"}});
    EXPECT_FALSE(scale.value("saved", true));
    EXPECT_EQ(scale.value("percent", 0), 100);
}

TEST_F(CommandSet, RamInfoCountsTheCachedFramesOfTheRowOnScreen) {
    json report;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            report = AskOk(*player_, {{"cmd", "ram-info"}, {"frames", true}});
            return report["items"].size() == 1 && report["items"][0].value("cached_frames", 0) > 0;
        },
        30s))
        << report.dump().substr(0, 2000);
    const json item = report["items"][0];
    EXPECT_EQ(item["cached_frame_numbers"].size(), item.value("cached_frames", 0u));
    double on_screen = 0.0;
    for (const json& group : report["breakdown"]) {
        EXPECT_EQ(group.value("item_index", -2), 0) << group.dump();
        EXPECT_EQ(group.value("role", ""), "on_screen") << group.dump();
        EXPECT_EQ(group.value("pixel_type", ""), "u8") << group.dump();
        on_screen += group.value("bytes", 0.0);
    }
    EXPECT_GT(on_screen, 0.0);
    EXPECT_DOUBLE_EQ(item.value("cached_bytes", -1.0), on_screen);
    EXPECT_EQ(report.value("unlisted_bytes", -1.0), 0.0);
    EXPECT_TRUE(report["memory"].is_object());
    for (const char* key : {"disk_read_gbps", "disk_spills_written", "sequence_decodes", "other_layer_bytes"})
        EXPECT_TRUE(report[key].is_number()) << key;
    for (const char* key : {"viewer_watching", "scrubbing_tracks", "streaming_seek_requested"})
        EXPECT_TRUE(report[key].is_boolean()) << key;
}

TEST_F(CommandSet, MetadataTrackChoiceHoldsUntilTheCompareChanges) {
    const json off = Ask({{"cmd", "set-metadata-track"}, {"value", "b"}});
    EXPECT_EQ(off.value("reason", ""), "A/B mode is off (set-ab-mode first)") << off.dump();
    AskOk(*player_, {{"cmd", "set-ab-mode"}, {"value", true}});
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "a"}});
    EXPECT_EQ(Status().value("/metadata/mode"_json_pointer, ""), "a");
    EXPECT_EQ(AskOk(*player_, {{"cmd", "set-metadata-track"}, {"value", "AB"}}).value("value", ""), "ab");
    json metadata = Status()["metadata"];
    EXPECT_EQ(metadata.value("mode", ""), "ab") << metadata.dump();
    EXPECT_TRUE(metadata.value("manual", false));
    // A new A/B view hands the panel back to the compare: B alone lists b.
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "b"}});
    metadata = Status()["metadata"];
    EXPECT_EQ(metadata.value("mode", ""), "b") << metadata.dump();
    EXPECT_FALSE(metadata.value("manual", true));
}

// The mean red and green of the picture on screen, inside the viewer's picture rectangle.
std::optional<std::array<double, 2>> PictureMeans(const std::filesystem::path& folder, const json& status) {
    const json rect = status.value("/viewport/picture_rect"_json_pointer, json());
    const json corner = status.value("/window/pos"_json_pointer, json());
    testsupport::Rgb8Picture screen;
    if (!rect.is_array() || rect.size() != 4 || !corner.is_array() || !testsupport::GrabScreen(folder, screen))
        return std::nullopt;
    // The rectangle is in the window's terms; the grab is the display's.
    const int x0 = corner[0].get<int>() + static_cast<int>(rect[0].get<double>()) + 4,
              y0 = corner[1].get<int>() + static_cast<int>(rect[1].get<double>()) + 4;
    const int x1 = x0 + static_cast<int>(rect[2].get<double>()) - 8,
              y1 = y0 + static_cast<int>(rect[3].get<double>()) - 8;
    double red = 0.0, green = 0.0;
    long count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, screen.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, screen.width); ++x, ++count) {
            red += screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 3];
            green += screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 3 + 1];
        }
    if (count == 0) return std::nullopt;
    return std::array<double, 2>{red / count, green / count};
}

TEST_F(CommandSet, ExposureAndCdlShowOnScreen) {
    AskOk(*player_, {{"cmd", "pause"}});
    AskOk(*player_, {{"cmd", "seek"}, {"frame", 0}});
    // The grab is quick: it may come before the seek's picture is drawn, so
    // the first picture is the one two grabs a drawn frame apart agree on.
    std::optional<std::array<double, 2>> before;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const auto first = PictureMeans(dir_.Path(), Status());
            if (!first || (*first)[1] < 8.0) return false;
            testsupport::WaitForDrawnFrames(*player_, 2);
            before = PictureMeans(dir_.Path(), Status());
            return before && std::abs((*before)[0] - (*first)[0]) < 2.0 && std::abs((*before)[1] - (*first)[1]) < 2.0;
        },
        20s));
    AskOk(*player_, {{"cmd", "set-exposure"}, {"value", -2.0}});
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const auto now = PictureMeans(dir_.Path(), Status());
            return now && (*now)[1] < (*before)[1] * 0.7;
        },
        20s))
        << "two stops down darken the picture";
    AskOk(*player_, {{"cmd", "set-exposure"}, {"value", 0.0}});
    AskOk(*player_, {{"cmd", "set-cdl"}, {"slope", {0.1, 1.0, 1.0}}});
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const auto now = PictureMeans(dir_.Path(), Status());
            return now && (*now)[0] < (*before)[0] * 0.5 && (*now)[1] > (*before)[1] * 0.8;
        },
        20s))
        << "a red slope of 0.1 takes the red away and leaves the green";
}

TEST_F(CommandSet, WindowSizeAndReportMatchTheScreen) {
    const json sized = AskOk(*player_, {{"cmd", "set-window-size"}, {"width", 900}, {"height", 600}});
    EXPECT_EQ(sized.value("width", 0), 900) << sized.dump();
    EXPECT_EQ(sized.value("height", 0), 600);
    ASSERT_TRUE(testsupport::WaitFor(
        [] {
            const std::optional<testsupport::Box> box = testsupport::WindowBox();
            return box && box->w == 900 && box->h == 600;
        },
        10s));
    const testsupport::Box box = *testsupport::WindowBox();
    const json windows = AskOk(*player_, {{"cmd", "windows"}});
    EXPECT_EQ(windows.value("/window/w"_json_pointer, 0), box.w);
    EXPECT_EQ(windows.value("/window/h"_json_pointer, 0), box.h);
    EXPECT_EQ(windows.value("/window/x"_json_pointer, -1), box.x);
    EXPECT_EQ(windows.value("/window/y"_json_pointer, -1), box.y);
    ASSERT_EQ(windows["views"].size(), 9u);
    EXPECT_EQ(windows["views"][8].value("view", ""), "viewport");
    EXPECT_FALSE(windows["views"][8].value("duplicable", true));
}

TEST_F(CommandSet, KeyPressSwitchesTheViewLayout) {
    const json before = AskOk(*player_, {{"cmd", "view"}});
    EXPECT_EQ(before.value("layout", ""), "picture");
    EXPECT_EQ(before["layouts"].size(), 4u);
    AskOk(*player_, {{"cmd", "view"}, {"press_key", "contact-sheet"}});
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return Ask({{"cmd", "view"}}).value("layout", "") == "contact-sheet";
        },
        10s))
        << player_->Log();
    const json back = AskOk(*player_, {{"cmd", "view"}, {"layout", "picture"}});
    EXPECT_EQ(back.value("layout", ""), "picture");
}

TEST_F(CommandSet, StartFrameIsStoredOnTheRowAndKeptInTheAutosave) {
    EXPECT_EQ(AskOk(*player_, {{"cmd", "set-start"}, {"value", 1001}}).value("start_frame", 0), 1001);
    EXPECT_EQ(Status().value("/playback/startOffset"_json_pointer, 0), 1001);
    const std::filesystem::path autosave = Profile() / "autosave.qjl";
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            std::ifstream file(autosave);
            const json saved = json::parse(file, nullptr, false);
            return saved.is_object() && saved.value("/playlist/0/start_frame"_json_pointer, 0) == 1001;
        },
        20s))
        << testsupport::ReadWholeFile(autosave);
    EXPECT_EQ(AskOk(*player_, {{"cmd", "set-start"}, {"value", -5}}).value("start_frame", 0), -1);
    EXPECT_EQ(Status().value("/playback/startOffset"_json_pointer, 0), -1);
}

TEST_F(CommandSet, GuidesAreKeptInTheAutosave) {
    const json set = AskOk(*player_, {{"cmd", "set-guides"}, {"mask", "2.39"}, {"opacity", 50.5}});
    EXPECT_EQ(set.value("/guides/mask"_json_pointer, ""), "2.39") << set.dump();
    EXPECT_EQ(set.value("/guides/opacity"_json_pointer, 0), 51);
    EXPECT_EQ(AskOk(*player_, {{"cmd", "get-guides"}}).value("/guides/mask"_json_pointer, ""), "2.39");

    // Over the picture on screen: the 2.39 frame keeps the picture's width,
    // the mask darkens a band above and below it, the safe boxes sit inside.
    json picture;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            // The 160 x 90 clip's picture, once placed (the viewer's area stands in before).
            picture = Status()["viewport"]["picture_rect"];
            return picture.is_array() && picture[3].get<double>() > 50 &&
                   std::abs(picture[2].get<double>() / picture[3].get<double>() - 16.0 / 9.0) < 0.01;
        },
        30s))
        << picture;
    const json rects = AskOk(*player_, {{"cmd", "set-guides"}, {"safe_areas", true}})["rects"];
    ASSERT_TRUE(rects.is_object()) << "no rectangles while a picture is drawn";
    const char* const sides[] = {"x", "y", "w", "h"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(rects["picture"][sides[i]].get<double>(), picture[i].get<double>(), 0.01) << sides[i];
    const double width = picture[2].get<double>();
    EXPECT_NEAR(rects["frame"]["w"].get<double>(), width, 0.01);
    EXPECT_NEAR(rects["frame"]["h"].get<double>(), width / 2.39, 0.01);
    ASSERT_EQ(rects["bands"].size(), 2u);
    EXPECT_NEAR(
        rects["bands"][0]["h"].get<double>() + rects["bands"][1]["h"].get<double>() + rects["frame"]["h"].get<double>(),
        picture[3].get<double>(), 0.01);
    EXPECT_EQ(rects["band_alpha"], (51 * 255 + 50) / 100);
    EXPECT_NEAR(rects["title_safe"]["w"].get<double>(), 0.9 * width, 0.01);
    EXPECT_FALSE(rects.contains("cross"));
    const std::filesystem::path autosave = Profile() / "autosave.qjl";
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            std::ifstream file(autosave);
            const json document = json::parse(file, nullptr, false);
            return !document.is_discarded() && document.value("/framing_guides/mask"_json_pointer, "") == "2.39";
        },
        20s))
        << autosave;
}

}  // namespace

namespace {

// A player under openbox, sized 800 x 600 and then maximized by its own
// button; `work_w` is the width of the monitor's work area.
struct MaximizedPlayer {
    std::unique_ptr<testsupport::PlayerProcess> manager;
    std::unique_ptr<testsupport::PlayerProcess> player;
    int work_w = 0;
};

// The window a window manager names on the root as its own, or empty.
std::string SupportingWindowNamedBy(const std::string& where) {
    const std::string answer = testsupport::ShellOutput("xprop " + where + " _NET_SUPPORTING_WM_CHECK 2>/dev/null");
    const std::size_t at = answer.find("window id # ");
    return at == std::string::npos ? std::string()
                                   : answer.substr(at + 12, answer.find_first_of(" \n", at + 12) - at - 12);
}

// Announced once the root names a window that names itself, as a running
// window manager's does. The display outlives each case's manager, so the
// root may still name the last one's window, gone since: the case waits for
// the new manager's own, which the maximize button needs.
bool WindowManagerAnnounced() {
    const std::string named = SupportingWindowNamedBy("-root");
    return !named.empty() && SupportingWindowNamedBy("-id " + named) == named;
}

// Starts openbox and waits until it announces itself. On a loaded machine it
// can end at once, finding the display not yet taking clients; it is started
// again then, a few times.
bool StartWindowManager(const testsupport::TempDir& dir, std::unique_ptr<testsupport::PlayerProcess>& manager,
                        std::string& log) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        manager = std::make_unique<testsupport::PlayerProcess>(dir.Path() / "wm", std::vector<std::string>{},
                                                               std::vector<std::string>{}, "/usr/bin/openbox");
        bool ended = false;
        const bool announced = testsupport::WaitFor(
                                   [&] {
                                       if (WindowManagerAnnounced()) return true;
                                       ended = manager->WaitForExit(0ms).has_value();
                                       return ended;
                                   },
                                   20s) &&
                               !ended;
        log += manager->Log();
        if (announced) return true;
        if (!ended) return false;
    }
    return false;
}

void StartMaximized(const testsupport::TempDir& dir, MaximizedPlayer& out) {
    std::string manager_log;
    ASSERT_TRUE(StartWindowManager(dir, out.manager, manager_log))
        << "openbox did not announce itself: " << manager_log;
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    out.player = std::make_unique<testsupport::PlayerProcess>(
        dir.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)});
    testsupport::PlayerProcess& player = *out.player;
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    const json report = AskOk(player, {{"cmd", "windows"}});
    out.work_w = report.value("/monitor/w"_json_pointer, 0);
    ASSERT_GT(out.work_w, 800) << report.dump();
    AskOk(player, {{"cmd", "set-window-size"}, {"width", 800}, {"height", 600}});
    ASSERT_TRUE(testsupport::WaitFor(
        [] {
            const std::optional<testsupport::Box> box = testsupport::WindowBox();
            return box && box->w == 800;
        },
        10s));
    // The window's own maximize button, where the title strip reports it.
    const json maximise = testsupport::SettledRect(
        player, [](json& status) { return status.value("/menu_bar/window_buttons/maximise"_json_pointer, json()); });
    const auto at = testsupport::CentreOnDisplay(player, maximise);
    ASSERT_TRUE(at) << "the maximize button is not drawn";
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            testsupport::ClickAt(at->first, at->second);
            const std::optional<testsupport::Box> now = testsupport::WindowBox();
            return now && now->w == out.work_w;
        },
        15s))
        << player.Log();
}

// Under a window manager the window can be maximized: sizing it restores it
// first and says so, and the size the answer reads back is the screen's.
TEST(CommandSetUnderAWindowManager, SizingAMaximizedWindowRestoresItFirst) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    if (!std::filesystem::exists("/usr/bin/openbox")) SKIP_MISSING() << "needs openbox (scripts/install-deps.sh)";
    testsupport::TempDir dir;
    MaximizedPlayer maximized;
    StartMaximized(dir, maximized);
    if (HasFatalFailure()) return;
    testsupport::PlayerProcess& player = *maximized.player;
    // "status" keeps the window's figures between answers: each change the window
    // system reports must reach them.
    const auto window_status = [&player] { return AskOk(player, {{"cmd", "status"}}).value("window", json::object()); };
    EXPECT_TRUE(testsupport::WaitFor([&] { return window_status().value("maximized", false); }, 10s));
    const json sized = AskOk(player, {{"cmd", "set-window-size"}, {"width", 900}, {"height", 640}});
    EXPECT_TRUE(sized.value("left_maximized", false)) << sized.dump();
    EXPECT_EQ(sized.value("width", 0), 900) << sized.dump();
    EXPECT_EQ(sized.value("height", 0), 640);
    ASSERT_TRUE(testsupport::WaitFor(
        [] {
            const std::optional<testsupport::Box> now = testsupport::WindowBox();
            return now && now->w == 900 && now->h == 640;
        },
        10s));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const json window = window_status();
            return window.value("size", json()) == json::array({900, 640}) && !window.value("maximized", true);
        },
        10s))
        << window_status().dump();
    // The line is written once the restore has settled, a moment after the size reads back.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return player.Log().find("[IPC] set-window-size 900 x 640 -> 900 x 640 (restored from maximized)") !=
                   std::string::npos;
        },
        10s))
        << player.Log();
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), 0);
}

// A window closed while maximized keeps its normal size in the saved
// placement, so leaving the maximized state in the next run gives it back.
TEST(CommandSetUnderAWindowManager, AMaximizedWindowSavesItsNormalRectangle) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    if (!std::filesystem::exists("/usr/bin/openbox")) SKIP_MISSING() << "needs openbox (scripts/install-deps.sh)";
    testsupport::TempDir dir;
    MaximizedPlayer maximized;
    StartMaximized(dir, maximized);
    if (HasFatalFailure()) return;
    testsupport::PlayerProcess& player = *maximized.player;
    player.Ask({{"cmd", "quit"}}, 20s);
    ASSERT_EQ(player.WaitForExit(60s), 0);
    const json saved = json::parse(
        testsupport::ReadWholeFile(dir.Path() / "profile" / "DovraneReview" / "session_config.json"), nullptr, false);
    const json window = saved.is_object() ? saved.value("window", json()) : json();
    ASSERT_TRUE(window.is_object()) << saved.dump();
    EXPECT_TRUE(window.value("maximized", false)) << window.dump() << player.Log();
    EXPECT_EQ(window.value("w", 0), 800) << window.dump();
    EXPECT_EQ(window.value("h", 0), 600) << window.dump();
}

// A window manager that ended leaves its announcement on the root, naming a
// window that is gone: the player removes it, starts and answers.
TEST(CommandSetUnderAWindowManager, AnEndedManagersAnnouncementDoesNotStopTheStart) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string gone = testsupport::LeaveStaleWindowManagerAnnouncement();
    ASSERT_EQ(SupportingWindowNamedBy("-root"), gone);
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    AskOk(player, {{"cmd", "status"}});
    EXPECT_EQ(SupportingWindowNamedBy("-root"), "") << "the stale announcement is still on the root";
    EXPECT_NE(player.Log().find("[Window] the window manager's announcement named a window that no longer exists: "
                                "removed before start"),
              std::string::npos)
        << player.Log();
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), 0);
}

}  // namespace
