// Smart RAM-Fit's tick over a playlist of 1,000 measured movies on a tick
// where nothing changed (the weighing and the change signature, no re-fit),
// and a tick that re-fits. Goal: the unchanged 1,000-row tick within 0.5 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/memory/ram_fit_tick.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_fit_state.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "media/readers/image_sequence.h"
#include "model/playlist_item.h"
#include "playlist/playlist_manager.h"

namespace {

void FillPlaylist(PlaylistManager& playlist, int32_t rows) {
    for (int32_t i = 0; i < rows; ++i) {
        PlaylistItem row;
        row.path = "/shots/sh" + std::to_string(i) + "/plate.mov";
        row.is_video = true;
        row.duration = 96;
        row.proxy_idx = i % 2 == 0 ? 0 : 4;
        StoreMeasuredClipSize(ClipPathKey(row.path), {1920, 1080});
        playlist.AppendRowAsIs(row);
    }
}

void RamFitTick(benchmark::State& state) {
    const bool refit = state.range(1) != 0;
    PlaylistManager playlist;
    FillPlaylist(playlist, static_cast<int32_t>(state.range(0)));
    RAMCache cache(1ull << 30, nullptr);
    RamFitTickInputs in;
    in.screen_path = "/shots/sh1/plate.mov";
    UpdateRamFit(playlist, &cache, in);
    for (auto _ : state) {
        if (refit) RequestRamFitRecompute();
        UpdateRamFit(playlist, &cache, in);
    }
    benchmark::DoNotOptimize(ReadRamFit().plan.total);
}

BENCHMARK(RamFitTick)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
