// The grid's range: its summary line and the step, and for one clip on
// screen with frames, "Use In / Out", "Whole Clip" and the bar whose handles
// drag the in and out frames.
#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "export/dialogs/export_grid_parts.h"
#include "ui/theme_colour_alpha.h"
#include "ui/toolkit/themed_buttons.h"

using namespace export_grid;

namespace {

// The frame the pointer is over on the bar, for a dragged handle.
int32_t FrameUnderPointer(float left, float right, int32_t frames) {
    // One frame or a bar without width would make the division below meaningless, so both give
    // frame 0.
    if (frames < 2 || right <= left) return 0;
    // The inverse of x_of in DrawRangeBar: the first frame sits on the left edge and the last on
    // the right. With a bar from 0 to 100, 11 frames and the pointer at 41, this gives 4.1, which
    // rounds to frame 4. The clamp matters because a held handle keeps following the pointer past
    // the ends of the bar.
    const float at = (ImGui::GetIO().MousePos.x - left) / (right - left) * static_cast<float>(frames - 1);
    return std::clamp(static_cast<int32_t>(std::lround(at)), 0, frames - 1);
}

// Handles input first and draws the grip last. The grip is placed at the x worked out before the
// drag, so it catches up with the pointer in the next frame.
void DrawRangeHandle(Grid& g, const char* id, float x, float top, float bottom, float left, float right, bool is_in,
                     ControlRect& rect) {
    ExportJob& job = g.form.job;
    const ExportClipInfo& clip = g.view.clip;
    // The area that can be grabbed is 14 units wide around x, while the visible grip is only 4.
    ImGui::SetCursorScreenPos(ImVec2(x - 7 * g.s, top));
    ImGui::InvisibleButton(id, ImVec2(14 * g.s, bottom - top));
    rect = LastItem();
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    if (ImGui::IsItemActive()) {
        const ExportFooterRange range = ResolveClipRange(job, clip);
        const int32_t frame = FrameUnderPointer(left, right, clip.frame_count);
        // A drag writes both ends, which turns a range taken from the clip's own points into fixed
        // numbers. If those are 10 and 50 and the in handle goes to 20, the job holds 20 and 50.
        // The moved end stops at the other one, so a drag can't cross them.
        if (is_in) {
            job.in = std::min(frame, range.last);
            job.out = range.last;
        } else {
            job.in = range.first;
            job.out = std::max(range.first, frame);
        }
    }
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(x - 2 * g.s, top - 4 * g.s), ImVec2(x + 2 * g.s, bottom + 4 * g.s),
                                              ThemeColorU32(11), 2 * g.s);
}

void DrawRangeBar(Grid& g) {
    const ExportClipInfo& clip = g.view.clip;
    ExportGridLayout& out = g.layout.grid;
    ImGui::Dummy(ImVec2(0, 4 * g.s));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 end(at.x + g.width, at.y + 34 * g.s);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, end, ThemeColorU32(3), 8 * g.s);
    draw->AddRect(at, end, ThemeColorU32(4), 8 * g.s);
    // The inset keeps the handles inside the rounded frame. x_of and the handles have to use these
    // same two edges, or a dragged handle would drift away from the pointer.
    const float left = at.x + 6 * g.s, right = end.x - 6 * g.s;
    out.track = {{left, at.y, right, end.y}, true};
    const int32_t n = clip.frame_count;
    const auto x_of = [&](int32_t frame) {
        return n <= 1 ? left : left + static_cast<float>(frame) / static_cast<float>(n - 1) * (right - left);
    };
    const ExportFooterRange range = ResolveClipRange(g.form.job, clip);
    // A range of a single frame would have no width, so the band is kept at least one pixel wide.
    const float x0 = x_of(range.first), x1 = std::max(x_of(range.last), x0 + 1.0f);
    draw->AddRectFilled(ImVec2(x0, at.y + 4 * g.s), ImVec2(x1, end.y - 4 * g.s), ThemeColorU32WithAlpha(11, 31),
                        4 * g.s);
    draw->AddRect(ImVec2(x0, at.y + 4 * g.s), ImVec2(x1, end.y - 4 * g.s), ThemeColorU32WithAlpha(11, 128), 4 * g.s);
    const float play = x_of(std::clamp(clip.current_frame, 0, std::max(n - 1, 0)));
    draw->AddLine(ImVec2(play, at.y), ImVec2(play, end.y), ThemeColorU32(7), 2 * g.s);
    out.playhead = {{play - g.s, at.y, play + g.s, end.y}, true};
    DrawRangeHandle(g, "##export_in_handle", x0, at.y, end.y, left, right, true, out.in_handle);
    DrawRangeHandle(g, "##export_out_handle", x1, at.y, end.y, left, right, false, out.out_handle);
    // The handles moved the cursor about, so it is put back under the bar. The empty item then
    // makes the window count the bar's full extent.
    ImGui::SetCursorScreenPos(ImVec2(at.x, end.y));
    ImGui::Dummy(ImVec2(g.width, 0));
}

}  // namespace

