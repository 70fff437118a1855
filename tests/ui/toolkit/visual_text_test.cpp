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
#include "tests/support/skip_kind.h"
#include "tests/ui/headless_frame.h"
#include "ui/face_lookup.h"
#include "playlist/playlist_manager.h"
#include "ui/font_fallback.h"
#include "ui/media_panel/playlist_rows.h"
#include "ui/shaped_line.h"
#include "ui/shaped_screen_text.h"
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
    float y1 = 0.0f;  // the quad's bottom: near the baseline for most glyphs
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
        glyphs.push_back({corner.pos.x, opposite.pos.x, row, found->second, opposite.pos.y});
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

std::string Utf8Of(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) AppendUtf8(out, c);
    return out;
}

std::u32string WithoutBlanks(std::u32string text) {
    text.erase(std::remove(text.begin(), text.end(), U' '), text.end());
    return text;
}

class VisualTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kFace)) SKIP_MISSING() << "no DejaVu Sans to draw Hebrew and Arabic in";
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

// Shown text that is not a note (a file name in a row, a track header, a
// compare label, a card title) is drawn in the order it is read too, each
// paragraph in the direction of its first strong letter. Drawn as typed, a
// Hebrew shot name stood first with only its letters backwards.
TEST_F(VisualTextTest, ShownNamesAreDrawnInTheOrderTheyAreRead) {
    const struct {
        const char* typed;
        const char32_t* seen;
    } cases[] = {
        {"שלום_sh020_v002", U"sh020_v002_םולש"},
        {"v002 שלום", U"v002םולש"},
        {"(שלום) 2", U"2(םולש)"},             // brackets mirrored, the number after the name
        {"שלום 2\nab שלום", U"2םולשabםולש"},  // each paragraph its own direction
    };
    for (const auto& c : cases) {
        std::vector<DrawnGlyph> glyphs;
        frames_.Step(ImVec2(-1, -1), false, [&] {
            ImGui::PushFont(font_);
            ImDrawList& list = *ImGui::GetWindowDrawList();
            const int from = list.VtxBuffer.Size;
            const float top = ImGui::GetCursorScreenPos().y;
            ImGui::TextUnformatted(c.typed);
            glyphs = GlyphsDrawn(list, from, *font_, top);
            ImGui::PopFont();
        });
        EXPECT_EQ(CharactersOf(glyphs), std::u32string(c.seen)) << c.typed;
    }
}

