// The picture answers the pointer in the running player: a click plays and
// pauses, a drag scrubs, a double-click goes full screen and back.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_at_rest.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_reading.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

bool PointerTool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return testsupport::RunProgram(arguments) == 0;
}

// The hands and eyes of a viewport case: where the picture lies on the
// display, the pointer moved and clicked over it, and the clips in a folder of
// the case's own.
class PictureHands {
protected:
    // The 4:3 bars every case may open, as bars.mp4 in the case's folder.
    void CopyBars() {
        ASSERT_TRUE(testsupport::CopySharedSample(
            "viewport_bars.mp4",
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=320x240:r=24", "-frames:v", "240", "-pix_fmt",
                                       "yuv420p", testsupport::kSampleOut}),
            work_ / "bars.mp4"));
    }

    json Status(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

    // Waits for the 4:3 picture and learns where it lies on the display.
    void AwaitPicture(PlayerProcess& player) {
        testsupport::PicturePlace place;
        ASSERT_TRUE(testsupport::AwaitPicturePlace(player, place, 4.0, 3.0, 60s)) << player.Log();
        rect_ = place.rect;
        corner_ = place.corner;
    }

    std::array<std::string, 2> At(double u, double v) const {
        const std::array<int, 2> at = testsupport::PicturePlace{rect_, corner_}.At(u, v);
        return {std::to_string(at[0]), std::to_string(at[1])};
    }

    // Double-clicks until `done` holds. A frame slower than the double-click
    // time reads the pair as two clicks, or folds it into one, so the pair is
    // made again, from playback paused as it was, while nothing happened.
    bool DoubleClickUntil(PlayerProcess& player, const std::function<bool()>& done) {
        return WaitFor(
            [&] {
                if (Playing(player)) AskOk(player, {{"cmd", "pause"}});
                PointerTool({"click", "--repeat", "2", "--delay", "120", "1"});
                return testsupport::HoldsWithinFrames(player, testsupport::kFramesToShowAnInput, done);
            },
            60s);
    }

    // Clicks the open viewer menu's entry `label`. A menu just opened is sized
    // and placed over its first frames: on a slow frame the item read off the
    // first lies elsewhere a frame later.
    void ChooseFromViewportMenu(PlayerProcess& player, const std::string& label) {
        const json item = testsupport::SettledRect(player, [&](json& status) {
            const json found = status["viewport"]["context_menu"]["items"][label];
            return found.is_object() ? found : json();
        });
        ASSERT_TRUE(item.is_object()) << label << " in " << Status(player)["viewport"]["context_menu"].dump();
        ASSERT_TRUE(testsupport::HoverAndClickRect(player, item)) << label;
    }

    // Opens the viewer's menu in the picture's middle, shuts it with Escape
    // and, once clicks are no longer quiet after a menu (a quarter second),
    // double-clicks where the pointer was left. Until the pointer moves the
    // picture takes it as off itself, so the pair's first click toggles
    // nothing; the hand shifts two pixels before the second, still within a
    // double-click.
    void DoubleClickWhereTheMenuWasShut(PlayerProcess& player) {
        const auto open = [&] { return Status(player)["viewport"]["context_menu"].value("open", false); };
        MoveTo(player, 0.5, 0.5);
        ASSERT_TRUE(PointerTool({"click", "3"}));
        ASSERT_TRUE(WaitFor(open, 20s));
        ASSERT_TRUE(PointerTool({"key", "Escape"}));
        ASSERT_TRUE(WaitFor([&] { return !open(); }, 20s));
        const auto shut = std::chrono::steady_clock::now();
        ASSERT_TRUE(WaitFor([&] { return std::chrono::steady_clock::now() - shut > 500ms; }, 20s));
        ASSERT_TRUE(PointerTool(
            {"click", "1", "sleep", "0.04", "mousemove_relative", "--", "2", "0", "sleep", "0.04", "click", "1"}));
    }

    void MoveTo(PlayerProcess& player, double u, double v) {
        const auto at = At(u, v);
        ASSERT_TRUE(PointerTool({"mousemove", at[0], at[1]}));
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
    }

    // Right-clicks the picture at `u` across (the wipe upright), opens the
    // channels and chooses `item`, Shift held when `shift`.
    void ChooseChannelFromTheMenu(PlayerProcess& player, double u, const std::string& item, bool shift) {
        const auto menu = [&] { return Status(player)["viewport"]["context_menu"]; };
        // A menu or submenu just opened is placed over its first frames: each
        // entry is clicked where it holds still.
        const auto settled = [&](const std::string& name) {
            return testsupport::SettledRect(player, [&name](json& status) {
                const json items = status["viewport"]["context_menu"]["items"];
                return items.contains(name) ? items[name] : json();
            });
        };
        MoveTo(player, u, 0.5);
        ASSERT_TRUE(PointerTool({"click", "3"}));
        ASSERT_TRUE(WaitFor([&] { return menu().value("open", false); }, 20s));
        EXPECT_EQ(menu().value("over_track", ""), u > 0.5 ? "b" : "a");
        ASSERT_TRUE(testsupport::HoverAndClickRect(player, settled("Color Channels")));
        ASSERT_TRUE(WaitFor([&] { return menu()["items"].contains(item); }, 20s)) << menu().dump();
        if (shift) ASSERT_TRUE(PointerTool({"keydown", "shift"}));
        EXPECT_TRUE(testsupport::HoverAndClickRect(player, settled(item)));
        EXPECT_TRUE(WaitFor([&] { return !menu().value("open", true); }, 20s));
        if (shift) ASSERT_TRUE(PointerTool({"keyup", "shift"}));
    }

    bool Playing(PlayerProcess& player) { return Status(player)["playback"]["state"] == "playing"; }
    int Frame(PlayerProcess& player) { return Status(player)["playback"]["currentFrame"].get<int>(); }
    bool FullScreen(PlayerProcess& player) { return Status(player)["viewport"].value("fullscreen", false); }

    testsupport::TempDir work_;
    std::array<double, 4> rect_{};
    std::array<int, 2> corner_{};
};

