#include "ui/toolkit/visual_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "foundation/text.h"
#include "tests/ui/headless_frame.h"
#include "ui/font_fallback.h"
#include "ui/shaped_line.h"
#include "ui/toolkit/visual_field_text.h"
#include "ui/toolkit/wrapped_field_text.h"

namespace {

constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr ImWchar kFaceRanges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0x0590, 0x06FF, 0xFB1D, 0xFDFF, 0xFE70, 0xFEFF, 0};

// A glyph the draw list was given: where its quad starts and the character it shows.
struct DrawnGlyph {
    float x0 = 0.0f, x1 = 0.0f;
    int row = 0;
    char32_t character = 0;
};

// The glyph quads added to `list` from vertex `from` on, told apart by
// where they sit in the atlas, row by row (of the font's height from `top`)
// and in x order within a row.
std::vector<DrawnGlyph> GlyphsDrawn(const ImDrawList& list, int from, const ImFont& font, float top) {
    std::map<std::pair<float, float>, char32_t> by_corner;
    for (const ImFontGlyph& glyph : font.Glyphs)
        if (glyph.Visible) by_corner[{glyph.U0, glyph.V0}] = glyph.Codepoint;
    std::vector<DrawnGlyph> glyphs;
    for (int v = from; v + 3 < list.VtxBuffer.Size; v += 4) {
        const ImDrawVert& corner = list.VtxBuffer[v];
        const auto found = by_corner.find({corner.uv.x, corner.uv.y});
        if (found == by_corner.end()) continue;
        const ImDrawVert& opposite = list.VtxBuffer[v + 2];
        const int row = static_cast<int>((corner.pos.y - top) / font.FontSize);  // a glyph's top lies in its row
        glyphs.push_back({corner.pos.x, opposite.pos.x, row, found->second});
    }
    std::sort(glyphs.begin(), glyphs.end(),
              [](const DrawnGlyph& a, const DrawnGlyph& b) { return a.row != b.row ? a.row < b.row : a.x0 < b.x0; });
    return glyphs;
}

std::u32string CharactersOf(const std::vector<DrawnGlyph>& glyphs) {
    std::u32string out;
    for (const DrawnGlyph& glyph : glyphs) out.push_back(glyph.character);
    return out;
}

std::u32string WithoutBlanks(std::u32string text) {
    text.erase(std::remove(text.begin(), text.end(), U' '), text.end());
    return text;
}

class VisualTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kFace)) GTEST_SKIP() << "no DejaVu Sans to draw Hebrew and Arabic in";
        ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
        atlas.Clear();
        font_ = atlas.AddFontFromFileTTF(kFace, 16.0f, nullptr, kFaceRanges);
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    }

    // Characters this small face lacks are asked of the installed faces for
    // the next atlas build; no later test's atlas should be given them.
    void TearDown() override { AddWantedGlyphs(ImGui::GetIO().Fonts); }

    // The glyphs a read-only notes field draws for `text` at `width`.
    std::vector<DrawnGlyph> DrawnInField(const std::string& text, float width, ImVec2* inside = nullptr) {
        std::vector<DrawnGlyph> glyphs;
        frames_.Step(ImVec2(-1, -1), false, [&] {
            ImGui::PushFont(font_);
            std::string buffer = text;
            const float pad = 8.0f;
            ImGui::InputTextMultiline("##note", buffer.data(), buffer.size() + 1, ImVec2(width + 2 * pad, 200),
                                      ImGuiInputTextFlags_ReadOnly);
            ImDrawList& list = *ImGui::GetWindowDrawList();
            const int from = list.VtxBuffer.Size;
            DrawWrappedOverLastField(text, WrapTextForField(text, width), width, pad, pad, IM_COL32_WHITE);
            const ImVec2 corner(ImGui::GetItemRectMin().x + pad, ImGui::GetItemRectMin().y + pad);
            glyphs = GlyphsDrawn(list, from, *font_, corner.y);
            if (inside != nullptr) *inside = corner;
            ImGui::PopFont();
        });
        return glyphs;
    }

    testsupport::HeadlessFrames frames_;
    ImFont* font_ = nullptr;
};

