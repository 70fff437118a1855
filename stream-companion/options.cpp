#include "stream-companion/options.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "foundation/command_line_help.h"
#include "foundation/text.h"

namespace {

enum class Kind { text, integer, duration, flag };

struct OptionSpec {
    const char* name;
    Kind kind;
    const char* value;  // what the value is, as the usage names it; empty for a switch
    const char* help;   // sentences, each default told where it applies
    std::function<void(CompanionOptions&, const std::string&, int64_t)> set;
};

const std::vector<OptionSpec>& Specs() {
    using O = CompanionOptions;
    static const std::vector<OptionSpec> specs = {
        {"player-pid", Kind::integer, "PID",
         "The process id of the player whose viewport is streamed; needed but with --transfer.",
         [](O& o, const std::string&, int64_t v) { o.player_pid = static_cast<uint64_t>(v); }},
        {"relay-url", Kind::text, "URL", "The relay's address: https://, or http:// to this machine only.",
         [](O& o, const std::string& s, int64_t) { o.relay_url = s; }},
        {"session", Kind::text, "ID", "The session's id (SESS-...).",
         [](O& o, const std::string& s, int64_t) { o.session = s; }},
        {"session-name", Kind::text, "NAME", "The session's name in the watermark; the session's id by default.",
         [](O& o, const std::string& s, int64_t) { o.session_name = s; }},
        {"credentials-file", Kind::text, "FILE",
         "A JSON file {\"host_jwt\", \"host_token\"} of mode 0600 with the host's credentials; without it they "
         "come from DOVRANE_STREAM_HOST_JWT and DOVRANE_STREAM_HOST_TOKEN.",
         [](O& o, const std::string& s, int64_t) { o.creds_file = s; }},
        {"ffmpeg-path", Kind::text, "PROGRAM", "The ffmpeg program; looked for on the PATH by default.",
         [](O& o, const std::string& s, int64_t) { o.ffmpeg_path = s; }},
        {"ffplay-path", Kind::text, "PROGRAM",
         "The ffplay program that plays the guests' voices; by default the one beside ffmpeg, else on the PATH.",
         [](O& o, const std::string& s, int64_t) { o.ffplay_path = s; }},
        {"guest-voice", Kind::text, "MODE",
         "The guests' voices: speakers (the default: the default sound device, through ffplay), off (not "
         "received), or wav:FOLDER (for tests: one WAV file per track).",
         [](O& o, const std::string& s, int64_t) { o.guest_voice.mode = s; }},
        {"host-mic-format", Kind::text, "FORMAT",
         "Publish the host's microphone through this ffmpeg input format, pulse or alsa; with --host-mic-input. "
         "Not published by default.",
         [](O& o, const std::string& s, int64_t) { o.host_mic_format = s; }},
        {"host-mic-input", Kind::text, "INPUT",
         "The ffmpeg input of the host's microphone, as default with pulse or hw:1 with alsa.",
         [](O& o, const std::string& s, int64_t) { o.host_mic_input = s; }},
        {"encoder", Kind::text, "ENCODER",
         "The H.264 encoder: auto (the default: the first of nvenc, vaapi, qsv and x264 that works), nvenc, qsv, "
         "vaapi or x264.",
         [](O& o, const std::string& s, int64_t) { o.encoder = s; }},
        {"bitrate-kbps", Kind::integer, "KBPS",
         "The video's bit rate in kbit/s; 0 or less (the default) takes 4000 up to 720p, 8000 up to 1080p "
         "and 16000 above.",
         [](O& o, const std::string&, int64_t v) { o.bitrate_kbps = v; }},
        {"idle-fps", Kind::integer, "N",
         "While the player publishes no new picture (paused, it publishes one a second), send the shown one again "
         "N times a second, so that a browser shows a change at once: 0 (off) to 60, 12 by default.",
         [](O& o, const std::string&, int64_t v) { o.idle_fps = v; }},
        {"attach-timeout", Kind::duration, "DURATION",
         "How long to wait for the player's shared memory at the start and after the player makes it again, as "
         "60s (the default), 1m30s or 250ms.",
         [](O& o, const std::string&, int64_t v) { o.attach_timeout_ms = v; }},
        {"check", Kind::flag, "",
         "Attach, check the shared memory, read one frame and exit: no network and no credentials.",
         [](O& o, const std::string&, int64_t v) { o.check = v != 0; }},
        {"rtp-clock", Kind::text, "CLOCK",
         "The pictures' timestamps while playing: media (the default: the frame's place at the playback rate, "
         "smooth) or capture (the time the companion read the picture).",
         [](O& o, const std::string& s, int64_t) { o.rtp_clock = s; }},
        {"pace", Kind::flag, "",
         "With --rtp-clock media, send each picture at its timestamp plus a small adaptive delay (a jitter buffer "
         "on the companion's side): smooth playback in the browser for about 20 ms more latency while playing, "
         "none while paused. On by default; --pace=false turns it off.",
         [](O& o, const std::string&, int64_t v) { o.pace = v != 0; }},
        {"frame-log", Kind::text, "FILE",
         "For diagnostics: write one JSON line per picture sent (its frame number, timings and size) to FILE; no "
         "pixel and no secret.",
         [](O& o, const std::string& s, int64_t) { o.frame_log = s; }},
        {"exit-on-stdin-eof", Kind::flag, "",
         "Stop cleanly when standard input ends: the player holds the other end of a pipe and closes it to stop "
         "the companion.",
         [](O& o, const std::string&, int64_t v) { o.exit_on_eof = v != 0; }},
        {"transfer", Kind::flag, "",
         "Transfer mode: carry WebRTC data channels between players, driven by framed messages on standard input "
         "and output (no shared memory, no relay seat, no credentials); stops when standard input closes.",
         [](O& o, const std::string&, int64_t v) { o.transfer = v != 0; }},
        {"verbose", Kind::flag, "",
         "Log the media room's client and the WebRTC stack at level info (their lines list the machine's network "
         "addresses).",
         [](O& o, const std::string&, int64_t v) { o.verbose = v != 0; }},
    };
    return specs;
}

CommandLineHelp MakeCompanionCommandLine() {
    CommandLineHelp help;
    help.program = "dovrane-stream";
    help.summary = "the streaming companion of Dovrane Review";
    help.synopsis = {"--player-pid PID --relay-url URL --session ID [OPTION]...", "--player-pid PID --check",
                     "--transfer", "--help | --version"};
    help.description =
        "Streams the viewport of a running player to the web guests of a session, or carries data channels between "
        "players (--transfer). The player starts it; options take one dash or two, and a value after \"=\" or as "
        "the next argument; a switch is turned off with =false.";
    for (const OptionSpec& spec : Specs())
        help.options.push_back({std::string("--") + spec.name, spec.value, spec.help});
    help.options.push_back({"--help", "", "Print this usage and exit (also -h)."});
    help.options.push_back({"--version", "", "Print the version and the versions of the linked libraries and exit."});
    help.environment = {
        {"DOVRANE_STREAM_HOST_JWT, DOVRANE_STREAM_HOST_TOKEN",
         "The host's credentials when no --credentials-file is given."},
        {"PATH", "Where ffmpeg and ffplay are looked for."},
    };
    help.exit_statuses = {
        {0,
         "Stopped as asked (a stop signal, the end of standard input with --exit-on-stdin-eof or --transfer), "
         "the player ended, --check read its frame or saw no frame within 5 s, or --help or --version "
         "answered."},
        {1,
         "A failure after the start: the credentials, the relay, the shared memory, the media room, the frame "
         "log, or ffmpeg failing more than three times in a minute."},
        {2, "The options were refused; nothing was started."},
        {3, "No H.264 encoder that works was found (--encoder auto tries them all)."},
    };
    help.see_also = {"DovraneReview(1)"};
    return help;
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

bool ParseInteger(const std::string& text, int64_t& value) {
    if (text.empty()) return false;
    size_t used = 0;
    try {
        value = std::stoll(text, &used, 10);
    } catch (...) {
        return false;
    }
    return used == text.size();
}

// Why `value` cannot follow the option `spec`; empty when it can.
std::string ValueRefusal(const OptionSpec& spec, const std::string& value, int64_t& number) {
    const std::string flag = std::string("--") + spec.name;
    if (spec.kind == Kind::integer && !ParseInteger(value, number))
        return flag + " " + Quote(value) + ": not a whole number";
    if (spec.kind == Kind::duration && !ParseDurationMs(value, number))
        return flag + " " + Quote(value) + ": not a duration such as 60s, 1m30s or 250ms";
    return "";
}

// The reader's own pass: options and their values, up to the first plain
// argument. A refusal is kept and the walk goes on, so that a help or
// version request later on the line is still answered.
bool ReadArguments(const std::vector<std::string>& args, CompanionOptions& out, std::vector<std::string>& rest,
                   ParseOutcome& answer, std::string& error) {
    const auto refuse = [&error](const std::string& reason) {
        if (error.empty()) error = reason;
    };
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg.size() < 2 || arg[0] != '-' || arg == "-") break;
        std::string name = arg.substr(arg[1] == '-' ? 2 : 1);
        std::string value;
        bool has_value = false;
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            has_value = true;
        }
        if (name == "h" || name == "help" || name == "version") {
            answer = name == "version" ? ParseOutcome::version : ParseOutcome::help;
            error.clear();
            return false;
        }
        auto spec = std::find_if(Specs().begin(), Specs().end(), [&](const OptionSpec& s) { return name == s.name; });
        if (spec == Specs().end()) {
            refuse("unknown option " + arg);
            continue;
        }
        if (spec->kind == Kind::flag) {
            if (has_value && value != "true" && value != "false") {
                refuse("--" + name + " " + Quote(value) + ": a switch takes =true or =false");
                continue;
            }
            spec->set(out, "", !has_value || value == "true" ? 1 : 0);
            continue;
        }
        if (!has_value) {
            if (i + 1 >= args.size()) {
                refuse("--" + name + " needs a value (" + spec->value + ")");
                continue;
            }
            value = args[++i];
        }
        int64_t number = 0;
        if (const std::string refusal = ValueRefusal(*spec, value, number); !refusal.empty()) {
            refuse(refusal);
            continue;
        }
        spec->set(out, value, number);
    }
    rest.assign(args.begin() + static_cast<long>(i), args.end());
    return error.empty();
}

