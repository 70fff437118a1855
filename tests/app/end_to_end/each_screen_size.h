#pragma once
// A look at the player on a display of its own at each of the two sizes
// reviewers use, 1280x720 and 1920x1080: the player opens a one-second
// sample at the display's size, paused, and `look` runs with it; the player
// quits after it. Skips (as missing) without Xvfb or one of `programs`.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"

namespace testsupport {

struct ScreenSizeLook {
    PlayerProcess& player;
    std::string size;  // "1280x720"
    int width = 0, height = 0;
    std::filesystem::path work;  // the test's folder, for screen grabs
    std::string clip;            // the sample the player opened
};

// `source` is the sample's lavfi source ("testsrc=s=320x180:r=24:d=1"),
// kept under `sample`; `profile`, when given, seeds the player's profile
// folder before it starts.
void AtEachScreenSize(const std::string& sample, const std::string& source, const std::vector<std::string>& programs,
                      const std::function<void(ScreenSizeLook&)>& look,
                      const std::function<void(const std::filesystem::path& profile)>& profile = nullptr);

}  // namespace testsupport
