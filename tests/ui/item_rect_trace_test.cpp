/*
 * Draws ImGui buttons in headless frames and checks the rectangles that the trace keeps under each
 * name. The trace is shared state that outlives a frame, so the second frame is compared with a
 * copy taken after the first.
 */
#include "ui/toolkit/item_rect_trace.h"

#include <gtest/gtest.h>

#include "tests/ui/headless_frame.h"

namespace {

// Only items drawn while tracing is on are recorded; a later draw replaces the
// rectangle, and an item left undrawn keeps its last one.
TEST(ItemRectTrace, RecordsOnlyWhileOnReplacesAndKeepsUndrawnItems) {
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(-1.0f, -1.0f), false, [] {
        ImGui::Button("untraced");
        TraceItemRect("untraced");
        SetItemRectTracing(true);
        ImGui::Button("kept");
        TraceItemRect("kept");
        ImGui::Button("moved");
        TraceItemRect("moved");
        SetItemRectTracing(false);
    });
    // `auto` makes this a copy, so the second frame cannot change the values it is later compared
    // with.
    const auto first = ItemRectTrace();
    ASSERT_EQ(first.items.count("untraced"), 0u);
    ASSERT_EQ(first.items.count("kept"), 1u);
    ASSERT_EQ(first.items.count("moved"), 1u);
    EXPECT_LT(first.items.at("kept")[1], first.items.at("moved")[1]) << "the second button sits below the first";

    frames.Step(ImVec2(-1.0f, -1.0f), false, [] {
        SetItemRectTracing(true);
        // The spacer has to be taller than the two buttons, with the gap between them, that stood
        // above "moved" in the first frame; otherwise "moved" would not end up lower.
        ImGui::Dummy(ImVec2(10.0f, 50.0f));
        ImGui::Button("moved");
        TraceItemRect("moved");
        SetItemRectTracing(false);
    });
    const TracedItemRects& second = ItemRectTrace();
    EXPECT_EQ(second.frame, first.frame + 1);
    EXPECT_EQ(second.items.at("kept"), first.items.at("kept"));
    EXPECT_GT(second.items.at("moved")[1], first.items.at("moved")[1]);
}

}  // namespace