// A note is wrapped at the width it is drawn at, not at that of its
// letters apart (faces differ: joined forms may be narrower or wider), so a
// line that fits as drawn stays whole and no line runs out of the field.
TEST_F(VisualTextTest, ArabicIsFittedAtItsJoinedWidth) {
    const std::string note = "مرحبا بالعالم، اللقطة جيدة جدا";
    const char* rest = nullptr;  // asking for the rest takes the library's own, letter by letter, measure
    const float apart = font_->CalcTextSizeA(font_->FontSize, FLT_MAX, 0.0f, note.c_str(), nullptr, &rest).x;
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

// The kind and width of a field typed in.
struct FieldShape {
    bool multi_line = true;
    float width = 500.0f;
};

class TypedFieldTest : public VisualTextTest {
protected:
    static constexpr ImU32 kFieldBackground = IM_COL32(1, 2, 3, 255);

    // `text` in a field that has the keyboard, the caret put before typed
    // character `caret` and characters [select_from, caret) selected.
    TypedFieldSeen Typed(const std::string& text, int caret, int select_from = -1, FieldShape shape = {}) {
        shape_ = shape;
        buffer_ = text;
        buffer_.resize(256, '\0');
        ++fields_;
        frames_.Step(ImVec2(-1, -1), false, [&] { DrawField(true); });
        frames_.Step(ImVec2(-1, -1), false, [&] { DrawField(false); });
        ImGuiInputTextState* state = ImGui::GetInputTextState(id_);
        if (state == nullptr) return {};
        state->Stb.cursor = state->Stb.select_end = caret;
        state->Stb.select_start = select_from >= 0 ? select_from : caret;
        state->CursorAnim = 0.0f;  // the caret shown, not in its blink's off phase
        frames_.Step(ImVec2(-1, -1), false, [&] { DrawField(false); });
        return Seen();
    }

    // The field typed in last, clicked at `x` on its first line; the caret's typed position.
    int ClickedAt(float x) {
        const ImVec2 at(x, frame_min_.y + ImGui::GetStyle().FramePadding.y + font_->FontSize / 2);
        frames_.Step(at, true, [&] { DrawField(false); });
        frames_.Step(at, false, [&] { DrawField(false); });
        const ImGuiInputTextState* state = ImGui::GetInputTextState(id_);
        return state != nullptr ? state->Stb.cursor : -1;
    }

    void DrawField(bool focus) {
        ImGui::PushFont(font_);
        ImGui::PushID(fields_);  // a field of its own: the library keeps an edited text while its field is active
        ImGui::PushStyleColor(ImGuiCol_FrameBg, kFieldBackground);
        ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(0, 0, 0, 0));
        ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, IM_COL32(0, 0, 255, 255));
        ink_ = ImGui::GetColorU32(ImGuiCol_Text);
        selected_ = ImGui::GetColorU32(ImGuiCol_TextSelectedBg);
        if (focus) ImGui::SetKeyboardFocusHere();
        const VisualField look = BeginVisualField("##typed", buffer_.c_str());
        if (shape_.multi_line) {
            ImGui::InputTextMultiline("##typed", buffer_.data(), buffer_.size(), ImVec2(shape_.width, 100));
        } else {
            ImGui::SetNextItemWidth(shape_.width);
            ImGui::InputText("##typed", buffer_.data(), buffer_.size());
        }
        EndVisualField(look, "##typed", buffer_.c_str());
        id_ = ImGui::GetItemID();
        frame_min_ = ImGui::GetItemRectMin();
        frame_max_ = ImGui::GetItemRectMax();
        ImGui::PopStyleColor(3);
        ImGui::PopID();
        ImGui::PopFont();
    }

    // What the last frame showed of the field.
    TypedFieldSeen Seen() const {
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
                } else if (corner.col == ink_) {
                    seen.caret_left = std::min(seen.caret_left, corner.pos.x);
                    seen.caret_right = std::max(seen.caret_right, corner.pos.x);
                } else if (corner.col == selected_) {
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
    FieldShape shape_;
    std::string buffer_;
    ImGuiID id_ = 0;
    ImU32 ink_ = 0, selected_ = 0;
    ImVec2 frame_min_, frame_max_;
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

// A click puts the caret where the pointer is over the letters as they are
// seen: at a right-to-left word's left end is after its last letter typed,
// at its right end before its first.
TEST_F(TypedFieldTest, AClickPutsTheCaretWhereTheLettersAreSeen) {
    struct Case {
        const char* text;
        bool at_left_end;
        int caret;
    };
    const Case cases[] = {{"שלום", true, 4}, {"שלום", false, 0}, {"ab שלום", false, 3}, {"שלום ab", true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.at_left_end ? " left end" : " right end"));
        const TypedFieldSeen seen = Typed(c.text, 1);
        ASSERT_FALSE(seen.glyphs.empty());
        EXPECT_EQ(ClickedAt(c.at_left_end ? seen.glyphs.front().x0 - 1.0f : seen.glyphs.back().x1 + 1.0f), c.caret);
    }
}

