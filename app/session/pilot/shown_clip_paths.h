#pragma once
// Which clip each track shows, as drawings received from other seats name
// it: track A the current row's media, track B the movie on B or the first
// picture of B's sequence. Main thread.
#include <cstdint>
#include <string>

// The main loop hands over track B's clip and its frame count once a frame,
// as soon as it has read them (empty, 0 when B shows nothing).
void PublishShownTrackBClip(const std::string& path, int32_t frame_count);
// Frames of the clip on track B; 0 or less while unknown.
int32_t ShownTrackBFrameCount();

// Track 0: the current row's path (empty without a current row); track 1:
// track B's clip. `name` is the path's file name, empty with the path.
void ShownClipPathOfTrack(int32_t track, std::string& path, std::string& name);
