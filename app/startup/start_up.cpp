#include "foundation/build_version.h"
#include "app/picture_colour/cdl_rows.h"
#include "app/colour_panel/colour_presets_live.h"
#include "app/startup/start_up.h"
#include "app/notes/dictation_step.h"
#include "app/session/relay/note_picture_relay.h"
#include "app/startup/player_services_start_up.h"
#include "dictation/dictation_control.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/review_export/review_report_commands.h"
#include "app/shared_state/main_loop_state.h"
#include "app/session/session_voice.h"
#include "app/session/session_wiring.h"
#include "app/tracker/tracker_wiring.h"
#include "app/close/unpublished_reminder.h"
#include "app/loop/player_loop_start.h"
#include "app/loop/main_loop_wait.h"
#include "app/picture_colour/ocio_view_pump.h"
#include "app/launch/launch_answer.h"
#include "app/launch/launch_options.h"
#include "app/startup/session_keeping.h"
#include "app/startup/library_set_up.h"
#include "app/close/shutdown_order.h"
#include "media/decode/fills/intra_fill.h"
#include "media/decode/decode_workers/original_frame_reads.h"
#include "app/startup/window_start_up.h"
#include "app/loop/wiring/memory_wiring.h"
#include "app/memory/gpu_upkeep.h"
#include "automation/automation_server.h"
#include "export/export_queue.h"
#include "export/proxy_transcodes.h"
#include "media/readers/preview_picture_loader.h"
#include "app/startup/export_grade.h"
#include "app/startup/first_playlist.h"
#include "export/headless_export.h"
#include "foundation/debug_log.h"
#include "maintenance/send_log_sender.h"
#include "foundation/main_loop_wake.h"
#include "foundation/owned_threads.h"
#include "foundation/profile_folder.h"
#include "foundation/running_flag.h"
#include "maintenance/crash_reports.h"
#include "app/launch/launch_handoff_steps.h"
#include "app/launch/single_shot_launcher.h"
#include "app/close/review_dir_close.h"
#include "online/review/online_review.h"
#include "online/stream/stream_companion.h"
#include "platform/main_thread.h"
#include "platform/system_memory.h"
#include "platform/files.h"
#include "platform/made_file_modes.h"
#include "foundation/toasts.h"
#include "playlist/current_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "maintenance/launch_handoff.h"
#include "platform/termination_signals.h"
#include "platform/threads.h"
#include "media/cache/compression_cache.h"
#include "app/preference_values/preference_values_live.h"
#include "app/loop/player_tick.h"
#include "media/gpu/gpu_decode_preferences.h"
#include "review/notes/note_images_beside.h"
#include "settings/playback_history_close.h"
#include "settings/playback_history_writer.h"
#include "settings/recent_lists.h"
#include "settings/window_placement_restore.h"
#include "settings/role_memory.h"
#include "online/stream/viewport_shm_writer.h"
#include "settings/session_config.h"
#include "playback/audio/audio_extract.h"
#include "playback/technical_check/technical_check.h"
#include "viewer/scopes_engine.h"
#include "settings/single_shot_home_config.h"
#include "tracker/tracker_controller.h"
#include "tracker/ui/publish_summary.h"
#include "ui/layout/panels_hidden_layout.h"
#include "ui/shell/dialog_close_guard.h"
#include "ui/shell/dialog_service.h"

