/*
 * Turns a SWF into numbered PNG frames by running an external exporter, and keeps each render in
 * its own cache folder for reuse. A request first looks for a render whose render.json matches the
 * SWF's size and time; failing that, it prepares private folders, checks disk space, empties the
 * folder, runs the exporter and renumbers what it wrote. The record is written after the frames,
 * and emptying the folder removes the old one, so an interrupted render is not taken for a
 * finished one. The header parser supplies the frame count to ask for and the frame rate to
 * report.
 */
#include "export/flash_render.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/fnv1a.h"
#include "foundation/text.h"
#include "platform/child_process.h"
#include "platform/disk_space.h"
#include "platform/folders.h"
#include "platform/private_folder.h"
#include "platform/trusted_file.h"
#include "foundation/working_folder_names.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kExporterSite = "https://ruffle.rs";
// The start of the render folder's hash: the folders stay on disk between runs.
constexpr uint64_t kFlashFolderHashStart = 0x14650fb0739d0383ull;
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;

// Links are followed, so a link to an executable file passes, while a folder with its execute bit
// set does not.
bool IsProgram(const std::string& path) {
    std::error_code code;
    return !path.empty() && fs::is_regular_file(path, code) && ::access(path.c_str(), X_OK) == 0;
}

bool IsRegularSwf(const std::string& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode);
}

// The exporter gets the path absolute, so it can never read as an option.
std::string AbsoluteSwf(const std::string& swf) {
    // The cache folder is named from this text, so folding "/a/b/../logo.swf" to "/a/logo.swf"
    // lets both spellings share one render. If no absolute path can be made, the text is used as
    // given.
    std::error_code code;
    const fs::path absolute = fs::absolute(swf, code);
    return code ? swf : absolute.lexically_normal().string();
}

// The defaults stand for a file that could not be examined. The default time also differs from the
// -1 that a record without a time reads as, so such a stamp matches no incomplete record.
struct SwfStamp {
    int64_t size = -1;
    int64_t mtime = INT64_MIN / 10000000;
};

SwfStamp StampOf(const std::string& swf) {
    SwfStamp stamp;
    struct stat facts {};
    if (::stat(swf.c_str(), &facts) != 0) return stamp;
    stamp.size = static_cast<int64_t>(facts.st_size);
    // Whole seconds counted from 1601, with the fraction dropped: Unix time 0 is stored as
    // 11644473600. Records on disk hold this form, so changing it makes them all miss.
    stamp.mtime = static_cast<int64_t>(facts.st_mtim.tv_sec) + kSecondsFrom1601To1970;
    return stamp;
}

// The folder itself checked without following it: a real folder of ours, 0700.
bool IsPrivateFolder(const std::string& folder) {
    struct stat facts {};
    // The mode must be exactly 0700; 0750 and 0500 both fail.
    return ::lstat(folder.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode) && facts.st_uid == ::getuid() &&
           (facts.st_mode & 0777) == 0700;
}

bool DigitsOnly(const std::string& text) {
    // Empty text is refused too, which lets the caller convert the name without meeting an
    // exception for a missing number.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes what is inside the folder (links are removed, never followed).
void EmptyFolder(const std::string& folder) {
    std::error_code code;
    // A folder that cannot be opened yields no entries, so emptying a missing folder does nothing.
    for (const auto& entry : fs::directory_iterator(folder, code)) {
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
    }
}

uint64_t FolderBytes(const fs::path& folder) {
    // Only files directly inside count, which suits renders because their frames and record lie
    // flat in one folder.
    uint64_t bytes = 0;
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(folder, code))
        if (entry.is_regular_file(code)) bytes += entry.file_size(code);
    return bytes;
}

