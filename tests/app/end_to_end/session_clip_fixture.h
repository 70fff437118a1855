#pragma once
// A fixture for the suites that host sessions: skipped without a display or
// a private network (the session server's port is fixed), with a private
// folder and the ten-second session clip copied into it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/end_to_end/private_network.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

class SessionClipEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        const std::string refusal = EnterPrivateNetwork();
        if (!refusal.empty()) GTEST_SKIP() << "sessions use the fixed port 9000 and need a private network: " << refusal;
        clip_ = dir_ / "clip.mp4";
        // Made once per build: encoding it took a second of every case.
        ASSERT_TRUE(CopySharedSample("session_clip.mp4",
                                     FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=24:duration=10",
                                                   "-pix_fmt", "yuv420p", kSampleOut}),
                                     clip_));
    }

    TempDir dir_;
    std::filesystem::path clip_;
};

}  // namespace testsupport
