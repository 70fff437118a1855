#include "ui/interface_error_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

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

    // Once installed, a frame that leaves a window open is mended at its end
    // (else the library's own end-of-frame check asserts), and says so once.
    testsupport::HeadlessFrames frames;
    InstallUiErrorLog(ImGui::GetIO());
    InstallUiErrorLog(ImGui::GetIO());
    EXPECT_EQ(ImGui::GetCurrentContext()->Hooks.Size, 1) << "a second install adds nothing";
    for (int frame = 0; frame < 3; ++frame) {
        ImGui::NewFrame();
        ImGui::Begin("Left open");
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32_WHITE);
        ImGui::Render();
        EXPECT_EQ(ImGui::GetCurrentContext()->CurrentWindowStack.Size, 0);
        EXPECT_EQ(ImGui::GetCurrentContext()->ColorStack.Size, 0);
    }

    // The cap counts every distinct line of the run: the frames' own (written
    // to the debug log, once for the three frames) leave room for 252 here.
    for (int i = 0; i < 300; ++i) LogInterfaceErrorOnce("W", "error " + std::to_string(i), write);
    EXPECT_EQ(written.size(), 254u) << "2 above, 252 here, 2 lines of the mended frames (window, colour)";
    EXPECT_FALSE(LogInterfaceErrorOnce("W", "the next distinct error", write));
}

}  // namespace