// The drawn glyphs, read left to right, are the characters as they are seen:
// right-to-left runs reversed with their brackets mirrored, Arabic joined.
TEST_F(VisualTextTest, ANoteLineIsDrawnInTheOrderItIsRead) {
    const char* const lines[] = {
        "שלום עולם",
        "مرحبا بالعالم",
        "Agreed — שלום (v2) مرحبا",
        "sq010_sh020 כתום [ערב] 1001",
    };
    for (const char* line : lines) {
        const std::u32string seen = WithoutBlanks(VisualCharacters(DecodeUtf8CodePoints(line)));
        EXPECT_EQ(CharactersOf(DrawnInField(line, 1000.0f)), seen) << line;
        EXPECT_NE(seen, WithoutBlanks(DecodeUtf8CodePoints(line))) << "the case must differ from the typed order";
    }
    // Arabic letters are drawn as their joined forms, never as the bare letters.
    for (const DrawnGlyph& glyph : DrawnInField("مرحبا بالعالم", 1000.0f))
        EXPECT_GE(glyph.character, U'\uFB50') << "U+" << std::hex << static_cast<unsigned>(glyph.character);
}

// A right-to-left paragraph's lines end at the field's right edge, its
// wrapped line that starts with a Latin name too; a left-to-right paragraph
// typed after it starts at the left.
TEST_F(VisualTextTest, EachParagraphIsAlignedToItsOwnDirection) {
    const float width = 220.0f;
    ImVec2 inside;
    const std::string note = "שלום עולם ועוד מילים רבות לשורה sq010_sh020_comp ועוד\nLatin after it";
    const std::vector<DrawnGlyph> glyphs = DrawnInField(note, width, &inside);
    ASSERT_FALSE(glyphs.empty());
    std::map<int, std::pair<float, float>> rows;  // row -> leftmost, rightmost
    for (const DrawnGlyph& glyph : glyphs) {
        auto [it, fresh] = rows.try_emplace(glyph.row, glyph.x0, glyph.x1);
        it->second = {std::min(it->second.first, glyph.x0), std::max(it->second.second, glyph.x1)};
    }
    ASSERT_GE(rows.size(), 3u) << "the Hebrew paragraph wraps";
    const auto last = std::prev(rows.end());
    for (auto row = rows.begin(); row != last; ++row)
        EXPECT_NEAR(row->second.second, inside.x + width, 3.0f) << "row " << row->first << " ends at the right";
    EXPECT_NEAR(last->second.first, inside.x, 3.0f) << "the Latin paragraph starts at the left";
    EXPECT_LT(last->second.second, inside.x + width - 40.0f);
}

// A note is wrapped at the width it is drawn at, not at that of its
// letters apart (faces differ: joined forms may be narrower or wider), so a
// line that fits as drawn stays whole and no line runs out of the field.
TEST_F(VisualTextTest, ArabicIsFittedAtItsJoinedWidth) {
    const std::string note = "مرحبا بالعالم، اللقطة جيدة جدا";
    const float apart = font_->CalcTextSizeA(font_->FontSize, FLT_MAX, 0.0f, note.c_str()).x;
    const float joined = VisualTextSize(font_, font_->FontSize, note).x;
    ASSERT_GT(std::abs(joined - apart), 10.0f) << "the case needs joined forms of another width";
    for (const float width : {std::ceil(joined) + 1.0f, std::ceil(std::min(joined, apart)) - 20.0f}) {
        ImVec2 inside;
        const std::vector<DrawnGlyph> glyphs = DrawnInField(note, width, &inside);
        ASSERT_FALSE(glyphs.empty());
        EXPECT_EQ(glyphs.back().row > 0, width < joined) << "wrapped only when it does not fit, at " << width;
        for (const DrawnGlyph& glyph : glyphs) {
            EXPECT_GE(glyph.x0, inside.x - 1.0f) << "row " << glyph.row << " at " << width;
            EXPECT_LE(glyph.x1, inside.x + width + 1.0f) << "row " << glyph.row << " at " << width;
        }
    }
}

