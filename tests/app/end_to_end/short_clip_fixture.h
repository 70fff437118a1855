#pragma once
// A fixture for end-to-end tests that drive the player's window with
// xdotool: a private home with its profile folder, a free automation port
// and a two-second test clip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace testsupport {

class ShortClipEndToEnd : public ::testing::Test {
protected:
    // Copies the clip to `clip_name` in the home folder.
    void SetUpWithClip(const std::string& clip_name) {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        if (RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
        ASSERT_TRUE(CopyShortTestClip(dir_ / clip_name));
        std::filesystem::create_directories(Profile());
        port_ = PickFreeLoopbackPort();
        ASSERT_NE(port_, 0);
    }

    std::filesystem::path Profile() const { return dir_ / "profile" / "DovraneReview"; }
    std::string Media(const std::string& name) const { return (dir_ / name).string(); }

    TempDir dir_;
    uint16_t port_ = 0;
};

}  // namespace testsupport
