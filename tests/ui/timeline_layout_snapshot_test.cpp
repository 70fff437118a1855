#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <imgui.h>

#include "playback/timeline_snapshot.h"
#include "playback/toolbar_controls.h"
#include "tests/ui/headless_frame.h"
#include "ui/timeline/timeline_layout_snapshot.h"
#include "ui/toolkit/transport_button_log.h"

namespace {

using nlohmann::json;

TEST(TimelineLayoutSnapshot, TheToolbarIsReportedByIconNameOnlyWhileFresh) {
    testsupport::HeadlessFrames frames;
    detail::ClearTransportButtonLogForTest();
    PlaybackToolbarLastDraw() = PlaybackToolbarRecord{};
    frames.Step(ImVec2(0, 0), false, [] {});
    json snapshot = TimelineLayoutSnapshot({3, 4}, json::object());
    EXPECT_EQ(snapshot["toolbar"], nullptr) << "never drawn";
    EXPECT_EQ(snapshot["transport_icons"], json::object());
    EXPECT_EQ(snapshot["loop"], "Ping-Pong");
    EXPECT_EQ(snapshot["active_tool"], 4);
    EXPECT_EQ(snapshot["tracks"], json::object());

    PlaybackToolbarRecord& record = PlaybackToolbarLastDraw();
    record.frame = ImGui::GetFrameCount();
    record.out.slots = {{kTlPixelAspect, {10, 2, 95, 32, true}}, {kTlPlayPause, {100, 2, 140, 32, true}}};
    record.out.layout.folded = {kTlSelect, kTlResetPan};
    record.out.layout.two_line_counter = true;
    RecordTransportButton("##Loop", 16, ImGui::GetFrameCount());
    snapshot = TimelineLayoutSnapshot({0, -1}, json::object());
    const json& toolbar = snapshot["toolbar"];
    EXPECT_EQ(toolbar["items"]["px"], json({10.0, 2.0, 95.0, 32.0}));
    EXPECT_EQ(toolbar["items"]["play"], json({100.0, 2.0, 140.0, 32.0}));
    EXPECT_EQ(toolbar["more_items"], json({"selection", "reset_pan"}));
    EXPECT_EQ(toolbar["counter_lines"], 2);
    EXPECT_EQ(toolbar["counter"], nullptr) << "not drawn";
    EXPECT_EQ(snapshot["transport_icons"], json({{"##Loop", 16}}));

    for (int i = 0; i < 4; ++i) frames.Step(ImVec2(0, 0), false, [] {});
    snapshot = TimelineLayoutSnapshot({0, -1}, json::object());
    EXPECT_EQ(snapshot["toolbar"], nullptr) << "4 frames old";
    EXPECT_EQ(snapshot["transport_icons"], json::object());
    PlaybackToolbarLastDraw() = PlaybackToolbarRecord{};
    detail::ClearTransportButtonLogForTest();
}

TEST(TimelineLayoutSnapshot, EveryControlHasAnIconName) {
    EXPECT_EQ(TlControlIconName(kTlFps), "fps");
    EXPECT_EQ(TlControlIconName(kTlAbSegmented), "ab_view");
    EXPECT_EQ(TlControlIconName(kTlStatus), "status");
    EXPECT_EQ(TlControlIconName(kTlControlCount), "");
    EXPECT_EQ(TlControlIconName(-1), "");
}

}  // namespace
