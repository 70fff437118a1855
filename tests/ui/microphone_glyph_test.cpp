/*
 * Draws the microphone glyph into bare draw lists and compares vertices, so neither a window nor a
 * renderer is needed.
 */
#include "ui/microphone_glyph.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace {

// The list keeps a pointer to the shared data, so that member comes first. Its tolerances are set
// by hand because no ImGui context fills them in.
struct GlyphList {
    ImDrawListSharedData shared;
    ImDrawList list{&shared};
    GlyphList() {
        shared.CurveTessellationTol = 1.25f;
        shared.SetCircleTessellationMaxError(0.3f);
        list._ResetForNewFrame();
        list.PushClipRectFullScreen();
    }
};

TEST(MicrophoneGlyph, TheStruckGlyphIsThePlainOnePlusOneDiagonal) {
    GlyphList plain, struck, line;
    DrawMicrophoneIcon(&plain.list, 50, 50, 20, 0xFFFFFFFF, false, 1.5f);
    DrawMicrophoneIcon(&struck.list, 50, 50, 20, 0xFFFFFFFF, true, 1.5f);
    // The diagonal runs 0.4 of the size to each side of the centre: 50 - 8 = 42 and 50 + 8 = 58.
    line.list.AddLine(ImVec2(42, 42), ImVec2(58, 58), 0xFFFFFFFF, 1.5f);
    ASSERT_GT(plain.list.VtxBuffer.Size, 0);
    EXPECT_EQ(struck.list.VtxBuffer.Size, plain.list.VtxBuffer.Size + line.list.VtxBuffer.Size);
    for (int i = 0; i < plain.list.VtxBuffer.Size; ++i) {
        EXPECT_EQ(struck.list.VtxBuffer[i].pos.x, plain.list.VtxBuffer[i].pos.x);
        EXPECT_EQ(struck.list.VtxBuffer[i].pos.y, plain.list.VtxBuffer[i].pos.y);
    }
    // Everything stays within the glyph's box around its centre.
    for (const ImDrawVert& vertex : struck.list.VtxBuffer) {
        // Half the size is 10; 2 more pixels leave room for line thickness and smoothed edges.
        EXPECT_LE(std::abs(vertex.pos.x - 50), 0.5f * 20 + 2);
        EXPECT_LE(std::abs(vertex.pos.y - 50), 0.5f * 20 + 2);
    }
}

}  // namespace
