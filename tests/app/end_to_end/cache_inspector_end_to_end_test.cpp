// The inspector's Cache & Performance tab on the running player: opened with
// the key of Window > Inspector & Tools, it tells how decoding keeps up, and its
// controls change the clip's proxy tier and the RAM limit, clicked by hand;
// and a paused seek is timed for scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

class CacheInspectorEndToEnd : public testsupport::SuitePlayerTest<CacheInspectorEndToEnd> {
protected:
    static json Report() { return Status().value("inspector_cache_ui", json::object()); }

    // The pointer rests on the rectangle before it clicks: a list's rows
    // answer only a pointer they have seen hover.
    static bool ClickRect(const json& rect) {
        if (!rect.is_array() || rect.size() != 4) return false;
        const int x = (rect[0].get<int>() + rect[2].get<int>()) / 2, y = (rect[1].get<int>() + rect[3].get<int>()) / 2;
        testsupport::HoverAndClickInWindow(*player_, x, y);
        return testsupport::WaitForDrawnFrames(*player_, 1);
    }

    // The tab's middle: the bar shrinks its tabs to fit, so every tab lies
    // inside it.
    static bool ClickTab() {
        const json rect = Report()["tab"];
        if (!rect.is_array() || rect.size() != 4) return false;
        const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*player_);
        return testsupport::ClickAt(corner.x + (rect[0].get<int>() + rect[2].get<int>()) / 2,
                                    corner.y + (rect[1].get<int>() + rect[3].get<int>()) / 2) &&
               testsupport::WaitForDrawnFrames(*player_, 3);
    }

    static bool InspectorShown() { return Status()["color_panel"].value("inspector_shown", false); }

    // Opens the inspector with its key, F1 (the key of Window > Inspector &
    // Tools), as a user would. A press a busy frame missed is made again, but
    // only once the player has drawn the frames the first needed to land, so
    // a slow press never toggles the panel back.
    static bool ShowInspector() {
        for (int attempt = 0; attempt < 3 && !InspectorShown(); ++attempt) {
            testsupport::RunProgram({"xdotool", "key", "F1"});
            testsupport::HoldsWithinFrames(*player_, testsupport::kFramesToShowAnInput, InspectorShown);
        }
        return InspectorShown() && WaitFor([] { return Report()["tab"].is_array(); }, 20s);
    }

    // Clicks the rectangle until `holds` (a click a busy frame folded away is made again).
    static bool ClickUntil(const std::function<json()>& rect, const std::function<bool()>& holds) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!ClickRect(rect())) return false;
            if (testsupport::HoldsWithinFrames(*player_, testsupport::kFramesToShowAnInput, holds)) return true;
        }
        return false;
    }

    // Chooses the tier's segment or, where the column shows a list, opens
    // the list and chooses its row. A click that shut the list without a
    // choice (a busy frame) opens it again.
    static bool ChooseTier(int tier) {
        const auto chosen = [tier] { return Report().value("clip_tier", -1) == tier; };
        for (int attempt = 0; attempt < 3 && !chosen(); ++attempt) {
            if (View().value("tier_combo", false) && !View()["tiers"][tier].is_array() &&
                !(ClickRect(View()["rects"]["tier"]) &&
                  testsupport::HoldsWithinFrames(*player_, testsupport::kFramesToShowAnInput,
                                                 [tier] { return View()["tiers"][tier].is_array(); })))
                continue;
            if (ClickRect(View()["tiers"][tier]))
                testsupport::HoldsWithinFrames(*player_, testsupport::kFramesToShowAnInput, chosen);
        }
        return chosen();
    }

    // Wheel notches over the tab until the item lies inside the display.
    static bool ScrollIntoView(const char* item) {
        return ScrollIntoView([item] { return View()["rects"][item]; });
    }
    static bool ScrollIntoView(const std::function<json()>& rect_of) {
        const json body = Report()["body"];
        if (!body.is_array()) return false;
        const int top = body[1].get<int>(), bottom = body[3].get<int>();
        const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*player_);
        const std::string x = std::to_string(corner.x + (body[0].get<int>() + body[2].get<int>()) / 2);
        const std::string y = std::to_string(corner.y + (top + bottom) / 2);
        for (int notch = 0; notch < 40; ++notch) {
            const json rect = rect_of();
            if (!rect.is_array()) return false;
            if (rect[1].get<int>() >= top && rect[3].get<int>() <= bottom) return true;
            // Button 5 scrolls down, 4 up.
            const char* button = rect[3].get<int>() > bottom ? "5" : "4";
            testsupport::RunProgram({"xdotool", "mousemove", x, y, "click", button});
            testsupport::WaitForDrawnFrames(*player_, 2);
        }
        return false;
    }

    static json View() {
        const json views = Report().value("views", json::array());
        return views.empty() ? json::object() : views[0];
    }

    // The inspector shown with its Cache & Performance tab chosen.
    static bool OpenTab() {
        if (!ShowInspector()) return false;
        for (int attempt = 0; attempt < 3; ++attempt)
            if (ClickTab() && testsupport::HoldsWithinFrames(*player_, testsupport::kFramesToShowAnInput,
                                                             [] { return View()["rects"]["tier"].is_array(); }))
                return true;
        return false;
    }

    static void OpenShortClip() {
        const std::vector<std::string> recipe =
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=2", "-c:v", "libx264", "-pix_fmt",
                                       "yuv420p", testsupport::kSampleOut});
        const std::filesystem::path clip = Dir() / "clip.mp4";
        ASSERT_TRUE(testsupport::CopySharedSample("short_test_clip.mp4", recipe, clip));
        AskOk(*player_, {{"cmd", "open"}, {"path", clip.string()}});
        AskOk(*player_, {{"cmd", "pause"}});
    }
};

