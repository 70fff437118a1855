/*
 * Draws drag fields over one playlist row's grade and passes every change on to the viewer, the
 * thumbnails and the saved configuration. QuickGradeRow() names the row; DrawQuickColorGrade reads
 * it each frame, draws the fields while holding the playlist's lock, and ApplyFlags turns the
 * collected clicks into edits of the item. The follow-up in CarryRowGradeChange runs once that
 * lock is released, since RequestRowThumbnailsAgain takes it again. What was drawn is noted in a
 * static report, from which QuickGradeJson answers between frames. The copied grade is a static
 * too, so it outlasts the window and can be pasted onto another row.
 */
#include "app/contact_sheet/contact_sheet_quick_grade.h"

#include <imgui.h>

#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "app/contact_sheet/contact_sheet_storyboard.h"
#include "app/shared_state/view_segments.h"
#include "app/thumbnails/regrade_schedule.h"
#include "app/thumbnails/thumbnail_regrade_pass.h"
#include "model/grade_param_table.h"
#include "model/playlist_item.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/playlist_manager.h"
#include "settings/session_config.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "ui/toolkit/selection_controls.h"
#include "viewer/viewer_draw_state.h"

namespace {

using nlohmann::json;

constexpr int kRowLabel = 8;
constexpr int kResetHover = 192;
constexpr int kGlyphHovered = 7;
constexpr int kGlyph = 9;

// param serves both as the index into GradeParamTable() and as the id given to ValueAt and
// SetValueAt, so the table must keep each parameter at its id's position.
struct QuickRow {
    const char* label;
    int32_t param;
    int mark;  // theme colour of the mark at the row's left, 0 for none
};
constexpr QuickRow kRows[] = {
    {"Exposure", kParamExposure, 0},  {"Gamma", kParamGamma, 0},       {"Saturation", kParamSaturation, 0},
    {"WB Temp", kParamWbTemp, 0},     {"WB Tint", kParamWbTint, 0},    {"Gain R", kParamGainR, 194},
    {"Gain G", kParamGainG, 195},     {"Gain B", kParamGainB, 196},    {"Offset R", kParamOffsetR, 194},
    {"Offset G", kParamOffsetG, 195}, {"Offset B", kParamOffsetB, 196}};

// Screen rectangles are held as min x, min y, max x, max y. frame stays -1 until a draw has
// finished, and row tells whether the rectangles belong to the row now chosen.
struct QuickGradeReport {
    int32_t frame = -1;
    int32_t row = -1;
    ImVec4 rect;
    std::map<std::string, ImVec4> fields;
    ImVec4 copy, paste, reset;
};

QuickGradeReport& Report() {
    static QuickGradeReport report;
    DOVRANE_MAIN_THREAD_STATIC(report);
    return report;
}

// held tells a copied neutral grade from no copy at all: until the first copy, a paste does
// nothing.
struct QuickGradeClipboard {
    GradingParams grade;
    bool held = false;
};

QuickGradeClipboard& Clipboard() {
    static QuickGradeClipboard clipboard;
    DOVRANE_MAIN_THREAD_STATIC(clipboard);
    return clipboard;
}

// Reads the item submitted last, so it must be called before any other item is drawn.
ImVec4 LastRect() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    return {a.x, a.y, b.x, b.y};
}

// The arc runs from -27 to 243 degrees, three quarters of a circle, and the arrow head sits at its
// starting end. At scale 1 the glyph is 16 pixels, which gives a radius of 5 and an arrow unit of
// 3.
void DrawResetGlyph(ImDrawList* draw, const ImVec2& centre, float s, uint32_t colour) {
    const float a = std::round(16 * s);
    const float r = 5 * a / 16;
    draw->PathArcTo(centre, r, -0.4712389f, 4.2411504f, 16);
    draw->PathStroke(colour, 0, std::max(s, 1.0f));
    const ImVec2 p(centre.x + r * std::cos(-0.4712389f), centre.y + r * std::sin(-0.4712389f));
    const float u = 3 * a / 16;
    draw->AddTriangleFilled(ImVec2(p.x - u, p.y - 0.2f * u), ImVec2(p.x + 0.6f * u, p.y - 0.9f * u),
                            ImVec2(p.x + 0.5f * u, p.y + 0.6f * u), colour);
}

