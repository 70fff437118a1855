#pragma once
// The settings new drawings take: each drawing tool's own colour, size,
// opacity and softness, the live set the paint controls edit, the text
// options, the shape kind and the hold of new drawings.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/stroke.h"

// The tools after the four drawing kinds; they make no drawing.
inline constexpr int32_t kToolLaser = 4;
inline constexpr int32_t kToolEraser = 5;
inline constexpr int32_t kToolColorPicker = 6;

// A tool that works on the picture's drawings: any code but none (-1) and the
// laser pointer, which only points.
inline constexpr bool IsPaintTool(int32_t tool) { return tool != -1 && tool != kToolLaser; }

struct ToolSettings {
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    bool has_color = false;  // false: the tool draws with the default colour
    float size = 3.3333333f;
    float opacity = 1.0f;
    float softness = 0.0f;
};

// The same fields: the settings that new drawings take.
using LivePaintSettings = ToolSettings;

struct TextSettings {
    int32_t font_idx = 1;
    bool bold = false;
    bool italic = false;
    int32_t alignment = 0;
};

// A text drawing's letters are three sizes tall; at the other tools' size they
// would be a few pixels high on a picture fitted in the viewer.
inline constexpr float kDefaultTextSize = 7.5f;

struct PaintToolsTable {
    std::array<ToolSettings, 4> entries{ToolSettings{}, ToolSettings{{1.0f, 1.0f, 1.0f, 1.0f}, false, kDefaultTextSize},
                                        ToolSettings{}, ToolSettings{}};  // Brush, Text, Arrow, Shape
    int32_t settings_tool = -1;                                           // the entry the live settings belong to
    // The live settings show a selected text drawing's own settings, not the
    // Text entry's; nothing is stored into any entry meanwhile.
    bool showing_text_drawing = false;
    int32_t text_drawing = -1;  // the text drawing last considered, in its frame's list
};

struct PaintToolState {
    int32_t shape_kind = 0;  // 0 square, 1 circle
    int32_t hold = 1;        // frames new drawings stay shown
    bool drawings_shown = true;
    bool onion_on = false;  // the onion skin's frames and look are a preference
    float eraser_size = 20.0f;
    bool has_eraser_size = false;
};

// What the eraser remembers: the drawing tool in use before it was taken,
// and that tool's settings kept aside until the eraser is left.
struct EraserMemory {
    int32_t last_tool = -1;
    int32_t before = -1;
    bool holds_settings = false;
    ToolSettings aside;
};
EraserMemory& EraserMemoryState();

LivePaintSettings& LivePaint();
PaintToolsTable& PaintToolsEntries();
PaintToolState& PaintTools();
TextSettings& TextDrawingSettings();

// After the tool may have changed (every frame): the eraser has a size of its
// own. Taking it keeps the drawing tools' size, opacity and softness aside
// and puts its own size in force; leaving it keeps the size as the eraser's
// and brings the others back. `sizes_follow` is false for a seat of a session
// that may not draw: the tool is only remembered. Taking a drawing tool or
// the laser clears `select_kept`, the flag the select tool raises as it puts
// the tool to none. True when another actual tool was taken: the edit under
// way is then the caller's to commit.
bool OnPaintToolChanged(int32_t tool, bool sizes_follow, bool& select_kept);

// One frame's step of the live settings `live` against the table as the tool
// changes: the tool left keeps what was set, the tool taken brings back its
// own. With the Text tool on a text drawing (`text_index` >= 0 and its
// settings given) a drawing that differs from the Text entry shows its own
// settings until it is left. True when the caller must take `live` as the new
// live settings.
bool SwitchToolSettings(PaintToolsTable& table, int32_t tool, int32_t text_index,
                        const std::optional<ToolSettings>& text_settings, LivePaintSettings& live,
                        const std::array<float, 4>& default_color);

// The settings a text drawing carries: its colour (alpha as opacity), size and feather.
ToolSettings TextDrawingToolSettings(const Stroke& stroke);

// Keeps the live settings and the tools' entries in step once a frame (see
// `SwitchToolSettings`); a tool without a colour of its own follows
// `default_color`.
void KeepToolSettings(int32_t tool, const std::array<float, 4>& default_color, int32_t text_index = -1,
                      const std::optional<ToolSettings>& text_settings = std::nullopt);

// A new drawing of the tool with the live, text and hold settings.
Stroke NewStrokeFromPaintSettings(int32_t tool, const AuthorStamp& author, bool proposed);

// The name of a tool's entry in the settings file and the reports: 0 "draw",
// 1 "text", 2 "arrow", any other "shape".
const char* ToolSettingsKey(int32_t index);

// The tool's name as the paint controls show it.
const char* PaintToolName(int32_t tool, int32_t shape_kind);

// ---- Values the paint reports share ----------------------------------------------------
// "Draw" for the brush, else the tool's name.
std::string PaintToolLabel(int32_t tool, int32_t shape_kind);
// width / height when both are above 1, else 16/9.
float PictureAspectOrDefault(float width, float height);
// The live settings as a tool's entry.
ToolSettings LiveToolSettings(const LivePaintSettings& live);
// The entry, taking `default_color` when it has no colour of its own.
ToolSettings ToolSettingsWithDefaultColor(ToolSettings entry, const std::array<float, 4>& default_color);
// A plate size (the picture's larger side measures 800) as pixels of the
// picture shown 1080 lines high; an aspect that is not finite or not positive
// counts as 16/9.
float PlateSizeTo1080p(float size, float aspect);
// The shown text of a paint value: kind 4 (opacity) "N %", kind 5 (softness)
// two decimals, any other a whole number within 0.05 of one, else one decimal.
std::string FormatPaintValue(int32_t kind, float value);
