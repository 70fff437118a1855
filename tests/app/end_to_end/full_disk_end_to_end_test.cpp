// The player on a full disk: its profile folder and the folder a script saves
// playlists to are small filesystems made for the test and then filled. Every
// save that cannot be written leaves the previous file whole, says why, and
// the player goes on answering. The file systems are mounted in the test
// process's own mount namespace, which the player inherits.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/small_filesystem.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;

[[maybe_unused]] const bool kFullDiskMounts = testsupport::MakesSmallFilesystems("FullDisk");

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Writes into `folder` until its filesystem takes no more.
void FillUp(const std::filesystem::path& folder) {
    std::FILE* filler = std::fopen((folder / "filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    std::setvbuf(filler, nullptr, _IONBF, 0);
    const std::vector<char> block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {}
    while (std::fwrite(block.data(), 1, 1, filler) == 1) {}
    std::fclose(filler);
}

// The first event named `name`, waited for while the player works.
json AwaitEvent(PlayerProcess& player, const std::string& name) {
    json found;
    testsupport::WaitFor(
        [&] {
            for (const auto& line : player.TakeEvents(200ms))
                if (found.is_null() && line.value.value("event", "") == name) found = line.value;
            return !found.is_null();
        },
        120s);
    return found;
}

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        for (const char* name : {"profile", "saves", "cache"}) {
            mounted_.push_back(std::make_unique<testsupport::SmallFilesystem>(4 * 1024 * 1024, dir_ / name));
            if (!mounted_.back()->Available()) SKIP_MISSING() << "no small file system: " << mounted_.back()->Problem();
        }
        std::filesystem::create_directories(Profile());
        ASSERT_TRUE(testsupport::CopyShortTestClip(dir_ / "one.mp4"));
        ASSERT_TRUE(testsupport::CopyShortTestClip(dir_ / "two.mp4"));
    }
    void TearDown() override {
        player_.reset();
        mounted_.clear();
    }

    std::filesystem::path Profile() const { return dir_ / "profile" / "DovraneReview"; }

    testsupport::TempDir dir_;
    std::vector<std::unique_ptr<testsupport::SmallFilesystem>> mounted_;
    std::unique_ptr<PlayerProcess> player_;
};

TEST_F(FullDisk, SavesThatCannotBeWrittenKeepThePreviousFilesAndThePlayerGoesOn) {
    const std::filesystem::path settings = Profile() / "session_config.json";
    const std::filesystem::path autosave = Profile() / "autosave.qjl";
    const std::filesystem::path saved = dir_ / "saves" / "list.qjl";
    player_ = testsupport::StartPlayerWithSettings(dir_.Path(), {{"ui_level", "essential"}});
    PlayerProcess& player = *player_;
    AskOk(player, {{"cmd", "playlist-add"}, {"path", (dir_ / "one.mp4").string()}});
    AskOk(player, {{"cmd", "save-playlist"}, {"path", saved.string()}});
    ASSERT_TRUE(testsupport::WaitFor([&] { return ReadAll(autosave).find("one.mp4") != std::string::npos; }, 30s));
    const std::string settings_before = ReadAll(settings);
    const std::string saved_before = ReadAll(saved);
    const std::string autosave_before = ReadAll(autosave);
    ASSERT_NE(saved_before.find("one.mp4"), std::string::npos);
    // What the good save left beside the file (the playlist and its thumbnail cache).
    std::set<std::string> saves_before{"filler"};
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "saves"))
        saves_before.insert(entry.path().filename().string());

    FillUp(dir_ / "profile");
    FillUp(dir_ / "saves");
    // A change the autosave cannot keep: it says so and keeps the last one.
    AskOk(player, {{"cmd", "playlist-add"}, {"path", (dir_ / "two.mp4").string()}});
    ASSERT_TRUE(player.LogShows("[AutoSave] Could not write " + autosave.string(), 30s)) << player.Log();
    EXPECT_EQ(ReadAll(autosave), autosave_before);

    const std::optional<json> refused = player.Ask({{"cmd", "save-playlist"}, {"path", saved.string()}}, 20s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->value("status", ""), "error");
    EXPECT_NE(refused->dump().find("No space left on device; a file already there is kept as it was"),
              std::string::npos)
        << refused->dump();
    EXPECT_EQ(ReadAll(saved), saved_before);
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "saves"))
        EXPECT_EQ(saves_before.count(entry.path().filename().string()), 1u)
            << entry.path() << " left by the refused save";

    EXPECT_EQ(AskOk(player, {{"cmd", "status"}}).value("status", ""), "ok");
    // The close cannot keep the settings either: the file stays whole and the player ends normally.
    ASSERT_TRUE(player.Ask({{"cmd", "quit"}}, 20s));
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
    EXPECT_EQ(ReadAll(settings), settings_before);
    EXPECT_TRUE(json::accept(ReadAll(settings)));
}

