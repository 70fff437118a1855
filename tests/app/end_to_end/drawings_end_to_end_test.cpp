// Drawing on the picture in the running player, the way a reviewer does it
// with the mouse: brush lines, arrows, squares, circles and text show over
// the picture at once, undo and redo, and the drawings reach the autosave,
// come back when that playlist is loaded, and are in "screenshot" with
// "annotations": true.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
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

constexpr int kGrey = 128;  // the sample clip's colour

bool Xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return testsupport::RunProgram(arguments) == 0;
}

// Pixels of the grab inside the box that stand out from the grey picture.
int MarkedPixels(const testsupport::Rgb8Picture& picture, int x0, int y0, int x1, int y1) {
    int marked = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x) {
            const unsigned char* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            if (std::abs(p[0] - kGrey) + std::abs(p[1] - kGrey) + std::abs(p[2] - kGrey) > 60) ++marked;
        }
    return marked;
}

class DrawingsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(testsupport::CopyGreyTestClip(dir_ / "grey.mp4"));
    }

    std::unique_ptr<PlayerProcess> Start() {
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        auto player =
            std::make_unique<PlayerProcess>(dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)});
        EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
        return player;
    }

    json Status(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

    json FrameStrokes(PlayerProcess& player, const char* track = "a") {
        const json status = Status(player);
        return status.contains("annotations") ? status["annotations"][track]["strokes"] : json::array();
    }

    // Waits until the 4:3 picture is placed, and learns where it lies on the
    // display. A load or compare moves it a frame or more after the command
    // (the new picture arrives later) and the place before may be 4:3 too,
    // so the place is taken once it reads the same a few frames apart.
    void AwaitPicture(PlayerProcess& player) {
        testsupport::PicturePlace place, before;
        ASSERT_TRUE(WaitFor(
            [&] {
                before = place;
                testsupport::WaitForDrawnFrames(player, 3);
                return testsupport::AwaitPicturePlace(player, place, 4.0, 3.0, 60s) && place.rect == before.rect &&
                       place.corner == before.corner;
            },
            60s))
            << player.Log();
        rect_ = place.rect;
        corner_ = place.corner;
    }

    // The display point at picture fractions (u, v).
    std::array<int, 2> At(double u, double v) const { return testsupport::PicturePlace{rect_, corner_}.At(u, v); }

    // Every step waits for the player to have seen it: the press for the new
    // drawing, each move for the drawing's last point to change.
    // Moves the pointer and lets the player draw a frame that saw it.
    void PointerTo(PlayerProcess& player, std::array<int, 2> at) {
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(at[0]), std::to_string(at[1])}));
        Status(player);
    }

    void Drag(PlayerProcess& player, std::array<double, 2> from, std::array<double, 2> to, int steps,
              const char* track = "a") {
        const std::size_t before = FrameStrokes(player, track).size();
        const auto start = At(from[0], from[1]);
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(start[0]), std::to_string(start[1])}));
        ASSERT_TRUE(WaitFor([&] { return Status(player).is_object(); }, 20s));
        ASSERT_TRUE(Xdotool({"mousedown", "1"}));
        ASSERT_TRUE(WaitFor([&] { return FrameStrokes(player, track).size() == before + 1; }, 20s))
            << "no drawing on track " << track << " began: " << Status(player)["annotations"].dump() << "\n"
            << player.Log();
        for (int step = 1; step <= steps; ++step) {
            const json last = FrameStrokes(player, track).back()["last"];
            const double u = from[0] + (to[0] - from[0]) * step / steps, v = from[1] + (to[1] - from[1]) * step / steps;
            const auto point = At(u, v);
            ASSERT_TRUE(Xdotool({"mousemove", std::to_string(point[0]), std::to_string(point[1])}));
            ASSERT_TRUE(WaitFor([&] { return FrameStrokes(player, track).back()["last"] != last; }, 20s))
                << player.Log();
        }
        ASSERT_TRUE(Xdotool({"mouseup", "1"}));
        Status(player);  // a tick that saw the release before the next press
        Status(player);
    }

    // Rests the pointer in the viewer's dark margin right of the picture and
    // lets the player draw it there. A pointer resting on the picture brings
    // the pipette's readout a second later and takes it away three seconds
    // after, a box of thousands of pixels that stand out from the grey; and
    // whether it comes at all hangs on where the last drag ended (a point just
    // above the paint bar counts as over the bar).
    void RestPointerBesidePicture(PlayerProcess& player) {
        const json status = Status(player);
        double viewer_right = -1.0;
        for (const json& window : status["paint_over"]["display_order"])
            if (window.value("picture", false)) viewer_right = corner_[0] + window["rect"][2].get<double>();
        const auto right = At(1.0, 0.5);
        ASSERT_GT(viewer_right - right[0], 16.0) << "the viewer has a margin beside the 4:3 picture";
        PointerTo(player, {static_cast<int>((right[0] + viewer_right) / 2.0), right[1]});
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
        ASSERT_FALSE(Status(player)["viewport"]["pixel_probe"].value("shown", true)) << "no readout beside the picture";
    }

    // Marked pixels of the picture's upper part with the pointer beside the
    // picture, leaving out the floating paint bar where "status" reports it:
    // it lies over the viewer's foot, and how much of the picture it covers
    // depends on the viewer's height.
    int MarkedOnScreen(PlayerProcess& player) {
        RestPointerBesidePicture(player);
        if (::testing::Test::HasFatalFailure()) return -1;
        testsupport::Rgb8Picture screen;
        if (!testsupport::GrabScreen(dir_.Path(), screen)) return -1;
        const auto a = At(0.0, 0.0), b = At(1.0, 0.7);
        const int x0 = a[0] + 2, y0 = a[1] + 2, x1 = b[0] - 2, y1 = b[1] - 2;
        int marked = MarkedPixels(screen, x0, y0, x1, y1);
        // The paint bar and the info line's cards (the picture's size) lie
        // over the picture: what they cover is no drawing.
        const json status = Status(player);
        const json bar = status["paint_over"]["bar"]["rect"];
        const json line = status.value("/viewport/info_line_state/box"_json_pointer, json());
        // The cards reach a few pixels past the line's box.
        for (const auto& [over, grow] : {std::pair{bar, 0}, std::pair{line, 4}}) {
            if (!over.is_array() || over.size() < 4) continue;
            const int bx0 = corner_[0] + over[0].get<int>(), by0 = corner_[1] + over[1].get<int>();
            const int bx1 = corner_[0] + over[2].get<int>(), by1 = corner_[1] + over[3].get<int>();
            marked -= MarkedPixels(screen, std::max(x0, bx0 - grow), std::max(y0, by0 - grow), std::min(x1, bx1 + grow),
                                   std::min(y1, by1 + grow));
        }
        return marked;
    }

    // Where the floating paint bar begins, as a height of the picture (1 when
    // no bar is drawn): the bar lies over the viewer's foot and covers more of
    // the picture the lower the viewer is, so lines and counts keep above it.
    double PaintBarTop(PlayerProcess& player) {
        json bar;
        WaitFor([&] { return (bar = Status(player)["paint_over"]["bar"]).value("drawn", false); }, 10s);
        if (!bar["rect"].is_array() || rect_[3] <= 0.0) return 1.0;
        return (bar["rect"][1].get<double>() - rect_[1]) / rect_[3];
    }

    void Quit(PlayerProcess& player) {
        player.Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    testsupport::TempDir dir_;
    // A playlist of the grey clip with one drawing on each frame named.
    void WritePlaylist(const std::filesystem::path& path, const std::map<std::string, json>& drawings) {
        json annotations = json::object();
        for (const auto& [frame, stroke] : drawings) annotations[frame] = {{"strokes", {stroke}}};
        const json playlist = {
            {"current_idx", 0},
            {"playlist", {{{"path", (dir_ / "grey.mp4").string()}, {"is_video", true}, {"annotations", annotations}}}}};
        std::ofstream out(path);
        out << playlist.dump();
    }

    // Marked pixels in the band of rows around picture height v.
    int MarkedInBand(double v) {
        testsupport::Rgb8Picture screen;
        if (!testsupport::GrabScreen(dir_.Path(), screen)) return -1;
        const auto a = At(0.0, v - 0.05), b = At(1.0, v + 0.05);
        return MarkedPixels(screen, a[0] + 2, a[1], b[0] - 2, b[1]);
    }

    void SeekTo(PlayerProcess& player, int frame) {
        AskOk(player, {{"cmd", "seek"}, {"frame", frame}});
        ASSERT_TRUE(WaitFor([&] { return Status(player)["viewport"].value("frame_a", -1) == frame; }, 20s));
    }

    std::array<double, 4> rect_{};
    std::array<int, 2> corner_{};
};

// The paint bar itself (its place, grip, colour, value sliders and report):
// a suite of its own beside the drawing suite, so each stays under a minute.
class DrawingsPaintBarEndToEnd : public DrawingsEndToEnd {};

// Selecting and moving drawings, the pen, and the drawings under the view's
// turn, onion skin, proposals and the wipe: a suite of their own, so that
// neither suite of a player per case takes a minute.
class DrawingSelectionPenAndViewEndToEnd : public DrawingsEndToEnd {
protected:
    // grey.mp4 on A, a copy of it named `b_name` on B (also a playlist row
    // when `as_row`), compared in a wipe at the middle, with the brush.
    void CompareCopyInWipe(PlayerProcess& player, const std::string& b_name, bool as_row) {
        AskOk(player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
        AwaitPicture(player);
        const std::filesystem::path other = dir_ / b_name;
        std::filesystem::copy_file(dir_ / "grey.mp4", other, std::filesystem::copy_options::overwrite_existing);
        if (as_row) AskOk(player, {{"cmd", "playlist-add"}, {"path", other.string()}});
        AskOk(player, {{"cmd", "set-track-b"}, {"path", other.string()}});
        ASSERT_TRUE(WaitFor([&] { return Status(player)["track_b"].value("path", "") == other.string(); }, 30s))
            << Status(player)["track_b"].dump();
        AskOk(player, {{"cmd", "set-ab-mode"}, {"value", true}});
        AskOk(player, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
        AskOk(player, {{"cmd", "set-wipe"}, {"position", 0.5}, {"angle", 0}});
        // Comparing, the timeline gives track B a row: the picture moves up.
        AwaitPicture(player);
        AskOk(player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    }
};

// The strokes of frame 0 of the first row of a playlist file; empty when it has none.
json SavedStrokes(const std::filesystem::path& playlist) {
    std::ifstream in(playlist);
    const json saved = json::parse(in, nullptr, false);
    if (!saved.is_object() || !saved.contains("playlist") || !saved["playlist"].is_array() || saved["playlist"].empty())
        return json::array();
    const json& row = saved["playlist"][0];
    if (!row.contains("annotations") || !row["annotations"].contains("0")) return json::array();
    return row["annotations"]["0"].value("strokes", json::array());
}

std::vector<int> TypesOf(const json& strokes) {
    std::vector<int> types;
    for (const json& stroke : strokes) types.push_back(stroke["type"].get<int>());
    return types;
}

TEST_F(DrawingsEndToEnd, ReviewerDrawsUndoesAndFindsTheDrawingsSavedAndInScreenshots) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    int marked = -1;
    ASSERT_TRUE(WaitFor([&] { return (marked = MarkedOnScreen(*player)) >= 0 && marked < 400; }, 30s))
        << "the grey picture shows before anything is drawn: " << marked << " in " << rect_[0] << "," << rect_[1] << " "
        << rect_[2] << "x" << rect_[3] << " at " << corner_[0] << "," << corner_[1];

    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    Drag(*player, {0.1, 0.2}, {0.4, 0.3}, 6);
    const int unmarked = marked;
    // The thin line itself (about 150 by 2 pixels); the paint banner, which
    // counted here while it stood straight on the picture, is on its card.
    EXPECT_TRUE(WaitFor([&] { return (marked = MarkedOnScreen(*player)) > unmarked + 200; }, 20s))
        << "brush line shown: " << marked;

    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "arrow"}});
    Drag(*player, {0.6, 0.1}, {0.9, 0.4}, 3);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "rect"}});
    Drag(*player, {0.1, 0.35}, {0.3, 0.6}, 3);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "circle"}});
    Drag(*player, {0.5, 0.4}, {0.7, 0.6}, 3);
    const int brush_marked = marked;
    int shapes_marked = -1;
    EXPECT_TRUE(WaitFor([&] { return (shapes_marked = MarkedOnScreen(*player)) > brush_marked + 300; }, 20s))
        << "arrow, square and circle shown: " << shapes_marked << " against " << brush_marked;

    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "text"}});
    const auto anchor = At(0.05, 0.05);
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(anchor[0]), std::to_string(anchor[1])}));
    Status(*player);
    ASSERT_TRUE(Xdotool({"click", "1"}));
    ASSERT_TRUE(WaitFor([&] { return FrameStrokes(*player).size() == 5; }, 20s)) << player->Log();
    ASSERT_TRUE(Xdotool({"type", "--delay", "60", "OK"}));
    // The typed letters must reach the field in frames of their own before Return ends it.
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 4));
    // The field reports its caret each frame: after the two letters.
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["annotations"].value("text_caret", -9) == 2; }, 10s))
        << Status(*player)["annotations"].dump();
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    // Return ends the editing and commits the typed text once, which the autosave then holds.
    const std::filesystem::path autosave = dir_ / "profile" / "DovraneReview" / "autosave.qjl";
    EXPECT_TRUE(WaitFor(
        [&] { return SavedStrokes(autosave).size() == 5 && SavedStrokes(autosave)[4].value("text", "") == "OK"; }, 30s))
        << SavedStrokes(autosave).dump() << FrameStrokes(*player).dump() << player->Log();
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "none"}});
    EXPECT_EQ(TypesOf(FrameStrokes(*player)), (std::vector<int>{0, 2, 3, 3, 1}));
    EXPECT_EQ(Status(*player)["annotations"].value("text_caret", -9), -1) << "no text box is edited";

    // Undo takes the text back, redo brings it again.
    ASSERT_TRUE(testsupport::PressChord(*player, "ctrl+z"));
    EXPECT_TRUE(WaitFor([&] { return FrameStrokes(*player).size() == 4; }, 20s));
    ASSERT_TRUE(testsupport::PressChord(*player, "ctrl+y"));
    EXPECT_TRUE(WaitFor([&] { return FrameStrokes(*player).size() == 5; }, 20s)) << player->Log();

    // The screenshot carries the four drawn shapes and the text.
    const std::filesystem::path plain = dir_ / "plain.png", drawn = dir_ / "drawn.png";
    AskOk(*player, {{"cmd", "screenshot"}, {"output", plain.string()}, {"frame", 0}});
    const json answer =
        AskOk(*player, {{"cmd", "screenshot"}, {"output", drawn.string()}, {"frame", 0}, {"annotations", true}});
    EXPECT_EQ(answer.value("annotations", -1), 5);
    for (const auto& [path, least, most] : {std::tuple{plain, 0, 0}, std::tuple{drawn, 1000, 76800}}) {
        ASSERT_EQ(
            testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", path.string(), (dir_ / "shot.ppm").string()}),
            0);
        testsupport::Rgb8Picture shot;
        ASSERT_TRUE(testsupport::ReadPpm(dir_ / "shot.ppm", shot));
        const int marks = MarkedPixels(shot, 0, 0, shot.width, shot.height);
        EXPECT_GE(marks, least) << path;
        EXPECT_LE(marks, most) << path;
    }

    // The autosave holds the drawings in their stroke form; loading it brings them back.
    json saved;
    EXPECT_TRUE(WaitFor([&] { return (saved = SavedStrokes(autosave)).size() == 5; }, 30s))
        << saved.dump().substr(0, 2000);
    Quit(*player);
    std::filesystem::copy_file(autosave, dir_ / "kept.qjl", std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved[0].value("type", -1), 0);
    EXPECT_GT(saved[0].value("points", json::array()).size(), 3u);
    EXPECT_EQ(saved[3].value("shape_type", -1), 1);

    auto again = Start();
    AskOk(*again, {{"cmd", "load-playlist"}, {"path", (dir_ / "kept.qjl").string()}});
    EXPECT_TRUE(WaitFor(
        [&] {
            return TypesOf(FrameStrokes(*again)) == std::vector<int>{0, 2, 3, 3, 1};
        },
        30s))
        << again->Log();
    Quit(*again);
}

