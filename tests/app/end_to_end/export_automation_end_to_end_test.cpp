// Exports asked of the running player over its automation channel on
// 127.0.0.1: started, followed with "export-status", cancelled, and ended
// with the "export-done" event; a source on a web server is never fetched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/end_to_end/export_readback.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

// Starts a real player for each test, sends it JSON commands over a loopback port and checks the
// answers, the events and the files left on disk. The export command is answered before the export
// has ended, so a test waits for the "export-done" event and only then asks for the final status
// or opens the output. Commands that should succeed go through AskOk, while expected refusals use
// Ask and have their reason read. The environ declared here, which POSIX leaves to the program to
// declare, is handed to the web server that the last test spawns.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;

// GoogleTest builds a new fixture for each test, so no export, playlist or event carries over from
// one test to the next, and a first "export-status" can be expected to say idle.
class ExportAutomation : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use source_ and
    // player_ without checking them again.
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        source_ = testsupport::MakeSourceMovie(dir_.Path());
        ASSERT_FALSE(source_.empty());
        port_ = testsupport::PickFreeLoopbackPort();
        player_ = std::make_unique<PlayerProcess>(dir_ / "home",
                                                  std::vector<std::string>{"--ipc-port", std::to_string(port_)});
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    }

    // The "export-done" event, waited for while the player works.
    json WaitForExportDone() {
        // Stays null if the time runs out, so callers check is_object() before they read a field.
        // When one batch holds two "export-done" events the later one replaces the earlier, which
        // is why the recipe test counts events itself.
        json done;
        testsupport::WaitFor(
            [&] {
                for (const auto& line : player_->TakeEvents(200ms)) {
                    if (line.value.value("event", "") == "export-done") done = line.value;
                }
                return done.is_object();
            },
            std::chrono::seconds(120));
        return done;
    }

    // Members are destroyed in reverse order, so player_ goes before dir_ and the player's home
    // folder still exists while its process object is torn down. Keep dir_ declared first.
    testsupport::TempDir dir_;
    std::string source_;
    uint16_t port_ = 0;
    std::unique_ptr<PlayerProcess> player_;
};

// The player's threads named as an export's own band threads ("qj-export-gra-3"): the bands run on the
// process's parallel threads, and the export starts none of its own for them.
std::vector<std::string> GradeBandThreads(pid_t pid) {
    std::vector<std::string> names;
    std::error_code ignored;
    // With the error_code, a task folder that cannot be opened gives an empty range, and so no
    // names, where the plain form would throw.
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
        std::string name = testsupport::ReadWholeFile(task.path() / "comm");
        // Linux keeps at most 15 characters of a thread's name, which "qj-export-gra-3" fills
        // exactly, so a longer number would be cut off. Matching only the start, at position 0,
        // does not depend on the ending or on the newline that comm adds.
        if (name.rfind("qj-export-gr", 0) == 0 || name.rfind("qj-e-", 0) == 0) names.push_back(name);
    }
    return names;
}