// One player serves the suite's cases, each begun from rest: its
// double-click on the picture goes full screen, which no other case's
// clicks make.
class ViewportPointerEndToEnd : public testsupport::SuitePlayerTest<ViewportPointerEndToEnd>, protected PictureHands {
public:
    static json SuiteSettings(const std::filesystem::path& /*home*/) { return {{"double_click_fullscreen", true}}; }

protected:
    using PictureHands::Status;

    void SetUp() override {
        SuitePlayerTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(CopyBars());
        ASSERT_NO_FATAL_FAILURE(testsupport::BringPlayerToRest(*player_));
    }

    // A 16:9 plate of ten seconds, opened and paused; null when ffmpeg failed.
    // The viewer fits it as it would a full HD one: the pointer's checks read
    // where the picture lies, never its pixels, and a small plate keeps each
    // frame of the playing cases cheap to decode and draw.
    PlayerProcess* OpenPausedPlate() {
        const std::filesystem::path movie = work_ / "plate.mp4";
        if (!testsupport::CopySharedSample(
                "viewport_plate.mp4",
                testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=s=640x360:r=24", "-frames:v", "240",
                                           "-pix_fmt", "yuv420p", testsupport::kSampleOut}),
                movie))
            return nullptr;
        AskOk(*player_, {{"cmd", "open"}, {"path", movie.string()}});
        AskOk(*player_, {{"cmd", "pause"}});
        return player_;
    }
};

// The cases whose player starts with settings of their own (a window away
// from the display's corner, a watermark's text and place, a session to
// bring back), which no command sets: a player each.
class ViewportStartSettingsEndToEnd : public ::testing::Test, protected PictureHands {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        ASSERT_NO_FATAL_FAILURE(CopyBars());
    }
};