// The middle of the first block of pure red on the display (a paint bar swatch).
std::optional<std::array<int, 2>> RedSwatch(const testsupport::Rgb8Picture& screen) {
    auto red = [&](int x, int y) {
        const unsigned char* p = &screen.pixels[(static_cast<std::size_t>(y) * screen.width + x) * 3];
        return p[0] > 245 && p[1] < 10 && p[2] < 10;
    };
    for (int y = 0; y + 8 < screen.height; ++y)
        for (int x = 0; x + 8 < screen.width; ++x) {
            bool block = true;
            for (int dy = 0; dy < 8 && block; ++dy)
                for (int dx = 0; dx < 8 && block; ++dx) block = red(x + dx, y + dy);
            if (block) return std::array<int, 2>{x + 4, y + 4};
        }
    return std::nullopt;
}

// In a narrow window the bar's first row wraps, so every button of it stays
// inside the viewer (the end of the row was cut off before).
TEST_F(DrawingsPaintBarEndToEnd, ThePaintBarWrapsToStayInsideANarrowViewer) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-window-size"}, {"width", 860}, {"height", 640}});
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "select"}});
    json viewer, bar;
    const auto inside_viewer = [&] {
        const json windows = AskOk(*player, {{"cmd", "windows"}});
        viewer = nullptr;
        for (const json& view : windows["views"])
            if (view.value("view", "") == "viewport") viewer = view["rect"];
        bar = Status(*player)["paint_bar"];
        if (!viewer.is_object() || viewer.value("w", 0.0) > 700.0 || !bar.value("drawn", false)) return false;
        const double right = viewer.value("x", 0.0) + viewer.value("w", 0.0);
        bool hide = false, lasso = false;
        for (const json& item : bar["items"]) {
            if (item["rect"][2].get<double>() > right || !item.value("inside_bar", false)) return false;
            hide = hide || item["item"] == "drawings";
            lasso = lasso || item["item"] == "lasso";
        }
        return hide && lasso;
    };
    EXPECT_TRUE(WaitFor(inside_viewer, 20s)) << viewer.dump() << "\n" << bar.dump();
    Quit(*player);
}

// The bar takes the fullest of its forms that fits the room its viewer leaves
// it (the viewer's width less 10 pixels a side at scale 1): the tool buttons'
// names and the values' labels, then without the labels, then without both
// (the tool buttons show glyphs), then folded (the tools and the swatches
// behind a button each). What "status" says of the form is what the screen
// shows: the names and labels are read off it, and a bar said to fit keeps
// within its room. One that does not fit even so wraps its rows, so its
// controls stay inside the viewer.
TEST_F(DrawingsPaintBarEndToEnd, TheBarTakesTheFullestFormThatFitsItsRoom) {
    struct Case {
        const char* name;
        int width, height;  // a width of 0 fills the screen
        bool names, labels, fits;
        bool folded = false;
    };
    // The whole screen holds the full bar at 1280x720 and 1920x1080 alike;
    // even the least window holds the narrowest.
    const Case at_one[] = {
        {"the whole screen", 0, 0, true, true, true},        {"a wide window", 1240, 680, true, true, true},
        {"a middling window", 1100, 680, true, false, true}, {"a narrow window", 900, 600, false, false, true},
        {"the least window", 640, 600, false, false, true},
    };
    // The interface's fonts take a new size at the next start. At twice the
    // size the whole screen holds only the glyph form, a narrow window not
    // even the folded one.
    const Case at_two[] = {
        {"the whole screen at twice the size", 0, 0, false, false, true},
        {"a narrow window at twice the size", 900, 600, false, false, false, true},
    };
    std::unique_ptr<PlayerProcess> player;
    // Pixels of a status rectangle that stand apart from its top-left corner's colour.
    const auto InkedPixels = [&](const json& rect) {
        testsupport::Rgb8Picture screen;
        if (!testsupport::GrabScreen(dir_.Path(), screen)) return 0;
        const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*player);
        const int x0 = corner.x + static_cast<int>(rect[0].get<double>()) + 2;
        const int y0 = corner.y + static_cast<int>(rect[1].get<double>()) + 2;
        const int x1 = std::min(corner.x + static_cast<int>(rect[2].get<double>()) - 2, screen.width);
        const int y1 = std::min(corner.y + static_cast<int>(rect[3].get<double>()) - 2, screen.height);
        if (x0 < 0 || y0 < 0 || x0 >= x1 || y0 >= y1) return 0;
        const auto at = [&](int x, int y) {
            const unsigned char* p = &screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 3];
            return p[0] + p[1] + p[2];
        };
        int inked = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) inked += std::abs(at(x, y) - at(x0, y0)) > 60 ? 1 : 0;
        return inked;
    };
    const auto read_words = [&](const json& rect) {
        const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*player);
        const testsupport::Box shown{corner.x + static_cast<int>(rect[0].get<double>()),
                                     corner.y + static_cast<int>(rect[1].get<double>()),
                                     static_cast<int>(rect[2].get<double>() - rect[0].get<double>()),
                                     static_cast<int>(rect[3].get<double>() - rect[1].get<double>())};
        return testsupport::ReadScreenText(dir_.Path(), shown);
    };
    const auto check = [&](const Case& one, int percent) {
        SCOPED_TRACE(one.name);
        if (one.width == 0) testsupport::FillTheScreen(*player);
        else
            AskOk(*player, {{"cmd", "set-window-size"}, {"width", one.width}, {"height", one.height}});
        json bar, viewer, last;
        // The bar is read once it draws the same two frames running.
        ASSERT_TRUE(WaitFor(
            [&] {
                testsupport::WaitForDrawnFrames(*player, 3);
                last = bar;
                bar = Status(*player)["paint_bar"];
                viewer = nullptr;
                const json windows = AskOk(*player, {{"cmd", "windows"}});
                for (const json& view : windows["views"])
                    if (view.value("view", "") == "viewport") viewer = view["rect"];
                return bar.value("drawn", false) && viewer.is_object() && bar["rect"] == last["rect"];
            },
            30s))
            << bar.dump();
        testsupport::KeepScreenGrab(dir_.Path(), std::string("paint-bar-") + one.name);
        const double room = viewer.value("w", 0.0) - 2 * std::round(10.0 * percent / 100.0);
        const double width = bar["rect"][2].get<double>() - bar["rect"][0].get<double>();
        EXPECT_EQ(bar.value("tool_name_shown", !one.names), one.names);
        EXPECT_EQ(bar.value("labels_shown", !one.labels), one.labels);
        EXPECT_EQ(bar.value("fits", !one.fits), one.fits) << width << " in " << room;
        EXPECT_EQ(bar.value("folded", !one.folded), one.folded);
        if (one.fits) EXPECT_LE(width, room + 0.5);
        json brush, opacity;
        // Folded, the tools stand behind one button showing the brush in hand.
        const char* brush_button = one.folded ? "tools" : "brush";
        for (const json& item : bar["items"]) {
            EXPECT_LE(item["rect"][2].get<double>(), viewer.value("x", 0.0) + viewer.value("w", 0.0))
                << item["item"] << " leaves the viewer";
            if (item["item"] == brush_button) brush = item["rect"];
            if (item["item"] == "opacity") opacity = item["rect"];
        }
        ASSERT_TRUE(brush.is_array() && opacity.is_array()) << bar["items"].dump();
        const std::string tool = read_words(brush), value = read_words(opacity);
        EXPECT_EQ(tool.find("Brush") != std::string::npos, one.names) << "the brush button reads \"" << tool << "\"";
        EXPECT_EQ(value.find("Opacity") != std::string::npos, one.labels)
            << "the opacity item reads \"" << value << "\"";
        // Without its name the button shows its glyph: never one flat colour.
        EXPECT_GT(InkedPixels(brush), 10) << "the brush button is blank";
    };
    for (const int percent : {100, 200}) {
        player = Start();
        testsupport::FillTheScreen(*player);
        AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
        AwaitPicture(*player);
        AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
        if (percent == 100) {
            for (const Case& one : at_one) check(one, percent);
            AskOk(*player, {{"cmd", "set-ui-scale"}, {"percent", 200}});
        } else {
            for (const Case& one : at_two) check(one, percent);
        }
        Quit(*player);
    }
}

// A bar resting at its corner keeps to it when the window grows, instead of
// staying where the smaller window had its corner.
TEST_F(DrawingsPaintBarEndToEnd, TheBarAtItsCornerFollowsTheViewerWhenTheWindowGrows) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-window-size"}, {"width", 900}, {"height", 600}});
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    json place;
    const auto at_corner = [&] {
        place = Status(*player)["paint_bar"]["place"];
        return place.is_object() && !place.value("moved", true) && place["at"].size() == 2 &&
               place["default"].size() == 2 && place["default"][1].get<double>() > 0.0 &&
               std::abs(place["at"][0].get<double>() - place["default"][0].get<double>()) < 1.0 &&
               std::abs(place["at"][1].get<double>() - place["default"][1].get<double>()) < 1.0;
    };
    ASSERT_TRUE(WaitFor(at_corner, 20s)) << place.dump();
    const double small_corner_y = place["default"][1].get<double>();
    AskOk(*player, {{"cmd", "set-window-size"}, {"width", 1200}, {"height", 700}});
    EXPECT_TRUE(WaitFor([&] { return at_corner() && place["default"][1].get<double>() > small_corner_y + 50.0; }, 20s))
        << place.dump();
    Quit(*player);
}

// The viewer narrowed, first by a small window and then by the Media panel
// dragged wide: the bar keeps its corner of the viewer and takes its narrow
// form there, never lying over the panel beside it. Read off the screen: the
// panel's pixels left of the viewer are the same with the bar up and put away.
// A viewer of 512 pixels (the panel dragged to 60% of a 1280 screen) holds
// the narrowest form in its three rows: the bar does not wrap into more rows
// over the picture.
TEST(PaintBarPlaceEndToEnd, TheBarStaysAtItsCornerInsideANarrowedViewer) {
    testsupport::AtEachScreenSize(
        "paint_bar_grey.mp4", "color=c=0x808080:s=320x180:r=24:d=1", {"xdotool"},
        [](testsupport::ScreenSizeLook& look) {
            PlayerProcess& player = look.player;
            testsupport::PicturePlace place;
            ASSERT_TRUE(testsupport::AwaitPicturePlace(player, place, 16.0, 9.0, 60s)) << player.Log();
            AskOk(player, {{"cmd", "set-tool"}, {"tool", "brush"}});
            json viewer, bar, media;
            // Settled: the bar drawn at its corner, in the same place two reads running.
            const auto settled_at_corner = [&] {
                const json before = AskOk(player, {{"cmd", "status"}})["paint_bar"];
                testsupport::WaitForDrawnFrames(player, 3);
                bar = AskOk(player, {{"cmd", "status"}})["paint_bar"];
                const json windows = AskOk(player, {{"cmd", "windows"}});
                for (const json& view : windows["views"]) {
                    if (view.value("view", "") == "viewport") viewer = view["rect"];
                    if (view.value("view", "") == "media-session") media = view["rect"];
                }
                const json at = bar["place"]["at"], home = bar["place"]["default"];
                return bar.value("drawn", false) && bar["rect"] == before["rect"] && viewer.is_object() &&
                       at.size() == 2 && home.size() == 2 &&
                       std::abs(at[0].get<double>() - home[0].get<double>()) < 1.0 &&
                       std::abs(at[1].get<double>() - home[1].get<double>()) < 1.0;
            };
            const auto inside_viewer = [&] {
                const double left = viewer.value("x", 0.0), top = viewer.value("y", 0.0);
                return bar["rect"][0].get<double>() >= left && bar["rect"][1].get<double>() >= top &&
                       bar["rect"][2].get<double>() <= left + viewer.value("w", 0.0) &&
                       bar["rect"][3].get<double>() <= top + viewer.value("h", 0.0);
            };
            AskOk(player, {{"cmd", "set-window-size"}, {"width", 760}, {"height", 600}});
            ASSERT_TRUE(WaitFor(settled_at_corner, 20s)) << bar.dump() << viewer.dump();
            EXPECT_TRUE(inside_viewer()) << bar["rect"].dump() << " " << viewer.dump();
            AskOk(player, {{"cmd", "set-window-size"}, {"width", look.width}, {"height", look.height}});
            EXPECT_TRUE(WaitFor([&] { return settled_at_corner() && viewer.value("w", 0.0) > 700.0; }, 20s))
                << "the bar stayed where the small window had it: " << bar.dump() << viewer.dump();

            // The Media panel's edge dragged to the middle of the screen.
            const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(player);
            const int edge_x = corner.x + static_cast<int>(viewer.value("x", 0.0)) - 1;
            const int edge_y = corner.y + static_cast<int>(viewer.value("y", 0.0) + viewer.value("h", 0.0) / 2);
            const std::string y = std::to_string(edge_y), to = std::to_string(corner.x + look.width - 512);
            // Each step of the drag is seen by a drawn frame before the next.
            for (const std::vector<std::string>& step :
                 {std::vector<std::string>{"mousemove", std::to_string(edge_x), y},
                  {"mousedown", "1"},
                  {"mousemove", std::to_string(edge_x + 40), y},
                  {"mousemove", to, y},
                  {"mouseup", "1"},
                  {"mousemove", to, "5"}}) {
                std::vector<std::string> command{"xdotool"};
                command.insert(command.end(), step.begin(), step.end());
                ASSERT_EQ(testsupport::RunProgram(command), 0);
                ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
            }
            EXPECT_TRUE(WaitFor([&] { return settled_at_corner() && viewer.value("x", 0.0) > look.width / 2; }, 20s))
                << "the panel was not dragged wide, or the bar left its corner: " << bar.dump() << viewer.dump();
            EXPECT_TRUE(inside_viewer()) << bar["rect"].dump() << " " << viewer.dump();
            EXPECT_FALSE(bar.value("tool_name_shown", true)) << "the narrow viewer keeps the bar's full form";
            std::set<double> row_tops;
            for (const json& item : bar["items"]) row_tops.insert(item["rect"][1].get<double>());
            EXPECT_TRUE(bar.value("fits", false)) << "the narrowest form is wider than " << viewer.dump();
            EXPECT_EQ(row_tops.size(), 3u) << "the bar wrapped over the picture: " << bar["items"].dump();
            testsupport::KeepScreenGrab(look.work, "paint_bar_narrowed_viewer_" + look.size);

            // The panel's part beside the viewer, at the bar's height, with and without the bar.
            testsupport::Rgb8Picture with_bar, without_bar;
            ASSERT_TRUE(testsupport::GrabScreen(look.work, with_bar));
            AskOk(player, {{"cmd", "set-tool"}, {"tool", "none"}});
            ASSERT_TRUE(WaitFor(
                [&] {
                    return !AskOk(player, {{"cmd", "status"}})["paint_bar"].value("drawn", true);
                },
                20s));
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
            ASSERT_TRUE(testsupport::GrabScreen(look.work, without_bar));
            const int x1 = corner.x + static_cast<int>(viewer.value("x", 0.0)) - 2;
            int changed = 0;
            for (int y = corner.y + static_cast<int>(bar["rect"][1].get<double>());
                 y < corner.y + static_cast<int>(bar["rect"][3].get<double>()); ++y)
                for (int x = std::max(x1 - 300, corner.x); x < x1; ++x)
                    if (testsupport::ScreenPixelAt(with_bar, x, y) != testsupport::ScreenPixelAt(without_bar, x, y))
                        ++changed;
            EXPECT_EQ(changed, 0) << "the bar lies over the Media panel";
        });
}

