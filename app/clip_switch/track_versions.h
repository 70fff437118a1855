#pragma once
// A track's clip among the versions the player knows: the choices offered,
// the label a path outside the matrix shows, and a picked version made
// current. The timeline's track rows offer them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The first "_v" or word-initial "v" followed by digits in the path's file
// name, without the "_" ("shot_v012.mov" gives "v012"; no folder counts);
// "v01" when there is none. A scan
// by hand over at most the first kVersionScanLimit characters, with at most
// kVersionDigitLimit digits taken, so a long path costs a bounded walk.
inline constexpr size_t kVersionScanLimit = 4096;
inline constexpr size_t kVersionDigitLimit = 16;
std::string VersionLabelOfPath(std::string_view path);

struct TrackVersionChoices {
    bool found = false;               // the path is a version in the matrix
    std::vector<std::string> labels;  // in display order (numbered ascending, current marked " ·")
    std::vector<int32_t> entries;     // each label's index in its department
    std::vector<std::string> paths;   // each label's media path
    int32_t selected = -1;            // the track's version among the labels
    std::string path_label = "v01";   // shown while nothing is found
};

// The choices for a track's path ("\" and "/" alike), read under the matrix's lock.
TrackVersionChoices TrackVersionChoicesOf(const std::string& track_path);

// Makes version `entry` of the track's department current (the matrix's
// generation is raised only when it changes); false when the path is not
// a version or the entry is out of range.
bool PickTrackVersion(const std::string& track_path, int32_t entry);

// The choices of track 0 (A) or 1 (B) for the clip it shows, found again
// only when the clip's path, the matrix or the row count changed.
std::shared_ptr<const TrackVersionChoices> KeptTrackVersionChoices(int32_t track);

// The path whose versions track 0 (A) or 1 (B) offers: B's source, or the
// media of the row on screen.
std::string TrackVersionPath(int32_t track);

// Empties the key and lets go of what track A's header keeps for the clip on
// screen; called before a new clip opens on track A.
void ForgetClipTrackData();
