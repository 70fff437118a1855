/*
 * Keeps the paint settings in force and swaps them as the tool changes, so that each of the four
 * drawing tools gets back its own colour, size, opacity and softness. OnPaintToolChanged sets the
 * live settings aside while the eraser is on; KeepToolSettings runs them through
 * SwitchToolSettings, which trades them with the table's entries or shows those of an edited text
 * drawing. When the eraser is left, OnPaintToolChanged has to run first, or the eraser's size
 * would be stored in a drawing tool's entry. New strokes copy whatever is live at that moment.
 */
#include "platform/main_thread.h"
#include "review/annotations/paint_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kLongestHold = 999;

// has_color stays false, so the default filled in here does not become the entry's own colour and
// a later default can still replace it.
ToolSettings WithDefaultColour(ToolSettings entry, const std::array<float, 4>& default_color) {
    if (!entry.has_color) entry.color = default_color;
    return entry;
}

}  // namespace

// True when the tool changed to anything but -1; repeating the same tool does nothing, so this can
// be called every frame.
bool OnPaintToolChanged(int32_t tool, bool sizes_follow, bool& select_kept) {
    EraserMemory& memory = EraserMemoryState();
    ToolSettings& aside = memory.aside;
    LivePaintSettings& live = LivePaint();
    PaintToolState& state = PaintTools();
    if (tool == memory.last_tool) return false;
    const bool actual_tool = tool != -1;
    // A drawing tool or the laser ends the select tool whichever way it was
    // taken (keys, toolbar, menus, commands), so putting it down later leaves
    // no tool rather than the select bar. The eraser and the picker keep it.
    if (tool >= 0 && tool <= kToolLaser) select_kept = false;
    // Without following sizes the change is still recorded, so the next call compares against the
    // right tool.
    if (!sizes_follow) {
        memory.last_tool = tool;
        return actual_tool;
    }
    if (tool == kToolEraser) {
        aside = live;
        memory.holds_settings = true;
        // Coming from a tool above 3, `before` keeps the value an earlier switch gave it.
        if (memory.last_tool >= -1 && memory.last_tool <= 3) memory.before = memory.last_tool;
        if (state.has_eraser_size) live.size = state.eraser_size;
    } else if (memory.last_tool == kToolEraser) {
        state.eraser_size = live.size;
        state.has_eraser_size = true;
        // The colour is left out on purpose of this restore: one chosen while the eraser was on
        // stays live.
        live.size = aside.size;
        live.opacity = aside.opacity;
        live.softness = aside.softness;
        memory.holds_settings = false;
    }
    memory.last_tool = tool;
    return actual_tool;
}

// One instance, made on the first call and handed out by reference, so callers change the shared
// state in place. The four accessors below work the same way.
EraserMemory& EraserMemoryState() {
    static EraserMemory memory;
    DOVRANE_MAIN_THREAD_STATIC(memory);
    return memory;
}

LivePaintSettings& LivePaint() {
    static LivePaintSettings live{{0.0f, 0.0f, 0.0f, 0.0f}, false, 3.3333333f, 1.0f, 0.0f};
    DOVRANE_MAIN_THREAD_STATIC(live);
    return live;
}

PaintToolsTable& PaintToolsEntries() {
    static PaintToolsTable table;
    DOVRANE_MAIN_THREAD_STATIC(table);
    return table;
}