// A viewer narrower than the bar's glyph form (the Media panel dragged wide)
// folds the bar's tools behind the tool in hand and its swatches behind the
// current colour: the bar keeps its three rows inside the viewer, every tool
// and colour is still a click away, and Escape closes an open list only. In a viewer too narrow even for
// that (the panel as wide as it goes) the rows wrap, and nothing of the bar
// passes the viewer's sides.
TEST(PaintBarPlaceEndToEnd, ABarTooWideForItsViewerFoldsItsToolsAndColours) {
    testsupport::AtEachScreenSize(
        "paint_bar_fold_grey.mp4", "color=c=0x808080:s=320x180:r=24:d=1", {"xdotool"},
        [](testsupport::ScreenSizeLook& look) {
            PlayerProcess& player = look.player;
            testsupport::PicturePlace place;
            ASSERT_TRUE(testsupport::AwaitPicturePlace(player, place, 16.0, 9.0, 60s)) << player.Log();
            AskOk(player, {{"cmd", "set-tool"}, {"tool", "brush"}});
            json viewer, bar;
            const auto read = [&] {
                const json windows = AskOk(player, {{"cmd", "windows"}});
                for (const json& view : windows["views"])
                    if (view.value("view", "") == "viewport") viewer = view["rect"];
                bar = AskOk(player, {{"cmd", "status"}})["paint_bar"];
                return viewer.is_object() && bar.value("drawn", false);
            };
            // Read once the bar draws alike two reads running.
            const auto settled = [&] {
                const json before = bar;
                testsupport::WaitForDrawnFrames(player, 3);
                return read() && bar["rect"] == before["rect"];
            };
            ASSERT_TRUE(WaitFor(read, 20s));
            const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(player);
            const double viewer_right = viewer.value("x", 0.0) + viewer.value("w", 0.0);
            // The Media panel's edge, at the viewer's left, dragged to `x` of the window.
            const auto drag_panel_edge_to = [&](int x) {
                const int edge_x = corner.x + static_cast<int>(viewer.value("x", 0.0)) - 1;
                const std::string y =
                    std::to_string(corner.y + static_cast<int>(viewer.value("y", 0.0) + viewer.value("h", 0.0) / 2));
                for (const std::vector<std::string>& step :
                     {std::vector<std::string>{"mousemove", std::to_string(edge_x), y},
                      {"mousedown", "1"},
                      {"mousemove", std::to_string(edge_x + 40), y},
                      {"mousemove", std::to_string(corner.x + x), y},
                      {"mouseup", "1"},
                      {"mousemove", std::to_string(corner.x + look.width / 2), "5"}}) {
                    std::vector<std::string> command{"xdotool"};
                    command.insert(command.end(), step.begin(), step.end());
                    ASSERT_EQ(testsupport::RunProgram(command), 0);
                    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
                }
            };
            const auto within_viewer_sides = [&](const json& rect) {
                return rect[0].get<double>() >= viewer.value("x", 0.0) && rect[2].get<double>() <= viewer_right;
            };
            const auto click_item = [&](const std::string& name) {
                for (const json& item : bar["items"])
                    if (item["item"] == name) {
                        const json& r = item["rect"];
                        testsupport::HoverAndClick(
                            player, corner.x + static_cast<int>((r[0].get<double>() + r[2].get<double>()) / 2),
                            corner.y + static_cast<int>((r[1].get<double>() + r[3].get<double>()) / 2));
                        return true;
                    }
                return false;
            };

            drag_panel_edge_to(static_cast<int>(viewer_right) - 420);
            ASSERT_TRUE(WaitFor([&] { return settled() && viewer.value("w", 0.0) < 440.0; }, 20s)) << viewer.dump();
            testsupport::KeepScreenGrab(look.work, "paint_bar_folded_" + look.size);
            EXPECT_TRUE(bar.value("folded", false)) << bar.dump();
            EXPECT_TRUE(bar.value("fits", false)) << "the folded bar is wider than " << viewer.dump();
            EXPECT_TRUE(within_viewer_sides(bar["rect"])) << bar["rect"].dump() << " " << viewer.dump();
            std::set<double> row_tops;
            for (const json& item : bar["items"]) row_tops.insert(item["rect"][1].get<double>());
            EXPECT_EQ(row_tops.size(), 3u) << "the bar wrapped over the picture: " << bar["items"].dump();
            // Escape closes an open list and nothing more: the brush stays in hand.
            for (const char* list : {"tools", "color"}) {
                ASSERT_TRUE(click_item(list)) << bar["items"].dump();
                ASSERT_TRUE(WaitFor([&] { return read() && bar["popovers"] == json({list}); }, 20s)) << bar.dump();
                ASSERT_EQ(testsupport::RunProgram({"xdotool", "key", "Escape"}), 0);
                EXPECT_TRUE(WaitFor([&] { return read() && bar["popovers"].empty(); }, 20s)) << list << bar.dump();
                EXPECT_EQ(bar.value("tool", ""), "Draw") << "Escape over the " << list << " list put the brush down";
            }
            // The folded tool box names the tool in hand in its tooltip and says when its list is open.
            const auto tool_box = [&] { return AskOk(player, {{"cmd", "status"}})["paint_over"]["tool_box"]; };
            json box;
            for (const json& item : bar["items"])
                if (item["item"] == "tools") {
                    const json& r = item["rect"];
                    ASSERT_EQ(
                        testsupport::RunProgram(
                            {"xdotool", "mousemove",
                             std::to_string(corner.x + static_cast<int>((r[0].get<double>() + r[2].get<double>()) / 2)),
                             std::to_string(corner.y +
                                            static_cast<int>((r[1].get<double>() + r[3].get<double>()) / 2))}),
                        0);
                }
            EXPECT_TRUE(WaitFor([&] { return (box = tool_box())["tooltip"] == "Brush: click for the tools"; }, 20s))
                << box.dump();
            EXPECT_FALSE(box.value("list_open", true)) << box.dump();
            // Every tool and colour a click away: the arrow from the tool list, yellow from the palette.
            ASSERT_TRUE(click_item("tools")) << bar["items"].dump();
            ASSERT_TRUE(WaitFor([&] { return read() && bar["popovers"] == json({"tools"}); }, 20s)) << bar.dump();
            EXPECT_TRUE(WaitFor([&] { return (box = tool_box()).value("list_open", false); }, 20s)) << box.dump();
            ASSERT_TRUE(click_item("arrow")) << bar["items"].dump();
            EXPECT_TRUE(WaitFor([&] { return read() && bar.value("tool", "") == "Arrow"; }, 20s)) << bar.dump();
            ASSERT_TRUE(click_item("color")) << bar["items"].dump();
            ASSERT_TRUE(WaitFor([&] { return read() && bar["list_swatches"].size() == 9; }, 20s)) << bar.dump();
            for (const json& swatch : bar["list_swatches"])
                if (swatch["label"] == "yellow") {
                    const json& r = swatch["rect"];
                    testsupport::HoverAndClick(
                        player, corner.x + static_cast<int>((r[0].get<double>() + r[2].get<double>()) / 2),
                        corner.y + static_cast<int>((r[1].get<double>() + r[3].get<double>()) / 2));
                }
            // A colour taken closes the palette.
            EXPECT_TRUE(WaitFor(
                [&] {
                    return read() && bar["color"] == json({1.0, 1.0, 0.0, 1.0}) && bar["popovers"].empty();
                },
                20s))
                << bar.dump();

            // The panel as wide as it goes.
            drag_panel_edge_to(look.width - 20);
            ASSERT_TRUE(WaitFor([&] { return settled() && viewer.value("w", 0.0) < 300.0; }, 20s)) << viewer.dump();
            testsupport::KeepScreenGrab(look.work, "paint_bar_wrapped_" + look.size);
            EXPECT_TRUE(within_viewer_sides(bar["rect"])) << bar["rect"].dump() << " " << viewer.dump();
            for (const json& item : bar["items"])
                EXPECT_TRUE(within_viewer_sides(item["rect"])) << item.dump() << " leaves " << viewer.dump();
        });
}

// The grip at the bar's left drags the bar; a plain click does not move it,
// and a double-click sends it back to its place.
TEST_F(DrawingsPaintBarEndToEnd, ThePaintBarsGripMovesItAndADoubleClickBringsItBack) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    json bar;
    // Read once the bar stands at its home place, where it first appears.
    ASSERT_TRUE(WaitFor(
        [&] {
            bar = Status(*player)["paint_bar"];
            return bar["grip"].value("drawn", false) && bar["place"]["at"] == bar["place"]["default"];
        },
        20s))
        << bar.dump();
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    const json grip = bar["grip"]["rect"];
    const int gx = window->x + static_cast<int>((grip[0].get<double>() + grip[2].get<double>()) / 2);
    const int gy = window->y + static_cast<int>((grip[1].get<double>() + grip[3].get<double>()) / 2);
    const json home = bar["place"]["at"];
    PointerTo(*player, {gx, gy});
    ASSERT_TRUE(WaitFor([&] { return Status(*player)["paint_bar"]["grip"].value("hovered", false); }, 20s));
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    Status(*player);
    // The full bar leaves the 1280 screen's viewer some 38 pixels to its right.
    PointerTo(*player, {gx + 15, gy - 30});
    PointerTo(*player, {gx + 30, gy - 60});
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["paint_bar"]["grip"].value("dragging", false); }, 20s));
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    EXPECT_TRUE(WaitFor(
        [&] {
            bar = Status(*player)["paint_bar"];
            return bar["place"].value("moved", false) && !bar["grip"].value("dragging", true) &&
                   bar["place"]["at"] == json::array({home[0].get<double>() + 30, home[1].get<double>() - 60});
        },
        20s))
        << home.dump() << " " << bar["place"].dump();

    const json moved_grip = bar["grip"]["rect"];
    const int mx = window->x + static_cast<int>((moved_grip[0].get<double>() + moved_grip[2].get<double>()) / 2);
    const int my = window->y + static_cast<int>((moved_grip[1].get<double>() + moved_grip[3].get<double>()) / 2);
    PointerTo(*player, {mx, my});
    // A user's quick double-click, sent as one: the player times each press by
    // its event, so a slow frame between them must not split the pair, while a
    // round trip to the player between the clicks would make them seconds apart.
    ASSERT_TRUE(Xdotool({"click", "--repeat", "2", "--delay", "60", "1"}));
    EXPECT_TRUE(WaitFor(
        [&] {
            bar = Status(*player)["paint_bar"];
            return !bar["place"].value("moved", true) && bar["place"]["at"] == home;
        },
        20s))
        << home.dump() << " " << bar["place"].dump() << " " << Status(*player)["redraw"]["pointer_input"].dump();

    // A press and release without a move leaves the bar where it is.
    PointerTo(*player, {gx, gy});
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    Status(*player);
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    Status(*player);
    bar = Status(*player)["paint_bar"];
    EXPECT_FALSE(bar["place"].value("moved", true)) << "a click without a move";
    EXPECT_EQ(bar["place"]["at"], home);
    Quit(*player);
}

// At the Essential level the toolbar holds the tools and the bar shrinks to
// a row under it: the settings only while a drawing tool is in hand.
TEST_F(DrawingsPaintBarEndToEnd, TheEssentialLevelShowsTheBarsRowUnderItsToolbar) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    // Read once it stands under the toolbar, which comes a few frames later.
    json bar, toolbar;
    ASSERT_TRUE(WaitFor(
        [&] {
            json status = Status(*player);
            bar = status["paint_bar"];
            const json essential = status["ui_level_ui"]["essential"];
            const json shown = essential.is_object() ? essential.value("toolbar", json()) : json();
            toolbar = shown.is_object() ? shown.value("bar", json()) : json();
            return bar["essential_row"].is_object() && bar["essential_row"].contains("size") && toolbar.is_array() &&
                   bar["essential_row"]["size"][1].get<double>() > toolbar[3].get<double>();
        },
        20s))
        << bar.dump() << toolbar.dump();
    const json row = bar["essential_row"];
    for (const char* item :
         {"size", "opacity", "softness", "hold", "onion", "undo", "redo", "clear", "drawings", "presets"})
        EXPECT_TRUE(row.contains(item)) << item << " " << row.dump();
    EXPECT_FALSE(row.contains("brush")) << "the toolbar has the tools";
    EXPECT_FALSE(bar.value("drawn", true)) << "no floating bar beside the row";
    EXPECT_TRUE(bar["history"].is_object()) << bar.dump();

    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    // The row follows the toolbar, which may still settle: the pointer rests
    // on Hide once the button stays where it was read.
    json hide;
    ASSERT_TRUE(WaitFor(
        [&] {
            hide = Status(*player)["paint_bar"]["essential_row"]["drawings"];
            if (!hide.is_array()) return false;
            PointerTo(*player, {window->x + static_cast<int>((hide[0].get<double>() + hide[2].get<double>()) / 2),
                                window->y + static_cast<int>((hide[1].get<double>() + hide[3].get<double>()) / 2)});
            return Status(*player)["paint_bar"]["essential_row"]["drawings"] == hide &&
                   AskOk(*player, {{"cmd", "windows"}})["hovered"].value("window", "") == "Paint Tools Essential Row";
        },
        20s))
        << hide.dump();
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    Status(*player);
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    EXPECT_TRUE(WaitFor([&] { return !Status(*player)["paint_bar"].value("drawings_shown", true); }, 20s))
        << Status(*player)["paint_bar"]["essential_row"].dump() << " " << hide.dump() << " " << window->x << ","
        << window->y << " " << AskOk(*player, {{"cmd", "windows"}})["hovered"].dump();

    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "select"}});
    EXPECT_TRUE(WaitFor(
        [&] {
            bar = Status(*player)["paint_bar"];
            return bar["essential_row"].is_object() && bar["essential_row"].contains("lasso") &&
                   !bar["essential_row"].contains("size");
        },
        20s))
        << bar.dump();
    Quit(*player);
}

TEST_F(DrawingsPaintBarEndToEnd, ThePaintBarsColourIsKeptAcrossARestart) {
    const std::filesystem::path settings = dir_ / "profile" / "DovraneReview" / "session_config.json";
    const std::filesystem::path autosave = dir_ / "profile" / "DovraneReview" / "autosave.qjl";
    auto draw_one = [&](PlayerProcess& player) {
        AskOk(player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
        AwaitPicture(player);
        AskOk(player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    };
    {
        auto player = Start();
        draw_one(*player);
        std::optional<std::array<int, 2>> swatch;
        ASSERT_TRUE(WaitFor(
            [&] {
                testsupport::Rgb8Picture screen;
                return testsupport::GrabScreen(dir_.Path(), screen) && (swatch = RedSwatch(screen)).has_value();
            },
            20s))
            << "the paint bar shows its red swatch";
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string((*swatch)[0]), std::to_string((*swatch)[1])}));
        Status(*player);
        ASSERT_TRUE(Xdotool({"click", "1"}));
        json tools;
        EXPECT_TRUE(WaitFor(
            [&] {
                std::ifstream in(settings);
                const json saved = json::parse(in, nullptr, false);
                tools = saved.is_object() ? saved.value("paint_tools", json::object()) : json::object();
                return tools.contains("draw") &&
                       tools["draw"].value("color", json::array()) == json({1.0, 0.0, 0.0, 1.0});
            },
            30s))
            << "the red brush is in the settings file: " << tools.dump();
        Drag(*player, {0.2, 0.5}, {0.6, 0.5}, 3);
        EXPECT_TRUE(WaitFor([&] { return SavedStrokes(autosave).size() == 1; }, 30s));
        EXPECT_EQ(SavedStrokes(autosave)[0].value("color", json::array()), json({1.0, 0.0, 0.0, 1.0}));
        Quit(*player);
    }
    std::filesystem::remove(autosave);
    auto again = Start();
    draw_one(*again);
    AskOk(*again, {{"cmd", "playlist-clear"}});
    AskOk(*again, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*again);
    ASSERT_LT(0.45, PaintBarTop(*again)) << "the line is drawn above the paint bar";
    Drag(*again, {0.2, 0.4}, {0.6, 0.4}, 3);
    json strokes;
    EXPECT_TRUE(WaitFor([&] { return (strokes = SavedStrokes(autosave)).size() == 1; }, 30s)) << strokes.dump();
    if (strokes.size() == 1) EXPECT_EQ(strokes[0].value("color", json::array()), json({1.0, 0.0, 0.0, 1.0}));
    Quit(*again);
}

