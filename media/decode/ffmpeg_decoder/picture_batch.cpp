/*
 * Decodes a window of intra-only pictures in parallel and returns them in feeding order. Feed puts
 * a packet in the ring slot behind the newest and queues Decode, which borrows a codec context
 * from the free list; TakePicture waits on the oldest slot, whichever finishes first. The mutex
 * guards slot states and the free list, while the ring's position and length have no lock, so
 * feeding, taking and dropping belong to one thread.
 */
#include "media/decode/ffmpeg_decoder/picture_batch.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "foundation/thread_names.h"
#include "media/decode/ffmpeg_decoder/pictures_in_flight.h"
#include "platform/thread_priority_switch.h"
#include "platform/worker_pool.h"

// At 1080p (4:2:2, 10 bits) 23 pictures on 15 processors, ten on five; at 4K
// five; none at 8K.
BatchLayout BatchLayoutFor(int64_t pictureBytes, int32_t processors) {
    // A 3840x2160 picture at 4 bytes a pixel is 33,177,600 bytes: six fit in the budget, less the
    // caller's one leaves five. A picture over the whole budget gives -1, which the clamp turns
    // into 0.
    BatchLayout layout;
    if (pictureBytes <= 0 || processors < 1) return layout;
    const int64_t fitting = kPicturesInFlightBytes / pictureBytes - 1;  // the caller holds one more
    layout.pictures = static_cast<int32_t>(std::clamp<int64_t>(fitting, 0, 2 * int64_t{processors}));
    layout.contexts = std::min(layout.pictures, processors);
    return layout;
}

PictureBatch::PictureBatch() = default;

PictureBatch::~PictureBatch() { Close(); }

bool PictureBatch::Open(const AVCodecParameters& parameters, const BatchLayout& layout, int32_t threads) {
    Close();
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    // A layout of fewer than two contexts leaves the batch closed, so IsOpen tells the caller to
    // decode another way.
    if (codec == nullptr || layout.contexts < 2 || layout.pictures < layout.contexts) return false;
    const bool sliced = (codec->capabilities & AV_CODEC_CAP_SLICE_THREADS) != 0;
    const int32_t count = layout.contexts;
    for (int32_t i = 0; i < count; ++i) {
        AVCodecContext* context = avcodec_alloc_context3(codec);
        // Stored before the checks, so that Close also frees a context whose set-up fails.
        contexts_.push_back(context);
        if (context == nullptr || avcodec_parameters_to_context(context, &parameters) < 0) {
            Close();
            return false;
        }
        // The first contexts take one thread more of those left over.
        const int32_t each = threads / count + (i < threads % count ? 1 : 0);
        // Frame threads would hold pictures back, but Decode expects a packet's picture right
        // after sending it. With 16 threads on 5 contexts the first gets 4 and the others 3.
        context->thread_type = FF_THREAD_SLICE;
        context->thread_count = sliced ? std::max(each, 1) : 1;
        std::optional<NormalPriorityForNewThreads> threadsAtNormal;
        if (context->thread_count > 1) threadsAtNormal.emplace();
        if (avcodec_open2(context, codec, nullptr) < 0) {
            Close();
            return false;
        }
    }
    // Sized once here: queued tasks keep references to these slots, so the vector must not grow
    // while any is pending.
    pictures_.resize(static_cast<std::size_t>(layout.pictures));
    for (Picture& picture : pictures_) {
        picture.packet = av_packet_alloc();
        picture.picture = av_frame_alloc();
        if (picture.packet == nullptr || picture.picture == nullptr) {
            Close();
            return false;
        }
    }
    freeContexts_ = contexts_;
    WorkerPool::Options options;
    options.thread_name = "qj-pictures";
    options.numbered = false;
    options.workers = contexts_.size();
    options.idle = WorkerPool::Idle::kWorkersStay;
    // The workers start as pictures come, on the thread that reads the clip:
    // at normal priority, as on Windows, however that thread runs.
    options.starter = [](std::function<void()> body) {
        const NormalPriorityForNewThreads threadsAtNormal;
        return StartNamedThread("qj-pictures", std::move(body));
    };
    workers_ = std::make_unique<WorkerPool>(options);
    return true;
}

