#pragma once
// Vector Flash files are drawn by the outside Flash renderer (Ruffle's
// "exporter"), which writes one PNG per frame; the player then shows them as
// an image sequence. This is the one renderer: the SWF header, finding the
// exporter, the per-file cache folder with its render.json record, the
// exporter's start with a deadline, and the cache's limits.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SwfHeaderInfo {
    bool ok = false;
    std::string error;
    int32_t version = 0;
    bool compressed = false;
    bool lzma = false;
    int32_t width = 0;
    int32_t height = 0;
    double fps = 24.0;
    int32_t frameCount = 0;
};

SwfHeaderInfo ParseSwfHeader(const unsigned char* bytes, std::size_t count);
SwfHeaderInfo ReadSwfHeader(const std::string& path);

// Where the exporter may be, in search order: the configured path, the
// DOVRANE_RUFFLE_EXPORTER variable, then the program folder's tools/ruffle
// with the names "exporter", "ruffle-exporter" and "ruffle_exporter". Never
// PATH: opening a file must not run whatever program of that name comes first.
std::vector<std::string> FlashExporterCandidates(const std::string& configured, const std::string& program_folder);
// The candidates that are executable regular files, in search order, less
// any that another account could have written, it or a folder above it
// (platform/trusted_file.h); the first is the one used.
std::vector<std::string> FindFlashExporter(const std::string& configured, const std::string& program_folder);

// root + "/swf_cache/" + lower-case stem + "_" + 8 hex digits of the path.
std::string SwfCacheFolder(const std::string& cache_root, const std::string& swf);
// The first frame's file in the folder (padded to 4..8 digits); "" when none.
std::string FirstSwfFrameFile(const std::string& folder, const std::string& stem);
std::vector<std::string> ExporterArguments(const std::string& exporter, const std::string& swf,
                                           const std::string& folder, int32_t frames);

// The frames the exporter wrote as N.png (N digits only, any case of the
// extension) renamed to stem.NNNN.png in the order of their numbers, padded to
// the count's digits (4 to 12); other files are left alone. The count.
int32_t RenumberFlashFrames(const std::string& folder, const std::string& stem);

struct SwfRenderResult {
    bool ok = false;
    std::string error;
    std::string firstFrame;
    int32_t frames = 0;
    double fps = 24.0;
    bool fromCache = false;
};

// True, with `out` filled, when a finished render of this very file (same
// size and write time) is in the cache under `cache_root`.
bool FindCachedSwfRender(const std::string& swf, const std::string& cache_root, SwfRenderResult& out);
bool IsSwfRenderCached(const std::string& swf, const std::string& cache_root);

inline constexpr int64_t kFlashRenderDeadlineMs = 600000;
inline constexpr uint64_t kFlashCacheCapBytes = 8ull << 30;         // all renders together
inline constexpr uint64_t kFlashRenderFreeSpaceBytes = 1ull << 30;  // left free before a render

struct SwfRenderRequest {
    std::string swf;
    std::string exporter;   // "" when none was found
    std::string cacheRoot;  // the profile folder, or the export's own folder
    std::function<void(const std::string&)> log;
    int64_t deadlineMs = kFlashRenderDeadlineMs;
    uint64_t cacheCapBytes = kFlashCacheCapBytes;
    uint64_t freeSpaceBytes = kFlashRenderFreeSpaceBytes;
};

SwfRenderResult RenderSwfToFrames(const SwfRenderRequest& request);

// The export's form: the first of `renderers`, its cache under the user's
// cache folder.
struct SwfRender {
    bool ok = false;
    std::string error;
    std::string first_frame;
    double frame_rate = 24.0;
};
SwfRender RenderSwfToFrames(const std::string& source, const std::vector<std::string>& renderers);

// How many regular ".png" files (any case) lie directly in the folder.
int32_t CountPngFiles(const std::string& folder);
