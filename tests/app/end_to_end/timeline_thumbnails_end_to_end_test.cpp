// The track rows' timeline thumbnails on the running player: the background
// strip workers make the pictures of the clip on screen and track A's row
// fills with them, in slots across the strip, drawn in the clip's colours;
// a clip on track B fills B's row from its own strip; a playlist opened again
// shows the strip kept beside it without reading the clip for it, and one
// opened over the same clip with nothing kept makes its strip again.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/short_clip_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

// Pixels of the rectangle with strong colour (test-pattern bars, never the
// grey of an empty lane).
int CountColouredPixelsIn(const testsupport::Rgb8Picture& picture, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x) {
            const unsigned char* p = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 3];
            const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
            if (high - low > 90) ++count;
        }
    }
    return count;
}

class TimelineThumbnailsEndToEnd : public testsupport::ShortClipEndToEnd {
protected:
    void SetUp() override { SetUpWithClip("pattern.mp4"); }

    void TearDown() override {
        if (!player_) return;
        player_->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player_->WaitForExit(60s), std::optional<int>(0)) << player_->Log();
    }

    json StripOf(const char* track) {
        const json status = player_->Ask({{"cmd", "status"}}, 20s).value_or(json::object());
        return status["timeline_thumbnails"].value(track, json::object());
    }
    json StripA() { return StripOf("a"); }

    // Two playlists whose first row is the clip: one of it and a copy, one of
    // it alone.
    std::pair<std::string, std::string> WriteListsOverTheSameClip() {
        const std::string clip = Media("pattern.mp4");
        std::filesystem::copy_file(clip, Media("other.mp4"));
        const auto write_list = [&](const std::string& name, const std::vector<std::string>& paths) {
            json document = {{"current_idx", 0}, {"playlist", json::array()}};
            for (const std::string& path : paths) document["playlist"].push_back({{"path", path}});
            testsupport::WriteWholeFile(dir_.Path() / name, document.dump());
            return (dir_.Path() / name).string();
        };
        return {write_list("two.qjl", {clip, Media("other.mp4")}), write_list("one.qjl", {clip})};
    }

    // Track A's strip as the screen shows it; false while it has no room yet.
    bool GrabStripA(testsupport::Rgb8Picture& strip) {
        const auto window = testsupport::WindowBox();
        const json rect = StripA()["rect"];
        if (!window || !rect.is_array() || rect.size() != 4) return false;
        const int x0 = window->x + static_cast<int>(std::lround(rect[0].get<double>()));
        const int y0 = window->y + static_cast<int>(std::lround(rect[1].get<double>()));
        const int x1 = window->x + static_cast<int>(std::lround(rect[2].get<double>()));
        const int y1 = window->y + static_cast<int>(std::lround(rect[3].get<double>()));
        testsupport::Rgb8Picture screen;
        if (x1 - x0 <= 20 || y1 - y0 <= 4 || !testsupport::GrabScreen(dir_.Path(), screen)) return false;
        if (x0 < 0 || y0 < 0 || x1 > screen.width || y1 > screen.height) return false;
        strip.width = x1 - x0;
        strip.height = y1 - y0;
        strip.pixels.clear();
        for (int y = y0; y < y1; ++y) {
            const auto row = screen.pixels.begin() + (static_cast<std::ptrdiff_t>(y) * screen.width + x0) * 3;
            strip.pixels.insert(strip.pixels.end(), row, row + static_cast<std::ptrdiff_t>(strip.width) * 3);
        }
        return true;
    }

    // The strip shows the test pattern's colours, not an empty lane.
    bool GrabColouredStripA(testsupport::Rgb8Picture& strip, int& coloured) {
        coloured = 0;
        if (!GrabStripA(strip)) return false;
        coloured = CountColouredPixelsIn(strip, 0, 0, strip.width, strip.height);
        return coloured > strip.width * strip.height / 4;
    }

    void Quit() {
        player_->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player_->WaitForExit(60s), std::optional<int>(0)) << player_->Log();
        player_.reset();
    }

    // Every slot of the track's strip has a picture, and they show different frames.
    bool StripFilled(const char* track, json& strip) {
        strip = StripOf(track);
        const int slots = strip.value("slots", 0);
        return slots > 1 && strip.value("filled", 0) == slots && strip.value("pictures", 0) > 1;
    }

    // The PNG's "width,height" as ffprobe reads it.
    std::string PngSize(const std::string& path) {
        std::string size =
            testsupport::ShellOutput("ffprobe -v error -show_entries stream=width,height -of csv=p=0 '" + path + "'");
        while (!size.empty() && (size.back() == '\n' || size.back() == '\r')) size.pop_back();
        return size;
    }

    std::unique_ptr<testsupport::PlayerProcess> player_;
};

