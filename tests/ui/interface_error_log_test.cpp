#include "ui/interface_error_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <imgui.h>

#include "tests/ui/headless_frame.h"

namespace {

// One test owns the process-wide set: the order of the cases matters.
TEST(InterfaceErrorLog, EachLineIsWrittenOnceAndAtMost256DistinctLinesARun) {
    std::vector<std::string> written;
    const auto write = [&](const std::string& line) { written.push_back(line); };
    EXPECT_EQ(InterfaceErrorLine("", "Missing End()\nfor 'x'"), "[ImGui] In window '-': Missing End() for 'x'");

    EXPECT_TRUE(LogInterfaceErrorOnce("Timeline", "Missing PopStyleColor()", write));
    EXPECT_FALSE(LogInterfaceErrorOnce("Timeline", "Missing PopStyleColor()", write)) << "the same error again";
    EXPECT_TRUE(LogInterfaceErrorOnce("Scopes", "Missing PopStyleColor()", write)) << "another window";
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], "[ImGui] In window 'Timeline': Missing PopStyleColor()");

    // A frame that leaves a window open is mended before it renders, and says so once.
    testsupport::HeadlessFrames frames;
    for (int frame = 0; frame < 3; ++frame) {
        ImGui::NewFrame();
        ImGui::Begin("Left open");
        RecoverInterfaceErrors();
        ImGui::Render();
    }

    // The cap counts every distinct line of the run: the frame's own (written
    // to the debug log, once for the three frames) leaves room for 253 here.
    for (int i = 0; i < 300; ++i) LogInterfaceErrorOnce("W", "error " + std::to_string(i), write);
    EXPECT_EQ(written.size(), 255u) << "2 above, 253 here, 1 line of the mended frames";
    EXPECT_FALSE(LogInterfaceErrorOnce("W", "the next distinct error", write));
}

}  // namespace