TEST_F(ExportAutomation, AnExportRunsOnItsThreadAndEndsWithItsEvent) {
    EXPECT_EQ(AskOk(*player_, {{"cmd", "export-status"}})["state"], "idle");
    const json presets = AskOk(*player_, {{"cmd", "export-presets"}});
    EXPECT_EQ(presets["builtin"].size(), 14u);
    EXPECT_EQ(presets["builtin"][0], "plates_exr_half_zip");

    // The test does not create the "review" folder, so the export has to make it before it can
    // write the movie.
    const std::string output = (dir_ / "review" / "dailies.mov").string();
    const json answer =
        AskOk(*player_, {{"cmd", "export"}, {"source", source_}, {"output", output}, {"codec", "dnxhr_sq"}});
    EXPECT_EQ(answer["format"], "mov");
    EXPECT_EQ(answer["codec"], "dnxhr_sq");
    EXPECT_EQ(answer["jobs"], 1);

    const json done = WaitForExportDone();
    ASSERT_TRUE(done.is_object()) << player_->Log();
    EXPECT_TRUE(done["ok"].get<bool>()) << done;
    EXPECT_EQ(done["frames_written"], 24);
    // FFmpeg has one encoder for both families: the DNxHR profile asked for as "dnxhr_sq" is
    // written by the encoder named "dnxhd".
    EXPECT_EQ(done["encoder"], "dnxhd");
    EXPECT_EQ(done["output"], output);

    const json status = AskOk(*player_, {{"cmd", "export-status"}});
    EXPECT_EQ(status["state"], "done");
    EXPECT_EQ(status["frames_done"], 24);
    EXPECT_EQ(status["outputs"], json::array({output}));
    // Only the number of compared frames is checked, not their likeness: more than 23 means that
    // all 24 could be read back.
    EXPECT_GT(testsupport::FramePsnrs({"-i", output}, source_, 0, dir_.Path()).size(), 23u);
    EXPECT_NE(player_->Log().find("[Export] done: " + output), std::string::npos);
    EXPECT_EQ(GradeBandThreads(player_->Pid()), std::vector<std::string>{})
        << "the export starts no band threads of its own";

    // A refusal is answered at once and starts nothing.
    const auto refused = player_->Ask({{"cmd", "export"},
                                       {"source", source_},
                                       {"output", (dir_ / "x.mp4").string()},
                                       {"preset", "no_such"},
                                       {"format", "gif"}},
                                      20s);
    // The request is wrong twice, in its preset and in its format. "reason" gives the preset's
    // fault, and "reasons" must hold two entries, so checking does not stop at the first.
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ((*refused)["reason"], "unknown preset 'no_such'");
    EXPECT_EQ((*refused)["reasons"].size(), 2u);
}

// A script's working folder is not the player's: a relative output is
// refused, and nothing is written under the folder the player was started from.
TEST_F(ExportAutomation, ARelativeOutputIsRefusedAndNothingIsWritten) {
    const std::string relative = "export105_relative_out/review.mov";
    const auto refused = player_->Ask({{"cmd", "export"}, {"source", source_}, {"output", relative}}, 20s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ((*refused)["status"], "error");
    EXPECT_EQ((*refused)["reason"], "'output' needs a full path, starting with /: " + relative + " is relative");
    // This player has run no export before, so any state but idle would mean that the refused
    // command had started one.
    EXPECT_EQ(AskOk(*player_, {{"cmd", "export-status"}})["state"], "idle");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "export105_relative_out"));
}

