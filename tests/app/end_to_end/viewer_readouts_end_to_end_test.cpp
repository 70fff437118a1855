// What the viewer reads out about its picture in the running player: the
// pixel probe beside a resting pointer (on a reduced picture, the values of
// the full-size frame once the worker has read it), and the info bar that
// View › "Info Bar Under the Image" puts under the picture, the View menu's
// flip; and a short notice at the top right that goes by itself. The probe's
// readout stands clear of the windows over the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

json ReadoutsViewport(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["viewport"]; }

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// READOUTS_SHOTS=folder keeps screenshots of the readouts for a look.
void Shot(const std::string& name) {
    const char* folder = std::getenv("READOUTS_SHOTS");
    if (folder == nullptr) return;
    testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-i", std::getenv("DISPLAY"), "-frames:v",
                             "1", std::string(folder) + "/" + name + ".png"});
}

TEST(ViewerReadoutsEndToEnd, TheProbeReadsTheOriginalAndTheInfoBarNamesTheClip) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
    testsupport::TempDir dir;
    // White on the left half, black on the right: the probe's two words.
    const std::string movie = (dir.Path() / "halves.mp4").string();
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "color=c=white:s=320x240:r=24:d=2,pad=640:240:0:0:black", "-c:v", "libx264",
                                       "-pix_fmt", "yuv444p", "-qp", "0", movie}),
              0);
    auto player = testsupport::StartPlayerWithSettings(dir.Path(), json{{"info_bar_enabled", false}});
    AskOk(*player, {{"cmd", "open"}, {"path", movie}});
    AskOk(*player, {{"cmd", "pause"}});
    testsupport::PicturePlace place;
    ASSERT_TRUE(testsupport::AwaitPicturePlace(*player, place, 8.0, 3.0, 60s)) << player->Log();

    const auto probe = [&] { return ReadoutsViewport(*player)["pixel_probe"]; };
    const std::array<int, 2> white = place.At(0.25, 0.5);
    ASSERT_TRUE(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(white[0]), std::to_string(white[1])}) ==
                0);
    EXPECT_TRUE(WaitFor([&] { return EndsWith(probe().value("text", ""), "White (1.0)"); }, 20s)) << probe().dump();
    EXPECT_EQ(probe().value("original", ""), "idle") << "a full-size picture needs no second read";
    const std::array<int, 2> black = place.At(0.75, 0.5);
    ASSERT_TRUE(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(black[0]), std::to_string(black[1])}) ==
                0);
    EXPECT_TRUE(WaitFor([&] { return EndsWith(probe().value("text", ""), "Black (0.0)"); }, 20s)) << probe().dump();
    // At the picture's right edge, which here is the viewport's, the readout
    // stands left of the pointer, whole on the viewport.
    const std::array<int, 2> right_edge = place.At(0.99, 0.5);
    ASSERT_TRUE(testsupport::RunProgram(
                    {"xdotool", "mousemove", std::to_string(right_edge[0]), std::to_string(right_edge[1])}) == 0);
    const json picture_box = ReadoutsViewport(*player)["picture_rect"];
    const double picture_right = picture_box[0].get<double>() + picture_box[2].get<double>();
    json at_edge;
    EXPECT_TRUE(WaitFor(
        [&] {
            at_edge = probe();
            return at_edge.value("shown", false) && at_edge["rect"][2].get<double>() <= picture_right + 1.0 &&
                   at_edge["rect"][0].get<double>() < at_edge["rect"][2].get<double>();
        },
        20s))
        << at_edge.dump() << " right edge " << picture_right;

    // Half size by the user's own pick: the values are that picture's, and
    // no original is read for them (only the automatic scale is undone).
    AskOk(*player, {{"cmd", "set-proxy"}, {"proxy_idx", 1}});
    EXPECT_TRUE(WaitFor(
        [&] { return ReadoutsViewport(*player).value("info_line", "").find("proxy 1/2") != std::string::npos; }, 30s))
        << ReadoutsViewport(*player).dump();
    ASSERT_TRUE(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(white[0]), std::to_string(white[1])}) ==
                0);
    EXPECT_TRUE(WaitFor([&] { return probe().value("text", "").find("preview (1/2)") != std::string::npos; }, 20s))
        << probe().dump();
    EXPECT_EQ(probe().value("original", ""), "idle") << probe().dump();
    Shot("probe");

    ASSERT_TRUE(testsupport::ChooseMenuBarEntry(*player, "View", "Under"));
    const auto info_bar = [&] { return ReadoutsViewport(*player)["info_bar"]; };
    ASSERT_TRUE(WaitFor([&] { return info_bar().value("shown", false); }, 20s)) << info_bar().dump();
    EXPECT_NE(info_bar()["texts"][0].get<std::string>().find("halves"), std::string::npos) << info_bar().dump();
    Shot("bar");
    // At the picture's foot (pulled up over it when the window has no room
    // below), across the picture's width.
    const json rect = info_bar()["rect"], picture = ReadoutsViewport(*player)["picture_rect"];
    EXPECT_GT(rect[1].get<double>(), picture[1].get<double>() + picture[3].get<double>() * 0.5) << rect.dump();
    EXPECT_NEAR(rect[0].get<double>(), picture[0].get<double>(), 1.0) << rect.dump();

    ASSERT_TRUE(testsupport::ChooseMenuBarEntry(*player, "View", "Under"));
    EXPECT_TRUE(WaitFor([&] { return !info_bar().value("shown", true); }, 20s)) << info_bar().dump();

    // View › Flip Horizontal puts the black half on the left: the probe there reads it.
    ASSERT_TRUE(testsupport::ChooseMenuBarEntry(*player, "View", "Horizontal"));
    ASSERT_TRUE(WaitFor([&] { return ReadoutsViewport(*player).value("flip_h", false); }, 20s))
        << ReadoutsViewport(*player).dump();
    ASSERT_TRUE(
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(white[0] + 3), std::to_string(white[1])}) == 0);
    EXPECT_TRUE(WaitFor([&] { return probe().value("text", "").find("Black (0.0)") != std::string::npos; }, 20s))
        << "the half-size picture's values: " << probe().dump();

    // In the window a drawing tool is named on the info line, from the
    // picture's left edge; choosing no tool takes the banner away.
    const auto line = [&] { return ReadoutsViewport(*player)["info_line_state"]; };
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    ASSERT_TRUE(WaitFor([&] { return line().value("banner", "") == "PAINT MODE ACTIVE [Press Escape to exit]"; }, 20s))
        << line().dump();
    Shot("banner");
    const json drawn = line(), edge = ReadoutsViewport(*player)["picture_rect"];
    EXPECT_NEAR(drawn["box"][0].get<double>(), std::max(edge[0].get<double>(), 5.0), 6.0) << drawn.dump();
    // On its own opaque card, never straight on the picture (white here).
    {
        const json& box = drawn["box"];
        const auto window = testsupport::WindowBox();
        ASSERT_TRUE(window.has_value());
        testsupport::Rgb8Picture screen;
        // The banner stands at the line's left end: its first 150 pixels.
        int card = 0;
        const int left = box[0].get<int>(), right = std::min(left + 150, box[2].get<int>());
        const int area = (right - left) * (box[3].get<int>() - box[1].get<int>());
        EXPECT_TRUE(WaitFor(
            [&] {
                if (!testsupport::GrabScreen(dir.Path(), screen)) return false;
                card =
                    testsupport::CountPixelsNearIn(screen, window->x + left, window->y + box[1].get<int>(),
                                                   window->x + right, window->y + box[3].get<int>(), {14, 14, 16}, 4);
                return card * 2 > area;
            },
            20s))
            << card << " card pixels of " << area << " in " << box.dump();
    }
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "none"}});
    EXPECT_TRUE(WaitFor([&] { return line().value("banner", "x").empty(); }, 20s)) << line().dump();
    // A channel view is named there too, until the picture is whole again.
    AskOk(*player, {{"cmd", "set-channel"}, {"value", "A"}});
    EXPECT_TRUE(WaitFor([&] { return line().value("banner", "") == "Channel: Alpha"; }, 20s)) << line().dump();
    Shot("channel");
    AskOk(*player, {{"cmd", "set-channel"}, {"value", "RGBA"}});
    EXPECT_TRUE(WaitFor([&] { return line().value("banner", "x").empty(); }, 20s)) << line().dump();

    // A notice raised for a moment shows at the window's top right and goes.
    AskOk(*player, {{"cmd", "export-notes"}, {"output_dir", movie + "/notes"}});
    const auto toasts = [&] { return AskOk(*player, {{"cmd", "status"}})["toasts"]; };
    ASSERT_TRUE(WaitFor([&] { return toasts().value("shown", false); }, 20s)) << toasts().dump();
    Shot("toast");
    const json up = toasts();
    EXPECT_EQ(up["entries"][0]["text"].get<std::string>().rfind("The review export failed", 0), 0u) << up.dump();
    EXPECT_GT(up["rect"][2].get<double>(), 900.0) << "at the right: " << up.dump();
    EXPECT_TRUE(WaitFor([&] { return !toasts().value("shown", true); }, 20s)) << toasts().dump();

    AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

