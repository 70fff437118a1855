#include "app/startup/player_services_start_up.h"
#include "app/contact_sheet/cells/contact_sheet_cell_pool.h"
#include "app/contact_sheet/cells/contact_sheet_cells.h"
#include "foundation/paths.h"
#include "media/decode/fills/intra_fill.h"
#include "platform/path_rules.h"
#include "platform/port_listener.h"
#include "platform/socket_peer_owner.h"
#include "viewer/viewer_notice.h"
#include "playlist/add_media_rows_hooks.h"
#include "settings/role_memory.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <future>
#include <system_error>

#include "app/windows/about_windows.h"
#include "app/thumbnails/thumbnail_pregeneration_start.h"
#include "app/close/bounded_join.h"
#include "app/windows/crash_report_offer.h"
#include "app/startup/update_check_start.h"
#include "maintenance/update_restart.h"
#include "app/startup/service_hooks.h"
#include "app/launch/resume_offer_standing.h"
#include "app/startup/session_keeping.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/running_flag.h"
#include "media/decode/tracks/track_movie_state.h"
#include "platform/main_thread.h"
#include "playback/track_b/track_b_loading_state.h"
#include "model/frame_id.h"
#include "app/media_panel/row_cards.h"
#include "app/thumbnails/thumbnail_regrade_worker.h"
#include "model/playlist_item.h"
#include "media/cache/disk_cache.h"
#include "media/cache/memory_budget.h"
#include "media/cache/memory_pool.h"
#include "media/cache/ram_cache.h"
#include "media/decode/film_threads/film_thread.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/readers/sequence_watcher.h"
#include "platform/audio_device.h"
#include "platform/threads.h"
#include "platform/worker_pool.h"
#include "playback/audio/playback_audio.h"
#include "playback/audio/playback_audio_device.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/timeline_thumbnail_worker.h"
#include "settings/playback_history_writer.h"
#include "settings/preference_store.h"
#include "settings/previous_session.h"
#include "settings/session_config.h"
#include "settings/unclosed_run_autosave.h"
#include "viewer/viewer_draw_state.h"
#include "viewer/viewer_notice.h"

