#pragma once
// The per-track switches of the timeline rows, owned by the player for the
// process: whether a track's picture and sound are on, whether its audio row
// is shown and whether the row is expanded.
#include <array>

struct TrackViewFlags {
    bool video_visible = true;
    bool audio_row_shown = true;  // "Show Audio Track" toggles it for both tracks
    bool audio_on = true;         // the track's sound switch
    bool expanded = true;
    bool equalizer_shown = false;
};

struct TimelineTrackFlags {
    std::array<TrackViewFlags, 2> tracks;  // A, B
    bool sound_on = true;                  // the master sound switch
};

// The process's one record. Main thread.
TimelineTrackFlags& TimelineTracks();

// "Show Audio Track" acts on both tracks at once: when either audio row is
// shown both go, otherwise both come.
void ToggleAudioTracks(bool& shown_a, bool& shown_b);

// The master sound after a change of the tracks' sound: A's, or B's while comparing.
bool TracksSoundOn(const TimelineTrackFlags& flags, bool compare_on);
