#include "app/playback/shown_clips_wiring.h"

#include <imgui.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "app/loop/player_loop.h"
#include "app/memory/ram_fit_tick.h"
#include "app/playback/shown_clips.h"
#include "app/preload/slow_decode_tick.h"
#include "app/layout/main_window_panels.h"
#include "foundation/debug_log.h"
#include "media/cache/frame_memory_refusal.h"
#include "media/cache/memory_accounts.h"
#include "media/cache/playing_memory_line.h"
#include "media/cache/ram_cache.h"
#include "media/gpu/vram_budget.h"
#include "media/cache/ram_fit_state.h"
#include "media/cache/screen_fit.h"
#include "ui/layout/full_screen.h"
#include "viewer/viewer_draw_state.h"
#include "media/decode/clip_measure_tables.h"
#include "media/decode/track_movie_state.h"
#include "playback/clip_file_list.h"
#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "settings/interface_state_store.h"
#include "settings/preference_store.h"

namespace {

struct ShownClipsStep {
    ShownClipWatch watch;
    ShownClipHooks hooks;
};

ShownClipsStep& Step() {
    static ShownClipsStep step;
    return step;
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
    WriteDebugLog(FormatPlayingMemoryLine(figures));
}

}  // namespace

void ConnectShownClips(PlayerLoop& loop) {
    ShownClipHooks& hooks = Step().hooks;
    hooks.read_clips = ReadShownClips;
    hooks.ram_fit = [&loop] { UpdateRamFit(Playlist(), loop.owner.ram_cache.get(), RamFitInputsOf(loop, ReadShownClips())); };
    static float apply_scale = 0.0f;
    hooks.take_ram_fit_apply_request = [] { return TakeRamFitApply(apply_scale); };
    hooks.apply_ram_fit_scale = [&loop] { ApplyRamFitTier(Playlist(), loop.owner.ram_cache.get(), apply_scale); };
    hooks.slow_decode_tier = [] { return Preferences().slow_decode_tier; };
    hooks.forget_clip_proxy_limits = ForgetClipProxyLimits;
    hooks.slow_decode_control = [&loop](bool playing, const std::string& source_a) {
        SlowDecodeTickInputs in;
        in.playing = playing;
        in.screen_path = source_a;
        in.track_b_key = loop.facts.key_path_b;
        in.compare = loop.state.ab_compare_on;
        in.fps = loop.clock.fps;
        in.hardware_decode = Preferences().hardware_decode_enabled;
        in.current_row = CurrentRowIndex();
        UpdateSlowDecode(in);
    };
}

void RunShownClipsStep(PlayerLoop& loop) {
    ShownClipsStep& step = Step();
    WatchShownClips(loop.state, step.watch, nullptr, step.hooks);
    LogPlayingMemory(loop);
}

void PublishViewerBoxForFit(const PlayerLoop& loop) {
    const ImVec2 size = ImGui::GetWindowSize();
    const ImVec2 pixels = ImGui::GetIO().DisplayFramebufferScale;
    ScreenViewFacts facts;
    facts.viewer_width = static_cast<int32_t>(size.x * pixels.x);
    facts.viewer_height = static_cast<int32_t>(size.y * pixels.y);
    facts.fullscreen = WindowFullScreen().on;
    facts.zoom = loop.picture.published_zoom.load();  // 0 in Zoom Fit
    facts.quarter_turn = MainViewerDrawState().rotation % 2 != 0;
    const MeasuredClipSize monitor = DisplayBox();
    facts.monitor_width = monitor.width;
    facts.monitor_height = monitor.height;
    facts.scopes_open = InterfaceState().scopes.open;
    facts.shown_frame_scale = loop.shown.shown_decode_scale.load();
    PublishScreenViewFacts(facts);
}
