/*
 * Makes the small pictures for playlist rows on a background thread and hands them to whoever
 * polls for results. A pushed request waits in requests_ until the loop takes it, gets its picture
 * from the RAM cache or from the media's file, has it graded through a hook and puts it in
 * results_. A request that may not read files during playback moves to waiting_ and is served
 * later. mutex_ guards the three lists and the stop flag, and the thread never holds it together
 * with the playlist's RowMutex. The free functions at the end reach the installed worker under a
 * mutex of their own.
 */
#include "playlist/row_thumbnail_worker.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/row_walks_hold.h"
#include "foundation/paths.h"
#include "foundation/pixel_helpers.h"
#include "media/cache/frame_memory_refusal.h"
#include "media/cache/ram_cache.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/picture_reader.h"
#include "media/readers/proxy_resample.h"
#include "model/frame_data.h"
#include "model/frame_id.h"
#include "model/playlist_item.h"
#include "model/thumbnail_acceptance.h"
#include "platform/file_identity.h"
#include "platform/main_thread.h"
#include "platform/thread_priority_switch.h"
#include "playlist/movie_thumbnail_reader.h"
#include "playlist/playlist_manager.h"
#include "playlist/sequence_files.h"

namespace {

// The longest either wait in Run lasts. The running flag, the playback state and the hold on row
// walks can change without a notify on wake_, so this is also how late such a change is noticed.
constexpr std::chrono::milliseconds kIdleWait{50};
constexpr std::chrono::milliseconds kRefusalPause{250};

// The element counts samples, not bytes. The values are copied out with memcpy because a byte
// buffer promises no alignment for wider types.
float SampleAt(const uint8_t* bytes, size_t element, int32_t gl_type) {
    if (gl_type == kGlFloat) {
        float value;
        std::memcpy(&value, bytes + element * 4, 4);
        return value;
    }
    if (gl_type == kGlHalfFloat) {
        uint16_t half;
        std::memcpy(&half, bytes + element * 2, 2);
        return HalfToFloat(half);
    }
    return static_cast<float>(bytes[element]) / 255.0f;
}

size_t SampleBytes(int32_t gl_type) { return gl_type == kGlFloat ? 4 : gl_type == kGlHalfFloat ? 2 : 1; }

// Nearest sampling of an interleaved picture into a thumbnail 160 wide;
// empty when the buffer is shorter than the size claims.
FloatThumbnail SampleDown(const uint8_t* bytes, size_t byte_count, int32_t width, int32_t height, int32_t channels,
                          int32_t gl_type) {
    FloatThumbnail out;
    if (bytes == nullptr || width < 1 || height < 1 || channels < 1) return out;
    // The first cast makes the whole product size_t, so large pictures do not overflow 32 bits:
    // 1920 x 1080 with 4 half-float channels needs 16,588,800 bytes.
    const size_t needed = static_cast<size_t>(width) * height * channels * SampleBytes(gl_type);
    if (byte_count < needed) return out;
    out.width = kRowThumbnailWidth;
    out.height = ThumbnailHeightFor(width, height);
    // Starting from 1.0 leaves alpha opaque for sources without exactly four channels.
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 1.0f);
    for (int32_t y = 0; y < out.height; ++y) {
        // Multiplying before dividing keeps the index below the source height. 1080 rows into 90
        // gives row 12 for y = 1 and row 1068 for y = 89.
        const int64_t row = static_cast<int64_t>(y) * height / out.height;
        for (int32_t x = 0; x < out.width; ++x) {
            const int64_t column = static_cast<int64_t>(x) * width / out.width;
            const size_t at = static_cast<size_t>(channels) * static_cast<size_t>(row * width + column);
            float* pixel = &out.rgba[(static_cast<size_t>(y) * out.width + x) * 4];
            for (int32_t c = 0; c < std::min(channels, 3); ++c) pixel[c] = SampleAt(bytes, at + c, gl_type);
            // One- and two-channel sources become grey from their first channel; a second channel
            // is overwritten here.
            if (channels < 3) pixel[1] = pixel[2] = pixel[0];
            if (channels == 4) pixel[3] = SampleAt(bytes, at + 3, gl_type);
        }
    }
    return out;
}

// A float RGBA picture keeps its values (no 8-bit step): nearest samples at the thumbnail's size.
FloatThumbnail FloatPictureThumbnail(const std::vector<uint8_t>& bytes, int32_t width, int32_t height) {
    FloatThumbnail out;
    if (width < 1 || height < 1) return out;
    std::vector<float> source(bytes.size() / sizeof(float));
    std::memcpy(source.data(), bytes.data(), source.size() * sizeof(float));
    out.rgba = NearestResampleRGBA(source, width, height, kRowThumbnailWidth, ThumbnailHeightFor(width, height));
    // The size is set only after this check, so an empty result keeps its default width and
    // height.
    if (out.rgba.empty()) return out;
    out.width = kRowThumbnailWidth;
    out.height = ThumbnailHeightFor(width, height);
    return out;
}

