// Compare on the running player with two pictures of different shapes: B
// keeps its own shape inside A's place in B alone, in the wipe and in the
// difference, and once B is cleared its half shows nothing of the old B.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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

using Rgb = std::array<int, 3>;

bool IsGrey(Rgb c) { return std::abs(c[0] - c[1]) < 20 && std::abs(c[1] - c[2]) < 20 && c[0] > 70 && c[0] < 190; }
bool IsBlue(Rgb c) { return c[2] > 150 && c[0] < 80 && c[1] < 80; }
bool IsBlack(Rgb c) { return c[0] < 30 && c[1] < 30 && c[2] < 30; }
bool IsMagenta(Rgb c) { return c[0] > 200 && c[2] > 200 && c[1] < 60; }

std::string Text(Rgb c) { return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]); }

class CompareShapesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        // A is 16:9 and grey; B is 2048x858 in shape (2.39:1), grey on its
        // left half like A and blue on its right.
        ASSERT_TRUE(testsupport::CopySharedSample("compare_shapes_a.png",
                                                  {"oiiotool", "--create", "320x180", "3", "--fill:color=0.5,0.5,0.5",
                                                   "320x180", "-d", "uint8", "-o", testsupport::kSampleOut},
                                                  A()));
        ASSERT_TRUE(testsupport::CopySharedSample(
            "compare_shapes_b.png",
            {"oiiotool", "--create", "512x214", "3", "--fill:color=0.5,0.5,0.5", "512x214", "--fill:color=0,0,1",
             "256x214+256+0", "-d", "uint8", "-o", testsupport::kSampleOut},
            B()));
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        player_ = std::make_unique<testsupport::PlayerProcess>(
            dir_.Path(), std::vector<std::string>{A(), "--ipc-port", std::to_string(port)});
        ASSERT_TRUE(player_->Connect(port, 60s)) << player_->Log();
    }

    void TearDown() override {
        if (!player_) return;
        player_->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    }

    std::string A() const { return (dir_ / "a.png").string(); }
    std::string B() const { return (dir_ / "b.png").string(); }
    json Status() { return AskOk(*player_, {{"cmd", "status"}}); }

    // The colour on screen at a fraction of the viewer's picture.
    Rgb At(double u, double v) {
        const auto window = testsupport::WindowBox();
        const json rect = Status()["viewport"]["picture_rect"];
        testsupport::Rgb8Picture screen;
        if (!window || !rect.is_array() || rect.size() != 4 || !testsupport::GrabScreen(dir_.Path(), screen))
            return {-1, -1, -1};
        const int x = window->x + static_cast<int>(std::lround(rect[0].get<double>() + u * rect[2].get<double>()));
        const int y = window->y + static_cast<int>(std::lround(rect[1].get<double>() + v * rect[3].get<double>()));
        if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return {-1, -1, -1};
        const unsigned char* p = &screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 3];
        return {p[0], p[1], p[2]};
    }

    // Waits until the picture at (u, v) looks as `holds` asks; its last colour.
    Rgb WaitForColour(double u, double v, bool (*holds)(Rgb)) {
        Rgb seen{-1, -1, -1};
        WaitFor([&] { return holds(seen = At(u, v)); }, 30s);
        return seen;
    }

    void ShowBOnTrackB() {
        AskOk(*player_, {{"cmd", "set-track-b"}, {"path", B()}});
        ASSERT_TRUE(WaitFor(
            [&] {
                const json track_b = Status()["track_b"];
                return !track_b.value("path", "").empty() && track_b.value("shown_frame", -1) >= 0;
            },
            30s))
            << Status()["track_b"].dump() << player_->Log();
    }

    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::PlayerProcess> player_;
};

TEST_F(CompareShapesEndToEnd, BKeepsItsShapeAloneInTheWipeAndInTheDifference) {
    ASSERT_NO_FATAL_FAILURE(ShowBOnTrackB());
    // B alone fills A's width; its height leaves bars above and below.
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "b"}});
    Rgb c = WaitForColour(0.75, 0.5, IsBlue);
    EXPECT_TRUE(IsBlue(c)) << Text(c);
    c = WaitForColour(0.5, 0.04, IsBlack);
    EXPECT_TRUE(IsBlack(c)) << "B alone is stretched to A's shape: " << Text(c);
    EXPECT_TRUE(IsGrey(c = At(0.25, 0.5))) << Text(c);

    // The wipe: A on the left, B on the right with its bar.
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    AskOk(*player_, {{"cmd", "set-wipe"}, {"position", 0.5}, {"angle", 0}});
    c = WaitForColour(0.75, 0.04, IsBlack);
    EXPECT_TRUE(IsBlack(c)) << "the wipe stretches B: " << Text(c);
    EXPECT_TRUE(IsGrey(c = At(0.25, 0.04))) << Text(c);
    EXPECT_TRUE(IsBlue(c = At(0.75, 0.5))) << Text(c);

    // The difference: A in grey where B agrees, the change marked, and A in
    // grey where B has no picture to compare.
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "difference"}});
    c = WaitForColour(0.75, 0.5, IsMagenta);
    EXPECT_TRUE(IsMagenta(c)) << Text(c);
    EXPECT_TRUE(IsGrey(c = At(0.25, 0.5))) << "no A in the difference: " << Text(c);
    EXPECT_TRUE(IsGrey(c = At(0.25, 0.04))) << Text(c);
}

