#pragma once
// The skinned Playlist tab's drawings around its list: the magnifier and
// placeholder over the search field, and the dashed strip under the rows
// that invites more media (drops are taken by the whole window).
#include <vector>

#include "playback/panels/session_ui_rect.h"

inline constexpr const char* kSearchPlaceholder = "Shot name or path";
inline constexpr const char* kDropStripText = "Drag & drop media, folders or playlists here";

// Called right after the search field, whose style `PushSearchFieldStyle`
// pushed: pops that style, draws the magnifier and, when asked, the
// placeholder; returns the field's rectangle.
SessionUiRect DrawSearchFieldDecoration(float scale, bool show_placeholder);

// The strip `width` wide at the cursor; returns its rectangle.
SessionUiRect DrawPlaylistDropZone(float width, float scale);

// The dashes from `from` to `to` along one edge: 4 long with gaps of 3
// (scaled), the last one cut at `to`.
struct DashRun {
    float from = 0.0f;
    float to = 0.0f;
};
std::vector<DashRun> DropStripDashes(float from, float to, float scale);
