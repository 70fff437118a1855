#include "app/timeline/track_thumbnail_strip.h"

#include "playback/track_frames/clip_file_list.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/main_loop_state.h"
#include "app/thumbnails/thumbnail_strips.h"
#include "app/shared_state/track_b_item.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/picture_attributes_aspect.h"
#include "model/playlist_item.h"
#include "platform/main_thread.h"
#include "playback/panels/player_context.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/strip_pregeneration.h"
#include "playlist/timeline_thumbnail_worker.h"
#include "ui/timeline/timeline_filmstrip.h"
#include "ui/timeline/timeline_panel_hooks.h"

namespace {

struct StripLayers {
    int32_t a = 0;
    int32_t b = 0;
};

StripLayers& ShownStripLayers() {
    static StripLayers layers;
    DOVRANE_MAIN_THREAD_STATIC(layers);
    return layers;
}

// One track's copy of its thumbnails for drawing, its asked frames, and the
// clip they belong to (track A: the playlist document, row, layer and path):
// a new clip empties the asked set and the measured shape.
struct TrackFilmstrip {
    FilmstripStore store;
    std::string clip;
    std::atomic<float> measured_aspect{0.0f};
    FilmstripDrawn drawn;
    int64_t frame = -1;                        // the interface frame it was drawn in
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // the drawn x range and the row's top and bottom
};

TrackFilmstrip& FilmstripOf(int32_t track) {
    static TrackFilmstrip strips[2];
    DOVRANE_MAIN_THREAD_STATIC(strips);
    return strips[track == 1 ? 1 : 0];
}

void RenewForClip(TrackFilmstrip& strip, const std::string& clip, FrameValueMap textures) {
    std::lock_guard lock(strip.store.mutex);
    if (strip.clip != clip) {
        strip.clip = clip;
        strip.store.requested.clear();
        strip.measured_aspect.store(0.0f);
    }
    strip.store.textures = std::move(textures);
}

// Track A: the current row's thumbnails of the layer, copied under the rows' lock.
FilmstripTrackFacts TrackAFacts(const PlayerContext& context, std::string& row_path) {
    FilmstripTrackFacts facts;
    facts.track = 0;
    facts.layer = ShownStripLayers().a;
    FrameValueMap textures;
    uint64_t document = 0;
    {
        PlaylistManager& playlist = Playlist();
        std::lock_guard lock(playlist.RowMutex);
        document = playlist.document.load();
        const int32_t row = CurrentRowOnScreen();
        if (row >= 0 && static_cast<uint64_t>(row) < playlist.size()) {
            const PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
            facts.row = row;
            row_path = item.path;
            const auto found = item.timeline_textures.find(facts.layer);
            if (found != item.timeline_textures.end()) textures = found->second;
        }
    }
    const FilmTrackShared& film = FilmThreads().Track(kFilmTrackA);
    facts.is_movie = TrackMovies().movie_a.load();
    facts.movie_path = TrackMovies().MoviePath(0);
    const int32_t reported = film.total_frames.load();
    facts.movie_frames =
        reported > 0 ? reported : static_cast<int32_t>(std::min<int64_t>(context.frame_count, INT32_MAX));
    facts.movie_width = static_cast<float>(film.source_width.load());
    facts.movie_height = static_cast<float>(film.source_height.load());
    ShownPictureSize(facts.picture_width, facts.picture_height);
    // A playlist opened in place of this one brings new rows with nothing
    // filed yet, though its row may show the same clip: the cells ask again.
    TrackFilmstrip& strip = FilmstripOf(0);
    RenewForClip(
        strip,
        std::to_string(document) + "|" + std::to_string(facts.row) + "|" + std::to_string(facts.layer) + "|" + row_path,
        std::move(textures));
    facts.measured_aspect = strip.measured_aspect.load();
    return facts;
}

// Track B: its strip's layer (its only layer when the selected one has none).
// The strip is keyed by the strip maker's generation, which a new clip on B
// moves as it loads. The shown pictures catch up with it a tick later; until
// then they are the clip before's and are not shown. Keyed by the shown
// pictures' generation instead, the key moved again once they caught up,
// and the frames the cells had asked in between were asked and made twice.
FilmstripTrackFacts TrackBFacts(const ThumbnailStripCall& call) {
    FilmstripTrackFacts facts;
    facts.track = 1;
    facts.layer = ShownStripLayers().b;
    const int64_t generation = std::max<int64_t>(TrackBStripGeneration(), 0);
    facts.track_b_generation = static_cast<uint64_t>(generation);
    FrameValueMap textures;
    {
        TrackBTextures& shown = ShownTrackBTextures();
        std::lock_guard lock(shown.mutex);
        auto found = shown.layers.find(facts.layer);
        if (found == shown.layers.end() && shown.layers.size() == 1) found = shown.layers.begin();
        if (found != shown.layers.end() && std::max<int64_t>(shown.generation, 0) == generation)
            textures = found->second;
    }
    facts.is_movie = TrackMovies().movie_b.load();
    facts.movie_path = TrackMovies().MoviePath(1);
    facts.movie_frames = FilmThreads().Track(kFilmTrackB).total_frames.load();
    const std::string first = ClipFileFirstPath(call.files_b);
    TrackFilmstrip& strip = FilmstripOf(1);
    RenewForClip(strip,
                 std::to_string(facts.track_b_generation) + "|" + std::to_string(facts.layer) + "|" +
                     (facts.is_movie ? facts.movie_path : first),
                 std::move(textures));
    facts.measured_aspect = strip.measured_aspect.load();
    return facts;
}

// Track A's frames are asked of the row (a sequence by file index); B's of its movie or its first file.
// The frame cache the viewer decodes into; null before it exists.
std::function<const RAMCache*()>& StripCache() {
    static std::function<const RAMCache*()> cache;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache;
}

FilmstripHooks StripHooks(const FilmstripTrackFacts& facts, const std::string& row_path,
                          const ThumbnailStripCall& call) {
    FilmstripHooks hooks;
    hooks.pixel_aspect = EffectivePixelAspect;
    if (facts.track == 0) {
        // The viewer's decode leaves a failure's stand-in in the cache under
        // the row's path: the frame it says is missing.
        const RAMCache* cache = StripCache() ? StripCache()() : nullptr;
        if (cache != nullptr && !row_path.empty())
            hooks.unreadable = [cache, row_path, layer = facts.layer](int32_t frame) {
                bool placeholder = false;
                float scale = 1.0f;
                return cache->PeekFrame(FrameID(row_path, frame, layer), placeholder, scale) && placeholder;
            };
        hooks.push = [row_path](TimelineThumbnailRequest&& request) {
            AskRowFrameThumbnail(request.row_index, row_path, request.frame, request.movie != 0);
        };
    } else {
        const std::string first = ClipFileFirstPath(call.files_b);
        const std::string b_path = facts.is_movie ? facts.movie_path : first;
        hooks.item = [b_path] { return TrackBAsPlaylistItem(b_path); };
        hooks.push = [first](TimelineThumbnailRequest&& request) {
            AskTrackBFrameThumbnail(request.movie != 0 ? request.path : first, request.frame, request.movie != 0,
                                    std::move(request.item));
        };
    }
    return hooks;
}

int32_t DrawStrip(const MainLoopState& state, PlayerContext& context, const ThumbnailStripCall& call) {
    std::string row_path;
    FilmstripTrackFacts facts = call.track == 1 ? TrackBFacts(call) : TrackAFacts(context, row_path);
    facts.drop_pending = state.drop.pending.pending;
    FilmstripCall strip;
    strip.draw_list = call.draw_list;
    strip.x = call.strip_left;
    strip.width = call.strip_width;
    strip.top = call.top;
    strip.height = call.height;
    strip.visible_left = std::max(call.in_x, call.strip_left);
    strip.visible_right = std::min(call.out_x, call.strip_left + call.strip_width);
    strip.files_a = call.files_a;
    strip.files_b = call.files_b;
    TrackFilmstrip& kept = FilmstripOf(call.track);
    const int32_t available =
        DrawTimelineFilmstrip(context, facts, strip, kept.store, StripHooks(facts, row_path, call), &kept.drawn);
    kept.frame = ImGui::GetFrameCount();
    kept.rect[0] = strip.visible_left;
    kept.rect[1] = call.top;
    kept.rect[2] = strip.visible_right;
    kept.rect[3] = call.top + call.height;
    return available;
}

}  // namespace

