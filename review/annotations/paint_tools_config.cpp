/*
 * Turns the paint tools' state into JSON and back, keeps the named presets in memory and puts a
 * whole state into effect. One reader and one writer serve both the top-level settings and each
 * preset's "bar", so the two share a format. Loading reads a state with the live settings as
 * defaults, applies it to the tool table and the live settings, and then replaces the presets. The
 * preset list and the paint settings are shared state, while the profile writer touches only the
 * file it is given.
 */
#include "review/annotations/paint_tools_config.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/main_thread.h"
#include "settings/atomic_write.h"
#include "settings/paint_tools_key.h"

using nlohmann::json;

namespace {

// Counted in bytes, so a name in a multi-byte script holds fewer characters.
constexpr std::size_t kLongestPresetName = 40;

// An absent key or a value that is no number leaves `target` alone, so the caller puts the default
// there first.
void ReadClampedNumber(const json& object, const char* key, float& target, float lo, float hi) {
    auto it = object.find(key);
    if (it != object.end() && it->is_number()) target = std::clamp(it->get<float>(), lo, hi);
}

bool ReadColour(const json& value, std::array<float, 4>& colour) {
    if (!value.is_array() || value.size() < 3 || value.size() > 4) return false;
    // All elements are checked before the first is written, so a refused array leaves `colour` as
    // it was.
    for (const json& element : value)
        if (!element.is_number()) return false;
    // A missing alpha counts as opaque: [2, 0.5, -1] gives 1, 0.5, 0, 1.
    for (std::size_t i = 0; i < 4; ++i)
        colour[i] = i < value.size() ? std::clamp(value[i].get<float>(), 0.0f, 1.0f) : 1.0f;
    return true;
}

json ToolJson(const ToolSettings& tool) {
    json out = {{"size", tool.size}, {"opacity", tool.opacity}, {"softness", tool.softness}};
    // A tool without its own colour gets no "color" member; on reading it then takes the colour
    // and the flag of the defaults.
    if (tool.has_color) out["color"] = {tool.color[0], tool.color[1], tool.color[2], tool.color[3]};
    return out;
}

void ReadToolChoice(const json& tools, PaintToolsState& state) {
    if (!tools.is_object()) return;
    if (auto tool = tools.find("tool"); tool != tools.end() && tool->is_string())
        for (int32_t i = 0; i < 4; ++i)
            if (*tool == ToolSettingsKey(static_cast<int32_t>(i))) state.tool = i;
    // Any string but "circle" means square; a member that is no string keeps the kind already in
    // `state`.
    if (auto kind = tools.find("shape_kind"); kind != tools.end() && kind->is_string())
        state.circle = *kind == "circle";
    if (auto eraser = tools.find("eraser"); eraser != tools.end() && eraser->is_object()) {
        auto size = eraser->find("size");
        if (size != eraser->end() && size->is_number()) {
            state.eraser_size = std::clamp(size->get<float>(), 1.0f, 100.0f);
            state.has_eraser_size = true;
        }
    }
}

bool SameTool(const ToolSettings& a, const ToolSettings& b) {
    return a.has_color == b.has_color && a.size == b.size && a.opacity == b.opacity && a.softness == b.softness &&
           (!a.has_color || a.color == b.color);
}

}  // namespace

bool PaintToolsStateEqual(const PaintToolsState& a, const PaintToolsState& b) {
    for (std::size_t i = 0; i < 4; ++i)
        if (!SameTool(a.tools[i], b.tools[i])) return false;
    // An unset eraser size may still hold a number, since ReadPaintToolsState fills in the current
    // one, so sizes are compared only when the flag is set.
    return a.tool == b.tool && a.circle == b.circle && a.has_eraser_size == b.has_eraser_size &&
           (!a.has_eraser_size || a.eraser_size == b.eraser_size);
}

// Appending can move the list's storage, so no pointer to a preset may be held across
// StorePaintPreset.
std::vector<PaintPreset>& PaintPresets() {
    static std::vector<PaintPreset> presets;
    DOVRANE_MAIN_THREAD_STATIC(presets);
    return presets;
}