bool ReadoutOverlaps(const json& a, const json& b) {
    return a[0].get<double>() < b[2].get<double>() && b[0].get<double>() < a[2].get<double>() &&
           a[1].get<double>() < b[3].get<double>() && b[1].get<double>() < a[3].get<double>();
}

bool MovePointer(const testsupport::PicturePlace& place, double x, double y) {
    return testsupport::RunProgram({"xdotool", "mousemove", std::to_string(place.corner[0] + static_cast<int>(x)),
                                    std::to_string(place.corner[1] + static_cast<int>(y))}) == 0;
}

// A one-second 640x360 movie of one colour, lossless, in `dir`.
std::string SolidMovie(const std::filesystem::path& dir, const std::string& colour) {
    const std::string movie = (dir / (colour + ".mp4")).string();
    const int made = testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                              "color=c=" + colour + ":s=640x360:r=24:d=1", "-c:v", "libx264",
                                              "-pix_fmt", "yuv444p", "-qp", "0", movie});
    return made == 0 ? movie : std::string();
}

// The player paused in a window of `width` x `height`, once its picture shows.
bool PausedInWindowOf(PlayerProcess& player, int width, int height, testsupport::PicturePlace& place) {
    AskOk(player, {{"cmd", "pause"}});
    AskOk(player, {{"cmd", "set-window-size"}, {"width", width}, {"height", height}});
    return testsupport::AwaitPicturePlace(player, place, 16.0, 9.0, 60s);
}

