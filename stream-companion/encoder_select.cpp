/*
 * Finds ffmpeg, picks an H.264 encoder that works on this machine and builds the argument lists to
 * run it. SelectEncoder looks up each candidate in ffmpeg's own listing, then has ProbeEncoder
 * encode one picture with it, and the first to pass wins. ProbeArgs and FfmpegArgs take their
 * encoder part from the same EncodeArgs, so the test covers the options of the real stream. The
 * functions share only constant tables; failures go back as text for the caller to log.
 */
#include "stream-companion/encoder_select.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "foundation/text.h"
#include "platform/companion_children.h"

namespace {

// max_frame is the largest picture in macroblocks of 16x16 pixels, max_rate the most macroblocks
// per second.
struct Level {
    const char* text;
    int64_t max_frame, max_rate;
};
// The rows must stay in rising order, because H264Level takes the first one that fits.
const Level kLevels[] = {{"3.0", 1620, 40500},   {"3.1", 3600, 108000},  {"3.2", 5120, 216000},
                         {"4.0", 8192, 245760},  {"4.2", 8704, 522240},  {"5.0", 22080, 589824},
                         {"5.1", 36864, 983040}, {"5.2", 36864, 2073600}};

// Converts to BT.709 in limited range and marks the frames so; the filters in extra come after
// that. Without any, -pix_fmt pins the same format for the encoder. With hwupload it is left out,
// since the frames are then GPU surfaces and no longer plain nv12.
std::vector<std::string> ColourFilter(const std::string& format, const std::vector<std::string>& extra) {
    std::string chain = "scale=out_color_matrix=bt709:out_range=tv,format=" + format +
                        ",setparams=color_primaries=bt709:color_trc=bt709:colorspace=bt709:range=tv";
    for (const std::string& filter : extra) chain += "," + filter;
    std::vector<std::string> args = {"-vf", chain};
    if (extra.empty()) args.insert(args.end(), {"-pix_fmt", format});
    return args;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

const std::vector<std::string> kColourTags = {"-colorspace", "bt709", "-color_primaries", "bt709",
                                              "-color_trc",  "bt709", "-color_range",     "tv"};

std::vector<std::string> Candidates(const std::string& choice, const std::string& system) {
    // A named encoder is the only candidate, so its failure is reported and not covered up by
    // another. Otherwise hardware encoders come first and x264, which needs no device, comes last.
    if (!choice.empty() && choice != "auto") return {choice};
    if (system == "windows") return {"nvenc", "qsv", "amf", "mf", "x264"};
    if (system == "linux") return {"nvenc", "vaapi", "qsv", "x264"};
    return {"x264"};
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
    return out;
}

// The first two lines of a child's complaint, for one reason line.
std::string ShortComplaint(std::string text) {
    std::istringstream lines(TrimSpaces(text));
    std::vector<std::string> kept;
    std::string line;
    // The first two lines, joined, so a reason stays one log line.
    while (kept.size() < 2 && std::getline(lines, line)) kept.push_back(line);
    return Join(kept, " / ");
}

// Returns an empty string when the encoder works, else the reason. A listed encoder is only known
// to be built into ffmpeg; a lacking driver or device shows when a picture is really encoded.
std::string ProbeEncoder(const std::string& program, const std::string& short_name) {
    EncoderConfig config;
    config.width = 640;
    config.height = 360;
    config.encoder = short_name;
    std::string level, error;
    if (!H264Level(640, 360, 30, level, error)) return error;
    std::vector<std::string> argv = {program};
    Append(argv, ProbeArgs(level, config));
    // The input is a single RGBA picture of 640 x 360 x 4 = 921600 zero bytes. The time limit
    // keeps a hanging driver from blocking the start for good.
    const CollectedRun run =
        RunAndCollect(argv, ChildEnvironment(), std::string(640 * 360 * 4, '\0'), std::chrono::seconds(15));
    if (run.started && !run.timed_out && run.exit_code == 0) {
        // Exit status 0 is not enough: the output must carry the FLV signature and be longer than
        // the 13 bytes of a bare FLV header with its first size field.
        if (run.out.size() >= 24 && run.out.compare(0, 3, "FLV") == 0) return "";
        return "no FLV output (" + std::to_string(run.out.size()) + " bytes)";
    }
    const std::string failure = !run.error.empty() ? run.error : "exit status " + std::to_string(run.exit_code);
    const std::string complaint = ShortComplaint(run.err);
    return complaint.empty() ? failure : failure + ": " + complaint;
}

}  // namespace

std::string FfmpegEncoderName(const std::string& short_name) {
    static const std::map<std::string, std::string> names = {{"nvenc", "h264_nvenc"}, {"qsv", "h264_qsv"},
                                                             {"amf", "h264_amf"},     {"mf", "h264_mf"},
                                                             {"vaapi", "h264_vaapi"}, {"x264", "libx264"}};
    const auto found = names.find(short_name);
    // EncodeArgs also ends in its x264 part for an unknown name, so the name logged and the
    // arguments used agree.
    return found == names.end() ? "libx264" : found->second;
}

bool FindFfmpeg(const std::string& path, std::string& program, std::string& error) {
    struct stat st {};
    // A given path is final: if it is missing or a folder, PATH is not searched instead.
    if (!path.empty()) {
        if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
            error = "ffmpeg not found at the path given: " + path;
            return false;
        }
        // An absolute path keeps naming the same file if the working folder changes later.
        program = std::filesystem::absolute(path).string();
        return true;
    }
    if (FindProgramInPath("ffmpeg", program)) return true;
    error = "ffmpeg not found in PATH (give --ffmpeg-path)";
    return false;
}