// A red line across the picture at height v, 40 plate units thick.
json ThickLine(double v, int hold = 1) {
    return {{"points", {{{"x", 0.1}, {"y", v}}, {{"x", 0.9}, {"y", v}}}},
            {"color", {1.0, 0.0, 0.0, 1.0}},
            {"size", 40},
            {"type", 0},
            {"hold", hold}};
}

TEST_F(DrawingsEndToEnd, HeldDrawingsStayOnTheFramesTheirHoldCovers) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    // A playlist whose frame 2 holds a thick line for three frames.
    WritePlaylist(dir_ / "held.qjl", {{"2", ThickLine(0.5, 3)}});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "held.qjl").string()}});
    AwaitPicture(*player);
    for (const auto& [frame, shown] : std::vector<std::pair<int, bool>>{{1, false}, {2, true}, {4, true}, {5, false}}) {
        AskOk(*player, {{"cmd", "seek"}, {"frame", frame}});
        ASSERT_TRUE(WaitFor([&] { return Status(*player)["viewport"].value("frame_a", -1) == frame; }, 20s));
        int marked = -1;
        EXPECT_TRUE(WaitFor([&] { return ((marked = MarkedOnScreen(*player)) > 2000) == shown; }, 20s))
            << "frame " << frame << ": " << marked << " marked pixels";
        // Only frames after the drawing's own show it as held over.
        const json hold = Status(*player)["paint_over"]["hold"];
        EXPECT_EQ(hold["drawn"], json::array({frame == 4 ? 1 : 0, 0})) << "frame " << frame << ": " << hold.dump();
        EXPECT_EQ(hold["held_frames"][0], 1);
        EXPECT_GT(hold.value("index_builds", 0), 0);
    }
    EXPECT_EQ(Status(*player)["paint_over"]["masks"].value("warmed_total", -1), 0) << "nothing is warmed while paused";

    // Playing, the drawings of the frames about to come get their textures ahead.
    WritePlaylist(dir_ / "ahead.qjl", {{"7", ThickLine(0.2)}, {"8", ThickLine(0.4)}, {"9", ThickLine(0.6)}});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "ahead.qjl").string()}});
    AwaitPicture(*player);
    SeekTo(*player, 3);
    AskOk(*player, {{"cmd", "play"}});
    json masks;
    EXPECT_TRUE(
        WaitFor([&] { return (masks = Status(*player)["paint_over"]["masks"]).value("warmed_total", 0) > 0; }, 20s))
        << masks.dump();
    AskOk(*player, {{"cmd", "pause"}});
    Quit(*player);
}

TEST_F(DrawingSelectionPenAndViewEndToEnd, SelectedDrawingsMoveScaleAndDelete) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "rect"}});
    Drag(*player, {0.2, 0.2}, {0.4, 0.4}, 2);
    // The finished square is rastered once; the still frame that shows it builds nothing more.
    json masks;
    EXPECT_TRUE(WaitFor(
        [&] {
            masks = Status(*player)["paint_over"]["masks"];
            return masks.value("built_total", 0) >= 1 && masks.value("kept", 0) >= 1 &&
                   masks.value("built_last_frame", -1) == 0;
        },
        20s))
        << masks.dump();
    EXPECT_GE(masks.value("kept_for_notes", 0), 1) << "the square on screen: " << masks.dump();
    // Each redraw of the still frame takes the square from the layer cache.
    const int64_t hits = masks.value("hits_total", int64_t{0});
    const int64_t built = masks.value("built_total", int64_t{0});
    EXPECT_TRUE(WaitFor(
        [&] {
            masks = Status(*player)["paint_over"]["masks"];
            return masks.value("hits_total", int64_t{0}) > hits;
        },
        20s))
        << masks.dump();
    EXPECT_EQ(masks.value("built_total", int64_t{0}), built) << "the still frame is not rasterised again";
    // The square was drawn through textures while it grew: one start, a drag that changed it.
    const json live = masks["live"];
    EXPECT_FALSE(live.value("active", true)) << live.dump();
    EXPECT_EQ(live.value("starts", 0), 1) << live.dump();
    EXPECT_GE(live.value("updates", 0), 1) << live.dump();
    EXPECT_GT(live.value("uploaded_px_total", 0), 0) << live.dump();
    EXPECT_EQ(live.value("uploaded_px_last", 0), live.value("w", 0) * live.value("h", 0)) << live.dump();
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "select"}});

    // Press on the square's left side and drag: every step must reach the drawing.
    auto select_drag = [&](std::array<double, 2> from, std::array<double, 2> to, const char* changes) {
        const auto start = At(from[0], from[1]), end = At(to[0], to[1]);
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(start[0]), std::to_string(start[1])}));
        Status(*player);
        ASSERT_TRUE(Xdotool({"mousedown", "1"}));
        Status(*player);
        const json before = FrameStrokes(*player)[0][changes];
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(end[0]), std::to_string(end[1])}));
        EXPECT_TRUE(WaitFor([&] { return FrameStrokes(*player)[0][changes] != before; }, 20s)) << player->Log();
        ASSERT_TRUE(Xdotool({"mouseup", "1"}));
        Status(*player);
        Status(*player);
    };
    select_drag({0.2, 0.3}, {0.3, 0.4}, "first");
    json press = Status(*player)["paint_over"]["selection"]["last_press"];
    EXPECT_EQ(press.value("press", ""), "pick") << press.dump();
    EXPECT_EQ(press.value("hit", -1), 0) << press.dump();
    EXPECT_EQ(press.value("strokes", 0), 1) << press.dump();
    EXPECT_EQ(press.value("image_frame", -1), 0) << press.dump();
    json square = FrameStrokes(*player)[0];
    EXPECT_NEAR(square["first"][0].get<double>(), 0.3, 0.01);
    EXPECT_NEAR(square["first"][1].get<double>(), 0.3, 0.01);
    EXPECT_NEAR(square["last"][0].get<double>(), 0.5, 0.01) << "moved whole";

    // The bottom-right handle scales about the top-left corner, a little: at
    // 1280 x 720 the square's copy below stays clear of the paint bar's corner.
    select_drag({0.5, 0.5}, {0.55, 0.55}, "last");
    press = Status(*player)["paint_over"]["selection"]["last_press"];
    EXPECT_EQ(press.value("press", ""), "scale") << press.dump();
    EXPECT_EQ(press.value("handle", ""), "bottom_right") << press.dump();
    square = FrameStrokes(*player)[0];
    EXPECT_GT(square["last"][0].get<double>(), 0.53);
    EXPECT_NEAR(square["first"][0].get<double>(), 0.3, 0.01) << "the far corner stays";

    ASSERT_TRUE(Xdotool({"key", "Delete"}));
    EXPECT_TRUE(WaitFor([&] { return FrameStrokes(*player).empty(); }, 20s));
    EXPECT_EQ(Status(*player)["paint_over"]["selection"]["let_go"].value("why", ""), "deleted");
    ASSERT_TRUE(testsupport::PressChord(*player, "ctrl+z"));
    EXPECT_TRUE(WaitFor([&] { return FrameStrokes(*player).size() == 1; }, 20s));

    // Copy and paste make a second square, selected; the nudge keys move only it.
    // Each shortcut is read in frames of its own (a loaded machine draws slowly).
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    ASSERT_TRUE(testsupport::PressChord(*player, "ctrl+c"));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    ASSERT_TRUE(testsupport::PressChord(*player, "ctrl+v"));
    ASSERT_TRUE(WaitFor([&] { return FrameStrokes(*player).size() == 2; }, 20s));
    const json pasted = FrameStrokes(*player)[1]["first"];
    EXPECT_EQ(pasted, FrameStrokes(*player)[0]["first"]);
    // The floating paint bar stays clear of the new selection's box: beside
    // it where a side holds the bar, else where it was.
    json bar_rect, box;
    const auto beside = [&] {
        const json over = Status(*player)["paint_over"];
        bar_rect = over["bar"]["rect"];
        box = over["selection"]["box"];
        if (!bar_rect.is_array() || !box.is_array()) return false;
        const double b[4] = {bar_rect[0], bar_rect[1], bar_rect[2], bar_rect[3]};
        const double s[4] = {box[0], box[1], box[2], box[3]};
        const bool apart = b[2] <= s[0] || b[0] >= s[2] || b[3] <= s[1] || b[1] >= s[3];
        const double gap = std::max({s[0] - b[2], b[0] - s[2], s[1] - b[3], b[1] - s[3]});
        return apart && gap < 80.0;
    };
    EXPECT_TRUE(WaitFor(beside, 20s)) << "bar " << bar_rect.dump() << " selection " << box.dump();
    ASSERT_TRUE(testsupport::PressChord(*player, "alt+Right"));
    EXPECT_TRUE(
        WaitFor([&] { return FrameStrokes(*player)[1]["first"][0].get<double>() > pasted[0].get<double>(); }, 20s));
    EXPECT_EQ(FrameStrokes(*player)[0]["first"], pasted) << "the copied square stays";
    const json selection = Status(*player)["paint_over"]["selection"];
    EXPECT_EQ(selection.value("nudges", 0), 1) << selection.dump();
    EXPECT_TRUE(selection.value("keys_answer", false)) << "the select tool's keys listen";
    EXPECT_FALSE(selection.value("pivot_custom", true));

    // Escape first lets go of the selection, then closes the select bar; the drawings stay.
    auto escape_taken_for = [&] { return Status(*player)["paint_over"]["escape"].value("taken_for", ""); };
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    EXPECT_TRUE(WaitFor([&] { return escape_taken_for() == "selection"; }, 20s))
        << Status(*player)["paint_over"]["escape"];
    json over = Status(*player)["paint_over"];
    EXPECT_EQ(over["selection"]["count"], 0);
    EXPECT_EQ(over["selection"]["let_go"].value("why", ""), "Escape");
    EXPECT_TRUE(over.value("select_kept", false)) << "the bar stays for the first Escape";
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    EXPECT_TRUE(WaitFor([&] { return escape_taken_for() == "select_bar"; }, 20s));
    EXPECT_FALSE(Status(*player)["paint_over"].value("select_kept", true));
    EXPECT_EQ(FrameStrokes(*player).size(), 2u);

    // The brush's key ends the select tool, so Escape then leaves no tool and
    // no select bar behind.
    const auto paint_over = [&] { return Status(*player)["paint_over"]; };
    ASSERT_TRUE(Xdotool({"key", "shift+q"}));
    ASSERT_TRUE(WaitFor([&] { return paint_over().value("select_kept", false); }, 20s));
    ASSERT_TRUE(Xdotool({"key", "shift+w"}));
    ASSERT_TRUE(WaitFor([&] { return paint_over().value("tool", -1) == 0; }, 20s));
    EXPECT_FALSE(paint_over().value("select_kept", true)) << "the brush ended the select tool";
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    ASSERT_TRUE(WaitFor([&] { return paint_over().value("tool", 0) == -1; }, 20s));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    EXPECT_FALSE(Status(*player)["paint_bar"].value("shown", true)) << "no select bar left behind";
    Quit(*player);
}

// The Edit menu's Undo and Redo take the frame's drawings back and forth as
// their keys do.
TEST_F(DrawingsEndToEnd, TheEditMenuUndoesAndRedoesTheFramesDrawings) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "rect"}});
    Drag(*player, {0.2, 0.2}, {0.4, 0.4}, 2);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "none"}});
    const auto choose = [&](const std::string& entry) {
        ASSERT_TRUE(testsupport::ChooseMenuBarPath(*player, {"Edit", entry}));
    };
    choose("Undo");
    EXPECT_TRUE(WaitFor([&] { return FrameStrokes(*player).empty(); }, 20s)) << player->Log();
    choose("Redo");
    EXPECT_TRUE(WaitFor([&] { return FrameStrokes(*player).size() == 1; }, 20s)) << player->Log();
    Quit(*player);
}

TEST_F(DrawingsEndToEnd, TheEraserWipesOnlyTheDrawingItTouchesInOneUndoStep) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    Drag(*player, {0.2, 0.3}, {0.5, 0.3}, 3);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "arrow"}});
    Drag(*player, {0.6, 0.5}, {0.8, 0.5}, 2);
    ASSERT_EQ(TypesOf(FrameStrokes(*player)), (std::vector<int>{0, 2}));

    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "eraser"}});
    const auto on_line = At(0.2, 0.3);  // where the brush line began
    // Each move is seen in a frame of its own before the press, and each
    // click is taken (a button change a frame) before the next step.
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(on_line[0]), std::to_string(on_line[1])}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    ASSERT_TRUE(Xdotool({"click", "1"}));
    EXPECT_TRUE(WaitFor([&] { return TypesOf(FrameStrokes(*player)) == std::vector<int>{2}; }, 20s)) << player->Log();
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, testsupport::kFramesToShowAnInput));
    // A press on empty picture erases nothing and leaves no step behind.
    const auto empty = At(0.4, 0.15);
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(empty[0]), std::to_string(empty[1])}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    ASSERT_TRUE(Xdotool({"click", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, testsupport::kFramesToShowAnInput));
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "none"}});
    ASSERT_TRUE(testsupport::PressChord(*player, "ctrl+z"));
    EXPECT_TRUE(WaitFor(
        [&] {
            return TypesOf(FrameStrokes(*player)) == std::vector<int>{0, 2};
        },
        20s))
        << "one undo brings the erased line back\n"
        << player->Log();
    Quit(*player);
}

// A tool taken while a line is still being dragged ends the line where it
// is: the drag goes on with the button held, and the line neither grows nor
// turns into the new tool's drawing.
TEST_F(DrawingsEndToEnd, ATakenToolEndsTheLineUnderWay) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    PointerTo(*player, At(0.2, 0.3));
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    ASSERT_TRUE(WaitFor([&] { return FrameStrokes(*player).size() == 1; }, 20s)) << player->Log();
    const auto mid = At(0.4, 0.3);
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(mid[0]), std::to_string(mid[1])}));
    ASSERT_TRUE(WaitFor([&] { return FrameStrokes(*player).back()["points"].get<int>() >= 2; }, 20s)) << player->Log();

    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "arrow"}});
    json flush;
    ASSERT_TRUE(WaitFor([&] { return !(flush = Status(*player)["annotations"]["last_flush"]).is_null(); }, 20s));
    EXPECT_EQ(flush["reason"], "another tool");
    EXPECT_EQ(flush["frame"], 0);
    const json line = FrameStrokes(*player);
    const auto far = At(0.7, 0.6);
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(far[0]), std::to_string(far[1])}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    EXPECT_EQ(FrameStrokes(*player), line) << "the brush line stopped at the tool change";
    EXPECT_EQ(TypesOf(line), (std::vector<int>{0}));
    Quit(*player);
}