// The burn-in of a plate sequence's row, exported by the command: its frame
// and timecode by the file's number, the row's decision (Pending too), the
// first line of its note, the output's format and the range written.
TEST_F(ExportAutomation, ARowsSequenceIsBurntInWithItsNumbersDecisionAndNote) {
    const std::filesystem::path plates = dir_ / "plates";
    std::filesystem::create_directories(plates);
    for (int number = 1001; number <= 1003; ++number)
        ASSERT_EQ(testsupport::RunProgram(
                      {"oiiotool", "--create", "960x540", "3", "--fill:color=0.1,0.1,0.1", "960x540", "-d", "half",
                       "-o", (plates / ("sh010_plate_v001." + std::to_string(number) + ".exr")).string()}),
                  0);
    // The row names only the file numbered 1001, yet the export must cover 1001 to 1003, so the
    // player has to find the rest of the sequence itself. No decision is set, hence the expected
    // PENDING, and the note has a second line that the picture should leave out.
    const json playlist = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", (plates / "sh010_plate_v001.1001.exr").string()},
                              {"is_video", false},
                              {"notes", "SOFT EDGE\nthen the grain"}}}}};
    testsupport::WriteWholeFile(dir_ / "plates.qjl", playlist.dump());
    AskOk(*player_, {{"cmd", "load-playlist"}, {"path", (dir_ / "plates.qjl").string()}});
    const json slots = {{"top_left", "{frame} {timecode}"}, {"top_center", ""},    {"top_right", "{status}"},
                        {"bottom_left", "{notes}"},         {"bottom_center", ""}, {"bottom_right", "{codec} {range}"}};
    json answer;
    // The command names no source, so it exports the loaded row and may be refused until that row
    // is ready. Ask lets a refusal pass and the poll repeat, and the first "ok" ends the poll, so
    // one export is started.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const auto asked = player_->Ask({{"cmd", "export"},
                                             {"output", (dir_ / "burnt.####.jpg").string()},
                                             {"format", "jpg"},
                                             {"color", "source"},
                                             {"burn_in", slots}},
                                            20s);
            if (asked) answer = *asked;
            return asked && (*asked)["status"] == "ok";
        },
        60s))
        << answer;
    const json done = WaitForExportDone();
    ASSERT_TRUE(done.is_object() && done["ok"].get<bool>()) << done << player_->Log();
    const std::filesystem::path first = dir_ / "burnt.1001.jpg";
    ASSERT_TRUE(std::filesystem::exists(first)) << done;
    // Each crop is width:height:x:y in a 960x540 picture: 300:22:660:518 ends at 960 and 540, the
    // bottom right corner. The timecode counts 24 frames to the second: 1001 is 41 times 24, or
    // 984, plus 17, giving 00:00:41:17.
    const struct {
        const char* crop;
        const char* words;
    } slots_read[] = {{"300:22:0:0", "1001 00:00:41:17"},
                      {"300:22:660:0", "PENDING"},
                      {"300:22:0:518", "SOFT EDGE"},
                      {"300:22:660:518", "JPG 1001-1003"}};
    for (const auto& slot : slots_read)
        EXPECT_NE(testsupport::ReadBurntInText(first, slot.crop, dir_.Path()).find(slot.words), std::string::npos)
            << slot.words << " read as " << testsupport::ReadBurntInText(first, slot.crop, dir_.Path());
}

TEST_F(ExportAutomation, TheClipsDrawingsAreBurntIntoTheFramesTheyAreOn) {
    // A playlist of the source whose frame 1 carries a thick red line across the middle.
    const json line = {{"points", {{{"x", 0.1}, {"y", 0.5}}, {{"x", 0.9}, {"y", 0.5}}}},
                       {"color", {1.0, 0.0, 0.0, 1.0}},
                       {"size", 40},
                       {"type", 0}};
    // The key "1" is a frame index counted from 0, while exported files are numbered from 1001, so
    // the drawing belongs in file 1002 and its neighbours must stay free of it.
    const json playlist = {
        {"current_idx", 0},
        {"playlist", {{{"path", source_}, {"is_video", true}, {"annotations", {{"1", {{"strokes", {line}}}}}}}}}};
    testsupport::WriteWholeFile(dir_ / "drawn.qjl", playlist.dump());
    AskOk(*player_, {{"cmd", "load-playlist"}, {"path", (dir_ / "drawn.qjl").string()}});

    // The pixel under the line's middle of each exported frame, as 8-bit RGB.
    const auto centre = [&](const std::string& folder, int number) {
        const std::filesystem::path frame = dir_ / folder / ("source." + std::to_string(number) + ".png");
        return testsupport::OiiotoolFirstPixel(frame, {"--cut", "1x1+160+120"}, dir_.Path());
    };
    // Each round waits for its own "export-done" before the next begins, since the player refuses
    // a second export while one is running. Separate folders keep the first round's pictures from
    // being read in the second.
    for (const bool annotations : {true, false}) {
        SCOPED_TRACE(annotations);
        const std::string folder = annotations ? "drawn" : "plain";
        AskOk(*player_, {{"cmd", "export"},
                         {"source", source_},
                         {"output", (dir_ / folder).string() + "/"},
                         {"format", "png"},
                         {"in", 0},
                         {"out", 2},
                         {"annotations", annotations}});
        const json done = WaitForExportDone();
        ASSERT_TRUE(done.is_object()) << player_->Log();
        ASSERT_TRUE(done["ok"].get<bool>()) << done;
        EXPECT_EQ(done["frames_written"], 3);
        const std::array<int, 3> red = {255, 0, 0};
        // Comparing the match with the flag covers both rounds: the pixel must be pure red with
        // annotations on and must not be with them off.
        EXPECT_EQ(centre(folder, 1002) == red, annotations) << folder;
        EXPECT_NE(centre(folder, 1001), red);
        EXPECT_NE(centre(folder, 1003), red);
    }
}