// What a case sees of the player paused on a solid movie in a window of its
// display's size, once the picture shows.
struct SolidLook : testsupport::SizedPlayer {
    const testsupport::PicturePlace& place;
    std::filesystem::path work;  // the case's folder, for screen grabs
};

// Runs `look` at each checked size on a one-second movie of `colour`.
// Skips (as missing) without Xvfb, xdotool or one of `programs`.
void OnASolidMovieAtEachSize(const std::string& colour, const std::vector<std::string>& programs,
                             const std::function<void(SolidLook&)>& look) {
    std::vector<std::string> needed{"Xvfb", "xdotool"};
    needed.insert(needed.end(), programs.begin(), programs.end());
    for (const std::string& program : needed)
        if (testsupport::ShellOutput("command -v " + program).empty()) SKIP_MISSING() << "needs " << program;
    testsupport::TempDir dir;
    const std::string movie = SolidMovie(dir.Path(), colour);
    ASSERT_FALSE(movie.empty());
    testsupport::WithPlayerAtEachCheckedSize(
        {.homes = dir.Path(), .arguments = {movie}}, [&](testsupport::SizedPlayer& sized) {
            testsupport::PicturePlace place;
            ASSERT_TRUE(PausedInWindowOf(sized.player, sized.width, sized.height, place)) << sized.player.Log();
            SolidLook seen{sized, place, dir.Path()};
            look(seen);
        });
}