// Draws the summary at the left, then the buttons and the step against the right edge, then the
// bar. Buttons, step and handles all write to the same job, so the layout's mode and summary are
// worked out again at the end.
void export_grid::DrawRange(Grid& g) {
    ExportJob& job = g.form.job;
    const ExportClipInfo& clip = g.view.clip;
    ExportGridLayout& out = g.layout.grid;
    out.range_controls = RangeControlsShown(clip, g.form.whole_playlist);
    const float line_start = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Range");
    ImGui::SameLine(0, 10 * g.s);
    HintLine(ExportRangeSummary(job, clip, g.form.whole_playlist), 9);
    ImGui::SameLine();
    // Has to come after HintLine, which sets the font scale back to 1 on return. The widths below
    // are measured at the scale the buttons are drawn with.
    FontShare small(0.8f);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float use_w = ImGui::CalcTextSize("Use In / Out").x + 2 * style.FramePadding.x;
    const float whole_w = ImGui::CalcTextSize("Whole Clip").x + 2 * style.FramePadding.x;
    const float step_label = ImGui::CalcTextSize("Step").x;
    // These gaps repeat the SameLine gaps used further down; change one and the row no longer ends
    // at the right edge.
    float buttons = step_label + 6 * g.s + 70 * g.s;
    if (out.range_controls) buttons += use_w + 6 * g.s + whole_w + 14 * g.s;
    // With a long summary the controls start right after it and don't cover it.
    ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), line_start + g.width - buttons));
    const int32_t mode = ExportRangeMode(job, clip.frame_count);
    if (out.range_controls) {
        if (OutlineToggleButton("Use In / Out##export_use_in_out", ImVec2(use_w, 26 * g.s), mode == 0))
            ApplyRangeMode(0, job, clip.frame_count);
        out.use_in_out = LastItem();
        ImGui::SameLine(0, 6 * g.s);
        if (OutlineToggleButton("Whole Clip##export_whole_clip", ImVec2(whole_w, 26 * g.s), mode == 1))
            ApplyRangeMode(1, job, clip.frame_count);
        out.whole_clip = LastItem();
        ImGui::SameLine(0, 14 * g.s);
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(Colour(8), "Step");
    ImGui::SameLine(0, 6 * g.s);
    ImGui::SetNextItemWidth(70 * g.s);
    PushPillButtonStyle(std::round(26 * g.s), g.s);
    ImGui::InputInt("##export_step", &job.step, 0, 0);
    PopPillButtonStyle();
    out.step_active = ImGui::IsItemActive();
    // The step is used as a divisor when frames are counted, so a typed 0 or negative number
    // becomes 1 at once.
    job.step = std::max(job.step, 1);
    out.step = LastItem();
    // The small font would otherwise last until the method returns, and so apply to the bar as
    // well.
    ImGui::SetWindowFontScale(1.0f);
    if (out.range_controls) DrawRangeBar(g);
    out.range_mode = ExportRangeMode(job, clip.frame_count);
    out.range_line = ExportRangeSummary(job, clip, g.form.whole_playlist);
}
