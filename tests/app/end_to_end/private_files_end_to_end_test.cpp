// Files other accounts cannot read, on the real player: what it keeps for
// itself (profile, log, autosave, settings, caches) is its user's alone under
// the usual umask 022, what the user exports keeps the umask's mode, and a
// profile folder that cannot be made leaves a player that runs and says so.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/shared_sample.h"
#include "tests/support/skip_kind.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;

// lstat judges a symbolic link itself, not its target. A path that cannot be read gives 0, which
// matches none of the modes expected below, so a missing entry shows up as "0000".
unsigned ModeOf(const std::filesystem::path& path) {
    struct stat facts {};
    return ::lstat(path.c_str(), &facts) == 0 ? facts.st_mode & 07777 : 0;
}

// The mask 07777 in ModeOf keeps the text to four digits, so it fits the buffer with its
// terminator: 0644 becomes "0644".
std::string Octal(unsigned mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode);
    return text;
}

// Every entry under `root` whose mode lets anyone but the owner in, with its mode.
std::vector<std::string> OpenToOthers(const std::filesystem::path& root) {
    std::vector<std::string> found;
    // The recursive walk yields only what lies beneath the root, so the root's own mode is checked
    // first.
    if (ModeOf(root) != 0700) found.push_back(root.string() + " " + Octal(ModeOf(root)));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // The match is exact: a folder must be 0700 and a file 0600, so a stricter mode such as
        // 0400 is listed too.
        const unsigned expected = entry.is_directory() ? 0700 : 0600;
        // Linux reports links as 0777 whatever they point to, so they would be listed every time
        // if they were not passed over.
        if (!entry.is_symlink() && ModeOf(entry.path()) != expected)
            found.push_back(entry.path().string() + " " + Octal(ModeOf(entry.path())));
    }
    return found;
}

// The test's umask for the player it starts, given back at the end.
class UmaskOf {
public:
    // umask returns the mask it replaces, which is kept for the destructor. The mask belongs to
    // the whole process and a child inherits it when it starts, so this object has to exist before
    // the player does.
    explicit UmaskOf(mode_t mask) : before_(::umask(mask)) {}
    ~UmaskOf() { ::umask(before_); }

private:
    mode_t before_;
};

class FilesOthersCannotRead : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so both tests can rely
    // on the clip and a usable port.
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(testsupport::CopySharedSample(
            "private_files_clip.mp4",
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=1", "-c:v", "libx264", "-pix_fmt",
                                       "yuv420p", testsupport::kSampleOut}),
            dir_ / "plate.mp4"));
        port_ = testsupport::PickFreeLoopbackPort();
        ASSERT_NE(port_, 0);
    }

    testsupport::TempDir dir_;
    uint16_t port_ = 0;
};

TEST_F(FilesOthersCannotRead, AFreshProfileIsPrivateUnderUmask022AndExportsKeepTheUmasksMode) {
    // Under 022 a folder asked for as 0777 becomes 0755 and a file asked for as 0666 becomes 0644,
    // the modes expected of the exports below.
    const UmaskOf usual(022);
    PlayerProcess player(dir_.Path(), {(dir_ / "plate.mp4").string(), "--ipc-port", std::to_string(port_)});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    const std::filesystem::path profile = dir_ / "profile" / "DovraneReview";
    // The clip opened makes the autosave; the export and the saved playlist are the user's.
    const std::filesystem::path movie = dir_ / "out" / "dailies" / "plate.mp4";
    // The test never makes "out" or "out/dailies", so the player has to, and the modes of both
    // folders are checked further down.
    AskOk(player, {{"cmd", "export"},
                   {"source", (dir_ / "plate.mp4").string()},
                   {"output", movie.string()},
                   {"codec", "h264"},
                   {"audio", "none"}});
    AskOk(player, {{"cmd", "save-playlist"}, {"path", (dir_ / "dailies.qjl").string()}});
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            // The movie can exist while it is still being written, so the export's state must be
            // "done" as well.
            return std::filesystem::exists(profile / "autosave.qjl") && std::filesystem::exists(movie) &&
                   AskOk(player, {{"cmd", "export-status"}}).value("state", "") == "done";
        },
        60s))
        << player.Log();
    AskOk(player, {{"cmd", "quit"}});
    // The modes are read only after the player has exited, so files written while it quits are
    // judged too.
    ASSERT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();

    // OpenToOthers reports only entries it finds, so a file that was never written would pass
    // unnoticed without this check.
    for (const char* kept : {"player_debug.log", "autosave.qjl", "session_config.json"})
        EXPECT_TRUE(std::filesystem::exists(profile / kept)) << kept << " was not written: " << player.Log();
    EXPECT_EQ(OpenToOthers(profile), std::vector<std::string>{});
    // The cache folder is optional here, and walking a root that does not exist would throw.
    if (std::filesystem::exists(dir_ / "cache")) EXPECT_EQ(OpenToOthers(dir_ / "cache"), std::vector<std::string>{});
    for (const auto& exported : {dir_ / "out", dir_ / "out" / "dailies"}) EXPECT_EQ(Octal(ModeOf(exported)), "0755");
    for (const auto& exported : {movie, dir_ / "dailies.qjl"}) EXPECT_EQ(Octal(ModeOf(exported)), "0644") << exported;
    // The rows' pictures beside the saved playlist are read by whoever opens it.
    const std::filesystem::path beside = dir_ / "dailies_cache";
    // A missing folder reads as "0000" and fails here; the check that follows only keeps the
    // iterator from throwing.
    EXPECT_EQ(Octal(ModeOf(beside)), "0755");
    if (std::filesystem::exists(beside))
        for (const auto& entry : std::filesystem::directory_iterator(beside))
            EXPECT_EQ(Octal(ModeOf(entry.path())), "0644") << entry.path();
}

TEST_F(FilesOthersCannotRead, AProfileFolderThatCannotBeMadeLeavesAPlayerThatRunsAndSaysSo) {
    // A regular file stands where the parent folder should be, so making a folder beneath it fails
    // with "Not a directory" even for root, whom mode bits would not stop.
    const std::filesystem::path blocker = dir_ / "not-a-folder";
    std::ofstream(blocker) << "a file where the configuration folder should be\n";
    PlayerProcess player(dir_.Path(), {"--ipc-port", std::to_string(port_)},
                         {"APPDATA=", "XDG_CONFIG_HOME=" + blocker.string()});
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    // A command that succeeds shows the player still works without its profile.
    AskOk(player, {{"cmd", "playlist-add"}, {"path", (dir_ / "plate.mp4").string()}});
    const std::string said = "The player runs without a profile: nothing is saved in this run";
    json toasts;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            toasts = AskOk(player, {{"cmd", "status"}}).value("toasts", json());
            return toasts.dump().find(said) != std::string::npos;
        },
        20s))
        << toasts.dump();
    // The log must carry the system's reason and the same sentence as the notification.
    EXPECT_TRUE(player.LogShows("[Profile] The profile folder " + (blocker / "DovraneReview").string() +
                                    " cannot be created: Not a directory. " + said,
                                10s))
        << player.Log();
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    // The player must not have replaced the blocking file with a folder of its own.
    EXPECT_TRUE(std::filesystem::is_regular_file(blocker));
}

}  // namespace