// The grid of a dump: ceil(sqrt(n)) columns of cells thumb_width x thumb_height.
std::string GridSizeOf(const json& dump) {
    const int n = dump.value("count", 0);
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const int rows = columns > 0 ? (n + columns - 1) / columns : 0;
    return std::to_string(columns * dump.value("thumb_width", 0)) + "," +
           std::to_string(rows * dump.value("thumb_height", 0));
}

TEST_F(TimelineThumbnailsEndToEnd, TrackRowsFillWithTheirClipsPictures) {
    player_ = std::make_unique<testsupport::PlayerProcess>(
        dir_.Path(), std::vector<std::string>{Media("pattern.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    AskOk(*player_, {{"cmd", "pause"}});
    // Every slot gets a picture once the strip's pictures have landed, and
    // the slots show different frames of the clip.
    json strip;
    ASSERT_TRUE(WaitFor([&] { return StripFilled("a", strip); }, 40s)) << strip.dump() << player_->Log();
    // The slots are filled before the frame that draws them: the row is read
    // on screen, where the strip stands then, until its pictures show.
    testsupport::Rgb8Picture on_screen;
    int coloured = 0;
    const bool shown = WaitFor([&] { return GrabColouredStripA(on_screen, coloured); }, 20s);
    EXPECT_TRUE(shown) << coloured << " of " << on_screen.width * on_screen.height
                       << " pixels coloured: the row shows the test pattern's colours, not an empty lane; "
                       << StripOf("a").dump();

    // "dump-thumbnails" grades the row's kept raw pictures again and lays
    // them out in one PNG; the same thumbnails give the same checksums.
    EXPECT_EQ(AskOk(*player_, {{"cmd", "status"}})["timeline_ui"].value("thumbnails_a", -1) >= 0, true);
    const json no_output = player_->Ask({{"cmd", "dump-thumbnails"}}, 20s).value_or(json::object());
    EXPECT_EQ(no_output.value("reason", ""), "no output path or no active clip") << no_output.dump();
    const json unknown = player_->Ask({{"cmd", "dump-thumbnails"}, {"track", 2}}, 20s).value_or(json::object());
    EXPECT_EQ(unknown.value("reason", ""), "unknown track (A or B)") << unknown.dump();
    const std::string sheet = (dir_.Path() / "dumps" / "a.png").string();
    // The strip workers may still be adding frames: two dumps in a row over
    // the same frames show the thumbnails have settled.
    const auto frames_of = [](const json& answer) {
        json frames = json::array();
        for (const json& frame : answer.value("frames", json::array())) frames.push_back(frame.value("frame", -1));
        return frames;
    };
    json dump, again;
    ASSERT_TRUE(WaitFor(
        [&] {
            dump = again;
            again = AskOk(*player_, {{"cmd", "dump-thumbnails"}, {"output", sheet}});
            return !dump.is_null() && frames_of(dump) == frames_of(again);
        },
        30s))
        << again.dump();
    EXPECT_EQ(dump.value("track", ""), "A");
    EXPECT_GT(dump.value("count", 0), 1) << dump.dump();
    EXPECT_EQ(dump.value("missing_raw_pixels", -1), 0) << dump.dump();
    ASSERT_EQ(dump["frames"].size(), static_cast<size_t>(dump.value("count", 0)));
    EXPECT_GT(dump["frames"][0].value("raw_width", 0), 0);
    EXPECT_EQ(dump.value("checksum", "").size(), 16u);
    EXPECT_EQ(PngSize(sheet), GridSizeOf(dump)) << "the grid picture holds every thumbnail";
    EXPECT_EQ(again.value("checksum", ""), dump.value("checksum", "")) << "the same thumbnails give the same checksum";

    // A clip put on track B gets its own movie strip in B's row.
    EXPECT_TRUE(WaitFor([&] { return StripOf("b").value("slots", 0) == 0; }, 5s)) << "B's row is empty";
    const auto thumbnail_post = [&] {
        return AskOk(*player_, {{"cmd", "status"}})["memory"]["posts"].value("thumbnails", uint64_t{0});
    };
    const uint64_t rows_only = thumbnail_post();
    std::filesystem::copy_file(Media("pattern.mp4"), Media("other.mp4"));
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("other.mp4")}});
    json strip_b;
    EXPECT_TRUE(WaitFor([&] { return StripFilled("b", strip_b); }, 40s)) << strip_b.dump() << player_->Log();
    const std::string sheet_b = (dir_.Path() / "dumps" / "b.png").string();
    const json dump_b = AskOk(*player_, {{"cmd", "dump-thumbnails"}, {"track", "b"}, {"output", sheet_b}});
    EXPECT_EQ(dump_b.value("track", ""), "B");
    EXPECT_GT(dump_b.value("count", 0), 1) << dump_b.dump();
    EXPECT_EQ(PngSize(sheet_b), GridSizeOf(dump_b)) << "track B's strip read back from its textures";
    // B's kept strip pictures (RGBA floats) count in the "thumbnails" memory account.
    uint64_t strip_bytes = 0;
    for (const json& frame : dump_b["frames"])
        strip_bytes += uint64_t(frame.value("width", 0)) * uint64_t(frame.value("height", 0)) * 4 * sizeof(float);
    ASSERT_GT(strip_bytes, 0u);
    uint64_t with_strip = 0;
    EXPECT_TRUE(WaitFor([&] { return (with_strip = thumbnail_post()) >= rows_only + strip_bytes; }, 10s))
        << with_strip << " bytes posted; rows alone " << rows_only << ", B's strip " << strip_bytes;
    // "ram-info" describes B's clip and its fill.
    const json track_b = AskOk(*player_, {{"cmd", "ram-info"}})["track_b"];
    EXPECT_TRUE(track_b.value("present", false)) << track_b.dump();
    EXPECT_EQ(track_b.value("kind", ""), "video");
    EXPECT_EQ(track_b.value("path", ""), Media("other.mp4"));
    EXPECT_FALSE(track_b.value("fill_state", "").empty());
}