namespace {

constexpr uint64_t kFramePoolBytes = 0x80000000ull;  // 2 GiB
// The wait before each retry of a taken automation port, by retries made.
constexpr std::array<std::chrono::milliseconds, 4> kIpcRetryDelays{
    std::chrono::milliseconds(250), std::chrono::milliseconds(500), std::chrono::milliseconds(1000),
    std::chrono::milliseconds(2000)};

void CreateFrameMemory(PlayerServicesOwner& owner) {
    DetectMachineRam();
    owner.pool = std::make_unique<MemoryPool>(kFramePoolBytes);
    owner.disk_cache = std::make_unique<DiskCache>();
    owner.ram_cache = std::make_unique<RAMCache>(StartupRamCacheLimit(), owner.pool.get());
    owner.ram_cache->SetDiskCache(owner.disk_cache.get());
    FilmThreads().ram_cache.store(owner.ram_cache.get());
    FilmThreads().disk_cache.store(owner.disk_cache.get());
}

void FillServices(PlayerServicesOwner& owner) {
    owner.services.playlist = &Playlist();
    owner.services.ram_cache = owner.ram_cache.get();
    owner.services.pool = owner.pool.get();
    owner.services.disk_cache = owner.disk_cache.get();
    owner.services.ipc = &owner.ipc;
}

void StartDecodeWorkers(PlayerServicesOwner& owner, int32_t requested) {
    const int32_t count =
        requested > 0 ? requested : DecodePoolSize(static_cast<int32_t>(std::thread::hardware_concurrency()));
    DecodeWorkerEnvironment environment;
    environment.running = &RunningFlag();
    environment.pool = owner.pool.get();
    environment.ram_cache = owner.ram_cache.get();
    environment.disk_cache = owner.disk_cache.get();
    owner.decode_workers.Start(environment, count);
    owner.facts.decode_worker_count = count;
}

void StartFilmThreads(PlayerServicesOwner& owner) {
    PublishThreadPreferences();
    owner.film_a = StartFilmThread(FilmThreads(), 0, owner.pool.get());
    owner.film_b = StartFilmThread(FilmThreads(), kFilmTrackB, owner.pool.get());
}

// Row cards: after the decode threads, so a card can come from their frames.
void StartRowThumbnails(PlayerServicesOwner& owner) {
    owner.row_thumbnails = std::make_unique<RowThumbnailWorker>(Playlist(), owner.ram_cache.get(),
                                                                RowCardWorkerHooks(owner.outlets.playing));
    owner.row_thumbnails->Start(RunningFlag());
    SetRowThumbnailWorker(owner.row_thumbnails.get());
}

// The frames asked for alone. Track B's asks carry the strips' generation of
// B, so the strip pre-generator is made here, to start later in its turn.
void StartTimelineThumbnails(PlayerServicesOwner& owner) {
    owner.strips = std::make_unique<StripPreGenerator>(Playlist(), RowCardWorkerHooks(owner.outlets.playing),
                                                       owner.ram_cache.get());
    owner.timeline_thumbnails =
        std::make_unique<TimelineThumbnailWorker>(Playlist(), RowCardWorkerHooks(owner.outlets.playing),
                                                  [strips = owner.strips.get()] { return strips->TrackBGeneration(); });
    owner.timeline_thumbnails->Start(RunningFlag());
    SetTimelineThumbnailWorker(owner.timeline_thumbnails.get());
}

// Re-grades grade as the row cards and strips were graded.
void StartRegrades(PlayerServicesOwner& owner) {
    owner.regrade = std::make_unique<ThumbnailRegradeWorker>(
        RegradeGenerations(),
        [grade = RowCardWorkerHooks(owner.outlets.playing).grade](
            std::vector<float> pixels, int32_t& width, int32_t& height, const PlaylistItem& item,
            std::vector<uint8_t>& out) { return grade(std::move(pixels), width, height, item, true, out); });
    owner.regrade->Start(RunningFlag());
    SetThumbnailRegradeWorker(owner.regrade.get());
}

// Its workers wait on their condition until a sheet hands them cells; each
// plan keeps their decoders' bound current.
void StartContactSheetWorkers() { StartContactSheetPool(ContactSheetPictureBudgetNow()); }

// Not a pool job: the close joins it within its bound on the film threads' timed join.
void StartSequenceWatcher(PlayerServicesOwner& owner) { owner.sequence_watcher = std::thread(SequenceWatcherThread); }

void StartStripPreGeneration(PlayerServicesOwner& owner) {
    owner.strips->Start(RunningFlag());
    SetStripPreGenerator(owner.strips.get());
    TrackBLoadingHooks track_b;
    track_b.set_grade_input_space = [](int track, int32_t input_space) {
        ViewerDrawState& viewer = MainViewerDrawState();
        (track == 1 ? viewer.grade_b : viewer.grade_a).input_space = input_space;
    };
    track_b.start_movie_thumbnails = StartTrackBThumbnails;
    SetTrackBLoadingHooks(std::move(track_b));
}

void StartAutoSave(PlayerServicesOwner& owner) {
    AutoSaveHooks hooks = DefaultAutoSaveHooks();
    hooks.notice = ShowViewerNotice;
    owner.autosave.Start(Playlist(), RunningFlag(), std::move(hooks));
}

// The workers in kPlayerThreadStartOrder's order.
void StartWorkerThreads(PlayerServicesOwner& owner, int32_t decode_workers) {
    SetCurrentThreadName("qj-main");
    StartDecodeWorkers(owner, decode_workers);
    StartFilmThreads(owner);
    StartRowThumbnails(owner);
    StartTimelineThumbnails(owner);
    StartRegrades(owner);
    StartContactSheetWorkers();
    StartSequenceWatcher(owner);
    StartStripPreGeneration(owner);
    StartPlaybackHistory();
    StartAutoSave(owner);
}

// Without a device the player runs silent; nothing else depends on it.
// Finding no sound card takes about a tenth of a second, which the first
// picture does not wait for: the device opens on a thread of its own and the
// tick takes it once opened (TakeOpenedSoundDevice).
// The opener is never destroyed, so no static's end waits on a sound server;
// the close takes the device from the future (CloseAudioDevice).
void OpenAudio(PlayerServicesOwner& owner) {
    static WorkerPool* const opener = new WorkerPool({.thread_name = "qj-audio-open"});
    DOVRANE_MAIN_THREAD_STATIC(opener);
    owner.audio_opening =
        RunForResult(*opener, [] { return OpenPlaybackAudioDevice(PlaybackAudioShared(), DebugLogSink()); });
}

void KeepLaunchFacts(PlayerServicesOwner& owner, const LaunchOptions& launch) {
    owner.facts.launch_files = UniquePathsByKey(launch.files, kPathKeysFoldCase);
    owner.facts.singleshot_child = launch.singleshot_child;
    owner.facts.fullscreen_test = launch.fullscreen_test;
    owner.facts.automation_port_given = launch.automation_port_given;
    owner.facts.review_dir = launch.review_dir;
}

void StartAutomation(PlayerServicesOwner& owner, const LaunchOptions& launch) {
    if (!StartsAutomationServer(launch.singleshot_child, launch.automation_port_given)) return;
    const auto port = static_cast<uint16_t>(launch.automation_port);
    std::string error;
    if (StartIpcServer(owner.ipc, port, error)) {
        WriteDebugLog("[IPC] listening on 127.0.0.1:" + std::to_string(port));
        return;
    }
    owner.ipc_retry = IpcStartRetry{true, port, 0, std::chrono::steady_clock::now() + kIpcRetryDelays[0]};
    WriteDebugLog("[IPC] port " + std::to_string(port) +
                  " is taken (a player closing may still hold it): tried again for ~4 s (" + error + ")");
}

// The settings, read once before the window opened: the RAM limit and the
// spill store follow them.
void ApplyLoadedSettings(PlayerServicesOwner& owner) {
    // A review the last close left unpublished is reminded of by Finish Review's first tick.
    PreferenceValues& preferences = Preferences();
    const int32_t largest = std::max(1, HardCeilingGiB());
    preferences.ram_limit_gb =
        std::clamp(DefaultRamLimitGb(preferences.ram_limit_gb, preferences.ram_limit_chosen, largest), 1, largest);
    UpdateRamCacheLimit(*owner.ram_cache, false);
    ApplyDiskCachePreferences(*owner.disk_cache);
    if (owner.disk_cache->IsEnabled() && owner.disk_cache->ClearsOnExit()) owner.disk_cache->RemoveStoreFiles();
}

std::function<void(int32_t)> RowLoader(MainLoopState& state, const PlayerStartOptions& options) {
    if (options.load_row) return options.load_row;
    return [&state](int32_t row) {
        SetCurrentRowIndex(row);
        state.switch_state = 2;
        state.awaiting_first_picture = true;
    };
}

// A launch with files plays when start_playback_on_open is on and a clip
// was loaded; the media switch keeps it playing through its reset.
void OpenFirstPlaylistInto(PlayerServicesOwner& owner, MainLoopState& state, const PlayerStartOptions& options) {
    state.current_frame = 0;
    state.playing = false;
    FirstPlaylistInputs inputs;
    inputs.launch_files = owner.facts.launch_files;
    inputs.singleshot_child = owner.facts.singleshot_child;
    inputs.startup_behavior = Preferences().startup_behavior;
    // A player its own update restarted reopens the session without asking.
    inputs.reopened_after_update = !inputs.singleshot_child && HasLastSessionPlaylist() && ReopenedAfterUpdate();
    inputs.load_row = owner.context.load_row;
    inputs.drop_folder = options.drop_folder;
    if (!inputs.singleshot_child) KeepAutosaveOfUnclosedRun(Playlist().autosave_path, PreviousSessionPlaylistPath());
    owner.facts.first_playlist = OpenFirstPlaylist(Playlist(), inputs);
    KeepResumeOffer(owner.facts.first_playlist.restore_offer_pending);

    const bool loaded = owner.facts.first_playlist.first_row_loaded;
    owner.facts.play_after_switch = loaded && Preferences().start_playback_on_open;
    state.playing = owner.facts.play_after_switch;
    if (loaded && options.launch.start_frame >= 0) {
        state.current_frame = options.launch.start_frame;
        FilmTrackShared& track_a = FilmThreads().Track(0);
        track_a.seek_target.store(options.launch.start_frame);
        track_a.seek_requested.store(true);
    }
}

void FillPlayerContext(PlayerServicesOwner& owner, MainLoopState& state, const PlayerStartOptions& options) {
    PlayerContext& context = owner.context;
    context.current_frame = &state.current_frame;
    context.playing = &state.playing;
    context.ram_cache = owner.ram_cache.get();
    context.pool = owner.pool.get();
    context.load_row = RowLoader(state, options);
}

// A script would otherwise go on driving the player that holds the port:
// the user hears of it on standard error and in the window.
std::string PortHolderText(uint16_t port) {
    const std::optional<PortListener> holder = ListenerOfTcpPort(port);
    if (!holder) return "another program";
    if (holder->process_id > 0) return holder->program + " (process " + std::to_string(holder->process_id) + ")";
    return holder->account == ThisAccount() ? "another program" : "a program of another account";
}

// A user who named the port already needs another one, not the option.
void TellPortTaken(uint16_t port, bool port_given) {
    const std::string text = "The automation port " + std::to_string(port) + " is held by " + PortHolderText(port) +
                             ": this player runs without its automation channel. " +
                             (port_given ? "Start it with --ipc-port naming another port."
                                         : "Start it with --ipc-port to choose another port.");
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    ShowViewerNotice(text);
}

}  // namespace

