#pragma once
// The player on a display of its own at each of the two sizes reviewers use,
// 1280x720 and 1920x1080 (kCheckedWindowSizes).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"

namespace testsupport {

// A player connected on a display of its own of `width` x `height`.
struct SizedPlayer {
    PlayerProcess& player;
    std::string size;  // "1280x720"
    int width = 0, height = 0;
    bool ended_by_use = false;  // `use` ended the player itself and checked how it exited
};

// How each size's player starts: in the home folder `homes`/size (`seed`,
// when given, writes into it first), with `arguments` after its automation
// port and `environment` after the display's.
struct SizedStart {
    std::filesystem::path homes;
    std::vector<std::string> arguments{};
    std::vector<std::string> environment{};
    std::function<void(const std::filesystem::path& home)> seed{};
};

// Starts the player at each checked size and runs `use` with it; the player
// quits after it (unless `use` ended it) and is expected to exit cleanly.
// The window keeps its first size: `use` sizes it.
void WithPlayerAtEachCheckedSize(const SizedStart& start, const std::function<void(SizedPlayer&)>& use);

// A look at the player opened on a one-second sample at each checked size,
// its window the display's size, paused. Skips (as missing) without Xvfb or
// one of `programs`.
struct ScreenSizeLook : SizedPlayer {
    std::filesystem::path work;  // the test's folder, for screen grabs
    std::string clip;            // the sample the player opened
};

// `source` is the sample's lavfi source ("testsrc=s=320x180:r=24:d=1"),
// kept under `sample`; `profile`, when given, seeds the player's profile
// folder before it starts.
void AtEachScreenSize(const std::string& sample, const std::string& source, const std::vector<std::string>& programs,
                      const std::function<void(ScreenSizeLook&)>& look,
                      const std::function<void(const std::filesystem::path& profile)>& profile = nullptr);

// The playlist of `names` alone, each a link (or a copy) of the look's
// sample, once the player lists them all.
void LoadSampleCopiesNamed(ScreenSizeLook& look, const std::vector<std::string>& names);

}  // namespace testsupport
