#include "export/dialogs/export_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <imgui.h>

#include "export/dialogs/export_settings_grid.h"
#include "export/dialogs/export_summaries.h"
#include "export/export_preset_groups.h"
#include "foundation/text.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/escape_closes_menus.h"
#include "ui/toolkit/text_width_fit.h"
#include "ui/toolkit/themed_buttons.h"

namespace {

ControlRect WindowLastItem() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return {{a.x, a.y, b.x, b.y}, true};
}

ControlRect WindowRect() {
    const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
    return {{p.x, p.y, p.x + s.x, p.y + s.y}, true};
}

// The windows' close button: a cross drawn in two strokes, the same in every
// export window, rather than the letter "X" of the interface font.
bool DrawExportCloseButton(const char* id, float size, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(size, size));
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (ImGui::IsItemHovered()) draw->AddRectFilled(a, b, ThemeColorU32(3), std::round(8.0f * s));
    const ImVec2 c(std::round((a.x + b.x) / 2.0f), std::round((a.y + b.y) / 2.0f));
    const float r = std::round(6.0f * s), thickness = std::max(1.5f * s, 1.0f);
    draw->AddLine(ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), ThemeColorU32(9), thickness);
    draw->AddLine(ImVec2(c.x - r, c.y + r), ImVec2(c.x + r, c.y - r), ThemeColorU32(9), thickness);
    return clicked;
}

std::string PresetLabel(const ExportForm& form, const ExportSettingsView& view) {
    if (form.preset_index < 0 || form.preset_index >= static_cast<int32_t>(view.presets.size())) return "Custom";
    return ExportPresetLabel(view.presets[static_cast<std::size_t>(form.preset_index)].name);
}

// A recipe output covers every clip of the run: its title stands for the scope.
void DrawOutputHeader(const ExportSettingsView& view, ExportWindowLayout& layout, bool& close) {
    ImGui::TextUnformatted("Output settings");
    ImGui::SameLine(0, 24);
    ImGui::TextDisabled("%s", view.output_title.c_str());
    layout.header_summary = view.output_title;
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 30);
    close = DrawExportCloseButton("##export_close", 30.0f, view.scale);
    layout.close = WindowLastItem();
    ImGui::Separator();
}

void DrawHeader(ExportForm& form, const ExportSettingsView& view, ExportWindowLayout& layout, bool& close) {
    if (view.recipe_output) {
        form.whole_playlist = true;
        DrawOutputHeader(view, layout, close);
        return;
    }
    ImGui::TextUnformatted("Export");
    ImGui::SameLine(0, 24);
    layout.scope_clip_label = ExportScopeClipLabel(form);
    layout.scope_playlist_label = ExportScopePlaylistLabel(view.clip_count);
    if (ImGui::RadioButton((layout.scope_clip_label + "###export_clip").c_str(), !form.whole_playlist))
        form.whole_playlist = false;
    layout.clip_tab = WindowLastItem();
    ImGui::SameLine();
    if (ImGui::RadioButton((layout.scope_playlist_label + "###export_playlist").c_str(), form.whole_playlist)) {
        form.whole_playlist = true;
        form.job.source.clear();
    }
    layout.playlist_tab = WindowLastItem();
    if (!form.whole_playlist && !form.job.source.empty()) {
        ImGui::SameLine();
        if (ImGui::Button("Use the Clip on Screen##export_use_screen")) form.job.source.clear();
        layout.use_screen = WindowLastItem();
    }
    // After the scope's clicks, so the line speaks of the scope drawn.
    layout.header_summary = ExportHeaderSummary(view.clip, form.job, form.whole_playlist, view.clip_count);
    ImGui::SameLine(0, 16);
    ImGui::TextDisabled("%s", layout.header_summary.c_str());
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 30);
    close = DrawExportCloseButton("##export_close", 30.0f, view.scale);
    layout.close = WindowLastItem();
    ImGui::Separator();
}