bool FindProgramInPath(const std::string& name, std::string& program) {
    struct stat st {};
    const char* search = std::getenv("PATH");
    // An unset PATH is read as an empty one, which yields no folder, so the search returns false.
    std::istringstream folders(search ? search : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry, as between two colons, stands for the current folder.
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            program = std::filesystem::absolute(candidate).string();
            return true;
        }
    }
    return false;
}

// Finds the lowest level whose limits hold the picture. 1920x1080 rounds up to 120 by 68
// macroblocks, 8160 in all: at 30 fps that makes 244800 a second and fits 4.0, at 60 fps 489600
// and needs 4.2. A rate of zero or below counts as 30.
bool H264Level(int64_t width, int64_t height, double fps, std::string& level, std::string& error) {
    if (fps <= 0) fps = 30;
    const int64_t mb_w = (width + 15) / 16, mb_h = (height + 15) / 16, frame = mb_w * mb_h;
    for (const Level& l : kLevels) {
        // The last two tests limit each side, which matters for long, thin pictures: 4096x64 has
        // only 1024 macroblocks, but its row of 256 squares to 65536 and so needs the 8 x 8192 of
        // level 4.0.
        if (l.max_frame >= frame && static_cast<double>(l.max_rate) >= static_cast<double>(frame) * fps &&
            l.max_frame * 8 >= mb_w * mb_w && l.max_frame * 8 >= mb_h * mb_h) {
            level = l.text;
            return true;
        }
    }
    char text[96];
    std::snprintf(text, sizeof text, "%lldx%lld at %.0f fps is beyond H.264 level 5.2", static_cast<long long>(width),
                  static_cast<long long>(height), fps);
    error = text;
    return false;
}