// The readout follows the pointer over the picture with no tool chosen, at
// both window sizes alike, and goes 3 s after the pointer last moved: a
// pointer left on the picture leaves it clear. Read off the screen too: the
// card stands beside the pointer while it moves and the grey is back after.
TEST(ViewerReadoutsEndToEnd, TheProbeFollowsThePointerAndGoesOnceItRests) {
    OnASolidMovieAtEachSize("0x808080", {}, [](SolidLook& look) {
        AskOk(look.player, {{"cmd", "set-tool"}, {"tool", "none"}});
        const auto probe = [&] { return ReadoutsViewport(look.player)["pixel_probe"]; };
        // Pixels right below the pointer's readout corner that are not the picture's grey.
        const auto card_pixels = [&](const std::array<int, 2>& at) {
            testsupport::Rgb8Picture screen;
            if (!testsupport::GrabScreen(look.work, screen)) return -1;
            int off_grey = 0;
            for (int y = at[1] + 18; y < at[1] + 50; ++y)
                for (int x = at[0] + 18; x < at[0] + 70; ++x)
                    if (std::abs(testsupport::ScreenPixelAt(screen, x, y)[0] - 128) > 40) ++off_grey;
            return off_grey;
        };
        // Swept across the picture, a step each couple of frames for longer
        // than a second and for at least a dozen steps (a loaded machine
        // draws few frames a second): the card keeps beside the moving pointer.
        int steps = 0, beside = 0, card_seen = 0;
        const auto sweep_started = std::chrono::steady_clock::now();
        for (; steps < 12 || std::chrono::steady_clock::now() - sweep_started < 2000ms; ++steps) {
            const std::array<int, 2> at = look.place.At(0.2 + 0.01 * (steps % 40), 0.4);
            ASSERT_TRUE(MovePointer(look.place, at[0] - look.place.corner[0], at[1] - look.place.corner[1]));
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 2));
            const json shown = probe();
            if (shown.value("shown", false) &&
                std::abs(shown["rect"][0].get<double>() - (at[0] - look.place.corner[0] + 15.0)) < 2.0)
                ++beside;
            if (steps % 10 == 5 && card_pixels(at) > 100) ++card_seen;
        }
        EXPECT_GE(beside * 2, steps) << beside << " of " << steps << " steps showed the values beside the pointer";
        EXPECT_GT(card_seen, 0) << "no card seen on screen beside the moving pointer";
        testsupport::KeepScreenGrab(look.work, "probe_following_" + look.size);
        const std::array<int, 2> rest = look.place.At(0.5, 0.4);
        EXPECT_TRUE(WaitFor([&] { return !probe().value("shown", true); }, 20s)) << probe().dump();
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 3));
        EXPECT_EQ(card_pixels(rest), 0) << "the readout stays over the picture under a resting pointer";
    });
}

