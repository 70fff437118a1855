#pragma once
// What a save of the settings needs from the live player: the playlist, the
// clip on screen, track B, the resume card. Those belong to layers above the
// settings, so their owners fill this record in at start. A member left empty
// reads as "nothing there" (no rows, no offer, nothing to write).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct PlaylistItem;

// The layer names of the picture on screen and the index of the chosen one,
// copied under the mutex that guards them.
struct ClipLayerSnapshot {
    std::vector<std::string> names;
    int32_t chosen_index = 0;
};

// The clip on screen as far as the remembered clip position needs it.
struct ClipOnScreenFacts {
    bool is_movie = false;
    int32_t movie_frame_count = 0;    // the movie's frame count
    int32_t sequence_file_count = 0;  // files of the image sequence on screen
};

struct LiveSessionHooks {
    // Playlist (each call takes the playlist's own lock).
    std::function<std::vector<std::string>()> row_media_paths;
    // Hands `read` the row as it stands, under the playlist's lock: a saved
    // entry needs a row's names and state, never a copy of its pictures.
    using RowReader = std::function<void(const PlaylistItem& row)>;
    std::function<void(std::size_t row, const RowReader& read)> read_row;
    std::function<int32_t()> current_index;  // -1 when no row is open
    std::function<nlohmann::json()> notes_json;
    std::function<std::string()> playlist_path;  // the open playlist file, may be empty
    std::function<uint32_t()> framing_guides_word;
    std::function<nlohmann::json(uint32_t word)> framing_guides_to_json;
    // Thumbnails of the rows, saved with the settings file as their anchor.
    std::function<void(const std::string& settings_path)> save_thumb_cache;

    // Track B: the pending state while one waits to be loaded, else the live one.
    std::function<nlohmann::json()> track_b_json;

    // Clip on screen and playback history.
    std::function<ClipLayerSnapshot()> clip_layers;
    std::function<ClipOnScreenFacts()> clip_on_screen;
    std::function<void(const std::string& media_path, int32_t playhead, int32_t frame_count)> remember_clip_position;

    // Start screen and session.
    std::function<bool()> resume_offer_present;
    std::function<void()> set_aside_last_session_if_replaced;
};

void SetLiveSessionHooks(LiveSessionHooks hooks);
const LiveSessionHooks& CurrentLiveSessionHooks();
