#include "playlist/picture_facts.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <string>
#include <utility>

#include "foundation/owned_threads.h"
#include "foundation/text.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/quicktime/movie_header_facts.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/image_library.h"
#include "media/readers/image_sequence.h"
#include "platform/file_identity.h"
#include "playlist/probe_delay.h"

namespace {

// Enough for the frames and stills of a long review without growing forever.
constexpr std::size_t kMostCachedPictures = 4096;

struct PictureSizeCache {
    std::mutex mutex;
    std::map<std::string, PictureSize> sizes;
};

// Never destroyed: decode and thumbnail threads may still ask at exit.
PictureSizeCache& SizeCache() {
    static PictureSizeCache* cache = new PictureSizeCache();
    return *cache;
}

int32_t ClampedFrameCount(int64_t count) {
    return static_cast<int32_t>(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
}

// Reads only the header; the library's error text is fetched when the open
// fails, so it does not pile up on this thread.
PictureSize ReadPictureSize(const std::string& path) {
    PictureSize size;
    try {
        std::string error;
        std::unique_ptr<ImageReader> reader = OpenImageFile(path, error);
        if (!reader) return size;
        const ImageHeader& spec = reader->Header();
        size.width = spec.full_width > 0 ? spec.full_width : spec.width;
        size.height = spec.full_height > 0 ? spec.full_height : spec.height;
        size.orientation = spec.orientation;
        if (size.orientation >= 5 && size.orientation <= 8) std::swap(size.width, size.height);
        reader->Close();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return PictureSize{};
    }
    return size;
}

// A file rewritten on disk gets a new key, so its new size is read.
std::string SizeKeyOf(const std::string& path, const FileIdentity& identity) {
    if (identity.type == FileEntryType::Missing) return path + "|?";
    return path + "|" + std::to_string(identity.modified_ns);
}

// The full open, for what the container's header does not tell.
ClipProbeFacts MeasureMovieWithDecoder(const std::string& path) {
    ClipProbeFacts facts;
    facts.is_video = true;
    FFmpegDecoder decoder;
    decoder.noAudio = true;  // the facts are the picture's: no sound decoder is opened
    facts.ok = decoder.Open(path, 1, 1.0f, false);
    if (facts.ok) {
        facts.frame_count = ClampedFrameCount(decoder.frameCount);
        facts.frame_rate = decoder.frameRate;
        // The decoder the size measure would open, open already: a row's
        // probe brings its size too, so a long playlist is opened once a row.
        RecordClipSizeFacts(ClipPathKey(path), path, true,
                            {true, decoder.outWidth, decoder.outHeight, decoder.hasAlpha});
    }
    return facts;
}

ClipProbeFacts MeasureMovie(const std::string& path) {
    // A pipe or device is never handed to the decoder: opening one can block.
    if (ReadFileIdentity(path).type != FileEntryType::RegularFile) return ClipProbeFacts{.is_video = true};
    // Most review movies carry their length in the header: read that way a
    // long playlist's rows cost a header and one picture each.
    const std::optional<MovieHeaderFacts> header = ReadMovieHeaderFacts(path);
    if (!header) return MeasureMovieWithDecoder(path);
    RecordClipSizeFacts(ClipPathKey(path), path, true, {true, header->width, header->height, header->has_alpha});
    return ClipProbeFacts{.is_video = true,
                          .ok = true,
                          .frame_count = ClampedFrameCount(header->frame_count),
                          .frame_rate = header->frame_rate};
}

bool SameFileVersion(const FileIdentity& a, const FileIdentity& b) {
    return a.type == b.type && a.size == b.size && a.modified_ns == b.modified_ns && a.device == b.device &&
           a.inode == b.inode;
}

struct MovieMeasureAhead {
    std::string path;
    FileIdentity identity;  // the file as it was when the measure began
    std::shared_future<ClipProbeFacts> facts;
};

struct MeasureAheadSlot {
    std::mutex mutex;
    std::optional<MovieMeasureAhead> ahead;
};

// Never destroyed: a measure may still be running at exit.
MeasureAheadSlot& AheadSlot() {
    static MeasureAheadSlot* slot = new MeasureAheadSlot();
    return *slot;
}

bool Finished(const std::shared_future<ClipProbeFacts>& facts) {
    return facts.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The measure ahead of `path`, taken out of the slot; only a finished one when `finished_only`.
std::optional<MovieMeasureAhead> TakeMeasureAhead(const std::string& path, bool finished_only) {
    MeasureAheadSlot& slot = AheadSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (!slot.ahead || slot.ahead->path != path || (finished_only && !Finished(slot.ahead->facts))) return std::nullopt;
    std::optional<MovieMeasureAhead> taken = std::move(slot.ahead);
    slot.ahead.reset();
    return taken;
}

}  // namespace

ClipProbeFacts ProbeMovieFacts(const std::string& path) {
    ApplyTestProbeDelay();
    if (std::optional<MovieMeasureAhead> ahead = TakeMeasureAhead(path, false)) {
        ClipProbeFacts facts = ahead->facts.get();
        if (SameFileVersion(ahead->identity, ReadFileIdentity(path))) return facts;
    }
    return MeasureMovie(path);
}

std::optional<ClipProbeFacts> TakeMovieFactsMeasuredAhead(const std::string& path) {
    std::optional<MovieMeasureAhead> ahead = TakeMeasureAhead(path, true);
    if (!ahead) return std::nullopt;
    const ClipProbeFacts facts = ahead->facts.get();
    if (!facts.ok || !SameFileVersion(ahead->identity, ReadFileIdentity(path))) return std::nullopt;
    return facts;
}

void MeasureMovieAhead(const std::string& path) {
    auto promise = std::make_shared<std::promise<ClipProbeFacts>>();
    MovieMeasureAhead ahead{path, ReadFileIdentity(path), promise->get_future().share()};
    try {
        StartOwnedThread("qj-facts-ahead", [promise, path] {
            try {
                ApplyTestProbeDelay();  // slowed as every probe is
                promise->set_value(MeasureMovie(path));
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
    } catch (const std::system_error&) {
        return;  // the probe measures it when it comes
    }
    MeasureAheadSlot& slot = AheadSlot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.ahead = std::move(ahead);
}

PictureSize PictureSizeOf(const std::string& path) {
    const FileIdentity identity = ReadFileIdentity(path);
    const std::string key = SizeKeyOf(path, identity);
    PictureSizeCache& cache = SizeCache();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        const auto found = cache.sizes.find(key);
        if (found != cache.sizes.end()) return found->second;
    }
    // A pipe or device is never opened: opening a FIFO blocks until a writer comes.
    PictureSize size;
    if (identity.type == FileEntryType::RegularFile && !EndsWithExtensionWithRole(path, kOwnPicture)) {
        size = ReadPictureSize(path);
    }
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.sizes.size() >= kMostCachedPictures) cache.sizes.clear();
    cache.sizes[key] = size;
    return size;
}

bool ReadPictureSizeFromHeader(const std::string& path, int32_t& width, int32_t& height) {
    width = height = 0;
    const PictureSize size = PictureSizeOf(path);
    if (size.width <= 0 || size.height <= 0) return false;
    width = size.width;
    height = size.height;
    return true;
}

int32_t PictureQuarterTurnsOf(const std::string& path) {
    switch (PictureSizeOf(path).orientation) {
        case 6: return 1;
        case 3: return 2;
        case 8: return 3;
        default: return 0;
    }
}
