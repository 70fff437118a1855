/*
 * Draws the welcome modal for one frame and reports what the user did in it. The result starts
 * empty on each call, so a click shows up only in the frame it happens, and that same frame closes
 * the popup. Text typed in the identity fields goes straight into the caller's buffers. The result
 * also records where the controls landed.
 */
#include "ui/first_launch_welcome.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "ui/theme_palette.h"
#include "ui/toolkit/caption_text.h"
#include "ui/shell/waiting_box.h"

namespace {

// Reads the last submitted item, so it must be called right after the control and before another
// one.
ItemRect WelcomeItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return ItemRect{min.x, min.y, max.x, max.y, true};
}

// A full-width card with a title and a wrapped line; true when clicked.
bool WelcomeAnswerCard(const char* id, const char* title, const char* text, float s, ImFont* title_font,
                       ItemRect& rect) {
    const float width = ImGui::GetContentRegionAvail().x;
    const float pad = std::round(14.0f * s);
    const float text_height = ImGui::CalcTextSize(text, nullptr, false, width - 2.0f * pad).y;
    // At scale 1, with a 13 pixel font and one line of text, this is 14 + 13 + 4 + 13 + 14 = 58.
    // The text is measured at the wrap width it is drawn with, or it could run out of the card.
    const float height = pad + ImGui::GetFontSize() + std::round(4.0f * s) + text_height + pad;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The button takes the click and moves the cursor on, so the position is read before it. The
    // painting below goes through the draw list and leaves the layout alone.
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(width, height));
    const bool hovered = ImGui::IsItemHovered();
    rect = WelcomeItemRect();
    const uint32_t* colour = CurrentThemePalette().packed;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + width, at.y + height);
    const float radius = std::round(10.0f * s);
    draw->AddRectFilled(at, end, colour[hovered ? kThemeFieldHovered : kThemeFieldBackground], radius);
    draw->AddRect(at, end, colour[hovered ? kThemeAccent : 4], radius, 0, std::max(s, 1.0f));
    ImFont* font = title_font != nullptr ? title_font : ImGui::GetFont();
    draw->AddText(font, ImGui::GetFontSize(), ImVec2(at.x + pad, at.y + pad), colour[kThemeText], title);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(),
                  ImVec2(at.x + pad, at.y + pad + ImGui::GetFontSize() + std::round(4.0f * s)), colour[kThemeDimText],
                  text, nullptr, width - 2.0f * pad);
    return clicked;
}

}  // namespace

WelcomeResult DrawWelcomeModal(const WelcomeInput& input) {
    WelcomeResult result;
    // A zero, negative or NaN scale falls back to 1.
    const float s = input.scale > 0.0f ? input.scale : 1.0f;
    const auto u = [s](float v) { return std::round(v * s); };
    OpenBoxWhileWaiting(kWelcomeTitle, true);  // under another box it waits
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(
        ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f), ImGuiCond_Always,
        ImVec2(0.5f, 0.5f));
    // Height 0 leaves that axis to auto-resize, while the width stays fixed.
    ImGui::SetNextWindowSize(ImVec2(u(480), 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(u(20), u(18)));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar |
                                   ImGuiWindowFlags_AlwaysAutoResize;
    if (!ImGui::BeginPopupModal(kWelcomeTitle, nullptr, flags)) {
        // The padding is popped on both paths. EndPopup belongs only to a begin that returned
        // true.
        ImGui::PopStyleVar();
        return result;
    }
    ImGui::PopStyleVar();
    result.shown = true;
    PushFontScaled(input.title_font, 1.15f);
    ImGui::TextUnformatted("How will you use Dovrane Review?");
    PopFontScaled();
    ImGui::Dummy(ImVec2(0, u(6)));
    if (WelcomeAnswerCard("##answer_review", kWelcomeAnswers[0],
                          "The shots, the picture, notes, paint-overs and sessions.", s, input.title_font,
                          result.controls[0]))
        result.choice = 0;
    ImGui::Dummy(ImVec2(0, u(2)));
    if (WelcomeAnswerCard("##answer_all", kWelcomeAnswers[1],
                          "Every panel: cache, metadata, Version Board, export, console.", s, input.title_font,
                          result.controls[1]))
        result.choice = 1;
    ImGui::Dummy(ImVec2(0, u(4)));
    // Without both buffers, rectangles 2 and 3 keep their defaults and Skip still reports at index
    // 4.
    if (input.name != nullptr && input.email != nullptr) {
        ImGui::Dummy(ImVec2(0, u(4)));
        DrawSmallColoredText("Your name and e-mail, for the watermark and your session guests (optional):",
                             kThemeDimText);
        const float gap = u(8);
        // With 441 pixels free and a gap of 8, half is 216 and the e-mail field takes the
        // remaining 217, so the rounding leaves no gap at the right edge.
        const float half = std::floor((ImGui::GetContentRegionAvail().x - gap) * 0.5f);
        ImGui::SetNextItemWidth(half);
        ImGui::InputTextWithHint("##question_name", input.name_hint, input.name, input.capacity);
        result.controls[2] = WelcomeItemRect();
        ImGui::SameLine(0.0f, gap);
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
        ImGui::InputTextWithHint("##question_email", "E-mail (optional)", input.email, input.capacity);
        result.controls[3] = WelcomeItemRect();
        ImGui::Dummy(ImVec2(0, u(6)));
    }
    PushFontScaled(nullptr, 0.85f);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(CurrentThemePalette().packed[kThemeDimText]));
    ImGui::TextWrapped(
        "You can switch at any time: Window > Essential / Complete, or Preferences > Appearance > Interface.");
    ImGui::PopStyleColor();
    PopFontScaled();
    ImGui::Dummy(ImVec2(0, u(4)));
    // A button is as wide as its label plus the frame padding on both sides; the free width less
    // that puts Skip against the right edge.
    const float skip_width = ImGui::CalcTextSize("Skip").x + 2.0f * ImGui::GetStyle().FramePadding.x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - skip_width);
    if (ImGui::Button("Skip")) result.skipped = true;
    result.controls[4] = WelcomeItemRect();
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("Skip keeps Complete and the defaults: your account's name, no e-mail.");
    // Must run before EndPopup, since it closes the popup being drawn.
    if (result.skipped || result.choice >= 0) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    return result;
}
