// The Text tool as a reviewer uses it on a picture fitted in the viewer: the
// letters are large enough to read, a click near the picture's right edge
// places a box there (the picture stays where it is) that keeps the letters
// typed right after the click, and Escape ends the typing keeping the text,
// with the tool still in hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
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
using testsupport::WaitFor;

bool Xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return testsupport::RunProgram(arguments) == 0;
}

// How many rows and columns of the box, first to last, hold ink standing out
// from the grey picture.
struct InkedExtent {
    int rows = 0;
    int columns = 0;
};

InkedExtent InkIn(const testsupport::Rgb8Picture& picture, int x0, int y0, int x1, int y1) {
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x) {
            const unsigned char* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            if (std::abs(p[0] - 128) + std::abs(p[1] - 128) + std::abs(p[2] - 128) <= 90) continue;
            if (top < 0) top = y;
            bottom = y;
            left = left < 0 ? x : std::min(left, x);
            right = std::max(right, x);
        }
    if (top < 0) return {};
    return {bottom - top + 1, right - left + 1};
}

int InkedRows(const testsupport::Rgb8Picture& picture, int x0, int y0, int x1, int y1) {
    return InkIn(picture, x0, y0, x1, y1).rows;
}

int InkedWidth(const testsupport::Rgb8Picture& picture, int x0, int y0, int x1, int y1) {
    return InkIn(picture, x0, y0, x1, y1).columns;
}

// Twice the default size: the case is about which face draws the letters, and
// letters of the default size on a picture fitted beside the timeline are only
// about a dozen pixels tall.
json TextStroke(const std::string& text, int family, bool bold, double x, double y) {
    return {{"type", 1},
            {"text", text},
            {"font_idx", family},
            {"size", 10.0},
            {"is_bold", bold},
            {"is_italic", false},
            {"color", {1.0, 1.0, 0.0, 1.0}},
            {"points", json::array({{{"x", x}, {"y", y}}})}};
}

json TextStrokes(const json& status) {
    json texts = json::array();
    for (const json& stroke : status["annotations"]["a"]["strokes"])
        if (stroke.value("type", -1) == 1) texts.push_back(stroke);
    return texts;
}

// What a check sees of a player showing the strokes on a grey 1920x1080 movie.
struct ShownStrokes {
    testsupport::PlayerProcess& player;
    const testsupport::PicturePlace& place;
    const testsupport::Rgb8Picture& screen;
    const std::string& size;
};

// A mid-grey 1920x1080 clip of four frames, on which a stroke drawn at full size shows.
bool CopyLargeGreyClip(const std::filesystem::path& destination) {
    return testsupport::CopySharedSample(
        "grey_1080p_clip.mp4",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "color=c=0x808080:s=1920x1080:r=24", "-frames:v", "4",
                                   "-pix_fmt", "yuv420p", testsupport::kSampleOut}),
        destination);
}

// Shows the strokes on frame 0 of a paused grey movie at each checked window
// size, hands the check the grabbed screen; the player quits after it.
void CheckShownAtEachWindowSize(const testsupport::TempDir& dir, const json& strokes, const std::string& name,
                                const std::function<void(const ShownStrokes&)>& check) {
    ASSERT_TRUE(CopyLargeGreyClip(dir / "grey.mp4"));
    const json row = {
        {"path", (dir / "grey.mp4").string()}, {"is_video", true}, {"annotations", {{"0", {{"strokes", strokes}}}}}};
    testsupport::WriteWholeFile(dir / "rows.qjl", json{{"current_idx", 0}, {"playlist", json::array({row})}}.dump());
    testsupport::WithPlayerAtEachCheckedSize({.homes = dir.Path()}, [&](testsupport::SizedPlayer& sized) {
        testsupport::PlayerProcess& player = sized.player;
        AskOk(player, {{"cmd", "set-window-size"}, {"width", sized.width}, {"height", sized.height}});
        AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir / "rows.qjl").string()}});
        AskOk(player, {{"cmd", "pause"}});
        testsupport::PicturePlace place;
        ASSERT_TRUE(testsupport::AwaitPicturePlace(player, place, 16.0, 9.0, 60s)) << player.Log();
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
        testsupport::Rgb8Picture screen;
        ASSERT_TRUE(testsupport::GrabScreen(dir.Path(), screen));
        testsupport::KeepScreenGrab(dir.Path(), name + "_" + sized.size);
        check({player, place, screen, sized.size});
    });
}
}  // namespace