TEST_F(DrawingsEndToEnd, TheColourPickerTakesTheShownColourAndTheLineKeepsItsFramesPicture) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    Status(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "pipette"}});
    const auto middle = At(0.5, 0.5);
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(middle[0]), std::to_string(middle[1])}));
    Status(*player);
    ASSERT_TRUE(Xdotool({"click", "1"}));
    Status(*player);
    Status(*player);
    EXPECT_TRUE(FrameStrokes(*player).empty()) << "the pick draws nothing";
    // The brush is back: a drag draws a line, in the picture's grey.
    Drag(*player, {0.2, 0.3}, {0.5, 0.3}, 2);
    const std::filesystem::path autosave = dir_ / "profile" / "DovraneReview" / "autosave.qjl";
    json saved;
    ASSERT_TRUE(WaitFor([&] { return (saved = SavedStrokes(autosave)).size() == 1; }, 30s)) << player->Log();
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(saved[0]["color"][channel].get<double>(), kGrey / 255.0, 0.06) << saved[0]["color"].dump();
    // The drawn frame keeps a small picture with its row.
    json kept;
    ASSERT_TRUE(WaitFor(
        [&] {
            kept = Status(*player)["annotations"]["drawn_frame_pictures"];
            return kept.value("kept", 0) >= 1;
        },
        20s));
    EXPECT_EQ(kept["last"], (json{{"row", 0}, {"layer", 0}, {"frame", 0}, {"width", 160}, {"height", 120}}));
    Quit(*player);
}

TEST_F(DrawingSelectionPenAndViewEndToEnd, ADragFromJustOutsideACornerTurnsTheSelection) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    Drag(*player, {0.3, 0.5}, {0.6, 0.5}, 3);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "select"}});
    const auto mouse = [&](std::array<int, 2> at) { PointerTo(*player, at); };
    mouse(At(0.45, 0.5));
    ASSERT_TRUE(Xdotool({"click", "1"}));  // picks the line
    Status(*player);
    Status(*player);
    // The status places the drawn box, its corner handles and its turn cue on the screen.
    json selection;
    ASSERT_TRUE(
        WaitFor([&] { return (selection = Status(*player)["paint_over"]["selection"])["handles"].is_object(); }, 20s))
        << selection.dump();
    const auto end = At(0.6, 0.5);
    const json& box = selection["box"];
    const json& handles = selection["handles"];
    EXPECT_EQ(handles["top_right"], json::array({box[2], box[1]})) << selection.dump();
    EXPECT_EQ(handles["bottom_left"], json::array({box[0], box[3]}));
    EXPECT_NEAR(handles["pivot"][0].get<double>(), (box[0].get<double>() + box[2].get<double>()) / 2.0, 0.01);
    EXPECT_NEAR(box[2].get<double>(), end[0] - corner_[0], 12.0) << "the box ends at the line's end";
    const json& cue = selection["rotate_cue"];
    EXPECT_GT(cue[0].get<double>(), box[2].get<double>()) << "the turn cue lies just outside the top-right corner";
    EXPECT_LT(cue[3].get<double>(), box[1].get<double>());
    // The click's release may come a frame after the handles.
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["paint_over"]["selection"]["gesture"]["kind"] == "none"; }, 20s));
    // Just outside the selection box's top-right corner, then round to below the centre.
    mouse({end[0] + 14, end[1] - 14});
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    Status(*player);
    const auto below = At(0.45, 0.5);
    mouse({below[0] + 20, below[1] + 60});
    mouse({below[0] + 2, below[1] + 120});
    EXPECT_TRUE(WaitFor(
        [&] {
            const json gesture = Status(*player)["paint_over"]["selection"]["gesture"];
            return gesture.value("kind", "") == "rotate" && std::fabs(gesture.value("angle_deg", 0.0)) > 45.0;
        },
        20s))
        << Status(*player)["paint_over"]["selection"].dump();
    const auto upright = [&] {
        const json line = FrameStrokes(*player)[0];
        const double dx = (line["last"][0].get<double>() - line["first"][0].get<double>()) * rect_[2];
        const double dy = (line["last"][1].get<double>() - line["first"][1].get<double>()) * rect_[3];
        return std::fabs(dy) > 3.0 * std::fabs(dx);
    };
    EXPECT_TRUE(WaitFor(upright, 20s)) << FrameStrokes(*player).dump();
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    Status(*player);
    ASSERT_TRUE(testsupport::PressChord(*player, "ctrl+z"));
    EXPECT_TRUE(WaitFor([&] { return !upright(); }, 20s)) << "the turn is one undo step";
    Quit(*player);
}

// The box has a handle at each corner and at each side's middle; a side
// handle stretches the selection one way about the opposite side.
TEST_F(DrawingSelectionPenAndViewEndToEnd, ASideHandleStretchesTheSelectionOneWay) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    // A diagonal: the side midpoints of its box lie off the line.
    Drag(*player, {0.3, 0.35}, {0.5, 0.55}, 3);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "select"}});
    const auto mouse = [&](std::array<int, 2> at) { PointerTo(*player, at); };
    mouse(At(0.4, 0.45));
    ASSERT_TRUE(Xdotool({"click", "1"}));
    json selection;
    ASSERT_TRUE(
        WaitFor([&] { return (selection = Status(*player)["paint_over"]["selection"])["handles"].is_object(); }, 20s))
        << selection.dump();
    const json& box = selection["box"];
    const double mid_x = (box[0].get<double>() + box[2].get<double>()) / 2;
    const double mid_y = (box[1].get<double>() + box[3].get<double>()) / 2;
    const json& handles = selection["handles"];
    const std::pair<const char*, json> expected[] = {{"top_left", {box[0], box[1]}},     {"top", {mid_x, box[1]}},
                                                     {"top_right", {box[2], box[1]}},    {"right", {box[2], mid_y}},
                                                     {"bottom_right", {box[2], box[3]}}, {"bottom", {mid_x, box[3]}},
                                                     {"bottom_left", {box[0], box[3]}},  {"left", {box[0], mid_y}}};
    for (const auto& [name, at] : expected) {
        ASSERT_TRUE(handles.contains(name)) << name << " " << handles.dump();
        EXPECT_NEAR(handles[name][0].get<double>(), at[0].get<double>(), 0.01) << name;
        EXPECT_NEAR(handles[name][1].get<double>(), at[1].get<double>(), 0.01) << name;
    }
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["paint_over"]["selection"]["gesture"]["kind"] == "none"; }, 20s));
    const json before = FrameStrokes(*player)[0];

    const std::array<int, 2> right{static_cast<int>(std::lround(box[2].get<double>() + corner_[0])),
                                   static_cast<int>(std::lround(mid_y + corner_[1]))};
    mouse(right);
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    Status(*player);
    mouse({right[0] + 50, right[1] + 30});
    mouse({right[0] + 100, right[1] + 60});
    json gesture;
    EXPECT_TRUE(WaitFor(
        [&] {
            gesture = Status(*player)["paint_over"]["selection"]["gesture"];
            return gesture.value("kind", "") == "scale" && gesture.value("handle", "") == "right";
        },
        20s))
        << gesture.dump();
    EXPECT_TRUE(WaitFor([&] { return FrameStrokes(*player)[0]["last"] != before["last"]; }, 20s));
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    Status(*player);
    const json press = Status(*player)["paint_over"]["selection"]["last_press"];
    EXPECT_EQ(press.value("handle", ""), "right") << press.dump();
    EXPECT_EQ(press.value("press", ""), "scale") << press.dump();
    const json after = FrameStrokes(*player)[0];
    const double stretch = 100.0 / rect_[2];
    EXPECT_NEAR(after["first"][0].get<double>(), before["first"][0].get<double>(), 0.01) << "the left side stays";
    EXPECT_NEAR(after["last"][0].get<double>(), before["last"][0].get<double>() + stretch, 0.02) << after.dump();
    EXPECT_NEAR(after["first"][1].get<double>(), before["first"][1].get<double>(), 0.005) << "the height stays";
    EXPECT_NEAR(after["last"][1].get<double>(), before["last"][1].get<double>(), 0.005) << after.dump();
    Quit(*player);
}

// A rectangle turned an eighth of a turn can no longer be drawn upright: it
// becomes the closed outline of its turned corners.
TEST_F(DrawingSelectionPenAndViewEndToEnd, ATurnedRectangleKeepsItsTurnedCorners) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "rectangle"}});
    Drag(*player, {0.4, 0.4}, {0.6, 0.6}, 3);
    ASSERT_EQ(FrameStrokes(*player)[0].value("type", -1), 3) << FrameStrokes(*player).dump();
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "select"}});
    const auto mouse = [&](std::array<int, 2> at) { PointerTo(*player, at); };
    mouse(At(0.5, 0.4));
    ASSERT_TRUE(Xdotool({"click", "1"}));  // picks the rectangle by its top edge
    Status(*player);
    Status(*player);
    // From just outside the top-right corner round to straight right of the centre.
    const auto corner = At(0.6, 0.4);
    mouse({corner[0] + 14, corner[1] - 14});
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    Status(*player);
    const auto centre = At(0.5, 0.5);
    mouse({centre[0] + 120, centre[1] - 60});
    mouse({centre[0] + 150, centre[1]});
    const auto outlined = [&] {
        const json box = FrameStrokes(*player)[0];
        return box.value("type", -1) == 0 && box.value("points", 0) == 14;
    };
    EXPECT_TRUE(WaitFor(outlined, 20s)) << FrameStrokes(*player).dump();
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    Status(*player);
    EXPECT_TRUE(outlined()) << FrameStrokes(*player).dump();
    Quit(*player);
}

// The turn centre, pressed where no drawing lies, drags elsewhere: a turn
// then goes about it, so the selection's centre moves; letting go of the
// selection forgets it.
TEST_F(DrawingSelectionPenAndViewEndToEnd, AMovedPivotIsWhereTheSelectionTurns) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "rect"}});
    Drag(*player, {0.4, 0.3}, {0.6, 0.5}, 2);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "select"}});
    const auto mouse = [&](std::array<int, 2> at) { PointerTo(*player, at); };
    mouse(At(0.5, 0.3));
    ASSERT_TRUE(Xdotool({"click", "1"}));  // picks the rectangle by its top edge
    Status(*player);
    json selection;
    ASSERT_TRUE(
        WaitFor([&] { return (selection = Status(*player)["paint_over"]["selection"])["handles"].is_object(); }, 20s))
        << selection.dump();
    const auto centre_of = [](const json& box) {
        return std::array<double, 2>{(box[0].get<double>() + box[2].get<double>()) / 2,
                                     (box[1].get<double>() + box[3].get<double>()) / 2};
    };
    const std::array<double, 2> centre_before = centre_of(selection["box"]);
    const json corner = selection["handles"]["bottom_right"];
    EXPECT_FALSE(selection.value("pivot_custom", true));

    // From the empty middle to the bottom-right corner.
    mouse(At(0.5, 0.4));
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    Status(*player);
    mouse(At(0.55, 0.45));
    mouse(At(0.6, 0.5));
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    Status(*player);
    ASSERT_TRUE(WaitFor([&] { return Status(*player)["paint_over"]["selection"].value("pivot_custom", false); }, 20s));
    selection = Status(*player)["paint_over"]["selection"];
    EXPECT_EQ(selection["last_press"].value("press", ""), "pivot") << selection["last_press"].dump();
    EXPECT_NEAR(selection["handles"]["pivot"][0].get<double>(), corner[0].get<double>(), 8.0) << selection.dump();
    EXPECT_NEAR(selection["handles"]["pivot"][1].get<double>(), corner[1].get<double>(), 8.0) << selection.dump();
    EXPECT_EQ(FrameStrokes(*player)[0].value("type", -1), 3) << "placing the pivot changes no drawing";

    // A turn from just outside the top-right corner goes about the corner, not the middle.
    const auto top_right = At(0.6, 0.3);
    mouse({top_right[0] + 14, top_right[1] - 14});
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    Status(*player);
    const auto pivot = At(0.6, 0.5);
    mouse({pivot[0] + 100, pivot[1] - 100});
    mouse({pivot[0] + 140, pivot[1]});
    ASSERT_TRUE(WaitFor([&] { return FrameStrokes(*player)[0].value("type", -1) == 0; }, 20s)) << "turned";
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    Status(*player);
    Status(*player);
    selection = Status(*player)["paint_over"]["selection"];
    const std::array<double, 2> centre_after = centre_of(selection["box"]);
    EXPECT_GT(std::hypot(centre_after[0] - centre_before[0], centre_after[1] - centre_before[1]), 30.0)
        << selection.dump();
    EXPECT_TRUE(selection.value("pivot_custom", false));

    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    EXPECT_TRUE(WaitFor([&] { return !Status(*player)["paint_over"]["selection"].value("pivot_custom", true); }, 20s));
    Quit(*player);
}

// A view turned a quarter clockwise: a line drawn across the screen lies down
// the picture, where the turned picture shows it.
TEST_F(DrawingSelectionPenAndViewEndToEnd, DrawingsFollowTheViewsQuarterTurn) {
    const json playlist = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", (dir_ / "grey.mp4").string()},
                              {"is_video", true},
                              {"has_saved_settings", true},
                              {"rotation", 1}}}}};
    std::ofstream(dir_ / "turned.qjl") << playlist.dump();
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "turned.qjl").string()}});
    // The turned picture stands upright: 3 wide by 4 high.
    testsupport::PicturePlace place;
    ASSERT_TRUE(testsupport::AwaitPicturePlace(*player, place, 3.0, 4.0, 30s)) << Status(*player)["viewport"].dump();
    rect_ = place.rect;
    corner_ = place.corner;

    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    Drag(*player, {0.2, 0.5}, {0.6, 0.5}, 3);
    const json line = FrameStrokes(*player)[0];
    EXPECT_NEAR(line["first"][0].get<double>(), 0.5, 0.02) << line.dump();
    EXPECT_NEAR(line["first"][1].get<double>(), 0.8, 0.02) << line.dump();
    EXPECT_NEAR(line["last"][1].get<double>(), 0.4, 0.02) << line.dump();
    Quit(*player);
}

// The pen and the drawings of a wipe: a suite of their own beside the
// selection suite, so each stays under a minute.
class DrawingPenAndWipeEndToEnd : public DrawingSelectionPenAndViewEndToEnd {};

TEST_F(DrawingPenAndWipeEndToEnd, AScriptedPenDrawsWithItsPressure) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    const auto refused = player->Ask({{"cmd", "debug-mouse"}, {"pen", true}}, 20s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->value("status", ""), "error");
    EXPECT_NE(refused->value("reason", "").find("'pen' must be false or an object"), std::string::npos);

    auto pointer_at = [&](double u, double v) {
        return json{{"cmd", "debug-mouse"},
                    {"x", rect_[0] + u * rect_[2]},
                    {"y", rect_[1] + v * rect_[3]},
                    {"pen", {{"pressure", 0.4}}}};
    };
    EXPECT_EQ(AskOk(*player, pointer_at(0.2, 0.3)).value("active", false), true);
    json press = pointer_at(0.2, 0.3);
    press["down"] = true;
    AskOk(*player, press);
    ASSERT_TRUE(WaitFor([&] { return FrameStrokes(*player).size() == 1; }, 20s)) << player->Log();
    for (double u : {0.3, 0.4, 0.5}) {
        const json before = FrameStrokes(*player)[0]["last"];
        json move = pointer_at(u, 0.35);
        move["down"] = true;
        AskOk(*player, move);
        ASSERT_TRUE(WaitFor([&] { return FrameStrokes(*player)[0]["last"] != before; }, 20s));
    }
    AskOk(*player, {{"cmd", "debug-mouse"}, {"release", true}});
    const json stroke = FrameStrokes(*player)[0];
    EXPECT_GT(stroke["points"].get<int>(), 3);
    EXPECT_NEAR(stroke["w_min"].get<double>(), 0.4, 0.002);
    EXPECT_NEAR(stroke["w_max"].get<double>(), 0.4, 0.002);
    Quit(*player);
}