std::array<ToolSettings, 4> ReadToolSettingsTable(const json& tools, const ToolSettings& defaults) {
    std::array<ToolSettings, 4> table;
    for (std::size_t i = 0; i < 4; ++i) {
        ToolSettings entry = defaults;
        if (static_cast<int32_t>(i) == kStrokeText) entry.size = kDefaultTextSize;  // the text tool's own default
        auto found = tools.is_object() ? tools.find(ToolSettingsKey(static_cast<int32_t>(i))) : tools.end();
        if (tools.is_object() && found != tools.end() && found->is_object()) {
            ReadClampedNumber(*found, "size", entry.size, 1.0f, 100.0f);
            ReadClampedNumber(*found, "opacity", entry.opacity, 0.0f, 1.0f);
            ReadClampedNumber(*found, "softness", entry.softness, 0.0f, 1.0f);
            if (auto colour = found->find("color"); colour != found->end() && ReadColour(*colour, entry.color))
                entry.has_color = true;
        }
        entry.color[3] = 1.0f;  // the opacity has its own member
        table[i] = entry;
    }
    return table;
}

PaintToolsState ReadPaintToolsState(const json& tools, const ToolSettings& defaults) {
    PaintToolsState state;
    state.tools = ReadToolSettingsTable(tools, defaults);
    state.eraser_size = PaintTools().eraser_size;
    ReadToolChoice(tools, state);
    return state;
}

json PaintToolsStateToJson(const PaintToolsState& state) {
    json out = json::object();
    for (std::size_t i = 0; i < 4; ++i) out[ToolSettingsKey(static_cast<int32_t>(i))] = ToolJson(state.tools[i]);
    out["tool"] = ToolSettingsKey(state.tool >= 1 && state.tool <= 3 ? state.tool : 0);
    out["shape_kind"] = state.circle == 1 ? "circle" : "square";
    if (state.has_eraser_size) out["eraser"] = {{"size", state.eraser_size}};
    return out;
}

json PaintToolsToJson(const PaintToolsState& state) {
    json out = PaintToolsStateToJson(state);
    // An empty list writes no member, and ApplyPaintToolsConfig takes the absence as no presets.
    if (PaintPresets().empty()) return out;
    json presets = json::array();
    for (const PaintPreset& preset : PaintPresets())
        presets.push_back({{"name", preset.name}, {"bar", PaintToolsStateToJson(preset.state)}});
    out["presets"] = std::move(presets);
    return out;
}

std::vector<PaintPreset> ReadPaintPresets(const json& presets, const ToolSettings& defaults) {
    std::vector<PaintPreset> read;
    if (!presets.is_array()) return read;
    for (const json& element : presets) {
        if (read.size() >= kMostPaintPresets) break;
        if (!element.is_object()) continue;
        auto name = element.find("name");
        auto bar = element.find("bar");
        if (name == element.end() || !name->is_string() || bar == element.end() || !bar->is_object()) continue;
        // FindPaintPreset compares against normalized names, so names from the file are brought to
        // that form before they enter the list. Of "Ink" and " Ink " only the first is kept.
        const std::string normal = NormalizePresetName(name->get_ref<const std::string&>());
        if (normal.empty() ||
            std::any_of(read.begin(), read.end(), [&](const PaintPreset& p) { return p.name == normal; }))
            continue;
        read.push_back({normal, ReadPaintToolsState(*bar, defaults)});
    }
    return read;
}

std::string NormalizePresetName(std::string_view name) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!name.empty() && blank(name.front())) name.remove_prefix(1);
    while (!name.empty() && blank(name.back())) name.remove_suffix(1);
    std::string out(name);
    if (out.size() <= kLongestPresetName) return out;
    // out[cut] is the first byte dropped. While it is a UTF-8 continuation byte the cut moves
    // back, so a three-byte character at bytes 39 to 41 goes whole and 39 bytes remain.
    std::size_t cut = kLongestPresetName;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

int32_t FindPaintPreset(std::string_view name) {
    const std::string normal = NormalizePresetName(name);
    const auto& presets = PaintPresets();
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name == normal) return static_cast<int32_t>(i);
    return -1;
}

std::string NextPresetName() {
    // Takes the lowest free number: with "Preset 1" and "Preset 3" stored the result is "Preset
    // 2".
    for (int n = 1;; ++n) {
        const std::string name = "Preset " + std::to_string(n);
        if (FindPaintPreset(name) < 0) return name;
    }
}

