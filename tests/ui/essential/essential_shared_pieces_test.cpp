/*
 * Checks the small pieces that the essential interface shares: fitting and drawing a picture in a
 * box, trimming the texture cache, the note editor's id, the name map and the flat button. Drawing
 * is tested through headless frames: a lambda notes the size of the draw list's vertex buffer,
 * draws, and compares the colours of the vertices added since. The cache and button tests use
 * fixtures that keep the cache, the deleted texture ids or the frames alive between the steps of
 * one test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "model/playlist_item.h"
#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/essential/flat_button.h"
#include "ui/essential/name_map.h"
#include "ui/essential/note_editor_helpers.h"
#include "ui/essential/picture_fitted.h"
#include "ui/theme.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/image_texture_cache.h"

namespace {

// The colours of the vertices added since `first`, leaving out the fully
// transparent fringe of anti-aliased edges.
std::set<uint32_t> VertexColours(const ImDrawList* list, int first) {
    // A caller must read VtxBuffer.Size before it draws and pass that as `first`; an older value
    // would mix in the colours of earlier draws.
    std::set<uint32_t> colours;
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        if ((list->VtxBuffer[i].col & IM_COL32_A_MASK) != 0) colours.insert(list->VtxBuffer[i].col);
    }
    return colours;
}

// Looks through the whole command list, not just the latest draw, so a texture found once is found
// from then on. Commands without elements are skipped because ImGui can open a command for a
// texture and then draw nothing with it.
bool DrawsWithTexture(const ImDrawList* list, ImTextureID texture) {
    for (const ImDrawCmd& command : list->CmdBuffer) {
        if (command.TextureId == texture && command.ElemCount > 0) return true;
    }
    return false;
}

}  // namespace

TEST(FitPictureInBoxTest, LetterboxesOnWholePixels) {
    struct Case {
        ImVec2 min, max;
        float aspect;
        bool placed;
        ImVec2 picture_min, picture_max;
    };
    // At 16:9 a height of 84 gives a width of 149.33, kept as 149. For aspect 4 the 100 wide box
    // gives a height of 25 and a gap of 37.5 above, so the picture runs from 38 to 63. An aspect
    // of 0.01 counts as unknown, and a box that cannot be used gives zero corners.
    const Case cases[] = {
        {{0, 0}, {150, 84}, 0.0f, true, {0, 0}, {149, 84}},  // unknown aspect: 16:9, full height
        {{0, 0}, {150, 84}, 0.01f, true, {0, 0}, {149, 84}},
        {{10, 20}, {110, 70}, 1.0f, true, {35, 20}, {85, 70}},  // pillarboxed
        {{0, 0}, {100, 100}, 4.0f, true, {0, 38}, {100, 63}},   // letterboxed, centre rounded
        {{0, 0}, {1, 50}, 1.0f, false, {0, 0}, {0, 0}},         // too narrow
        {{0, 0}, {50, 0.5f}, 1.0f, false, {0, 0}, {0, 0}},      // too low
    };
    for (const Case& c : cases) {
        const FittedPicture picture = FitPictureInBox(c.min, c.max, c.aspect);
        EXPECT_EQ(picture.placed, c.placed) << c.aspect << " in " << c.max.x << "x" << c.max.y;
        EXPECT_EQ(picture.min.x, c.picture_min.x);
        EXPECT_EQ(picture.min.y, c.picture_min.y);
        EXPECT_EQ(picture.max.x, c.picture_max.x);
        EXPECT_EQ(picture.max.y, c.picture_max.y);
    }
}

TEST(DrawPictureFittedTest, FillsThePlaceholderAndDrawsTheTintedTextureOnlyWhenGiven) {
    SetActiveThemeId(kThemeDark);
    testsupport::HeadlessFrames frames;
    frames.Step(ImVec2(0, 0), false, [] {
        ImDrawList* list = ImGui::GetWindowDrawList();
        const uint32_t tint = IM_COL32(10, 20, 30, 200);
        // An arbitrary non-zero handle: ImGui carries a texture id into its draw commands without
        // looking at what it stands for.
        const ImTextureID texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(7));

        int first = list->VtxBuffer.Size;
        // Needed for the later check to mean anything: the texture must not be in the list before
        // the call that draws it.
        EXPECT_FALSE(DrawsWithTexture(list, texture));
        const FittedPicture empty =
            DrawPictureFitted(list, ImVec2(0, 0), ImVec2(150, 84), ImTextureID{}, 0.0f, nullptr, 4.0f);
        EXPECT_TRUE(empty.placed);
        EXPECT_EQ(VertexColours(list, first), (std::set<uint32_t>{ThemeColorU32(133)}));

        first = list->VtxBuffer.Size;
        const FittedPicture shown = DrawPictureFitted(list, ImVec2(0, 0), ImVec2(150, 84), texture, 0.0f, &tint, 0);
        EXPECT_EQ(shown.max.x - shown.min.x, 149.0f);
        EXPECT_EQ(VertexColours(list, first), (std::set<uint32_t>{ThemeColorU32(133), tint}));
        EXPECT_TRUE(DrawsWithTexture(list, texture));

        first = list->VtxBuffer.Size;
        DrawPictureFitted(list, ImVec2(0, 0), ImVec2(150, 84), texture, 2.0f, nullptr, 0);
        EXPECT_TRUE(VertexColours(list, first).count(IM_COL32_WHITE));

        first = list->VtxBuffer.Size;
        // In a box one pixel wide no picture is placed, yet the placeholder is still filled. The
        // texture is passed here, so a draw that ignored `placed` would add white vertices.
        const FittedPicture tiny = DrawPictureFitted(list, ImVec2(0, 0), ImVec2(1, 1), texture, 1.0f, nullptr, 0);
        EXPECT_FALSE(tiny.placed);
        EXPECT_EQ(VertexColours(list, first), (std::set<uint32_t>{ThemeColorU32(133)}));
    });
}

class ImageTextureCacheTest : public ::testing::Test {
protected:
    ImageTextureCache cache_{[this](uint32_t texture) { deleted_.push_back(texture); }};
    std::vector<uint32_t> deleted_;

    // Writes straight into the cache's map, so a test sets state, frame and texture id itself. A
    // key used twice replaces its entry without reporting the old texture to `deleted_`.
    void Add(const std::string& key, int32_t state, int64_t frame, uint32_t texture) {
        cache_.Entries()[key] = ImageTextureEntry{state, frame, texture};
    }
    // "k000".."k(n-1)", loaded, all used at `frame`, textures 1000 + i.
    void AddLoaded(int count, int64_t frame) {
        for (int i = 0; i < count; ++i) {
            char key[16];
            // The zero padding makes key order agree with number order, so on a tie k000 (texture
            // 1000) goes first.
            std::snprintf(key, sizeof key, "k%03d", i);
            Add(key, kImageTextureLoaded, frame, 1000 + static_cast<uint32_t>(i));
        }
    }
};

TEST_F(ImageTextureCacheTest, KeepsPicturesInUseThisFrameEvenAboveTheLimit) {
    AddLoaded(65, 50);
    cache_.Trim(50);
    EXPECT_EQ(cache_.Entries().size(), 65u);
    EXPECT_TRUE(deleted_.empty());
}

TEST_F(ImageTextureCacheTest, RemovesTheLongestUnusedLoadedPicturesFirstInKeyOrderOnATie) {
    AddLoaded(64, 40);
    Add("a-old", kImageTextureLoaded, 10, 1);
    Add("b-tie", kImageTextureLoaded, 20, 2);
    Add("c-tie", kImageTextureLoaded, 20, 3);
    Add("loading", 0, 1, 4);  // neither counted nor removed
    // 67 loaded pictures are 3 above the limit of 64. Frame 10 goes first, then the two from frame
    // 20 by key, which leaves 64 loaded ones plus "loading".
    cache_.Trim(50);
    EXPECT_EQ(deleted_, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(cache_.Entries().size(), 65u);
    EXPECT_TRUE(cache_.Entries().count("loading"));

    deleted_.clear();
    Add("x", kImageTextureLoaded, 5, 5);
    Add("y", kImageTextureLoaded, 60, 6);  // used after the frame being trimmed
    // Now 66 are loaded, so two must go: "x" from frame 5, then k000, the first key among those
    // tied at frame 40.
    cache_.Trim(50);
    EXPECT_EQ(deleted_, (std::vector<uint32_t>{5, 1000}));
    EXPECT_TRUE(cache_.Entries().count("y"));
}

TEST_F(ImageTextureCacheTest, StopsWhenOnlyPicturesInUseRemain) {
    AddLoaded(64, 50);
    Add("old", kImageTextureLoaded, 3, 9);
    Add("now1", kImageTextureLoaded, 50, 10);
    Add("now2", kImageTextureLoaded, 50, 11);
    // Three above the limit, but just "old" was last used before frame 50. Trimming ends there
    // with 66 entries instead of removing a picture that the frame still draws.
    cache_.Trim(50);
    EXPECT_EQ(deleted_, (std::vector<uint32_t>{9}));
    EXPECT_EQ(cache_.Entries().size(), 66u);
}

TEST(NoteEditorIdTest, NamesTheRowByMediaKeyAndIndexAndFollowsChanges) {
    PlaylistItem item;
    item.path = "/show/plate.1001.exr";
    // The frame number 1001 becomes "#", so the id stays the same while a sequence plays. The
    // second "#" sets off the row index; the version in shot_v002 is left as it is.
    EXPECT_EQ(NoteEditorId(3, item), "/show/plate.#.exr#3");
    EXPECT_EQ(NoteEditorId(3, item), "/show/plate.#.exr#3");
    EXPECT_EQ(NoteEditorId(4, item), "/show/plate.#.exr#4");
    item.path = "/show/shot_v002.mov";
    EXPECT_EQ(NoteEditorId(4, item), "/show/shot_v002.mov#4");
    item.path.clear();
    EXPECT_EQ(NoteEditorId(4, item), "#4");
}

TEST(NameMapTest, FindsOnlyTheExactKey) {
    NameMap<int> map;
    EXPECT_EQ(map.Find("a"), nullptr);
    map.Items()["alpha"] = 1;
    map.Items()["Alpha"] = 2;
    ASSERT_NE(map.Find("alpha"), nullptr);
    EXPECT_EQ(*map.Find("alpha"), 1);
    // The const view selects the const form of Find, which must tell "Alpha" from "alpha" just as
    // the other one does.
    EXPECT_EQ(*std::as_const(map).Find("Alpha"), 2);
    EXPECT_EQ(map.Find("alph"), nullptr);
    *map.Find("alpha") = 5;
    EXPECT_EQ(map.Items().at("alpha"), 5);
}

class FlatButtonTest : public ::testing::Test {
protected:
    // One frame with the button at the window's top-left; the mouse over it.
    bool Frame(bool down, bool enabled, std::set<uint32_t>* colours = nullptr, ItemRect* rect = nullptr) {
        // Declared outside the lambda because the button's result is known only inside the frame,
        // while the caller needs it after Step returns.
        bool pressed = false;
        frames_.Step(ImVec2(20, 10), down, [&] {
            ImGui::SetCursorScreenPos(ImVec2(0, 0));
            ImDrawList* list = ImGui::GetWindowDrawList();
            const int first = list->VtxBuffer.Size;
            pressed = DrawFlatButton("##flat", "Export##flat", ImVec2(80, 24), kFill, kText, 0, 6.0f, enabled, rect);
            if (colours != nullptr) *colours = VertexColours(list, first);
        });
        return pressed;
    }
    // Takes three frames: hover, press, release. ImGui finds the hovered window from the previous
    // frame's layout, so the first frame must come before the press. A press counts whether the
    // button reports it on the way down or on release.
    bool Click(bool enabled) {
        Frame(false, enabled);
        const bool on_press = Frame(true, enabled);
        return Frame(false, enabled) || on_press;
    }

    static constexpr uint32_t kFill = IM_COL32(40, 80, 120, 200);
    static constexpr uint32_t kText = IM_COL32(250, 250, 250, 255);
    testsupport::HeadlessFrames frames_;
};

TEST_F(FlatButtonTest, PressesAndFadesOnHoverOnlyWhileEnabled) {
    SetActiveThemeId(kThemeDark);
    EXPECT_TRUE(Click(true));
    EXPECT_FALSE(Click(false));

    const uint32_t hover_fill = IM_COL32(40, 80, 120, 170);  // alpha x 0.85
    std::set<uint32_t> colours;
    ItemRect rect;
    // The mouse is over the button in both of the frames compared here, so the faded fill can
    // differ only through `enabled`.
    Frame(false, true, &colours, &rect);
    EXPECT_TRUE(colours.count(hover_fill));
    EXPECT_TRUE(rect.drawn);
    EXPECT_EQ(rect.max_x - rect.min_x, 80.0f);

    Frame(false, false, &colours);
    EXPECT_FALSE(colours.count(hover_fill));
}