TEST_F(DrawingSelectionPenAndViewEndToEnd, OnionSkinShowsTheNeighbouringFramesDrawingsWhileStepping) {
    // The onion skin's shortcut has no key of its own: bind Ctrl+Shift+F9 to it.
    const std::filesystem::path profile = dir_ / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    {
        std::ofstream out(profile / "keymap.json");
        out << json{{"109", {{"key", 580}, {"ctrl", true}, {"shift", true}, {"alt", false}}}}.dump();
    }
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    WritePlaylist(dir_ / "onion.qjl", {{"2", ThickLine(0.3)}, {"4", ThickLine(0.6)}});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "onion.qjl").string()}});
    AwaitPicture(*player);
    SeekTo(*player, 3);
    int before = -1, after = -1;
    EXPECT_TRUE(WaitFor([&] { return (before = MarkedInBand(0.3)) < 200 && (after = MarkedInBand(0.6)) < 200; }, 20s))
        << "no ghosts while the onion skin is off: " << before << ", " << after;

    // Press and release in frames of their own: a busy machine can fold a quick key into one frame, unseen.
    ASSERT_TRUE(Xdotool({"keydown", "ctrl+shift+F9"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    ASSERT_TRUE(Xdotool({"keyup", "ctrl+shift+F9"}));
    EXPECT_TRUE(WaitFor([&] { return (before = MarkedInBand(0.3)) > 2000 && (after = MarkedInBand(0.6)) > 2000; }, 20s))
        << "the frame before and the frame after show through: " << before << ", " << after;
    SeekTo(*player, 6);
    EXPECT_TRUE(WaitFor([&] { return MarkedInBand(0.3) < 200 && MarkedInBand(0.6) > 2000; }, 20s))
        << "two frames on, only frame 4's drawing is within reach";
    Quit(*player);
}

}  // namespace

namespace {

// Pixels of the grab inside the box that are neither the grey picture of A
// nor the black of the empty track B: the drawings and the divider.
int DrawnPixels(const testsupport::Rgb8Picture& picture, std::array<int, 2> from, std::array<int, 2> to) {
    int drawn = 0;
    for (int y = std::max(from[1], 0); y < std::min(to[1], picture.height); ++y)
        for (int x = std::max(from[0], 0); x < std::min(to[0], picture.width); ++x) {
            const unsigned char* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            const int from_grey = std::abs(p[0] - kGrey) + std::abs(p[1] - kGrey) + std::abs(p[2] - kGrey);
            if (from_grey > 60 && p[0] + p[1] + p[2] > 60) ++drawn;
        }
    return drawn;
}

// Drawings another seat proposed show a "Proposed" banner over their frame's
// picture in the Review Notes tab; Remove takes them away, Keep makes them
// ordinary drawings, and the autosave holds what was decided.
TEST_F(DrawingSelectionPenAndViewEndToEnd, TheProposedBannerKeepsOrRemovesTheProposedDrawings) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    json removed = ThickLine(0.3), kept = ThickLine(0.6);
    for (json* line : {&removed, &kept}) {
        (*line)["proposed"] = true;
        (*line)["author"] = {{"name", "Guest"}, {"rgb", "#3cb44b"}};
    }
    WritePlaylist(dir_ / "proposed.qjl", {{"0", removed}, {"5", kept}});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "proposed.qjl").string()}});
    AwaitPicture(*player);
    ASSERT_TRUE(WaitFor([&] { return FrameStrokes(*player).size() == 1; }, 20s));

    // Opens the notes tab until the banner of the frame shows with its buttons.
    const auto chip_of = [&](int frame) {
        json chip;
        EXPECT_TRUE(WaitFor(
            [&] {
                const json status = Status(*player);
                const json report = status.value("review_notes_ui", json::object());
                if (!report.value("shown", false)) {
                    const json tab = report.value("tab", json());
                    if (tab.is_array() && tab.size() == 4) {
                        const int x = corner_[0] + static_cast<int>((tab[0].get<double>() + tab[2].get<double>()) / 2);
                        const int y = corner_[1] + static_cast<int>((tab[1].get<double>() + tab[3].get<double>()) / 2);
                        Xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
                    }
                    return false;
                }
                // The banner's buttons must lie inside the list's visible part:
                // scroll a notch towards them while they do not.
                const json list = report.value("list", json());
                if (!list.is_array() || list.size() != 4) return false;
                const double top = list[1].get<double>(), bottom = list[3].get<double>();
                bool down = true;
                for (const json& thumb : status["paint_over"]["proposals"]["thumbs"])
                    if (thumb["frame"] == frame && thumb["keep"].is_array() && thumb["remove"].is_array()) {
                        const double y1 = std::min(thumb["keep"][1].get<double>(), thumb["remove"][1].get<double>());
                        const double y2 = std::max(thumb["keep"][3].get<double>(), thumb["remove"][3].get<double>());
                        if (y1 >= top && y2 <= bottom) {
                            chip = thumb;
                            return true;
                        }
                        if (y1 < top) down = false;
                    }
                const int x = corner_[0] + static_cast<int>((list[0].get<double>() + list[2].get<double>()) / 2);
                const int y = corner_[1] + static_cast<int>((top + bottom) / 2);
                testsupport::ScrollNotchAndSettle(*player, x, y, down, [&] {
                    const json now = Status(*player);
                    return json::array({now["review_notes_ui"]["cards"], now["paint_over"]["proposals"]["thumbs"]});
                });
                return false;
            },
            60s))
            << Status(*player)["paint_over"].dump() << player->Log();
        return chip;
    };
    const auto click = [&](const json& rect) {
        const int x = corner_[0] + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
        const int y = corner_[1] + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(x), std::to_string(y)}));
        Status(*player);
        Status(*player);
        ASSERT_TRUE(Xdotool({"click", "1"}));
    };
    const std::filesystem::path autosave = dir_ / "profile" / "DovraneReview" / "autosave.qjl";
    const auto saved_frame = [&](const char* frame) {
        std::ifstream in(autosave);
        const json saved = json::parse(in, nullptr, false);
        if (!saved.is_object() || !saved.contains("playlist") || !saved["playlist"].is_array() ||
            saved["playlist"].empty())
            return json();
        const json& row = saved["playlist"][0];
        // A frame left without drawings may be left out of the file.
        if (!row.contains("annotations") || !row["annotations"].contains(frame)) return json::array();
        return row["annotations"][frame].value("strokes", json::array());
    };

    const json first = chip_of(0);
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["words"], "Proposed \u00b7 Guest");
    click(first["remove"]);
    EXPECT_TRUE(WaitFor([&] { return FrameStrokes(*player).empty(); }, 20s)) << player->Log();
    EXPECT_TRUE(WaitFor([&] { return saved_frame("0") == json::array(); }, 20s)) << saved_frame("0").dump();

    const json second = chip_of(5);
    ASSERT_TRUE(second.is_object());
    click(second["keep"]);
    EXPECT_TRUE(WaitFor(
        [&] {
            const json strokes = saved_frame("5");
            return strokes.is_array() && strokes.size() == 1 && !strokes[0].value("proposed", false);
        },
        20s))
        << saved_frame("5").dump();
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["paint_over"]["proposals"]["thumbs"].empty(); }, 20s))
        << "no banner is left";
    Quit(*player);
}

// The status answer tells a script which tool is in hand, what it draws
// with, and what the eraser and the pen remember.
TEST_F(DrawingsPaintBarEndToEnd, TheStatusNamesTheToolItsSettingsAndTheEraserMemory) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "circle"}});
    ASSERT_TRUE(WaitFor([&] { return Status(*player)["paint_over"].value("tool_name", "") == "Circle"; }, 20s));
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    json status;
    ASSERT_TRUE(WaitFor(
        [&] {
            status = Status(*player);
            // The tool's own settings come in with the next interface frame.
            return status["paint_over"].value("tool_name", "") == "Draw" &&
                   status["paint_bar"].value("tool", "") == "Draw" && status["paint_bar"]["settings_of"] == "draw";
        },
        20s))
        << status["paint_over"].dump();
    const json& over = status["paint_over"];
    const json& bar = status["paint_bar"];
    EXPECT_EQ(over["tool"], 0);
    // The plate size as pixels of a 1080-line picture of the clip's 4:3 shape.
    const double size = bar["values"]["size"].get<double>();
    EXPECT_NEAR(bar["values"]["size_1080p"].get<double>(), size * 1080.0 * 4.0 / 3.0 / 800.0, 0.01);
    // The texts the bar's value fields show.
    const double opacity = bar["values"]["opacity"].get<double>();
    EXPECT_EQ(bar["values"].value("opacity_text", ""),
              std::to_string(static_cast<int>(std::lround(opacity * 100))) + " %");
    EXPECT_FALSE(bar["values"].value("size_text", "").empty()) << bar["values"].dump();
    EXPECT_EQ(bar["values"].value("softness_text", "").size(), 4u) << bar["values"].dump();
    EXPECT_EQ(bar["clipboard"].value("copied_frame", 0), -1) << "nothing copied yet";
    EXPECT_TRUE(bar.value("skinned", false)) << "the default theme is not the classic one";
    EXPECT_EQ(over["settings"]["size"], bar["values"]["size"]);
    EXPECT_EQ(over["selection"]["indices"], json::array());
    EXPECT_EQ(over["selection"]["track"], -1);
    EXPECT_EQ(over["pen"]["width"], -1.0) << "a mouse gives no pen width";
    EXPECT_EQ(over["pen"]["eraser_factor"], 1.0);
    EXPECT_FALSE(over["pen"]["eraser_end"]["on"].get<bool>());
    EXPECT_TRUE(over["pen"].contains("gesture_windows"));
    EXPECT_EQ(over["pen"]["right_click_from_pen"], false) << "no pen has pressed the right button";
    EXPECT_EQ(over["proposals"]["thumbs"], json::array());

    // The bar says where it and each of its controls are: a click there works.
    // The bar fits itself to its controls a frame after they change, so its
    // items are read once they all lie inside it.
    const auto items_inside = [](const json& bar_now) {
        if (!bar_now.value("drawn", false) || bar_now["items"].empty()) return false;
        for (const json& item : bar_now["items"])
            if (!item.value("inside_bar", false)) return false;
        return true;
    };
    EXPECT_TRUE(WaitFor([&] { return items_inside((status = Status(*player))["paint_bar"]); }, 20s))
        << status["paint_bar"].dump();
    EXPECT_TRUE(status["paint_bar"]["rect"].is_array()) << status["paint_bar"].dump();
    // The windows' stacking order names the floating bar, in front of the picture.
    json over_now;
    EXPECT_TRUE(WaitFor([&] { return (over_now = Status(*player)["paint_over"])["bar"].value("drawn", false); }, 20s))
        << over_now.dump();
    const json& place = over_now["bar"];
    const json& order = over_now["display_order"];
    ASSERT_GE(place.value("z", -1), 0) << order.dump();
    EXPECT_EQ(order[place["z"].get<size_t>()].value("name", ""), "Paint Tools Floating");
    const auto picture =
        std::find_if(order.begin(), order.end(), [](const json& w) { return w.value("picture", false); });
    ASSERT_NE(picture, order.end()) << order.dump();
    EXPECT_LT(picture - order.begin(), place["z"].get<int>()) << order.dump();
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["paint_over"]["bar"].value("order_holds", false); }, 20s))
        << Status(*player)["paint_over"]["display_order"].dump();
    EXPECT_EQ(status["paint_bar"]["history"].value("undo", ""), "unavailable");
    EXPECT_EQ(status["paint_bar"]["list_swatches"].size(), 9u);
    json hide;
    for (const json& item : status["paint_bar"]["items"])
        if (item.value("item", "") == "drawings") hide = item["rect"];
    ASSERT_TRUE(hide.is_array()) << status["paint_bar"].dump();
    const bool shown_before = status["paint_bar"].value("drawings_shown", true);
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    ASSERT_TRUE(
        testsupport::ClickAt(window->x + static_cast<int>((hide[0].get<double>() + hide[2].get<double>()) / 2),
                             window->y + static_cast<int>((hide[1].get<double>() + hide[3].get<double>()) / 2)));
    EXPECT_TRUE(WaitFor(
        [&] { return Status(*player)["paint_bar"].value("drawings_shown", shown_before) != shown_before; }, 20s));

    // The tool box holds every tool button; its Text button, clicked where it is said to be, takes the Text tool.
    const json over_box = Status(*player)["paint_over"];
    ASSERT_TRUE(over_box["tool_box"].value("drawn", false)) << over_box["tool_box"].dump();
    EXPECT_FALSE(over_box["tool_box"].value("list_open", true)) << "the unfolded tool box has no list to open";
    const json text = over_box["items"]["text"];
    ASSERT_TRUE(text.is_array()) << over_box["items"].dump();
    const json& box = over_box["tool_box"]["rect"];
    EXPECT_TRUE(box[0] <= text[0] && box[2] >= text[2]) << box.dump() << " " << text.dump();
    EXPECT_TRUE(over_box["items"].contains("select") && !over_box["items"].contains("undo"))
        << over_box["items"].dump();
    ASSERT_TRUE(
        testsupport::ClickAt(window->x + static_cast<int>((text[0].get<double>() + text[2].get<double>()) / 2),
                             window->y + static_cast<int>((text[1].get<double>() + text[3].get<double>()) / 2)));
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["paint_over"].value("tool", 0) == 1; }, 20s));

    // The bar ends in its presets and close buttons; the close button puts the tool down.
    const json close = Status(*player)["paint_bar"]["close"];
    ASSERT_TRUE(close.is_array()) << Status(*player)["paint_bar"].dump();
    ASSERT_TRUE(
        testsupport::ClickAt(window->x + static_cast<int>((close[0].get<double>() + close[2].get<double>()) / 2),
                             window->y + static_cast<int>((close[1].get<double>() + close[3].get<double>()) / 2)));
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["paint_over"].value("tool", 0) == -1; }, 20s))
        << Status(*player)["paint_over"].dump();
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    // The eraser learns the tool it replaces from the interface frames, so the
    // brush must have been in hand for one: its settings come in with that frame.
    ASSERT_TRUE(WaitFor(
        [&] {
            const json now = Status(*player);
            return now["paint_over"].value("tool", -1) == 0 && now["paint_bar"]["settings_of"] == "draw";
        },
        20s));

    // The eraser remembers the brush it replaced and gives its settings back.
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "eraser"}});
    ASSERT_TRUE(WaitFor(
        [&] {
            const json eraser = Status(*player)["paint_over"]["eraser"];
            return eraser.value("holds_settings", false) && eraser.value("before", -2) == 0;
        },
        20s))
        << Status(*player)["paint_over"]["eraser"].dump();
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    ASSERT_TRUE(WaitFor([&] { return !Status(*player)["paint_over"]["eraser"].value("holds_settings", true); }, 20s));
    EXPECT_EQ(Status(*player)["paint_bar"]["values"]["size"], size);
    Quit(*player);
}

