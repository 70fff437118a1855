// The main loop's per-tick upkeep on a tick where nothing changed: the clip
// keep plan (asked, not rebuilt), the RAM cache's hints from it and the
// pipeline-request upkeep, for a playlist of 10 and of 1,000 picture
// sequences. Goal: the 1,000-row tick within 1.2 times the 10-row one (the
// per-row work is done once a build, not every tick). Beside it, for the
// figure alone, the keep plan rebuilt on every tick (the playlist's
// generation moved) for 1,000 movie rows, as in the turn a playlist loads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/loop/tick_upkeep.h"
#include "media/cache/ram_cache.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"
#include "review/notes/earlier_notes_store.h"
#include "versions/pending_version_requests.h"

namespace {

// `rows` rows of 48 frames, each path made from its row number.
void AddRows(PlaylistManager& playlist, int32_t rows, bool video, const std::function<std::string(int32_t)>& path_of) {
    for (int32_t i = 0; i < rows; ++i) {
        PlaylistItem row;
        row.path = path_of(i);
        row.is_video = video;
        row.duration = 48;
        playlist.AppendRowAsIs(row);
    }
}

void UnchangedTick(benchmark::State& state) {
    PlaylistManager playlist;
    AddRows(playlist, static_cast<int32_t>(state.range(0)), false,
            [](int32_t i) { return "/shots/sh" + std::to_string(i) + "/plate.0001.exr"; });
    MainLoopState loop;
    loop.playing = true;
    ClipFacts facts;
    facts.cache_path_a = "/shots/sh0/plate.0001.exr";
    facts.playable_count = 48;
    RAMCache cache(64ull << 20, nullptr);
    TickUpkeepState upkeep;
    PendingMediaRequests requests;
    earlier_notes::EarlierNotesStore notes;
    RecordMediaRequest(requests, "v1", 0, 0.0, "");
    double now = 1.0;
    for (auto _ : state) {
        RefreshClipKeepPlan(loop, playlist, 0, false, facts);
        SetRamCacheHints(loop, facts, CacheHintInputs{}, cache);
        TickUpkeep(upkeep, 1, now, requests, notes);
        now += 1.0 / 60.0;
        benchmark::DoNotOptimize(facts.preload.warm.data());
    }
    state.counters["builds"] = static_cast<double>(facts.preload.generation);
}

void KeepPlanRebuild(benchmark::State& state) {
    PlaylistManager playlist;
    AddRows(playlist, static_cast<int32_t>(state.range(0)), true,
            [](int32_t i) { return "/shots/reel/sh" + std::to_string(i) + "_v001.mp4"; });
    MainLoopState loop;
    ClipFacts facts;
    facts.cache_path_a = "/shots/reel/sh0_v001.mp4";
    for (auto _ : state) {
        BumpPlaylistGeneration(playlist);
        RefreshClipKeepPlan(loop, playlist, 0, true, facts);
        benchmark::DoNotOptimize(facts.preload.cache_paths.get());
    }
}

}  // namespace

BENCHMARK(UnchangedTick)->Name("loop_upkeep/unchanged_tick")->Arg(10)->Arg(1000);
BENCHMARK(KeepPlanRebuild)->Name("loop_upkeep/keep_plan_rebuild")->Arg(1000)->Unit(benchmark::kMicrosecond);
