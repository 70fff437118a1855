// Thumbnails follow grade changes on the running player without decoding
// again: the re-grade worker grades the kept pictures of track A's strip and
// of track B's strip with the new grade and writes them into the textures the
// timeline shows. Track B's dump reads those textures back; track A's dump
// grades the kept pictures through the reference colour road, so the two
// agree frame by frame exactly when the worker graded B's textures right.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/short_clip_fixture.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

// Frame number to checksum of a dump's pictures.
std::map<int, std::string> ChecksumsOf(const json& dump) {
    std::map<int, std::string> sums;
    for (const json& frame : dump.value("frames", json::array()))
        sums[frame.value("frame", -1)] = frame.value("checksum", "");
    return sums;
}

// Whether every frame of `before` is in `after`, each with a new checksum
// (`changed`) or the same one. A frame only `after` holds is a picture that
// arrived since: on a busy machine a strip's pictures can still come after two
// dumps in a row agreed (a frame the strip could not read in time is asked for
// again by a timeline cell), and waiting for the sets to match would never end.
bool EachFrameOf(const std::map<int, std::string>& before, const std::map<int, std::string>& after, bool changed) {
    if (before.empty()) return false;
    for (const auto& [frame, sum] : before) {
        const auto now = after.find(frame);
        if (now == after.end() || (now->second != sum) != changed) return false;
    }
    return true;
}

double MeanOf(const json& dump) {
    const json mean = dump.value("mean_rgb", json::array());
    if (!mean.is_array() || mean.size() != 3) return -1.0;
    return (mean[0].get<double>() + mean[1].get<double>() + mean[2].get<double>()) / 3.0;
}

// The mean of the screen's channels inside a window-relative rectangle.
double ScreenMeanIn(const testsupport::Rgb8Picture& screen, const testsupport::Box& window, const json& rect) {
    const int x0 = window.x + static_cast<int>(std::lround(rect[0].get<double>()));
    const int y0 = window.y + static_cast<int>(std::lround(rect[1].get<double>()));
    const int x1 = window.x + static_cast<int>(std::lround(rect[2].get<double>()));
    const int y1 = window.y + static_cast<int>(std::lround(rect[3].get<double>()));
    double sum = 0.0;
    int64_t count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, screen.height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, screen.width); ++x) {
            const unsigned char* p = &screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 3];
            sum += p[0] + p[1] + p[2];
            count += 3;
        }
    }
    return count > 0 ? sum / static_cast<double>(count) : -1.0;
}

class ThumbnailRegradeEndToEnd : public testsupport::ShortClipEndToEnd {
protected:
    void SetUp() override { SetUpWithClip("pattern.mp4"); }

    void TearDown() override {
        if (!player_) return;
        player_->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player_->WaitForExit(60s), std::optional<int>(0)) << player_->Log();
    }

    json Status() { return player_->Ask({{"cmd", "status"}}, 20s).value_or(json::object()); }

    bool StripFilled(const char* track) {
        const json strip = Status()["timeline_thumbnails"].value(track, json::object());
        const int slots = strip.value("slots", 0);
        return slots > 1 && strip.value("filled", 0) == slots && strip.value("pictures", 0) > 1;
    }

    json Dump(const char* track) {
        const std::string sheet = (dir_.Path() / "dumps" / (std::string(track) + ".png")).string();
        return player_->Ask({{"cmd", "dump-thumbnails"}, {"track", track}, {"output", sheet}}, 20s)
            .value_or(json::object());
    }

    // A dump of the track once two in a row hold the same pictures: the strip
    // workers or the re-grade may still be changing them.
    json SettledDump(const char* track) {
        json dump, again;
        WaitFor(
            [&] {
                dump = again;
                again = Dump(track);
                return again.value("status", "") == "ok" && again.value("count", 0) > 1 && !dump.is_null() &&
                       ChecksumsOf(dump) == ChecksumsOf(again);
            },
            40s);
        return again;
    }

    json Regrades() { return Status().value("thumbnail_regrade", json::object()); }

    std::unique_ptr<testsupport::PlayerProcess> player_;
};