// Oldest renders out until all of them fit the cap; `keep` stays.
void TrimFlashCache(const std::string& cache, const std::string& keep, uint64_t cap) {
    struct Render {
        fs::file_time_type when;
        fs::path folder;
        uint64_t bytes;
    };
    std::vector<Render> renders;
    uint64_t total = 0;
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(cache, code)) {
        // The directory test follows links, so links need their own test to stay out of the total
        // and the removal.
        if (!entry.is_directory(code) || entry.is_symlink(code)) continue;
        const uint64_t bytes = FolderBytes(entry.path());
        total += bytes;
        // A folder's time moves when entries are added, renamed or removed, not when they are
        // read. The order is therefore by age of render, and a cache hit does not make a render
        // younger.
        renders.push_back({fs::last_write_time(entry.path(), code), entry.path(), bytes});
    }
    std::sort(renders.begin(), renders.end(), [](const Render& a, const Render& b) { return a.when < b.when; });
    // With a cap of 100 and renders of 60, 30 and 50 from oldest to newest, the total of 140 falls
    // to 80 after the first removal and the loop stops.
    for (const Render& render : renders) {
        if (total <= cap) break;
        // The kept render still counts towards the total, so one larger than the cap pushes out
        // the others and stays itself.
        if (render.folder == fs::path(keep)) continue;
        std::error_code ignored;
        fs::remove_all(render.folder, ignored);
        total -= render.bytes;
    }
}

bool WriteRenderRecord(const std::string& folder, const nlohmann::json& record) {
    const std::string path = folder + "/render.json", temporary = path + ".tmp";
    {
        // The record goes to a temporary name and is renamed once closed, so a reader finds the
        // previous record or the whole new one, not half of it.
        std::ofstream out(temporary, std::ios::trunc);
        out << record.dump(2) << "\n";
        // Without the flush, a write error could stay hidden in the buffer until after the test
        // below.
        out.flush();
        if (!out) return false;
    }
    std::error_code code;
    fs::rename(temporary, path, code);
    return !code;
}

std::string MissingExporterText() {
    return std::string(
               "no Flash renderer: this SWF is vector animation, which FFmpeg cannot draw. Install Ruffle's "
               "exporter (") +
           kExporterSite +
           ", the `exporter` binary) and set its path in Preferences > General > Flash (SWF), or put it in "
           "tools/ruffle next to the player. A copy that another account could change is passed over.";
}

struct ExporterRun {
    bool started = false;
    bool timedOut = false;
    int code = -1;
};

ExporterRun RunExporter(const std::vector<std::string>& arguments, int64_t deadlineMs) {
    const ChildRunWithDeadline run = RunChildWithDeadline(arguments, deadlineMs);
    // A program that did not start reports code -1, whatever the child's record holds.
    return {run.run.started, run.timed_out, run.run.started ? run.run.exit_code : -1};
}

}  // namespace

// Renames the exporter's digit-only PNG files to stem.number.png, counting from 1 without gaps:
// 0.png, 1.png and 10.png with the stem "logo" become logo.0001.png, logo.0002.png and
// logo.0003.png. Returns how many files reached their new name.
int32_t RenumberFlashFrames(const std::string& folder, const std::string& stem) {
    std::vector<std::pair<uint64_t, fs::path>> numbered;
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(folder, code)) {
        const fs::path& file = entry.path();
        if (!entry.is_regular_file(code) || ToLowerAscii(file.extension().string()) != ".png") continue;
        const std::string name = file.stem().string();
        // Eighteen digits always fit in 64 bits, so the conversion below cannot overflow. Names
        // already in the stem.number form hold a dot and are passed over.
        if (!DigitsOnly(name) || name.size() > 18) continue;
        numbered.emplace_back(std::stoull(name), file);
    }
    // Sorting by value puts 2.png before 10.png, which sorting by name would not.
    std::sort(numbered.begin(), numbered.end());
    // Four digits at least, more when the count needs them: 12345 frames get five.
    const int width = std::clamp(static_cast<int>(std::to_string(numbered.size()).size()), 4, 12);
    // Two passes, so a new name never lands on a file not yet renamed.
    std::vector<fs::path> staged;
    for (std::size_t i = 0; i < numbered.size(); ++i) {
        const fs::path temporary = fs::path(folder) / ("renumber-" + std::to_string(i) + ".tmp");
        fs::rename(numbered[i].second, temporary, code);
        staged.push_back(temporary);
    }
    int32_t count = 0;
    for (std::size_t i = 0; i < staged.size(); ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%0*zu", width, i + 1);
        fs::rename(staged[i], fs::path(folder) / (stem + "." + number + ".png"), code);
        // A file whose first rename failed is missing under its staged name, so it is not counted
        // either.
        if (!code) ++count;
    }
    return count;
}