PlayerServicesOwner::PlayerServicesOwner() = default;

PlayerServicesOwner::~PlayerServicesOwner() {
    if (started) StopPlayerServices(*this);
}

void PublishThreadPreferences() {
    PublishFilmPreferences(Preferences(), FilmThreads().preferences);
    PublishDecodeSettings(Preferences());
}

bool StartPlayerServices(PlayerServicesOwner& owner, MainLoopState& state, const PlayerStartOptions& options,
                         std::string& error) {
    owner.started = true;
    RunningFlag().store(true);
    try {
        CreateFrameMemory(owner);
        FillServices(owner);
        InstallServiceHooks(Playlist(), owner.ram_cache.get());
        StartWorkerThreads(owner, options.decode_workers);
    } catch (const std::system_error& failure) {
        error = std::string("A worker thread of the player could not be started: ") + failure.what() +
                ". Close other programs to free system resources and start the player again.";
        WriteDebugLog("[Startup] " + error);
        return false;
    }
    // The playhead reaches the audio callback and the film threads, with or without a device.
    ConnectPlaybackOutlets(owner.outlets, PlaybackAudioShared(), &FilmThreads());
    if (options.open_audio) OpenAudio(owner);
    KeepLaunchFacts(owner, options.launch);
    StartAutomation(owner, options.launch);
    ApplyLoadedSettings(owner);
    PublishThreadPreferences();
    StartUpdateCheckAtLaunch(owner.facts.automation_port_given);
    OpenWhatsNewOnNewVersion(owner.facts.automation_port_given);
    owner.facts.crash_report_offered = OfferCrashReport();
    FillPlayerContext(owner, state, options);
    OpenFirstPlaylistInto(owner, state, options);
    if (options.wake_callback) MainLoopWakeCallbackSlot()->exchange(options.wake_callback);
    return true;
}