// Cuts a text drawn at `size` to `width`, so long names never spill out of
// their entry.
// A line of text at `size`, kept inside the entry's box `box` and cut at
// the right to `width`. The box, not the line, bounds it: the interface
// font's glyphs can reach above the line's top, and a clip at the line cut
// through the letters.
void DrawCutText(float size, ImVec2 at, ImU32 colour, const std::string& text, float width, const ImVec4& box) {
    const ImVec4 clip(at.x, box.y, std::min(at.x + width, box.z), box.w);
    ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), size, at, colour, text.c_str(), nullptr, 0.0f, &clip);
}

// One preset: its label and, below it, what it writes. True when clicked.
bool DrawPresetEntry(int32_t index, const std::string& label, const std::string& description, bool selected) {
    const float font = ImGui::GetFontSize();
    const float height = std::round(8.0f + 0.85f * font + 1.0f + 0.72f * font + 8.0f);
    ImGui::PushID(index);
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::Selectable("##preset_entry", selected, 0, ImVec2(0.0f, height));
    const float width = ImGui::GetItemRectSize().x - 20.0f;
    const ImVec4 box(ImGui::GetItemRectMin().x, ImGui::GetItemRectMin().y, ImGui::GetItemRectMax().x,
                     ImGui::GetItemRectMax().y);
    DrawCutText(0.85f * font, ImVec2(top.x + 10.0f, top.y + 8.0f), ImGui::GetColorU32(ImGuiCol_Text), label, width,
                box);
    DrawCutText(0.72f * font, ImVec2(top.x + 10.0f, top.y + 8.0f + 0.85f * font + 1.0f),
                ImGui::GetColorU32(ImGuiCol_TextDisabled), description, width, box);
    ImGui::PopID();
    return clicked;
}

// A child's height, negative to end that far above the window's bottom: the
// footer's band is kept below the body.
float BodyChildHeight(const ExportWindowLayout& layout) {
    // Separator, summary, status line and the 38-pixel button row, each
    // followed by the item spacing, so the buttons end inside the window.
    return -(layout.footer_height + ImGui::GetStyle().ItemSpacing.y);
}

void DrawPresets(ExportForm& form, const ExportSettingsView& view, ExportWindowLayout& layout) {
    ImGui::BeginChild("##export_presets", ImVec2(260, BodyChildHeight(layout)), true);
    layout.presets_column = WindowRect();
    ImGui::TextUnformatted("Presets");
    std::vector<ExportPresetEntry> entries;
    for (std::size_t i = 0; i < view.presets.size(); ++i)
        entries.push_back({view.presets[i], static_cast<int32_t>(i) >= view.builtin_presets});
    for (const ExportPresetGroup& group : GroupExportPresets(entries)) {
        layout.preset_groups.push_back(group.name);
        ImGui::Spacing();
        ImGui::TextDisabled("%s", group.name.c_str());
        for (int32_t i : group.indices) {
            const ExportPreset& preset = view.presets[static_cast<std::size_t>(i)];
            const bool studio = i >= view.builtin_presets;
            const std::string description = ExportJobSummary(preset.job);
            // Loaded at once, so the settings drawn next already show the preset.
            if (DrawPresetEntry(i, ExportPresetLabel(preset.name), description, form.preset_index == i))
                SettleExportPresetChoice(form, form.job, view.presets, i);
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", ExportPresetTooltip(preset.name, studio).c_str());
            layout.presets.push_back({preset.name, group.name, WindowLastItem(), description});
        }
    }
    layout.presets_scroll_max = ImGui::GetScrollMaxY();
    ImGui::EndChild();
}

const std::optional<std::vector<std::string>>* WindowOfferedFor(const ExportSettingsView& view, int32_t codec) {
    if (codec == kCodecH264) return &view.offered_h264;
    if (codec == kCodecH265) return &view.offered_hevc;
    return nullptr;
}

void DrawSettings(ExportForm& form, const ExportSettingsView& view, const ExportHooks& hooks,
                  ExportWindowLayout& layout) {
    ImGui::BeginChild("##export_settings", ImVec2(0, BodyChildHeight(layout)), true);
    layout.settings_column = WindowRect();
    const ExportJob before = form.job;
    DrawExportSettingsGrid(form, view, hooks, layout);
    layout.settings_scroll_max = ImGui::GetScrollMaxY();
    ImGui::EndChild();
    SettleExportPresetChoice(form, before, view.presets, -1);
}