// A change a script asks for on a full disk answers that it was not saved and
// why, the screen says so, and the close logs what it could not keep instead
// of "saved".
TEST_F(FullDisk, SettingsChangedOnAFullDiskSayTheyWereNotSaved) {
    const std::filesystem::path settings = Profile() / "session_config.json";
    player_ = testsupport::StartPlayerWithSettings(dir_.Path(), {{"ui_level", "essential"}});
    PlayerProcess& player = *player_;
    AskOk(player, {{"cmd", "status"}});
    const std::string settings_before = ReadAll(settings);
    FillUp(dir_ / "profile");

    for (const json& change :
         {json{{"cmd", "set-ui-scale"}, {"percent", 125}}, json{{"cmd", "set-theme"}, {"value", "light"}},
          json{{"cmd", "set-ram-limit-gb"}, {"value", 2}}, json{{"cmd", "set-ui-level"}, {"value", "complete"}}}) {
        const std::optional<json> answer = player.Ask(change, 20s);
        ASSERT_TRUE(answer.has_value()) << change.dump() << player.Log();
        EXPECT_EQ(answer->value("status", ""), "error") << answer->dump();
        EXPECT_EQ(answer->value("reason", ""), "the settings could not be saved: No space left on device")
            << answer->dump();
        if (answer->contains("saved")) EXPECT_EQ(answer->value("saved", true), false) << answer->dump();
    }
    EXPECT_EQ(ReadAll(settings), settings_before);
    const std::string failed_write =
        "[Session] Write failed for " + settings.string() + ".tmp: No space left on device";
    EXPECT_TRUE(player.LogShows(failed_write, 20s)) << player.Log();
    EXPECT_EQ(AskOk(player, {{"cmd", "status"}}).value("status", ""), "ok");

    ASSERT_TRUE(player.Ask({{"cmd", "quit"}}, 20s));
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
    EXPECT_NE(player.Log().find("[Close] could not save the settings (No space left on device"), std::string::npos)
        << player.Log();
    EXPECT_EQ(player.Log().find("[Close] profile and session saved in "), std::string::npos) << player.Log();
    EXPECT_EQ(ReadAll(settings), settings_before);
}

// The driver's shader cache lives on the user's cache disk and is written
// through memory mappings: on a full disk that is SIGBUS as the viewer's
// shaders are built. The player turns the cache off, says how much room its
// disk had, and keeps running.
TEST_F(FullDisk, AFullCacheDiskTurnsTheShaderCacheOffAndThePlayerRuns) {
    FillUp(dir_ / "cache");
    const std::filesystem::path profile = Profile();
    testsupport::WriteWholeFile(profile / "session_config.json", json{{"ui_level", "essential"}}.dump());
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    player_ = std::make_unique<PlayerProcess>(
        dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)},
        std::vector<std::string>{"XDG_CACHE_HOME=" + (dir_ / "cache").string(), "MESA_SHADER_CACHE_DISABLE=false",
                                 "MESA_GLSL_CACHE_DISABLE=false"});
    PlayerProcess& player = *player_;
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    EXPECT_TRUE(
        player.LogShows(" (0 MB free on the disk of " + (dir_ / "cache" / "mesa_shader_cache").string() + ")", 20s))
        << player.Log();
    // A second viewer shader is built for a picture of another kind.
    AskOk(player, {{"cmd", "playlist-add"}, {"path", (dir_ / "one.mp4").string()}});
    AskOk(player, {{"cmd", "set-exposure"}, {"value", 1.0}});
    EXPECT_EQ(AskOk(player, {{"cmd", "status"}}).value("status", ""), "ok");
    ASSERT_TRUE(player.Ask({{"cmd", "quit"}}, 20s));
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