SwfHeaderInfo ParseSwfHeader(const unsigned char* b, std::size_t n) {
    SwfHeaderInfo info;
    if (b == nullptr || n < 8) {
        info.error = "file too short for a SWF header";
        return info;
    }
    const std::string signature(reinterpret_cast<const char*>(b), 3);
    if (signature != "FWS" && signature != "CWS" && signature != "ZWS") {
        info.error = "not a SWF file (no FWS/CWS/ZWS signature)";
        return info;
    }
    info.version = b[3];
    info.compressed = signature != "FWS";
    info.lzma = signature == "ZWS";
    // The LZMA body is not unpacked: the header counts as valid, but size, rate and frame count
    // keep their defaults. Callers must look at lzma before using the frame count.
    if (info.lzma) {
        info.ok = true;
        return info;
    }
    // Enough for the largest header: four 31-bit fields and their 5-bit width take 129 bits, or 17
    // bytes, and rate and count add 4.
    unsigned char rest[64] = {};
    std::size_t available = 0;
    if (signature == "FWS") {
        available = std::min<std::size_t>(n - 8, 64);
        std::copy(b + 8, b + 8 + available, rest);
    } else {
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK) {
            info.error = "cannot inflate the compressed SWF header";
            return info;
        }
        stream.next_in = const_cast<unsigned char*>(b + 8);
        stream.avail_in = static_cast<uInt>(n - 8);
        stream.next_out = rest;
        stream.avail_out = sizeof rest;
        // Only the start of the stream is wanted, so running out of input or output space is
        // normal here. What matters is that more than four bytes came out.
        const int result = inflate(&stream, Z_SYNC_FLUSH);
        available = sizeof rest - stream.avail_out;
        inflateEnd(&stream);
        if ((result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) || available <= 4) {
            info.error = "cannot inflate the compressed SWF header";
            return info;
        }
    }
    // The top five bits give the width of each rectangle field, and the rectangle is padded to a
    // whole byte. A width of 15 makes 65 bits, so 9 bytes.
    const int nbits = rest[0] >> 3;
    const std::size_t rectBytes = (5 + 4 * static_cast<std::size_t>(nbits) + 7) / 8;
    if (available < rectBytes + 4) {
        info.error = "SWF header truncated";
        return info;
    }
    // Reading starts after the five width bits.
    std::size_t bit = 5;
    // Reads the next field, highest bit first, and moves the shared bit position on. The value is
    // two's complement: the 4-bit field 1100 reads as 12 and becomes 12 - 16 = -4.
    const auto field = [&]() {
        int64_t value = 0;
        for (int i = 0; i < nbits; ++i, ++bit) value = (value << 1) | ((rest[bit / 8] >> (7 - bit % 8)) & 1);
        if (nbits >= 1 && nbits <= 31 && (value & (int64_t{1} << (nbits - 1)))) value -= int64_t{1} << nbits;
        return value;
    };
    // The order of these calls is the order of the fields in the data, since each call starts
    // where the last one ended.
    const int64_t xMin = field(), xMax = field(), yMin = field(), yMax = field();
    // Coordinates are in twentieths of a pixel: a span of 11000 is 550 pixels.
    info.width = static_cast<int32_t>((xMax - xMin) / 20);
    info.height = static_cast<int32_t>((yMax - yMin) / 20);
    const std::size_t r = rectBytes;
    // The rate is 8.8 fixed point with the fraction byte first: bytes 128 and 23 give 23.5. A rate
    // of zero becomes 24, so later timing has a usable value.
    info.fps = rest[r + 1] + rest[r] / 256.0;
    if (info.fps <= 0.0) info.fps = 24.0;
    // Low byte first: 44 and 1 give 300 frames.
    info.frameCount = rest[r + 2] | (rest[r + 3] << 8);
    info.ok = true;
    return info;
}