constexpr const char* kSavePresetPopup = "##export_save_preset";

// The name field starts from the chosen studio preset's name, so saving it
// again updates it; a built-in or Custom choice starts empty. Without this the
// field kept the last typed name and a new name was appended to it.
void OpenSavePresetPopup(ExportForm& form, const ExportSettingsView& view) {
    const bool studio =
        form.preset_index >= view.builtin_presets && form.preset_index < static_cast<int32_t>(view.presets.size());
    form.preset_name.fill('\0');
    if (studio)
        CopyTextToBufferAtCharacter(view.presets[static_cast<std::size_t>(form.preset_index)].name,
                                    form.preset_name.data(), form.preset_name.size());
    ImGui::OpenPopup(kSavePresetPopup);
}

void DrawSavePresetPopup(ExportForm& form, const ExportHooks& hooks, ExportWindowLayout& layout) {
    if (!ImGui::IsPopupOpen(kSavePresetPopup)) return;
    // Always just above its button, so the popup never moves under the pointer.
    ImGui::SetNextWindowPos(ImVec2(layout.save_preset.box[0], layout.save_preset.box[1] - 8.0f), ImGuiCond_Always,
                            ImVec2(0.0f, 1.0f));
    if (!ImGui::BeginPopup(kSavePresetPopup)) return;
    ImGui::SetWindowFontScale(0.9f);
    ImGui::TextUnformatted("Save these settings as a preset");
    ImGui::SetWindowFontScale(1.0f);
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(240.0f);
    const bool entered = ImGui::InputTextWithHint("##export_preset_name", "Preset name", form.preset_name.data(),
                                                  form.preset_name.size(), ImGuiInputTextFlags_EnterReturnsTrue);
    layout.preset_name_field = WindowLastItem();
    layout.preset_name_active = ImGui::IsItemActive();
    layout.preset_name = form.preset_name.data();
    const bool named = form.preset_name[0] != '\0';
    ImGui::BeginDisabled(!named);
    const bool clicked = ImGui::Button("Save##export_preset_save");
    ImGui::EndDisabled();
    layout.preset_save_button = WindowLastItem();
    ImGui::SameLine();
    if (ImGui::Button("Cancel##export_preset_cancel")) ImGui::CloseCurrentPopup();
    if ((entered || clicked) && named && hooks.save_preset) {
        std::string message;
        form.status_is_error = !hooks.save_preset(form.preset_name.data(), form.job, message);
        form.status = message;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// The footer's texts and the main button's state, from the form.
void FillFooterTexts(const ExportForm& form, const ExportSettingsView& view, ExportWindowLayout& layout) {
    const auto* offered = WindowOfferedFor(view, form.job.codec);
    // An output is checked again when its recipe runs: the playlist may be
    // empty now, and OK stays enabled whatever the blocker says.
    layout.blocker = ExportRunBlocker(form, view.recipe_output ? std::max(view.clip_count, 1) : view.clip_count,
                                      view.clip_on_screen, offered != nullptr && *offered ? &**offered : nullptr);
    layout.export_label = view.recipe_output ? "OK" : ExportButtonLabel(form, view.clip_count);
    layout.preset_label = PresetLabel(form, view);
    layout.preset = form.preset_index >= 0 && form.preset_index < static_cast<int32_t>(view.presets.size())
                        ? view.presets[static_cast<std::size_t>(form.preset_index)].name
                        : "";
    layout.whole_playlist = form.whole_playlist;
    const ExportSizeSource source = SizeSourceOf(view.clip, form.whole_playlist);
    if (view.recipe_output) {
        const std::string dot = " \xC2\xB7 ";
        layout.summary = layout.preset_label + dot + SizeTargetText(0, 0, form.job) + dot + "each clip" + dot +
                         (form.job.burn_in ? "burn-in on" : "no burn-in");
    } else {
        layout.summary = ExportFooterSummary(layout.preset_label, SizeTargetText(source.width, source.height, form.job),
                                             form.whole_playlist, view.clip_count,
                                             ResolveClipRange(form.job, view.clip), form.job.step, form.job.burn_in);
    }
    layout.blocker_is_error = !layout.blocker.empty() && form.output_text[0] != '\0';
}

void StartExport(ExportForm& form, const ExportSettingsView& view, const ExportHooks& hooks, ExportWindowLayout& layout,
                 bool& close) {
    int32_t queued = 0;
    std::string error;
    layout.confirmed = hooks.start(form, queued, error);
    form.status_is_error = !layout.confirmed;
    if (view.recipe_output) {
        form.status = layout.confirmed ? "" : error;
        if (layout.confirmed) close = true;
    } else {
        form.status = !layout.confirmed ? "Cannot start: " + error
                      : form.whole_playlist
                          ? std::to_string(queued) + (queued == 1 ? " export queued" : " exports queued")
                          : "Export queued";
    }
}

// Save to ends the scrolling settings, out of sight in a short window, so
// the status line that asks for it opens the chooser and scrolls to the row.
void DrawWhereToSaveLink(ExportForm& form, const ExportHooks& hooks, ExportWindowLayout& layout, ImVec2 at, float size,
                         float room) {
    const ImVec2 text = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, kExportAskWhereToSave);
    const ImVec2 extent(std::max(std::min(text.x, room), 1.0f), std::max(text.y, 1.0f));
    ImGui::SetCursorScreenPos(at);
    const bool clicked = ImGui::InvisibleButton("##export_where_to_save", extent);
    layout.status_link = WindowLastItem();
    // Underlined as a link, so that it reads as one before the pointer finds it.
    const float base = std::round(at.y + extent.y);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x, base), ImVec2(at.x + extent.x, base), ThemeColorU32(45));
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        ImGui::SetTooltip("Browse... for a folder and a file name");
    }
    if (!clicked) return;
    form.scroll_to_save_to = true;
    if (hooks.browse) hooks.browse(form);
}

