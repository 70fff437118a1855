// The start-up of the player's services and its first playlist, headless:
// no window, no GL, no sound card (the audio device is left out or fails).
#include "app/contact_sheet/cells/contact_sheet_cell_pool.h"
#include "app/startup/player_services_start_up.h"
#include "app/startup/first_playlist.h"
#include "app/windows/crash_report_offer.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "maintenance/update_install.h"
#include "platform/audio_device.h"
#include "platform/crash_handler.h"
#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "foundation/running_flag.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "platform/tcp_socket.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/open_playlist_file.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_load_probe.h"
#include "tests/support/crash_report_names.h"
#include "tests/support/loopback_client.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_name.h"

namespace {

using testsupport::ReadWholeFile;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using testsupport::WriteWholeFile;

size_t ThreadCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// This process's threads by id, each with its name.
std::map<long, std::string> ThreadNamesById() {
    std::map<long, std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name = ReadWholeFile(entry.path() / "comm");
        if (!name.empty() && name.back() == '\n') name.pop_back();
        names[std::stol(entry.path().filename().string())] = name;
    }
    return names;
}

// A pool member's name without its "-N".
std::string PoolName(const std::string& name) {
    const size_t dash = name.rfind('-');
    if (dash == std::string::npos || dash + 1 == name.size()) return name;
    const bool number = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dash) + 1, name.end(),
                                    [](char c) { return c >= '0' && c <= '9'; });
    return number ? name.substr(0, dash) : name;
}

// The names of `wanted` that threads started since `before` carry, in the
// order the threads were started (the system numbers threads upward), each once.
std::vector<std::string> NamesInStartOrder(const std::map<long, std::string>& before,
                                           const std::vector<std::string>& wanted) {
    std::vector<std::string> order;
    for (const auto& [id, name] : ThreadNamesById()) {
        const std::string pool = PoolName(name);
        if (before.count(id) != 0 || std::find(wanted.begin(), wanted.end(), pool) == wanted.end()) continue;
        if (std::find(order.begin(), order.end(), pool) == order.end()) order.push_back(pool);
    }
    return order;
}

uint16_t FreeLoopbackPort() {
    TcpSocket probe;
    uint16_t port = 0;
    std::string error;
    EXPECT_TRUE(ListenOnLoopback(0, probe, port, error)) << error;
    return port;  // the probe closes here; the port stays free for the test
}

// The profile, the cache and the settings live in a private folder. The start
// fills process-wide state that a player sets once (the preferences, the
// playlist, the row on screen, the open log file) and the stop clears the
// running flag, which every worker of a later case reads, so each case begins
// and ends with them reset: the cases pass in one process as well as one
// process each.
class PlayerServicesStart : public ::testing::Test {
protected:
    TempDir home;
    ScopedEnv appdata{"APPDATA", home.Path().string()};
    ScopedEnv config{"XDG_CONFIG_HOME", (home / "config").string()};
    ScopedEnv cache{"XDG_CACHE_HOME", (home / "cache").string()};
    ScopedEnv no_update_check{"DOVRANE_NO_UPDATE_CHECK", "1"};  // no network from a unit test
    MainLoopState state;
    PlayerStartOptions options;

    PlayerServicesStart() {
        ForgetProcessState();
        options.open_audio = false;
        options.decode_workers = 2;
        options.launch.automation_port = FreeLoopbackPort();
    }
    ~PlayerServicesStart() override { ForgetProcessState(); }

    static void ForgetProcessState() {
        Playlist().clear();
        RunningFlag().store(true);
        Preferences() = PreferenceValues{};
        SetCurrentRowIndex(-1);
        detail::ResetDebugLogForTest();  // the next line opens this case's profile log
    }

    std::string Media(const std::string& name) {
        const std::filesystem::path path = home / name;
        WriteWholeFile(path, "not really a picture");
        return path.string();
    }

    void WriteSettings(const nlohmann::json& settings) {
        std::string folder, error;
        ASSERT_TRUE(FindProfileFolder(folder, error)) << error;
        WriteWholeFile(std::filesystem::path(folder) / "session_config.json", settings.dump());
        LoadSessionConfig();  // read once, as the start does before the window opens
    }