TEST_F(ExportAutomation, ARecipeRunIsQueuedAndItsTasksRunOneAfterAnother) {
    AskOk(*player_, {{"cmd", "playlist-add"}, {"path", source_}});
    const std::string out = (dir_ / "delivery").string();
    // The first output has a name of its own, which the status later shows in place of its preset.
    // <clip> stands for the source's file name without extension, so "<clip>_hq.mov" becomes
    // "source_hq.mov".
    const json recipe = {{"dovrane_export_recipe", 1},
                         {"name", "Dailies"},
                         {"start_from", "source"},
                         {"outputs",
                          {{{"name", "master"}, {"preset", "master_prores_hq"}, {"output", out + "/<clip>_hq.mov"}},
                           {{"preset", "plates_exr_half_zip"}, {"output", out + "/<clip>/"}}}}};
    json queued;
    // The clip just added may not be ready, so a refused run is asked again. The loop stops at the
    // first "ok", which keeps the recipe from being queued twice.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const auto answer = player_->Ask({{"cmd", "export-recipe"}, {"action", "run"}, {"recipe", recipe}}, 20s);
            if (answer) queued = *answer;
            return answer && (*answer)["status"] == "ok";
        },
        60s))
        << queued;
    EXPECT_EQ(queued["jobs"], 2);
    EXPECT_EQ(queued["recipe"], "Dailies");

    int done = 0;
    testsupport::WaitFor(
        [&] {
            // The comparison adds 1 for an "export-done" line and 0 for any other, so two ends
            // arriving in one batch are both counted.
            for (const auto& line : player_->TakeEvents(200ms)) done += line.value.value("event", "") == "export-done";
            return done == 2;
        },
        120s);
    EXPECT_EQ(done, 2) << player_->Log();
    const json status = AskOk(*player_, {{"cmd", "export-status"}});
    ASSERT_EQ(status["queue"].size(), 2u);
    EXPECT_EQ(status["queue"][0]["state"], "done");
    EXPECT_EQ(status["queue"][0]["preset"], "master");
    EXPECT_EQ(status["queue"][0]["written"], out + "/source_hq.mov");
    EXPECT_EQ(status["queue"][1]["state"], "done");
    EXPECT_EQ(status["queue"][1]["frames_done"], 24);
    // Numbering starts at 1001, so the last of 24 frames is 1001 + 23 = 1024.
    EXPECT_TRUE(std::filesystem::exists(out + "/source/source.1024.exr"));

    const auto refused = player_->Ask({{"cmd", "export-recipe"}, {"action", "run"}, {"name", "x"}, {"file", "y"}}, 20s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ((*refused)["reason"],
              "give the recipe once: \"name\" (a saved recipe), \"file\" (a recipe file) or \"recipe\" (the object)");
    // A recipe passed inside the command is run without being saved, so the list of saved recipes
    // is still empty.
    EXPECT_EQ(AskOk(*player_, {{"cmd", "export-recipe"}, {"action", "list"}})["recipes"], json::array());
}

