#pragma once
// The words and short texts the player shows or reports about track B, kept in
// one place so the notices, menus and automation answers say the same thing.
#include <cstdint>
#include <string>

// The last change of the clip on A kept track B (1) or cleared it.
const char* TrackBSwitchWord(int32_t kept);

// The viewer notices for a track B whose file has gone: at start-up, and while pinned.
std::string TrackBNotRestoredText(const std::string& path);
std::string TrackBNotKeptText(const std::string& path);

// Shown on an empty track B row.
const char* CompareDropHint();

// The menu entry that puts a clip on track B.
const char* VersionBMenuLabel(bool b_has_source);

// Pinning asks for a clip on B; unpinning is always allowed. False with the
// reason when refused.
bool CheckTrackBPinnable(bool pin, bool b_has_source, std::string& reason);