// One labelled row; true when its value changed.
bool DrawQuickRow(const QuickRow& row, GradingParams& grade, float s) {
    const GradeParamSpec& spec = GradeParamTable()[static_cast<size_t>(row.param)];
    // Every row uses the ids "##v" and "##reset"; the parameter's key keeps them apart.
    ImGui::PushID(spec.key);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetFrameHeight();
    if (row.mark != 0)
        draw->AddRectFilled(ImVec2(start.x, start.y + std::round(3 * s)),
                            ImVec2(start.x + std::round(3 * s), start.y + h - std::round(3 * s)),
                            ThemeColorU32(row.mark), std::round(1.5f * s));
    draw->AddText(
        ImVec2(start.x + (row.mark != 0 ? std::round(9 * s) : 0.0f), start.y + (h - ImGui::GetFontSize()) / 2),
        ThemeColorU32(kRowLabel), row.label);
    // Kept for the comparison at the end, which decides whether the row is written at all.
    const float before = grade.ValueAt(row.param);
    float value = before;
    ImGui::SetCursorScreenPos(ImVec2(start.x + std::round(96 * s), start.y));
    ImGui::SetNextItemWidth(std::round(150 * s));
    ImGui::DragFloat("##v", &value, spec.drag_speed, spec.min, spec.max, spec.format);
    Report().fields[spec.key] = LastRect();
    // Asks about the drag field, so it has to come before the reset button becomes the last item.
    // The wheel's step is added to whatever the drag gave this frame.
    if (ImGui::IsItemHovered()) {
        const float wheel = ImGui::GetIO().MouseWheel;
        if (wheel != 0.0f) value += wheel * spec.wheel_step;
        ImGui::SetTooltip("%s: drag, the wheel, or Ctrl+Click to type", row.label);
    }
    // ImGui holds dragging to the range but not a number typed after Ctrl+Click, and the wheel
    // step above knows no range either, so the limit is applied here for all three.
    value = ClampGradeParam(row.param, value);
    ImGui::SameLine(0.0f, std::round(6 * s));
    const ImVec2 button = ImGui::GetCursorScreenPos();
    // A default-constructed grade supplies the neutral value, which replaces any drag or wheel
    // change of the same frame.
    if (ImGui::InvisibleButton("##reset", ImVec2(h, h))) value = GradingParams{}.ValueAt(row.param);
    const bool hovered = ImGui::IsItemHovered();
    if (hovered) {
        draw->AddRectFilled(button, ImVec2(button.x + h, button.y + h), ThemeColorU32(kResetHover), std::round(2 * s));
        ImGui::SetTooltip("Reset %s", row.label);
    }
    DrawResetGlyph(draw, ImVec2(button.x + h / 2, button.y + h / 2), s,
                   ThemeColorU32(hovered ? kGlyphHovered : kGlyph));
    ImGui::PopID();
    // Resetting a field that is already neutral ends here, so it neither re-grades thumbnails nor
    // marks the playlist as changed.
    if (value == before) return false;
    grade.SetValueAt(row.param, value);
    return true;
}

struct QuickFlags {
    bool changed = false, copy = false, paste = false, reset = false;
};

// The width follows the text: at scale 1 a text 60 pixels wide gives 10 + 60 + 10 = 80. The
// rectangle goes to the caller for the report.
bool QuickToggle(const char* id, const char* text, float s, ImVec4& rect) {
    const float width = std::round(2 * std::round(10 * s) + ImGui::CalcTextSize(text).x);
    const bool clicked = DrawOptionToggle(id, text, ImVec2(width, std::round(28 * s)), false, s);
    rect = LastRect();
    return clicked;
}

// The themed window's content: the heading, the eleven rows and the three toggles.
QuickFlags DrawSkinnedQuickGradeRows(PlaylistItem& row, float s) {
    QuickFlags flags;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // shown.
    const std::string name = row.path.substr(row.path.find_last_of('/') + 1);
    ImGui::TextUnformatted(name.c_str());
    ImGui::Spacing();
    // The call stands left of the || on purpose of evaluation order: the other way round, the rows
    // after a changed one would not be drawn that frame.
    for (const QuickRow& quick : kRows) flags.changed = DrawQuickRow(quick, row.grading.Edit(), s) || flags.changed;
    ImGui::Spacing();
    QuickGradeReport& report = Report();
    flags.copy = QuickToggle("##CsQgCopy", "Copy Grade", s, report.copy);
    ImGui::SameLine(0.0f, std::round(6 * s));
    flags.paste = QuickToggle("##CsQgPaste", "Paste Grade", s, report.paste);
    ImGui::SameLine(0.0f, std::round(6 * s));
    flags.reset = QuickToggle("##CsQgReset", "Reset", s, report.reset);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("The shot's grade back to neutral");
    return flags;
}

// Runs under the caller's lock, after the fields have written their values, so a copy takes the
// grade as just edited. An edit or a paste sets has_saved_settings, while a reset clears it along
// with the grade.
bool ApplyFlags(const QuickFlags& flags, PlaylistItem& row) {
    bool changed = false;
    if (flags.changed) {
        row.has_saved_settings = true;
        changed = true;
    }
    if (flags.copy) Clipboard() = {row.grading, true};
    if (flags.paste && Clipboard().held) {
        row.grading = Clipboard().grade;
        row.has_saved_settings = true;
        changed = true;
    }
    if (flags.reset) {
        row.grading = GradingParams{};
        row.has_saved_settings = false;
        changed = true;
    }
    return changed;
}

}  // namespace