void TickIpcStartRetry(PlayerServicesOwner& owner, std::chrono::steady_clock::time_point now) {
    IpcStartRetry& retry = owner.ipc_retry;
    if (!retry.armed || now < retry.next_try_at) return;
    std::string error;
    ++retry.retries;
    if (StartIpcServer(owner.ipc, retry.port, error)) {
        retry.armed = false;
        WriteDebugLog("[IPC] listening on 127.0.0.1:" + std::to_string(retry.port) + " (try " +
                      std::to_string(retry.retries) + ")");
        return;
    }
    if (static_cast<std::size_t>(retry.retries) >= kIpcRetryDelays.size()) {
        retry.armed = false;
        WriteDebugLog("[IPC] port " + std::to_string(retry.port) +
                      " still taken after ~4 s: this player runs without IPC (start it with --ipc-port to choose "
                      "another) (" +
                      error + ")");
        TellPortTaken(retry.port, owner.facts.automation_port_given);
        return;
    }
    retry.next_try_at = now + kIpcRetryDelays[static_cast<std::size_t>(retry.retries)];
}

void StopAutomationServer(PlayerServicesOwner& owner) {
    owner.ipc_retry.armed = false;
    owner.ipc.Stop();
}

void ClearRunningFlag() {
    RunningFlag().store(false);
    TrackMovies().WakeWaiters();  // a film thread with no movie sleeps until its track changes
}