// With the pointer just above the paint bar, and just above What's New by its
// right end, the readout that would stand below right of it takes another
// side: whole on the picture and under neither window, at both window sizes.
TEST(ViewerReadoutsEndToEnd, TheProbeReadoutKeepsClearOfTheWindowsOverThePicture) {
    OnASolidMovieAtEachSize("0x606060", {"tesseract"}, [](SolidLook& look) {
        const json picture = ReadoutsViewport(look.player)["picture_rect"];
        const json picture_box = {picture[0], picture[1], picture[0].get<double>() + picture[2].get<double>(),
                                  picture[1].get<double>() + picture[3].get<double>()};
        const auto probe = [&] { return ReadoutsViewport(look.player)["pixel_probe"]; };
        const auto readout_clear_of = [&](const json& window, const char* name) {
            json shown;
            const bool placed = WaitFor(
                [&] {
                    shown = probe();
                    return shown.value("shown", false);
                },
                20s);
            ASSERT_TRUE(placed) << shown.dump();
            const json& r = shown["rect"];
            EXPECT_FALSE(ReadoutOverlaps(r, window)) << "under " << name << ": " << r.dump() << " " << window.dump();
            EXPECT_TRUE(r[0].get<double>() >= picture_box[0].get<double>() - 1 &&
                        r[1].get<double>() >= picture_box[1].get<double>() - 1 &&
                        r[2].get<double>() <= picture_box[2].get<double>() + 1 &&
                        r[3].get<double>() <= picture_box[3].get<double>() + 1)
                << "off the picture: " << r.dump() << " " << picture_box.dump();
        };

        // The select tool brings the bar and leaves the picture hovered.
        AskOk(look.player, {{"cmd", "set-tool"}, {"tool", "select"}});
        const json bar =
            testsupport::SettledRect(look.player, [](json& status) { return status["paint_bar"]["rect"]; });
        ASSERT_TRUE(bar.is_array());
        ASSERT_TRUE(MovePointer(look.place, std::max(bar[0].get<double>(), picture_box[0].get<double>()) + 40,
                                bar[1].get<double>() - 40));
        readout_clear_of(bar, "the paint bar");
        testsupport::KeepScreenGrab(look.work, "probe_over_paint_bar_" + look.size);
        AskOk(look.player, {{"cmd", "set-tool"}, {"tool", "none"}});

        // Help › What's New..., where the bar and the release notes report them.
        ASSERT_TRUE(testsupport::HoverAndClickCorners(
            look.player, testsupport::SettledRect(
                             look.player, [](json& status) { return testsupport::MenuBarItemRect(status, "Help"); })));
        ASSERT_TRUE(testsupport::HoverAndClickCorners(
            look.player,
            testsupport::SettledRect(look.player, [](json& status) { return status["release_notes"]["menu_item"]; })));
        const json notes =
            testsupport::SettledRect(look.player, [](json& status) { return status["release_notes"]["window"]; });
        ASSERT_TRUE(notes.is_array());
        const double x = notes[2].get<double>() - 20, y = notes[1].get<double>() - 10;
        ASSERT_TRUE(x < picture_box[2].get<double>() && y > picture_box[1].get<double>())
            << "What's New's top right corner lies off the picture: " << notes.dump() << " " << picture_box.dump();
        ASSERT_TRUE(MovePointer(look.place, x, y));
        readout_clear_of(notes, "What's New");
        testsupport::KeepScreenGrab(look.work, "probe_by_whats_new_" + look.size);
    });
}

// Help › What's New... lies over the picture: the click that chooses it is
// the menu's, so no readout comes up where the pointer stays after it; once
// the pointer moves on the picture, the readout is back. Both window sizes.
TEST(ViewerReadoutsEndToEnd, AClickThatChoosesAMenuItemDoesNotReachThePicture) {
    OnASolidMovieAtEachSize("0xff00ff", {}, [](SolidLook& look) {
        const json picture = ReadoutsViewport(look.player)["picture_rect"];
        const auto probe = [&] { return ReadoutsViewport(look.player)["pixel_probe"]; };

        ASSERT_TRUE(testsupport::HoverAndClickCorners(
            look.player, testsupport::SettledRect(
                             look.player, [](json& status) { return testsupport::MenuBarItemRect(status, "Help"); })));
        const json item =
            testsupport::SettledRect(look.player, [](json& status) { return status["release_notes"]["menu_item"]; });
        ASSERT_TRUE(item.is_array()) << "no What's New item";
        const double x = (item[0].get<double>() + item[2].get<double>()) / 2;
        const double y = (item[1].get<double>() + item[3].get<double>()) / 2;
        ASSERT_TRUE(x > picture[0].get<double>() && y > picture[1].get<double>())
            << "the item lies off the picture: " << item.dump() << " " << picture.dump();
        ASSERT_TRUE(testsupport::HoverAndClickCorners(look.player, item));
        const json notes =
            testsupport::SettledRect(look.player, [](json& status) { return status["release_notes"]["window"]; });
        ASSERT_TRUE(notes.is_array()) << "What's New did not open";
        // A pointer at rest brings the readout after a second; give it more.
        json seen;
        EXPECT_FALSE(WaitFor(
            [&] {
                seen = probe();
                return seen.value("active", false) || seen.value("shown", false);
            },
            3s))
            << "the menu's click reached the picture: " << seen.dump();
        testsupport::KeepScreenGrab(look.work, "after_menu_click_" + look.size);

        // The pointer moved to a corner of the picture What's New leaves
        // uncovered reads again.
        bool moved = false;
        for (const auto& [u, v] : {std::pair{0.05, 0.95}, {0.95, 0.95}, {0.05, 0.1}, {0.95, 0.1}}) {
            const double px = picture[0].get<double>() + u * picture[2].get<double>();
            const double py = picture[1].get<double>() + v * picture[3].get<double>();
            if (ReadoutOverlaps(json{px, py, px + 1, py + 1}, notes)) continue;
            ASSERT_TRUE(MovePointer(look.place, px, py));
            moved = true;
            break;
        }
        ASSERT_TRUE(moved) << "What's New covers every corner of the picture: " << notes.dump();
        EXPECT_TRUE(WaitFor([&] { return probe().value("shown", false); }, 20s)) << probe().dump();
    });
}