TEST_F(ThumbnailRegradeEndToEnd, StripsTakeANewGradeFromTheirKeptPictures) {
    std::filesystem::copy_file(Media("pattern.mp4"), Media("other.mp4"));
    player_ = std::make_unique<testsupport::PlayerProcess>(
        dir_.Path(), std::vector<std::string>{Media("pattern.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    AskOk(*player_, {{"cmd", "pause"}});
    // B goes on while the first row still loads: that switch keeps it.
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("other.mp4")}});
    ASSERT_TRUE(WaitFor([&] { return StripFilled("a") && StripFilled("b"); }, 60s)) << Status().dump();

    // The same clip ungraded on both tracks: B's textures show what A's
    // reference grading gives, frame by frame, once both strips are made.
    json a0, b0;
    ASSERT_TRUE(WaitFor(
        [&] {
            a0 = SettledDump("A");
            b0 = SettledDump("B");
            return !ChecksumsOf(b0).empty() && ChecksumsOf(a0) == ChecksumsOf(b0);
        },
        60s))
        << a0.dump() << "\n"
        << b0.dump();
    const json strip_rect = Status()["timeline_thumbnails"]["a"]["rect"];
    ASSERT_TRUE(strip_rect.is_array() && strip_rect.size() == 4) << strip_rect.dump();
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    testsupport::Rgb8Picture before;
    ASSERT_TRUE(testsupport::GrabScreen(dir_.Path(), before));
    const double strip_a_before = ScreenMeanIn(before, *window, strip_rect);

    // A brighter B: its strip textures are graded again, none read from the file.
    const uint64_t strip_passes = Regrades().value("strip_passes", uint64_t{0});
    AskOk(*player_, {{"cmd", "set-exposure"}, {"track", "B"}, {"value", 1.5}});
    json b1;
    ASSERT_TRUE(WaitFor(
        [&] {
            b1 = SettledDump("B");
            return EachFrameOf(ChecksumsOf(b0), ChecksumsOf(b1), true);
        },
        30s))
        << "before: " << b0.dump() << "\nafter: " << b1.dump() << "\n"
        << Regrades().dump() << "\n"
        << Status()["timeline_thumbnails"].dump() << "\n"
        << player_->Log();
    EXPECT_GT(Regrades().value("strip_passes", uint64_t{0}), strip_passes);
    EXPECT_GT(MeanOf(b1), MeanOf(b0) + 10.0) << "exposure +1.5 brightens B's strip";
    EXPECT_TRUE(EachFrameOf(ChecksumsOf(a0), ChecksumsOf(Dump("A")), false)) << "A's grade did not change";

    // The same grade on A: A's reference grading of its kept pictures now
    // gives exactly B's re-graded textures.
    const uint64_t uploaded = Regrades().value("uploaded", uint64_t{0});
    AskOk(*player_, {{"cmd", "set-exposure"}, {"track", "A"}, {"value", 1.5}});
    json a1;
    ASSERT_TRUE(WaitFor(
        [&] {
            a1 = Dump("A");
            return EachFrameOf(ChecksumsOf(b1), ChecksumsOf(a1), false);
        },
        20s))
        << a1.dump() << "\n"
        << b1.dump();

    // And A's own strip on screen follows: its textures take the brighter pictures.
    ASSERT_TRUE(WaitFor(
        [&] {
            const json tally = Regrades();
            return tally.value("row_passes", uint64_t{0}) > 0 &&
                   tally.value("uploaded", uint64_t{0}) >= uploaded + static_cast<uint64_t>(a1.value("count", 0));
        },
        20s))
        << Regrades().dump();
    double strip_a_after = -1.0;
    EXPECT_TRUE(WaitFor(
        [&] {
            testsupport::Rgb8Picture after;
            if (!testsupport::GrabScreen(dir_.Path(), after)) return false;
            strip_a_after = ScreenMeanIn(after, *window, strip_rect);
            return strip_a_after > strip_a_before + 10.0;
        },
        20s))
        << strip_a_before << " -> " << strip_a_after;
    const json tally = Regrades();
    EXPECT_GT(tally.value("graded", uint64_t{0}), 0u) << tally.dump();
    EXPECT_GT(tally.value("track_b_grade_changes", uint64_t{0}), 0u) << tally.dump();
}

// A CDL given to the shot reaches its strip: the row's kept pictures are
// graded again with it and the strip on screen darkens.
TEST_F(ThumbnailRegradeEndToEnd, AShotsCdlGradesItsStripAgain) {
    player_ = std::make_unique<testsupport::PlayerProcess>(
        dir_.Path(), std::vector<std::string>{Media("pattern.mp4"), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    AskOk(*player_, {{"cmd", "pause"}});
    ASSERT_TRUE(WaitFor([&] { return StripFilled("a"); }, 60s)) << Status().dump();
    const json a0 = SettledDump("A");
    ASSERT_FALSE(ChecksumsOf(a0).empty()) << a0.dump();
    const json strip_rect = Status()["timeline_thumbnails"]["a"]["rect"];
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    testsupport::Rgb8Picture before;
    ASSERT_TRUE(testsupport::GrabScreen(dir_.Path(), before));
    const double strip_before = ScreenMeanIn(before, *window, strip_rect);
    const uint64_t row_passes = Regrades().value("row_passes", uint64_t{0});

    AskOk(*player_, {{"cmd", "set-cdl"}, {"slope", {0.3, 0.3, 0.3}}});
    json a1;
    ASSERT_TRUE(WaitFor(
        [&] {
            a1 = Dump("A");
            return MeanOf(a1) < MeanOf(a0) - 10.0;
        },
        20s))
        << a1.dump();
    EXPECT_TRUE(WaitFor([&] { return Regrades().value("row_passes", uint64_t{0}) > row_passes; }, 20s))
        << Regrades().dump();
    double strip_after = -1.0;
    EXPECT_TRUE(WaitFor(
        [&] {
            testsupport::Rgb8Picture after;
            if (!testsupport::GrabScreen(dir_.Path(), after)) return false;
            strip_after = ScreenMeanIn(after, *window, strip_rect);
            return strip_after < strip_before - 10.0;
        },
        20s))
        << strip_before << " -> " << strip_after;
}

}  // namespace