// The footer is a band of fixed height at the window's foot: the buttons,
// one height, stand right to left from its right end, centred on its height,
// and the summary and the status line share what is left of it. Nothing in
// it moves as the status line comes and goes (a click aimed at Export while
// a path was typed used to land where the button had been).
void DrawFooter(ExportForm& form, const ExportSettingsView& view, const ExportHooks& hooks, ExportWindowLayout& layout,
                bool& close) {
    FillFooterTexts(form, view, layout);
    const float s = view.scale > 0.0f ? view.scale : 1.0f;
    const auto px = [s](float length) { return std::round(length * s); };
    const ImVec2 win = ImGui::GetWindowPos(), win_size = ImGui::GetWindowSize();
    const float top = win.y + win_size.y - layout.footer_height, bottom = win.y + win_size.y;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddLine(ImVec2(win.x, top), ImVec2(win.x + win_size.x, top), ThemeColorU32(5), std::max(s, 1.0f));
    const float height = px(38.0f), gap = px(10.0f);
    const float button_y = std::round(top + (layout.footer_height - height) / 2.0f);
    float right = win.x + win_size.x - px(24.0f);
    // Each button at its place from the right: its width, then it.
    const auto place = [&](const char* label, float pad) {
        const float width = pad * s + ImGui::CalcTextSize(label, nullptr, true).x;
        right -= width;
        ImGui::SetCursorScreenPos(ImVec2(right, button_y));
        const ImVec2 size(width, height);
        right -= gap;
        return size;
    };
    const bool can_start = layout.blocker.empty() || view.recipe_output;
    const std::string go_label = layout.export_label + "##export_go";
    const bool go = MainActionButton(go_label.c_str(), place(go_label.c_str(), 40.0f), can_start);
    layout.main_button = WindowLastItem();
    if (!layout.blocker.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", layout.blocker.c_str());
    if (OutlineToggleButton("Cancel##export_cancel", place("Cancel##export_cancel", 32.0f), false)) close = true;
    layout.cancel = WindowLastItem();
    if (OutlineToggleButton("Save as Preset...##export_save", place("Save as Preset...##export_save", 28.0f), false))
        OpenSavePresetPopup(form, view);
    layout.save_preset = WindowLastItem();
    DrawSavePresetPopup(form, hooks, layout);
    if (view.queued_tasks > 0 && !view.recipe_output) {
        if (OutlineToggleButton("Exports##export_show_queue", place("Exports##export_show_queue", 28.0f), false) &&
            hooks.show_queue)
            hooks.show_queue();
        layout.queue = WindowLastItem();
        if (ImGui::IsItemHovered() && !view.queue_summary.empty()) ImGui::SetTooltip("%s", view.queue_summary.c_str());
    }
    if (go && hooks.start) StartExport(form, view, hooks, layout, close);

    const float font = ImGui::GetFontSize();
    const float summary_size = 0.85f * font, status_size = 0.78f * font;
    const std::string& line = layout.blocker.empty() ? form.status : layout.blocker;
    const bool error = layout.blocker.empty() ? form.status_is_error : layout.blocker_is_error;
    const int status_slot = !layout.blocker.empty() ? 45 : error ? 42 : 9;
    const float text_x = win.x + px(24.0f), text_width = std::max(right - text_x, 0.0f);
    // The two lines are centred together, the second kept even while empty.
    const float block = summary_size + px(3.0f) + status_size;
    const float summary_y = std::round(top + (layout.footer_height - block) / 2.0f);
    const ImVec4 box(text_x, top, text_x + text_width, bottom);
    DrawCutText(summary_size, ImVec2(text_x, summary_y), ThemeColorU32(7), layout.summary, text_width, box);
    const ImVec2 status_at(text_x, summary_y + summary_size + px(3.0f));
    if (!line.empty()) DrawCutText(status_size, status_at, ThemeColorU32(status_slot), line, text_width, box);
    layout.status_link = {};
    if (line == kExportAskWhereToSave) DrawWhereToSaveLink(form, hooks, layout, status_at, status_size, text_width);
    layout.status = form.status;
    layout.status_is_error = form.status_is_error;
    layout.output = form.output_text.data();
    layout.watermark_text_value = form.job.watermark.text;
}

}  // namespace