// What a field being typed in shows: its glyphs and the spans of the
// shapes drawn in the caret's and the selection's colours, from the draw
// lists in the order they are painted, ink only that is drawn (a hidden
// stroke is no stroke) and lies over the field's opaque background.
struct TypedFieldSeen {
    std::vector<DrawnGlyph> glyphs;
    float caret_left = FLT_MAX, caret_right = -FLT_MAX;
    float selected_left = FLT_MAX, selected_right = -FLT_MAX;
};

class TypedFieldTest : public VisualTextTest {
protected:
    static constexpr ImU32 kFieldBackground = IM_COL32(1, 2, 3, 255);

    // `text` in a multi-line field that has the keyboard, the caret put
    // before typed character `caret` and characters [select_from, caret) selected.
    TypedFieldSeen Typed(const std::string& text, int caret, int select_from = -1) {
        std::string buffer = text;
        buffer.resize(256, '\0');
        ImGuiID id = 0;
        ImU32 ink = 0, selected = 0;
        const auto field = [&](bool focus) {
            ImGui::PushFont(font_);
            ImGui::PushID(fields_);  // a field of its own: the library keeps an edited text while its field is active
            ImGui::PushStyleColor(ImGuiCol_FrameBg, kFieldBackground);
            ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(0, 0, 0, 0));
            ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, IM_COL32(0, 0, 255, 255));
            ink = ImGui::GetColorU32(ImGuiCol_Text);
            selected = ImGui::GetColorU32(ImGuiCol_TextSelectedBg);
            if (focus) ImGui::SetKeyboardFocusHere();
            const VisualField look = BeginVisualField(buffer.c_str());
            ImGui::InputTextMultiline("##typed", buffer.data(), buffer.size(), ImVec2(500, 100));
            EndVisualField(look, "##typed", buffer.c_str());
            id = ImGui::GetItemID();
            ImGui::PopStyleColor(3);
            ImGui::PopID();
            ImGui::PopFont();
        };
        ++fields_;
        frames_.Step(ImVec2(-1, -1), false, [&] { field(true); });
        frames_.Step(ImVec2(-1, -1), false, [&] { field(false); });
        ImGuiInputTextState* state = ImGui::GetInputTextState(id);
        if (state == nullptr) return {};
        state->Stb.cursor = state->Stb.select_end = caret;
        state->Stb.select_start = select_from >= 0 ? select_from : caret;
        state->CursorAnim = 0.0f;  // the caret shown, not in its blink's off phase
        frames_.Step(ImVec2(-1, -1), false, [&] { field(false); });

        TypedFieldSeen seen;
        std::map<std::pair<float, float>, char32_t> by_corner;
        for (const ImFontGlyph& glyph : font_->Glyphs)
            if (glyph.Visible) by_corner[{glyph.U0, glyph.V0}] = glyph.Codepoint;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int n = 0; n < data->CmdListsCount; ++n) {
            const ImDrawList& list = *data->CmdLists[n];
            for (int v = 0; v < list.VtxBuffer.Size; ++v) {
                const ImDrawVert& corner = list.VtxBuffer[v];
                if ((corner.col & IM_COL32_A_MASK) == 0) continue;
                if (corner.col == kFieldBackground) seen = {};  // what came before lies under the field
                const auto found = by_corner.find({corner.uv.x, corner.uv.y});
                if (found != by_corner.end() && v + 3 < list.VtxBuffer.Size) {
                    seen.glyphs.push_back({corner.pos.x, list.VtxBuffer[v + 2].pos.x, 0, found->second});
                    v += 3;
                } else if (corner.col == ink) {
                    seen.caret_left = std::min(seen.caret_left, corner.pos.x);
                    seen.caret_right = std::max(seen.caret_right, corner.pos.x);
                } else if (corner.col == selected) {
                    seen.selected_left = std::min(seen.selected_left, corner.pos.x);
                    seen.selected_right = std::max(seen.selected_right, corner.pos.x);
                }
            }
        }
        std::sort(seen.glyphs.begin(), seen.glyphs.end(),
                  [](const DrawnGlyph& a, const DrawnGlyph& b) { return a.x0 < b.x0; });
        return seen;
    }

    int fields_ = 0;
};