// The cache disk has room when the player starts and fills while it runs:
// the driver's cache stays on, its memory-mapped index written through before
// the window started, so the pictures and scopes built afterwards, whose
// shaders the driver keys into that index, find no hole in it to fault.
TEST_F(FullDisk, ACacheDiskThatFillsWhileThePlayerRunsKillsNothing) {
    const std::filesystem::path cache = dir_ / "cache";
    mounted_[2].reset();  // the small cache disk gives way to a roomy one
    mounted_[2] = std::make_unique<testsupport::SmallFilesystem>(80 * 1024 * 1024, cache);
    ASSERT_TRUE(mounted_[2]->Available()) << mounted_[2]->Problem();
    const std::filesystem::path picture = dir_ / "plate.png";
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0x3060A0:s=640x360",
                                       "-frames:v", "1", picture.string()}),
              0);
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    player_ = std::make_unique<PlayerProcess>(
        dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)},
        std::vector<std::string>{"XDG_CACHE_HOME=" + cache.string(), "MESA_SHADER_CACHE_DISABLE=false",
                                 "MESA_GLSL_CACHE_DISABLE=false"});
    PlayerProcess& player = *player_;
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    EXPECT_TRUE(player.LogShows("[GPU] the driver's shader disk cache is on", 20s)) << player.Log();
    FillUp(cache);
    AskOk(player, {{"cmd", "open"}, {"path", picture.string()}});
    AskOk(player, {{"cmd", "scopes"}, {"open", true}});
    AskOk(player, {{"cmd", "set-exposure"}, {"value", 1.0}});
    AskOk(player, {{"cmd", "playlist-add"}, {"path", (dir_ / "one.mp4").string()}});
    AskOk(player, {{"cmd", "scopes"}, {"open", true}, {"scope", "waveform"}});
    EXPECT_EQ(AskOk(player, {{"cmd", "status"}}).value("status", ""), "ok") << player.Log();
    EXPECT_EQ(player.Log().find("[Crash]"), std::string::npos) << player.Log();
    ASSERT_TRUE(player.Ask({{"cmd", "quit"}}, 20s));
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

// The notes file, the review folder and the movie export each write through a
// file of their own beside the target: on a full disk the one already there
// is kept whole and nothing half-written is left beside it.
TEST_F(FullDisk, NotesFilesReviewFoldersAndExportsKeepWhatWasWritten) {
    const std::filesystem::path saves = dir_ / "saves";
    const std::filesystem::path notes = saves / "notes.csv", review = saves / "review", movie = saves / "one.mov";
    player_ = testsupport::StartPlayerWithSettings(dir_.Path(), {{"ui_level", "essential"}});
    PlayerProcess& player = *player_;
    AskOk(player, {{"cmd", "playlist-add"}, {"path", (dir_ / "one.mp4").string()}});
    AskOk(player, {{"cmd", "export-notes-file"}, {"format", "csv"}, {"path", notes.string()}});
    ASSERT_EQ(AwaitEvent(player, "notes-file-exported").value("ok", false), true) << player.Log();
    AskOk(player, {{"cmd", "export-notes"}, {"output_dir", review.string()}});
    ASSERT_TRUE(player.LogShows("[ReviewDir] wrote " + review.string(), 60s)) << player.Log();
    AskOk(player, {{"cmd", "export"}, {"output", movie.string()}, {"codec", "mjpeg"}, {"audio", "none"}});
    ASSERT_EQ(AwaitEvent(player, "export-done").value("ok", false), true) << player.Log();
    const std::string notes_before = ReadAll(notes), page_before = ReadAll(review / "export.json");
    const std::string movie_before = ReadAll(movie);
    ASSERT_FALSE(movie_before.empty());
    std::vector<std::string> names_before = NamesIn(saves);
    names_before.push_back("filler");
    std::sort(names_before.begin(), names_before.end());

    // A second row, so that every file would change.
    AskOk(player, {{"cmd", "playlist-add"}, {"path", (dir_ / "two.mp4").string()}});
    FillUp(saves);
    AskOk(player, {{"cmd", "export-notes-file"}, {"format", "csv"}, {"path", notes.string()}});
    const json notes_refused = AwaitEvent(player, "notes-file-exported");
    EXPECT_EQ(notes_refused.value("ok", true), false);
    EXPECT_EQ(notes_refused.value("error", ""),
              "Cannot write " + notes.string() + ": No space left on device; a file already there is kept as it was");
    AskOk(player, {{"cmd", "export-notes"}, {"output_dir", review.string()}});
    ASSERT_TRUE(player.LogShows("[ReviewDir] failed to write " + review.string(), 60s)) << player.Log();
    EXPECT_NE(
        player.Log().find("[ReviewDir] cannot write export.json in " + review.string() + ": No space left on device"),
        std::string::npos)
        << player.Log();
    AskOk(player, {{"cmd", "export"}, {"output", movie.string()}, {"codec", "mjpeg"}, {"audio", "none"}});
    const json export_refused = AwaitEvent(player, "export-done");
    EXPECT_EQ(export_refused.value("ok", true), false);
    EXPECT_NE(export_refused.value("error", "").find("No space left on device"), std::string::npos)
        << export_refused.dump();

    EXPECT_EQ(ReadAll(notes), notes_before);
    EXPECT_EQ(ReadAll(review / "export.json"), page_before);
    EXPECT_EQ(ReadAll(movie), movie_before);
    EXPECT_EQ(NamesIn(saves), names_before) << "no temporary file is left beside the targets";
    EXPECT_EQ(AskOk(player, {{"cmd", "status"}}).value("status", ""), "ok");
}

}  // namespace