TEST_F(CacheInspectorEndToEnd, TabShowsHealthAndChangesTheTierAndTheRamLimit) {
    OpenShortClip();
    ASSERT_TRUE(OpenTab()) << player_->Log();
    json view = View();
    EXPECT_TRUE(view["rects"]["health"].is_array());
    EXPECT_TRUE(view["cards"]["memory"].is_array());
    // The inspector's column at 1280 x 720 is narrow: the tab folds at
    // least until the decode values go under their labels, and from level 4
    // the tier choice is a list.
    const int fold = view.value("fold", -1);
    EXPECT_GE(fold, 3) << view.dump();
    EXPECT_EQ(view.value("tier_combo", false), fold > 3);

    // Choosing "1/2" sets the clip's tier, as "status" reads it.
    ASSERT_TRUE(ScrollIntoView("tier"));
    EXPECT_TRUE(ChooseTier(1)) << Report().dump();

    // "-" lowers the RAM limit by one GB, "+" gives it back; the settings file keeps it.
    ASSERT_TRUE(ScrollIntoView("memory_limit_plus")) << View().dump();
    const int limit = Report().value("ram_limit_gb", 0);
    ASSERT_GT(limit, 1);
    EXPECT_TRUE(ClickUntil([] { return View()["rects"]["memory_limit_minus"]; },
                           [&] { return Report().value("ram_limit_gb", 0) == limit - 1; }))
        << Report().dump();
    const json memory = AskOk(*player_, {{"cmd", "ram-info"}});
    EXPECT_EQ(memory.value("ram_limit_gb", 0), limit - 1);
    // The fill states: the row on screen tells its fill, track B is empty.
    ASSERT_EQ(memory["items"].size(), 1u) << memory.dump();
    EXPECT_FALSE(memory["items"][0].value("fill_state", "").empty()) << memory.dump();
    EXPECT_EQ(memory["track_b"], json({{"present", false}}));
    EXPECT_TRUE(ClickUntil([] { return View()["rects"]["memory_limit_plus"]; },
                           [&] { return Report().value("ram_limit_gb", 0) == limit; }))
        << Report().dump();
}