ExportWindowGeometry ExportWindowGeometryFor(const std::array<float, 4>& viewport, float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const auto scaled = [s](float length) { return std::round(length * s); };
    const float margin = scaled(16.0f);
    ExportWindowGeometry g;
    g.header = scaled(64.0f);
    g.footer = scaled(72.0f);
    g.width = std::max(0.0f, std::floor(std::min(viewport[2] - 2 * margin, scaled(1080.0f))));
    g.height = std::floor(std::min(std::max(viewport[3] - 2 * margin, 0.0f), scaled(880.0f)));
    if (g.height < g.header + g.footer) {
        g.height = std::min(viewport[3], std::max(g.height, g.header + g.footer));
        g.header = std::max(0.0f, std::min(g.header, g.height - g.footer));
        g.footer = std::min(g.footer, g.height);
    }
    g.body = std::max(g.height - g.header - g.footer, 0.0f);
    g.x = std::round((viewport[2] - g.width) / 2 + viewport[0]);
    g.y = std::round((viewport[3] - g.height) / 2 + viewport[1]);
    return g;
}

ExportWindowLayout DrawExportWindow(bool& open, ExportForm& form, const ExportSettingsView& view,
                                    const ExportHooks& hooks) {
    ExportWindowLayout layout;
    if (!open) return layout;
    const ExportWindowGeometry geometry = ExportWindowGeometryFor(view.viewport, view.scale);
    const float width = geometry.width, height = geometry.height;
    layout.header_height = geometry.header;
    layout.body_height = geometry.body;
    layout.footer_height = geometry.footer;
    layout.height = height;
    if (!form.placed) {
        ImGui::SetNextWindowPos(ImVec2(geometry.x, geometry.y));
        form.placed = true;
    }
    ImGui::SetNextWindowSize(ImVec2(width, height));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    bool close = false;
    const char* const name = view.recipe_output ? "Output settings##export_output_settings" : "Export##export_window";
    if (ImGui::Begin(name, nullptr, flags)) {
        // Pulled back when it sticks out, for instance after the main window shrank.
        const ImVec2 at = ImGui::GetWindowPos();
        const std::array<float, 2> inside = ClampIntoWorkArea({at.x, at.y}, {width, height}, view.viewport);
        if (std::abs(inside[0] - at.x) > 0.5f || std::abs(inside[1] - at.y) > 0.5f)
            ImGui::SetWindowPos(ImVec2(inside[0], inside[1]));
        layout.drawn = true;
        layout.window = WindowRect();
        DrawHeader(form, view, layout, close);
        // The body starts where the header's share of the height ends.
        ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), layout.header_height));
        const float left = layout.window.box[0], right = layout.window.box[2];
        const float body_top = ImGui::GetCursorScreenPos().y;
        layout.header = {{left, layout.window.box[1], right, body_top}, true};
        DrawPresets(form, view, layout);
        ImGui::SameLine();
        DrawSettings(form, view, hooks, layout);
        layout.body = {{left, body_top, right, ImGui::GetItemRectMax().y}, true};
        DrawFooter(form, view, hooks, layout, close);
        layout.footer = {{left, layout.window.box[3] - layout.footer_height, right, layout.window.box[3]}, true};
        layout.job = form.job;
        layout.dpi_scale = view.scale;
        layout.work_area = {view.viewport[0], view.viewport[1], view.viewport[0] + view.viewport[2],
                            view.viewport[1] + view.viewport[3]};
        if (!ImGui::IsPopupOpen(kSavePresetPopup) && EscapeClosesFocusedWindow()) close = true;
    }
    ImGui::End();
    if (close) open = false;
    return layout;
}

