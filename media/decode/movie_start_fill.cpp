#include "media/decode/movie_start_fill.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/thread_names.h"
#include "media/cache/ram_cache.h"
#include "media/decode/clip_measure.h"
#include "media/decode/ffmpeg_decoder.h"
#include "media/decode/source_stamp.h"
#include "model/frame_data.h"
#include "model/frame_id.h"
#include "platform/file_identity.h"
#include "platform/thread_priority_switch.h"

namespace {

constexpr std::chrono::seconds kFillReadPatience{10};
constexpr std::chrono::milliseconds kFillIdleWait{100};

std::mutex& InstalledFillMutex() {
    static std::mutex mutex;
    return mutex;
}

MovieStartFill*& InstalledFill() {
    static MovieStartFill* fill = nullptr;
    return fill;
}

std::atomic<uint64_t>& FilledSinceStart() {
    static std::atomic<uint64_t> frames{0};
    return frames;
}

}  // namespace

float VideoFillScaleOf(const std::string& path) {
    float scale = -1.0f;
    if (MeasuredProxyScaleOf(path, scale) && scale > 0.0f) return scale;
    scale = ProxyScaleFor(path, true, true);
    return scale > 0.0f ? scale : 1.0f;
}

void CountVideoFillFrame() { FilledSinceStart().fetch_add(1); }

FrameDataPtr VideoFillFrameOf(const FrameID& key, std::vector<uint8_t>& bytes, int32_t width, int32_t height,
                         bool alpha, float scale, uint64_t stamp) {
    FrameDataPtr frame = MakeFrameData();
    frame->id = key;
    frame->width = width;
    frame->height = height;
    frame->gl_type = kGlUnsignedByte;
    frame->has_alpha = alpha;
    const uint64_t picture = static_cast<uint64_t>(alpha ? 4 : 3) * static_cast<uint64_t>(width) *
                             static_cast<uint64_t>(height);
    frame->byte_size = static_cast<int64_t>(std::min<uint64_t>(bytes.size(), picture));
    frame->pixels = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
    bytes.clear();
    frame->filled = true;
    frame->scale = scale;
    frame->state = kFrameStateReady;
    frame->from_video = true;
    frame->spill_allowed = true;
    frame->source_signature = stamp;
    return frame;
}

MovieStartFill::MovieStartFill(RAMCache& cache, std::function<bool(const std::string& path)> on_screen)
    : cache_(cache), on_screen_(std::move(on_screen)) {}

MovieStartFill::~MovieStartFill() { Stop(); }

void MovieStartFill::Start(const std::atomic<bool>& running) {
    if (thread_.joinable()) return;
    stopping_ = false;
    thread_ = StartNamedThread("qj-video-cache", [this, &running] { Run(running); });
}

void MovieStartFill::Stop() {
    stopping_ = true;
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    waiting_.clear();
}

void MovieStartFill::Request(const std::string& path, int32_t frames) {
    if (path.empty() || frames < 1) return;
    {
        std::lock_guard lock(mutex_);
        const auto asked = asked_.find(path);
        if (asked != asked_.end() && std::chrono::steady_clock::now() - asked->second < kMovieFillAgainAfter) return;
        for (Job& job : waiting_) {
            if (job.path != path) continue;
            job.frames = std::max(job.frames, frames);
            return;
        }
        if (waiting_.size() >= kMovieFillWaiting) waiting_.pop_front();
        waiting_.push_back({path, frames});
    }
    wake_.notify_one();
}

size_t MovieStartFill::Waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_.size();
}

bool MovieStartFill::FillOne() {
    Job job;
    {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) return false;
        job = std::move(waiting_.front());
        waiting_.pop_front();
        asked_[job.path] = std::chrono::steady_clock::now();
    }
    Fill(job);
    return true;
}

void MovieStartFill::Run(const std::atomic<bool>& running) {
    SetCurrentThreadLowered(true);
    while (!stopping_ && running.load()) {
        if (FillOne()) continue;
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, kFillIdleWait, [this] { return stopping_.load() || !waiting_.empty(); });
    }
}

bool MovieStartFill::KeepGoing(const std::string& path) const {
    if (stopping_) return false;
    if (!cache_.IsBelowShare(kMovieFillCacheShare)) return false;
    return !(on_screen_ && on_screen_(path));
}

void MovieStartFill::Fill(const Job& job) {
    if (ReadFileIdentity(job.path).type != FileEntryType::RegularFile || !KeepGoing(job.path)) return;
    const float scale = VideoFillScaleOf(job.path);
    int32_t first_missing = 0;
    while (first_missing < job.frames && cache_.HasFrameAtScale(FrameID(job.path, first_missing, 0), scale))
        ++first_missing;
    if (first_missing >= job.frames) return;  // already held

    FFmpegDecoder decoder;
    decoder.noAudio = true;
    if (!decoder.Open(job.path, 2, scale, false)) return;
    decoder.SetReadDeadline(std::chrono::steady_clock::now() + kFillReadPatience);
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(job.frames, decoder.frameCount));
    const uint64_t stamp = SourceStampOf(job.path);
    std::vector<uint8_t> bytes;
    for (int32_t wanted = 0; wanted < last && KeepGoing(job.path); ++wanted) {
        int32_t width = 0, height = 0, number = -1;
        if (!decoder.ReadNextFrame(bytes, width, height, number) || number != wanted || width < 1 || height < 1)
            return;  // a damaged or short clip is the film thread's to judge
        const FrameID key(job.path, wanted, 0);
        if (cache_.HasFrameAtScale(key, scale)) continue;
        cache_.Put(key, VideoFillFrameOf(key, bytes, width, height, decoder.hasAlpha, scale, stamp));
        frames_filled_.fetch_add(1);
        CountVideoFillFrame();
    }
}

void SetMovieStartFill(MovieStartFill* fill) {
    std::lock_guard lock(InstalledFillMutex());
    InstalledFill() = fill;
}

void StartVideoCacheFill(const std::string& path, int32_t frames) {
    std::lock_guard lock(InstalledFillMutex());
    if (InstalledFill() != nullptr) InstalledFill()->Request(path, frames);
}

uint64_t MovieFillFrames() { return FilledSinceStart().load(); }
