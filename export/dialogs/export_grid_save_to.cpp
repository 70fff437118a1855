// Where the export's files go: the output field, which shows the folder and
// the name's tokens until it is clicked for typing, "Browse...", and the
// summary of what the export makes.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "export/dialogs/export_form.h"
#include "export/dialogs/export_grid_parts.h"
#include "platform/folders.h"
#include "ui/theme_colour_alpha.h"
#include "ui/toolkit/themed_buttons.h"
#include "ui/typed_ahead.h"

using namespace export_grid;

namespace {

// The folder part of a path (with its last separator) and the file name.
std::pair<std::string, std::string> SplitFolderAndName(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos) return {"", path};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

void DrawReadOnlyOutput(Grid& g, const ImVec2& size, const std::string& placeholder) {
    ExportForm& form = g.form;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Like a text field, it opens on the press: a hand types right after its click.
    if (ImGui::InvisibleButton("##export_output_field", size, ImGuiButtonFlags_PressedOnClick)) {
        form.output_editing = form.output_focus = true;
        StartTypedAhead(form.output_typed);
    }
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_TextInput);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + size.x, at.y + size.y);
    draw->AddRectFilled(at, end, ThemeColorU32(3), 8 * g.s);
    draw->AddRect(at, end, ThemeColorU32(hovered ? 9 : 6), 8 * g.s);
    draw->PushClipRect(at, ImVec2(end.x - 12 * g.s, end.y), true);
    const float y = at.y + (size.y - ImGui::GetTextLineHeight()) / 2;
    float x = at.x + 12 * g.s;
    const auto text = [&](const std::string& words, int slot) {
        draw->AddText(ImVec2(x, y), ThemeColorU32(slot), words.c_str());
        x += ImGui::CalcTextSize(words.c_str()).x;
    };
    const std::string output = form.output_text.data();
    if (output.empty()) {
        text(placeholder, 10);
    } else {
        const auto [folder, name] = SplitFolderAndName(output);
        text(folder, 9);
        for (const NameSegment& segment : g.layout.grid.save_to_parts) {
            if (!segment.is_token) {
                text(segment.text, 7);
                continue;
            }
            const float w = ImGui::CalcTextSize(segment.text.c_str()).x;
            draw->AddRectFilled(ImVec2(x, y - 2 * g.s),
                                ImVec2(x + w + 12 * g.s, y + ImGui::GetTextLineHeight() + 2 * g.s),
                                ThemeColorU32WithAlpha(11, 41), 4 * g.s);
            x += 6 * g.s;
            text(segment.text, 11);
            x += 6 * g.s + 2 * g.s;
        }
    }
    draw->PopClipRect();
}

// A path typed from the home folder ("~/...") is shown with the folder put
// in as soon as the typing ends, so the place is seen before Export.
void TakeHomeFolderIn(ExportForm& form) {
    const std::string typed = form.output_text.data();
    const std::string full = SaveToPathInHome(typed, UserHomeFolder({}));
    if (full != typed && full.size() < form.output_text.size())
        std::snprintf(form.output_text.data(), form.output_text.size(), "%s", full.c_str());
}

}  // namespace

void export_grid::DrawSaveTo(Grid& g) {
    ExportForm& form = g.form;
    ImGui::TextUnformatted("Save to");
    const float browse_w = ImGui::CalcTextSize("Browse...").x + 24 * g.s;
    const ImVec2 field(std::max(g.width - browse_w - 8 * g.s, 80 * g.s), 36 * g.s);
    const std::string placeholder = ExportOutputPlaceholder(form.job.format);
    g.layout.grid.save_to_parts = SplitNameTokens(SplitFolderAndName(form.output_text.data()).second);
    if (form.output_editing) {
        if (std::exchange(form.output_focus, false)) ImGui::SetKeyboardFocusHere();
        PushPillButtonStyle(field.y, g.s);
        ImGui::SetNextItemWidth(field.x);
        ReplayTypedAhead(form.output_typed);
        ImGui::InputTextWithHint("##export_output", placeholder.c_str(), form.output_text.data(),
                                 form.output_text.size());
        PopPillButtonStyle();
        g.layout.grid.output_active = ImGui::IsItemActive();
        KeepTypedAhead(form.output_typed, g.layout.grid.output_active);
        if (ImGui::IsItemDeactivated()) {
            form.output_editing = false;
            TakeHomeFolderIn(form);
        }
    } else {
        DrawReadOnlyOutput(g, field, placeholder);
    }
    g.layout.output_field = LastItem();
    ImGui::SameLine(0, 8 * g.s);
    if (OutlineToggleButton("Browse...##export_browse", ImVec2(browse_w, 36 * g.s), false) && g.hooks.browse)
        g.hooks.browse(form);
    g.layout.browse = LastItem();
    // Save to ends the settings, below the fold of a short window: the
    // footer's link brings it into view as it opens the chooser.
    if (std::exchange(form.scroll_to_save_to, false)) ImGui::SetScrollHereY(1.0f);
    form.job.output = form.output_text.data();
}

void export_grid::DrawOutputSummary(Grid& g) {
    const ExportClipInfo& clip = g.view.clip;
    const int32_t frames = FramesOfOneClip(g.form.job, clip, g.form.whole_playlist);
    // A relative path names no file yet: the footer says why, and no name is promised.
    g.layout.output_summary =
        SaveToPathProblem(g.form.job.output).empty()
            ? OutputSummary(g.form.job, clip.clip_name, clip.version, frames, g.form.whole_playlist, g.view.clip_count)
            : std::string();
    if (!g.layout.output_summary.empty()) HintLine(g.layout.output_summary, 9);
}
