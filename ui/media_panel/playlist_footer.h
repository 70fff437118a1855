#pragma once
// The skinned Playlist tab's footer: a thin bar split by review decision, a
// line with the counts per decision, and the RAM-fit line saying how much
// memory the playlist's frames need against what is available. A pure view
// that reports where each piece landed.
#include <cstdint>
#include <string>

#include "playback/panels/session_ui_rect.h"
#include "playlist/decision_counts.h"

struct PlaylistFooterModel {
    float scale = 1.0f;
    DecisionCountsRecord counts;
    double needed_gb = 0.0;              // what the playlist's frames weigh at their tiers
    double available_gb = 0.0;           // the RAM budget for frames
    bool over = false;                   // available is less than needed
    int32_t unmeasured = 0;              // clips left out of the total: they could not be opened for their size
    int32_t stream_limit_seconds = 120;  // longer videos stream from disk and are not counted
    std::string ceiling_text;            // the proxy ceiling the plan was weighed under
};

struct PlaylistFooterOutput {
    SessionUiRect box;
    SessionUiRect bar;
    SessionUiRect pending;
    SessionUiRect approved;
    SessionUiRect not_approved;
    SessionUiRect counts_text;
    SessionUiRect ram_fit_text;
    SessionUiRect not_measured_text;
    int32_t lines = 1;
};

// "  +N not measured", empty when every clip was measured.
std::string NotMeasuredText(int32_t unmeasured);

// 1 when the counts text and the RAM-fit text (with the not-measured part)
// fit side by side in `width` with round(16 s) between them at round(12 s)
// in the current font; else 2. Needs a frame's font.
int32_t PlaylistFooterLineCount(const PlaylistFooterModel& model, float width);

// round(36 s) + lines (at least 1) x `text_size`, plus round(4 s) with two
// lines or more.
float PlaylistFooterHeight(float scale, float text_size, int32_t lines);

// The RAM-fit line's tooltip: whether the frames fit (or by how much they do
// not) and what the available figure means.
std::string PlaylistFooterRamTooltip(const PlaylistFooterModel& model);
// The not-measured part's tooltip.
std::string PlaylistFooterNotMeasuredTooltip(int32_t unmeasured);

// Draws the footer at the cursor across `width` and leaves the cursor below it.
PlaylistFooterOutput DrawPlaylistFooter(const PlaylistFooterModel& model, float width);
