/*
 * Holds the display names of the keyboard commands in one ordered list and serves them by number.
 * A name's position in the list is its number, so the list is both the text and the numbering. The
 * map is built from it on the first request and then kept; the whole-table call and the
 * single-name lookup both read that one map.
 */
#include "ui/command_table.h"

namespace {

// Numbers the names by counting up from 0: "Play/Pause" becomes 0, the sixth entry, "Toggle
// Fullscreen", becomes 5, and the last becomes 110.
std::map<int32_t, std::string> BuildCommandTable() {
    // New names go at the end, with kLastCommandId raised to match. An entry put in further up
    // shifts all those after it: one added before "Undo" (46) would take 46 itself and make Undo
    // 47, and constants such as kCommandAloneAView (71) would then stand beside the wrong name.
    const char* const names[] = {
        "Play/Pause", "Next Frame", "Previous Frame", "Set In Point", "Set Out Point", "Toggle Fullscreen",
        "Toggle Timeline (Fullscreen)", "Toggle Media & Session Panel", "Toggle Inspector Panel", "Toggle Paint Tools",
        "Reset Pan", "Channel: RGBA (Color)", "Channel: Red", "Channel: Green", "Channel: Blue", "Channel: Alpha",
        "Input Space: Linear ACEScg", "Input Space: sRGB", "Input Space: ACES2065-1 (AP0)", "Input Space: Adobe RGB",
        "Input Space: ProPhoto RGB", "Input Space: Linear sRGB / Rec.709", "Display Space: Linear ACEScg",
        "Display Space: sRGB", "Display Space: Rec. 709 (Gamma 2.4)", "Display Space: DCI-P3 (Gamma 2.6)",
        "Display Space: Rec. 2020 (SDR 2.4)", "Display Space: Display P3", "Toggle Exposure Mode (Drag L/R)",
        "Toggle Gamma Mode (Drag L/R)", "Toggle Color Picker", "Toggle Eraser Tool", "Toggle A/B Compare Mode",
        "Tool: Brush", "Tool: Text", "Tool: Arrow", "Tool: Shape", "Tool: Laser Pointer", "Tool: Select",
        "Skip Backward (Previous Video)", "Play Reverse", "Skip Forward (Next Video)", "Toggle Loop Playback",
        "Toggle Audio Mute", "Zoom / Fit Menu", "Flip Image Menu", "Undo", "Redo", "Reset All Grading",
        "Reset Exposure", "Reset Gamma", "Reset RGB Multiplier", "Reset Brightness", "Reset Contrast", "Reset Hue",
        "Reset Saturation", "Reset Levels", "Toggle Edit Target (Track A/B)", "Toggle Highlight Clipping",
        "Toggle 3D LUT", "Load .cube LUT...", "Save Playlist", "Toggle Contrast Mode (Drag L/R)",
        "Toggle Brightness Mode (Drag L/R)", "Clear In/Out Points", "Channel: Luminance (Rec. 709 Luma)",
        "Fit Image to Window", "Flip Horizontal", "Flip Vertical", "Type In Point (Frame Number)",
        "Type Out Point (Frame Number)", "A/B View: A Alone", "A/B View: B Alone", "A/B View: Wipe (A and B)",
        "A/B View: Flip A / B", "A/B: Previous Version on B", "A/B: Next Version on B",
        "Zoom 1:1 (100%, Keeps the Pan)", "Zoom 1:2 (50%)", "Zoom 1:4 (25%)", "Shuttle: Play Forward",
        "Shuttle: Stop", "Toggle Console Window", "Toggle Essential / Complete", "Paint: Copy Drawings",
        "Paint: Paste Drawings", "Precache Whole Playlist", "Full Quality for the Clip on Screen",
        "Paint: Clear All Drawings on This Frame", "Open File or Sequence",
        "Toggle Contact Sheet Layout (in the Viewer)", "Mark Not Approved, Then Next Shot",
        "Mark Pending, Then Next Shot", "Mark Approved, Then Next Shot", "View: Edit (the Playlist as One Film)",
        "A/B View: Difference (A in Gray, Changes in Color)", "Loop Ping-Pong",
        "Enlarge Panel Under the Mouse (or Put It Back)", "Toggle Presentation Mode",
        "Paint: Select All Drawings on This Frame", "Paint: Nudge Selection Left", "Paint: Nudge Selection Right",
        "Paint: Nudge Selection Up", "Paint: Nudge Selection Down", "Dictation: Push to Talk (hold)", "Tool: Square",
        "Tool: Circle", "Paint: Select by Rectangle", "Paint: Select with a Lasso", "Paint: Onion Skin On / Off",
        "Paint: Show / Hide the Drawings",
    };
    std::map<int32_t, std::string> table;
    int32_t id = 0;
    for (const char* name : names) table.emplace(id++, name);
    return table;
}

}  // namespace

const std::map<int32_t, std::string>& KeyCommandNames() {
    // Filled on the first call only, so the returned reference stays valid and later calls do no
    // building.
    static const std::map<int32_t, std::string> table = BuildCommandTable();
    return table;
}

std::string CommandName(int32_t command) {
    // Numbers outside the list, such as -1 or 111, have no entry and take the empty-string branch.
    const auto found = KeyCommandNames().find(command);
    return found == KeyCommandNames().end() ? std::string() : found->second;
}
