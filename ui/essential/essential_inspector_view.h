#pragma once
// The Essential level's inspector: the shot on screen with its Export menu
// and context line, its whole note, its passage and its paint-overs. A pure
// view over the model; what the reviewer did comes back in the output.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <imgui.h>

#include "model/item_rect.h"
#include "ui/essential/essential_colour_card.h"
#include "ui/essential/essential_session_card.h"

struct EssentialPaintOver {
    int32_t frame = 0;  // 0-based frame of the row that holds strokes
    std::string label;  // "frame 1004 · 00:00:41:20"
    uint32_t picture = 0;
    float aspect = 0.0f;
};

struct EssentialInspectorModel {
    float scale = 1.0f;
    bool has_shot = false;
    std::string title;         // shot · version, or empty
    std::string context_line;  // project · sequence · department
    std::string tracker_status;
    std::string passage_text;  // "" without a passage
    // The row's whole note, edited in place (never through a cut buffer).
    std::string* note = nullptr;
    std::string note_editor_id;
    std::vector<EssentialPaintOver> paint_overs;
    // Draws paint-over i's strokes into the picture rectangle.
    std::function<void(int32_t index, ImVec2 min, ImVec2 max)> paint_over_painter;
    // Draws the dictation strip of the shot under its note, `width` wide.
    std::function<void(float width)> dictation_painter;
    // Draws the guests' notes and the note's pictures under the notes box.
    std::function<void(float width)> attachments_painter;
    bool playlist_empty = true;
    // The earlier notes the pipeline holds for the shot, under a fold.
    bool earlier_available = false;
    bool earlier_open = false;
    std::string earlier_label;  // "Earlier notes (3)"; empty for the plain one
    // Draws the open fold's cards at the cursor, `width` wide.
    std::function<void(float width)> earlier_painter;
    // The pipeline or tracker link and what Publish would send.
    std::string link_text;  // empty: no pill
    bool tracker_connected = false;
    int32_t publish_count = 0;
    bool can_publish = false;
    std::string publish_hint;
    std::string publish_label;  // "Publish (n)"
    EssentialColourCardModel colour;
    EssentialSessionModel session;
};

struct EssentialInspectorOutput {
    bool session_card_pinned = false;  // the session card stood below the scroll area, whole
    bool notes_activated = false;
    bool paste_into_notes = false;  // Ctrl+V while the notes box is active
    bool notes_edited = false;
    bool passage_clicked = false;
    int32_t seek_frame = -1;
    int32_t delete_paint_over = -1;  // the frame whose drawings go
    int32_t export_choice = -1;      // 0 HTML, 1 CSV, 2 PDF
    bool export_popup_open = false;
    int32_t notes_lines = 0;
    bool notes_scrollbar = false;
    int32_t paint_over_crosses_shown = 0;

    bool earlier_toggled = false;
    std::string earlier_label;
    ItemRect earlier_head;
    bool link_pill_pressed = false;
    bool publish_pressed = false;
    std::string link_text;
    std::string publish_label;
    ItemRect link_pill;
    ItemRect publish;

    ItemRect scroll;
    ItemRect title;
    ItemRect export_button;
    ItemRect notes;
    ItemRect passage;
    std::vector<ItemRect> paint_overs;
    std::vector<ItemRect> paint_over_crosses;
    EssentialColourCardOutput colour;
    EssentialSessionOutput session;
};

// "Connected to Dovrane Engine · kitsu", "Connected to kitsu", or empty.
std::string LinkPillText(bool pipeline_linked, bool tracker_connected, const std::string& site_label);
// "Publish..." for nothing counted, else "Publish (n)".
std::string PublishTooltipText(int32_t count);

// The notes box: 3 to 12 lines of the font, never taller than `room` unless
// that is below 3 lines.
float EssentialNotesBoxHeight(int32_t lines, float font_size, float padding_y, float room);

EssentialInspectorOutput DrawEssentialInspector(const EssentialInspectorModel& model);
