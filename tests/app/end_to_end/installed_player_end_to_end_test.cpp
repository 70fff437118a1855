// The install as a studio deploys it: `cmake --install` into a scratch
// DESTDIR puts the programs and the desktop's files in their places, and the
// installed player opens a .qjl playlist given to it, plays its clip, answers
// on its automation channel and closes; the scratch folder goes with the test.
// Its Help menu opens the documentation installed beside it, as the build's
// player opens the copy in the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "platform/folders.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/short_clip_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
namespace fs = std::filesystem;

constexpr const char* kPrefix = "/usr/local";

// The icon names of the log's "[LoadTextureFromPath] Failed to load: " lines.
std::set<std::string> IconFailures(const std::string& log) {
    constexpr std::string_view kLine = "[LoadTextureFromPath] Failed to load: ";
    std::set<std::string> names;
    for (size_t at = log.find(kLine); at != std::string::npos; at = log.find(kLine, at + 1)) {
        const size_t start = at + kLine.size();
        names.insert(log.substr(start, log.find(" | ", start) - start));
    }
    return names;
}

class InstalledPlayer : public testsupport::ShortClipEndToEnd {
protected:
    // The build folder of the programs under test: the player is in its app/.
    static fs::path BuildFolder() { return fs::path(testsupport::kPlayerPath).parent_path().parent_path(); }

    // Installs the build under root_, as `DESTDIR=root_ cmake --install build --prefix /usr/local`.
    bool Install() {
        const std::string output =
            testsupport::ShellOutput("DESTDIR='" + root_.string() + "' cmake --install '" + BuildFolder().string() +
                                     "' --prefix " + kPrefix + " 2>&1; echo \"exit=$?\"");
        install_log_ = output;
        return output.ends_with("exit=0\n");
    }

    fs::path Installed(const std::string& relative) const {
        return root_ / (std::string(kPrefix + 1) + "/" + relative);
    }

    // A fake xdg-open that notes what it was asked to open, first on the PATH
    // the player is given.
    std::vector<std::string> RecordingDesktop() const {
        fs::create_directories(dir_ / "bin");
        testsupport::WriteWholeFile(dir_ / "bin" / "xdg-open",
                                    "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$FAKE_OPENED\"\n");
        fs::permissions(dir_ / "bin" / "xdg-open", fs::perms::owner_all);
        return {"PATH=" + (dir_ / "bin").string() + ":" + std::getenv("PATH"), "FAKE_OPENED=" + Opened().string()};
    }
    fs::path Opened() const { return dir_ / "opened.txt"; }

    // Chooses Help > `entry` (a word of it) and waits for what the desktop was asked to open.
    std::string OpenFromHelp(testsupport::PlayerProcess& player, const std::string& entry) {
        fs::remove(Opened());
        if (!testsupport::ChooseMenuBarEntry(player, "Help", entry)) return "Help > " + entry + " not found on screen";
        std::string opened;
        testsupport::WaitFor([&] { return !(opened = testsupport::ReadWholeFile(Opened())).empty(); }, 20s);
        return opened;
    }

    testsupport::TempDir scratch_;
    fs::path root_ = scratch_ / "destdir";
    std::string install_log_;
};

