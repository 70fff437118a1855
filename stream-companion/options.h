#pragma once
// dovrane-stream's command line: the options record and its parser with the
// checks that refuse a run before anything starts.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct VoiceOut {
    std::string mode = "speakers";  // speakers, off or wav
    std::string dir;                // with wav
};

struct CompanionOptions {
    uint64_t player_pid = 0;
    std::string relay_url;
    std::string session;
    std::string session_name;
    std::string creds_file;
    std::string ffmpeg_path;
    std::string ffplay_path;
    VoiceOut guest_voice;
    std::string host_mic_format;
    std::string host_mic_input;
    int64_t bitrate_kbps = 0;
    int64_t idle_fps = 12;
    int64_t attach_timeout_ms = 60000;
    bool check = false;
    bool verbose = false;
    std::string frame_log;
    std::string rtp_clock = "media";
    bool pace = true;
    bool exit_on_eof = false;
    bool transfer = false;
    std::string encoder = "auto";
};

enum class ParseOutcome { ok, refused, help, version };

// Parses `args` (without the program name) into `out`, which is written even
// on refusal. The usage goes to `usage` on help; `error` holds the refusal's
// one line.
ParseOutcome ParseCompanionFlags(const std::vector<std::string>& args, std::ostream& usage, CompanionOptions& out,
                                 std::string& error);

// The companion's command line as a table: its options and the environment
// variables it reads.
struct CommandLineHelp;
const CommandLineHelp& CompanionCommandLine();

// "60s", "1m30s", "250ms", "1h": false when the text is no duration.
bool ParseDurationMs(const std::string& text, int64_t& ms);