// The lock covers only the bounds check and the copy of the path; the two requests work from the
// copy and the index. The sign is tested before the cast, which would turn -1 into a huge row
// number.
void RequestRowThumbnailsAgain(int32_t index) {
    PlaylistManager& playlist = Playlist();
    std::string path;
    {
        std::lock_guard lock(playlist.RowMutex);
        if (index < 0 || static_cast<uint64_t>(index) >= playlist.size()) return;
        path = playlist.at(static_cast<uint64_t>(index)).path;
    }
    ForgetStoryboardRequests(path);
    AddPendingRegradeRow(ShownRegradeLoop().schedule, index);
}

// The index must be a row of the playlist: the thumbnail request checks it, but the marking below
// uses it as given.
void CarryRowGradeChange(int32_t index, const GradingParams& grading) {
    if (index == CurrentRowIndex()) {
        ViewerDrawState& viewer = MainViewerDrawState();
        // The whole grade is copied over the viewer's, so the viewer's own mask is set aside and
        // put back.
        const int32_t mask = viewer.grade_a.mask;
        viewer.grade_a = grading;
        viewer.grade_a.mask = mask;
        MarkTrackAGradeEdited();
    }
    RequestRowThumbnailsAgain(index);
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    changes.MarkItem(static_cast<uint64_t>(index));
    changes.dirty = 1;
}

// Handed out by reference: writing a row index opens the window on that row, and closing the
// window writes -1.
int32_t& QuickGradeRow() {
    static int32_t row = -1;
    DOVRANE_MAIN_THREAD_STATIC(row);
    return row;
}

void DrawQuickColorGrade(int32_t playhead) {
    const int32_t index = QuickGradeRow();
    PlaylistManager& playlist = Playlist();
    // Keeps the window from opening on a row that is gone; the size is compared again under the
    // lock before the row is touched.
    if (index < 0 || static_cast<uint64_t>(index) >= playlist.size()) return;
    const float s = UiScale() > 0.0f ? UiScale() : 1.0f;
    ImGui::SetNextWindowSize(ImVec2(340, 360), ImGuiCond_FirstUseEver);
    // Begin takes the padding when it is called, so the pop right after it keeps the value from
    // reaching the tooltips drawn inside.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(std::round(14 * s), std::round(12 * s)));
    bool open = true;
    const bool shown =
        ImGui::Begin("Quick Color Grade", &open, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    // Begin returns false while the window is collapsed. The report then ages until QuickGradeJson
    // gives null, but End is still due.
    if (shown) {
        QuickGradeReport& report = Report();
        report = QuickGradeReport{};
        report.row = index;
        bool changed = false;
        // Carries the new grade out of the locked block, as the row may not be read once the lock
        // is gone.
        PlaylistItem after;
        {
            std::lock_guard lock(playlist.RowMutex);
            if (static_cast<uint64_t>(index) < playlist.size()) {
                PlaylistItem& row = playlist.at(static_cast<uint64_t>(index));
                changed = ApplyFlags(DrawSkinnedQuickGradeRows(row, s), row);
                if (changed) after.grading = row.grading;
            }
        }
        // A drag comes through here on each frame in which the value moves, so the configuration
        // is saved during the drag and not just at its end.
        if (changed) {
            CarryRowGradeChange(index, after.grading);
            SaveSessionConfig(playhead);
        }
        const ImVec2 p = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        report.rect = {p.x, p.y, p.x + size.x, p.y + size.y};
        report.frame = ImGui::GetFrameCount();
    }
    ImGui::End();
    if (!open) QuickGradeRow() = -1;
}

json QuickGradeJson() {
    const QuickGradeReport& report = Report();
    const int32_t index = QuickGradeRow();
    // A report from frame 100 counts up to frame 102. The context is tested before GetFrameCount,
    // which needs one, and a row switched since the last draw gives null as well.
    if (report.frame < 0 || ImGui::GetCurrentContext() == nullptr || ImGui::GetFrameCount() - report.frame > 2 ||
        index < 0 || report.row != index)
        return json();
    auto rect = [](const ImVec4& r) { return json::array({r.x, r.y, r.z, r.w}); };
    json fields = json::object(), values = json::object();
    for (const auto& [key, r] : report.fields) fields[key] = rect(r);
    {
        // The values come from the playlist as it is now, while the rectangles are those of the
        // last draw.
        PlaylistManager& playlist = Playlist();
        std::lock_guard lock(playlist.RowMutex);
        if (static_cast<uint64_t>(index) >= playlist.size()) return json();
        const GradingParams& grade = playlist.at(static_cast<uint64_t>(index)).grading;
        for (const GradeParamSpec& spec : GradeParamTable())
            if (spec.id != kParamInputSpace && spec.id != kParamDisplaySpace) values[spec.key] = grade.ValueAt(spec.id);
    }
    return {{"skinned", true},
            {"item", index},
            {"rect", rect(report.rect)},
            {"fields", fields},
            {"values", values},
            {"copy", rect(report.copy)},
            {"paste", rect(report.paste)},
            {"reset", rect(report.reset)}};
}