TEST_F(ViewportStartSettingsEndToEnd, ClickPlaysDragScrubsDoubleClickGoesFullScreen) {
    // A window away from the display's corner: full screen moves the picture under the pointer.
    const json window{{"x", 160}, {"y", 120}, {"w", 960}, {"h", 540}, {"max_x", 0}, {"max_y", 0}, {"maximized", false}};
    auto player =
        testsupport::StartPlayerWithSettings(work_.Path(), json{{"double_click_fullscreen", true}, {"window", window}});
    AskOk(*player, {{"cmd", "open"}, {"path", (work_ / "bars.mp4").string()}});
    AwaitPicture(*player);
    ASSERT_FALSE(Playing(*player));

    // In the picture's upper left: the technical check's card stands at the
    // viewer's bottom, over the picture's lower half in a window this small,
    // and the notices at its top right.
    MoveTo(*player, 0.3, 0.35);
    ASSERT_TRUE(PointerTool({"click", "1"}));
    // Played on for half a second: the next click is not the second of a double-click.
    EXPECT_TRUE(WaitFor([&] { return Playing(*player) && Frame(*player) >= 12; }, 20s))
        << "a click on the picture plays";
    ASSERT_TRUE(PointerTool({"click", "1"}));
    EXPECT_TRUE(WaitFor([&] { return !Playing(*player); }, 20s)) << "a second click pauses";

    AskOk(*player, {{"cmd", "seek"}, {"frame", 0}});
    ASSERT_TRUE(WaitFor([&] { return Frame(*player) == 0; }, 20s));
    MoveTo(*player, 0.2, 0.35);
    ASSERT_TRUE(PointerTool({"mousedown", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    for (double u = 0.3; u <= 0.81; u += 0.1) MoveTo(*player, u, 0.35);
    int scrubbed = 0;
    EXPECT_TRUE(WaitFor([&] { return (scrubbed = Frame(*player)) > 20; }, 20s)) << "the drag scrubs: " << scrubbed;
    ASSERT_TRUE(PointerTool({"mouseup", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    EXPECT_FALSE(Playing(*player)) << "the drag's release does not play";

    // The drag ended near the picture's edge, which cards that come once the
    // clip is read through may cover: the pair is made where the first click was.
    MoveTo(*player, 0.3, 0.35);
    EXPECT_TRUE(DoubleClickUntil(*player, [&] { return FullScreen(*player); }))
        << "a double-click goes full screen\n"
        << Status(*player)["redraw"]["pointer_input"].dump(1) << player->Log();
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    EXPECT_FALSE(Playing(*player)) << "the pair of clicks leaves playback as it was";
    AwaitPicture(*player);
    MoveTo(*player, 0.5, 0.5);
    EXPECT_TRUE(DoubleClickUntil(*player, [&] { return !FullScreen(*player); }))
        << "a second double-click comes back\n"
        << Status(*player)["redraw"]["pointer_input"].dump(1) << player->Log();
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    EXPECT_FALSE(Playing(*player)) << "the pair of clicks in full screen leaves playback as it was";

    player->Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

// The reviewer's own steps: a paused clip, the player's own window, the
// viewer's menu shut with Escape, one pair of clicks 80 ms apart in the
// middle of the picture. Full screen comes and the clip stays paused on its
// frame, on every frame drawn after the pair.
TEST_F(ViewportPointerEndToEnd, AFullScreenDoubleClickOnAPausedClipLeavesItPaused) {
    PlayerProcess* player = OpenPausedPlate();
    ASSERT_TRUE(player);
    testsupport::PicturePlace place;
    ASSERT_TRUE(testsupport::AwaitPicturePlace(*player, place, 16.0, 9.0, 60s)) << player->Log();
    rect_ = place.rect;
    corner_ = place.corner;
    ASSERT_FALSE(Playing(*player));
    const int paused_at = Frame(*player);
    // The viewer's menu was opened and shut just before: the pair's first
    // press comes while the picture takes the pointer as off itself.
    ASSERT_NO_FATAL_FAILURE(DoubleClickWhereTheMenuWasShut(*player));
    EXPECT_TRUE(WaitFor([&] { return FullScreen(*player); }, 20s))
        << Status(*player)["redraw"]["pointer_input"].dump(1);
    for (int check = 0; check < 5; ++check) {
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
        const json playback = Status(*player)["playback"];
        EXPECT_NE(playback["state"], "playing") << "check " << check;
        EXPECT_EQ(playback["currentFrame"], paused_at) << "check " << check;
    }
}

// The same pair of clicks on a clip left playing or paused, with the pointer
// resting on the picture first, arriving with the pair, or (playing; the
// paused clip is the case above) still where the viewer's menu was shut:
// full screen comes and playback stays as it was (a paused clip on its frame)
// on every frame drawn after the pair.
TEST_F(ViewportPointerEndToEnd, AFullScreenDoubleClickLeavesPlaybackAsItWas) {
    PlayerProcess* player = OpenPausedPlate();
    ASSERT_TRUE(player);
    enum class Pointer { kResting, kArriving, kAfterMenu };
    struct Case {
        bool playing;
        Pointer pointer;
        const char* what;
    };
    const Case cases[] = {{false, Pointer::kResting, "paused, resting"},
                          {true, Pointer::kResting, "playing, resting"},
                          {false, Pointer::kArriving, "paused, arriving"},
                          {true, Pointer::kArriving, "playing, arriving"},
                          {true, Pointer::kAfterMenu, "playing, after a menu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AskOk(*player, {{"cmd", "set-fullscreen"}, {"value", false}});
        ASSERT_TRUE(WaitFor([&] { return !FullScreen(*player); }, 20s));
        testsupport::PicturePlace place;
        ASSERT_TRUE(testsupport::AwaitPicturePlace(*player, place, 16.0, 9.0, 60s)) << player->Log();
        rect_ = place.rect;
        corner_ = place.corner;
        AskOk(*player, {{"cmd", c.playing ? "play" : "pause"}});
        ASSERT_TRUE(WaitFor([&] { return Playing(*player) == c.playing; }, 20s));
        const auto middle = At(0.5, 0.5);
        if (c.pointer == Pointer::kResting) {
            MoveTo(*player, 0.5, 0.5);
            ASSERT_TRUE(PointerTool({"click", "--repeat", "2", "--delay", "80", "1"}));
        } else if (c.pointer == Pointer::kArriving) {
            ASSERT_TRUE(testsupport::RestOnMenuBarEmptyMiddle(*player));
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
            ASSERT_TRUE(
                PointerTool({"mousemove", middle[0], middle[1], "click", "--repeat", "2", "--delay", "80", "1"}));
        } else {
            ASSERT_NO_FATAL_FAILURE(DoubleClickWhereTheMenuWasShut(*player));
        }
        EXPECT_TRUE(WaitFor([&] { return FullScreen(*player); }, 20s))
            << Status(*player)["redraw"]["pointer_input"].dump(1);
        const int at = Frame(*player);
        for (int check = 0; check < 5; ++check) {
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
            EXPECT_EQ(Playing(*player), c.playing) << "check " << check;
            if (!c.playing) EXPECT_EQ(Frame(*player), at) << "check " << check;
        }
    }
}

// The watermark stands in its fixed place over the picture: white text where the grey was.
TEST_F(ViewportStartSettingsEndToEnd, TheWatermarkStandsInItsFixedPlace) {
    ASSERT_EQ(
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0x202020:s=320x240:r=24",
                                 "-frames:v", "24", "-pix_fmt", "yuv420p", (work_ / "dark.mp4").string()}),
        0);
    auto player = testsupport::StartPlayerWithSettings(work_.Path(), json{{"show_watermark", true},
                                                                          {"watermark_pos_mode", 0},
                                                                          {"watermark_cell", 4},
                                                                          {"watermark_opacity", 1.0},
                                                                          {"watermark_source", 1},
                                                                          {"watermark_custom_text", "CONFIDENTIAL"}});
    AskOk(*player, {{"cmd", "open"}, {"path", (work_ / "dark.mp4").string()}});
    AwaitPicture(*player);
    json mark;
    ASSERT_TRUE(WaitFor(
        [&] {
            mark = Status(*player)["watermark"];
            return mark.value("drawn", false);
        },
        20s))
        << mark.dump();
    EXPECT_EQ(mark["pos_mode"], "fixed");
    EXPECT_EQ(mark["text"], "CONFIDENTIAL");
    EXPECT_EQ(mark["tiles"], 0) << "one mark, not tiles";
    EXPECT_TRUE(mark["tile_area"].is_null());
    const json area = mark["rect"];
    ASSERT_TRUE(area.is_array() && area.size() == 4) << mark.dump();
    const double middle_x = (area[0].get<double>() + area[2].get<double>()) / 2.0;
    const double middle_y = (area[1].get<double>() + area[3].get<double>()) / 2.0;
    EXPECT_NEAR(middle_x, rect_[0] + rect_[2] / 2.0, 2.0) << "the centre cell";
    EXPECT_NEAR(middle_y, rect_[1] + rect_[3] / 2.0, 2.0) << "the centre cell";
    int bright = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            testsupport::Rgb8Picture screen;
            if (!testsupport::GrabScreen(work_.Path(), screen)) return false;
            const auto a = At(0.25, 0.4), b = At(0.75, 0.6);
            bright = testsupport::CountBrightPixelsIn(screen, std::stoi(a[0]), std::stoi(a[1]), std::stoi(b[0]),
                                                      std::stoi(b[1]));
            return bright > 40;
        },
        20s))
        << "the centred watermark's letters: " << bright;
    player->Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

// The address the player keeps, as the session panels show it.
std::string KeptMachineAddress(PlayerProcess& player) {
    std::string address;
    WaitFor(
        [&] {
            address = AskOk(player, {{"cmd", "session-status"}}).value("local_ipv4", "");
            return !address.empty();
        },
        30s);
    return address;
}

// A custom label's "{ip}" is the address the player keeps for this machine
// (the one the session reports); a token of exports only stays as written.
TEST_F(ViewportStartSettingsEndToEnd, TheWatermarksAddressTokenIsTheMachinesAddress) {
    auto player = testsupport::StartPlayerWithSettings(work_.Path(),
                                                       json{{"show_watermark", true},
                                                            {"watermark_source", 1},
                                                            {"watermark_custom_text", "Seen at {ip} for {recipient}"}});
    AskOk(*player, {{"cmd", "open"}, {"path", (work_ / "bars.mp4").string()}});
    AwaitPicture(*player);
    const std::string address = KeptMachineAddress(*player);
    ASSERT_FALSE(address.empty()) << AskOk(*player, {{"cmd", "session-status"}}).dump();
    json mark;
    EXPECT_TRUE(WaitFor(
        [&] {
            mark = Status(*player)["watermark"];
            return mark.value("drawn", false) && mark.value("text", "") == "Seen at " + address + " for {recipient}";
        },
        20s))
        << address << " " << mark.dump();
    player->Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

// The user-info mark names the same address as {ip} and the session panels,
// not the first adapter it finds.
TEST_F(ViewportStartSettingsEndToEnd, TheUserInfoMarksAddressIsTheOneThePlayerKeeps) {
    auto player = testsupport::StartPlayerWithSettings(work_.Path(), json{{"show_watermark", true},
                                                                          {"watermark_source", 0},
                                                                          {"watermark_show_name", false},
                                                                          {"watermark_show_email", false},
                                                                          {"watermark_show_ip", true},
                                                                          {"watermark_show_time", false}});
    AskOk(*player, {{"cmd", "open"}, {"path", (work_ / "bars.mp4").string()}});
    AwaitPicture(*player);
    const std::string address = KeptMachineAddress(*player);
    ASSERT_FALSE(address.empty());
    json mark;
    EXPECT_TRUE(WaitFor(
        [&] {
            mark = Status(*player)["watermark"];
            return mark.value("drawn", false) && mark.value("text", "") == "IP: " + address;
        },
        20s))
        << address << " " << mark.dump();
    player->Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

// The clip's and the session's tokens name the frame on screen, as an export
// of that frame prints them, and the text is drawn over the picture.
TEST_F(ViewportStartSettingsEndToEnd, TheWatermarksClipAndSessionTokensNameTheFrameOnScreen) {
    const std::filesystem::path clip = work_ / "sh010_comp_v003.mp4";
    ASSERT_EQ(
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=black:s=320x240:r=24",
                                 "-frames:v", "48", "-pix_fmt", "yuv420p", clip.string()}),
        0);
    auto player = testsupport::StartPlayerWithSettings(
        work_.Path(), json{{"show_watermark", true},
                           {"watermark_source", 1},
                           {"watermark_pos_mode", 0},
                           {"watermark_opacity", 1.0},
                           {"default_start_number", 1001},
                           {"watermark_custom_text", "{Shot}|{version}|{frame}|{timecode}|{session}|{clip}"}});
    AskOk(*player, {{"cmd", "open"}, {"path", clip.string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "save-playlist"}, {"path", (work_ / "review_day3.qjl").string()}});
    AskOk(*player, {{"cmd", "pause"}});
    AskOk(*player, {{"cmd", "seek"}, {"frame", 30}});
    // Frame 30 of a clip numbered from 1001 is 1031, 42 s and 23 frames at 24 fps;
    // {clip} is an export token and stays as typed on screen.
    const std::string expected = "sh010_comp|v003|1031|00:00:42:23|review_day3|{clip}";
    json mark;
    ASSERT_TRUE(WaitFor(
        [&] {
            mark = Status(*player)["watermark"];
            return mark.value("drawn", false) && mark.value("text", "") == expected;
        },
        30s))
        << mark.dump();
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(work_.Path(), screen));
    const json rect = Status(*player)["watermark"]["rect"];
    ASSERT_TRUE(rect.is_array()) << mark.dump();
    const int x0 = window->x + static_cast<int>(rect[0].get<double>());
    const int y0 = window->y + static_cast<int>(rect[1].get<double>());
    const int x1 = window->x + static_cast<int>(rect[2].get<double>());
    const int y1 = window->y + static_cast<int>(rect[3].get<double>());
    // White glyphs over the black picture, a few hundred pixels for a text this long.
    EXPECT_GT(testsupport::CountBrightPixelsIn(screen, x0, y0, x1, y1), 100) << rect.dump();
    testsupport::KeepScreenGrab(work_.Path(), "watermark_clip_tokens");
    player->Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

// While comparing, the viewer menu's Track B layers are the layers of B's
// picture, and choosing one shows it on B.
TEST_F(ViewportPointerEndToEnd, TheMenuListsTrackBsLayers) {
    ASSERT_TRUE(testsupport::WriteTwoLayerPicture(work_ / "passes.kvbx"));
    PlayerProcess* player = player_;
    AskOk(*player, {{"cmd", "open"}, {"path", (work_ / "bars.mp4").string()}});
    AwaitPicture(*player);
    // Choosing a clip for B turns compare on.
    AskOk(*player, {{"cmd", "set-track-b"}, {"path", (work_ / "passes.kvbx").string()}});
    const auto layers_b = [&] { return AskOk(*player, {{"cmd", "layer-info"}, {"track", 1}}); };
    ASSERT_TRUE(WaitFor([&] { return layers_b().value("layer_count", 0) == 2; }, 30s)) << layers_b().dump();
    const auto items = [&] { return Status(*player)["viewport"]["context_menu"]["items"]; };
    const auto click = [&](const std::string& label) { ChooseFromViewportMenu(*player, label); };
    MoveTo(*player, 0.25, 0.5);
    ASSERT_TRUE(PointerTool({"click", "3"}));
    ASSERT_TRUE(WaitFor([&] { return Status(*player)["viewport"]["context_menu"].value("open", false); }, 20s));
    click("Track B AOV / Layers");
    ASSERT_TRUE(WaitFor([&] { return items().contains("diffuse"); }, 20s)) << items().dump();
    EXPECT_TRUE(items().contains("beauty")) << items().dump();
    EXPECT_FALSE(items().contains("Beauty")) << "B's own layers, not the single-layer entry: " << items().dump();
    testsupport::KeepScreenGrab(work_.Path(), "viewer_menu_track_b_layers");
    click("diffuse");
    EXPECT_TRUE(WaitFor([&] { return layers_b().value("active_layer_idx", -1) == 1; }, 20s)) << layers_b().dump();
}

// Right-click opens the viewport's menu; its entries act; clearing two rows asks first.
TEST_F(ViewportPointerEndToEnd, ViewportMenuStepsFlipsAndAsksBeforeClearingThePlaylist) {
    PlayerProcess* player = player_;
    AskOk(*player, {{"cmd", "open"}, {"path", (work_ / "bars.mp4").string()}});
    AwaitPicture(*player);
    std::filesystem::copy_file(work_ / "bars.mp4", work_ / "second.mp4");
    AskOk(*player, {{"cmd", "playlist-add"}, {"path", (work_ / "second.mp4").string()}});

    const auto menu = [&] { return Status(*player)["viewport"]["context_menu"]; };
    const auto open_menu = [&] {
        MoveTo(*player, 0.5, 0.5);
        EXPECT_TRUE(PointerTool({"click", "3"}));
        EXPECT_TRUE(WaitFor([&] { return menu().value("open", false); }, 20s)) << "a right-click opens the menu";
    };
    const auto choose = [&](const std::string& label) { ChooseFromViewportMenu(*player, label); };

    open_menu();
    {
        // The words as a person reads them off the screen, once the menu
        // sized in its first frame has been drawn.
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
        testsupport::Rgb8Picture screen;
        ASSERT_TRUE(testsupport::GrabScreen(work_.Path(), screen));
        const json item = menu()["items"]["Export Frames / Movie..."];
        const auto window = testsupport::WindowBox();
        const int x = static_cast<int>(item["x0"].get<double>()) + window->x;
        const int y = static_cast<int>(item["y0"].get<double>()) + window->y - 2;
        const int w = static_cast<int>(item["x1"].get<double>() - item["x0"].get<double>());
        const int h = static_cast<int>(item["y1"].get<double>() - item["y0"].get<double>()) + 4;
        const std::filesystem::path region = work_ / "menu_item.ppm";
        ASSERT_TRUE(testsupport::WriteEnlargedPart(screen, {x, y, w, h}, 3, true, region));
        std::string words = testsupport::ReadPictureText(region, "eng", testsupport::TextLayout::Line);
        EXPECT_NE(words.find("Export"), std::string::npos) << words;
    }
    {
        // Every item of the long menu lies on the screen, whatever its size.
        const auto window = testsupport::WindowBox();
        testsupport::Rgb8Picture screen;
        ASSERT_TRUE(window.has_value() && testsupport::GrabScreen(work_.Path(), screen));
        for (const auto& [label, item] : menu()["items"].items())
            EXPECT_LE(item["y1"].get<double>() + window->y, screen.height) << label;
    }
    choose("Next Frame");
    EXPECT_TRUE(WaitFor([&] { return Frame(*player) == 1; }, 20s));
    EXPECT_TRUE(WaitFor([&] { return !menu().value("open", true); }, 20s));

    open_menu();
    choose("Flip Horizontal");
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["viewport"].value("flip_h", false); }, 20s));

    open_menu();
    choose("Clear Playlist");
    ASSERT_TRUE(WaitFor([&] { return menu()["clear_question"].value("open", false); }, 20s))
        << "two rows are not cleared unasked";
    EXPECT_EQ(Status(*player)["playback"].value("currentPlaylistIdx", -1), 0);
    ASSERT_TRUE(testsupport::HoverAndClickRect(*player, menu()["clear_question"]["cancel"]));
    EXPECT_TRUE(WaitFor([&] { return !menu()["clear_question"].value("open", true); }, 20s));
    EXPECT_EQ(Status(*player)["playback"].value("currentPlaylistIdx", -1), 0) << "Cancel keeps the rows";

    open_menu();
    choose("Clear Playlist");
    ASSERT_TRUE(WaitFor([&] { return menu()["clear_question"].value("open", false); }, 20s));
    ASSERT_TRUE(testsupport::HoverAndClickRect(*player, menu()["clear_question"]["confirm"]));
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["playback"].value("currentPlaylistIdx", 0) == -1; }, 20s))
        << "the confirmed question clears the playlist";
}