SwfHeaderInfo ReadSwfHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SwfHeaderInfo info;
        info.error = "cannot open " + path;
        return info;
    }
    unsigned char bytes[512];
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    // A file shorter than the buffer is no error here; the parser gets the number of bytes read
    // and judges whether they suffice.
    return ParseSwfHeader(bytes, static_cast<std::size_t>(in.gcount()));
}

// The order is the preference: the configured path, then the environment variable, then three
// names beside the player. Nothing is tested for existence here.
std::vector<std::string> FlashExporterCandidates(const std::string& configured, const std::string& program_folder) {
    static const char* const kNames[] = {"exporter", "ruffle-exporter", "ruffle_exporter"};
    std::vector<std::string> candidates;
    if (!configured.empty()) candidates.push_back(configured);
    if (const char* variable = std::getenv("DOVRANE_RUFFLE_EXPORTER"); variable != nullptr && *variable != '\0')
        candidates.emplace_back(variable);
    if (!program_folder.empty())
        for (const char* name : kNames) candidates.push_back(program_folder + "/tools/ruffle/" + name);
    return candidates;
}

namespace {

// Says once a run why a program at `path` is not used: the windows that look
// for the exporter ask on every frame they draw.
void LogPassedOverExporter(const std::string& path) {
    static std::mutex mutex;
    static std::set<std::string> logged;
    std::lock_guard lock(mutex);
    // The set lives as long as the process, and a failed insert means this path was already
    // reported.
    if (!logged.insert(path).second) return;
    WriteWarningLog("[Flash] the exporter " + path +
                    " is passed over: another account can change it or a folder above it");
}

}  // namespace

std::vector<std::string> FindFlashExporter(const std::string& configured, const std::string& program_folder) {
    std::vector<std::string> found;
    for (const std::string& candidate : FlashExporterCandidates(configured, program_folder)) {
        // A path both configured and named by the environment variable is listed once.
        if (!IsProgram(candidate) || std::find(found.begin(), found.end(), candidate) != found.end()) continue;
        if (!FileSafeFromOtherAccounts(candidate)) {
            LogPassedOverExporter(candidate);
            // A refused candidate does not end the search; the ones after it still get their turn.
            continue;
        }
        found.push_back(candidate);
    }
    return found;
}

// Names the folder of one SWF's render from its path alone, so lookup and rendering agree without
// an index. The file's name keeps the folder readable, and the hash of the whole path separates
// files of the same name in different places.
std::string SwfCacheFolder(const std::string& cache_root, const std::string& swf) {
    std::string key = swf;
    std::replace(key.begin(), key.end(), '\\', '/');
    key = ToLowerAscii(key);
    const uint64_t h = Fnv1aAppendText(kFlashFolderHashStart, key);
    // Both halves of the hash are folded together, so all 64 bits affect the eight hex digits.
    // Changing the key or this step orphans the renders already on disk.
    const auto h32 = static_cast<uint32_t>((h >> 32) ^ (h & 0xFFFFFFFFull));
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08x", h32);
    return cache_root + "/" + kFlashRendersFolderName + "/" + fs::path(key).stem().string() + "_" + hash;
}

std::string FirstSwfFrameFile(const std::string& folder, const std::string& stem) {
    // The number's width depends on how many frames were rendered, so each width is tried in turn:
    // 300 frames start at logo.0001.png, 12000 at logo.00001.png.
    for (int width = 4; width <= 8; ++width) {
        char number[16];
        std::snprintf(number, sizeof number, ".%0*d.png", width, 1);
        const std::string path = folder + "/" + stem + number;
        struct stat facts {};
        if (::lstat(path.c_str(), &facts) == 0) return path;
    }
    return {};
}