int32_t StorePaintPreset(std::string_view name, const PaintToolsState& state) {
    const std::string normal = NormalizePresetName(name);
    if (normal.empty()) return 2;
    // Looked up before the limit is checked, so a preset can still be replaced when the list is
    // full.
    if (const int32_t found = FindPaintPreset(normal); found >= 0) {
        PaintPresets()[static_cast<std::size_t>(found)].state = state;
        return 1;
    }
    if (PaintPresets().size() >= kMostPaintPresets) return 3;
    PaintPresets().push_back({normal, state});
    return 0;
}

PaintToolsState SnapshotPaintTools() {
    PaintToolsState state;
    const PaintToolsTable& table = PaintToolsEntries();
    // Read from the entries, not from the live settings: a change made live shows here once it has
    // been stored into its tool's entry.
    state.tools = table.entries;
    state.tool = table.settings_tool >= 0 ? table.settings_tool : 0;
    state.circle = PaintTools().shape_kind == 1 ? 1 : 0;
    state.eraser_size = PaintTools().eraser_size;
    state.has_eraser_size = PaintTools().has_eraser_size;
    return state;
}

void ApplyPaintToolsState(const PaintToolsState& state, int32_t& tool, const std::array<float, 4>& default_color) {
    PaintToolsTable& table = PaintToolsEntries();
    table.entries = state.tools;
    PaintTools().shape_kind = state.circle;
    // A state without an eraser size leaves the current one in force.
    if (state.has_eraser_size) {
        PaintTools().eraser_size = state.eraser_size;
        PaintTools().has_eraser_size = true;
    }
    // A drawing tool in hand stays: with the arrow (2) taken, a state that names the shape (3)
    // still leaves 2. Only no tool, the laser, the eraser or the picker gives way to the state's
    // tool.
    if (tool < 0 || tool > 3) tool = state.tool;
    // Set together with the live settings below. The table stores live settings into the entry
    // named here when the tool changes, so the two must belong to the same tool.
    table.settings_tool = tool >= 0 && tool <= 3 ? tool : 0;
    LivePaintSettings live = table.entries[static_cast<std::size_t>(table.settings_tool)];
    // Only the live copy gets the default colour; the entry keeps its flag unset and goes on
    // following the default.
    if (!live.has_color) live.color = default_color;
    LivePaint() = live;
}

void ApplyPaintToolsConfig(const json& paint_tools, int32_t current_tool, const std::array<float, 4>& default_color) {
    const PaintToolsState state = ReadPaintToolsState(paint_tools, LivePaint());
    // Codes outside the drawing tools become -1, which lets the file's tool be chosen. The choice
    // stays in this local, so the caller's tool does not change.
    int32_t tool = current_tool >= 0 && current_tool <= 3 ? current_tool : -1;
    ApplyPaintToolsState(state, tool, default_color);
    if (paint_tools.is_object()) {
        auto presets = paint_tools.find("presets");
        // The live settings were replaced just above, so members a preset lacks are filled from
        // the newly loaded tool. A missing "presets" empties the list.
        PaintPresets() = ReadPaintPresets(presets != paint_tools.end() ? *presets : json(), LivePaint());
    }
}

bool KeepPaintToolsInProfile(const std::string& path, const json& paint_tools) {
    if (path.empty()) return false;
    // Held until the function returns, so the read and the replacement happen under one lock.
    const ExclusiveFileLock lock(path + ".lock");
    if (!lock.held()) return false;
    json settings;
    {
        // The inner scope closes the stream before the file is replaced, which some platforms
        // refuse while it is open.
        std::ifstream in(path);
        if (!in) return false;
        // Parsing without exceptions yields a discarded value for broken text; the object check
        // below then returns before anything is written.
        settings = json::parse(in, nullptr, false);
    }
    if (!settings.is_object()) return false;
    // Only this member changes; the others go back as they were read.
    settings[kPaintToolsKey] = paint_tools;
    std::string text;
    try {
        text = SerializeSettingsDocument(settings);
    } catch (const std::exception&) {
        return false;
    }
    return ReplaceFileDurably(path, text, FileAccess::OwnerOnly, UniqueTemporarySuffix()).failure ==
           FileReplaceFailure::None;
}