TEST(TextToolEndToEnd, AClickNearTheRightEdgePlacesLegibleTextThatEscapeKeeps) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display";
    testsupport::TempDir dir;
    ASSERT_TRUE(CopyLargeGreyClip(dir / "grey.mp4"));
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    AskOk(player, {{"cmd", "open"}, {"path", (dir / "grey.mp4").string()}});
    testsupport::PicturePlace place;
    ASSERT_TRUE(testsupport::AwaitPicturePlace(player, place, 16.0, 9.0, 60s)) << player.Log();
    const json picture_before = AskOk(player, {{"cmd", "status"}})["viewport"]["picture_rect"];
    AskOk(player, {{"cmd", "set-tool"}, {"tool", "text"}});

    const auto anchor = place.At(0.93, 0.3);
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(anchor[0]), std::to_string(anchor[1])}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
    // The letters follow the click at once, before the box's field has the keyboard.
    ASSERT_TRUE(Xdotool({"click", "1", "type", "--delay", "1", "Hi"}));
    ASSERT_TRUE(WaitFor(
        [&] {
            return TextStrokes(AskOk(player, {{"cmd", "status"}})).size() == 1;
        },
        20s))
        << player.Log();
    ASSERT_TRUE(WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "status"}})["annotations"].value("text_caret", -9) == 2;
        },
        20s))
        << AskOk(player, {{"cmd", "status"}})["annotations"].dump();
    EXPECT_EQ(AskOk(player, {{"cmd", "status"}})["viewport"]["picture_rect"], picture_before) << "the picture moved";

    ASSERT_TRUE(testsupport::TapKey(player, "Escape"));
    json status;
    ASSERT_TRUE(WaitFor(
        [&] {
            status = AskOk(player, {{"cmd", "status"}});
            return status["annotations"].value("text_caret", -9) == -1;
        },
        20s));
    const json texts = TextStrokes(status);
    ASSERT_EQ(texts.size(), 1u) << status["annotations"].dump();
    EXPECT_EQ(texts[0].value("text", ""), "Hi");
    EXPECT_EQ(status["paint_bar"].value("tool", ""), "Text") << "Escape ended the typing, not the tool";
    EXPECT_EQ(status["viewport"]["picture_rect"], picture_before);

    // The letters stand at least 12 pixels tall on the fitted picture.
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(dir.Path(), screen));
    const auto right = place.At(1.0, 0.3);
    EXPECT_GE(InkedRows(screen, anchor[0] - 2, anchor[1] - 4, right[0] - 1, anchor[1] + 80), 12);
    testsupport::KeepScreenGrab(dir.Path(),
                                "text_tool_" + std::to_string(screen.width) + "x" + std::to_string(screen.height));
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_TRUE(player.WaitForExit(30s).has_value());
}