// "This clip" tells the decode row and the cadence line; at the Complete level
// the Details card reads the clip's frames in RAM and folds from its title,
// the fold kept in the settings file.
TEST_F(CacheInspectorEndToEnd, CompleteLevelDetailsCardReadsTheClipAndFoldsFromItsTitle) {
    OpenShortClip();
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "complete"}});
    ASSERT_TRUE(OpenTab()) << player_->Log();
    json view;
    ASSERT_TRUE(WaitFor([&] { return (view = View())["rects"]["decode_a"].is_array(); }, 20s)) << Report().dump();
    EXPECT_TRUE(view["rects"]["cadence"].is_array());
    EXPECT_TRUE(view["rects"]["decode_b"].is_null());  // no A/B comparison
    ASSERT_TRUE(WaitFor(
        [&] {
            view = View();
            return view["detail_values"]["clip_in_ram"].is_string() &&
                   view["detail_values"]["clip_in_ram"].get<std::string>().find(" / 48 frames") != std::string::npos;
        },
        20s))
        << view.dump();
    EXPECT_NE(view["detail_values"]["decode_threads"], "0");
    // The Smart RAM-Fit row reads the playlist's published verdict: a short clip fits.
    ASSERT_TRUE(WaitFor(
        [&] {
            view = View();
            return view["detail_values"]["ram_fit"].get<std::string>().rfind("Fits \xC2\xB7 ", 0) == 0;
        },
        20s))
        << view.dump() << Status()["ram_fit"].dump();
    EXPECT_TRUE(view["cards"]["settings"].is_array());

    // The title folds the card; the settings file keeps the fold.
    const auto folded_in_file = [] {
        std::ifstream file(Dir() / "profile" / "DovraneReview" / "session_config.json");
        const json config = json::parse(file, nullptr, false);
        if (!config.is_object()) return false;
        const json folded = config.value("cache_inspector", json::object()).value("folded", json::array());
        return std::find(folded.begin(), folded.end(), "details") != folded.end();
    };
    ASSERT_TRUE(ScrollIntoView([] { return View()["card_heads"]["details"]; })) << View().dump();
    EXPECT_TRUE(ClickUntil([] { return View()["card_heads"]["details"]; },
                           [] { return View()["details"]["ui_fps"].is_null(); }))
        << Report().dump();
    EXPECT_TRUE(WaitFor(folded_in_file, 10s));
    EXPECT_TRUE(ClickUntil([] { return View()["card_heads"]["details"]; },
                           [] { return View()["details"]["ui_fps"].is_array(); }))
        << Report().dump();
    EXPECT_TRUE(WaitFor([&] { return !folded_in_file(); }, 10s));
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "essential"}});
}

}  // namespace

namespace {

// Jumps to `frame` and waits until the seek record has it drawn; `seek` is
// the record last read.
bool SeekAndAwaitDrawn(testsupport::PlayerProcess& player, int frame, json& seek) {
    AskOk(player, {{"cmd", "seek"}, {"frame", frame}});
    return WaitFor(
        [&] {
            seek = AskOk(player, {{"cmd", "status"}})["playback"]["seek"];
            return seek.is_object() && seek.value("target", -1) == frame && seek["drawn_ms"].is_number();
        },
        20s);
}

// A paused jump is timed from the ask to the picture on screen; "status"
// "playback" "seek" gives the record.
TEST_F(CacheInspectorEndToEnd, PausedSeekIsTimedUntilTheFrameIsDrawn) {
    const std::vector<std::string> recipe =
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=2", "-c:v", "libx264", "-pix_fmt",
                                   "yuv420p", testsupport::kSampleOut});
    const std::filesystem::path clip = Dir() / "clip.mp4";
    ASSERT_TRUE(testsupport::CopySharedSample("short_test_clip.mp4", recipe, clip));
    AskOk(*player_, {{"cmd", "open"}, {"path", clip.string()}});
    AskOk(*player_, {{"cmd", "pause"}});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 3));
    const uint64_t before =
        Status()["playback"]["seek"].is_object() ? Status()["playback"]["seek"].value("count", 0u) : 0u;
    json seek;
    ASSERT_TRUE(SeekAndAwaitDrawn(*player_, 30, seek)) << seek.dump();
    EXPECT_GT(seek.value("count", 0u), before);
    EXPECT_GE(seek["drawn_ms"].get<double>(), 0.0);
    EXPECT_GE(seek.value("turns", 0), 1);
    EXPECT_GT(seek.value("drawn_scale", 0.0), 0.0);
}

// A movie's jump to a frame not in RAM is asked of its film thread; the
// record stamps that ask before the picture is drawn.
TEST_F(CacheInspectorEndToEnd, AMoviesJumpOutOfRamStampsItsAskToTheFilmThread) {
    const std::filesystem::path clip = Dir() / "long.mp4";
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=90",
                                       "-c:v", "libx264", "-g", "48", "-pix_fmt", "yuv420p", clip.string()}),
              0);
    AskOk(*player_, {{"cmd", "open"}, {"path", clip.string()}});
    AskOk(*player_, {{"cmd", "pause"}});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 3));
    json seek;
    ASSERT_TRUE(SeekAndAwaitDrawn(*player_, 2000, seek)) << seek.dump();
    EXPECT_FALSE(seek.value("was_in_ram", true)) << seek.dump();
    ASSERT_TRUE(seek["requested_ms"].is_number()) << seek.dump();
    EXPECT_GE(seek["requested_ms"].get<double>(), 0.0);
    EXPECT_LE(seek["requested_ms"].get<double>(), seek["drawn_ms"].get<double>());
}

}  // namespace
