#pragma once
// A track's pictures as a filmstrip of small cells over its time range. The
// strip draws the thumbnails it has, shows the frame nearest in time where a
// cell's own one is missing, asks the thumbnail maker once for each missing
// frame, fills cells with a placeholder while the clip's length is unknown,
// crosses out a cell whose frame cannot be read, and hatches the part of a sequence whose frames are not listed yet.
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "media/readers/sequence_watcher.h"  // SharedFileList
#include "model/frame_value_map.h"
#include "model/timeline_thumbnail.h"

struct ImDrawList;
struct PlayerContext;

// Theme slots of the strip.
inline constexpr int kThemeFilmstripHatchFill = 237;
inline constexpr int kThemeFilmstripHatchLine = 238;
inline constexpr int kThemeFilmstripBehindPicture = 239;
inline constexpr int kThemeFilmstripPlaceholder = 240;

// A track's thumbnails by frame, and the (path, frame) pairs already asked
// for, behind one mutex. The owner empties `requested` when the clip changes.
struct FilmstripStore {
    std::mutex mutex;
    FrameValueMap textures;
    std::set<std::pair<std::string, int32_t>> requested;
};

// What the strip knows of its track beyond the thumbnails.
struct FilmstripTrackFacts {
    int32_t track = 0;  // 0 A, 1 B
    bool is_movie = false;
    int32_t movie_frames = 0;
    std::string movie_path;
    int32_t layer = 0;
    int32_t row = -1;                 // track A: the current row; -1 none
    uint64_t track_b_generation = 0;  // track B: changes with each of B's clips
    float measured_aspect = 0.0f;     // width / height of the track's thumbnails; 0 not measured
    float picture_width = 0.0f;       // track A: the picture's size, 0 when unknown
    float picture_height = 0.0f;
    float movie_width = 0.0f;  // track A: the size A's movie reader reported
    float movie_height = 0.0f;
    bool drop_pending = false;  // a dropped clip is about to replace or join the playlist
};

struct FilmstripCall {
    ImDrawList* draw_list = nullptr;
    float x = 0.0f;
    float width = 0.0f;
    float top = 0.0f;
    float height = 0.0f;
    float visible_left = 0.0f;
    float visible_right = 0.0f;
    SharedFileList files_a;
    SharedFileList files_b;
};

struct FilmstripHooks {
    // The viewer's pixel aspect for a picture of the given size.
    std::function<float(float width, float height)> pixel_aspect;
    // Hands a request to the timeline thumbnail maker.
    std::function<void(TimelineThumbnailRequest&&)> push;
    // The row a request of this track carries: for A the row on screen, for
    // B the row standing for it. Asked only when a cell is requested.
    std::function<PlaylistItem()> item;
    // Whether the reader found the frame unreadable (a sequence's file
    // missing or damaged); unset for none.
    std::function<bool(int32_t frame)> unreadable;
};

// What one drawing did, for the automation channel.
struct FilmstripDrawn {
    int32_t cells = 0;         // cells drawn inside the visible range
    int32_t pictures = 0;      // cells drawn with a texture
    int32_t good = 0;          // cells showing their own frame or one close enough: nothing more to ask
    int32_t distinct = 0;      // distinct textures among them
    int32_t placeholders = 0;  // cells filled while no frame is known
    int32_t hatched = 0;       // cells of the not-yet-known part
    int32_t unreadable = 0;    // cells whose frame has no picture: crossed out, never a neighbour's picture
    int32_t requests = 0;      // requests pushed
    float cell_width = 0.0f;
    float painted_right = 0.0f;
    int32_t available = 0;
};

// Width / height of the track's picture (1.777 when unusable).
float FilmstripPictureAspect(const FilmstripTrackFacts& facts, float* width, float* height);
// The frames the track can show now: a movie's frame count, else its listed files.
int32_t FilmstripFramesAvailable(const FilmstripTrackFacts& facts, const FilmstripCall& call);
// The clip frame of cell `index` (cells `cell` wide over `width` pixels, `frames` frames).
int32_t FilmstripCellFrame(int32_t index, float cell, float width, int64_t frames);
// A movie's frame lowered to the step nearby cells share, within 0 … min(frames, available) − 1.
int32_t SnapFilmstripFrame(int32_t frame, bool movie, int64_t frames, int32_t available);

struct FilmstripPick {
    uint32_t texture = 0;
    bool good = false;  // the frame itself, or one close enough to it
};
// The thumbnail for `frame`: its own, else the nearest, good within max(frames / 200, 2) frames.
FilmstripPick PickFilmstripThumbnail(const FrameValueMap& textures, int32_t frame, int64_t frames);

// Draws the strip; returns the frames available.
int32_t DrawTimelineFilmstrip(const PlayerContext& context, const FilmstripTrackFacts& facts, const FilmstripCall& call,
                              FilmstripStore& store, const FilmstripHooks& hooks, FilmstripDrawn* drawn = nullptr);
