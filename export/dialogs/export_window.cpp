#include "export/dialogs/export_window.h"

#include <algorithm>
#include <cstdio>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "export/burnin/watermark_record.h"

namespace {

using nlohmann::json;

ControlRect LastItem() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return {{a.x, a.y, b.x, b.y}, true};
}

ControlRect WindowRect() {
    const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
    return {{p.x, p.y, p.x + s.x, p.y + s.y}, true};
}

json RectJson(const ControlRect& rect) {
    return rect.valid ? json::array({rect.box[0], rect.box[1], rect.box[2], rect.box[3]}) : json(nullptr);
}

bool Combo(const char* id, int32_t& value, const std::vector<std::string>& labels) {
    bool changed = false;
    const int32_t shown = value >= 0 && value < static_cast<int32_t>(labels.size()) ? value : 0;
    if (ImGui::BeginCombo(id, labels[static_cast<std::size_t>(shown)].c_str())) {
        for (int32_t i = 0; i < static_cast<int32_t>(labels.size()); ++i)
            if (ImGui::Selectable(labels[static_cast<std::size_t>(i)].c_str(), i == value)) {
                value = i;
                changed = true;
            }
        ImGui::EndCombo();
    }
    return changed;
}

std::string PresetLabel(const ExportForm& form, const ExportSettingsView& view) {
    if (form.preset_index < 0 || form.preset_index >= static_cast<int32_t>(view.presets.size())) return "Custom";
    return ExportPresetLabel(view.presets[static_cast<std::size_t>(form.preset_index)].name);
}

void DrawHeader(ExportForm& form, const ExportSettingsView& view, ExportWindowLayout& layout, bool& close) {
    ImGui::TextUnformatted("Export");
    ImGui::SameLine(0, 24);
    layout.scope_clip_label = ExportScopeClipLabel(form);
    layout.scope_playlist_label = ExportScopePlaylistLabel(view.clip_count);
    if (ImGui::RadioButton((layout.scope_clip_label + "###export_clip").c_str(), !form.whole_playlist))
        form.whole_playlist = false;
    layout.scope_clip = LastItem();
    ImGui::SameLine();
    if (ImGui::RadioButton((layout.scope_playlist_label + "###export_playlist").c_str(), form.whole_playlist)) {
        form.whole_playlist = true;
        form.job.source.clear();
    }
    layout.scope_playlist = LastItem();
    if (!form.whole_playlist && !form.job.source.empty()) {
        ImGui::SameLine();
        if (ImGui::Button("Use the Clip on Screen##export_use_screen")) form.job.source.clear();
    }
    ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 30);
    close = ImGui::Button("X##export_close", ImVec2(30, 0));
    layout.close = LastItem();
    ImGui::Separator();
}

void DrawPresets(ExportForm& form, const ExportSettingsView& view, ExportWindowLayout& layout) {
    ImGui::BeginChild("##export_presets", ImVec2(260, -90), true);
    ImGui::TextUnformatted("Presets");
    for (std::size_t i = 0; i < view.presets.size(); ++i) {
        const std::string label = ExportPresetLabel(view.presets[i].name);
        if (ImGui::Selectable((label + "##preset" + std::to_string(i)).c_str(), form.preset_index == static_cast<int32_t>(i))) {
            form.job = view.presets[i].job;
            form.preset_index = static_cast<int32_t>(i);
        }
        layout.presets.push_back({view.presets[i].name, LastItem()});
    }
    ImGui::EndChild();
}

void DrawSettings(ExportForm& form, const ExportHooks& hooks, ExportWindowLayout& layout) {
    ImGui::BeginChild("##export_settings", ImVec2(0, -90), true);
    ImGui::PushItemWidth(320);
    const ExportJob before = form.job;
    Combo("Format##export_format", form.job.format, ExportFormatLabels());
    layout.format = LastItem();
    if (IsMovieExportFormat(form.job.format)) {
        Combo("Codec##export_codec", form.job.codec, ExportCodecLabels());
        layout.codec = LastItem();
    }
    ImGui::InputText("Save to##export_output", form.output_text.data(), form.output_text.size());
    layout.output_field = LastItem();
    ImGui::SameLine();
    if (ImGui::Button("Browse...##export_browse") && hooks.browse) hooks.browse(form);
    layout.browse = LastItem();
    ImGui::Checkbox("Burn-ins##export_burn_in", &form.job.burn_in);
    layout.burn_in = LastItem();
    ImGui::Checkbox("Watermark##export_watermark", &form.job.watermark.enabled);
    layout.watermark = LastItem();
    if (form.job.watermark.enabled) {
        if (ImGui::InputText("Watermark text##export_watermark_text", form.watermark_text.data(), form.watermark_text.size()))
            form.job.watermark.text = form.watermark_text.data();
        layout.watermark_text = LastItem();
        std::vector<std::string> places;
        for (int32_t i = 0; i <= 9; ++i) places.push_back(WatermarkPositionLabel(i));
        Combo("Place##export_watermark_place", form.job.watermark.position, places);
        ImGui::SliderInt("Opacity %##export_watermark_opacity", &form.job.watermark.opacity, 10, 100);
    }
    ImGui::PopItemWidth();
    // A setting changed by hand no longer matches the preset it came from.
    const bool edited = form.job.format != before.format || form.job.codec != before.codec ||
                        form.job.burn_in != before.burn_in || !(form.job.watermark.enabled == before.watermark.enabled);
    if (edited) form.preset_index = -1;
    ImGui::EndChild();
}