PaintToolState& PaintTools() {
    static PaintToolState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

TextSettings& TextDrawingSettings() {
    static TextSettings settings;
    DOVRANE_MAIN_THREAD_STATIC(settings);
    return settings;
}

namespace {

// Alpha is not compared, because a text drawing's alpha already arrives as its opacity.
bool SameTextSettings(const ToolSettings& a, const ToolSettings& b) {
    return a.color[0] == b.color[0] && a.color[1] == b.color[1] && a.color[2] == b.color[2] && a.size == b.size &&
           a.opacity == b.opacity && a.softness == b.softness;
}

// `tool` must not be negative: the cast would turn -1 into a huge index, hence the tests of
// settings_tool before the calls.
ToolSettings& EntryOf(PaintToolsTable& table, int32_t tool) { return table.entries[static_cast<std::size_t>(tool)]; }

}  // namespace

// Returns true when `live` was replaced and the caller has to write it back; on false, `live` is
// as it came in and may have been stored in the table.
bool SwitchToolSettings(PaintToolsTable& table, int32_t tool, int32_t text_index,
                        const std::optional<ToolSettings>& text_settings, LivePaintSettings& live,
                        const std::array<float, 4>& default_color) {
    const int32_t drawing_tool = tool >= 0 && tool <= 3 ? tool : -1;
    const bool text_mode = tool == kStrokeText && text_index >= 0 && text_settings.has_value();
    if (text_mode && text_index != table.text_drawing) {
        table.text_drawing = text_index;
        table.settings_tool = kStrokeText;
        const ToolSettings text_entry = WithDefaultColour(EntryOf(table, kStrokeText), default_color);
        // A drawing that differs from the text entry is shown without touching that entry. One
        // that matches leaves the flag false, so later changes go into the text entry as usual.
        table.showing_text_drawing = !SameTextSettings(*text_settings, text_entry);
        live = text_entry;
        if (table.showing_text_drawing) {
            live = *text_settings;
            live.has_color = true;
        }
        return true;
    }
    table.text_drawing = text_mode ? text_index : -1;
    // Returning here keeps changes made for the open drawing out of the text tool's entry.
    if (text_mode && table.showing_text_drawing) return false;
    if (!text_mode && table.showing_text_drawing) {
        table.showing_text_drawing = false;
        // With no drawing tool taken, settings_tool is still the text tool from the opening, so
        // the text entry comes back.
        if (drawing_tool >= 0) table.settings_tool = drawing_tool;
        if (table.settings_tool < 0) return false;
        live = WithDefaultColour(EntryOf(table, table.settings_tool), default_color);
        return true;
    }
    if (drawing_tool >= 0 && drawing_tool != table.settings_tool) {
        // What was set in the frame of the switch still belongs to the tool left.
        if (table.settings_tool >= 0) EntryOf(table, table.settings_tool) = live;
        // Going from brush (0) to arrow (2), entry 0 has just taken `live`; now entry 2 is loaded
        // into it.
        table.settings_tool = drawing_tool;
        live = WithDefaultColour(EntryOf(table, drawing_tool), default_color);
        return true;
    }
    // The eraser's size never lands in a drawing tool; a colour taken with the
    // picker, the laser or the selection lands in the last drawing tool's entry.
    if (table.settings_tool >= 0 && tool != kToolEraser) EntryOf(table, table.settings_tool) = live;
    return false;
}

ToolSettings TextDrawingToolSettings(const Stroke& stroke) {
    return {stroke.color, true, stroke.size, stroke.color[3], stroke.feather};
}

// Works on a copy and writes it back only when something was replaced. Settings without a colour
// of their own follow the default, so a changed default shows up on the next call, except while a
// text drawing's settings are shown.
void KeepToolSettings(int32_t tool, const std::array<float, 4>& default_color, int32_t text_index,
                      const std::optional<ToolSettings>& text_settings) {
    PaintToolsTable& table = PaintToolsEntries();
    LivePaintSettings working = LivePaint();
    bool replace = SwitchToolSettings(table, tool, text_index, text_settings, working, default_color);
    if (!table.showing_text_drawing && !working.has_color && working.color != default_color) {
        working.color = default_color;
        replace = true;
    }
    if (replace) LivePaint() = working;
}

Stroke NewStrokeFromPaintSettings(int32_t tool, const AuthorStamp& author, bool proposed) {
    const LivePaintSettings& live = LivePaint();
    const TextSettings& text = TextDrawingSettings();
    Stroke stroke;
    // The stroke's alpha comes from the opacity; the live colour's fourth component is ignored.
    stroke.color = {live.color[0], live.color[1], live.color[2], live.opacity};
    stroke.size = live.size;
    stroke.feather = live.softness;
    stroke.type = tool;
    stroke.shape_type = PaintTools().shape_kind;
    stroke.font_idx = text.font_idx;
    stroke.is_bold = text.bold;
    stroke.is_italic = text.italic;
    stroke.alignment = text.alignment;
    stroke.author = author;
    // A hold of 0 becomes 1 and one of 2000 becomes 999.
    stroke.hold = std::clamp(PaintTools().hold, 1, kLongestHold);
    stroke.proposed = proposed;
    return stroke;
}

const char* ToolSettingsKey(int32_t index) {
    switch (index) {
        case 0: return "draw";
        case 1: return "text";
        case 2: return "arrow";
        default: return "shape";
    }
}

const char* PaintToolName(int32_t tool, int32_t shape_kind) {
    switch (tool) {
        case 0: return "Brush";
        case 1: return "Text";
        case 2: return "Arrow";
        case 3: return shape_kind == 1 ? "Circle" : "Square";
        case 4: return "Laser";
        case 5: return "Eraser";
        case 6: return "Color Picker";
        default: return "Select";
    }
}

std::string PaintToolLabel(int32_t tool, int32_t shape_kind) {
    return tool == 0 ? "Draw" : PaintToolName(tool, shape_kind);
}

float PictureAspectOrDefault(float width, float height) {
    // Sizes of 1 or less, and NaN, fail the comparison and give 16:9, which also avoids dividing
    // by zero.
    return width > 1.0f && height > 1.0f ? width / height : 16.0f / 9.0f;
}

ToolSettings LiveToolSettings(const LivePaintSettings& live) {
    return {live.color, live.has_color, live.size, live.opacity, live.softness};
}

ToolSettings ToolSettingsWithDefaultColor(ToolSettings entry, const std::array<float, 4>& default_color) {
    if (!entry.has_color) entry.color = default_color;
    return entry;
}

// At 16:9 the factor is 1080 * 1.7778 / 800 = 2.4, so a size of 3.3333 gives 8. Pictures taller
// than wide count as square, with a factor of 1.35.
float PlateSizeTo1080p(float size, float aspect) {
    if (!std::isfinite(aspect) || aspect <= 0.0f) aspect = 16.0f / 9.0f;
    return size * 1080.0f * std::max(1.0f, aspect) / 800.0f;
}

std::string FormatPaintValue(int32_t kind, float value) {
    char text[48];
    if (kind == 4) {
        std::snprintf(text, sizeof text, "%d %%", static_cast<int>(std::lround(value * 100.0f)));
    } else if (kind == 5) {
        // Values within 0.05 of a whole number drop the decimal: 7.96 prints as "8" rather than
        // "8.0", while 7.9 stays "7.9".
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    } else if (std::fabs(value - std::round(value)) <= 0.05f) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(value)));
    } else {
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    }
    return text;
}
