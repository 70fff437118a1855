/*
 * Checks the clear button, the Escape and callback helpers of text fields, the notice card, the
 * overlay window and the context menu. Sizes and callbacks are tested by direct calls with
 * hand-filled data, while the widgets run in headless ImGui frames. The click helpers move through
 * hover, press and release and hand back what the widget reported. A test passes the same
 * HeadlessFrames to all its steps, because the active field and the open popup live in that ImGui
 * state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "tests/ui/headless_frame.h"
#include "ui/toolkit/field_popups.h"

namespace {

TEST(FieldClearButtonTest, SideFitsTheFieldAndNeverShrinksBelowEight) {
    struct Case {
        float scale, height, side;
    };
    // The rows agree with the smaller of 16 s and height - 2 s, raised to 8 where that is less: 12
    // - 2 = 10, 8 - 2 = 6 becomes 8, and at scale 2, 30 - 4 = 26. A scale of 0 counts as 1.
    for (const Case& c : std::vector<Case>{{1.0f, 22.0f, 16.0f},
                                           {1.0f, 12.0f, 10.0f},
                                           {1.0f, 8.0f, 8.0f},
                                           {1.0f, 4.0f, 8.0f},
                                           {0.0f, 22.0f, 16.0f},
                                           {2.0f, 44.0f, 32.0f},
                                           {2.0f, 30.0f, 26.0f}}) {
        EXPECT_EQ(ClearButtonSide(c.scale, c.height), c.side) << c.scale << " " << c.height;
    }
    // The field is 21 high, so the side is 16; a centre 11 left of the right edge leaves a gap of
    // 3 beside the button.
    const ImVec2 centre = ClearButtonCentre(1.0f, ImVec2(10, 100), ImVec2(210, 121));
    EXPECT_EQ(centre.x, 199.0f);
    EXPECT_EQ(centre.y, 111.0f);  // 110.5 rounds away from zero
}

// Presses and releases the mouse at `at` over three frames, drawing a
// field of 32 bytes and the button over its rectangle 0,0..200,22 each frame;
// what the button returned.
std::vector<bool> ClickClearButton(testsupport::HeadlessFrames& frames, char* text, ImVec2 at) {
    // One entry per frame, so a caller can tell in which frame the button reported, not just that
    // it did.
    std::vector<bool> returned;
    for (bool down : {false, true, false}) {
        frames.Step(at, down, [&] {
            ImGui::SetCursorScreenPos(ImVec2(0, 0));
            ImGui::SetNextItemWidth(200);
            // The size is fixed at 32, so `text` has to point to at least that many bytes.
            ImGui::InputText("##search", text, 32);  // the field under the button
            // Without this the field, submitted first, would keep the hover for its whole
            // rectangle, and the button drawn over it could not be clicked.
            ImGui::SetItemAllowOverlap();
            returned.push_back(DrawColorDotItem("##SearchClear", text, 1.0f, ImVec2(0, 0), ImVec2(200, 22)));
        });
    }
    return returned;
}

TEST(FieldClearButtonTest, AClickOnTheCrossEmptiesTheTextAndAClickBesideDoesNot) {
    testsupport::HeadlessFrames frames;
    const ImVec2 centre = ClearButtonCentre(1.0f, ImVec2(0, 0), ImVec2(200, 22));
    char text[32] = "shot_010";
    // The centre is at 189,11 and the button reaches 8 to each side, so a click 20 to the left
    // lands in the field.
    EXPECT_EQ(ClickClearButton(frames, text, ImVec2(centre.x - 20, centre.y)),
              (std::vector<bool>{false, false, false}));
    EXPECT_STREQ(text, "shot_010");
    // 7 off in both directions is still inside the half side of 8: the corners of the square
    // count, not just the cross. The report comes on release, in the third frame.
    EXPECT_EQ(ClickClearButton(frames, text, ImVec2(centre.x + 7, centre.y - 7)),
              (std::vector<bool>{false, false, true}));
    EXPECT_STREQ(text, "");
}

TEST(FieldClearButtonTest, AnEmptyFieldHasNoButtonAndNoTooltip) {
    testsupport::HeadlessFrames frames;
    const ImVec2 centre = ClearButtonCentre(1.0f, ImVec2(0, 0), ImVec2(200, 22));
    char text[32] = "";
    EXPECT_EQ(ClickClearButton(frames, text, centre), (std::vector<bool>{false, false, false}));
    ImGuiID button = 0, hovered = 0, tooltip_windows = 0;
    frames.Step(centre, false, [&] {
        button = ImGui::GetID("##SearchClear");
        // Nothing is drawn in this frame; the id asked for is the item hovered in the last frame
        // of the clicks above. The button's id is computed in the same window, so the two can be
        // compared.
        hovered = ImGui::GetCurrentContext()->HoveredIdPreviousFrame;
        tooltip_windows = ImGui::GetCurrentContext()->TooltipOverrideCount;
    });
    EXPECT_NE(hovered, button);
    EXPECT_EQ(tooltip_windows, 0u);
    // Null text is accepted and reports no click.
    EXPECT_EQ(DrawColorDotItem("##x", nullptr, 1.0f, ImVec2(0, 0), ImVec2(10, 10)), false);
}

TEST(FieldEscapeTest, EscapeEmptiesTheFieldOnlyAsItGivesUpTheKeyboard) {
    testsupport::HeadlessFrames frames;
    ImGuiIO& io = frames.Io();
    // ImGui looks keys up through this map, so setting KeysDown[27] in the frames below is a press
    // of Escape.
    io.KeyMap[ImGuiKey_Escape] = 27;
    char text[32] = "plate";
    std::vector<bool> cleared;
    auto frame = [&](ImVec2 mouse, bool down, bool escape) {
        // Set before Step, since ImGui reads the key states as a new frame begins.
        io.KeysDown[27] = escape;
        frames.Step(mouse, down, [&] {
            ImGui::SetCursorScreenPos(ImVec2(10, 10));
            ImGui::SetNextItemWidth(200);
            ImGui::InputText("##search", text, sizeof(text));
            // It has to come right after the field, with no other item between. On Escape ImGui's
            // field puts back the text it had when editing began, so emptying it any earlier would
            // be undone.
            cleared.push_back(ClearFieldOnEscape(text));
        });
    };
    frame(ImVec2(500, 300), false, false);
    frame(ImVec2(500, 300), false, true);  // Escape with no field being edited
    // Escape is let go here, so that the later one counts as a new press.
    frame(ImVec2(500, 300), false, false);
    EXPECT_STREQ(text, "plate");
    frame(ImVec2(30, 15), false, false);
    frame(ImVec2(30, 15), true, false);  // the field takes the keyboard
    frame(ImVec2(30, 15), false, false);
    frame(ImVec2(30, 15), false, true);
    // One more frame after the key shows that the old text does not come back.
    frame(ImVec2(30, 15), false, false);
    EXPECT_STREQ(text, "");
    // Of all eight frames a single one reports the clearing: neither the Escape without an active
    // field nor the frame after the release counts.
    EXPECT_EQ(std::count(cleared.begin(), cleared.end(), true), 1);
}

// The caret is read only on the every-frame event, and only into a given int.
TEST(FieldCaretTest, TheEveryFrameEventStoresTheSelectionStart) {
    char text[] = "hello";
    int32_t caret = -1;
    ImGuiInputTextCallbackData data;
    data.Buf = text;
    data.BufTextLen = 5;
    data.CursorPos = 4;
    // Characters 2 to 4 are selected with the cursor at the far end, so the start (2) and the
    // cursor (4) can be told apart in the result.
    data.SelectionStart = 2;
    data.SelectionEnd = 4;
    data.UserData = &caret;
    data.EventFlag = ImGuiInputTextFlags_CallbackEdit;
    EXPECT_EQ(TrackCaretCallback(&data), 0);
    EXPECT_EQ(caret, -1) << "an edit event is not the every-frame one";
    data.EventFlag = ImGuiInputTextFlags_CallbackAlways;
    EXPECT_EQ(TrackCaretCallback(&data), 0);
    EXPECT_EQ(caret, 2);
    data.SelectionStart = data.SelectionEnd = 0;  // nothing selected: the cursor counts
    EXPECT_EQ(TrackCaretCallback(&data), 0);
    EXPECT_EQ(caret, 4);
    data.UserData = nullptr;
    EXPECT_EQ(TrackCaretCallback(&data), 0) << "no place to store: nothing happens";
}

std::string TextAfterCharLimit(const std::string& typed) {
    std::vector<char> buffer(typed.begin(), typed.end());
    // One byte more than the text, for the terminator. BufSize leaves no spare room, so the
    // callback can shorten the text but not lengthen it.
    buffer.resize(typed.size() + 1, '\0');
    ImGuiInputTextCallbackData data;
    data.EventFlag = ImGuiInputTextFlags_CallbackEdit;
    data.Buf = buffer.data();
    data.BufTextLen = static_cast<int>(typed.size());
    data.BufSize = static_cast<int>(buffer.size());
    data.CursorPos = data.SelectionStart = data.SelectionEnd = data.BufTextLen;
    EXPECT_EQ(InputCharLimitCallback(&data), 0);
    // The length is taken from the callback data, so a callback that cut the buffer without
    // updating BufTextLen would show up here.
    return std::string(data.Buf, static_cast<std::size_t>(data.BufTextLen));
}

std::string RepeatedForCharLimit(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The limit counts UTF-8 characters, not bytes: 4000 of three bytes keep all 12000, while 4001 of
// two bytes lose the last character whole and end at 8000 bytes.
TEST(FieldCharLimitTest, KeepsFourThousandCharactersWhateverTheirBytes) {
    EXPECT_EQ(TextAfterCharLimit(RepeatedForCharLimit("a", 5000)), RepeatedForCharLimit("a", 4000));
    EXPECT_EQ(TextAfterCharLimit(RepeatedForCharLimit("\xe2\x82\xac", 4000)).size(),
              12000u);  // 4000 three-byte characters
    EXPECT_EQ(TextAfterCharLimit(RepeatedForCharLimit("\xc3\xa9", 4001)), RepeatedForCharLimit("\xc3\xa9", 4000));
    EXPECT_EQ(TextAfterCharLimit(""), "");
}

// Three actions, reporting 4, 3 and 9 when clicked. The labels carry an id part after "##", from
// which the last check below finds the second button.
NoticeCard ThreeActionCard() {
    return NoticeCard{
        "Alpha detected",
        true,
        {{"Dismiss##a", "Dismiss", 4, false}, {"Enable##a", "Enable Alpha", 3, true}, {"Later##a", "Later", 9, false}}};
}

// One rectangle fewer than the card has actions. They are matched by position, so the third action
// is the one left without a place.
NoticeCardRects TwoButtonRects() {
    NoticeCardRects rects;
    rects.box = DrawnUiRect(100, 100, 400, 200);
    rects.title = DrawnUiRect(112, 110, 388, 130);
    rects.actions = {DrawnUiRect(200, 160, 280, 186), DrawnUiRect(290, 160, 388, 186)};
    return rects;
}

int32_t ClickNoticeCard(testsupport::HeadlessFrames& frames, ImVec2 at) {
    int32_t clicked = 0;
    for (bool down : {false, true, false}) {
        frames.Step(at, down, [&] {
            const int32_t result = DrawNoticeCard(ThreeActionCard(), TwoButtonRects(), 1.0f);
            // The card returns 0 in frames without a click; keeping the last other value stops a
            // later idle frame from wiping the result.
            if (result != 0) clicked = result;
        });
    }
    return clicked;
}

TEST(NoticeCardTest, EachButtonReportsItsActionAndActionsWithoutARectAreLeftOut) {
    testsupport::HeadlessFrames frames;
    EXPECT_EQ(ClickNoticeCard(frames, ImVec2(240, 170)), 4);
    EXPECT_EQ(ClickNoticeCard(frames, ImVec2(380, 180)), 3);
    EXPECT_EQ(ClickNoticeCard(frames, ImVec2(150, 170)), 0);  // on the card, off the buttons
    // The last item submitted is the second button: the third, without a rectangle, is not drawn.
    ImGuiID last = 0, second = 0;
    frames.Step(ImVec2(-1, -1), false, [&] {
        DrawNoticeCard(ThreeActionCard(), TwoButtonRects(), 1.0f);
        // Read right after the card, before another item replaces it. Had the third button been
        // submitted, its id would be here instead.
        last = ImGui::GetCurrentContext()->LastItemData.ID;
        second = ImGui::GetID("Enable##a");
    });
    EXPECT_EQ(last, second);
}

TEST(OverlayWindowTest, CoversItsRectangleWithoutPaddingOrFrame) {
    testsupport::HeadlessFrames frames;
    ImVec2 pos, size;
    // The values checked below are those of the second frame, as each frame overwrites them.
    for (int i = 0; i < 2; ++i) {
        frames.Step(ImVec2(-1, -1), false, [&] {
            if (BeginOverlayWindow("##overlay", DrawnUiRect(40, 50, 140, 90))) {
                pos = ImGui::GetWindowPos();
                size = ImGui::GetWindowSize();
                EXPECT_EQ(ImGui::GetCursorScreenPos().x, 40.0f);  // no padding
            }
            // ImGui wants End after Begin even when Begin returned false, so it stands outside the
            // condition.
            ImGui::End();
        });
    }
    EXPECT_EQ(pos.x, 40.0f);
    EXPECT_EQ(pos.y, 50.0f);
    // The rectangle is given by its corners: 140 - 40 = 100 wide and 90 - 50 = 40 high.
    EXPECT_EQ(size.x, 100.0f);
    EXPECT_EQ(size.y, 40.0f);
}

// One frame of the context menu `menu` with `items` lines; the right button
// as given. Returns whether the menu was open and its window's size.
struct MenuFrame {
    bool open = false;
    // Stays 0,0 while the menu is closed, so check `open` before relying on it.
    ImVec2 size;
};

MenuFrame StepContextMenu(testsupport::HeadlessFrames& frames, ImVec2 mouse, bool right_down, bool may_open,
                          int items) {
    MenuFrame out;
    // Index 1 is the right button. Step's own flag is the left one and stays false.
    frames.Io().MouseDown[1] = right_down;
    frames.Step(mouse, false, [&] {
        out.open = BeginContextPopupInMainViewport("menu", 0, may_open);
        // This leaves the lambda, not the helper. EndPopup belongs to an open popup alone, so a
        // closed menu must not reach it.
        if (!out.open) return;
        for (int i = 0; i < items; ++i) ImGui::Text("Entry %d", i);
        out.size = ImGui::GetWindowSize();
        ImGui::EndPopup();
    });
    return out;
}

// Returns the state in the release frame, when the menu is expected to be open already.
MenuFrame RightClick(testsupport::HeadlessFrames& frames, ImVec2 at, bool may_open, int items) {
    StepContextMenu(frames, at, true, may_open, items);
    return StepContextMenu(frames, at, false, may_open, items);
}

TEST(ContextMenuInMainViewportTest, ARightClickOpensItOnlyWhenAllowed) {
    testsupport::HeadlessFrames frames(ImVec2(800, 600));
    EXPECT_FALSE(RightClick(frames, ImVec2(100, 100), false, 3).open) << "a drag or a click on the divider";
    EXPECT_TRUE(RightClick(frames, ImVec2(100, 100), true, 3).open);
    // No button is down in this frame; the popup stays open by itself until something closes it.
    EXPECT_TRUE(StepContextMenu(frames, ImVec2(100, 100), false, true, 3).open) << "it stays open";
}

TEST(ContextMenuInMainViewportTest, AMenuTallerThanTheWindowIsCutToItsWorkArea) {
    testsupport::HeadlessFrames frames(ImVec2(800, 300));
    RightClick(frames, ImVec2(400, 150), true, 200);
    MenuFrame menu;
    // An auto-sized window takes its size from the contents of the frame before, so a few frames
    // pass before the size is checked.
    for (int i = 0; i < 3; ++i) menu = StepContextMenu(frames, ImVec2(400, 150), false, true, 200);
    // A closed menu has size 0 and would pass the upper limit below, so the test stops here if it
    // is not open.
    ASSERT_TRUE(menu.open);
    const float margin = ImGui::GetStyle().DisplaySafeAreaPadding.y;
    // The window is 300 high and the safe area padding is kept free at the top and at the bottom,
    // hence twice the margin.
    EXPECT_LE(menu.size.y, 300.0f - 2.0f * margin);
    EXPECT_GT(menu.size.y, 200.0f) << "it still uses the room there is";
}

}  // namespace
