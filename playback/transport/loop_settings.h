#pragma once
// The loop settings of playback, read by the playback clock.
#include <cstdint>

inline constexpr int32_t kLoopOff = 0;
inline constexpr int32_t kLoopSingleVideo = 1;  // "Loop Single Video"
inline constexpr int32_t kLoopPlaylist = 2;     // "Loop Playlist"
inline constexpr int32_t kLoopPingPong = 3;     // "Loop Ping-Pong"

struct LoopSettings {
    int32_t loop_mode = kLoopSingleVideo;
    bool loop_playback = true;         // "Loop Playback": on when a looping mode was chosen
    bool continuous_playback = false;  // "Continuous Playback"

    bool operator==(const LoopSettings&) const = default;
};

// The process's one record: the toolbars, menus, keys, commands and the
// range end all read and change this one. Main thread only.
LoopSettings& PlaybackLoopSettings();