std::string ExportPresetTooltip(const std::string& name, bool studio) {
    const std::string shown = ExportPresetLabel(name);
    return studio ? shown + " (the studio's preset)" : shown;
}

std::string ExportTaskStateText(const ExportTask& task) {
    switch (task.state) {
        case kTaskRunning: return std::to_string(task.frames_done) + " / " + std::to_string(task.frames_total);
        case kTaskDone: return "done";
        case kTaskFailed: return "failed";
        case kTaskCancelled: return "cancelled";
        default: return "queued";
    }
}

std::string ExportTaskDetailText(const ExportTask& task, bool is_next) {
    switch (task.state) {
        case kTaskQueued: return is_next ? "Next" : "Waits for the exports above";
        case kTaskRunning: return "Exporting";
        case kTaskDone: {
            char seconds[48];
            std::snprintf(seconds, sizeof seconds, "%.1f s", task.seconds);
            // A movie written without what was asked (no sound, a smaller
            // size) says so before the path, which a narrow row cuts first.
            const std::string done = "Finished in " + std::string(seconds) + " \xC2\xB7 ";
            return task.warnings.empty() ? done + task.written : done + task.warnings + " \xC2\xB7 " + task.written;
        }
        case kTaskFailed: return "Failed: " + (task.error.empty() ? std::string("the export stopped") : task.error);
        case kTaskCancelled:
            return "Canceled after " + std::to_string(task.frames_done) +
                   (task.frames_done == 1 ? " frame" : " frames");
        default: return "";
    }
}

std::string ExportTaskActionLabel(int32_t state) {
    switch (state) {
        case kTaskQueued: return "Remove";
        case kTaskRunning: return "Cancel";
        case kTaskDone: return "Show in Folder";
        default: return "Retry";
    }
}

int32_t ExportTaskStateSlot(int32_t state) {
    switch (state) {
        case kTaskRunning: return 11;
        case kTaskDone: return 19;
        case kTaskFailed: return 25;
        default: return 10;
    }
}

