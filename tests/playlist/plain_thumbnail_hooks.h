#pragma once
// Thumbnail worker hooks for tests: grading with the stored picture's
// colours, as a row without a view does, and playback as the flag says;
// and a row of a given length whose input space is settled.
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_thumbnail_worker.h"
#include "playlist/thumbnail_grade.h"

inline RowThumbnailHooks PlainHooks(const std::atomic<bool>& playing) {
    RowThumbnailHooks hooks;
    hooks.playing = [&playing] { return playing.load(); };
    hooks.grade = [](std::vector<float> pixels, int32_t& width, int32_t& height, const PlaylistItem& item, bool,
                     std::vector<uint8_t>& out) {
        ThumbnailColourState colour;
        colour.ready = true;
        colour.grade = item.grading;
        return GradeThumbnailPixels(std::move(pixels), width, height, colour, item, nullptr, out);
    };
    return hooks;
}

inline void AppendSettledRow(PlaylistManager& playlist, const std::string& path, int32_t frames, bool movie) {
    PlaylistItem row = PlaylistItemForPath(path);
    row.duration = frames;
    row.is_video = movie;
    row.input_space_resolved = true;
    playlist.AppendRowAsIs(row);
}
