#include "app/viewport/missing_frame_mark.h"

#include <cmath>

#include <imgui.h>

#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "platform/main_thread.h"
#include "playback/technical_check/technical_check.h"

namespace {

struct DrawnMark {
    std::string text;
    // Far enough back to fail the recency test even at frame 0, where the limit is -2.
    int drawn_frame = -1000;  // the interface frame that drew it
};

DrawnMark& ShownMark() {
    static DrawnMark mark;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(mark);
    return mark;
}

// True when track A's texture holds the stand-in of the frame on screen.
bool ShowsMissingFrame(const MainLoopState& state, const DisplayedFramesState& shown) {
    return shown.ring_texture_a == 0 && shown.track_a.texture != 0 && shown.track_a.placeholder &&
           state.shown_frame_a >= 0;
}

void DrawMark(const std::string& text, const PictureRect& picture, float scale) {
    const float pad = std::round(8.0f * scale);
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    // With a picture 1000 wide at x 0, text 200 wide and scale 1, pad is 8 and the box runs from
    // 392 to 608.
    const float x0 = std::round(picture.x + (picture.width - size.x) * 0.5f) - pad;
    const float y0 = std::round(picture.y + (picture.height - size.y) * 0.5f) - pad * 0.5f;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + size.x + 2.0f * pad, y0 + size.y + pad), IM_COL32(0, 0, 0, 200),
                        std::round(4.0f * scale));
    draw->AddText(ImVec2(x0 + pad, y0 + pad * 0.5f), IM_COL32(255, 255, 255, 240), text.c_str());
}

}  // namespace

std::string MissingFrameMarkText(int32_t display_number) {
    return "Frame " + TechnicalCheckRangeText(display_number, display_number) + " missing";
}

void DrawMissingFrameMark(const MainLoopState& state, const DisplayedFramesState& shown) {
    DrawnMark& mark = ShownMark();
    // Cleared before the test, so a frame that has its picture leaves no old text behind.
    mark.text.clear();
    if (!ShowsMissingFrame(state, shown)) return;
    mark.text = MissingFrameMarkText(CurrentFirstFrameNumber() + state.shown_frame_a);
    mark.drawn_frame = ImGui::GetFrameCount();
    DrawMark(mark.text, state.picture_rect, state.ui_scale);
}

std::string MissingFrameMarkShown() {
    // A viewer that stopped drawing the picture (the contact sheet, the
    // Steps grid) shows no mark either.
    const DrawnMark& mark = ShownMark();
    if (mark.text.empty() || ImGui::GetCurrentContext() == nullptr) return {};
    // Text drawn in frame 100 is still reported in 101 and 102, and dropped from 103.
    return mark.drawn_frame >= ImGui::GetFrameCount() - 2 ? mark.text : std::string();
}
