#pragma once
// The record that owns every object of the run (frame memory, caches, worker
// threads, the sound device, the automation server). The start-up fills it
// and the close takes it apart (app/startup/player_services_start_up.h).
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <thread>

#include "app/shared_state/startup_facts.h"
#include "app/shared_state/main_loop_state.h"  // PlayerServices
#include "app/thumbnails/thumbnail_regrade_worker.h"
#include "automation/automation_server.h"
#include "playback/transport/playback_outlets.h"
#include "playback/panels/player_context.h"
#include "media/decode/decode_workers/decode_workers.h"
#include "playlist/autosave_thread.h"
#include "playlist/row_thumbnail_worker.h"
#include "playlist/strip_pregeneration.h"
#include "playlist/timeline_thumbnail_worker.h"

class AudioDevice;

// The automation port was taken at start: tried again every 0.25 s for ~4 s.
struct IpcStartRetry {
    bool armed = false;
    uint16_t port = 0;
    int32_t retries = 0;  // tries made after the one at start-up
    std::chrono::steady_clock::time_point next_try_at{};
};

// Owns every object of the run; PlayerServices and PlayerContext point into it.
struct PlayerServicesOwner {
    PlayerServicesOwner();
    ~PlayerServicesOwner();  // StopPlayerServices when still started
    PlayerServicesOwner(const PlayerServicesOwner&) = delete;
    PlayerServicesOwner& operator=(const PlayerServicesOwner&) = delete;

    std::unique_ptr<MemoryPool> pool;
    std::unique_ptr<DiskCache> disk_cache;
    std::unique_ptr<RAMCache> ram_cache;
    DecodeThreads decode_workers;
    std::thread film_a;
    std::thread film_b;
    std::thread sequence_watcher;  // "qj-seq-watch"
    AutoSaveThread autosave;
    std::unique_ptr<RowThumbnailWorker> row_thumbnails;            // "qj-thumb-list"
    std::unique_ptr<TimelineThumbnailWorker> timeline_thumbnails;  // "qj-thumb-timeln"
    std::unique_ptr<StripPreGenerator> strips;                     // "qj-pregen" and its pool
    std::unique_ptr<ThumbnailRegradeWorker> regrade;               // "qj-thumb-regrad"
    IpcServer ipc;
    IpcStartRetry ipc_retry;
    std::unique_ptr<AudioDevice> audio;
    // The sound device while its own thread opens it: the tick takes it into `audio`.
    std::future<std::unique_ptr<AudioDevice>> audio_opening;
    PlaybackOutlets outlets;  // the playhead as the audio callback and film threads see it

    PlayerServices services;
    PlayerContext context;
    StartupFacts facts;
    bool started = false;
    bool workers_left_behind = false;  // a bounded join overran
};
