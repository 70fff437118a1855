#include "app/loop/wiring/shown_clips_wiring.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "app/loop/player_loop/player_loop.h"
#include "app/memory/ram_fit_tick.h"
#include "app/playback/shown_clips.h"
#include "app/preload/slow_decode_tick.h"
#include "app/shared_state/track_load_state.h"
#include "foundation/debug_log.h"
#include "media/cache/proxy_fit.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/proxies/clip_measure_viewer.h"
#include "media/decode/proxies/clip_proxy_scale_limit.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/decode_workers/decode_workers_tracks.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/cache/frame_memory_refusal.h"
#include "media/cache/memory_accounts.h"
#include "media/cache/playing_memory_line.h"
#include "media/cache/ram_cache.h"
#include "media/gpu/vram_budget.h"
#include "media/cache/ram_fit_state.h"
#include "media/cache/screen_fit.h"
#include "platform/main_thread.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/image_sequence.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "settings/interface_state_level.h"
#include "settings/interface_state_store.h"
#include "settings/preference_store.h"

namespace {

// Main thread only.
ShownClipWatch& Watch() {
    static ShownClipWatch watch;
    DOVRANE_MAIN_THREAD_STATIC(watch);
    return watch;
}

ShownClips ReadShownClips() {
    ShownClips clips;
    clips.movie_a = TrackMovies().MoviePath(0);
    clips.movie_b = TrackMovies().MoviePath(1);
    const ClipFileList& a = TrackClipFiles(0);
    const ClipFileList& b = TrackClipFiles(1);
    clips.file_count_a = a.Count();
    clips.file_count_b = b.Count();
    if (clips.movie_a.empty()) clips.first_file_a = a.FirstPath();
    if (clips.movie_b.empty()) clips.first_file_b = b.FirstPath();
    return clips;
}

RamFitTickInputs RamFitInputsOf(const PlayerLoop& loop, const ShownClips& clips) {
    RamFitTickInputs in;
    in.screen_path = TrackSourceText(clips.movie_a, clips.first_file_a);
    in.track_b_path = TrackSourceText(clips.movie_b, clips.first_file_b);
    in.track_b_key = in.track_b_path.empty() ? std::string() : loop.facts.key_path_b;
    in.track_b_movie = !clips.movie_b.empty();
    // A movie's frames are held with the alpha its decoder found, and weigh that much more.
    in.track_b_alpha = in.track_b_movie && FilmThreads().Track(kFilmTrackB).has_alpha.load();
    in.screen_alpha = !clips.movie_a.empty() && FilmThreads().Track(kFilmTrackA).has_alpha.load();
    in.track_b_frames = in.track_b_movie ? loop.facts.frame_count_b : static_cast<int32_t>(clips.file_count_b);
    in.compare = loop.state.ab_compare_on;
    in.playing = loop.state.playing;
    in.reverse = loop.state.reverse;
    in.frame = loop.state.current_frame;
    in.playback_fps_preset = loop.media.fps_preset_index;
    in.playback_custom_fps = loop.media.custom_fps;
    in.scopes_open = InterfaceState().scopes.open;
    return in;
}

// Every 30 s while playing, the memory figures in one log line.
void LogPlayingMemory(const PlayerLoop& loop) {
    static double last = -1.0;
    DOVRANE_MAIN_THREAD_STATIC(last);
    const RAMCache* cache = loop.owner.ram_cache.get();
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (cache == nullptr || !PlayingMemoryLineDue(loop.state.playing, now, last)) return;
    PlayingMemoryFigures figures;
    figures.cache_used = cache->UsedBytes();
    figures.cache_limit = cache->Limit();
    figures.shortage_cap = cache->ShortageCap();
    figures.process_private = MemoryStatusJson().value("process_private_bytes", uint64_t{0});
    figures.system = ReadSystemMemory();
    const VramBudgetFigures vram = ReadVramBudgetFigures();
    figures.vram_usage = vram.process_usage;
    figures.vram_budget = vram.process_budget;
    figures.refused_allocations = FrameMemoryRefusalCount();
    WriteInfoLog(FormatPlayingMemoryLine(figures));
}

// A new clip on track B starts from nothing known of it, then from the
// record kept of it when it was open before.
void ResetTrackBFacts(const std::string& source) {
    TrackLoadState& loads = TrackLoads();
    loads.flags_b.Clear();
    loads.metadata_loaded_b.store(false);
    loads.active_layer_b.store(0);
    DecodeTracks().b.first_frame_decoded.store(0);
    DecodeOptions record;
    if (source.empty() || !ClipRecords().Get(source, record)) return;
    loads.flags_b.TakeFrom(record);
    loads.metadata_loaded_b.store(true);
}

// The Essential level hides the tiers: the automatic one is in force there.
int32_t ProxyTierInForce() {
    if (IsEssentialInterface()) return kAutomaticProxyTier;
    const ShownClips clips = ReadShownClips();
    return ClipProxyTier(TrackSourceText(clips.movie_a, clips.first_file_a));
}

AutoDecodeScale AutoScaleOfShownClips() {
    const ShownClips clips = ReadShownClips();
    AutoDecodeScale answer;
    float scale = 0.0f;
    bool pending = false;
    if (ViewerProxyScale(TrackSourceText(clips.movie_a, clips.first_file_a), !clips.movie_a.empty(),
                         TrackSourceText(clips.movie_b, clips.first_file_b), !clips.movie_b.empty(), scale, pending)) {
        answer.scale = scale;
    }
    // A clip still being measured is looked at again on the next tick.
    answer.clip_changed = pending;
    return answer;
}

// A movie's stored scale limit, else the scale in effect; a movie without a
// stored limit has no known scale.
std::optional<float> ClipDecodeScaleOf(int32_t track) {
    const ShownClips clips = ReadShownClips();
    const std::string& movie = track == 0 ? clips.movie_a : clips.movie_b;
    if (movie.empty()) return PlaybackProxyScale().load();
    const float limit = ClipProxyScaleLimit(ClipPathKey(movie));
    if (limit > 0.0f && limit < 1.0f) return limit;
    return std::nullopt;
}

// The RAM-fit apply asked by the notice (taken once), then the fit itself.
void FitShownClipsToMemory(const PlayerLoop& loop, const ShownClips& clips) {
    float apply_scale = 0.0f;
    if (TakeRamFitApply(apply_scale)) ApplyRamFitTier(Playlist(), loop.owner.ram_cache.get(), apply_scale);
    UpdateRamFit(Playlist(), loop.owner.ram_cache.get(), RamFitInputsOf(loop, clips));
}

void ControlSlowDecode(const PlayerLoop& loop, const ShownClips& clips) {
    SlowDecodeTickInputs in;
    in.playing = loop.state.playing;
    in.screen_path = TrackSourceText(clips.movie_a, clips.first_file_a);
    in.track_b_key = loop.facts.key_path_b;
    in.compare = loop.state.ab_compare_on;
    in.fps = loop.clock.fps;
    in.hardware_decode = Preferences().hardware_decode_enabled;
    in.current_row = CurrentRowIndex();
    UpdateSlowDecode(in);
}

void ApplyAutoDecodeScale(ShownClipWatch& watch) {
    if (const std::optional<float> scale = TakeAutoDecodeScale(watch, AutoScaleOfShownClips()))
        PlaybackProxyScale().store(*scale);
}

// The decode scale in force: the tier's, or on the automatic tier the one
// computed for the shown clips, looked at again after the slow-decode control.
void ChooseDecodeScale(const PlayerLoop& loop, const ShownClips& clips, ShownClipWatch& watch) {
    const ProxyTierLook look = LookAtProxyTier(clips, watch, ProxyTierInForce(), Preferences().slow_decode_tier);
    if (look.tier_scale) PlaybackProxyScale().store(*look.tier_scale);
    if (look.forget_clip_proxy_limits) ForgetClipProxyLimits();
    if (look.publish_sequence_source_size) PublishSourcePictureSize(clips.first_file_a);
    if (look.clips_changed && look.automatic) ApplyAutoDecodeScale(watch);
    ControlSlowDecode(loop, clips);
    if (look.automatic) ApplyAutoDecodeScale(watch);
}

// Each track's cached runs at another scale are shed, then every pending
// request goes: both tracks fetch again at the new scale.
void Retier(PlayerLoop& loop, const ShownClips& clips, ShownClipWatch& watch) {
    const DecodeScaleChange change = NoteDecodeScale(loop.state, clips, watch, PlaybackProxyScale().load());
    if (!change.retier) return;
    RAMCache* cache = loop.owner.ram_cache.get();
    for (int32_t track = 0; track < 2; ++track) {
        if (!change.recompute_runs[track]) continue;
        const std::optional<float> known = ClipDecodeScaleOf(track);
        const std::string& key = track == 0 ? loop.facts.key_path_a : loop.facts.key_path_b;
        const int32_t frames = track == 0 ? loop.facts.frame_count_a : loop.facts.frame_count_b;
        if (known && cache != nullptr && !key.empty())
            cache->ShedOldTierFrames(key, *known, loop.state.current_frame, frames, loop.state.reverse);
    }
    FrameRequests().Drain(true);
}

}  // namespace

void ConnectShownClips(PlayerLoop& loop) {
    // The automatic scale counts track B only while it is compared.
    SetTrackBActiveQuery([&loop] { return loop.state.ab_compare_on; });
}

// The shown-clip steps of the tick head, in order: track B's source, the
// RAM-fit apply and fit, the decode scale and retiering. The view facts, the
// rows kept ready and the queued notices are published by their own steps.
void RunShownClipsStep(PlayerLoop& loop) {
    ShownClipWatch& watch = Watch();
    const ShownClips clips = ReadShownClips();
    if (const std::optional<std::string> source_b = TakeTrackBSourceChange(clips, watch)) ResetTrackBFacts(*source_b);
    FitShownClipsToMemory(loop, clips);
    ChooseDecodeScale(loop, clips, watch);
    Retier(loop, clips, watch);
    LogPlayingMemory(loop);
}