void DrawSavePresetPopup(ExportForm& form, const ExportHooks& hooks, ExportWindowLayout& layout) {
    if (!ImGui::IsPopupOpen("Save as Preset##export_save_popup")) return;
    // Always just above its button, so the popup never moves under the pointer.
    ImGui::SetNextWindowPos(ImVec2(layout.save_preset.box[0], layout.save_preset.box[1] - 8.0f), ImGuiCond_Always,
                            ImVec2(0.0f, 1.0f));
    if (!ImGui::BeginPopup("Save as Preset##export_save_popup")) return;
    ImGui::TextUnformatted("Preset name");
    const bool entered = ImGui::InputText("##export_preset_name", form.preset_name.data(), form.preset_name.size(),
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    layout.preset_name_field = LastItem();
    const bool clicked = ImGui::Button("Save##export_preset_save");
    if ((entered || clicked) && hooks.save_preset) {
        std::string message;
        form.status_is_error = !hooks.save_preset(form.preset_name.data(), form.job, message);
        form.status = message;
        if (!form.status_is_error) ImGui::CloseCurrentPopup();
    }
    layout.preset_save_button = LastItem();
    ImGui::EndPopup();
}

void DrawFooter(ExportForm& form, const ExportSettingsView& view, const ExportHooks& hooks, ExportWindowLayout& layout,
                bool& close) {
    ImGui::Separator();
    layout.blocker = ExportRunBlocker(form, view.clip_count, view.clip_on_screen);
    layout.main_label = ExportButtonLabel(form, view.clip_count);
    layout.preset_label = PresetLabel(form, view);
    layout.footer_summary = ExportFooterSummary(form, layout.preset_label);
    ImGui::TextUnformatted(layout.footer_summary.c_str());
    const std::string& line = layout.blocker.empty() ? form.status : layout.blocker;
    if (!line.empty()) {
        const bool error = !layout.blocker.empty() || form.status_is_error;
        ImGui::TextColored(error ? ImVec4(1.0f, 0.45f, 0.4f, 1.0f) : ImVec4(0.7f, 0.7f, 0.7f, 1.0f), "%s", line.c_str());
    }
    if (view.queued_tasks > 0) {
        if (ImGui::Button("Exports##export_show_queue") && hooks.show_queue) hooks.show_queue();
        layout.show_queue = LastItem();
        ImGui::SameLine();
    }
    if (ImGui::Button("Save as Preset...##export_save")) ImGui::OpenPopup("Save as Preset##export_save_popup");
    layout.save_preset = LastItem();
    DrawSavePresetPopup(form, hooks, layout);
    ImGui::SameLine();
    if (ImGui::Button("Cancel##export_cancel")) close = true;
    layout.cancel = LastItem();
    ImGui::SameLine();
    ImGui::BeginDisabled(!layout.blocker.empty());
    const bool go = ImGui::Button((layout.main_label + "##export_go").c_str(), ImVec2(0, 38));
    ImGui::EndDisabled();
    layout.main_button = LastItem();
    if (go && hooks.start) {
        int32_t queued = 0;
        std::string error;
        layout.started = hooks.start(form, queued, error);
        form.status_is_error = !layout.started;
        form.status = !layout.started ? "Cannot start: " + error
                      : form.whole_playlist ? std::to_string(queued) + (queued == 1 ? " export queued" : " exports queued")
                                            : "Export queued";
    }
    layout.status = form.status;
    layout.status_is_error = form.status_is_error;
    layout.output = form.output_text.data();
    layout.watermark_text_value = form.job.watermark.text;
}

}  // namespace