TEST_F(InstalledPlayer, RunsFromItsInstallOnAPlaylistAndAnswersItsAutomationChannel) {
    SetUpWithClip("shot.mp4");
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(Install()) << install_log_;

    // Each file where the desktop, man and the player itself look for it.
    const fs::path bin = Installed("bin");
    for (const std::string relative : {"bin/DovraneReview",
                                       "bin/DovraneUpdateWaiter",
                                       "share/applications/dovranereview.desktop",
                                       "share/mime/packages/dovranereview.xml",
                                       "share/icons/hicolor/16x16/apps/dovranereview.png",
                                       "share/icons/hicolor/512x512/apps/dovranereview.png",
                                       "share/man/man1/DovraneReview.1.gz",
                                       "share/dovrane-review/logo.png",
                                       "share/dovrane-review/icons/emoji_smile.png",
                                       "share/dovrane-review/icons/Full_Screen.png",
                                       "share/dovrane-review/icons/eye.png",
                                       "share/dovrane-review/licenses/THIRD_PARTY_LICENSES.md",
                                       "share/doc/dovrane-review/copyright",
                                       "share/doc/dovrane-review/README.md",
                                       "share/doc/dovrane-review/docs/automation.md",
                                       "share/doc/dovrane-review/docs/guide/opening-and-playing.md",
                                       "share/doc/dovrane-review/docs/guide/images/opening-and-playing.png",
                                       "share/doc/dovrane-review/html/guide/index.html",
                                       "share/doc/dovrane-review/html/automation.html",
                                       "lib/dovrane-review/dovrane-images.so"})
        EXPECT_TRUE(fs::is_regular_file(Installed(relative))) << relative;
    bool companion_found = false;
    for (const std::string& folder : CompanionFoldersOf(bin.string()))
        companion_found = companion_found || fs::is_regular_file(folder + "/dovrane-stream");
    EXPECT_TRUE(companion_found) << "dovrane-stream is not where the installed player looks";
    EXPECT_EQ(testsupport::RunProgram({(bin / "DovraneUpdateWaiter").string(), "--version"}), 0);
    // The image library's module is found where the installed player looks:
    // asking for the versions loads it.
    const std::string versions = testsupport::ShellOutput("'" + (bin / "DovraneReview").string() + "' --version 2>&1");
    EXPECT_NE(versions.find("OpenImageIO 2."), std::string::npos) << versions;
    EXPECT_EQ(versions.find("not loaded"), std::string::npos) << versions;

    // One icon taken away: the start-up's icon loading names it (its hover
    // picture falls back to it), and no other icon is missing.
    fs::remove(Installed("share/dovrane-review/icons/Sound.png"));

    // The installed player on a playlist of the clip, as the desktop hands it over.
    const fs::path playlist = dir_ / "reel.qjl";
    testsupport::WriteWholeFile(playlist,
                                json{{"paths_relative", true}, {"playlist", {{{"path", "shot.mp4"}}}}}.dump());
    testsupport::PlayerProcess player(dir_.Path(), {"--ipc-port", std::to_string(port_), "file://" + playlist.string()},
                                      RecordingDesktop(), (bin / "DovraneReview").string());
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    EXPECT_EQ(AskOk(player, {{"cmd", "seek"}, {"frame", 12}}).value("frame", -1), 12) << player.Log();
    EXPECT_EQ(IconFailures(player.Log()), std::set<std::string>{"icons/Sound.png"}) << player.Log();
    EXPECT_EQ(OpenFromHelp(player, "Guide"),
              Installed("share/doc/dovrane-review/html/guide/index.html").string() + "\n");

    const fs::path saved = dir_ / "saved.qjl";
    AskOk(player, {{"cmd", "save-playlist"}, {"path", saved.string()}});
    const json rows = json::parse(testsupport::ReadWholeFile(saved), nullptr, false);
    ASSERT_TRUE(rows.is_object()) << testsupport::ReadWholeFile(saved);
    ASSERT_EQ(rows.value("playlist", json::array()).size(), 1u) << rows.dump();
    EXPECT_EQ(fs::path(rows["playlist"][0].value("path", "")).filename(), "shot.mp4") << rows.dump();

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

TEST_F(InstalledPlayer, TheBuildsPlayerOpensTheDocumentationOfItsBuildFolder) {
    SetUpWithClip("shot.mp4");
    if (HasFatalFailure() || IsSkipped()) return;
    testsupport::PlayerProcess player(dir_.Path(), {Media("shot.mp4"), "--ipc-port", std::to_string(port_)},
                                      RecordingDesktop());
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    const fs::path documents = BuildFolder() / "share" / "doc" / "dovrane-review";
    EXPECT_EQ(OpenFromHelp(player, "Documentation"), (documents / "html" / "automation.html").string() + "\n");
    EXPECT_EQ(OpenFromHelp(player, "Guide"), (documents / "html" / "guide" / "index.html").string() + "\n");
    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

}  // namespace