void PictureBatch::Close() {
    // Drop comes first, as it waits until no task still uses a slot; the pool then goes before the
    // contexts and slots its tasks refer to.
    Drop();
    workers_.reset();
    for (AVCodecContext*& context : contexts_) avcodec_free_context(&context);
    contexts_.clear();
    freeContexts_.clear();
    for (Picture& picture : pictures_) {
        av_packet_free(&picture.packet);
        av_frame_free(&picture.picture);
    }
    pictures_.clear();
    oldest_ = 0;
}

void PictureBatch::Feed(AVPacket* packet) {
    // A full or closed window leaves the packet with the caller, and keeps the modulo below from
    // dividing by zero.
    if (!HasRoom()) return;
    // With 5 slots, the oldest at 3 and 4 fed, the next packet goes to slot (3 + 4) % 5 = 2.
    Picture& picture = pictures_[(oldest_ + fed_) % pictures_.size()];
    ++fed_;
    picture.packetDts = packet->dts;
    av_packet_move_ref(picture.packet, packet);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        picture.state = State::kWaiting;
    }
    // Without a worker the decode runs here, as it would alone.
    if (!workers_ || !workers_->Queue([this, &picture] { Decode(picture); })) Decode(picture);
}

void PictureBatch::Decode(Picture& picture) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A dropped picture still has to reach kDone here, since Drop waits for that before the slot
    // is reused.
    if (picture.state == State::kLeft) {
        av_packet_unref(picture.packet);
        picture.state = State::kDone;
        finished_.notify_all();
        return;
    }
    // A context is free but where a decode ran on the feeding thread beside the workers.
    finished_.wait(lock, [this] { return !freeContexts_.empty(); });
    AVCodecContext* context = freeContexts_.back();
    freeContexts_.pop_back();
    picture.state = State::kDecoding;
    // Decoding runs unlocked so that the contexts work side by side; the context is off the free
    // list and the slot is marked kDecoding, so no other thread touches either.
    lock.unlock();
    picture.result = avcodec_send_packet(context, picture.packet);
    av_packet_unref(picture.packet);
    if (picture.result >= 0) picture.result = avcodec_receive_frame(context, picture.picture);
    lock.lock();
    freeContexts_.push_back(context);
    picture.state = State::kDone;
    // Takers and threads short of a context wait on the same condition, so waking just one could
    // wake the wrong one.
    finished_.notify_all();
}

// Taking the mutex after the decoder released it also makes the slot's result and frame visible,
// so callers read them without the lock.
void PictureBatch::WaitFor(const Picture& picture) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&picture] { return picture.state == State::kDone; });
}

PictureBatch::Taken PictureBatch::TakePicture(AVFrame* into, int64_t& packetDts) {
    while (fed_ > 0) {
        Picture& picture = pictures_[oldest_];
        WaitFor(picture);
        // The slot leaves the window before its result is looked at, so a failed picture is passed
        // over and the loop goes on to the next.
        oldest_ = (oldest_ + 1) % pictures_.size();
        --fed_;
        if (picture.result == AVERROR(ENOMEM)) {
            Drop();
            return Taken::kOutOfMemory;
        }
        if (picture.result < 0) {
            av_frame_unref(picture.picture);
            continue;
        }
        // av_frame_move_ref overwrites its destination without releasing it, so the old picture
        // must go first.
        av_frame_unref(into);
        av_frame_move_ref(into, picture.picture);
        packetDts = picture.packetDts;
        return Taken::kPicture;
    }
    return Taken::kNone;
}

void PictureBatch::Drop() {
    {
        // All waiting pictures are marked under one lock, so none of them can start while the loop
        // below waits for those already decoding.
        const std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t i = 0; i < fed_; ++i) {
            Picture& picture = pictures_[(oldest_ + i) % pictures_.size()];
            if (picture.state == State::kWaiting) picture.state = State::kLeft;
        }
    }
    for (; fed_ > 0; --fed_) {
        Picture& picture = pictures_[oldest_];
        WaitFor(picture);
        av_frame_unref(picture.picture);
        oldest_ = (oldest_ + 1) % pictures_.size();
    }
}
