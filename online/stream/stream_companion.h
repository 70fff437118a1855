#pragma once
// The player's side of the stream companion: while this player hosts an
// online review through the relay with the guest stream on, one
// `dovrane-stream` runs in stream mode, watched by the supervisor thread
// "qj-companion", restarted with a growing delay when it dies and stopped when
// it is no longer wanted. One reader thread per companion ("qj-companion-rd")
// copies its standard error into the log, tokens hidden.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "online/stream/companion_credentials.h"
#include "platform/worker_pool.h"

enum class StreamCompanionState : uint32_t {
    NotBundled = 0,
    Starting = 1,
    Running = 2,
    Restarting = 3,
    Stopped = 4,
    Error = 5,
};

struct StreamCompanionConfig {
    uint32_t player_pid = 0;
    std::string relay_url;
    std::string session_id;
    std::string session_name;
    std::string ffmpeg_path;
    std::string credentials_file;
    bool operator==(const StreamCompanionConfig&) const = default;
};

struct StreamCompanionSnapshot {
    StreamCompanionState state = StreamCompanionState::Stopped;
    std::string detail;
    std::string encoder;
    uint32_t launched_pid = 0;
    int32_t launch_count = 0;
    int32_t restart_count = 0;
    bool encoder_missing = false;
};

// What the session menu and the automation channel show of the stream.
struct StreamStatusRecord {
    bool relay_session = false;
    bool guest_seat = false;
    bool stream_switch = false;
    StreamCompanionState companion_state = StreamCompanionState::Stopped;
    std::string detail;
    std::string encoder;
    std::string writer_state;  // only while the switch is on
    std::string writer_error;
    uint32_t guests_watching = 0;
};

struct StreamStateText {
    std::string word;
    std::string text;
};

struct CompanionProcess;

class StreamCompanion {
public:
    using LogSink = std::function<void(const std::string&)>;

    StreamCompanion();
    ~StreamCompanion();
    StreamCompanion(const StreamCompanion&) = delete;
    StreamCompanion& operator=(const StreamCompanion&) = delete;

    // Once, before the first Start: the program, its ffmpeg, the folder of
    // the credentials files (stale ones are swept) and where lines go.
    void Configure(const std::string& companion_path, const std::string& ffmpeg_path, const std::string& stream_folder,
                   LogSink log_sink);
    bool Configured() const { return configured_; }
    // The per-frame update; never blocks on the companion.
    void Start(bool wanted, const StreamCompanionConfig& config, const CompanionCredentials& credentials,
               uint32_t attached_pid);
    void RequestStop(const std::string& reason);
    // Stops the companion and joins the supervisor (main thread, at close).
    void Shutdown();
    StreamCompanionSnapshot Snapshot() const;

    static std::vector<std::string> Arguments(const StreamCompanionConfig& config);
    static StreamStateText StateText(const StreamStatusRecord& record);
    static std::string StatusText(const StreamStatusRecord& record);

    // Tests shorten these.
    int64_t stop_wait_ms = 2000;
    int64_t reader_wait_ms = 2000;

private:
    void Supervise();
    bool Launch(const StreamCompanionConfig& config, const CompanionCredentials& credentials, std::string& error);
    bool Reap(int& exit_code);
    void Stop(const std::string& reason);
    void ReadOutput(CompanionProcess* process);
    void HandleLine(const std::string& line);
    void ReleaseProcess();
    void Log(const std::string& line) const;
    StreamCompanionState IdleState() const;

    bool configured_ = false;
    std::atomic<bool> available_{false};
    std::atomic<bool> active_{false};  // read without the lock by the per-frame Start
    std::string companion_path_, ffmpeg_path_, stream_folder_;
    LogSink log_sink_;

    mutable std::mutex mu_;
    std::condition_variable wake_;
    bool wanted_ = false;
    StreamCompanionConfig desired_config_;
    CompanionCredentials desired_credentials_;
    uint64_t change_count_ = 0;
    uint32_t attached_pid_ = 0;
    bool closing_ = false;
    std::string stop_reason_;
    StreamCompanionState state_ = StreamCompanionState::Stopped;
    std::string detail_;
    std::string encoder_;
    uint32_t launched_pid_ = 0;
    int32_t launch_count_ = 0;
    int32_t restart_count_ = 0;
    bool encoder_missing_ = false;
    std::string running_credentials_file_;

    // Supervisor only.
    std::unique_ptr<WorkerPool> supervisor_;  // the loop that starts, watches and stops the child
    std::unique_ptr<CompanionProcess> process_;
    uint64_t change_at_launch_ = 0;
    uint64_t change_at_encoder_failure_ = UINT64_MAX;
    int64_t launch_time_ns_ = 0;
    int64_t earliest_launch_ns_ = 0;
};

// The process's launcher.
StreamCompanion& TheStreamCompanion();

// "%.1f s" of nanoseconds.
std::string FormatSeconds(int64_t nanoseconds);
std::string NoEncoderMessage(const std::string& runtime);
// "https://host" of a "wss://host/..." address; empty for anything else.
std::string RelayBaseFromSessionAddress(const std::string& address);
// The encoder a companion line names ("[time] [tag] encoder: name ...").
bool StripCompanionLogStamp(const std::string& line, std::string& encoder);
// min(1 s << (n - 1), 30 s) for n = restarts clamped to 1..6, in milliseconds.
int64_t CompanionRestartDelayMs(int32_t restart_count);
// "not_bundled", "starting", "running", "restarting", "error" or "stopped".
const char* CompanionStateWord(StreamCompanionState state);
