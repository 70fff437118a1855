#include <gtest/gtest.h>

#include <imgui.h>

#include "review/annotations/author_tags.h"
#include "review/annotations/paint_canvas.h"
#include "tests/ui/headless_frame.h"

namespace {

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
    EXPECT_EQ(TagChipColor("a", 0x1123456), 0x123456u) << "only the low 24 bits of an own colour";
    EXPECT_EQ(AuthorDisplayColor({"Ana", -1}), AuthorDisplayColor({"Ana", -1}));
    EXPECT_EQ(ReadableAuthorColour(0x000000), 0x707070u);
    EXPECT_EQ(ReadableAuthorColour(0xffe119), 0xffe119u);
    EXPECT_TRUE(AuthorColourIsLight(0xffe119));
    EXPECT_FALSE(AuthorColourIsLight(0x4363d8)) << "a dark colour gets light text";
}

TEST(AuthorTags, AuthorsLineAndProposedLabel) {
    const std::vector<Stroke> strokes = {By("Ana", 0x111111), By("", -1), By("Ben", -1, true), By("Ana", 0x222222),
                                         By("Cy", -1, true), By("Dee", -1, true)};
    const std::vector<AuthorStamp> authors = FrameAuthors(strokes);
    ASSERT_EQ(authors.size(), 4u);
    EXPECT_EQ(authors[0].rgb, 0x111111) << "the colour of the first drawing of the author";
    EXPECT_EQ(AuthorsLineText({"Ana", "Ben", "Cy"}), "Ana, Ben +1");
    EXPECT_EQ(AuthorsLineText({"Ana"}), "Ana");
    EXPECT_EQ(ProposedLabel(strokes), "Proposed \xC2\xB7 Ben, Cy +1");
    EXPECT_EQ(ProposedLabel({By("", -1, true)}), "Proposed");
    EXPECT_EQ(ProposedLabel({By("Ana", -1)}), "");
}

TEST(AuthorTags, TheDrawingUnderThePointerIsLookedUpOnlyWhenSomethingChanged) {
    testsupport::HeadlessFrames frames(ImVec2(800.0f, 600.0f));
    DrawingsMap drawings;
    drawings[3].strokes = {By("Ana", 0x3cb44b)};
    const auto step = [&](ImVec2 mouse, uint64_t edits) {
        frames.Step(mouse, false, [&] {
            PaintCanvasContext context;
            context.draw_list = ImGui::GetWindowDrawList();
            context.mapping = {0.0f, 0.0f, 800.0f, 600.0f, false, false, 0};
            context.frame = 3;
            context.drawings = &drawings;
            context.hovered = true;
            DrawAuthorHoverTag(context, edits, 1.0f);
        });
    };
    const uint64_t start = AuthorHoverLookups();
    step(ImVec2(400.0f, 60.0f), 1);
    step(ImVec2(400.0f, 60.0f), 1);
    EXPECT_EQ(AuthorHoverLookups(), start + 1) << "nothing changed in the second frame";
    step(ImVec2(400.0f, 60.0f), 2);
    step(ImVec2(410.0f, 60.0f), 2);
    EXPECT_EQ(AuthorHoverLookups(), start + 3) << "an edit and a move look again";
}

}  // namespace