bool CheckOptions(CompanionOptions& o, const std::vector<std::string>& rest, std::string& error) {
    if (!rest.empty()) {
        error = "unexpected argument " + Quote(rest.front());
        return false;
    }
    if (o.transfer && o.check) {
        error = "--transfer and --check are exclusive";
        return false;
    }
    if (o.transfer) return true;
    if (o.player_pid == 0 || o.player_pid >= 4294967296ULL) {
        error = "--player-pid is required";
        return false;
    }
    if (!o.check && (o.relay_url.empty() || o.session.empty())) {
        error = "--relay-url and --session are required";
        return false;
    }
    if (o.session_name.empty()) o.session_name = o.session;
    const std::string voice = o.guest_voice.mode;
    if (voice.empty() || voice == "speakers") {
        o.guest_voice = {"speakers", ""};
    } else if (voice == "off") {
        o.guest_voice = {"off", ""};
    } else if (voice.size() > 4 && voice.compare(0, 4, "wav:") == 0) {
        o.guest_voice = {"wav", voice.substr(4)};
    } else {
        error = "--guest-voice " + Quote(voice) + ": speakers, off or wav:<directory>";
        return false;
    }
    if (o.host_mic_format.empty() != o.host_mic_input.empty()) {
        error = "--host-mic-format and --host-mic-input go together";
        return false;
    }
    if (o.rtp_clock != "media" && o.rtp_clock != "capture") {
        error = "--rtp-clock is media or capture";
        return false;
    }
    if (o.idle_fps < 0 || o.idle_fps > 60) {
        error = "--idle-fps is 0 (off) to 60";
        return false;
    }
    const std::string encoder = LowercaseAscii(TrimSpaces(o.encoder));
    static const char* const kEncoders[] = {"auto", "nvenc", "qsv", "vaapi", "x264"};
    if (std::none_of(std::begin(kEncoders), std::end(kEncoders), [&](const char* e) { return encoder == e; })) {
        error = "--encoder is one of auto, nvenc, qsv, vaapi, x264";
        return false;
    }
    o.encoder = encoder;
    return true;
}

}  // namespace

