#include "tests/app/end_to_end/each_screen_size.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <system_error>

#include "tests/app/end_to_end/display_in_use.h"
#include "tests/app/end_to_end/player_at_rest.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/skip_kind.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

using namespace std::chrono_literals;

namespace {

// The first of Xvfb and `programs` not found; empty when all are.
std::string FirstMissing(const std::vector<std::string>& programs) {
    std::vector<std::string> needed{"Xvfb"};
    needed.insert(needed.end(), programs.begin(), programs.end());
    for (const std::string& program : needed)
        if (ShellOutput("command -v " + program).empty()) return program;
    return "";
}

std::string SampleClip(const std::string& sample, const std::string& source) {
    return SharedSample(sample, FFmpegRecipe({"-f", "lavfi", "-i", source, "-c:v", "mpeg4", "-q:v", "10", kSampleOut}));
}

// The media column's Playlist tab, as the status reports it; null before it is drawn.
nlohmann::json PlaylistTab(PlayerProcess& player) {
    const nlohmann::json panels =
        AskOk(player, {{"cmd", "status"}})["density_ui"].value("panels", nlohmann::json::array());
    for (const nlohmann::json& panel : panels)
        if (panel.value("window", "") == "Media & Session" && panel.contains("tab_bar"))
            for (const nlohmann::json& tab : panel["tab_bar"]["tabs"])
                if (tab.value("label", "") == "Playlist") return tab;
    return nullptr;
}

// Brings the Playlist tab to the front of the media column, where a fresh start shows it.
void ShowPlaylistTab(PlayerProcess& player) {
    nlohmann::json tab;
    ASSERT_TRUE(WaitFor([&] { return (tab = PlaylistTab(player)).is_object(); }, 20s)) << "no Playlist tab drawn";
    if (tab.value("selected", false)) return;
    ASSERT_TRUE(HoverAndClickCorners(player, tab["rect"])) << tab.dump();
    ASSERT_TRUE(WaitFor([&] { return PlaylistTab(player).value("selected", false); }, 20s)) << tab.dump();
}

}  // namespace

void WithPlayerAtEachCheckedSize(const SizedStart& start, const std::function<void(SizedPlayer&)>& use) {
    for (const auto& [width, height] : kCheckedWindowSizes) {
        const SizedDisplay display(width, height);
        SCOPED_TRACE(display.Size());
        ASSERT_TRUE(display.Started()) << "Xvfb did not start";
        const std::filesystem::path home = start.homes / display.Size();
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
        if (sized.ended_by_use) continue;
        AskOk(player, {{"cmd", "quit"}});
        EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
    }
}

void AtEachScreenSize(const std::string& sample, const std::string& source, const std::vector<std::string>& programs,
                      const std::function<void(ScreenSizeLook&)>& look,
                      const std::function<void(const std::filesystem::path& profile)>& profile) {
    if (const std::string missing = FirstMissing(programs); !missing.empty()) SKIP_MISSING() << "needs " << missing;
    TempDir dir;
    const std::string clip = SampleClip(sample, source);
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
        ScreenSizeLook run{sized, dir.Path(), clip};
        look(run);
        sized.ended_by_use = run.ended_by_use;
    });
}

ScreenSizePlayers::ScreenSizePlayers(const std::string& sample, const std::string& source)
    : clip_(SampleClip(sample, source)) {
    if (FirstMissing({}).empty()) Start();
}

void ScreenSizePlayers::Start() {
    ASSERT_FALSE(clip_.empty());
    for (const auto& [width, height] : kCheckedWindowSizes) {
        SizedSeat seat{width, height, std::to_string(width) + "x" + std::to_string(height)};
        seat.server = std::make_unique<OwnXServer>(seat.size);
        ASSERT_FALSE(seat.server->Display().empty()) << "Xvfb did not start at " << seat.size;
        const uint16_t port = PickFreeLoopbackPort();
        seat.player = std::make_unique<PlayerProcess>(
            homes_ / seat.size, std::vector<std::string>{"--ipc-port", std::to_string(port), clip_},
            std::vector<std::string>{"DISPLAY=" + seat.server->Display(), "LIBGL_ALWAYS_SOFTWARE=1"});
        ASSERT_TRUE(seat.player->Connect(port, 60s)) << seat.player->Log();
        seat.theme = AskOk(*seat.player, {{"cmd", "set-theme"}}).value("value", "");
        seat.level = AskOk(*seat.player, {{"cmd", "set-ui-level"}}).value("value", "");
        seats_.push_back(std::move(seat));
    }
    ready_ = true;
}

ScreenSizePlayers::~ScreenSizePlayers() {
    for (SizedSeat& seat : seats_) {
        SCOPED_TRACE(seat.size);
        AskOk(*seat.player, {{"cmd", "quit"}});
        EXPECT_EQ(seat.player->WaitForExit(60s), std::optional<int>(0)) << seat.player->Log();
    }
}

void ScreenSizePlayers::Look(const std::vector<std::string>& programs,
                             const std::function<void(ScreenSizeLook&)>& look) {
    if (const std::string missing = FirstMissing(programs); !missing.empty()) SKIP_MISSING() << "needs " << missing;
    ASSERT_TRUE(ready_) << "the suite's players did not start";
    TempDir work;
    for (SizedSeat& seat : seats_) {
        SCOPED_TRACE(seat.size);
        const DisplayInUse in_use(seat.server->Display());
        PlayerProcess& player = *seat.player;
        ASSERT_NO_FATAL_FAILURE(BringPlayerToRest(player));
        AskAllOk(player, {{{"cmd", "reset-layout"}},
                          {{"cmd", "set-theme"}, {"value", seat.theme}},
                          {{"cmd", "set-ui-level"}, {"value", seat.level}},
                          {{"cmd", "open"}, {"path", clip_}},
                          {{"cmd", "pause"}},
                          {{"cmd", "set-window-size"}, {"width", seat.width}, {"height", seat.height}}});
        ASSERT_NO_FATAL_FAILURE(ShowPlaylistTab(player));
        ScreenSizeLook run{SizedPlayer{player, seat.size, seat.width, seat.height}, work.Path(), clip_};
        look(run);
        EXPECT_FALSE(run.ended_by_use) << "a look of a suite's players leaves them running";
    }
}

void LoadSampleCopiesNamed(ScreenSizeLook& look, const std::vector<std::string>& names) {
    AskOk(look.player, {{"cmd", "playlist-clear"}});
    const std::filesystem::path folder = look.work / ("names_" + look.size);
    std::filesystem::create_directories(folder);
    for (const std::string& name : names) {
        const std::filesystem::path file = folder / (name + ".mp4");
        std::error_code linked;
        std::filesystem::create_hard_link(look.clip, file, linked);
        if (linked) std::filesystem::copy_file(look.clip, file, std::filesystem::copy_options::overwrite_existing);
        AskOk(look.player, {{"cmd", "playlist-add"}, {"path", file.string()}});
    }
    const auto listed = [&] { return AskOk(look.player, {{"cmd", "status"}})["playlist"]; };
    ASSERT_TRUE(WaitFor([&] { return listed().size() == names.size(); }, 30s)) << listed().dump();
}

}  // namespace testsupport