std::vector<std::string> EncodeArgs(const std::string& level, const EncoderConfig& config) {
    const int64_t area = config.width * config.height;
    // Without a set bitrate the area decides: 1280x720 is 921600 pixels and gets 4000 kbit/s,
    // 1920x1080 is 2073600 and gets 8000, anything larger 16000.
    const int64_t kbps = config.bitrate_kbps > 0 ? config.bitrate_kbps
                         : area <= 921600        ? 4000
                         : area <= 2073600       ? 8000
                                                 : 16000;
    // The rate buffer holds half a second, such as 4000k at 8000k, which bounds how far one large
    // picture can overshoot the rate and delay the ones behind it.
    const std::string rate = std::to_string(kbps) + "k", buffer = std::to_string(kbps / 2) + "k";
    char keys[128];
    // prev_forced_t is NaN until a key frame has been forced, so picture 0 becomes one; later ones
    // come once gop_s seconds of stream time have passed. Encoder::NextTimestamp relies on this
    // rule when it jumps the time to get a key frame early, so the two must change together.
    std::snprintf(keys, sizeof keys, "expr:if(isnan(prev_forced_t),eq(n,0),gte(t-prev_forced_t,%.3f))",
                  config.gop_s > 0 ? config.gop_s : 2.0);
    // -g 600 is 20 s at 30 fps, so with the usual 2 s the expression above acts first. -bf 0 rules
    // out B-frames, which keeps units in input order, as Encoder::ReadLoop needs for its matching.
    const std::vector<std::string> tail = {"-bf",  "0",  "-g",       "600", "-force_key_frames", keys,
                                           "-b:v", rate, "-maxrate", rate,  "-bufsize",          buffer};
    // Writes the colour description into the stream's own parameter sets without encoding again;
    // the value 1 means BT.709 in all three fields. The x264 part below does without this filter.
    const std::vector<std::string> stream_tag = {
        "-bsf:v",
        "h264_metadata=colour_primaries=1:transfer_characteristics=1:matrix_coefficients=1:video_full_range_flag=0"};
    std::vector<std::string> args;
    const std::string& e = config.encoder;
    if (e == "nvenc" || e == "qsv" || e == "amf" || e == "mf" || e == "vaapi") {
        // VAAPI encodes from GPU memory, so its chain ends in hwupload; the others are handed nv12
        // frames directly.
        Append(args,
               ColourFilter("nv12", e == "vaapi" ? std::vector<std::string>{"hwupload"} : std::vector<std::string>{}));
        if (e == "nvenc")
            Append(args, {"-c:v",          "h264_nvenc", "-preset",      "p4", "-tune",       "ull",
                          "-rc",           "cbr",        "-zerolatency", "1",  "-delay",      "0",
                          "-rc-lookahead", "0",          "-no-scenecut", "1",  "-forced-idr", "1",
                          "-profile:v",    "baseline",   "-level",       level});
        if (e == "qsv") {
            std::string digits = level;
            // h264_qsv gets the level as a whole number, so 4.2 becomes 42.
            digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
            Append(args, {"-c:v", "h264_qsv", "-preset", "veryfast", "-async_depth", "1", "-look_ahead", "0",
                          "-low_delay_brc", "1", "-forced_idr", "1", "-profile:v", "baseline", "-level", digits});
        }
        if (e == "amf")
            Append(args, {"-c:v",         "h264_amf", "-usage",       "ultralowlatency",
                          "-quality",     "speed",    "-rc",          "cbr",
                          "-latency",     "1",        "-async_depth", "1",
                          "-enforce_hrd", "1",        "-filler_data", "0",
                          "-forced_idr",  "1",        "-profile:v",   "constrained_baseline",
                          "-level",       level});
        if (e == "mf")
            Append(args,
                   {"-c:v", "h264_mf", "-hw_encoding", "1", "-scenario", "display_remoting", "-rate_control", "cbr"});
        if (e == "vaapi")
            Append(args, {"-c:v", "h264_vaapi", "-rc_mode", "CBR", "-async_depth", "1", "-profile:v",
                          "constrained_baseline", "-level", level});
        Append(args, tail);
        Append(args, kColourTags);
        Append(args, stream_tag);
        return args;
    }
    // Reached for x264 and for any name not handled above. -sc_threshold 0 stops extra key frames
    // at scene cuts, and -forced-idr makes the forced ones IDR pictures, where a decoder can
    // start.
    Append(args, ColourFilter("yuv420p", {}));
    Append(args, {"-c:v",
                  "libx264",
                  "-preset",
                  "ultrafast",
                  "-tune",
                  "zerolatency",
                  "-profile:v",
                  "baseline",
                  "-level",
                  level,
                  "-bf",
                  "0",
                  "-g",
                  "600",
                  "-keyint_min",
                  "1",
                  "-sc_threshold",
                  "0",
                  "-forced-idr",
                  "1",
                  "-force_key_frames",
                  keys,
                  "-b:v",
                  rate,
                  "-maxrate",
                  rate,
                  "-bufsize",
                  buffer});
    Append(args, kColourTags);
    return args;
}

