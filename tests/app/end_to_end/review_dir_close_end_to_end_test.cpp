// A player started on a review folder writes it at the close, whole, tells
// its pipeline tool what was written, and ends non-zero only while the folder
// is not complete and published.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace review_dir_close_end_to_end_test {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;

// Takes a player through one short session over IPC and judges the close by four witnesses: the
// events it sends, the folder on disk, its log and its exit status. CloseOn runs the session and
// hands back events, log and status; the tests differ only in whether the folder can be written.
// EventNamed picks the first event of a name, or null if none came, and calling value() on null
// throws, so a missing event fails the test.
json EventNamed(const std::vector<testsupport::ReceivedLine>& lines, const std::string& name) {
    for (const auto& line : lines)
        if (line.value.is_object() && line.value.value("event", "") == name) return line.value;
    return json();
}

// Sets up a playlist of two clips with two annotated frames each, so a complete review holds 4
// pictures.
class ReviewDirCloseEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        const json line = {{"points", {{{"x", 0.1}, {"y", 0.5}}, {{"x", 0.9}, {"y", 0.5}}}},
                           {"color", {1.0, 0.0, 0.0, 1.0}},
                           {"size", 20},
                           {"type", 0}};
        json rows = json::array();
        // Each clip has 24 frames, so the annotated frames 2 and 5 exist. The pictures are
        // expected under numbers that start at 1001: frame 2 gives 1003 and frame 5 gives 1006.
        for (const char* name : {"sh010", "sh020"}) {
            const auto clip = dir_ / (std::string(name) + ".mp4");
            ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                               "testsrc=s=160x90:r=24:d=1", "-pix_fmt", "yuv420p", clip.string()}),
                      0);
            rows.push_back({{"path", clip.string()},
                            {"is_video", true},
                            {"status", 1},
                            {"annotations", {{"2", {{"strokes", {line}}}}, {"5", {{"strokes", {line}}}}}}});
        }
        std::ofstream(dir_ / "review.qjl") << json{{"current_idx", 0}, {"playlist", rows}}.dump();
    }

    // Loads the playlist into a player started on `review`, quits it and
    // gives the events of the close; `status` gets the exit status.
    std::vector<testsupport::ReceivedLine> CloseOn(const std::string& review, std::optional<int>& status,
                                                   std::string& log) {
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        // The variable sets the number of workers to two, so that the log line checked later does
        // not depend on the machine.
        PlayerProcess player(dir_.Path(), {"--review-dir", review, "--ipc-port", std::to_string(port)},
                             {"DOVRANE_TEST_REVIEW_EXPORT_WORKERS=2"});
        EXPECT_TRUE(player.Connect(port, 60s)) << player.Log();
        AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
        AskOk(player, {{"cmd", "quit"}});
        // The order matters: the events follow the quit, and the log is copied only after the wait
        // for the exit, so it includes what the close wrote. The player is a local and is gone on
        // return.
        auto events = player.TakeEvents(120s);
        status = player.WaitForExit(120s);
        log = player.Log();
        return events;
    }

    testsupport::TempDir dir_;
};

TEST_F(ReviewDirCloseEndToEnd, TheReviewIsPublishedWholeAndTheCloseEndsZero) {
    const std::string review = (dir_ / "review").string();
    std::optional<int> status;
    std::string log;
    const auto events = CloseOn(review, status, log);

    // The whole object is compared, so an additional or missing key fails as well as a wrong
    // count.
    EXPECT_EQ(EventNamed(events, "review-exporting"),
              (json{{"event", "review-exporting"}, {"dir", review}, {"pictures", 4}}))
        << log;
    const json exported = EventNamed(events, "review-exported");
    // The fallback is the opposite of what is expected, so an event without the key fails too; the
    // test of the failing folder turns both around for the same reason.
    EXPECT_EQ(exported.value("complete", false), true) << exported.dump() << log;
    EXPECT_EQ(exported.value("published", false), true);
    EXPECT_EQ(exported["missing"], json::array());
    std::vector<std::string> written = exported.value("written", std::vector<std::string>{});
    // Two workers may finish in either order, so the names are sorted before they are compared.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written,
              (std::vector<std::string>{"export.html", "export.json", "sh010_frame_1003.jpg", "sh010_frame_1006.jpg",
                                        "sh020_frame_1003.jpg", "sh020_frame_1006.jpg"}));
    // The event is not taken at its word: each name must be a regular file in the folder, and each
    // picture as wide as its clip, 160 pixels.
    for (const std::string& name : written) {
        const auto file = std::filesystem::path(review) / name;
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << name;
        if (name.ends_with(".jpg"))
            EXPECT_EQ(testsupport::ShellOutput("ffprobe -v error -show_entries stream=width -of csv=p=0 '" +
                                               file.string() + "'"),
                      "160\n")
                << name;
    }
    // Nothing may be left under the ".part" name once the folder is published.
    EXPECT_FALSE(std::filesystem::exists(review + ".part"));
    EXPECT_NE(log.find("[ReviewDir] the pictures of 2 row(s): 2 worker(s)"), std::string::npos) << log;
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << log;
}

TEST_F(ReviewDirCloseEndToEnd, AFolderThatCannotBeWrittenIsReportedAndEndsNonZero) {
    // A regular file in the parent's place makes creating the folder fail for every user;
    // permission bits would not stop root.
    std::ofstream(dir_ / "taken") << "a file where the folder's parent should be";
    const std::string review = (dir_ / "taken" / "review").string();
    std::optional<int> status;
    std::string log;
    const auto events = CloseOn(review, status, log);

    const json exported = EventNamed(events, "review-exported");
    EXPECT_EQ(exported.value("complete", true), false) << exported.dump() << log;
    EXPECT_EQ(exported.value("published", true), false);
    // All four pictures are reported missing, though none of them has anything wrong with it: the
    // folder alone is the cause.
    EXPECT_EQ(exported["missing"].size(), 4u);
    EXPECT_NE(log.find("[ReviewDir] cannot write beside " + review), std::string::npos) << log;
    ASSERT_TRUE(status.has_value());
    // The exact status is checked, so a player that crashes with some other non-zero status does
    // not pass.
    EXPECT_EQ(*status, 74) << log;
}

}  // namespace review_dir_close_end_to_end_test