std::vector<std::string> ExporterArguments(const std::string& exporter, const std::string& swf,
                                           const std::string& folder, int32_t frames) {
    // A count of zero or less asks for all frames, which is how an unknown length is passed.
    return {exporter, swf, folder, "--frames", frames > 0 ? std::to_string(frames) : "all", "--silent"};
}

// A render is reused only if both folders are private, a first frame exists and the recorded size
// and time equal the SWF's present ones. Any doubt counts as a miss, which leads to a new render.
bool FindCachedSwfRender(const std::string& given, const std::string& cache_root, SwfRenderResult& out) {
    const std::string swf = AbsoluteSwf(given);
    if (!IsRegularSwf(swf)) return false;
    const std::string stem = fs::path(swf).stem().string();
    const std::string folder = SwfCacheFolder(cache_root, swf);
    if (!IsPrivateFolder(cache_root + "/" + kFlashRendersFolderName) || !IsPrivateFolder(folder)) return false;
    const SwfStamp stamp = StampOf(swf);
    std::ifstream in(folder + "/render.json");
    if (!in) return false;
    try {
        const nlohmann::json record = nlohmann::json::parse(in);
        const std::string first = FirstSwfFrameFile(folder, stem);
        if (first.empty()) return false;
        const int64_t frames = record.value("frames", int64_t{0});
        // Absent fields read as -1 or 0, values that a real file's size and a finished render's
        // frame count do not have.
        if (record.value("size", int64_t{-1}) != stamp.size || record.value("mtime", int64_t{-1}) != stamp.mtime ||
            frames <= 0)
            return false;
        out.ok = true;
        out.fromCache = true;
        out.firstFrame = first;
        out.frames = static_cast<int32_t>(frames);
        out.fps = record.value("fps", 24.0);
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

bool IsSwfRenderCached(const std::string& swf, const std::string& cache_root) {
    SwfRenderResult scratch;
    return FindCachedSwfRender(swf, cache_root, scratch);
}

SwfRenderResult RenderSwfToFrames(const SwfRenderRequest& request) {
    SwfRenderResult result;
    const std::string swf = AbsoluteSwf(request.swf);
    if (!IsRegularSwf(swf)) {
        result.error = "cannot open " + request.swf;
        return result;
    }
    const std::string stem = fs::path(swf).stem().string();
    const std::string cache = request.cacheRoot + "/" + kFlashRendersFolderName;
    const std::string folder = SwfCacheFolder(request.cacheRoot, swf);
    // Taken before the render: if the SWF changes while the exporter runs, the record keeps the
    // older stamp and the next lookup misses.
    const SwfStamp stamp = StampOf(swf);
    const SwfHeaderInfo header = ReadSwfHeader(swf);
    // The cache is asked before the exporter is required, so an earlier render still opens on a
    // machine where none is installed.
    if (FindCachedSwfRender(swf, request.cacheRoot, result)) return result;
    if (request.exporter.empty()) {
        result.error = MissingExporterText();
        return result;
    }
    // The parent comes first, because the render's own folder lies inside it.
    for (const std::string& private_folder : {cache, folder}) {
        const PrivateFolderCheck check = EnsurePrivateFolder(private_folder);
        if (!check.usable) {
            result.error = "the Flash cache folder cannot be used: " + check.problem;
            return result;
        }
    }
    const std::optional<DiskSpace> space = ReadDiskSpace(cache);
    // When the free space cannot be read, the render goes ahead.
    if (space && space->available_bytes < request.freeSpaceBytes) {
        result.error = "not enough free disk space for the Flash render (" +
                       std::to_string(space->available_bytes >> 20) + " MiB free in " + cache + ")";
        return result;
    }
    // PNG files left from an earlier run could otherwise be counted and renumbered as frames of
    // this one.
    EmptyFolder(folder);
    // The header's count is used only where it was really read; otherwise 0 asks for all frames.
    const int32_t asked = header.ok && !header.lzma ? header.frameCount : 0;
    std::vector<std::string> arguments = ExporterArguments(request.exporter, swf, folder, asked);
    if (request.log) {
        std::string line = "[SWF] rendering " + swf + " ->";
        for (const std::string& argument : arguments) line += " " + argument;
        request.log(line);
    }
    const std::string timeout =
        "the Flash renderer did not finish in " + std::to_string(request.deadlineMs / 1000) + " s";
    ExporterRun run = RunExporter(arguments, request.deadlineMs);
    if (run.timedOut) {
        // A run cut off by the deadline may have written part of the frames, so they are
        // discarded. Running out of time is final and does not lead to the OpenGL attempt.
        EmptyFolder(folder);
        result.error = timeout;
        return result;
    }
    int32_t count = RenumberFlashFrames(folder, stem);
    // Success is judged by the frames found, not by the exit code. A program that never started is
    // not tried again, and the second attempt gets a full deadline of its own.
    if (count < 1 && run.started) {
        if (request.log) request.log("[SWF] Vulkan unavailable, retrying with OpenGL");
        EmptyFolder(folder);
        arguments.push_back("-g");
        arguments.push_back("gl");
        run = RunExporter(arguments, request.deadlineMs);
        if (run.timedOut) {
            EmptyFolder(folder);
            result.error = timeout;
            return result;
        }
        count = RenumberFlashFrames(folder, stem);
    }
    if (count < 1) {
        result.error = !run.started ? "the Flash renderer could not be started: " + request.exporter
                                    : "the Flash renderer wrote no frames (exit code " + std::to_string(run.code) + ")";
        return result;
    }
    result.ok = true;
    result.frames = count;
    result.fps = header.ok && header.fps > 0.0 ? header.fps : 24.0;
    result.firstFrame = FirstSwfFrameFile(folder, stem);
    // The outcome is not checked because the frames are already usable; without a record, the next
    // request simply renders again.
    WriteRenderRecord(folder, {{"source", swf},
                               {"size", stamp.size},
                               {"mtime", stamp.mtime},
                               {"frames", count},
                               {"fps", result.fps},
                               {"width", header.width},
                               {"height", header.height},
                               {"exporter", request.exporter}});
    // Trimming comes last, so the new render counts towards the cap and is itself kept.
    TrimFlashCache(cache, folder, request.cacheCapBytes);
    if (request.log) {
        char fps[32];
        std::snprintf(fps, sizeof fps, "%f", result.fps);
        request.log("[SWF] " + std::to_string(count) + " frames at " + fps + " fps -> " + folder);
    }
    return result;
}

SwfRender RenderSwfToFrames(const std::string& source, const std::vector<std::string>& renderers) {
    SwfRender render;
    SwfRenderRequest request;
    request.swf = source;
    // Only the first renderer is used. With none, the request can still succeed from the cache.
    request.exporter = renderers.empty() ? std::string() : renderers.front();
    const std::string cache = UserCacheDir([](const char* name) { return std::getenv(name); });
    if (cache.empty()) {
        render.error = "no cache folder for the Flash renders (set HOME or XDG_CACHE_HOME)";
        return render;
    }
    request.cacheRoot = cache + "/DovraneReview";
    // This level must exist and be private before the render creates its own folders below it.
    if (const PrivateFolderCheck check = EnsurePrivateFolder(request.cacheRoot); !check.usable) {
        render.error = check.problem;
        return render;
    }
    const SwfRenderResult result = RenderSwfToFrames(request);
    render.ok = result.ok;
    render.error = result.error;
    render.first_frame = result.firstFrame;
    render.frame_rate = result.fps;
    return render;
}

// Counts by extension whatever the name or letter case, so frames not yet renumbered count too. A
// missing folder gives 0.
int32_t CountPngFiles(const std::string& folder) {
    int32_t count = 0;
    std::error_code code;
    for (const auto& entry : fs::directory_iterator(folder, code))
        if (entry.is_regular_file(code) && ToLowerAscii(entry.path().extension().string()) == ".png") ++count;
    return count;
}