TEST_F(ExportAutomation, ACancelledExportSaysSoAndLeavesNoPartFile) {
    const std::string long_source = (dir_ / "long.mov").string();
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "testsrc2=size=640x360:rate=24:duration=20", "-c:v", "libx264", "-preset",
                                       "ultrafast", "-pix_fmt", "yuv420p", long_source}),
              0);
    const std::string output = (dir_ / "long_review.mp4").string();
    AskOk(*player_,
          {{"cmd", "export"}, {"source", long_source}, {"output", output}, {"codec", "h265"}, {"audio", "none"}});
    // Cancelling only after two frames makes sure there is something to keep. The source's 20
    // seconds at 24 frames, 480 in all, leave the export plenty still to do at that point.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return AskOk(*player_, {{"cmd", "export-status"}})["frames_done"].get<int>() >= 2;
        },
        120s));
    const json running = AskOk(*player_, {{"cmd", "export-status"}});
    EXPECT_EQ(running["state"], "running");
    EXPECT_EQ(running["frames_total"], 480);
    const auto second =
        player_->Ask({{"cmd", "export"}, {"source", source_}, {"output", (dir_ / "y.mov").string()}}, 20s);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ((*second)["reason"], "an export is already running");

    AskOk(*player_, {{"cmd", "export-cancel"}});
    const json done = WaitForExportDone();
    ASSERT_TRUE(done.is_object()) << player_->Log();
    EXPECT_TRUE(done["cancelled"].get<bool>());
    const int written = done["frames_written"].get<int>();
    EXPECT_GE(written, 2);
    EXPECT_LT(written, 480);
    EXPECT_EQ(AskOk(*player_, {{"cmd", "export-status"}})["state"], "cancelled");
    // The frames written before the cancel stay as a movie of their own length.
    EXPECT_FALSE(std::filesystem::exists(output + ".part"));
    // The count is compared as text because ffprobe gives nb_frames as a string. It must equal the
    // event's own figure, which shows that the shortened movie was closed properly.
    const json video = testsupport::ProbeStreams(output).at(0);
    EXPECT_EQ(video["nb_frames"], std::to_string(written));
}

TEST_F(ExportAutomation, ASourceOnAWebServerIsNeverFetched) {
    const std::filesystem::path served = dir_ / "served";
    std::filesystem::create_directories(served);
    // A real movie is served, so a player that did fetch the address would find a clip there, and
    // the error expected below cannot come from a missing file.
    std::filesystem::copy_file(source_, served / "clip.mov");
    const uint16_t web_port = testsupport::PickFreeLoopbackPort();
    const std::string requests = (dir_ / "web.log").string();
    std::vector<std::string> args{"python3", "-m",        "http.server", std::to_string(web_port),
                                  "--bind",  "127.0.0.1", "--directory", served.string()};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must stay alive and unchanged until the
    // spawn. The null after them marks the end of the list.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Python's http.server writes a line for each request to standard error, so descriptor 2 is
    // sent to the file that is searched for "GET" at the end.
    posix_spawn_file_actions_addopen(&actions, 2, requests.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t server = -1;
    ASSERT_EQ(posix_spawnp(&server, "python3", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The server answers before the test goes on, so a request would be logged.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            // The probe opens a connection and closes it without sending a request, so it leaves
            // no "GET" of its own in the log.
            return testsupport::RunProgram({"python3", "-c",
                                            "import socket;socket.create_connection(('127.0.0.1'," +
                                                std::to_string(web_port) + "),1).close()"}) == 0;
        },
        30s));
    const std::string url = "http://127.0.0.1:" + std::to_string(web_port) + "/clip.mov";
    // Unlike a bad preset or a relative output, a web source is accepted by the command, and the
    // failure arrives later in the "export-done" event.
    AskOk(*player_, {{"cmd", "export"}, {"source", url}, {"output", (dir_ / "web.mov").string()}});
    const json done = WaitForExportDone();
    // The server is stopped and reaped before the checks, because a failing ASSERT returns from
    // the test at once and would leave it running.
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    ASSERT_TRUE(done.is_object());
    EXPECT_FALSE(done["ok"].get<bool>());
    EXPECT_EQ(done["error"], "cannot open " + url);
    EXPECT_EQ(testsupport::ReadWholeFile(requests).find("GET"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "web.mov"));
}

}  // namespace