// The empty viewer's hint, then the picture's size line and, comparing, the A and B labels.
TEST_F(ViewportPointerEndToEnd, EmptyViewerHintsSizeLineAndAbLabels) {
    PlayerProcess* player = player_;
    AskOk(*player, {{"cmd", "set-ab-label-mode"}, {"value", "always"}});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    const json empty_rect = Status(*player)["viewport"]["picture_rect"];
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(work_.Path(), screen));
    // The hint's line lies below the middle of the empty viewer.
    const int x = window->x + static_cast<int>(empty_rect[0].get<double>());
    const int y = window->y + static_cast<int>(empty_rect[1].get<double>() + empty_rect[3].get<double>() / 2);
    const int w = static_cast<int>(empty_rect[2].get<double>());
    const std::filesystem::path region = work_ / "hint.ppm";
    ASSERT_TRUE(testsupport::WriteEnlargedPart(screen, {x, y, w, 120}, 2, true, region));
    const std::string words = testsupport::ReadPictureText(region, "eng", testsupport::TextLayout::Block);
    EXPECT_NE(words.find("Drag"), std::string::npos) << words;

    AskOk(*player, {{"cmd", "open"}, {"path", (work_ / "bars.mp4").string()}});
    AwaitPicture(*player);
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["viewport"].value("info_line", "") == "320\u00d7240"; }, 20s))
        << Status(*player)["viewport"].dump();
    EXPECT_TRUE(Status(*player)["viewport"]["ab_labels"].empty()) << "no labels without the compare";

    std::filesystem::copy_file(work_ / "bars.mp4", work_ / "other.mp4");
    AskOk(*player, {{"cmd", "set-track-b"}, {"path", (work_ / "other.mp4").string()}});
    AskOk(*player, {{"cmd", "set-ab-mode"}, {"value", true}});
    AskOk(*player, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    json labels;
    EXPECT_TRUE(WaitFor(
        [&] {
            labels = Status(*player)["viewport"]["ab_labels"];
            return labels.size() == 2;
        },
        20s))
        << labels.dump();
    if (labels.size() == 2) {
        EXPECT_EQ(labels[0]["track"], "A");
        EXPECT_EQ(labels[0]["text"], "A");
        EXPECT_EQ(labels[1]["track"], "B");
        EXPECT_EQ(labels[1]["text"], "B");
        EXPECT_LT(labels[0]["rect"][0].get<double>(), labels[1]["rect"][0].get<double>()) << "A left of the divider";
    }
    // A wipe turned to split top and bottom carries the labels with it: A
    // above the line, B below it, both at the left.
    AskOk(*player, {{"cmd", "set-wipe"}, {"angle", 90}});
    EXPECT_TRUE(WaitFor(
        [&] {
            labels = Status(*player)["viewport"]["ab_labels"];
            return labels.size() == 2 && labels[1]["rect"][1].get<double>() > labels[0]["rect"][3].get<double>();
        },
        20s))
        << labels.dump();
    if (labels.size() == 2) EXPECT_EQ(labels[0]["rect"][0], labels[1]["rect"][0]);
    if (const char* keep = std::getenv("DOVRANE_KEEP_SCREENS")) {
        testsupport::Rgb8Picture screen;
        if (testsupport::GrabScreen(work_.Path(), screen))
            testsupport::RunProgram(
                {"oiiotool", (work_ / "screen.ppm").string(), "-o", std::string(keep) + "/ab_labels_wipe_90.png"});
    }
    AskOk(*player, {{"cmd", "set-wipe"}, {"angle", 0}});

    // A channel chosen with Shift from the menu opened over B's side is B's
    // alone; without Shift, from A's side, both tracks take it.
    ChooseChannelFromTheMenu(*player, 0.8, "Red Channel", true);
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["color"].value("channel_b", "") == "R"; }, 20s));
    EXPECT_EQ(Status(*player)["color"].value("channel", ""), "RGBA") << "A keeps its channel";
    ChooseChannelFromTheMenu(*player, 0.2, "Green Channel", false);
    EXPECT_TRUE(WaitFor(
        [&] {
            const json colour = Status(*player)["color"];
            return colour.value("channel", "") == "G" && colour.value("channel_b", "") == "G";
        },
        20s))
        << Status(*player)["color"].dump();

    // On interaction the labels go once nothing touched the compare for 1.9 s
    // and come back, fully, when the view changes.
    ASSERT_TRUE(testsupport::RestOnMenuBarEmptyMiddle(*player));
    AskOk(*player, {{"cmd", "set-ab-label-mode"}, {"value", "interaction"}});
    EXPECT_TRUE(WaitFor([&] { return (labels = Status(*player)["viewport"]["ab_labels"]).empty(); }, 20s))
        << labels.dump();
    AskOk(*player, {{"cmd", "set-ab-view"}, {"value", "b"}});
    EXPECT_TRUE(WaitFor(
        [&] {
            labels = Status(*player)["viewport"]["ab_labels"];
            return labels.size() == 1u && labels[0].value("track", "") == "B";
        },
        20s))
        << labels.dump();
    if (labels.size() == 1u) EXPECT_GT(labels[0].value("opacity", 0.0), 0.0);
}