// A drawing in another family and style (serif bold) draws that face's
// letters: the face is added to the interface's fonts when the drawing is
// first shown, so the same word in the default family beside it is wider or
// narrower, and the rest of the interface keeps its letters.
TEST(TextToolEndToEnd, ADrawingInAnotherFamilyAndStyleDrawsThatFacesLetters) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display";
    testsupport::TempDir dir;
    ASSERT_TRUE(CopyLargeGreyClip(dir / "grey.mp4"));
    const std::string word = "Hamburgefonstiv";
    const json strokes = json::array({TextStroke(word, 0, false, 0.05, 0.2), TextStroke(word, 2, true, 0.05, 0.6)});
    const json row = {
        {"path", (dir / "grey.mp4").string()}, {"is_video", true}, {"annotations", {{"0", {{"strokes", strokes}}}}}};
    testsupport::WriteWholeFile(dir / "rows.qjl", json{{"current_idx", 0}, {"playlist", json::array({row})}}.dump());

    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir / "rows.qjl").string()}});
    AskOk(player, {{"cmd", "pause"}});
    testsupport::PicturePlace place;
    ASSERT_TRUE(testsupport::AwaitPicturePlace(player, place, 16.0, 9.0, 60s)) << player.Log();
    ASSERT_TRUE(WaitFor([&] { return player.Log().find("[Fonts] text tool face added:") != std::string::npos; }, 30s))
        << "the serif bold face was never added\n"
        << player.Log();
    EXPECT_NE(player.Log().find("LiberationSerif-Bold"), std::string::npos) << player.Log();
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 2));

    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(dir.Path(), screen));
    testsupport::KeepScreenGrab(
        dir.Path(), "text_tool_families_" + std::to_string(screen.width) + "x" + std::to_string(screen.height));
    const auto right = place.At(1.0, 0.0);
    const auto plain = place.At(0.05, 0.2), serif = place.At(0.05, 0.6);
    const int plain_width = InkedWidth(screen, plain[0] - 2, plain[1] - 4, right[0] - 1, plain[1] + 60);
    const int serif_width = InkedWidth(screen, serif[0] - 2, serif[1] - 4, right[0] - 1, serif[1] + 60);
    EXPECT_GE(InkedRows(screen, serif[0] - 2, serif[1] - 4, right[0] - 1, serif[1] + 60), 12) << "letters, not a line";
    ASSERT_GT(plain_width, 40);
    ASSERT_GT(serif_width, 40);
    EXPECT_GT(std::abs(serif_width - plain_width), plain_width / 50)
        << "the serif bold word is as wide as the default one: drawn in the default face (" << plain_width << " px)";
    const json status = AskOk(player, {{"cmd", "status"}});
    EXPECT_TRUE(status["glyph_boxes"].empty()) << status["glyph_boxes"].dump();
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_TRUE(player.WaitForExit(30s).has_value());
}

// A text placed by the picture's right edge and one by its foot are drawn
// whole on the picture (moved back from the edge, not cut by it): each is as
// wide and as tall as the same word in the open, at both window sizes.
TEST(TextToolEndToEnd, TextsByThePicturesEdgesAreDrawnWholeOnIt) {
    if (testsupport::RunProgram({"sh", "-c", "command -v Xvfb >/dev/null"}) != 0) SKIP_MISSING() << "needs Xvfb";
    testsupport::TempDir dir;
    const std::string word = "Hamburgefonstiv";
    const json strokes = json::array({TextStroke(word, 0, false, 0.05, 0.2), TextStroke(word, 0, false, 0.97, 0.45),
                                      TextStroke(word, 0, false, 0.3, 0.985)});
    CheckShownAtEachWindowSize(dir, strokes, "text_by_edges", [](const ShownStrokes& shown) {
        const testsupport::PicturePlace& place = shown.place;
        const testsupport::Rgb8Picture& screen = shown.screen;
        const auto bottom_right = place.At(1.0, 1.0);
        const auto open = place.At(0.05, 0.2), by_right = place.At(0.4, 0.45), by_foot = place.At(0.2, 0.85);
        const InkedExtent word_ink = InkIn(screen, open[0] - 2, open[1] - 4, bottom_right[0], place.At(0, 0.4)[1]);
        ASSERT_GT(word_ink.columns, 40);
        ASSERT_GT(word_ink.rows, 8);
        const InkedExtent right_ink = InkIn(screen, by_right[0], by_right[1] - 4, bottom_right[0], place.At(0, 0.7)[1]);
        const InkedExtent foot_ink =
            InkIn(screen, by_foot[0], by_foot[1], place.At(0.9, 0)[0], std::min(bottom_right[1], screen.height));
        EXPECT_GE(right_ink.columns, word_ink.columns * 9 / 10) << "cut by the right edge";
        EXPECT_GE(foot_ink.rows, word_ink.rows * 9 / 10) << "cut by the foot";
        EXPECT_GE(foot_ink.columns, word_ink.columns * 9 / 10);
    });
}