// While a Hebrew or Arabic line is typed it is shown as it is read, Arabic
// joined, and the caret stands where its typed position is seen: before a
// right-to-left letter at that letter's right, at the end of a
// right-to-left word at the word's left, before a Latin letter at its left.
TEST_F(TypedFieldTest, ALineBeingTypedIsShownAsItIsReadWithItsCaretInPlace) {
    enum class Stands { kLeftEnd, kRightEnd };
    struct Case {
        const char* text;
        int caret;
        Stands stands;
    };
    const Case cases[] = {
        {"שלום", 0, Stands::kRightEnd},   {"שלום", 4, Stands::kLeftEnd},   {"ab שלום", 3, Stands::kRightEnd},
        {"שלום ab", 5, Stands::kLeftEnd}, {"مرحبا", 0, Stands::kRightEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " caret " + std::to_string(c.caret));
        const TypedFieldSeen seen = Typed(c.text, c.caret);
        ASSERT_FALSE(seen.glyphs.empty());
        EXPECT_EQ(CharactersOf(seen.glyphs), WithoutBlanks(VisualCharacters(DecodeUtf8CodePoints(c.text))));
        ASSERT_LT(seen.caret_left, seen.caret_right) << "a caret is drawn";
        const float caret = (seen.caret_left + seen.caret_right) / 2;
        const float end = c.stands == Stands::kLeftEnd ? seen.glyphs.front().x0 : seen.glyphs.back().x1;
        EXPECT_NEAR(caret, end, 3.0f);
    }
}

// A selection of the first letter typed of a Hebrew word is shown on the
// word's rightmost letter, where that letter is seen.
TEST_F(TypedFieldTest, ASelectionIsShownOnTheLettersItHolds) {
    const TypedFieldSeen seen = Typed("שלום", 1, 0);
    ASSERT_EQ(seen.glyphs.size(), 4u);
    ASSERT_LT(seen.selected_left, seen.selected_right) << "a selection is drawn";
    EXPECT_GE(seen.selected_left, seen.glyphs[2].x1 - 2.0f);
    EXPECT_LE(seen.selected_right, seen.glyphs[3].x1 + 3.0f);
}

// A field that draws its own seen line (a contact sheet's note) puts its
// caret, given as a byte of the typed line, where that position is seen.
TEST_F(VisualTextTest, ACaretByteStandsWhereItsPositionIsSeen) {
    const float size = font_->FontSize;
    const auto width = [&](const char* text) { return VisualTextSize(font_, size, text).x; };
    struct Case {
        const char* line;
        std::size_t offset;
        float expected;
    };
    const Case cases[] = {
        {"שלום", 0, width("שלום")},        // before the first letter typed: at the right end
        {"שלום", 8, 0.0f},                 // after the last: at the left end
        {"ab שלום", 3, width("ab שלום")},  // before the Hebrew word: at the line's right end
        {"ab שלום", 1, width("a")},        // inside the Latin word, as typed
        {"Shot", 4, width("Shot")},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VisualCaretOffset(font_, size, c.line, c.offset), c.expected, 0.5f) << c.line << " @" << c.offset;
}

TEST(VisualLineText, LeavesLinesWithoutRightToLeftLettersAsTheyAre) {
    for (const char* line : {"sq010_sh020_comp_v001 (take 2)", "Ελληνικά · Русский · 日本語", "नमस्ते"})
        EXPECT_EQ(VisualLineText(line, ParagraphDirection::kOfItsText), line);
}

}  // namespace