// A right-to-left line ends at the field's right edge while it is typed, as
// it does when shown; a left-to-right one starts at the left.
TEST_F(TypedFieldTest, ALineIsAlignedToItsDirectionWhileTyped) {
    for (const bool multi_line : {true, false}) {
        SCOPED_TRACE(multi_line ? "multi-line" : "one line");
        const float pad = ImGui::GetStyle().FramePadding.x;
        const TypedFieldSeen hebrew = Typed("שלום ab", 2, -1, {multi_line, 400.0f});
        ASSERT_FALSE(hebrew.glyphs.empty());
        EXPECT_NEAR(hebrew.glyphs.back().x1, frame_max_.x - pad, 3.0f);
        const TypedFieldSeen latin = Typed("ab שלום", 2, -1, {multi_line, 400.0f});
        ASSERT_FALSE(latin.glyphs.empty());
        EXPECT_NEAR(latin.glyphs.front().x0, frame_min_.x + pad, 3.0f);
    }
}

// A line wider than its one-line field scrolls to keep the caret in view
// where it is seen: at the far end of a long Hebrew line typed, its left end.
TEST_F(TypedFieldTest, ALongLineScrollsToTheCaretWhereItIsSeen) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += "שלום ";
    text += "סוף";
    const int count = static_cast<int>(DecodeUtf8CodePoints(text).size());
    for (const int caret : {count, 0, 30}) {
        SCOPED_TRACE(caret);
        const TypedFieldSeen seen = Typed(text, caret, -1, {false, 160.0f});
        ASSERT_LT(seen.caret_left, seen.caret_right) << "a caret is drawn";
        EXPECT_GE(seen.caret_left, frame_min_.x);
        EXPECT_LE(seen.caret_right, frame_max_.x);
    }
}

// A Devanagari line typed in: "कि" (ka with its vowel sign drawn before it),
// a space and "क्षा" (a conjunct of ka, virama and ssa with a vowel sign).
// Its clusters end at typed positions 2, 3 and 7; a caret stands nowhere else.
class ShapedFieldTest : public TypedFieldTest {
protected:
    static constexpr const char* kLine = "कि क्षा";
    static constexpr int kKeyBase = 300;  // key indices of their own for the keys pressed

    void SetUp() override {
        TypedFieldTest::SetUp();
        if (IsSkipped()) return;
        if (!FaceCovering(U'क', FaceOutlines::kAny)) SKIP_MISSING() << "no face with Devanagari to shape it in";
        ImGuiIO& io = ImGui::GetIO();
        io.MouseDoubleClickTime = 0.0f;  // clicks a frame apart stay single clicks
        for (const ImGuiKey key : {ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_Delete, ImGuiKey_Backspace})
            io.KeyMap[key] = kKeyBase + key;
    }

    // `key` pressed for one frame, then let go; the caret's typed position after.
    int Pressed(ImGuiKey key, bool shift = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyShift = shift;
        io.KeysDown[kKeyBase + key] = true;
        frames_.Step(ImVec2(-1, -1), false, [&] { DrawField(false); });
        io.KeysDown[kKeyBase + key] = false;
        io.KeyShift = false;
        frames_.Step(ImVec2(-1, -1), false, [&] { DrawField(false); });
        return State().Stb.cursor;
    }

    const ImGuiInputTextState& State() const { return *ImGui::GetInputTextState(id_); }
    std::string Text() const { return buffer_.c_str(); }
    float TextLeft() const { return frame_min_.x + ImGui::GetStyle().FramePadding.x; }
};