bool IsRegularFile(const std::string& path) { return ReadFileIdentity(path).type == FileEntryType::RegularFile; }

RowThumbnailWorker*& InstalledWorker() {
    static RowThumbnailWorker* worker = nullptr;
    DOVRANE_MAIN_THREAD_STATIC(worker);
    return worker;
}

// Held for the whole of a call into the installed worker, so SetRowThumbnailWorker(nullptr)
// returns only once a push or take in progress has ended. After that the worker can no longer be
// reached from here.
std::mutex& InstalledWorkerMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

// The fraction is cut off, with a floor of 1 for very wide pictures: 1920 x 1080 gives 90, 4096 x
// 2160 gives 84 (from 84.375), and 10000 x 10 gives 1 rather than 0.
int32_t ThumbnailHeightFor(int32_t width, int32_t height) {
    if (width < 1 || height < 1) return 1;
    const float ratio = static_cast<float>(height) / static_cast<float>(width);
    return std::max(1, static_cast<int32_t>(ratio * static_cast<float>(kRowThumbnailWidth)));
}

bool IsThumbnailSourcePath(const std::string& path) {
    const FileEntryType type = ReadFileIdentity(path).type;
    return type == FileEntryType::RegularFile || type == FileEntryType::Folder;
}

bool IsMovieThumbnailPath(const std::string& path) { return EndsWithExtensionWithRole(path, kMovie); }

FloatThumbnail ThumbnailFromRamCache(const RAMCache& cache, const std::string& path, int32_t frame, int32_t channels) {
    if (frame < 0) return {};
    int32_t width = 0, height = 0, gl_type = 0;
    bool four_channel = false;
    // The shared buffer stays alive while it is read, whatever the cache does.
    const PixelBuffer pixels = cache.PixelsForThumbnail(FrameID(path, frame, 0), width, height, four_channel, gl_type);
    if (!pixels) return {};
    // A channel count below 1 means the caller leaves it to the cache's own flag.
    if (channels < 1) channels = four_channel ? 4 : 3;
    return SampleDown(pixels->data(), pixels->size(), width, height, channels, gl_type);
}

FloatThumbnail ThumbnailFromFrame(const FrameData& frame, int32_t channels) {
    if (frame.kind != kFrameKindCpuPixels || !IsUsableFrame(frame)) return {};
    // The shared buffer stays alive while it is read, whatever the cache does.
    const PixelBuffer pixels = frame.pixels;
    if (channels < 1) channels = frame.has_alpha ? 4 : 3;
    return SampleDown(pixels->data(), pixels->size(), frame.width, frame.height, channels, frame.gl_type);
}

// Samples are single bytes here, so the bytes per pixel serve as the channel count.
FloatThumbnail ThumbnailFromDecodedBytes(const std::vector<uint8_t>& bytes, int32_t width, int32_t height,
                                         int32_t bytes_per_pixel) {
    return SampleDown(bytes.data(), bytes.size(), width, height, bytes_per_pixel, kGlUnsignedByte);
}

FloatThumbnail ReadMovieThumbnail(const std::string& path, int32_t frame) {
    return MovieThumbnailReader().Read(path, frame, {});
}

FloatThumbnail ReadPictureThumbnail(const std::string& path, int32_t index) {
    if (!IsThumbnailSourcePath(path)) return {};
    const std::vector<std::string> files = ListSequenceFiles(path);
    std::string file = path;
    if (!files.empty()) {
        // A negative index picks the middle file, so 10 files give index 5; one past the end picks
        // the last file. When nothing is listed the path itself is tried, and a folder is then
        // turned away by the regular-file check.
        const size_t at = index < 0 ? files.size() / 2 : std::min(static_cast<size_t>(index), files.size() - 1);
        file = files[at];
    }
    return ReadPictureFileThumbnail(file, kPictureThumbnailScale);
}

// has_alpha is written only after a decode that succeeded, so on the earlier returns the caller's
// variable keeps its value.
FloatThumbnail ReadPictureFileThumbnail(const std::string& file, float scale, bool* has_alpha, int32_t layer) {
    if (!IsRegularFile(file)) return {};
    std::vector<uint8_t> bytes;
    constexpr int32_t kFloatSamples = 32;
    const DecodeResult result = DecodeImage(file, bytes, layer, scale, kFloatSamples, true, false, nullptr);
    if (!result.ok || result.compressed_format != 0) return {};
    if (has_alpha != nullptr) *has_alpha = result.has_alpha;
    const int32_t channels = result.channels == 3 ? 3 : 4;
    if (result.gl_type == kGlFloat && channels == 4) return FloatPictureThumbnail(bytes, result.width, result.height);
    return SampleDown(bytes.data(), bytes.size(), result.width, result.height, channels, result.gl_type);
}

