#pragma once
// The "contact-sheet" automation command: reads and checks the request, then
// drives the contact sheet (its layout in the viewer, card width, zoom,
// Multi-Play, reflow) and answers with its state.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/command_entry.h"

struct ContactSheetCommand {
    std::optional<bool> open;  // the timeline panel's Contact Sheet tab, or its Timeline tab
    std::optional<bool> reflow;
    std::optional<bool> layout_view;
    std::optional<bool> layout_clean;
    bool press_layout_key = false;
    std::optional<std::string> type_text;               // at most 256 bytes, typed into the interface
    std::optional<bool> synced;                         // "mode": "synced" or "free"
    std::optional<float> card_w;                        // clamped to 80..960
    std::optional<float> zoom;                          // clamped to 0.15..5
    std::optional<std::pair<float, float>> size;        // the window's, clamped to 200..16384 by 150..16384
    std::optional<bool> reset;                          // true: every cell's counters start again
    int32_t trace = 0;                                  // 0 leave, 1 arm, 2 disarm
    std::vector<std::pair<float, float>> trace_points;  // at most 64, each in 0..1
    uint64_t trace_events = 200000;                     // clamped to 1000..2000000
    std::optional<bool> trace_read;
};

// Reads the members the entry has checked; false with the reason of the
// first value the command does not take (a choice, a length, the trace's own
// members).
bool ParseContactSheetRequest(const CommandArgs& args, ContactSheetCommand& request, std::string& reason);

std::vector<CommandEntry> ContactSheetCommands();