    void Start(PlayerServicesOwner& owner) {
        std::string error;
        ASSERT_TRUE(StartPlayerServices(owner, state, options, error)) << error;
    }

    // Another listener holds the automation port the start asks for.
    void TakePort(TcpSocket& holder, uint16_t& port) {
        std::string error;
        ASSERT_TRUE(ListenOnLoopback(0, holder, port, error)) << error;
        options.launch.automation_port = port;
    }

    std::string LogText() {
        FlushDebugLog();
        std::string folder, error;
        EXPECT_TRUE(FindProfileFolder(folder, error)) << error;
        return ReadWholeFile(std::filesystem::path(folder) / "player_debug.log");
    }
};

TEST_F(PlayerServicesStart, LaunchFilesBecomeTheFirstPlaylistAndPlay) {
    const std::string a = Media("a.png"), b = Media("b.png");
    const std::string missing = (home / "gone.png").string(), also_missing = (home / "lost.mov").string();
    options.launch.files = {a, b, a, missing, also_missing};
    PlayerServicesOwner owner;
    Start(owner);

    EXPECT_EQ(owner.facts.launch_files, (std::vector<std::string>{a, b, missing, also_missing}));
    EXPECT_EQ(owner.facts.first_playlist.choice, StartupOpen::LaunchFiles);
    EXPECT_EQ(owner.facts.first_playlist.missing, (std::vector<std::string>{missing, also_missing}));
    ASSERT_EQ(Playlist().size(), 2u);
    EXPECT_EQ(Playlist().at(0).path, a);
    EXPECT_EQ(Playlist().at(1).path, b);
    EXPECT_EQ(CurrentRowIndex(), 0);
    EXPECT_EQ(state.switch_state, 2);
    EXPECT_TRUE(state.playing);
    EXPECT_TRUE(owner.facts.play_after_switch);

    // Every service is reachable through the loop's record and the panels'.
    const PlayerServices& services = owner.services;
    EXPECT_TRUE(services.playlist && services.ram_cache && services.pool && services.disk_cache && services.ipc);
    EXPECT_EQ(owner.context.current_frame, &state.current_frame);
    EXPECT_EQ(owner.context.ram_cache, services.ram_cache);
    EXPECT_EQ(owner.facts.decode_worker_count, 2);
    EXPECT_TRUE(owner.film_a.joinable() && owner.film_b.joinable());

    StopPlayerServices(owner);
    FlushDebugLog();
    std::string folder, error;
    ASSERT_TRUE(FindProfileFolder(folder, error));
    const std::string log = ReadWholeFile(std::filesystem::path(folder) / "player_debug.log");
    EXPECT_NE(log.find("[Startup] launch file not found: " + missing), std::string::npos);
    // One notice names every missing file, not only the last.
    EXPECT_NE(log.find("The files given on the command line do not exist: " + missing + ", " + also_missing),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[Session] 4 file(s) on the command line"), std::string::npos);
}

// A launch movie measured while the window is made comes in with its facts,
// so the switch to its row has no probe to wait for.
TEST_F(PlayerServicesStart, ALaunchMovieMeasuredAheadComesInWithItsFacts) {
    const std::string clip = (home / "shot.mp4").string();
    ASSERT_TRUE(testsupport::CopyShortTestClip(clip));
    options.launch.files = {clip};
    const size_t threads = ThreadCount();
    MeasureFirstLaunchMovieAhead(options.launch.files);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ThreadCount() > threads && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(ThreadCount(), threads) << "the measure has ended";

    PlayerServicesOwner owner;
    Start(owner);
    ASSERT_EQ(Playlist().size(), 1u);
    EXPECT_EQ(Playlist().at(0).duration, 48);
    EXPECT_FALSE(PendingClipProbes().Contains(clip));
    EXPECT_FALSE(state.switch_probe);
    StopPlayerServices(owner);
}

TEST_F(PlayerServicesStart, StartPlaybackOnOpenOffStartsPausedAtTheAskedFrame) {
    WriteSettings({{"start_playback_on_open", false}});
    options.launch.files = {Media("clip.png")};
    options.launch.start_frame = 12;
    PlayerServicesOwner owner;
    Start(owner);
    EXPECT_FALSE(state.playing);
    EXPECT_FALSE(owner.facts.play_after_switch);
    EXPECT_EQ(state.current_frame, 12);
    EXPECT_TRUE(FilmThreads().Track(0).seek_requested.load());
    EXPECT_EQ(FilmThreads().Track(0).seek_target.load(), 12);
}

TEST_F(PlayerServicesStart, OnlyMissingFilesOpenNothingAndDoNotPlay) {
    options.launch.files = {(home / "nowhere.mov").string()};
    PlayerServicesOwner owner;
    Start(owner);
    EXPECT_TRUE(Playlist().empty());
    EXPECT_FALSE(owner.facts.first_playlist.first_row_loaded);
    EXPECT_FALSE(state.playing);
    EXPECT_EQ(state.switch_state, 0);
}

TEST_F(PlayerServicesStart, AutomationServerAnswersOnLoopbackAndStopsFirst) {
    PlayerServicesOwner owner;
    Start(owner);
    ASSERT_TRUE(owner.ipc.IsRunning());
    const uint16_t port = owner.ipc.Port();
    EXPECT_EQ(port, options.launch.automation_port);

    TcpSocket client;
    std::string error;
    ASSERT_TRUE(ConnectToLoopback(port, client, error)) << error;
    ASSERT_TRUE(WriteToSocketWithin(client, "{\"cmd\":\"ping\"}\n", 1000));
    std::string line;
    for (int i = 0; i < 200 && !owner.ipc.TakeLine(line); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(line, "{\"cmd\":\"ping\"}");
    owner.ipc.SendEvent("{\"status\":\"ok\"}");
    char buffer[64];
    size_t count = 0;
    ASSERT_EQ(ReadSomeFromSocket(client, buffer, sizeof buffer, count), SocketReadStatus::Data);
    EXPECT_EQ(std::string(buffer, count), "{\"status\":\"ok\"}\n");

    StopAutomationServer(owner);
    TcpSocket late;
    EXPECT_FALSE(ConnectToLoopback(port, late, error));
}

TEST_F(PlayerServicesStart, SingleShotChildOpensTheAutomationPortOnlyWhenGiven) {
    options.launch.singleshot_child = true;
    {
        PlayerServicesOwner owner;
        Start(owner);
        EXPECT_FALSE(owner.ipc.IsRunning());
        EXPECT_FALSE(owner.ipc_retry.armed);
    }
    options.launch.automation_port_given = true;
    PlayerServicesOwner owner;
    Start(owner);
    EXPECT_TRUE(owner.ipc.IsRunning());
}

TEST_F(PlayerServicesStart, ATakenPortIsTriedAgainUntilItFrees) {
    TcpSocket holder;
    uint16_t port = 0;
    ASSERT_NO_FATAL_FAILURE(TakePort(holder, port));
    PlayerServicesOwner owner;
    Start(owner);
    EXPECT_FALSE(owner.ipc.IsRunning());
    ASSERT_TRUE(owner.ipc_retry.armed);

    auto now = owner.ipc_retry.next_try_at;
    TickIpcStartRetry(owner, now - std::chrono::milliseconds(1));  // not yet its time
    EXPECT_EQ(owner.ipc_retry.retries, 0);
    TickIpcStartRetry(owner, now);  // still taken: armed for the next try, 0.5 s on
    EXPECT_TRUE(owner.ipc_retry.armed);
    EXPECT_EQ(owner.ipc_retry.next_try_at - now, std::chrono::milliseconds(500));
    holder.Close();
    TickIpcStartRetry(owner, owner.ipc_retry.next_try_at);
    EXPECT_FALSE(owner.ipc_retry.armed);
    EXPECT_TRUE(owner.ipc.IsRunning());
    EXPECT_EQ(owner.ipc.Port(), port);
    EXPECT_NE(LogText().find("[IPC] listening on 127.0.0.1:" + std::to_string(port) + " (try 2)"), std::string::npos);
}

// One try at start-up and four retries 0.25, 0.5, 1 and 2 s apart; then the
// player runs without the channel and never tries again.
TEST_F(PlayerServicesStart, APortThatStaysTakenIsGivenUpAfterFourRetries) {
    TcpSocket holder;
    uint16_t port = 0;
    ASSERT_NO_FATAL_FAILURE(TakePort(holder, port));
    PlayerServicesOwner owner;
    Start(owner);
    std::vector<long long> gaps;
    auto last = owner.ipc_retry.next_try_at;
    while (owner.ipc_retry.armed) {
        const auto at = owner.ipc_retry.next_try_at;
        gaps.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(at - last).count());
        last = at;
        TickIpcStartRetry(owner, at);
    }
    EXPECT_EQ(gaps, (std::vector<long long>{0, 500, 1000, 2000}));
    EXPECT_EQ(owner.ipc_retry.retries, 4);
    holder.Close();
    TickIpcStartRetry(owner, last + std::chrono::hours(1));
    EXPECT_FALSE(owner.ipc.IsRunning());
    EXPECT_NE(LogText().find("still taken after ~4 s: this player runs without IPC"), std::string::npos);
}

TEST_F(PlayerServicesStart, NoSoundDeviceDoesNotStopTheStart) {
    ScopedEnv driver{"SDL_AUDIODRIVER", "no-such-driver"};
    options.open_audio = true;
    PlayerServicesOwner owner;
    Start(owner);
    EXPECT_TRUE(owner.ipc.IsRunning());
    // The device opens on its own thread; with no driver it ends with none.
    ASSERT_TRUE(owner.audio_opening.valid());
    EXPECT_EQ(owner.audio_opening.get(), nullptr);
}

// The film threads and decode workers read the settings file's decoding
// preferences from the start, and a later change reaches them too.
TEST_F(PlayerServicesStart, DecodingPreferencesReachTheDecodingThreads) {
    WriteSettings({{"video_lookahead_frames", 10},
                   {"preload_all_to_ram", false},
                   {"hardware_decode_enabled", true},
                   {"cache_bit_depth", 16}});
    PlayerServicesOwner owner;
    Start(owner);
    const FilmPreferences& film = FilmThreads().preferences;
    EXPECT_EQ(film.video_lookahead_frames.load(), 10);
    EXPECT_FALSE(film.preload_all_to_ram.load());
    EXPECT_TRUE(film.hardware_decode_enabled.load());
    EXPECT_EQ(DecodeSettings().cache_bit_depth.load(), 16);

    Preferences().video_lookahead_frames = 3;
    Preferences().default_space_display = 4;
    PublishThreadPreferences();
    EXPECT_EQ(film.video_lookahead_frames.load(), 3);
    EXPECT_EQ(DecodeSettings().default_space_display.load(), 4);
}

TEST_F(PlayerServicesStart, StoppingLeavesNoThreadBehind) {
    options.launch.files = {Media("a.png")};
    // A first run starts what the process keeps for good (the log writer and
    // the like); the second must end exactly where it began.
    {
        PlayerServicesOwner warm_up;
        Start(warm_up);
    }
    RunningFlag().store(true);
    Playlist().clear();
    const size_t before = ThreadCount();
    PlayerServicesOwner owner;
    Start(owner);
    EXPECT_GT(ThreadCount(), before + 5);  // decode workers, film threads, autosave, automation, the sheet's
    StopPlayerServices(owner);
    EXPECT_EQ(ThreadCount(), before);
    EXPECT_FALSE(RunningFlag().load());
    EXPECT_EQ(FilmThreads().ram_cache.load(), nullptr);
    StopPlayerServices(owner);  // a second stop changes nothing
}

// The main thread names itself first; then every worker, a pool by its
// members, in its place of the start-up's order.
TEST_F(PlayerServicesStart, TheWorkerThreadsStartInTheirOrder) {
    const std::map<long, std::string> before = ThreadNamesById();
    PlayerServicesOwner owner;
    Start(owner);
    EXPECT_EQ(CurrentThreadName(), kPlayerThreadStartOrder.front());
    const std::vector<std::string> workers(kPlayerThreadStartOrder.begin() + 1, kPlayerThreadStartOrder.end());
    // A thread takes its name once it runs: the list is whole once each has.
    std::vector<std::string> started = NamesInStartOrder(before, workers);
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         started.size() < workers.size() && std::chrono::steady_clock::now() < until;
         started = NamesInStartOrder(before, workers))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(started, workers);
    StopPlayerServices(owner);
    for (const char* name : {"qj-thumb-timeln", "qj-history"})
        EXPECT_TRUE(ThreadsNamedLeave(name)) << name << " is joined by the stop";
}

