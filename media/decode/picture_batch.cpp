#include "media/decode/picture_batch.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "foundation/concurrency.h"
#include "platform/worker_pool.h"

namespace {

// Pictures a batch decodes at once; more waiting pictures hold more memory
// for little gain once the conversion is the slower step.
constexpr int64_t kMostBatchPictures = 4;
// What the pictures of two batches may hold: four at 1080p, three at 4K
// (4:2:2, 10 bits), none at 8K.
constexpr int64_t kBatchBytes = int64_t{192} << 20;

}  // namespace

int32_t PicturesPerBatch(int64_t pictureBytes, int32_t processors) {
    if (pictureBytes <= 0 || processors < 1) return 0;
    return static_cast<int32_t>(std::min({kBatchBytes / (2 * pictureBytes), int64_t{processors}, kMostBatchPictures}));
}

PictureBatch::PictureBatch() = default;

PictureBatch::~PictureBatch() { Close(); }

bool PictureBatch::Open(const AVCodecParameters& parameters, int32_t count, int32_t threadsEach) {
    Close();
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (codec == nullptr || count < 2) return false;
    slots_.resize(static_cast<std::size_t>(count));
    for (Slot& slot : slots_) {
        slot.context = avcodec_alloc_context3(codec);
        slot.packet = av_packet_alloc();
        slot.picture = av_frame_alloc();
        const bool made = slot.context != nullptr && slot.packet != nullptr && slot.picture != nullptr &&
                          avcodec_parameters_to_context(slot.context, &parameters) >= 0;
        if (made) {
            const bool sliced = threadsEach > 1 && (codec->capabilities & AV_CODEC_CAP_SLICE_THREADS) != 0;
            slot.context->thread_type = FF_THREAD_SLICE;
            slot.context->thread_count = sliced ? threadsEach : 1;
        }
        if (!made || avcodec_open2(slot.context, codec, nullptr) < 0) {
            Close();
            return false;
        }
    }
    WorkerPool::Options options;
    options.thread_name = "qj-pictures";
    options.numbered = false;
    options.idle = WorkerPool::Idle::kWorkersStay;
    worker_ = std::make_unique<WorkerPool>(options);
    return true;
}

void PictureBatch::Close() {
    Drop();
    worker_.reset();
    for (Slot& slot : slots_) {
        avcodec_free_context(&slot.context);
        av_packet_free(&slot.packet);
        av_frame_free(&slot.picture);
    }
    slots_.clear();
    started_ = 0;
}

void PictureBatch::Start(const std::vector<AVPacket*>& packets) {
    Wait();  // never cut into a decode; its pictures, had they not been collected, are replaced
    started_ = std::min(packets.size(), slots_.size());
    for (std::size_t i = 0; i < started_; ++i) {
        slots_[i].packetDts = packets[i]->dts;
        av_packet_move_ref(slots_[i].packet, packets[i]);
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        decoding_ = true;
    }
    // Without the worker the decode runs here, as it would alone.
    if (!worker_ || !worker_->Queue([this] { DecodeStarted(); })) DecodeStarted();
}

void PictureBatch::DecodeStarted() {
    RunParallelFor(started_, [this](uint64_t index) {
        Slot& slot = slots_[index];
        slot.result = avcodec_send_packet(slot.context, slot.packet);
        av_packet_unref(slot.packet);
        if (slot.result >= 0) slot.result = avcodec_receive_frame(slot.context, slot.picture);
    });
    const std::lock_guard<std::mutex> lock(mutex_);
    decoding_ = false;
    finished_.notify_all();
}

void PictureBatch::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return !decoding_; });
}

bool PictureBatch::Collect() {
    Wait();
    bool memory = true;
    for (std::size_t i = 0; i < started_; ++i) {
        Slot& slot = slots_[i];
        if (slot.result == AVERROR(ENOMEM)) memory = false;
        if (slot.result < 0) {
            av_frame_unref(slot.picture);
            continue;
        }
        AVFrame* kept = av_frame_alloc();
        if (kept == nullptr) {
            memory = false;
            av_frame_unref(slot.picture);
            continue;
        }
        av_frame_move_ref(kept, slot.picture);
        waiting_.push_back({kept, slot.packetDts});
    }
    started_ = 0;
    if (!memory) Drop();
    return memory;
}

bool PictureBatch::TakePicture(AVFrame* into, int64_t& packetDts) {
    if (!HasPicture()) return false;
    Waiting& taken = waiting_[next_++];
    av_frame_unref(into);
    av_frame_move_ref(into, taken.picture);
    av_frame_free(&taken.picture);
    packetDts = taken.packetDts;
    if (next_ == waiting_.size()) {
        waiting_.clear();
        next_ = 0;
    }
    return true;
}

void PictureBatch::Drop() {
    Wait();
    for (std::size_t i = 0; i < started_; ++i) av_frame_unref(slots_[i].picture);
    started_ = 0;
    for (Waiting& left : waiting_) av_frame_free(&left.picture);
    waiting_.clear();
    next_ = 0;
}