namespace {

// Pixels of the box where the yellow text's own colour stands out from the grey.
int YellowPixels(const testsupport::Rgb8Picture& picture, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x) {
            const unsigned char* p = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3];
            if (p[0] - p[2] > 80 && p[1] - p[2] > 80) ++count;
        }
    return count;
}

json BigTextStroke(const std::string& text, double x, double y) {
    json stroke = TextStroke(text, 0, false, x, y);
    stroke["size"] = 30.0;
    return stroke;
}

}  // namespace

// A text longer than the picture is wide, started a tenth in, wraps at the
// right edge: on screen and in the screenshot with drawings it shows as much
// ink as its three words drawn apart in the picture's lower half, so no word
// is cut off or lost past the edge.
TEST(TextToolEndToEnd, ALongTextByTheRightEdgeShowsEveryWordOnScreenAndInTheScreenshot) {
    if (testsupport::RunProgram({"sh", "-c", "command -v Xvfb >/dev/null"}) != 0) SKIP_MISSING() << "needs Xvfb";
    testsupport::TempDir dir;
    const json strokes =
        json::array({BigTextStroke("Japanese Greek Russian", 0.1, 0.05), BigTextStroke("Japanese", 0.1, 0.55),
                     BigTextStroke("Greek", 0.62, 0.55), BigTextStroke("Russian", 0.1, 0.77)});
    // The long text's half of the picture against the half with its words apart.
    const auto halves_agree = [](const testsupport::Rgb8Picture& picture, std::array<int, 2> top_left,
                                 std::array<int, 2> bottom_right, const std::string& what) {
        const int middle = (top_left[1] + bottom_right[1]) / 2;
        const int whole = YellowPixels(picture, top_left[0], top_left[1], bottom_right[0], middle);
        const int apart = YellowPixels(picture, top_left[0], middle, bottom_right[0], bottom_right[1]);
        EXPECT_GT(apart, 1000) << what;
        EXPECT_NEAR(whole, apart, apart / 10) << what << ": a word of the long text is missing";
    };
    CheckShownAtEachWindowSize(dir, strokes, "long_text", [&](const ShownStrokes& shown) {
        halves_agree(shown.screen, shown.place.At(0.0, 0.0), shown.place.At(1.0, 1.0), "on screen");

        const std::filesystem::path shot = dir / ("shot_" + shown.size + ".png");
        AskOk(shown.player, {{"cmd", "screenshot"}, {"output", shot.string()}, {"frame", 0}, {"annotations", true}});
        ASSERT_EQ(
            testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", shot.string(), (dir / "shot.ppm").string()}),
            0);
        testsupport::Rgb8Picture picture;
        ASSERT_TRUE(testsupport::ReadPpm(dir / "shot.ppm", picture));
        halves_agree(picture, {0, 0}, {picture.width, picture.height}, "in the screenshot");
    });
}

namespace {

// Runs `look` at each screen size on a paused grey picture once it is placed.
void OnTheGreyPictureAtEachScreenSize(
    const std::vector<std::string>& programs,
    const std::function<void(testsupport::ScreenSizeLook&, const testsupport::PicturePlace&)>& look) {
    testsupport::AtEachScreenSize("text_field_grey.mp4", "color=c=0x808080:s=320x180:r=24:d=1", programs,
                                  [&](testsupport::ScreenSizeLook& sized) {
                                      testsupport::PicturePlace place;
                                      ASSERT_TRUE(testsupport::AwaitPicturePlace(sized.player, place, 16.0, 9.0, 60s))
                                          << sized.player.Log();
                                      look(sized, place);
                                  });
}

// A click where the pointer rests and `text` typed right after it, once the
// field's caret stands after its last letter.
void ClickAndType(testsupport::PlayerProcess& player, const std::string& text) {
    ASSERT_TRUE(Xdotool({"click", "1", "type", "--delay", "1", text}));
    ASSERT_TRUE(WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "status"}})["annotations"].value("text_caret", -9) ==
                   static_cast<int>(text.size());
        },
        20s))
        << AskOk(player, {{"cmd", "status"}})["annotations"].dump();
}