// The paint bar's size, shown as pixels of the picture seen 1080 lines high:
// a drag moves it a hundredth of its range a pixel, a wheel notch multiplies
// it by 1.1, and a Ctrl+click or a double-click opens a field for a typed
// number. Enter takes it (an out-of-range one is shown clamped first), and the
// Escape that ends typing belongs to the field, so the brush stays in hand.
TEST_F(DrawingsPaintBarEndToEnd, TheBarsSizeIsDraggedWheeledAndTyped) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    // The bar settles at the viewer's corner after its first frames: its place is taken once it stays.
    json size_rect;
    ASSERT_TRUE(WaitFor(
        [&] {
            const json before = size_rect;
            size_rect = nullptr;
            if (!testsupport::WaitForDrawnFrames(*player, 2)) return false;
            const json bar = Status(*player)["paint_bar"];
            for (const json& item : bar["items"])
                if (item.value("item", "") == "size") size_rect = item["rect"];
            return size_rect.is_array() && size_rect == before;
        },
        20s));
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    const int x = window->x + static_cast<int>((size_rect[0].get<double>() + size_rect[2].get<double>()) / 2);
    const int y = window->y + static_cast<int>((size_rect[1].get<double>() + size_rect[3].get<double>()) / 2);
    const auto shown_size = [&] { return Status(*player)["paint_bar"]["values"]["size_1080p"].get<double>(); };
    const json values = Status(*player)["paint_bar"]["values"];
    // The plate sizes 1..100 as shown: one pixel of drag moves a hundredth of that.
    const double per_plate_unit = values["size_1080p"].get<double>() / values["size"].get<double>();
    const double per_pixel = 99.0 * per_plate_unit / 100.0;

    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(x), std::to_string(y)}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    const double before_drag = shown_size();
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(x + 5 * step), std::to_string(y)}));
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 1));
    }
    ASSERT_TRUE(WaitFor([&] { return std::fabs(shown_size() - (before_drag + 20.0 * per_pixel)) < 1e-2; }, 20s))
        << shown_size() << " after a drag of 20 pixels from " << before_drag;
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(x), std::to_string(y)}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    EXPECT_TRUE(FrameStrokes(*player).empty()) << "the drag on the bar drew nothing";

    const double before_wheel = shown_size();
    ASSERT_TRUE(Xdotool({"click", "4"}));
    EXPECT_TRUE(WaitFor([&] { return std::fabs(shown_size() - before_wheel * 1.1) < 1e-2; }, 20s))
        << shown_size() << " after a notch up from " << before_wheel;

    const auto field_opens = [&] {
        ASSERT_TRUE(WaitFor([&] { return Status(*player)["paint_over"].value("field", "") == "Size"; }, 20s))
            << Status(*player)["paint_over"].value("field", "?");
    };
    ASSERT_TRUE(Xdotool({"keydown", "ctrl"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    ASSERT_TRUE(Xdotool({"click", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    ASSERT_TRUE(Xdotool({"keyup", "ctrl"}));
    field_opens();
    if (HasFatalFailure()) return;
    // The field starts with its text selected: the typing replaces it.
    ASSERT_TRUE(Xdotool({"type", "12"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["paint_over"].value("field_closed", "") == "enter"; }, 20s));
    EXPECT_NEAR(shown_size(), 12.0, 1e-3);
    EXPECT_EQ(Status(*player)["paint_over"].value("field", "?"), "");

    // Too large a number shows clamped to the largest size, and the field stays for a second Enter.
    ASSERT_TRUE(Xdotool({"click", "--repeat", "2", "--delay", "60", "1"}));
    field_opens();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Xdotool({"type", "9000"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    EXPECT_TRUE(WaitFor([&] { return std::fabs(shown_size() - 100.0 * per_plate_unit) < 1e-2; }, 20s)) << shown_size();
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    EXPECT_EQ(Status(*player)["paint_over"].value("field", "?"), "Size")
        << "the clamped number waits for a second Enter";
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["paint_over"].value("field", "?") == ""; }, 20s));
    EXPECT_NEAR(Status(*player)["paint_bar"]["values"]["size"].get<double>(), 100.0, 1e-3);

    ASSERT_TRUE(Xdotool({"click", "--repeat", "2", "--delay", "60", "1"}));
    field_opens();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Xdotool({"type", "40"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["paint_over"].value("field_closed", "") == "escape"; }, 20s));
    // The keys are read as the next frame begins.
    json over;
    EXPECT_TRUE(WaitFor(
        [&] { return (over = Status(*player)["paint_over"])["escape"].value("taken_for", "") == "field"; }, 20s))
        << over["escape"].dump();
    EXPECT_EQ(over.value("tool", -1), 0) << "the brush stays in hand";
    EXPECT_NEAR(Status(*player)["paint_bar"]["values"]["size"].get<double>(), 100.0, 1e-3)
        << "Escape keeps the old value";
    Quit(*player);
}

// A hand clicks with the text tool and types at once, without waiting for the
// caret: the letters typed before the box's field holds the keyboard are its
// first ones, not lost nor taken as shortcuts.
TEST_F(DrawingsEndToEnd, LettersTypedRightAfterTheClickThatMakesATextBoxAreAllKept) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "text"}});
    const auto anchor = At(0.1, 0.1);
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(anchor[0]), std::to_string(anchor[1])}));
    Status(*player);
    // One xdotool run: the press, the release and the letters follow each other within milliseconds.
    ASSERT_TRUE(Xdotool({"click", "1", "type", "--delay", "1", "Quick note"}));
    EXPECT_TRUE(WaitFor(
        [&] {
            const json strokes = FrameStrokes(*player);
            return strokes.size() == 1 && strokes[0].value("text", "") == "Quick note";
        },
        20s))
        << FrameStrokes(*player).dump();
    Quit(*player);
}

}  // namespace

// In the A/B wipe each side's drawings show on that side only: a line drawn
// from A's side stops at the divider, one drawn from B's side goes to track B
// and shows only beyond it, and moving the divider moves the cut.
TEST_F(DrawingPenAndWipeEndToEnd, TheWipeShowsEachTracksDrawingsOnItsOwnSide) {
    auto player = Start();
    // B holds a clip of its own, as in a review: an empty B says so on its side,
    // which would count as drawn pixels there.
    CompareCopyInWipe(*player, "grey_b.mp4", false);
    if (HasFatalFailure()) return;
    ASSERT_LT(0.5, PaintBarTop(*player)) << "both lines and their bands are above the paint bar";
    Drag(*player, {0.2, 0.3}, {0.8, 0.3}, 4, "a");
    Drag(*player, {0.8, 0.45}, {0.2, 0.45}, 4, "b");
    EXPECT_EQ(FrameStrokes(*player, "a").size(), 1u);
    EXPECT_EQ(FrameStrokes(*player, "b").size(), 1u) << "drawn from B's side, the line belongs to B";
    EXPECT_EQ(FrameStrokes(*player, "b")[0]["track"], "B");
    // The test's pointer is no pen: the lines keep pressure 1.
    EXPECT_EQ(FrameStrokes(*player, "a")[0]["w_min"], 1.0);

    // Drawn pixels in a band of rows from u0 to u1 (kept clear of the divider, its handle and the
    // paint bar), with the pointer out of the picture.
    const auto out_of_the_way = At(-0.2, 0.1);
    const auto drawn = [&](double v, double u0, double u1) {
        testsupport::Rgb8Picture screen;
        EXPECT_TRUE(testsupport::GrabScreen(dir_.Path(), screen));
        return DrawnPixels(screen, At(u0, v - 0.05), At(u1, v + 0.05));
    };
    // The checks after the wait are single grabs: the player must first have
    // drawn frames since the pointer left the end of B's line, on A's side.
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(out_of_the_way[0]), std::to_string(out_of_the_way[1])}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    EXPECT_TRUE(WaitFor([&] { return drawn(0.3, 0.05, 0.45) > 100 && drawn(0.45, 0.55, 0.95) > 100; }, 20s));
    EXPECT_EQ(drawn(0.3, 0.55, 0.95), 0) << "A's line is cut at the divider";
    EXPECT_EQ(drawn(0.45, 0.05, 0.45), 0) << "B's line is cut at the divider";
    // The divider and its handle are on-picture controls: an upright band, the handle on it.
    const auto wipe_controls = [&] { return Status(*player)["paint_over"]["overlay_controls"]["controls"]; };
    json controls = wipe_controls();
    ASSERT_EQ(controls.size(), 2u) << controls.dump();
    EXPECT_EQ(controls[0].value("kind", ""), "wipe_line");
    EXPECT_EQ(controls[0].value("shape", ""), "band");
    EXPECT_EQ(controls[1].value("kind", ""), "wipe_handle");
    EXPECT_NEAR(controls[0]["rect"][0].get<double>(), controls[0]["rect"][2].get<double>(), 0.5) << controls.dump();
    EXPECT_NEAR(controls[1]["rect"][0].get<double>(), controls[0]["rect"][0].get<double>(), 0.5) << controls.dump();
    const double line_x = controls[0]["rect"][0].get<double>();

    // Without a tool, the divider follows a drag from it; A's line now shows up to its new place.
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "none"}});
    const auto press = At(0.5, 0.15), release = At(0.75, 0.15);
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(press[0]), std::to_string(press[1])}));
    Status(*player);
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    Status(*player);
    // The first step stays near the divider: a busy player may see the press only with it.
    for (int step = 0; step <= 5; ++step) {
        const int x = step == 0 ? press[0] + 8 : press[0] + (release[0] - press[0]) * step / 5;
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(x), std::to_string(press[1])}));
        Status(*player);
    }
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    double position = 0.0;
    EXPECT_TRUE(
        WaitFor([&] { return (position = Status(*player)["track_b"]["wipe_position"].get<double>()) > 0.7; }, 20s))
        << position;
    EXPECT_NEAR(position, 0.75, 0.03);
    EXPECT_TRUE(WaitFor([&] { return wipe_controls()[0]["rect"][0].get<double>() > line_x + 0.2 * rect_[2]; }, 20s))
        << "the band follows the divider: " << wipe_controls().dump();
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(out_of_the_way[0]), std::to_string(out_of_the_way[1])}));
    EXPECT_TRUE(WaitFor([&] { return drawn(0.3, 0.55, 0.7) > 20 && drawn(0.45, 0.55, 0.7) == 0; }, 20s))
        << "A's line reaches the moved divider and B's line stays beyond it";
    Quit(*player);
    // The pen was read on the window (the log is complete once the player has closed).
    EXPECT_NE(player->Log().find("[Pen] pen events are read on 1 window(s)"), std::string::npos);
}

// Track B's clip is a playlist row: a line drawn from B's side belongs to
// that row, as its notes do, and not to the clip on track A.
// The colour picker reads the track under the pointer, every frame while
// held: on B's side of the wipe B's picture, on A's side A's.
TEST_F(DrawingPenAndWipeEndToEnd, ThePickerTakesTheColourOfTheWipesSideUnderThePointer) {
    const std::filesystem::path red = dir_ / "red.mp4";
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=320x240:r=24",
                                       "-frames:v", "12", "-pix_fmt", "yuv420p", red.string()}),
              0);
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-track-b"}, {"path", red.string()}});
    ASSERT_TRUE(WaitFor([&] { return Status(*player)["track_b"].value("path", "") == red.string(); }, 30s));
    AskOk(*player, {{"cmd", "set-ab-mode"}, {"value", true}});
    AskOk(*player, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    AskOk(*player, {{"cmd", "set-wipe"}, {"position", 0.5}, {"angle", 0}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    const std::string brush = Status(*player)["paint_bar"].value("tool", "");
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "pipette"}});
    json colour;
    const auto picked = [&](const std::function<bool(double, double, double)>& holds) {
        return WaitFor(
            [&] {
                colour = Status(*player)["paint_bar"]["color"];
                return holds(colour[0].get<double>(), colour[1].get<double>(), colour[2].get<double>());
            },
            20s);
    };
    PointerTo(*player, At(0.75, 0.5));
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    EXPECT_TRUE(picked([](double r, double g, double b) { return r > 0.8 && g < 0.2 && b < 0.2; }))
        << "B's red on B's side: " << colour.dump();
    const auto a_side = At(0.25, 0.5);
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(a_side[0]), std::to_string(a_side[1])}));
    EXPECT_TRUE(picked([](double r, double g, double b) {
        return std::abs(r - 0.5) < 0.06 && std::abs(g - 0.5) < 0.06 && std::abs(b - 0.5) < 0.06;
    })) << "A's grey once the held pointer crossed the divider: "
        << colour.dump();
    EXPECT_NE(Status(*player)["paint_bar"].value("tool", ""), brush) << "the picker stays while held";
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["paint_bar"].value("tool", "") == brush; }, 20s))
        << "the release gives the brush back";
    EXPECT_TRUE(FrameStrokes(*player, "a").empty() && FrameStrokes(*player, "b").empty()) << "the pick draws nothing";
    Quit(*player);
}

TEST_F(DrawingPenAndWipeEndToEnd, DrawingsOnTrackBGoToTheRowOfItsClip) {
    auto player = Start();
    CompareCopyInWipe(*player, "grey_row_b.mp4", true);
    if (HasFatalFailure()) return;
    Drag(*player, {0.8, 0.55}, {0.6, 0.55}, 4, "b");
    const auto drawn_frames = [&](size_t row) {
        const json rows = Status(*player)["media_notes"]["rows"];
        return rows.size() > row ? rows[row]["frames"].size() : size_t{0};
    };
    EXPECT_TRUE(WaitFor([&] { return drawn_frames(1) == 1; }, 20s)) << Status(*player)["media_notes"].dump();
    EXPECT_EQ(drawn_frames(0), 0u);
    Quit(*player);
}

// A line drawn on a clip on B that is no row belongs to that clip: B showing
// another clip shows none of it, and once the clip is listed its row has it.
TEST_F(DrawingPenAndWipeEndToEnd, DrawingsOnALooseTrackBClipGoToItsRowOnceListed) {
    auto player = Start();
    CompareCopyInWipe(*player, "grey_loose_b.mp4", false);
    if (HasFatalFailure()) return;
    Drag(*player, {0.8, 0.55}, {0.6, 0.55}, 4, "b");
    ASSERT_EQ(FrameStrokes(*player, "b").size(), 1u);
    const json drawn_b = Status(*player)["annotations"];
    EXPECT_EQ(drawn_b["b"].value("clip", ""), (dir_ / "grey_loose_b.mp4").string()) << drawn_b.dump();
    EXPECT_EQ(drawn_b["b"].value("home", ""), "clip");
    EXPECT_EQ(drawn_b.value("clips_off_the_rows", -1), 1) << "the loose clip's drawings are kept with its media";

    const std::filesystem::path other = dir_ / "grey_other_b.mp4";
    std::filesystem::copy_file(dir_ / "grey.mp4", other, std::filesystem::copy_options::overwrite_existing);
    AskOk(*player, {{"cmd", "set-track-b"}, {"path", other.string()}});
    ASSERT_TRUE(WaitFor([&] { return Status(*player)["track_b"].value("path", "") == other.string(); }, 30s));
    EXPECT_TRUE(WaitFor([&] { return FrameStrokes(*player, "b").empty(); }, 20s))
        << "the line stays with the clip it was drawn on: " << FrameStrokes(*player, "b").dump();

    AskOk(*player, {{"cmd", "playlist-add"}, {"path", (dir_ / "grey_loose_b.mp4").string()}});
    const auto drawn_frames = [&](size_t row) {
        const json rows = Status(*player)["media_notes"]["rows"];
        return rows.size() > row ? rows[row]["frames"].size() : size_t{0};
    };
    EXPECT_TRUE(WaitFor([&] { return drawn_frames(1) == 1; }, 20s)) << Status(*player)["media_notes"].dump();
    EXPECT_EQ(drawn_frames(0), 0u);
    EXPECT_EQ(Status(*player)["annotations"].value("clips_off_the_rows", -1), 0) << "the row took them";
    Quit(*player);
}