// After a restart that asked for the session back, its rows return one a
// frame under "Restoring session", the saved row opens and track B is back.
TEST_F(ViewportStartSettingsEndToEnd, TheLastSessionComesBackRowByRowWithItsTrackB) {
    std::vector<json> rows;
    for (const char* name : {"one.mp4", "two.mp4", "three.mp4"}) {
        std::filesystem::copy_file(work_ / "bars.mp4", work_ / name);
        rows.push_back({{"path", (work_ / name).string()}, {"is_video", true}});
    }
    const json settings = {
        {"last_session",
         {{"playlist", rows},
          {"current_index", 1},
          {"playhead", 5},
          {"track_b", {{"path", (work_ / "three.mp4").string()}, {"is_video", true}, {"ab_mode", true}}}}}};
    const std::filesystem::path updates = work_ / "profile" / "DovraneReview" / "updates";
    std::filesystem::create_directories(updates);
    std::filesystem::permissions(updates, std::filesystem::perms::owner_all);
    testsupport::WriteWholeFile(updates / "restore_session.txt", "restore_session=1 review_unsaved=0\n\n");
    auto player = testsupport::StartPlayerWithSettings(work_.Path(), settings);
    json status;
    ASSERT_TRUE(WaitFor(
        [&] {
            status = Status(*player);
            return status["playback"].value("currentPlaylistIdx", -1) == 1 &&
                   status["track_b"].value("path", "") == (work_ / "three.mp4").string();
        },
        60s))
        << status["playback"].dump() << status["track_b"].dump() << player->Log();
    EXPECT_NE(player->Log().find("[Session] resumed: 3 row(s), row 1 opened, row by row"), std::string::npos)
        << player->Log();
    player->Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

// A dropped file the player cannot open is named in "Unsupported Format".
TEST_F(ViewportPointerEndToEnd, ADroppedFileOfNoKnownKindIsNamedInUnsupportedFormat) {
    PlayerProcess* player = player_;
    testsupport::WriteWholeFile(work_ / "notes.txt", "not a picture");
    player->Ask({{"cmd", "drop"}, {"paths", {(work_ / "notes.txt").string()}}}, 20s);
    std::string words;
    EXPECT_TRUE(WaitFor(
        [&] {
            testsupport::Rgb8Picture screen;
            if (!testsupport::WaitForDrawnFrames(*player, 2) || !testsupport::GrabScreen(work_.Path(), screen))
                return false;
            const std::filesystem::path region = work_ / "question.ppm";
            const testsupport::Box middle{screen.width / 4, screen.height / 3, screen.width / 2, screen.height / 3};
            if (!testsupport::WriteEnlargedPart(screen, middle, 2, true, region)) return false;
            words = testsupport::ReadPictureText(region, "eng", testsupport::TextLayout::Block);
            return words.find("not supported") != std::string::npos && words.find("notes.txt") != std::string::npos;
        },
        30s))
        << words;
    // Its OK, along the question's foot at the left, puts it away; the
    // question was placed where it stands as its words were read.
    const auto question = [&] {
        const json order = Status(*player)["paint_over"]["display_order"];
        for (const json& window : order)
            if (window.value("name", "") == "Unsupported Format") return window["rect"];
        return json();
    };
    const json box = question();
    ASSERT_TRUE(box.is_array() && box.size() == 4) << Status(*player)["paint_over"].dump();
    const double left = box[0].get<double>(), bottom = box[3].get<double>();
    ASSERT_TRUE(
        testsupport::HoverAndClickCorners(*player, json::array({left + 12, bottom - 24, left + 100, bottom - 12})));
    EXPECT_TRUE(WaitFor([&] { return question().is_null(); }, 20s)) << "OK closes the question";
}

}  // namespace