// While compare is off the view rests at the wipe, so turning compare on
// again shows the wipe, not the view chosen before it went off.
TEST_F(CompareShapesEndToEnd, CompareTurnedOffAndOnAgainComesBackInTheWipe) {
    ASSERT_NO_FATAL_FAILURE(ShowBOnTrackB());
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "b"}});
    Rgb c = WaitForColour(0.5, 0.04, IsBlack);
    ASSERT_TRUE(IsBlack(c)) << "B alone: " << Text(c);

    EXPECT_FALSE(AskOk(*player_, {{"cmd", "toggle-ab"}}).value("value", true));
    c = WaitForColour(0.75, 0.5, IsGrey);
    ASSERT_TRUE(IsGrey(c)) << "A alone once compare is off: " << Text(c);

    EXPECT_TRUE(AskOk(*player_, {{"cmd", "toggle-ab"}}).value("value", false));
    EXPECT_EQ(Status()["playback"].value("ab_view", ""), "wipe");
    c = WaitForColour(0.25, 0.04, IsGrey);
    EXPECT_TRUE(IsGrey(c)) << "A's half of the wipe, where B alone has its bar: " << Text(c);
    EXPECT_TRUE(IsBlue(c = At(0.75, 0.5))) << Text(c);
}

TEST_F(CompareShapesEndToEnd, AClearedTrackBLeavesNothingOfItsPictureInTheWipe) {
    ASSERT_NO_FATAL_FAILURE(ShowBOnTrackB());
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    AskOk(*player_, {{"cmd", "set-wipe"}, {"position", 0.5}, {"angle", 0}});
    Rgb c = WaitForColour(0.75, 0.5, IsBlue);
    ASSERT_TRUE(IsBlue(c)) << Text(c);
    EXPECT_EQ(AskOk(*player_, {{"cmd", "clear-track-b"}}).value("cleared", false), true);
    ASSERT_TRUE(WaitFor([&] { return Status().value("/track_b/path"_json_pointer, "x").empty(); }, 20s))
        << Status()["track_b"].dump();
    // Compare back on with B empty: B's half is the empty side with its hint.
    AskOk(*player_, {{"cmd", "set-ab-mode"}, {"value", true}});
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    ASSERT_TRUE(WaitFor([&] { return Status().value("/playback/ab_mode"_json_pointer, false); }, 20s));
    c = WaitForColour(0.75, 0.5, [](Rgb seen) { return !IsBlue(seen) && seen[0] >= 0; });
    EXPECT_FALSE(IsBlue(c)) << "B's half still shows the cleared picture: " << Text(c);
    EXPECT_TRUE(IsGrey(c = At(0.25, 0.5))) << Text(c);
}

// View > A/B Wipe Line ticked: the line stands between the halves with the
// pointer away from the picture (the halves used to just meet until the
// pointer came over the divider). A and B's left half are the same grey, so
// only the line can light its column.
TEST_F(CompareShapesEndToEnd, TheTickedWipeLineStandsWithThePointerAway) {
    ASSERT_NO_FATAL_FAILURE(ShowBOnTrackB());
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    AskOk(*player_, {{"cmd", "set-wipe"}, {"position", 0.3}, {"angle", 0}});
    ASSERT_TRUE(Status()["timeline_ui"]["ab_wipe"].value("shown", false)) << "the wipe line starts unticked";
    ASSERT_TRUE(testsupport::RestOnMenuBarEmptyMiddle(*player_));
    const auto column_stands_out = [&](std::string& seen) {
        const auto window = testsupport::WindowBox();
        const json line = Status()["wipe"]["line"];
        testsupport::Rgb8Picture screen;
        if (!window || !line.is_array() || !testsupport::GrabScreen(dir_.Path(), screen)) return false;
        const int x = window->x + static_cast<int>(std::lround(line[0].get<double>()));
        const double top = line[1].get<double>(), bottom = line[3].get<double>();
        seen.clear();
        for (double v : {0.2, 0.8}) {
            const int y = window->y + static_cast<int>(std::lround(top + v * (bottom - top)));
            int brightest = 0;
            for (int dx = -1; dx <= 1; ++dx)
                brightest = std::max(brightest, testsupport::ScreenPixelAt(screen, x + dx, y)[1]);
            const Rgb left = testsupport::ScreenPixelAt(screen, x - 8, y),
                      right = testsupport::ScreenPixelAt(screen, x + 8, y);
            seen += "line " + std::to_string(brightest) + " between " + Text(left) + " and " + Text(right) + "; ";
            if (!IsGrey(left) || !IsGrey(right) || brightest < left[1] + 60) return false;
        }
        return true;
    };
    std::string seen;
    EXPECT_TRUE(WaitFor([&] { return column_stands_out(seen); }, 20s)) << seen;
    // Held there, past the handle's fade.
    ASSERT_TRUE(WaitFor([&] { return Status()["timeline_ui"]["ab_wipe"].value("alpha", 1.0) <= 0.0; }, 20s));
    EXPECT_TRUE(column_stands_out(seen)) << seen;
    testsupport::KeepScreenGrab(dir_.Path(), "wipe_line_pointer_away");
}

}  // namespace
