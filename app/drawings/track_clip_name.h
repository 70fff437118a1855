#pragma once
// The name of the clip a track shows: what drawings made on the track record
// as their version, and what the panels title a track's column with. One
// rule, so a drawing saved in a playlist names its clip the way the player
// still names it: a row's display name when set, else its file name.
#include <cstdint>
#include <string>

struct PlaylistItem;

// A row's display name when set, else the file name of its path.
std::string ClipNameOfRow(const PlaylistItem& row);

// Track B's clip path as the loop last noted it ("" when B is empty).
void NoteTrackBClipPath(const std::string& path);
const std::string& NotedTrackBClipPath();

// Track 1: the name of the row holding B's clip when there is one, else
// the file name of B's clip ("" when B is empty). Any other track: the name
// of the row on screen, "" when no row is on screen. Main thread.
std::string TrackClipName(int32_t track);

// TrackClipName as the panels show it: a clip on B that is no row is named
// as a row of it would be (ClipNameOfFile: no extension, a sequence without
// its frame number), while drawings keep recording the file name they
// always have, so those already saved still find their clip.
std::string TrackClipShownName(int32_t track);