ExportWindowLayout DrawExportWindow(bool& open, ExportForm& form, const ExportSettingsView& view,
                                    const ExportHooks& hooks) {
    ExportWindowLayout layout;
    if (!open) return layout;
    const float width = std::max(0.0f, std::min(view.viewport[2] - 32.0f, 1080.0f));
    const float height = std::max(0.0f, std::min(view.viewport[3] - 32.0f, 880.0f));
    if (!form.placed) {
        ImGui::SetNextWindowPos(ImVec2(std::round((view.viewport[2] - width) / 2 + view.viewport[0]),
                                       std::round((view.viewport[3] - height) / 2 + view.viewport[1])));
        form.placed = true;
    }
    ImGui::SetNextWindowSize(ImVec2(width, height));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    bool close = false;
    if (ImGui::Begin("Export##export_window", nullptr, flags)) {
        layout.drawn = true;
        layout.window = WindowRect();
        DrawHeader(form, view, layout, close);
        DrawPresets(form, view, layout);
        ImGui::SameLine();
        DrawSettings(form, hooks, layout);
        DrawFooter(form, view, hooks, layout, close);
        const bool popup_open = ImGui::IsPopupOpen("Save as Preset##export_save_popup");
        if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && !popup_open && !ImGui::IsAnyItemActive() &&
            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
            close = true;
    }
    ImGui::End();
    if (close) open = false;
    return layout;
}

std::string ExportTaskStateLabel(int32_t state) {
    switch (state) {
        case kTaskQueued: return "Queued";
        case kTaskRunning: return "Running";
        case kTaskDone: return "Done";
        case kTaskFailed: return "Failed";
        case kTaskCancelled: return "Cancelled";
        default: return "Queued";
    }
}

ExportQueueLayout DrawExportQueue(bool& open, const std::vector<ExportTask>& tasks) {
    ExportQueueLayout layout;
    if (!open) return layout;
    ImGui::SetNextWindowSize(ImVec2(560, 320), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Exports##export_queue", &open, ImGuiWindowFlags_NoSavedSettings)) {
        layout.drawn = true;
        layout.window = WindowRect();
        for (const ExportTask& task : tasks) {
            ExportQueueRowLayout row{task.id, task.name, task.preset, ExportTaskStateLabel(task.state), "", ""};
            if (task.frames_total > 0) row.progress = std::to_string(task.frames_done) + "/" + std::to_string(task.frames_total);
            row.detail = task.state == kTaskFailed ? task.error : task.state == kTaskDone ? "\xE2\x86\x92 " + task.written : "";
            ImGui::Text("%s  %s  %s %s", row.state.c_str(), row.name.c_str(), row.progress.c_str(), row.detail.c_str());
            layout.rows.push_back(std::move(row));
        }
        if (ImGui::Button("Clear Finished##export_queue_clear")) ClearFinishedExportTasks();
        layout.clear_finished = LastItem();
        ImGui::SameLine();
        if (ImGui::Button("Cancel Running##export_queue_cancel")) RequestExportCancel();
        layout.cancel_running = LastItem();
    }
    ImGui::End();
    return layout;
}

json ExportWindowLayoutJson(const ExportWindowLayout& layout) {
    json presets = json::array();
    for (const PresetEntryLayout& entry : layout.presets) presets.push_back({{"name", entry.name}, {"rect", RectJson(entry.rect)}});
    return {{"drawn", layout.drawn},
            {"window", RectJson(layout.window)},
            {"scope_clip", RectJson(layout.scope_clip)},
            {"scope_playlist", RectJson(layout.scope_playlist)},
            {"close", RectJson(layout.close)},
            {"main_button", RectJson(layout.main_button)},
            {"cancel", RectJson(layout.cancel)},
            {"save_preset", RectJson(layout.save_preset)},
            {"show_queue", RectJson(layout.show_queue)},
            {"output_field", RectJson(layout.output_field)},
            {"format", RectJson(layout.format)},
            {"codec", RectJson(layout.codec)},
            {"burn_in", RectJson(layout.burn_in)},
            {"watermark", RectJson(layout.watermark)},
            {"watermark_text", RectJson(layout.watermark_text)},
            {"preset_name_field", RectJson(layout.preset_name_field)},
            {"preset_save_button", RectJson(layout.preset_save_button)},
            {"presets", presets},
            {"scope_clip_label", layout.scope_clip_label},
            {"scope_playlist_label", layout.scope_playlist_label},
            {"main_label", layout.main_label},
            {"blocker", layout.blocker},
            {"footer_summary", layout.footer_summary},
            {"preset_label", layout.preset_label},
            {"status", layout.status},
            {"status_is_error", layout.status_is_error},
            {"output", layout.output},
            {"watermark_text_value", layout.watermark_text_value}};
}

json ExportQueueLayoutJson(const ExportQueueLayout& layout) {
    json rows = json::array();
    for (const ExportQueueRowLayout& row : layout.rows)
        rows.push_back({{"id", row.id}, {"name", row.name}, {"preset", row.preset}, {"state", row.state},
                        {"progress", row.progress}, {"detail", row.detail}});
    return {{"drawn", layout.drawn},
            {"window", RectJson(layout.window)},
            {"clear_finished", RectJson(layout.clear_finished)},
            {"cancel_running", RectJson(layout.cancel_running)},
            {"rows", rows}};
}