const CommandLineHelp& CompanionCommandLine() {
    static const CommandLineHelp help = MakeCompanionCommandLine();
    return help;
}

bool ParseDurationMs(const std::string& text, int64_t& ms) {
    if (text == "0") {
        ms = 0;
        return true;
    }
    double total = 0;
    size_t i = 0;
    if (text.empty()) return false;
    while (i < text.size()) {
        size_t used = 0;
        double number = 0;
        try {
            number = std::stod(text.substr(i), &used);
        } catch (...) {
            return false;
        }
        if (number < 0 || text[i] == '+' || text[i] == '-') return false;
        i += used;
        size_t unit_end = i;
        while (unit_end < text.size() && std::isalpha(static_cast<unsigned char>(text[unit_end]))) ++unit_end;
        const std::string unit = text.substr(i, unit_end - i);
        static const std::pair<const char*, double> kUnits[] = {{"ms", 1}, {"s", 1000}, {"m", 60000}, {"h", 3600000}};
        auto found = std::find_if(std::begin(kUnits), std::end(kUnits), [&](auto& u) { return unit == u.first; });
        if (found == std::end(kUnits)) return false;
        total += number * found->second;
        i = unit_end;
    }
    ms = static_cast<int64_t>(total);
    return true;
}

ParseOutcome ParseCompanionFlags(const std::vector<std::string>& args, std::ostream& usage, CompanionOptions& out,
                                 std::string& error) {
    std::vector<std::string> rest;
    ParseOutcome answer = ParseOutcome::refused;
    if (!ReadArguments(args, out, rest, answer, error)) {
        if (answer == ParseOutcome::help) usage << UsageText(CompanionCommandLine());
        return answer;
    }
    return CheckOptions(out, rest, error) ? ParseOutcome::ok : ParseOutcome::refused;
}