// Opens the paused movie under the automatic scale, waits until it shows
// reduced, and rests the pointer on the picture's middle.
void RestOnAutomaticallyReducedMovie(PlayerProcess& player, uint16_t port, const std::string& movie, double aspect) {
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    AskOk(player, {{"cmd", "open"}, {"path", movie}});
    AskOk(player, {{"cmd", "pause"}});
    AskOk(player, {{"cmd", "set-proxy"}, {"proxy_idx", 4}});
    EXPECT_TRUE(WaitFor(
        [&] { return ReadoutsViewport(player).value("info_line", "").find("proxy 1/") != std::string::npos; }, 60s))
        << ReadoutsViewport(player).dump();
    testsupport::PicturePlace place;
    ASSERT_TRUE(testsupport::AwaitPicturePlace(player, place, aspect, 1.0, 60s)) << player.Log();
    const std::array<int, 2> middle = place.At(0.5, 0.5);
    ASSERT_TRUE(
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(middle[0]), std::to_string(middle[1])}) == 0);
}

// On a machine with 1 GB of RAM an 8192x8192 movie's original would not fit
// beside what the player already holds: the probe reads the reduced picture
// and says so, and no read is made.
TEST(ViewerReadoutsEndToEnd, AnOriginalThatWouldPassTheRamLimitIsNotRead) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
    testsupport::TempDir dir;
    const std::string movie = (dir.Path() / "large.mp4").string();
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "color=c=gray:s=8192x8192:r=4", "-frames:v", "1", "-c:v", "libx264", "-preset",
                                       "ultrafast", "-pix_fmt", "yuv420p", movie}),
              0);
    const std::filesystem::path profile = dir.Path() / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    std::ofstream(profile / "session_config.json") << json{{"info_bar_enabled", false}}.dump();
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)}, {"QJ_SIMULATED_RAM_GB=1"});
    RestOnAutomaticallyReducedMovie(player, port, movie, 1.0);
    if (HasFatalFailure()) return;
    const auto probe = [&] { return ReadoutsViewport(player)["pixel_probe"]; };
    EXPECT_TRUE(WaitFor([&] { return probe().value("original_refused", false); }, 30s)) << probe().dump();
    EXPECT_EQ(probe().value("original", ""), "idle") << probe().dump();
    EXPECT_TRUE(WaitFor([&] { return probe().value("text", "").find("preview (1/") != std::string::npos; }, 20s))
        << "the values are the reduced picture's: " << probe().dump();
    EXPECT_NE(player.Log().find("MB would pass the RAM limit"), std::string::npos) << player.Log();
    EXPECT_EQ(player.Log().find("[OriginalFrame] read "), std::string::npos) << "no original was read";
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// The automatic scale shows a 4K movie reduced to fit the viewer; the probe
// resting on it reads the frame's original, and playing drops it. A few
// frames serve: each one made, decoded and stripped at 4K is costly.
TEST(ViewerReadoutsEndToEnd, TheProbeReadsTheOriginalOfAnAutomaticallyReducedFrame) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
    testsupport::TempDir dir;
    const std::string movie = (dir.Path() / "wide.mp4").string();
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "color=c=white:s=3840x2160:r=24", "-frames:v", "6", "-c:v", "libx264", "-preset",
                                       "ultrafast", "-pix_fmt", "yuv444p", "-qp", "0", movie}),
              0);
    const std::filesystem::path profile = dir.Path() / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    std::ofstream(profile / "session_config.json") << json{{"info_bar_enabled", false}}.dump();
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    RestOnAutomaticallyReducedMovie(player, port, movie, 16.0 / 9.0);
    if (HasFatalFailure()) return;
    const auto probe = [&] { return ReadoutsViewport(player)["pixel_probe"]; };
    EXPECT_TRUE(WaitFor([&] { return probe().value("original", "") == "shown"; }, 30s)) << probe().dump();
    EXPECT_TRUE(WaitFor([&] { return EndsWith(probe().value("text", ""), "White (1.0)"); }, 20s))
        << "the original's values carry no preview note: " << probe().dump();
    const auto badge = [&] { return ReadoutsViewport(player)["scale_badge"]; };
    EXPECT_TRUE(WaitFor([&] { return badge().value("text", "") == "Probe: original"; }, 20s)) << badge().dump();
    EXPECT_EQ(badge().value("reason", ""), "pipette") << badge().dump();
    const std::string log = player.Log();
    EXPECT_NE(log.find("[OriginalFrame] reading the original of frame 0 of "), std::string::npos) << log;
    EXPECT_NE(log.find("[OriginalFrame] read "), std::string::npos) << log;
    EXPECT_NE(log.find("[OriginalFrame] the pipette reads the original, "), std::string::npos) << log;
    // The memory record tells the same from the pipette's, the badge's and the worker's side.
    const json smart = AskOk(player, {{"cmd", "status"}})["memory"]["smart"];
    EXPECT_TRUE(smart.value("pipette_reading", false)) << smart.dump();
    const json original = smart["original_frame"];
    EXPECT_EQ(original.value("state", ""), "shown") << original.dump();
    EXPECT_TRUE(EndsWith(original.value("clip", ""), "wide.mp4")) << original.dump();
    EXPECT_EQ(original.value("width", 0), 3840) << "the full-size frame: " << original.dump();
    EXPECT_GT(original.value("bytes", 0), 0) << original.dump();
    EXPECT_GE(original.value("read_ms", -1.0), 0.0) << original.dump();
    EXPECT_GE(original.value("shown_ms", -1.0), original.value("read_ms", 0.0)) << original.dump();
    EXPECT_GE(original.value("requests", 0), 1) << original.dump();
    EXPECT_TRUE(smart["original_reader"].value("alive", false)) << smart["original_reader"].dump();
    EXPECT_GE(smart["original_reader"].value("threads_started", 0), 1) << smart["original_reader"].dump();
    EXPECT_EQ(smart["pipette"].value("read_scale", 0.0), 1.0) << smart["pipette"].dump();
    EXPECT_FALSE(smart["pipette"].value("preview", true)) << smart["pipette"].dump();
    EXPECT_EQ(smart["pipette"]["rgb"][0], 1.0) << "white: " << smart["pipette"].dump();
    // Moved off the picture, the original stays for its frame.
    ASSERT_TRUE(testsupport::RestOnMenuBarEmptyMiddle(player));
    EXPECT_TRUE(WaitFor([&] { return !probe().value("active", true); }, 20s)) << probe().dump();
    EXPECT_EQ(probe().value("original", ""), "shown") << probe().dump();
    // Playing ends the request: the original is not held beside the cache.
    EXPECT_TRUE(probe().value("original_held", false)) << probe().dump();
    AskOk(player, {{"cmd", "play"}});
    EXPECT_TRUE(WaitFor([&] { return !probe().value("original_held", true); }, 20s)) << probe().dump();
    EXPECT_GE(probe().value("original_cancellations", 0), 1) << probe().dump();
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