// Pixels of the box (display coordinates) that differ between two grabs.
int ChangedPixels(const testsupport::Rgb8Picture& a, const testsupport::Rgb8Picture& b, int x0, int y0, int x1,
                  int y1) {
    int changed = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, a.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, a.width); ++x)
            if (testsupport::ScreenPixelAt(a, x, y) != testsupport::ScreenPixelAt(b, x, y)) ++changed;
    return changed;
}

}  // namespace

// Typing a text longer than the room left by the picture's right edge: the
// field grows back over the picture rather than past its edge (into the
// margin beside it, or cut by the viewer's), and the text's first word stays
// in sight while the last ones are typed. At 1280x720 and 1920x1080.
TEST(TextToolEndToEnd, TypingByTheRightEdgeKeepsTheFieldOnThePictureWithItsStartInSight) {
    OnTheGreyPictureAtEachScreenSize(
        {"xdotool", "tesseract"}, [](testsupport::ScreenSizeLook& look, const testsupport::PicturePlace& place) {
            testsupport::PlayerProcess& player = look.player;
            AskOk(player, {{"cmd", "set-tool"}, {"tool", "text"}});
            const auto anchor = place.At(0.93, 0.3), edge = place.At(1.0, 0.3), middle = place.At(0.4, 0.3);
            ASSERT_TRUE(Xdotool({"mousemove", std::to_string(anchor[0]), std::to_string(anchor[1])}));
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
            testsupport::Rgb8Picture before, typing;
            ASSERT_TRUE(testsupport::GrabScreen(look.work, before));
            ASSERT_NO_FATAL_FAILURE(ClickAndType(player, "Right edge of the matte"));
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
            ASSERT_TRUE(testsupport::GrabScreen(look.work, typing));
            testsupport::KeepScreenGrab(look.work, "text_field_by_the_edge_" + look.size);
            const int rows = static_cast<int>(place.rect[3] * 0.2);
            EXPECT_EQ(ChangedPixels(before, typing, edge[0] + 2, anchor[1] - 4, edge[0] + 40, anchor[1] + rows), 0)
                << "the field passes the picture's right edge";
            const testsupport::Box field_rows{middle[0], anchor[1] - 8, edge[0] - middle[0], rows};
            const std::string read = testsupport::ReadScreenText(look.work, field_rows);
            EXPECT_NE(read.find("Right"), std::string::npos) << "the field shows \"" << read << "\"";
            ASSERT_TRUE(testsupport::TapKey(player, "Escape"));
        });
}