// Holds at most one request for each row number. A newer request takes over the older one's place
// in the queue instead of going to the back, and requests sharing a negative row replace one
// another too. When the list is full, the oldest request is dropped to make room.
void ThumbnailRequestList::Put(ThumbnailRequest request) {
    if (const auto kept = by_row_.find(request.row); kept != by_row_.end()) {
        *kept->second = std::move(request);
        return;
    }
    if (order_.size() >= limit_) Take();
    // Read before the move below, which may leave the request's members in an unspecified state.
    const int32_t row = request.row;
    order_.push_back(std::move(request));
    by_row_[row] = std::prev(order_.end());
}

std::optional<ThumbnailRequest> ThumbnailRequestList::Take() {
    if (order_.empty()) return std::nullopt;
    ThumbnailRequest front = std::move(order_.front());
    order_.pop_front();
    // by_row_ points into order_, so an entry left behind here would make a later Put write
    // through a dead iterator.
    by_row_.erase(front.row);
    return front;
}

RowThumbnailWorker::RowThumbnailWorker(PlaylistManager& playlist, RAMCache* cache, RowThumbnailHooks hooks)
    : playlist_(playlist), cache_(cache), hooks_(std::move(hooks)) {}

RowThumbnailWorker::~RowThumbnailWorker() { Stop(); }

// Does nothing when already started. The loop keeps a reference to running, which must therefore
// outlive the thread; clearing stopping_ lets a stopped worker start again.
void RowThumbnailWorker::Start(const std::atomic<bool>& running) {
    if (thread_) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    thread_ = WorkerPool::StartLoops({.thread_name = "qj-thumb-list"},
                                     [this, &running](const std::atomic<bool>&, size_t) { Run(running); });
}

void RowThumbnailWorker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Done with mutex_ free, since the loop needs that lock to see the flag and leave. The lists
    // are emptied afterwards; finished results stay and can still be taken.
    thread_.reset();
    std::lock_guard lock(mutex_);
    while (requests_.Take()) {}
    while (waiting_.Take()) {}
}

void RowThumbnailWorker::Push(ThumbnailRequest request) {
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        first = requests_.size() == 0;
        requests_.Put(std::move(request));
    }
    // A worker with requests in hand needs no wake: it is serving them, or
    // waiting out the playback or the row on screen. A long playlist's load
    // pushes a request a row and would wake it a thousand times for nothing.
    if (first) wake_.notify_one();
}

std::optional<ThumbnailResult> RowThumbnailWorker::TakeResult() {
    std::optional<ThumbnailResult> result;
    {
        std::lock_guard lock(mutex_);
        if (results_.empty()) return std::nullopt;
        result = std::move(results_.front());
        results_.pop_front();
    }
    wake_.notify_one();  // a worker waiting for room goes on
    return result;
}

void RowThumbnailWorker::Run(const std::atomic<bool>& running) {
    SetCurrentThreadLowered(true);
    // Called only with mutex_ held, which is what protects stopping_.
    const auto go_on = [this, &running] { return !stopping_ && running.load(); };
    while (true) {
        {
            std::unique_lock lock(mutex_);
            // Cards wait for the main loop: none is made while the untaken ones fill the list.
            wake_.wait_for(lock, kIdleWait, [&] { return !go_on() || results_.size() < kResultLimit; });
            if (!go_on()) return;
            // The wait also ends on its timeout, so the list may still be full.
            if (results_.size() >= kResultLimit) continue;
        }
        bool served = false;
        try {
            served = !RowWalksHeld(RowWalk::kPictures) && ServeOne();
        } catch (const std::bad_alloc&) {
            HandleFrameMemoryRefusal("[Thumbnails]", -1, "", 0);
            // The idle wait below returns at once when requests are pending, so this pause is what
            // keeps repeated refusals from spinning.
            std::this_thread::sleep_for(kRefusalPause);
        }
        const bool playing = hooks_.playing && hooks_.playing();
        if (served && !playing) continue;
        const bool held = RowWalksHeld(RowWalk::kPictures);
        std::unique_lock lock(mutex_);
        // Idle, playing, or behind the row on screen: a pause between requests
        // keeps the processors free for the picture.
        wake_.wait_for(lock, kIdleWait, [&] { return !go_on() || (!playing && !held && requests_.size() > 0); });
    }
}