// A saved playlist keeps its rows' strips beside it: opened again, the row
// shows the same pictures at once, made into textures from the kept ones,
// and no strip of that clip is read again, while a row added since, with
// nothing kept, is made as usual.
TEST_F(TimelineThumbnailsEndToEnd, AReopenedPlaylistShowsItsKeptStripWithoutReadingTheClip) {
    const std::string clip = Media("pattern.mp4");
    player_ = std::make_unique<testsupport::PlayerProcess>(
        dir_.Path(), std::vector<std::string>{clip, "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    AskOk(*player_, {{"cmd", "pause"}});
    const auto logged = [&](const std::string& text) { return player_->Log().find(text) != std::string::npos; };
    const std::string made_of_clip = " movie pictures: " + clip + "\n";
    json strip;
    ASSERT_TRUE(WaitFor([&] { return logged(made_of_clip) && StripFilled("a", strip); }, 60s))
        << strip.dump() << player_->Log();
    // Saved between two equal dumps: no late picture was left out of the save.
    const std::string sheet = (dir_.Path() / "dumps" / "a.png").string();
    const std::filesystem::path reel = dir_.Path() / "reel.qjl";
    json first_dump;
    ASSERT_TRUE(WaitFor(
        [&] {
            const json before = AskOk(*player_, {{"cmd", "dump-thumbnails"}, {"output", sheet}});
            AskOk(*player_, {{"cmd", "save-playlist"}, {"path", reel.string()}});
            first_dump = AskOk(*player_, {{"cmd", "dump-thumbnails"}, {"output", sheet}});
            return before.value("checksum", "") == first_dump.value("checksum", "");
        },
        30s))
        << first_dump.dump();
    ASSERT_GT(first_dump.value("count", 0), 1) << first_dump.dump();
    ASSERT_TRUE(std::filesystem::exists(dir_.Path() / "reel_cache" / "item_0.bin"));
    Quit();

    // A second row, added to the document since, has nothing kept.
    const std::string added = Media("other.mp4");
    std::filesystem::copy_file(clip, added);
    json document = json::parse(testsupport::ReadWholeFile(reel));
    document["playlist"].push_back({{"path", added}});
    testsupport::WriteWholeFile(reel, document.dump());

    player_ = std::make_unique<testsupport::PlayerProcess>(
        dir_.Path(), std::vector<std::string>{reel.string(), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    AskOk(*player_, {{"cmd", "pause"}});
    // The strip workers walk the rows in order: once the added row's strip is
    // made, the first row was passed over, and its clip's own start (when
    // the row was opened) came before.
    ASSERT_TRUE(WaitFor([&] { return logged(" movie pictures: " + added + "\n"); }, 60s)) << player_->Log();
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 3));
    EXPECT_FALSE(logged("[Thumbs] pre-generation started for track A layer 0: " + clip + "\n")) << player_->Log();
    EXPECT_FALSE(logged(made_of_clip)) << player_->Log();

    EXPECT_TRUE(StripFilled("a", strip)) << strip.dump();
    EXPECT_EQ(strip.value("requested", -1), 0) << "no cell asked for a picture of its own: " << strip.dump();
    const json dump = AskOk(*player_, {{"cmd", "dump-thumbnails"}, {"output", sheet}});
    EXPECT_EQ(dump.value("count", 0), first_dump.value("count", -1)) << "every kept picture has its texture";
    EXPECT_EQ(dump.value("checksum", ""), first_dump.value("checksum", "")) << dump.dump();
    // The textures hold the pictures: the strip on screen shows the clip's colours.
    testsupport::Rgb8Picture again;
    int coloured = 0;
    EXPECT_TRUE(WaitFor([&] { return GrabColouredStripA(again, coloured); }, 20s))
        << coloured << " of " << again.width * again.height << " pixels coloured";
}

// A playlist opened in place of one whose current row shows the same clip
// (the same document again, or another one starting with that clip) has new
// rows with no pictures: the cells ask for theirs again and fill, at both
// window sizes, rather than standing empty as if already asked.
TEST_F(TimelineThumbnailsEndToEnd, ThePlaylistOpenedOverTheSameClipFillsItsCells) {
    const std::pair<std::string, std::string> lists = WriteListsOverTheSameClip();
    const std::string& two_rows = lists.first;
    const std::string& one_row = lists.second;
    const testsupport::SizedStart start{.homes = dir_.Path() / "homes", .arguments = {two_rows}};
    testsupport::WithPlayerAtEachCheckedSize(start, [&](testsupport::SizedPlayer& sized) {
        testsupport::PlayerProcess& player = sized.player;
        AskOk(player, {{"cmd", "pause"}});
        AskOk(player, {{"cmd", "set-window-size"}, {"width", sized.width}, {"height", sized.height}});
        for (const std::string& list : {std::string(), two_rows, one_row}) {
            if (!list.empty()) {
                AskOk(player, {{"cmd", "load-playlist"}, {"path", list}});
                AskOk(player, {{"cmd", "pause"}});
            }
            json strip;
            const auto filled = [&] {
                strip = AskOk(player, {{"cmd", "status"}})["timeline_thumbnails"]["a"];
                const int slots = strip.value("slots", 0);
                return slots > 1 && strip.value("filled", 0) == slots && strip.value("pictures", 0) > 1;
            };
            EXPECT_TRUE(WaitFor(filled, 40s)) << sized.size << " after opening '" << list << "': " << strip.dump();
        }
    });
}

// The whole-clip strip belongs to the playlist: one opened in place of
// another over the same clip (the same document again, or another one
// starting with that clip) has its row's strip made anew, once.
TEST_F(TimelineThumbnailsEndToEnd, EachPlaylistOpenedOverTheSameClipMakesItsStripOnce) {
    const std::pair<std::string, std::string> lists = WriteListsOverTheSameClip();
    const std::string& two_rows = lists.first;
    const std::string& one_row = lists.second;
    player_ = std::make_unique<testsupport::PlayerProcess>(
        dir_.Path(), std::vector<std::string>{two_rows, "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    AskOk(*player_, {{"cmd", "pause"}});
    const auto count = [&](const std::string& text) {
        const std::string log = player_->Log();
        size_t found = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
        return found;
    };
    const std::string clip = Media("pattern.mp4");
    const std::string started = "[Thumbs] pre-generation started for track A layer 0: " + clip + "\n";
    const std::string made = " movie pictures: " + clip + "\n";
    size_t opened = 1;
    for (const std::string& list : {std::string(), two_rows, one_row}) {
        if (!list.empty()) {
            AskOk(*player_, {{"cmd", "load-playlist"}, {"path", list}});
            AskOk(*player_, {{"cmd", "pause"}});
            ++opened;
        }
        EXPECT_TRUE(WaitFor([&] { return count(made) == opened; }, 60s))
            << "after opening '" << list << "' the strip was made " << count(made) << " times:\n"
            << player_->Log();
    }
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 3));
    EXPECT_EQ(count(started), opened) << "one strip a playlist:\n" << player_->Log();
}

// An image sequence on track B has no strip made ahead: B's cells ask for
// their own frames, each once, and the row fills with different pictures.
TEST_F(TimelineThumbnailsEndToEnd, ASequenceOnTrackBFillsItsCellsFrameByFrame) {
    const std::filesystem::path folder = dir_.Path() / "seq";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=2",
                                       (folder / "shot.%04d.png").string()}),
              0);
    player_ = std::make_unique<testsupport::PlayerProcess>(
        dir_.Path(), std::vector<std::string>{Media("pattern.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    AskOk(*player_, {{"cmd", "pause"}});
    // B goes on once the first row's load has ended: that switch lets go of
    // a B set before it.
    json strip_a;
    ASSERT_TRUE(WaitFor([&] { return StripFilled("a", strip_a); }, 60s)) << strip_a.dump() << player_->Log();
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", (folder / "shot.0001.png").string()}});
    json strip_b;
    ASSERT_TRUE(WaitFor([&] { return StripFilled("b", strip_b); }, 40s)) << strip_b.dump() << player_->Log();
    EXPECT_EQ(strip_b.value("available", 0), 48) << strip_b.dump();
    EXPECT_EQ(strip_b.value("hatched", -1), 0) << "as long as A: nothing left unknown";
    EXPECT_GT(strip_b.value("requested", 0), 1) << "the cells asked for their frames";
    EXPECT_LE(strip_b.value("requested", 0), 48) << "each frame asked once at most";
    EXPECT_EQ(strip_b.value("placeholders", -1), 0);
    // Track A's movie cells asked too, on top of the strip made ahead.
    EXPECT_GT(StripA().value("requested", 0), 0) << StripA().dump();
    // "ram-info" counts B's sequence by its files and says how its fill goes.
    const json track_b = AskOk(*player_, {{"cmd", "ram-info"}})["track_b"];
    EXPECT_EQ(track_b.value("kind", ""), "sequence") << track_b.dump();
    EXPECT_EQ(track_b.value("duration", 0), 48) << track_b.dump();
    EXPECT_EQ(track_b.value("layer", -1), 0);
    EXPECT_FALSE(track_b.value("fill_state", "").empty()) << track_b.dump();

    // Each clip's strip is started once per track and layer: B's sequence
    // put on again after a movie, and A's row shown by the main loop and
    // walked by the scheduler, each log one start.
    const std::string first = (folder / "shot.0001.png").string();
    const auto logged = [&](const std::string& text) { return player_->Log().find(text) != std::string::npos; };
    const auto count = [&](const std::string& text) {
        const std::string log = player_->Log();
        size_t found = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++found;
        return found;
    };
    ASSERT_TRUE(WaitFor([&] { return logged(" from disk: " + first + "\n"); }, 40s)) << "B's strip read to its end";
    const std::string movie_on_b =
        "[Thumbs] pre-generation started for track B layer 0: " + Media("pattern.mp4") + "\n";
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("pattern.mp4")}});
    ASSERT_TRUE(WaitFor([&] { return logged(movie_on_b); }, 40s)) << player_->Log();
    // The load answers once the starters ran; the ticks drawn after it flush the log.
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", first}});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 3));
    EXPECT_EQ(count("[Thumbs] pre-generation started for track B layer 0: " + first + "\n"), 1u) << player_->Log();
    EXPECT_EQ(count("[Thumbs] pre-generation started for track A layer 0: " + Media("pattern.mp4") + "\n"), 1u)
        << player_->Log();
}