namespace {

// The paint bar's rectangle on the display, from "status"; empty when not drawn.
std::array<int, 4> PaintBarOnDisplay(testsupport::PlayerProcess& player, const testsupport::PicturePlace& place) {
    const json rect = AskOk(player, {{"cmd", "status"}})["paint_bar"]["rect"];
    if (!rect.is_array() || rect.size() != 4) return {};
    std::array<int, 4> box{};
    for (size_t i = 0; i < 4; ++i) box[i] = place.corner[i % 2] + static_cast<int>(std::lround(rect[i].get<double>()));
    return box;
}

bool Overlap(const std::array<int, 4>& a, const std::array<int, 4>& b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

}  // namespace

// A text typed just above the paint bar's resting place: its field reaches
// down where the bar rests, so the bar makes way while the field takes the
// keys (the typed words stay readable) and goes back to its corner after.
TEST(TextToolEndToEnd, TheFieldBeingTypedIsNeverUnderThePaintBar) {
    OnTheGreyPictureAtEachScreenSize(
        {"xdotool", "tesseract"}, [](testsupport::ScreenSizeLook& look, const testsupport::PicturePlace& place) {
            testsupport::PlayerProcess& player = look.player;
            AskOk(player, {{"cmd", "set-tool"}, {"tool", "text"}});
            // The bar comes up and settles at its corner.
            std::array<int, 4> resting{};
            ASSERT_TRUE(WaitFor(
                [&] {
                    const std::array<int, 4> before = PaintBarOnDisplay(player, place);
                    testsupport::WaitForDrawnFrames(player, 2);
                    return before[2] > 0 && (resting = PaintBarOnDisplay(player, place)) == before;
                },
                20s));
            const int x = (resting[0] + resting[2]) / 2, y = resting[1] - 6;
            ASSERT_GT(y, place.At(0.0, 0.0)[1] + 20) << "the bar rests by the picture's top";
            ASSERT_TRUE(Xdotool({"mousemove", std::to_string(x), std::to_string(y)}));
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
            ASSERT_NO_FATAL_FAILURE(ClickAndType(player, "Right edge matte soft here"));
            // The field's first letters stand right of and below the click.
            const std::array<int, 4> field_start{x, y, x + 40, y + 30};
            std::array<int, 4> typing{};
            EXPECT_TRUE(WaitFor([&] { return !Overlap(typing = PaintBarOnDisplay(player, place), field_start); }, 10s))
                << "the bar at " << typing[0] << "," << typing[1] << " " << typing[2] << "," << typing[3]
                << " covers the field at " << x << "," << y;
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
            const std::string read = testsupport::ReadScreenText(look.work, {x - 8, y - 8, 420, 60});
            testsupport::KeepScreenGrab(look.work, "text_field_over_the_bar_" + look.size);
            EXPECT_NE(read.find("Right"), std::string::npos) << "the field shows \"" << read << "\"";
            ASSERT_TRUE(testsupport::TapKey(player, "Escape"));
            EXPECT_TRUE(WaitFor([&] { return PaintBarOnDisplay(player, place) == resting; }, 10s))
                << "the bar did not go back to its corner";
        });
}

// At the Essential level the text tool's row of settings hangs under the
// viewer's toolbar, where the banner that says paint mode is on would stand:
// the banner moves clear of the row and reads whole on the screen.
TEST(TextToolEndToEnd, TheEssentialPaintRowLeavesThePaintModeBannerInSight) {
    OnTheGreyPictureAtEachScreenSize(
        {"tesseract"}, [](testsupport::ScreenSizeLook& look, const testsupport::PicturePlace& place) {
            testsupport::PlayerProcess& player = look.player;
            AskOk(player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
            AskOk(player, {{"cmd", "set-tool"}, {"tool", "text"}});
            // The row's extent and the banner's box, settled: the same two reads running.
            std::array<int, 4> row{}, banner{};
            const auto read = [&] {
                const json status = AskOk(player, {{"cmd", "status"}});
                const json items = status["paint_bar"]["essential_row"];
                const json box = status["viewport"]["info_line_state"]["box"];
                if (!items.is_object() || items.empty() || !box.is_array() || box.size() != 4 ||
                    status["viewport"]["info_line_state"].value("banner", "").empty())
                    return false;
                row = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
                for (const json& item : items) {
                    if (!item.is_array() || item.size() != 4) continue;
                    for (size_t i = 0; i < 4; ++i) {
                        const int at = place.corner[i % 2] + static_cast<int>(std::lround(item[i].get<double>()));
                        row[i] = i < 2 ? std::min(row[i], at) : std::max(row[i], at);
                    }
                }
                for (size_t i = 0; i < 4; ++i)
                    banner[i] = place.corner[i % 2] + static_cast<int>(std::lround(box[i].get<double>()));
                return row[2] > row[0];
            };
            ASSERT_TRUE(WaitFor(
                [&] {
                    if (!read()) return false;
                    const std::array<int, 4> row_before = row, banner_before = banner;
                    testsupport::WaitForDrawnFrames(player, 3);
                    return read() && row == row_before && banner == banner_before;
                },
                20s))
                << player.Log();
            testsupport::KeepScreenGrab(look.work, "essential_text_banner_" + look.size);
            const std::string text = testsupport::ReadScreenText(
                look.work, {banner[0] - 4, banner[1] - 4, banner[2] - banner[0] + 8, banner[3] - banner[1] + 8});
            EXPECT_NE(text.find("PAINT MODE ACTIVE"), std::string::npos) << "the banner reads \"" << text << "\"";
        });
}