// A drag on empty picture with the select tool takes the drawings its
// rectangle touches; with the lasso (bound here to F8) those its path
// encloses. Delete then removes only what was taken.
TEST_F(DrawingSelectionPenAndViewEndToEnd, MarqueeAndLassoTakeTheDrawingsTheyTouch) {
    const std::filesystem::path profile = dir_ / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    std::ofstream(profile / "keymap.json") << R"({"version": 4, "108": {"key": 579, "key2": 0}})";
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "rect"}});
    Drag(*player, {0.15, 0.15}, {0.25, 0.25}, 2);
    Drag(*player, {0.45, 0.15}, {0.55, 0.25}, 2);
    Drag(*player, {0.75, 0.15}, {0.85, 0.25}, 2);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "select"}});

    // Each path's second point lies next to its first: a busy player may see the press only with it.
    const auto sweep = [&](const std::vector<std::array<double, 2>>& path) {
        const auto start = At(path[0][0], path[0][1]);
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(start[0]), std::to_string(start[1])}));
        Status(*player);
        ASSERT_TRUE(Xdotool({"mousedown", "1"}));
        Status(*player);
        for (std::size_t i = 1; i < path.size(); ++i) {
            const auto point = At(path[i][0], path[i][1]);
            ASSERT_TRUE(Xdotool({"mousemove", std::to_string(point[0]), std::to_string(point[1])}));
            Status(*player);
        }
        ASSERT_TRUE(Xdotool({"mouseup", "1"}));
        Status(*player);
        Status(*player);
    };
    const auto first_xs = [&] {
        std::vector<double> xs;
        // To the nearest 0.05: the pointer lands on whole pixels.
        for (const json& stroke : FrameStrokes(*player))
            xs.push_back(std::round(stroke["first"][0].get<double>() * 20.0) / 20.0);
        return xs;
    };

    // A rectangle over the first square's corner only.
    sweep({{0.1, 0.1}, {0.105, 0.105}, {0.2, 0.2}});
    ASSERT_TRUE(Xdotool({"key", "Delete"}));
    EXPECT_TRUE(WaitFor([&] { return FrameStrokes(*player).size() == 2; }, 20s));
    EXPECT_EQ(first_xs(), (std::vector<double>{0.45, 0.75}));

    // A lasso around the last square, passing between the two left.
    ASSERT_TRUE(Xdotool({"key", "F8"}));
    Status(*player);
    sweep({{0.65, 0.05}, {0.66, 0.05}, {0.95, 0.05}, {0.95, 0.35}, {0.65, 0.35}, {0.65, 0.06}});
    ASSERT_TRUE(Xdotool({"key", "Delete"}));
    EXPECT_TRUE(WaitFor([&] { return FrameStrokes(*player).size() == 1; }, 20s));
    EXPECT_EQ(first_xs(), (std::vector<double>{0.45}));

    // A lasso that travels less than three pixels takes nothing.
    sweep({{0.3, 0.6}, {0.301, 0.6}});
    ASSERT_TRUE(Xdotool({"key", "Delete"}));
    Status(*player);
    Status(*player);
    EXPECT_EQ(FrameStrokes(*player).size(), 1u);
    Quit(*player);
}

// With the select tool, resting the pointer on a drawing shows a tag in its
// author's colour beside the pointer; off the drawing there is none.
TEST_F(DrawingsEndToEnd, TheAuthorOfTheDrawingUnderThePointerIsNamed) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    json line = ThickLine(0.3);
    line["color"] = {0.0, 0.0, 1.0, 1.0};
    line["author"] = {{"name", "Ines"}, {"rgb", "#3cb44b"}};
    WritePlaylist(dir_ / "authors.qjl", {{"0", line}});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "authors.qjl").string()}});
    AwaitPicture(*player);
    ASSERT_TRUE(WaitFor([&] { return FrameStrokes(*player).size() == 1; }, 20s));
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "select"}});
    // The author's green at alpha 235 over the grey picture.
    const std::array<int, 3> tag_green = {65, 176, 80};
    const auto tag_pixels = [&](double u, double v) {
        const auto point = At(u, v);
        EXPECT_TRUE(Xdotool({"mousemove", std::to_string(point[0]), std::to_string(point[1])}));
        Status(*player);
        Status(*player);
        testsupport::Rgb8Picture screen;
        if (!testsupport::GrabScreen(dir_.Path(), screen)) return -1;
        int near = 0;
        for (int y = point[1]; y < std::min(point[1] + 60, screen.height); ++y)
            for (int x = point[0]; x < std::min(point[0] + 120, screen.width); ++x) {
                const unsigned char* p = &screen.pixels[(static_cast<std::size_t>(y) * screen.width + x) * 3];
                if (std::abs(p[0] - tag_green[0]) + std::abs(p[1] - tag_green[1]) + std::abs(p[2] - tag_green[2]) < 30)
                    ++near;
            }
        return near;
    };
    int on_line = 0;
    EXPECT_TRUE(WaitFor([&] { return (on_line = tag_pixels(0.4, 0.3)) > 150; }, 20s)) << on_line;
    EXPECT_TRUE(WaitFor([&] { return tag_pixels(0.4, 0.6) == 0; }, 20s)) << "no drawing there, no tag";
    Quit(*player);
}

// A pen turned over erases with its eraser end whatever the tool, and the
// brush is back once it is lifted.
TEST_F(DrawingPenAndWipeEndToEnd, ThePensEraserEndErasesAndGivesTheBrushBack) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    Drag(*player, {0.2, 0.4}, {0.6, 0.4}, 3);
    ASSERT_EQ(FrameStrokes(*player).size(), 1u);

    const auto pen_at = [&](double u, double v, bool eraser, bool down) {
        json request = {{"cmd", "debug-mouse"},
                        {"x", rect_[0] + u * rect_[2]},
                        {"y", rect_[1] + v * rect_[3]},
                        {"pen", {{"eraser", eraser}}}};
        if (down) request["down"] = true;
        AskOk(*player, request);
    };
    // The eraser end pressed on the line, at the height its points were taken:
    // at this size the eraser reaches about half a pixel, and the pointer's
    // rounding to whole pixels put the line up to half a pixel off the height
    // asked.
    const double line_v = FrameStrokes(*player)[0]["last"][1].get<double>();
    pen_at(0.4, line_v, true, false);
    pen_at(0.4, line_v, true, true);
    EXPECT_TRUE(WaitFor([&] { return FrameStrokes(*player).empty(); }, 20s)) << "the eraser end wiped the line";
    AskOk(*player, {{"cmd", "debug-mouse"}, {"release", true}});
    Status(*player);
    Status(*player);

    // The right way up again: the brush draws, above the paint bar that floats
    // over the bottom of the viewer.
    ASSERT_LT(0.5, PaintBarTop(*player));
    pen_at(0.2, 0.5, false, false);
    pen_at(0.2, 0.5, false, true);
    ASSERT_TRUE(WaitFor([&] { return FrameStrokes(*player).size() == 1; }, 20s)) << "the brush is back";
    for (double u : {0.3, 0.4}) {
        const json before = FrameStrokes(*player)[0]["last"];
        pen_at(u, 0.5, false, true);
        EXPECT_TRUE(WaitFor([&] { return FrameStrokes(*player)[0]["last"] != before; }, 20s));
    }
    AskOk(*player, {{"cmd", "debug-mouse"}, {"release", true}});
    EXPECT_EQ(FrameStrokes(*player)[0]["type"], 0);
    Quit(*player);
}

TEST_F(DrawingPenAndWipeEndToEnd, ThePensBarrelClickOpensItsQuickMenuAndEscapeClosesIt) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    auto pen = [&](PlayerProcess& p) { return AskOk(p, {{"cmd", "status"}})["paint_over"]["pen"]; };
    const auto middle = At(0.5, 0.5);
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(middle[0]), std::to_string(middle[1])}));
    // The script's pen hovers over the middle of the picture with its barrel button held.
    AskOk(*player, {{"cmd", "debug-mouse"},
                    {"x", rect_[0] + 0.5 * rect_[2]},
                    {"y", rect_[1] + 0.5 * rect_[3]},
                    {"pen", {{"barrel", true}}}});
    ASSERT_TRUE(WaitFor([&] { return pen(*player).value("barrel", false); }, 20s)) << pen(*player).dump();
    EXPECT_TRUE(pen(*player).value("ipc", false));
    ASSERT_TRUE(Xdotool({"click", "3"}));
    ASSERT_TRUE(WaitFor([&] { return pen(*player)["quick_menu"].value("open", false); }, 20s)) << pen(*player).dump();
    const json menu = pen(*player)["quick_menu"];
    EXPECT_EQ(menu.value("opened", 0), 1);
    ASSERT_TRUE(menu["rect"].is_array());
    EXPECT_GE(menu["rect"][0].get<double>(), rect_[0] + 0.5 * rect_[2]) << "opens at the pen: " << menu.dump();

    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    ASSERT_TRUE(WaitFor([&] { return !pen(*player)["quick_menu"].value("open", true); }, 20s)) << pen(*player).dump();
    EXPECT_EQ(pen(*player)["quick_menu"].value("closed_by", ""), "escape");
    // That Escape was the menu's: the brush stays in hand until the next one.
    json over;
    EXPECT_TRUE(WaitFor(
        [&] {
            return (over = AskOk(*player, {{"cmd", "status"}})["paint_over"])["escape"].value("taken_for", "") ==
                   "pen_menu";
        },
        20s))
        << over["escape"].dump();
    EXPECT_EQ(over.value("tool", -1), 0);
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 2));
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    EXPECT_TRUE(WaitFor([&] { return AskOk(*player, {{"cmd", "status"}})["paint_over"].value("tool", 0) == -1; }, 20s));
    EXPECT_EQ(AskOk(*player, {{"cmd", "status"}})["paint_over"]["escape"].value("taken_for", ""), "none");
    AskOk(*player, {{"cmd", "debug-mouse"}, {"pen", false}, {"release", true}});
    Quit(*player);
}

// A centred text of two lines stands evenly on both sides of its anchor, one
// line under the other, and a click on its lower line's left end picks it:
// the box the player picks by holds every letter it draws.
TEST_F(DrawingsEndToEnd, ACentredTextOfTwoLinesIsPickedWhereItsLettersAre) {
    auto player = Start();
    AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / "grey.mp4").string()}});
    AwaitPicture(*player);
    const json text = {{"points", {{{"x", 0.5}, {"y", 0.3}}}},
                       {"color", {1.0, 0.0, 0.0, 1.0}},
                       {"size", 16},
                       {"type", 1},
                       {"alignment", 1},
                       {"text", "WWWWWW\nWWWWWWWWWW"}};
    WritePlaylist(dir_ / "lines.qjl", {{"0", text}});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "lines.qjl").string()}});
    AwaitPicture(*player);
    ASSERT_TRUE(WaitFor([&] { return FrameStrokes(*player).size() == 1; }, 20s)) << player->Log();

    // The letters' rows on screen, from just above the anchor down; the
    // picture's size label sits higher, at its top. The pointer rests beside
    // the picture: one left on it (where an earlier case clicked, since the
    // display outlives each player) brings the pipette's readout, and a grab
    // taken before the player drew the pointer's move shows it there.
    RestPointerBesidePicture(*player);
    const auto anchor = At(0.5, 0.3), bottom_right = At(1.0, 1.0);
    const int left = At(0.0, 0.0)[0] + 2, right = bottom_right[0] - 2;
    // Read once two grabs agree: a loaded player may still be settling the
    // loaded row's picture when the first is taken.
    std::vector<int> row_marks, marks_before;
    int x0 = 0, x1 = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::Rgb8Picture screen;
            if (!testsupport::GrabScreen(dir_.Path(), screen)) return false;
            marks_before = std::move(row_marks);
            row_marks.clear();
            x0 = right, x1 = left;
            for (int y = anchor[1] - 4; y < bottom_right[1] - 2; ++y) {
                row_marks.push_back(MarkedPixels(screen, left, y, right, y + 1));
                for (int x = left; x < right; ++x)
                    if (MarkedPixels(screen, x, y, x + 1, y + 1) == 1) x0 = std::min(x0, x), x1 = std::max(x1, x);
            }
            return x1 > x0 && row_marks == marks_before;
        },
        20s));
    EXPECT_LT(x0, anchor[0] - 40) << "centred letters reach left of the anchor";
    EXPECT_LT(std::abs((x0 + x1) / 2 - anchor[0]), 6) << x0 << ".." << x1 << " around " << anchor[0];
    // Two bands of marked rows with a clear row between them.
    const auto first = std::find_if(row_marks.begin(), row_marks.end(), [](int n) { return n > 0; });
    const auto last = std::find_if(row_marks.rbegin(), row_marks.rend(), [](int n) { return n > 0; }).base();
    ASSERT_LT(first, last);
    EXPECT_NE(std::find(first, last, 0), last) << "the second line stands under the first";
    const int bottom = anchor[1] - 4 + static_cast<int>(last - row_marks.begin()) - 1;

    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "select"}});
    PointerTo(*player, {x0 + 2, bottom - 2});
    ASSERT_TRUE(Xdotool({"click", "1"}));
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["paint_over"]["selection"]["indices"] == json::array({0}); }, 20s))
        << Status(*player)["paint_over"]["selection"].dump();

    // The red text opened with the Text tool shows its own settings, not the
    // Text tool's; taking the brush brings the brush's back.
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "text"}});
    ASSERT_TRUE(WaitFor([&] { return Status(*player)["paint_bar"]["settings_of"] == "text"; }, 20s));
    PointerTo(*player, {x0 + 2, bottom - 2});
    ASSERT_TRUE(Xdotool({"click", "1"}));
    json bar;
    EXPECT_TRUE(WaitFor(
        [&] {
            bar = Status(*player)["paint_bar"];
            return bar["settings_of"] == "stroke";
        },
        20s))
        << bar.dump();
    EXPECT_EQ(bar["values"].value("size", 0.0), 16.0);
    EXPECT_EQ(bar["color"], json::array({1.0, 0.0, 0.0, 1.0}));
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    EXPECT_TRUE(WaitFor([&] { return Status(*player)["paint_bar"]["settings_of"] == "draw"; }, 20s));
    EXPECT_EQ(FrameStrokes(*player).size(), 1u) << "opening the text added no drawing";
    Quit(*player);
}

// A tool without a colour of its own draws in the applied theme's brush
// colour, and follows a change of theme.
TEST_F(DrawingsEndToEnd, TheBrushWithoutItsOwnColourFollowsTheTheme) {
    auto player = Start();
    AskOk(*player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    const auto near = [](const json& colour, std::array<int, 3> rgb) {
        if (!colour.is_array() || colour.size() != 4) return false;
        for (int c = 0; c < 3; ++c)
            if (std::abs(colour[c].get<double>() * 255.0 - rgb[c]) > 1.0) return false;
        return true;
    };
    const struct {
        const char* theme;
        std::array<int, 3> brush;
    } cases[] = {{"dark", {0xF2, 0x99, 0x4A}}, {"neon", {0xFF, 0xB0, 0x20}}, {"light", {0xB5, 0x53, 0x0F}}};
    for (const auto& c : cases) {
        AskOk(*player, {{"cmd", "set-theme"}, {"value", c.theme}});
        json status;
        EXPECT_TRUE(WaitFor(
            [&] {
                status = Status(*player);
                return near(status["paint_over"]["colour"]["start"], c.brush) &&
                       near(status["paint_bar"]["tools"]["draw"]["color"], c.brush);
            },
            20s))
            << c.theme << ": " << status["paint_over"]["colour"].dump() << " " << status["paint_bar"]["tools"].dump();
    }
    Quit(*player);
}
