#pragma once
// The text block right of a playlist row's thumbnail on the skinned themes:
// the shot's title (with a "PLAYING" badge on the current row), the media's
// facts, and a third line with the row's RAM-fit facts and upload state. The
// texts and colours come ready-made in the model; drawing reports where each
// piece landed.
#include <cstdint>
#include <string>
#include <string_view>

#include <imgui.h>

#include "media/cache/playlist_ram_fit.h"
#include "model/item_rect.h"

struct PlaylistItem;

struct PlaylistRowFacts {
    float scale = 1.0f;
    ImFont* small_font = nullptr;  // null: the current font
    std::string title;
    std::size_t title_distinct_start = 0;  // where it stops sharing its start with the other rows'
    bool title_two_lines = false;          // the block keeps a second line for a title too wide for one
    bool playing = false;
    std::string badge_text;
    std::string second_line;
    bool facts_shown = false;
    std::string first_fact;
    std::string second_fact;
    std::string third_fact;
    bool third_fact_shown = false;
    uint32_t dot_colour = 0;
    std::string dot_tooltip;
    std::string first_fact_tooltip;
    std::string second_fact_tooltip;
    bool upload_shown = false;
    std::string upload_text;
    std::string upload_tooltip;
    uint32_t upload_colour = 0;
};

struct PlaylistRowTextOutput {
    std::string title_shown;  // the title as drawn, cut to its room; its two lines joined by "\n"
    ItemRect title;
    ItemRect second_line;
    ItemRect facts;  // first fact to the end of the last text, without the dot
    ItemRect dot;
    ItemRect first_fact;
    ItemRect second_fact;
    ItemRect third_fact;
    ItemRect upload;
    ItemRect badge;
    bool title_cut = false;
};

// Draws the block with its top-left at `position` in `width`; the facts line
// is clipped to `facts_clip_width`; `line_gap` separates the lines.
PlaylistRowTextOutput DrawPlaylistRowText(const PlaylistRowFacts& model, ImVec2 position, float width,
                                          float facts_clip_width, float line_gap);

// "lead · N frames · TRAIL", with "Unknown length" for a count not above 0
// and "File missing" for media not on this computer; empty parts and their
// separators are left out.
std::string RowSecondLineText(std::string_view leading, int32_t frame_count, std::string_view trailing, bool missing);

// The length part of a row's second line: "File missing", "N frames" or "Unknown length".
std::string RowLengthText(int32_t frame_count, bool missing);

// The file name's extension in capitals; empty when it holds anything but
// ASCII letters and digits.
std::string FileExtensionLabel(std::string_view path);

// What the row text builder needs besides the row.
struct PlaylistRowTextContext {
    float scale = 1.0f;
    ImFont* small_font = nullptr;
    uint64_t available_bytes = 0;  // RAM for frames; 0 unknown
    bool uploads_shown = false;    // in a review session that uploads to shared storage
};

// The row's title: its display name, else its file's name.
std::string ShotTitleOf(const PlaylistItem& row);

// The row's model: its title, the facts line and, when the fit knows the row,
// the RAM-fit facts with their dot; the upload state when uploads are shown.
PlaylistRowFacts BuildPlaylistRowFacts(const PlaylistItem& row, bool playing, const RowRamFitFacts& fit,
                                       const PlaylistRowTextContext& context);
