/*
 * Runs a test body against a freshly started player once per checked window size, each time on a
 * new Xvfb display. WithPlayerAtEachCheckedSize owns the display, the process and the exit check.
 * AtEachScreenSize builds on it: it makes one shared clip, passes it as a start argument, then
 * pauses and sizes the window before calling the look. LoadSampleCopiesNamed is called from inside
 * such a look and swaps the playlist for renamed copies of that clip.
 */
#include "tests/app/end_to_end/each_screen_size.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <system_error>

#include "tests/app/end_to_end/display_in_use.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/skip_kind.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

using namespace std::chrono_literals;

void WithPlayerAtEachCheckedSize(const SizedStart& start, const std::function<void(SizedPlayer&)>& use) {
    for (const auto& [width, height] : kCheckedWindowSizes) {
        // Declared before the player, so it is destroyed after it and the display outlasts the
        // process using it.
        const SizedDisplay display(width, height);
        SCOPED_TRACE(display.Size());
        ASSERT_TRUE(display.Started()) << "Xvfb did not start";
        const std::filesystem::path home = start.homes / display.Size();
        // Must run before the player is constructed, so that the seeded files are there when it
        // starts.
        if (start.seed) start.seed(home);
        const uint16_t port = PickFreeLoopbackPort();
        std::vector<std::string> arguments{"--ipc-port", std::to_string(port)};
        arguments.insert(arguments.end(), start.arguments.begin(), start.arguments.end());
        std::vector<std::string> environment = display.PlayerEnvironment();
        environment.insert(environment.end(), start.environment.begin(), start.environment.end());
        PlayerProcess player(home, arguments, environment);
        ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
        SizedPlayer sized{player, display.Size(), width, height};
        use(sized);
        // No quit can be sent to a player that has already ended, and its exit code was checked by
        // `use`.
        if (sized.ended_by_use) continue;
        AskOk(player, {{"cmd", "quit"}});
        EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
    }
}

void AtEachScreenSize(const std::string& sample, const std::string& source, const std::vector<std::string>& programs,
                      const std::function<void(ScreenSizeLook&)>& look,
                      const std::function<void(const std::filesystem::path& profile)>& profile) {
    std::vector<std::string> needed{"Xvfb"};
    needed.insert(needed.end(), programs.begin(), programs.end());
    // The shell's "command -v" prints nothing for a program it can't find, so empty output means
    // missing.
    for (const std::string& program : needed)
        if (ShellOutput("command -v " + program).empty()) SKIP_MISSING() << "needs " << program;
    TempDir dir;
    const std::string clip =
        SharedSample(sample, FFmpegRecipe({"-f", "lavfi", "-i", source, "-c:v", "mpeg4", "-q:v", "10", kSampleOut}));
    ASSERT_FALSE(clip.empty());
    const auto seed = [&](const std::filesystem::path& home) {
        if (!profile) return;
        const std::filesystem::path folder = home / "profile" / "DovraneReview";
        std::filesystem::create_directories(folder);
        profile(folder);
    };
    WithPlayerAtEachCheckedSize({dir.Path(), {clip}, {}, seed}, [&](SizedPlayer& sized) {
        AskOk(sized.player, {{"cmd", "pause"}});
        AskOk(sized.player, {{"cmd", "set-window-size"}, {"width", sized.width}, {"height", sized.height}});
        // This copies the SizedPlayer part, though the player itself is shared by reference. A
        // look that sets ended_by_use changes only the copy, so the flag is carried back below.
        ScreenSizeLook run{sized, dir.Path(), clip};
        look(run);
        sized.ended_by_use = run.ended_by_use;
    });
}

void LoadSampleCopiesNamed(ScreenSizeLook& look, const std::vector<std::string>& names) {
    AskOk(look.player, {{"cmd", "playlist-clear"}});
    // One folder per size, such as names_1280x720, keeps the runs' files apart under the shared
    // work folder.
    const std::filesystem::path folder = look.work / ("names_" + look.size);
    std::filesystem::create_directories(folder);
    for (const std::string& name : names) {
        const std::filesystem::path file = folder / (name + ".mp4");
        std::error_code linked;
        // The error_code overload reports failure instead of throwing, as when links can't cross
        // filesystems, and the copy then takes over.
        std::filesystem::create_hard_link(look.clip, file, linked);
        if (linked) std::filesystem::copy_file(look.clip, file, std::filesystem::copy_options::overwrite_existing);
        AskOk(look.player, {{"cmd", "playlist-add"}, {"path", file.string()}});
    }
    const auto listed = [&] { return AskOk(look.player, {{"cmd", "status"}})["playlist"]; };
    // The playlist was cleared first, so three names mean waiting for exactly three entries.
    ASSERT_TRUE(WaitFor([&] { return listed().size() == names.size(); }, 30s)) << listed().dump();
}

}  // namespace testsupport