namespace {

constexpr const char* kPlayerVersion = kBuildVersion;
constexpr const char* kNoProfileConsequence =
    "The player runs without a profile: nothing is saved in this run (settings, autosave, sign-ins, trackers).";
constexpr float kNoProfileNoticeSeconds = 15.0f;

// A launch with "--export" exports without a window and ends with the
// export's status; it takes no part in the single-instance hand-off.
bool WantsHeadlessExport(const std::vector<std::string>& arguments) { return GivesOption(arguments, "--export"); }

int RunHeadless(int argc, char** argv) {
    QuietMovieLibrary();
    const int status = RunHeadlessExport(argc, argv);
    FlushDebugLog();
    return status;
}

// The handler is on unless DOVRANEPLAYER_NO_CRASH_HANDLER says otherwise.
void InstallCrashHandlerWhenWanted() {
    if (!CrashHandlerWanted()) return;
    std::string folder, error;
    if (FindProfileFolder(folder, error)) InstallCrashHandler(folder, kPlayerVersion, FlushLogForCrash);
}

void LogProfileMigration() {
    const FolderMigrationReport& report = MigrateProfileOnce();
    if (!report.text.empty()) WriteInfoLog(report.text);
}

// The start line's tail: ", profile folder <path>", or the sentence that
// says why there is none.
std::string DescribeProfileFolder() {
    std::string folder, error;
    return FindProfileFolder(folder, error) ? ", profile folder " + folder : ". " + error;
}

// A player without a profile runs on and keeps nothing: the window says so
// for longer than a usual notice, as it is said once, while the start still draws.
void SayWhenNoProfile() {
    std::string folder, error;
    if (FindProfileFolder(folder, error)) return;
    const std::string text = error + " " + kNoProfileConsequence;
    WriteErrorLog("[Profile] " + text);
    Toasts().Push(text, kToastFailureColour, ToastClockSeconds(), kNoProfileNoticeSeconds);
}

void LoadSettingsAndLists() {
    LoadRecentLists();
    LoadPlaybackHistoryAtStart();  // its writer starts with the other workers
    InstallGpuDecodePreferences();
    InstallSessionKeepingHooks();
    InstallOcioPreferenceEffects();
    InstallDictationPreferenceEffect();
    CapturePreferenceDefaults();
    LoadSessionConfig();
}

void LogLaunchFiles(const std::vector<std::string>& files) {
    for (const std::string& file : files) WriteInfoLog("[Startup] launch file: " + file);
}

// The loop of this run; made by the services step, taken apart by the shutdown.
std::unique_ptr<PlayerLoop>& RunningLoop() {
    static std::unique_ptr<PlayerLoop> loop;
    DOVRANE_MAIN_THREAD_STATIC(loop);
    return loop;
}

void StartLoopServices(const LaunchOptions& options, const MainWindow& window, MainLoopState& state,
                       PlayerServices& services) {
    RunningLoop() = std::make_unique<PlayerLoop>(state, window.window);
    SetNativeDialogPlayerWindow(window.window);
    std::string error;
    if (!StartPlayerLoop(*RunningLoop(), options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        state.quit = true;
    }
    services = RunningLoop()->owner.services;
}

// SIGTERM or SIGINT wakes the loop, which then closes the way the "quit"
// command does: settings saved, workers joined, status 0.
void WatchForTerminationRequests() {
    std::string error;
    if (!WatchTerminationSignals([](int) { RequestMainLoopWake(WakeReason::Other); }, error))
        WriteWarningLog("[Startup] " + error + "; SIGTERM and SIGINT end the player without saving");
}

void QuitOnTerminationSignal(MainLoopState& state) {
    const int signal_number = TerminationSignalReceived();
    if (signal_number == 0 || state.quit) return;
    const char* name = signal_number == SIGINT ? "SIGINT" : "SIGTERM";
    WriteInfoLog(std::string("[Startup] ") + name + " received: closing through the normal shutdown path");
    state.quit = true;
}

void RunTicksUntilQuit(MainLoopState& state) {
    PlayerLoop& loop = *RunningLoop();
    for (QuitOnTerminationSignal(state); !state.quit; QuitOnTerminationSignal(state)) RunPlayerTick(loop);
}

// Step 0: the settings and the last session, then the interface layout.
// Returns what could not be saved, each with its reason; empty when all was.
std::vector<std::string> SaveProfileSessionAndLayout(int32_t current_frame) {
    std::vector<std::string> unsaved;
    if (!SaveSettingsAtClose(current_frame)) unsaved.push_back("the settings (" + SettingsSaveProblem() + ")");
    // Replaced whole (".tmp", fsync, rename): a kill during the close never
    // leaves an empty layout file.
    // In full screen the layout from before it is written, and after a reset
    // made there nothing is.
    if (ImGui::GetCurrentContext() != nullptr && !InterfaceLayoutFilePath().empty()) {
        if (const std::optional<std::string> text = LayoutTextAtClose(TheLayoutStash())) {
            const FileReplaceResult written = ReplaceFileDurably(InterfaceLayoutFilePath(), *text);
            if (!written.Succeeded()) unsaved.push_back("the window layout (" + written.error + ")");
        }
        ImGui::GetIO().WantSaveIniSettings = false;
    }
    return unsaved;
}

std::string JoinedWithCommas(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

int64_t MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Runs one close step and logs how long it took as `label` + ms + " ms".
template <typename Step>
void TimedCloseStep(const std::string& label, Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    WriteInfoLog(label + std::to_string(MillisecondsSince(start)) + " ms");
}

// The relay worker gets until 2 s after the close began; one still talking
// to the relay then is left to the end of the process.
void WaitForOnlineReviewAtClose(std::chrono::steady_clock::time_point close_start) {
    OnlineReview* online = OnlineReviewIfBuilt();
    if (online == nullptr) return;
    if (!online->WaitIdleAndJoin(close_start + std::chrono::milliseconds(2000)))
        WriteWarningLog("[Online review] the relay worker is still busy at close; not waited for");
}

[[noreturn]] void EndProcess() {
    // No static destructors: workers left behind may still use what they own.
    std::fflush(nullptr);
    std::_Exit(CloseExitStatus());
}

void EndOfRun() {
    WaitIntraFillsAtEnd();
    // The last line of the run: the log stays held until the process is gone.
    WriteInfoLog("[Close] the process ends");
    FlushDebugLogThen(EndProcess);
}

// One step of the close, in the order CloseStepOrder gives.
void RunCloseStep(CloseStep step, int32_t current_frame, std::chrono::steady_clock::time_point close_start,
                  PlayerServices& services) {
    switch (step) {
        case CloseStep::ProfileSessionLayout: {
            const auto start = std::chrono::steady_clock::now();
            const std::vector<std::string> unsaved = SaveProfileSessionAndLayout(current_frame);
            if (!FinishThumbnailCacheWrites(std::chrono::seconds(20)))
                WriteWarningLog("[Close] the row thumbnail files were not all written");
            const std::string took = std::to_string(MillisecondsSince(start)) + " ms";
            if (unsaved.empty()) WriteInfoLog("[Close] profile and session saved in " + took);
            else
                WriteErrorLog("[Close] could not save " + JoinedWithCommas(unsaved) + " (" + took + ")");
            break;
        }
        case CloseStep::SingleInstance: CloseSingleInstanceAndHandOver(); break;
        case CloseStep::ReviewFolder:
            if (RunningLoop())
                PublishReviewDirAtClose(&RunningLoop()->owner.ipc, RunningLoop()->owner.facts.review_dir);
            break;
        case CloseStep::AutomationServer:
            // An open file dialog is ended with the player, never waited for.
            StopNativeDialogs();
            TimedCloseStep("[IPC] server stopped in ", [&] {
                if (RunningLoop()) RunningLoop()->cache_commands.Stop();
                if (RunningLoop()) StopAutomationServer(RunningLoop()->owner);
                else if (services.ipc != nullptr)
                    services.ipc->Stop();
            });
            break;
        case CloseStep::Services:
            // GL objects go while the context is still current.
            if (RunningLoop()) ReleaseGpuObjectsAtClose(VramRingInputsOf(*RunningLoop()));
            // The companion reads the writer's section: it goes first.
            TheStreamCompanion().Shutdown();
            TheViewportShmWriter().Shutdown();
            ScopesShutdown(TheScopesEngine());
            StopCdlLoads(2000);
            StopColorPresetWork(2000);
            // The check reads the RAM cache, which the services' stop frees.
            TechnicalCheckInstance().Stop();
            TimedCloseStep("[Close] tracker stopped in ", StopTrackerWork);
            // A log upload still running gets 2 s, then finishes on its own.
            TheSendLogSender().StopWithin(2000);
            ShutdownVoiceAndRates();
            if (RunningLoop()) StopPlayerServices(RunningLoop()->owner);
            // A dictation thread that overruns is left running: the process
            // ends by _Exit, destroying nothing it uses.
            TimedCloseStep("[Close] dictation stopped in ", [] { ShutDownDictation(3000); });
            break;
        case CloseStep::DiskCacheFiles:
            if (RunningLoop()) CloseDiskCache(RunningLoop()->owner);
            break;
        case CloseStep::Export:
            StopExportThread();
            JoinReviewReportExports();
            // The one-job workers (probes, copies, sign-in and update requests)
            // saw the running flag cleared long ago: most have ended. One that
            // is still inside a read or a dialog is named and left to _Exit.
            TimedCloseStep("[Close] one-job workers joined in ",
                           [] { JoinOwnedThreadsAtClose(std::chrono::milliseconds(500)); });
            break;
        case CloseStep::OnlineReview: WaitForOnlineReviewAtClose(close_start); break;
        case CloseStep::EndOfProcess: EndOfRun(); break;
        default: break;  // the services of the other steps are not started by this build yet
    }
}

// The review folder's export is about to finish: its watcher hears it first.
void SendReviewExportingAtClose() {
    if (RunningLoop()) SendReviewExporting(&RunningLoop()->owner.ipc, RunningLoop()->owner.facts.review_dir);
}

// Queued relay work is dropped and a running review ended on the relay
// before the session it rides on is left.
void LeaveReviewsAtClose() {
    if (OnlineReview* online = OnlineReviewIfBuilt()) online->BeginClose();
    if (RunningLoop()) LeaveSessionAtClose(RunningLoop()->session);
}

void JoinLoopThreads() {
    if (!RunningLoop()) return;
    PlayerServicesOwner& owner = RunningLoop()->owner;
    JoinNamedThread(owner.film_a, "the film thread of track A");
    JoinNamedThread(owner.film_b, "the film thread of track B");
    JoinNamedThread(owner.sequence_watcher, "the watcher");
}

// The work that outlives the joins: each is told to stop or given a
// bounded time; pictures being copied beside a just-saved playlist too.
void StopWorkLeftAfterJoins() {
    // A full-size read in progress is abandoned: nothing waits for it now.
    StopOriginalFrameReads();
    // Fills still decoding end after their frame; the close's last step
    // gives them their bounded wait, and the frame memory stays meanwhile.
    AskIntraFillsToStop();
    // A proxy being made or uploaded for a session is abandoned too.
    StopProxyTranscoding();
    StopAudioExtraction(kJoinLimit);
    StopNoteRelayCalls(kJoinLimit);
    ThePreviewPictureLoader().Stop();
    WaitForNoteImageCopies(kNoteImageCopyWaitMs);
    // Saved with the session configuration by the first close step.
    UnpublishedCloseFacts facts;
    if (RunningLoop()) {
        facts.single_shot = RunningLoop()->owner.facts.singleshot_child;
        facts.review_folder_given = !RunningLoop()->owner.facts.review_dir.empty();
    }
    {
        std::lock_guard lock(Playlist().RowMutex);
        facts.rows_to_publish = CountTrackerRowsToPublish(Tracker(), Playlist().rows());
    }
    facts.playlist = CurrentPlaylistFile();
    RecordUnpublishedReminder(facts, PendingUnpublishedReview());
}

CloseFlags CloseFlagsOfRun() {
    CloseFlags flags;
    flags.review_folder_given = RunningLoop() && !RunningLoop()->owner.facts.review_dir.empty();
    flags.playlist_empty = Playlist().empty();
    flags.online_review_client = OnlineReviewIfBuilt() != nullptr;
    return flags;
}

// The close, once the loop ended, in its order; each phase logs as it
// begins, so a close that hangs shows where. Settings and session are saved
// before anything from outside is cut off; the automation server stops only
// after the review folder's outcome has gone out; the end of process is the
// last step.
void ShutDownPlayer(const MainWindow& window, PlayerServices& services, int32_t current_frame) {
    LogClosePhase(ClosePhase::HandOffFiles);
    CollectFilesForCloseHandOff({});
    LogClosePhase(ClosePhase::HideWindows);
    KeepWindowPlacementBeforeHiding();
    if (window.window != nullptr) glfwHideWindow(window.window);
    LogClosePhase(ClosePhase::ReviewExporting);
    SendReviewExportingAtClose();
    LogClosePhase(ClosePhase::RemoveWake);
    RemoveWindowSystemWake();  // later wakes only set bits
    LogClosePhase(ClosePhase::StopRunning);
    // Every worker leaves its loop at its next check; the decode workers'
    // own stop wakes those that wait for requests.
    RunningFlag().exchange(false);
    const auto close_start = std::chrono::steady_clock::now();
    LogClosePhase(ClosePhase::LeaveReviews);
    LeaveReviewsAtClose();
    LogClosePhase(ClosePhase::JoinThreads);
    JoinLoopThreads();
    LogClosePhase(ClosePhase::StopLeftWork);
    StopWorkLeftAfterJoins();
    LogClosePhase(ClosePhase::FinalAutosave);
    Playlist().AutoSaveTick(true);
    for (CloseStep step : CloseStepOrder(CloseFlagsOfRun())) {
        LogCloseStep(step);
        RunCloseStep(step, current_frame, close_start, services);
    }
}

int RunPlayerWithArguments(int argc, char** argv) {
    const std::vector<std::string> arguments = CollectArguments(argc, argv);
    // Usage, version and unknown options are answered before anything of a run starts.
    if (const LaunchAnswerChoice answer = ChooseLaunchAnswer(arguments); answer.answer != LaunchAnswer::run)
        return AnswerLaunch(answer);
    // The launcher becomes no player: nothing else of a run starts in it.
    if (IsSingleShotLaunch(arguments)) return RunSingleShotLauncher(arguments);

    SetCurrentThreadName("qj-main");
    GiveLargeAllocationsMappingsOfTheirOwn();
    KeepRoomAtTheHeapsTop();
    InstallCrashHandlerWhenWanted();
    LogProfileMigration();
    WriteInfoLog(std::string("[Startup] Dovrane Review ") + kPlayerVersion + DescribeProfileFolder());
    InstallExportGrade();
    if (WantsHeadlessExport(arguments)) return RunHeadless(argc, argv);
    if (HandLaunchOfArguments(argc, argv)) {
        FlushDebugLog();
        return kExitHandedToRunningPlayer;
    }

    WatchForTerminationRequests();
    PrepareLibrariesAndLists();
    LoadSettingsAndLists();
    const LaunchOptions options = ParseLaunchOptions(arguments);
    SetSingleShotChildLaunch(options.singleshot_child);
    SetCompressionCacheShared(options.singleshot_child);
    LogLaunchFiles(options.files);
    MeasureFirstLaunchMovieAhead(options.files);

    MainWindow window;
    std::string error;
    if (!StartMainWindow(window, error)) {
        WriteErrorLog("[Startup] " + error);
        FlushDebugLog();
        std::fprintf(stderr, "%s\n", error.c_str());
        return kExitNoWindow;
    }
    InstallWindowSystemWake();
    MainLoopState state;
    state.ui_scale = window.ui_scale;
    PlayerServices services;
    StartLoopServices(options, window, state, services);
    SayWhenNoProfile();
    RunTicksUntilQuit(state);
    // The close's last step ends the process with the close's status.
    ShutDownPlayer(window, services, state.current_frame);
    return 0;
}

// "--frame=20" is written as "--frame 20" once, here: every reader of the
// arguments after this (the hand-off, the export, the single-shot launcher)
// knows the one form.
std::vector<std::string> SplitArgumentsOf(int argc, char** argv) {
    std::vector<std::string> all{argc > 0 && argv[0] != nullptr ? argv[0] : "DovraneReview"};
    const std::vector<std::string> split = SplitOptionValues(PlayerCommandLine(), CollectArguments(argc, argv));
    all.insert(all.end(), split.begin(), split.end());
    return all;
}

}  // namespace

int RunPlayer(int argc, char** argv) {
    KeepMadeFilesPrivate();
    std::vector<std::string> arguments = SplitArgumentsOf(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return RunPlayerWithArguments(static_cast<int>(arguments.size()), pointers.data());
}