namespace {

bool IsFinishedTask(const ExportTask& task) {
    return task.state == kTaskDone || task.state == kTaskFailed || task.state == kTaskCancelled;
}

void RunTaskAction(const ExportTask& task, const ExportQueueActions& actions) {
    const std::function<void(int32_t)>* action = task.state == kTaskQueued    ? &actions.remove
                                                 : task.state == kTaskRunning ? &actions.cancel
                                                 : task.state == kTaskDone    ? &actions.show_in_folder
                                                                              : &actions.retry;
    if (*action) (*action)(task.id);
}

ExportQueueRowLayout DrawQueueRow(const ExportTask& task, bool is_next, const ExportQueueActions& actions) {
    ExportQueueRowLayout row;
    row.id = task.id;
    row.state = task.state;
    row.title = task.preset.empty() ? task.name : task.name + " \xC2\xB7 " + task.preset;
    row.state_text = ExportTaskStateText(task);
    row.action = ExportTaskActionLabel(task.state);
    row.detail = ExportTaskDetailText(task, is_next);
    // A done task whose folder is gone has nothing to show.
    row.action_enabled = task.state != kTaskDone || !task.folder.empty();
    ImGui::PushID(task.id);
    ImGui::BeginGroup();
    ImGui::TextUnformatted(row.title.c_str());
    ImGui::SameLine();
    ImGui::TextDisabled("%s", row.state_text.c_str());
    ImGui::SameLine();
    ImGui::BeginDisabled(!row.action_enabled);
    const bool clicked = ImGui::Button((row.action + "##export_task_action").c_str());
    ImGui::EndDisabled();
    row.action_rect = WindowLastItem();
    if (!row.action_enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("The folder it was written to is no longer there.");
    const bool done = task.state == kTaskDone;
    const float fill =
        done ? 1.0f
        : task.state == kTaskQueued || task.frames_total < 1
            ? 0.0f
            : std::clamp(static_cast<float>(task.frames_done) / static_cast<float>(task.frames_total), 0.0f, 1.0f);
    // The bar in the state's colour: the toolkit's own fill reads as a warning.
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, ThemeColorU32(ExportTaskStateSlot(task.state)));
    ImGui::ProgressBar(fill, ImVec2(-1.0f, 6.0f), "");
    ImGui::PopStyleColor();
    row.bar_rect = WindowLastItem();
    // Cut to the row: a long path or warning never widens the row past the window.
    ImGui::TextDisabled(
        "%s", FitTextWithEllipsis(row.detail, ImGui::GetContentRegionAvail().x, EllipsisForCurrentFont()).c_str());
    if (!row.detail.empty() && (done || task.state == kTaskFailed) && ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", row.detail.c_str());
    ImGui::EndGroup();
    row.row_rect = WindowLastItem();
    ImGui::Separator();
    ImGui::PopID();
    if (clicked && row.action_enabled) RunTaskAction(task, actions);
    return row;
}

}  // namespace

float ExportQueueWindowHeight(std::size_t rows, float row_height, float work_height) {
    constexpr float kHeader = 56.0f, kEmptyList = 48.0f;
    const float list = rows == 0 ? kEmptyList : static_cast<float>(rows) * (row_height + 4.0f) - 4.0f;
    return std::min(std::max(0.6f * work_height, 60.0f + kHeader), 16.0f + kHeader + list);
}

std::array<float, 2> ClampIntoWorkArea(std::array<float, 2> pos, std::array<float, 2> size,
                                       const std::array<float, 4>& work) {
    for (int axis = 0; axis < 2; ++axis) {
        const float near_edge = work[static_cast<std::size_t>(axis)];
        const float far_edge = near_edge + work[static_cast<std::size_t>(axis) + 2];
        float& at = pos[static_cast<std::size_t>(axis)];
        at = std::max(std::min(at, far_edge - size[static_cast<std::size_t>(axis)]), near_edge);
    }
    return pos;
}

namespace {

// A row: its title line, the bar and the detail line, with their gaps.
float QueueRowHeight() {
    const float line = ImGui::GetFontSize();
    return 12.0f + 0.85f * line + 8.0f + 6.0f + 8.0f + 0.78f * line + 12.0f;
}

// The summary, "Clear Finished" and the close button across the top, in place
// of a title bar, so the header says what the queue holds.
void DrawQueueHeader(bool& close, const std::vector<ExportTask>& tasks, const ExportQueueActions& actions,
                     ExportQueueLayout& layout) {
    constexpr float kHeader = 56.0f, kButton = 28.0f, kEdge = 18.0f;
    const float width = ImGui::GetWindowWidth();
    layout.header = ExportQueueHeader(tasks);
    ImGui::SetCursorPos(ImVec2(kEdge, (kHeader - ImGui::GetTextLineHeight()) / 2));
    ImGui::TextUnformatted(layout.header.c_str());
    ImGui::SetCursorPos(ImVec2(width - kEdge - kButton, (kHeader - kButton) / 2));
    close = DrawExportCloseButton("##export_queue_close", kButton, 1.0f);
    layout.close = WindowLastItem();
    const float clear_width = ImGui::CalcTextSize("Clear Finished").x + 20.0f;
    ImGui::SetCursorPos(ImVec2(width - kEdge - kButton - 10.0f - clear_width, (kHeader - kButton) / 2));
    layout.clear_enabled = std::any_of(tasks.begin(), tasks.end(), IsFinishedTask);
    ImGui::BeginDisabled(!layout.clear_enabled);
    if (ImGui::Button("Clear Finished##export_queue_clear", ImVec2(clear_width, kButton)) && actions.clear_finished)
        actions.clear_finished();
    ImGui::EndDisabled();
    layout.clear_finished = WindowLastItem();
    const ImVec2 origin = ImGui::GetWindowPos();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(origin.x, origin.y + kHeader),
                                        ImVec2(origin.x + width, origin.y + kHeader),
                                        ImGui::GetColorU32(ImGuiCol_Separator));
    ImGui::SetCursorPos(ImVec2(0.0f, kHeader));
}

void DrawQueueRows(const std::vector<ExportTask>& tasks, const ExportQueueActions& actions, ExportQueueLayout& layout) {
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 8.0f));
    ImGui::BeginChild("##export_queue_rows", ImVec2(0, 0), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
    if (tasks.empty())
        ImGui::TextWrapped("Nothing to export. Exports you start from the Export window wait here, one at a time.");
    // The first queued task runs next; the others wait behind it.
    const float row_height = QueueRowHeight();
    bool next_seen = false;
    for (const ExportTask& task : tasks) {
        const bool is_next = task.state == kTaskQueued && !next_seen;
        next_seen = next_seen || is_next;
        const float top = ImGui::GetCursorPosY();
        layout.rows.push_back(DrawQueueRow(task, is_next, actions));
        // Rows a fixed height apart, so the window's height fits them.
        ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), top + row_height + 4.0f));
    }
    ImGui::EndChild();
    ImGui::PopStyleVar();
}

}  // namespace