void NoteThumbnailStripLayers(int32_t layer_a, int32_t layer_b) { ShownStripLayers() = StripLayers{layer_a, layer_b}; }

void NoteTimelineThumbnailAspect(int32_t track, float aspect) {
    if (aspect > 0.0f) FilmstripOf(track).measured_aspect.store(aspect);
}

void ConnectTrackStripCache(std::function<const RAMCache*()> cache) { StripCache() = std::move(cache); }

void ConnectTrackThumbnailStrips(const MainLoopState& state, TimelinePanelHooks& hooks) {
    hooks.thumbnail_strip = [&state](PlayerContext& context, const ThumbnailStripCall& call) {
        return DrawStrip(state, context, call);
    };
}

nlohmann::json TimelineThumbnailStripsJson() {
    nlohmann::json answer = nlohmann::json::object();
    for (const int32_t track : {0, 1}) {
        TrackFilmstrip& strip = FilmstripOf(track);
        size_t requested = 0;
        {
            std::lock_guard lock(strip.store.mutex);
            requested = strip.store.requested.size();
        }
        const FilmstripDrawn& drawn = strip.drawn;
        answer[track == 0 ? "a" : "b"] = {{"slots", drawn.cells},
                                          {"filled", drawn.good},
                                          {"shown", drawn.pictures},
                                          {"pictures", drawn.distinct},
                                          {"placeholders", drawn.placeholders},
                                          {"hatched", drawn.hatched},
                                          {"unreadable", drawn.unreadable},
                                          {"requests", drawn.requests},
                                          {"requested", requested},
                                          {"cell_w", drawn.cell_width},
                                          {"available", drawn.available},
                                          {"painted_right", drawn.painted_right},
                                          {"frame", strip.frame},
                                          {"rect", {strip.rect[0], strip.rect[1], strip.rect[2], strip.rect[3]}}};
    }
    return answer;
}