// A white 1001, a damaged 1002 (the start of another file only) and a blue
// 1003, three frames so that every frame has a cell of its own: the viewer
// says 1002 is missing, and so does the strip, whose cell of 1002 is crossed
// out rather than showing 1001's white picture as if it were 1002's. At both
// window sizes, read off the screen.
TEST(TimelineStripEndToEnd, ADamagedFramesCellShowsNoNeighboursPicture) {
    for (const char* program : {"Xvfb", "oiiotool"})
        if (testsupport::ShellOutput(std::string("command -v ") + program).empty())
            SKIP_MISSING() << "needs " << program;
    testsupport::TempDir dir;
    const auto frame_file = [&](int number) { return dir / ("plate." + std::to_string(number) + ".exr"); };
    for (int number = 1001; number <= 1003; ++number) {
        const std::string colour = number == 1001 ? "1,1,1" : "0,0,1";
        ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--create", "64x36", "3", "--fill:color=" + colour, "64x36",
                                           "-d", "half", "-o", frame_file(number == 1002 ? 1009 : number).string()}),
                  0);
    }
    const std::string whole = testsupport::ReadWholeFile(frame_file(1009));
    testsupport::WriteWholeFile(frame_file(1002), whole.substr(0, whole.size() / 4));
    std::filesystem::remove(frame_file(1009));
    const testsupport::SizedStart start{.homes = dir.Path(), .arguments = {frame_file(1001).string()}};
    testsupport::WithPlayerAtEachCheckedSize(start, [&](testsupport::SizedPlayer& sized) {
        testsupport::PlayerProcess& player = sized.player;
        AskOk(player, {{"cmd", "pause"}});
        AskOk(player, {{"cmd", "set-window-size"}, {"width", sized.width}, {"height", sized.height}});
        json status = json::object(), strip;
        ASSERT_TRUE(WaitFor(
            [&] {
                // Asked again until the clip has come in and the playhead stands on 1002.
                if (status.value("viewport", json::object()).value("frame_a", -1) != 1)
                    player.Ask({{"cmd", "seek"}, {"display_frame", 1002}}, 20s);
                status = AskOk(player, {{"cmd", "status"}});
                strip = status["timeline_thumbnails"]["a"];
                return status["viewport"].value("missing_mark", "") == "Frame 1002 missing" &&
                       strip.value("slots", 0) > 0 && strip.value("filled", 0) == strip.value("slots", -1) &&
                       strip.value("shown", 0) + strip.value("unreadable", 0) == strip.value("slots", -1);
            },
            60s))
            << status["viewport"].dump() << "\n"
            << strip.dump();
        EXPECT_GT(strip.value("unreadable", 0), 0) << strip.dump();
        testsupport::Rgb8Picture screen;
        ASSERT_TRUE(testsupport::GrabScreen(dir.Path(), screen));
        testsupport::KeepScreenGrab(dir.Path(), "strip_damaged_frame_" + sized.size);
        // The cells whose own frame is 1002, each looked at a quarter down its
        // middle, clear of the cross.
        const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(player);
        const json rect = strip["rect"];
        const double left = rect[0].get<double>(), strip_width = rect[2].get<double>() - left;
        const double cell = strip.value("cell_w", 0.0), top = rect[1].get<double>(), bottom = rect[3].get<double>();
        int cells = 0, white = 0;
        for (int i = 0; i * cell < strip_width; ++i) {
            if (static_cast<int>(std::trunc(i * cell / strip_width * 3.0)) != 1) continue;
            ++cells;
            const int x = corner.x + static_cast<int>(left + (i + 0.5) * cell);
            const int y = corner.y + static_cast<int>(top + (bottom - top) * 0.25);
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const auto pixel = testsupport::ScreenPixelAt(screen, x + dx, y + dy);
                    if (pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200) ++white;
                }
        }
        EXPECT_GT(cells, 0) << strip.dump();
        EXPECT_EQ(white, 0) << "the cell of 1002 shows 1001's white picture";
    });
}

}  // namespace