// Right and Left step from cluster edge to cluster edge, Shift with them
// selects whole clusters, and the drawn caret stands where the cluster it
// follows ends as the line is drawn.
TEST_F(ShapedFieldTest, ArrowKeysStepAClusterAtATime) {
    for (const bool multi_line : {true, false}) {
        SCOPED_TRACE(multi_line ? "multi-line" : "one line");
        Typed(kLine, 0, -1, {multi_line, 400.0f});
        ASSERT_NE(ImGui::GetInputTextState(id_), nullptr);
        std::vector<int> rightwards, leftwards;
        for (int i = 0; i < 4; ++i) rightwards.push_back(Pressed(ImGuiKey_RightArrow));
        for (int i = 0; i < 4; ++i) leftwards.push_back(Pressed(ImGuiKey_LeftArrow));
        EXPECT_EQ(rightwards, (std::vector<int>{2, 3, 7, 7}));
        EXPECT_EQ(leftwards, (std::vector<int>{3, 2, 0, 0}));

        Typed(kLine, 3, -1, {multi_line, 400.0f});
        Pressed(ImGuiKey_RightArrow, true);
        EXPECT_EQ(std::min(State().Stb.select_start, State().Stb.select_end), 3);
        EXPECT_EQ(std::max(State().Stb.select_start, State().Stb.select_end), 7);
        Pressed(ImGuiKey_LeftArrow, true);
        EXPECT_EQ(State().Stb.select_start, State().Stb.select_end) << "back over the cluster, nothing selected";
    }
    const float size = font_->FontSize;
    const TypedFieldSeen seen = Typed(kLine, 2);
    ASSERT_LT(seen.caret_left, seen.caret_right) << "a caret is drawn";
    EXPECT_NEAR((seen.caret_left + seen.caret_right) / 2, TextLeft() + ShapedTextSize(font_, size, "कि").x, 1.5f);
}

// Delete takes the whole cluster after the caret; Backspace the one
// character typed last before it, the vowel sign off its conjunct.
TEST_F(ShapedFieldTest, DeleteTakesAClusterAndBackspaceALetter) {
    struct Case {
        int caret;
        ImGuiKey key;
        const char* left;
        int caret_after;
    };
    const Case cases[] = {
        {3, ImGuiKey_Delete, "कि ", 3},
        {0, ImGuiKey_Delete, " क्षा", 0},
        {7, ImGuiKey_Backspace, "कि क्ष", 6},
        {2, ImGuiKey_Backspace, "क क्षा", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key == ImGuiKey_Delete ? "Delete at " : "Backspace at ") + std::to_string(c.caret));
        Typed(kLine, c.caret);
        ASSERT_NE(ImGui::GetInputTextState(id_), nullptr);
        EXPECT_EQ(Pressed(c.key), c.caret_after);
        EXPECT_EQ(Text(), c.left);
    }
}

// A virama typed between two consonants joins them into one cluster; the
// caret stays after the virama, where the next letter typed goes.
TEST_F(ShapedFieldTest, TypingInsideAClusterKeepsTheCaretWhereItTyped) {
    Typed("कष", 1);
    ASSERT_NE(ImGui::GetInputTextState(id_), nullptr);
    ImGui::GetIO().AddInputCharacter(0x094D);
    frames_.Step(ImVec2(-1, -1), false, [&] { DrawField(false); });
    frames_.Step(ImVec2(-1, -1), false, [&] { DrawField(false); });
    EXPECT_EQ(Text(), "क्ष");
    EXPECT_EQ(State().Stb.cursor, 2);
}

// A click or a drag anywhere along the line puts the caret and the
// selection's ends on the nearest cluster edge, never inside a cluster.
TEST_F(ShapedFieldTest, AClickOrDragEndsOnAClusterEdge) {
    const auto on_edge = [](int position) { return position == 0 || position == 2 || position == 3 || position == 7; };
    Typed(kLine, 0);
    const float width = ShapedTextSize(font_, font_->FontSize, kLine).x;
    for (float x = TextLeft(); x <= TextLeft() + width; x += 1.0f) {
        const int caret = ClickedAt(x);
        EXPECT_TRUE(on_edge(caret)) << "caret " << caret << " clicked at " << x - TextLeft();
    }
    const float y = frame_min_.y + ImGui::GetStyle().FramePadding.y + font_->FontSize / 2;
    const float inside_conjunct = TextLeft() + ShapedTextSize(font_, font_->FontSize, "कि क्").x;
    frames_.Step(ImVec2(TextLeft() + 1.0f, y), true, [&] { DrawField(false); });
    frames_.Step(ImVec2(inside_conjunct, y), true, [&] { DrawField(false); });
    frames_.Step(ImVec2(inside_conjunct, y), false, [&] { DrawField(false); });
    EXPECT_EQ(State().Stb.select_start, 0);
    EXPECT_TRUE(on_edge(State().Stb.select_end)) << "dragged to " << State().Stb.select_end;
}

