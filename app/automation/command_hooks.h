#pragma once
// What the transport and loading commands need of the player beyond the
// main-loop state and the services: the film thread's seek, the playlist
// panel's row switching and the window's drop callback. The start-up sets
// them; tests set fakes. An unset hook is skipped (or reads as "none").
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct MainLoopState;

// A point in window pixels.
struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// The frames of the row on screen, as its clip probe measured them.
struct ShownRowFrames {
    int32_t first_frame_number = 0;  // the number the ruler shows for index 0
    int32_t frame_count = 0;
};

// What the window's drop callback did with a list of paths.
struct DropOutcome {
    int32_t drop_mode = 0;               // 0 default, 1 insert after the current row, 2 load on track B
    std::vector<std::string> refused;    // paths it would not take, in order
};

struct CommandHooks {
    // Transport.
    // Frames of track A: the movie's count, or the files of its sequence.
    std::function<int32_t()> track_a_frame_count;
    // Publishes the playhead to the audio playhead, then raises track A's re-seek.
    std::function<void(int32_t frame)> seek_track_a;
    // Raises track A's re-seek only (the clock publishes the playhead later).
    std::function<void()> request_track_a_reseek;
    // The row on screen's frame numbering; none without a current row.
    std::function<std::optional<ShownRowFrames>()> shown_row_frames;
    std::function<void(const std::string& line)> write_log;
    // A play or pause command names the playing state; it wins over the
    // start-of-playback rule of a clip still on its way to the screen.
    std::function<void(bool playing)> playing_commanded;

    // Loading and the playlist.
    std::function<void(const std::string& path)> add_recent_media;
    std::function<void(const std::string& path)> add_recent_playlist;
    // Why this build refuses the file; empty when it may be tried (unset: every file may be tried).
    std::function<std::string(const std::string& path)> media_refusal;
    // Switches track A to the row (a review session may refuse it).
    std::function<void(int32_t row)> load_playlist_item;
    std::function<void(int32_t row)> request_clip_probe;
    // Adds the file as the playlist panel adds media (Flash files may render first).
    std::function<void(const std::string& path)> add_media_to_playlist;
    // Runs after a playlist file replaced the rows: empties the frame caches
    // of the old rows and shows the new playlist.
    std::function<void()> playlist_replaced;
    // Removes a row with the frame-request lock held, keeping the current row sane.
    std::function<void(int32_t row)> remove_playlist_row;
    std::function<void()> clear_playlist_and_caches;
    // Drops the interface's active item and its pending text input.
    std::function<void()> drop_active_item;
    // The window's drop callback, fed as if the paths had been dropped at
    // `point` (none: the mouse position); it fills state.drop.
    std::function<DropOutcome(MainLoopState& state, const std::vector<std::string>& paths,
                              std::optional<ScreenPoint> point)>
        handle_window_drop;
    // The centre of a track's header on the timeline (0 A, 1 B) when drawn last frame.
    std::function<std::optional<ScreenPoint>(int32_t track)> track_header_centre;
    // A point in the middle of track B's side of the picture, when visible.
    std::function<std::optional<ScreenPoint>()> track_b_side_point;
};