// New requests go before held-back ones. During playback a new request may use only the RAM cache,
// so may_read_files stays false for it.
std::optional<ThumbnailRequest> RowThumbnailWorker::NextRequest(bool playing, bool& may_read_files) {
    std::lock_guard lock(mutex_);
    may_read_files = !playing;
    if (std::optional<ThumbnailRequest> request = requests_.Take()) return request;
    if (!playing) return waiting_.Take();
    // While playing, held-back requests are read from their files one at a
    // time, seconds apart: the other rows get their cards without taking the
    // processors from the playback.
    const auto now = std::chrono::steady_clock::now();
    if (waiting_.size() == 0 || now < next_read_while_playing_) return std::nullopt;
    next_read_while_playing_ = now + kReadWhilePlayingGap;
    may_read_files = true;
    return waiting_.Take();
}

// True means a request was taken, even if it was put off or gave no picture, so that Run goes
// straight on to the next; false means there was none.
bool RowThumbnailWorker::ServeOne() {
    const bool playing = hooks_.playing && hooks_.playing();
    bool may_read_files = false;
    std::optional<ThumbnailRequest> request = NextRequest(playing, may_read_files);
    if (!request) return false;
    if (request->path.empty()) return true;
    bool deferred = false;
    FloatThumbnail picture = Picture(*request, may_read_files, deferred);
    if (deferred) {
        std::lock_guard lock(mutex_);
        waiting_.Put(std::move(*request));
        return true;
    }
    if (!picture.empty()) Publish(*request, std::move(picture));
    return true;
}

// Rows can move between the push and this call, so the duration counts only while the row still
// has the same path. 0 stands for an unknown length.
int32_t RowThumbnailWorker::RowFrameCount(int32_t row, const std::string& path) const {
    if (row < 0) return 0;
    std::lock_guard lock(playlist_.RowMutex);
    if (static_cast<uint64_t>(row) >= playlist_.size()) return 0;
    const PlaylistItem& item = playlist_.rows()[static_cast<size_t>(row)];
    return SameThumbnailPath(item.path, path) ? std::max(0, item.duration) : 0;
}

// Tries the middle frame in the RAM cache first, frame 50 of 100, which needs no decoding and is
// allowed during playback. Only a miss leads to a file read or, when that is not allowed, to
// deferred being set.
FloatThumbnail RowThumbnailWorker::Picture(const ThumbnailRequest& request, bool may_read_files, bool& deferred) {
    const bool movie = IsMovieThumbnailPath(request.path);
    const int32_t frames = RowFrameCount(request.row, request.path);
    if (frames > 0 && cache_ != nullptr) {
        FloatThumbnail cached = ThumbnailFromRamCache(*cache_, request.path, frames / 2, movie ? 0 : 4);
        if (!cached.empty()) return cached;
    }
    if (!may_read_files) {
        deferred = true;
        return {};
    }
    if (movie) return ReadMovieThumbnail(request.path, frames > 0 ? frames / 2 : -1);
    return ReadPictureThumbnail(request.path, -1);
}

void RowThumbnailWorker::Publish(const ThumbnailRequest& request, FloatThumbnail picture) {
    bool of_row = false;
    PlaylistItem item;
    {
        std::lock_guard rows(playlist_.RowMutex);
        of_row = request.row >= 0 && static_cast<uint64_t>(request.row) < playlist_.size();
        // The row's state is copied out so that grading runs without RowMutex.
        if (of_row) item = playlist_.ItemColorStateAt(static_cast<uint64_t>(request.row));
    }
    if (!of_row) item = PlaylistItemForPath(request.path);
    ThumbnailResult result;
    result.path = request.path;
    result.row = request.row;
    // Copied before picture.rgba is moved into the grade hook below. The result thus carries both
    // the ungraded values and the graded pixels.
    result.kept_pixels = picture.rgba;
    result.kept_width = picture.width;
    result.kept_height = picture.height;
    result.width = picture.width;
    result.height = picture.height;
    // Without a hook, or when it fails, nothing is published and the request is over.
    if (!hooks_.grade ||
        !hooks_.grade(std::move(picture.rgba), result.width, result.height, item, of_row, result.pixels))
        return;
    {
        std::lock_guard lock(mutex_);
        results_.push_back(std::move(result));
    }
    RequestMainLoopWake(WakeReason::Thumbnail);
}

void SetRowThumbnailWorker(RowThumbnailWorker* worker) {
    std::lock_guard lock(InstalledWorkerMutex());
    InstalledWorker() = worker;
}

void QueueRowPathRequest(int32_t row, const std::string& path) {
    if (path.empty()) return;
    std::lock_guard lock(InstalledWorkerMutex());
    if (InstalledWorker() != nullptr) InstalledWorker()->Push({path, row});
}

std::optional<ThumbnailResult> TakeRowThumbnailResult() {
    std::lock_guard lock(InstalledWorkerMutex());
    return InstalledWorker() != nullptr ? InstalledWorker()->TakeResult() : std::nullopt;
}