bool JoinFilmThreads(PlayerServicesOwner& owner, std::chrono::milliseconds limit) {
    const bool a = JoinWithin(owner.film_a, limit, "qj-video-a");
    const bool b = JoinWithin(owner.film_b, limit, "qj-video-b");
    if (!a || !b) owner.workers_left_behind = true;
    return a && b;
}

bool JoinSequenceWatcher(PlayerServicesOwner& owner, std::chrono::milliseconds limit) {
    if (JoinWithin(owner.sequence_watcher, limit, "qj-seq-watch")) return true;
    owner.workers_left_behind = true;
    return false;
}

void StopDecodeWorkers(PlayerServicesOwner& owner) { owner.decode_workers.Stop(); }

void StopRowThumbnails(PlayerServicesOwner& owner) {
    SetRowThumbnailWorker(nullptr);
    if (owner.row_thumbnails) owner.row_thumbnails->Stop();
    owner.row_thumbnails.reset();
    SetThumbnailRegradeWorker(nullptr);
    if (owner.regrade) owner.regrade->Stop();
    owner.regrade.reset();
    // It reads the strips' generation of track B: it ends before they go.
    SetTimelineThumbnailWorker(nullptr);
    if (owner.timeline_thumbnails) owner.timeline_thumbnails->Stop();
    owner.timeline_thumbnails.reset();
    SetStripPreGenerator(nullptr);
    SetTrackBLoadingHooks({});
    if (owner.strips) owner.strips->Stop();
    owner.strips.reset();
    // Its workers read cached frames: they end before the frame memory goes.
    StopContactSheetPool();
}

void StopAutoSave(PlayerServicesOwner& owner) { owner.autosave.Stop(); }

void CloseAudioDevice(PlayerServicesOwner& owner) {
    if (owner.audio_opening.valid()) owner.audio = owner.audio_opening.get();
    if (owner.audio) owner.audio->Stop();
    owner.audio.reset();
    owner.facts.audio_device_open = false;
    PlaybackAudioShared().PublishClock(nullptr, nullptr, nullptr, nullptr);
}

void CloseDiskCache(PlayerServicesOwner& owner) {
    if (!owner.disk_cache) return;
    CloseDiskCacheWithoutDraining(*owner.disk_cache);
    owner.disk_cache->ClearOnExitIfAsked();
}

void ReleaseFrameMemory(PlayerServicesOwner& owner) {
    // A thread left behind may still read these: they stay until the process ends.
    if (owner.workers_left_behind) {
        (void)owner.ram_cache.release();
        (void)owner.disk_cache.release();
        (void)owner.pool.release();
        return;
    }
    RemoveServiceHooks();
    FilmThreads().ram_cache.store(nullptr);
    FilmThreads().disk_cache.store(nullptr);
    owner.context.ram_cache = nullptr;
    owner.context.pool = nullptr;
    owner.services.ram_cache = nullptr;
    owner.services.disk_cache = nullptr;
    owner.services.pool = nullptr;
    // A movie fill still finishing its frame may hold the cache or the pool
    // it took before they were unhooked: those stay until the process ends.
    if (IntraFillsRunning() > 0) {
        (void)owner.ram_cache.release();
        (void)owner.disk_cache.release();
        (void)owner.pool.release();
        return;
    }
    owner.ram_cache.reset();
    owner.disk_cache.reset();
    owner.pool.reset();
}

void StopPlayerServices(PlayerServicesOwner& owner) {
    StopAutomationServer(owner);
    ClearRunningFlag();
    JoinFilmThreads(owner, kFilmThreadJoinLimit);
    JoinSequenceWatcher(owner, kSequenceWatcherJoinLimit);
    StopRowThumbnails(owner);
    StopDecodeWorkers(owner);
    StopPlaybackHistory();
    StopAutoSave(owner);
    CloseAudioDevice(owner);
    CloseDiskCache(owner);
    ReleaseFrameMemory(owner);
    owner.started = false;
}