// The thumbnail thread of the frames asked for alone and the contact sheet's
// workers start with the player and wait for work on their condition: a few
// looks at the stop flag a thread, where a poll of an empty list makes
// dozens, and every idle player keeps these threads.
TEST_F(PlayerServicesStart, TheThumbnailAndContactSheetWorkersSleepUntilWorkComes) {
    PlayerServicesOwner owner;
    Start(owner);
    for (const std::string pool : {"qj-thumb-timeln", "qj-csheet"}) {
        std::vector<std::string> members;
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             members.empty() && std::chrono::steady_clock::now() < until;) {
            for (const auto& [id, name] : ThreadNamesById())
                if (PoolName(name) == pool && std::find(members.begin(), members.end(), name) == members.end())
                    members.push_back(name);
            if (members.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(members.empty()) << pool << " runs from the start";
        const auto wakes = [&members] {
            long sum = 0;
            for (const std::string& name : members) sum += WakesOfThreadsNamed(name);
            return sum;
        };
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long before = wakes();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_LE(wakes() - before, 4L * static_cast<long>(members.size())) << pool;
    }
}

std::string ProfileFolder() {
    std::string folder, error;
    EXPECT_TRUE(FindProfileFolder(folder, error)) << error;
    return folder;
}

std::string ReadLog() {
    FlushDebugLog();
    return ReadWholeFile(std::filesystem::path(ProfileFolder()) / "player_debug.log");
}

TEST_F(PlayerServicesStart, AnAutomationLaunchSkipsTheUpdateCheckAndOffersACrashReportUntilAnswered) {
    const std::string report = testsupport::CrashReportNameAt(std::time(nullptr) - 60, "1.0.0630");
    const std::filesystem::path crashes = std::filesystem::path(ProfileFolder()) / "crashes";
    std::filesystem::create_directories(crashes);
    WriteWholeFile(crashes / report, "report");
    options.launch.automation_port_given = true;
    ScopedEnv update_check("DOVRANE_NO_UPDATE_CHECK", std::nullopt);
    {
        PlayerServicesOwner owner;
        Start(owner);
        EXPECT_TRUE(owner.facts.crash_report_offered);
        EXPECT_TRUE(owner.sequence_watcher.joinable());
    }
    {
        // Not answered yet: the next start asks again.
        PlayerServicesOwner again;
        Start(again);
        EXPECT_TRUE(again.facts.crash_report_offered);
    }
    MarkPendingCrashOffered();
    PlayerServicesOwner answered;
    Start(answered);
    EXPECT_FALSE(answered.facts.crash_report_offered);
    const std::string log = ReadLog();
    EXPECT_NE(log.find("[Update] no check: off_scripted"), std::string::npos);
    // A refused launch leaves the check off for good, and never says where it would have looked.
    const UpdateCheck::CheckSnapshot check = LatestUpdateCheck();
    EXPECT_EQ(check.state, UpdateCheckState::Off);
    EXPECT_EQ(check.policy, "off_scripted");
    EXPECT_TRUE(check.manifest_url.empty());
    EXPECT_NE(log.find("[SendLog] the last run closed unexpectedly (" + report + "): asking whether to send it"),
              std::string::npos);
}

// The first playlist over a kept last session, called directly so the
// working folder and the previous-session file are the test's own.
class FirstPlaylistOverLastSession : public PlayerServicesStart {
protected:
    FirstPlaylistInputs inputs;
    std::string previous;

    FirstPlaylistOverLastSession() {
        const nlohmann::json last = {{"playlist", {{{"path", "/old/a.mov"}}, {{"path", "/old/b.mov"}}, {{"x", 1}}}},
                                     {"saved_at", static_cast<int64_t>(std::time(nullptr)) - 120}};
        WriteSettings({{"last_session", last}});
        LoadSessionConfig();
        Playlist().clear();
        previous = (home / "previous_session.qjl").string();
        inputs.working_folder = home.Path().string();
        inputs.previous_session_path = previous;
    }
};

TEST_F(FirstPlaylistOverLastSession, RelativeFramesOfASequenceOpenAsOneRowAndSetTheSessionAside) {
    for (const char* name : {"shot.0001.exr", "shot.0002.exr", "shot.0003.exr"}) Media(name);
    inputs.launch_files = {"shot.0002.exr", "shot.0001.exr", "./shot.0003.exr"};
    const FirstPlaylistResult result = OpenFirstPlaylist(Playlist(), inputs);
    EXPECT_EQ(result.choice, StartupOpen::LaunchFiles);
    EXPECT_EQ(result.opened_paths, std::vector<std::string>{(home / "shot.0002.exr").string()});
    ASSERT_EQ(Playlist().size(), 1u);
    EXPECT_EQ(Playlist().at(0).path, (home / "shot.0002.exr").string());
    EXPECT_TRUE(result.last_session_set_aside);
    EXPECT_TRUE(std::filesystem::exists(previous));
}

TEST_F(FirstPlaylistOverLastSession, ALaunchOfThePreviousSessionFileLeavesItAsItIs) {
    WriteWholeFile(previous, "kept");
    inputs.launch_files = {"previous_session.qjl"};
    const FirstPlaylistResult result = OpenFirstPlaylist(Playlist(), inputs);
    EXPECT_FALSE(result.last_session_set_aside);
    EXPECT_EQ(ReadWholeFile(previous), "kept");
    EXPECT_NE(ReadLog().find("[Session] this launch opens " + previous + " itself"), std::string::npos);
}

TEST_F(FirstPlaylistOverLastSession, WithoutFilesTheOfferCountsTheShotsAndSaysWhenItClosed) {
    const FirstPlaylistResult result = OpenFirstPlaylist(Playlist(), inputs);
    EXPECT_EQ(result.choice, StartupOpen::OfferReopen);
    EXPECT_TRUE(result.restore_offer_pending);
    EXPECT_EQ(result.restore_offer.shot_count, 2);
    EXPECT_EQ(result.restore_offer.closed_label, "closed 2 min ago");
    EXPECT_FALSE(std::filesystem::exists(previous));
}

TEST_F(FirstPlaylistOverLastSession, ALaunchFolderGoesToTheDropHandlingOrIsRefused) {
    std::filesystem::create_directories(home / "renders");
    const std::string folder = (home / "renders").string();
    inputs.launch_files = {"renders"};
    FirstPlaylistResult refused = OpenFirstPlaylist(Playlist(), inputs);
    EXPECT_EQ(refused.refused, std::vector<std::string>{folder});
    EXPECT_TRUE(Playlist().empty());

    std::vector<std::string> dropped;
    inputs.drop_folder = [&](const std::string& path) { dropped.push_back(path); };
    const FirstPlaylistResult handed = OpenFirstPlaylist(Playlist(), inputs);
    EXPECT_TRUE(handed.refused.empty());
    EXPECT_EQ(dropped, std::vector<std::string>{folder});
}

TEST(ChooseStartupOpen, FollowsFilesSessionUpdateAndPreference) {
    struct Case {
        bool files, session, reopened;
        int32_t behaviour;
        StartupOpen expected;
    };
    const Case cases[] = {
        {true, true, true, 2, StartupOpen::LaunchFiles},   {false, false, true, 0, StartupOpen::Nothing},
        {false, true, true, 2, StartupOpen::Restore},      {false, true, false, 2, StartupOpen::Nothing},
        {false, true, false, 0, StartupOpen::OfferReopen},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseStartupOpen(c.files, c.session, c.reopened, c.behaviour), c.expected)
            << c.files << c.session << c.reopened << c.behaviour;
}

TEST(IsPlaylistOrEditFile, KnowsTheDocumentKindsInAnyCase) {
    for (const char* path : {"a.qjl", "b.JSON", "c.otio", "d.Edl", "e.csv"})
        EXPECT_TRUE(IsPlaylistOrEditFile(path)) << path;
    for (const char* path : {"a.mov", "b.exr", "qjl", "folder/"}) EXPECT_FALSE(IsPlaylistOrEditFile(path)) << path;
}

}  // namespace