// A playlist row's name holding a long Hebrew word after its shot, cut
// inside that word in the media panel's width at 1280 x 720 and at 1920 x
// 1080: the "…" stands where the reader leaves the word, on the left of the
// Hebrew letters kept (read right to left), between them and the shot
// before; not on their right, where the paragraph's direction alone puts it.
TEST_F(VisualTextTest, ACutNameEndsWhereItsReaderReachesTheCut) {
    const std::string name = "sh020_שלוםעולםגדולמאודמאודמאודמאודארוךיותרמכלשורה_comp_v002";
    std::vector<PlaylistItem> rows{PlaylistItemForPath("/rows_test/hebrew/" + name + ".mov")};
    rows[0].display_name = name;
    rows[0].duration = 90;
    rows[0].is_video = true;
    for (const float panel : {232.0f, 348.0f}) {
        SCOPED_TRACE(panel);
        std::vector<DrawnGlyph> glyphs;
        std::string shown;
        frames_.Step(ImVec2(-100, -100), false, [&] {
            ImGui::PushFont(font_);
            ImGui::BeginChild("panel", ImVec2(panel, 300.0f));
            ImDrawList& list = *ImGui::GetWindowDrawList();
            const int from = list.VtxBuffer.Size;
            PlaylistRowsModel model;
            model.rows = &rows;
            const PlaylistRowsOutput out = DrawPlaylistRows(model, PlaylistRowsHooks{});
            if (!out.rows.empty()) shown = out.rows[0].title_shown;
            glyphs = GlyphsDrawn(list, from, *font_, 0.0f);
            ImGui::EndChild();
            ImGui::PopFont();
        });
        ASSERT_NE(shown.find("\xE2\x80\xA6"), std::string::npos) << "the name is cut: " << shown;
        const auto mark =
            std::find_if(glyphs.begin(), glyphs.end(), [](const DrawnGlyph& g) { return g.character == U'\u2026'; });
        ASSERT_NE(mark, glyphs.end()) << "the cut's mark is drawn";
        std::vector<DrawnGlyph> line;
        for (const DrawnGlyph& glyph : glyphs)
            if (std::fabs(glyph.y1 - mark->y1) < 3.0f) line.push_back(glyph);
        std::sort(line.begin(), line.end(), [](const DrawnGlyph& a, const DrawnGlyph& b) { return a.x0 < b.x0; });
        const auto at =
            std::find_if(line.begin(), line.end(), [](const DrawnGlyph& g) { return g.character == U'\u2026'; });
        ASSERT_TRUE(at != line.begin() && at + 1 != line.end())
            << "the mark stands inside the name, drawn as " << Utf8Of(CharactersOf(line)) << " for " << shown;
        const auto hebrew = [](char32_t c) { return c >= 0x05D0 && c <= 0x05EA; };
        EXPECT_FALSE(hebrew((at - 1)->character)) << "the shot before the mark, on its left";
        EXPECT_TRUE(hebrew((at + 1)->character)) << "the kept Hebrew letters after it, on its right";
    }
}

// The marks that place a cut's "…" are invisible; a text of no
// right-to-left letters is cut as it was.
TEST(EllipsesReadWithTheirText, OrderTheMarkWithTheTextItCutsAndDrawNoMark) {
    const std::u32string seen = VisualCharacters(DecodeUtf8CodePoints(EllipsesReadWithTheirText("שלום sh020_co…")));
    EXPECT_EQ(seen, U"sh020_co… םולש") << "a Hebrew name's cut Latin end keeps its mark beside it";
    EXPECT_EQ(EllipsesReadWithTheirText("sq010_sh020_co…_v002"), "sq010_sh020_co…_v002");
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