std::vector<std::string> FfmpegArgs(const std::string& level, const EncoderConfig& config) {
    std::vector<std::string> args = {"-hide_banner", "-nostdin", "-loglevel", "warning"};
    if (config.encoder == "vaapi") Append(args, {"-vaapi_device", "/dev/dri/renderD128"});
    // ffmpeg applies options to the file named after them, so the order around -i matters. The
    // tiny probe settings let it start without gathering much input. passthrough and the 1:1000
    // time base keep each millisecond stamp, which Encoder::ReadLoop compares for equality; a
    // constant frame rate would break that match.
    Append(args, {"-flags", "low_delay", "-probesize", "32", "-analyzeduration", "0", "-f", "matroska", "-i", "pipe:0",
                  "-map", "0:v:0", "-an", "-sn", "-dn", "-fps_mode", "passthrough", "-enc_time_base", "1:1000"});
    Append(args, EncodeArgs(level, config));
    // Each packet is flushed to the pipe at once instead of waiting for a full buffer. The FLV
    // flags leave out the metadata and the final duration and size, which would need seeking back,
    // and a pipe cannot do that.
    Append(args, {"-flush_packets", "1", "-flvflags", "no_duration_filesize+no_metadata", "-f", "flv", "pipe:1"});
    return args;
}

std::vector<std::string> ProbeArgs(const std::string& level, const EncoderConfig& config) {
    std::vector<std::string> args = {"-hide_banner", "-nostdin", "-loglevel", "error"};
    if (config.encoder == "vaapi") Append(args, {"-vaapi_device", "/dev/dri/renderD128"});
    // Raw video has no header, so pixel format, size and rate must be given, and the size must
    // agree with the bytes ProbeEncoder sends.
    Append(args, {"-f", "rawvideo", "-pix_fmt", "rgba", "-s",
                  std::to_string(config.width) + "x" + std::to_string(config.height), "-r", "30", "-i", "pipe:0",
                  "-frames:v", "1", "-fps_mode", "passthrough"});
    Append(args, EncodeArgs(level, config));
    Append(args, {"-f", "flv", "pipe:1"});
    return args;
}

std::set<std::string> ParseEncoderListing(const std::string& listing) {
    std::set<std::string> names;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        // A line such as " V....D libx264 ..." splits into the flags V....D and the name libx264.
        // Six flags starting with V mark a video encoder, so headings and audio lines drop out.
        std::istringstream fields(line);
        std::string flags, name;
        // The legend line " V..... = Video" has the same shape: its "=" names nothing.
        if (fields >> flags >> name && flags.size() == 6 && flags[0] == 'V' && name != "=") names.insert(name);
    }
    return names;
}

EncoderSelection SelectEncoder(const std::string& ffmpeg_path, const std::string& choice, const std::string& system) {
    EncoderSelection selection;
    std::string program;
    // An error here or in the listing returns without setting no_usable, which RunCompanion turns
    // into exit code 1 rather than 3.
    if (!FindFfmpeg(ffmpeg_path, program, selection.error)) return selection;
    const CollectedRun listing = RunAndCollect({program, "-hide_banner", "-nostdin", "-encoders"}, ChildEnvironment(),
                                               "", std::chrono::seconds(30));
    if (!listing.started || listing.exit_code != 0) {
        selection.error = program + " -encoders: " +
                          (listing.error.empty() ? "exit status " + std::to_string(listing.exit_code) : listing.error);
        return selection;
    }
    const std::set<std::string> present = ParseEncoderListing(listing.out);
    const std::vector<std::string> candidates = Candidates(choice, system);
    for (const std::string& candidate : candidates) {
        const std::string name = FfmpegEncoderName(candidate);
        // The look-up costs nothing and spares a test run of up to 15 s for an encoder this ffmpeg
        // lacks. The reasons stay in passed_over even when a later candidate is chosen, so the log
        // can show why it was not an earlier one.
        if (!present.count(name)) {
            selection.passed_over.push_back(name + ": not in this ffmpeg");
            continue;
        }
        const std::string failure = ProbeEncoder(program, candidate);
        if (failure.empty()) {
            selection.chosen = candidate;
            return selection;
        }
        selection.passed_over.push_back(name + ": test encode failed: " + failure);
    }
    // Reached only when no candidate passed. With a single candidate the text also names the
    // --encoder choice, then the reasons follow.
    selection.no_usable = true;
    selection.error = std::string(kNoUsableEncoder) + ": " +
                      (candidates.size() == 1 ? "--encoder " + choice + " unusable: " : "") +
                      Join(selection.passed_over, "; ");
    return selection;
}