ExportQueueLayout DrawExportQueue(bool& open, const std::vector<ExportTask>& tasks, const ExportQueueActions& actions,
                                  bool take_focus, float open_below) {
    ExportQueueLayout layout;
    if (!open) return layout;
    // Floats at the top right of the work area, placed again each time it opens.
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const std::array<float, 4> work = {viewport->WorkPos.x, viewport->WorkPos.y, viewport->WorkSize.x,
                                       viewport->WorkSize.y};
    const float width = std::min(std::max(work[2] - 32.0f, 200.0f), 740.0f);
    const float height = ExportQueueWindowHeight(tasks.size(), QueueRowHeight(), work[3]);
    const float top = std::max(work[1] + 16.0f, open_below + 8.0f);
    ImGui::SetNextWindowPos(ImVec2(work[0] + work[2] - width - 16.0f, top), ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(ImVec2(width, height));
    if (take_focus) ImGui::SetNextWindowFocus();
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 12.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    bool close = false;
    if (ImGui::Begin("Exports##export_queue", nullptr, flags)) {
        ImGui::PopStyleVar(3);
        // A window dragged or left partly outside the work area comes back in.
        const ImVec2 at = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        const std::array<float, 2> inside = ClampIntoWorkArea({at.x, at.y}, {size.x, size.y}, work);
        if (inside[0] != at.x || inside[1] != at.y) ImGui::SetWindowPos(ImVec2(inside[0], inside[1]));
        layout.drawn = true;
        layout.window = WindowRect();
        DrawQueueHeader(close, tasks, actions, layout);
        DrawQueueRows(tasks, actions, layout);
        if (EscapeClosesFocusedWindow()) close = true;
    } else {
        ImGui::PopStyleVar(3);
    }
    ImGui::End();
    if (close) open = false;
    return layout;
}
