/*
 * Checks the colours and names that mark who drew what, then the tag shown beside the pointer over
 * a drawing. The colour and label tests call plain functions on hand-made strokes. The hover test
 * runs real ImGui frames without a window and reads the tag's colour back from the vertices it
 * added, which shows whose drawing the lookup settled on.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "review/annotations/author_tags.h"
#include "review/annotations/paint_canvas.h"
#include "tests/ui/headless_frame.h"

namespace {

// An rgb of -1 means the author has no colour of their own, so one is picked from the name.
Stroke By(const std::string& name, int32_t rgb, bool proposed = false) {
    Stroke stroke;
    stroke.author = {name, rgb};
    stroke.proposed = proposed;
    stroke.points = {{0.1f, 0.1f, 1.0f}, {0.9f, 0.1f, 1.0f}};
    stroke.size = 4.0f;
    return stroke;
}

TEST(AuthorTags, ColoursOfAuthors) {
    EXPECT_EQ(AuthorDisplayColor({"Ana", 0x123456}), 0x123456u) << "the author's own colour";
    EXPECT_EQ(AuthorDisplayColor({"", -1}), 0x42d4f4u) << "the empty name's hash picks the sixth colour";
    EXPECT_EQ(FrameAuthorColour({"", -1}), 0x42d4f4u);
    EXPECT_EQ(TagChipColor("a", -1), 0xf58231u) << "FNV-1a of \"a\" ends in 4: the fifth colour";
    // 0x1123456 has a bit set above the 24 colour bits; masking leaves 0x123456.
    EXPECT_EQ(TagChipColor("a", 0x1123456), 0x123456u) << "only the low 24 bits of an own colour";
    EXPECT_EQ(AuthorDisplayColor({"Ana", -1}), AuthorDisplayColor({"Ana", -1}));
    // Black is lifted to a mid grey, while a colour that is already bright comes back unchanged.
    EXPECT_EQ(ReadableAuthorColour(0x000000), 0x707070u);
    EXPECT_EQ(ReadableAuthorColour(0xffe119), 0xffe119u);
    EXPECT_TRUE(AuthorColourIsLight(0xffe119));
    EXPECT_FALSE(AuthorColourIsLight(0x4363d8)) << "a dark colour gets light text";
}

TEST(AuthorTags, AuthorsLineAndProposedLabel) {
    const std::vector<Stroke> strokes = {By("Ana", 0x111111), By("", -1),         By("Ben", -1, true),
                                         By("Ana", 0x222222), By("Cy", -1, true), By("Dee", -1, true)};
    const std::vector<AuthorStamp> authors = FrameAuthors(strokes);
    // Six strokes give four authors: Ana counts once and the stroke without a name is left out.
    ASSERT_EQ(authors.size(), 4u);
    EXPECT_EQ(authors[0].rgb, 0x111111) << "the colour of the first drawing of the author";
    // Two names are written out and the rest become a count, here 3 - 2 = 1.
    EXPECT_EQ(AuthorsLineText({"Ana", "Ben", "Cy"}), "Ana, Ben +1");
    EXPECT_EQ(AuthorsLineText({"Ana"}), "Ana");
    EXPECT_EQ(ProposedLabel(strokes), "Proposed \xC2\xB7 Ben, Cy +1");
    // A proposed stroke without an author still gets the label, only with no names; with nothing
    // proposed the label is empty.
    EXPECT_EQ(ProposedLabel({By("", -1, true)}), "Proposed");
    EXPECT_EQ(ProposedLabel({By("Ana", -1)}), "");
}

// The colour of the author's tag drawn beside the pointer (0xRRGGBB), 0 for none.
uint32_t TagColourDrawn(const ImDrawList& list, int first_vertex, const std::vector<uint32_t>& authors) {
    // Starting at first_vertex skips whatever the window had drawn before the tag.
    for (int v = first_vertex; v < list.VtxBuffer.Size; ++v) {
        const ImU32 c = list.VtxBuffer[v].col;
        // ImGui packs red into the lowest byte by default, so red and blue trade places and alpha
        // is dropped: 0xFF4BB43C becomes 0x3CB44B.
        const uint32_t rgb = ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
        for (uint32_t author : authors)
            if (rgb == author) return author;
    }
    return 0;
}

Stroke AcrossAt(const std::string& name, int32_t rgb, float y) {
    Stroke stroke = By(name, rgb);
    stroke.points = {{0.1f, y, 1.0f}, {0.9f, y, 1.0f}};
    return stroke;
}

// The drawing under the pointer is looked up again only when the pointer, the
// frame or the edit count moved: drawings reordered without an edit keep the
// index found before, so the tag names whoever now sits at that index.
TEST(AuthorTags, TheDrawingUnderThePointerIsLookedUpOnlyWhenSomethingChanged) {
    constexpr uint32_t kAna = 0x3cb44b, kBen = 0x4363d8;
    testsupport::HeadlessFrames frames(ImVec2(800.0f, 600.0f));
    DrawingsMap drawings;
    drawings[3].strokes = {AcrossAt("Ana", kAna, 0.1f), AcrossAt("Ben", kBen, 0.5f)};
    const auto tag_at = [&](ImVec2 mouse, uint64_t edits) {
        uint32_t drawn = 0;
        frames.Step(mouse, false, [&] {
            PaintCanvasContext context;
            context.draw_list = ImGui::GetWindowDrawList();
            context.mapping = {0.0f, 0.0f, 800.0f, 600.0f, false, false, 0};
            context.frame = 3;
            // Passed by pointer, so the swap made between frames is seen by the next call.
            context.drawings = &drawings;
            context.hovered = true;
            // Taken just before the call, so that only the tag's own vertices are searched.
            const int before = context.draw_list->VtxBuffer.Size;
            DrawAuthorHoverTag(context, edits, 1.0f);
            drawn = TagColourDrawn(*context.draw_list, before, {kAna, kBen});
        });
        return drawn;
    };
    EXPECT_EQ(tag_at(ImVec2(400.0f, 60.0f), 1), kAna);
    // Ben now sits at index 0, where Ana was found, though the line under the pointer at y = 60 is
    // still hers.
    std::swap(drawings[3].strokes[0], drawings[3].strokes[1]);
    EXPECT_EQ(tag_at(ImVec2(400.0f, 60.0f), 1), kBen) << "nothing the lookup watches changed: the index found before";
    EXPECT_EQ(tag_at(ImVec2(400.0f, 60.0f), 2), kAna) << "an edit looks again";
    // The edit count stays at 2, so the new pointer position alone causes this lookup.
    EXPECT_EQ(tag_at(ImVec2(400.0f, 300.0f), 2), kBen) << "so does a move";
}

}  // namespace
