/*
 * Decodes several pictures at once, each on its own codec context, and hands them out in the order
 * they were fed. The slots form a ring described by oldest_ and fed_, which change without a lock,
 * so feeding, taking and dropping belong to one thread. A worker touches only the slot it was
 * given. That slot's decoding flag, guarded by mutex_, passes it between the two sides: the caller
 * waits for it to clear before reading the result or the picture.
 */
#include "media/decode/picture_batch.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "media/decode/pictures_in_flight.h"
#include "platform/worker_pool.h"

// Each context keeps two pictures (the one it decodes, and the one it gave,
// until the caller lets it go): twelve contexts at 1080p, three at 4K (4:2:2,
// 10 bits), none at 8K.
int32_t PicturesPerBatch(int64_t pictureBytes, int32_t processors) {
    // Also keeps the division below from dividing by zero.
    if (pictureBytes <= 0 || processors < 1) return 0;
    return static_cast<int32_t>(std::min(kPicturesInFlightBytes / (2 * pictureBytes), int64_t{processors}));
}

PictureBatch::PictureBatch() = default;

PictureBatch::~PictureBatch() { Close(); }

bool PictureBatch::Open(const AVCodecParameters& parameters, int32_t count, int32_t threadsEach) {
    Close();
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (codec == nullptr || count < 2) return false;
    // Sized once, before any decode starts: queued work holds references to the slots, so the
    // vector must not grow while a decode runs.
    slots_.resize(static_cast<std::size_t>(count));
    for (Slot& slot : slots_) {
        slot.context = avcodec_alloc_context3(codec);
        slot.packet = av_packet_alloc();
        slot.picture = av_frame_alloc();
        const bool made = slot.context != nullptr && slot.packet != nullptr && slot.picture != nullptr &&
                          avcodec_parameters_to_context(slot.context, &parameters) >= 0;
        if (made) {
            const bool sliced = threadsEach > 1 && (codec->capabilities & AV_CODEC_CAP_SLICE_THREADS) != 0;
            // Slice threads only: with frame threads a context holds pictures back, while Decode
            // expects a picture right after its packet.
            slot.context->thread_type = FF_THREAD_SLICE;
            slot.context->thread_count = sliced ? threadsEach : 1;
        }
        if (!made || avcodec_open2(slot.context, codec, nullptr) < 0) {
            // Some slots may be only half made here; FFmpeg's free functions accept the null
            // pointers left in them.
            Close();
            return false;
        }
    }
    WorkerPool::Options options;
    options.thread_name = "qj-pictures";
    options.numbered = false;
    options.workers = slots_.size();
    options.idle = WorkerPool::Idle::kWorkersStay;
    workers_ = std::make_unique<WorkerPool>(options);
    return true;
}

// The order matters: the decodes finish first, then the workers end, and only then are the
// contexts they used freed.
void PictureBatch::Close() {
    Drop();
    workers_.reset();
    for (Slot& slot : slots_) {
        avcodec_free_context(&slot.context);
        av_packet_free(&slot.packet);
        av_frame_free(&slot.picture);
    }
    slots_.clear();
    oldest_ = 0;
}

void PictureBatch::Feed(AVPacket* packet) {
    // Without room the packet stays with the caller. This also covers a closed batch, where the
    // modulo below would divide by zero.
    if (!HasRoom()) return;
    // With 4 slots, oldest_ 3 and fed_ 2, slots 3 and 0 are in use and the next is (3 + 2) % 4 =
    // 1.
    Slot& slot = slots_[(oldest_ + fed_) % slots_.size()];
    ++fed_;
    // Read before the move, which resets the caller's packet.
    slot.packetDts = packet->dts;
    av_packet_move_ref(slot.packet, packet);
    {
        // Set before queuing: a fast worker could otherwise clear the flag first, and setting it
        // afterwards would leave WaitFor waiting forever.
        const std::lock_guard<std::mutex> lock(mutex_);
        slot.decoding = true;
    }
    // Without a worker the decode runs here, as it would alone.
    if (!workers_ || !workers_->Queue([this, &slot] { Decode(slot); })) Decode(slot);
}

void PictureBatch::Decode(Slot& slot) {
    slot.result = avcodec_send_packet(slot.context, slot.packet);
    av_packet_unref(slot.packet);
    if (slot.result >= 0) slot.result = avcodec_receive_frame(slot.context, slot.picture);
    // The result and picture are written before the flag is cleared under the lock, so a waiter
    // that sees it cleared sees them too.
    const std::lock_guard<std::mutex> lock(mutex_);
    slot.decoding = false;
    finished_.notify_all();
}

void PictureBatch::WaitFor(const Slot& slot) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&slot] { return !slot.decoding; });
}

PictureBatch::Taken PictureBatch::TakePicture(AVFrame* into, int64_t& packetDts) {
    while (fed_ > 0) {
        Slot& slot = slots_[oldest_];
        WaitFor(slot);
        // The slot leaves the ring before its result is looked at, so a failed picture also frees
        // its context for the next packet.
        oldest_ = (oldest_ + 1) % slots_.size();
        --fed_;
        if (slot.result == AVERROR(ENOMEM)) {
            Drop();
            return Taken::kOutOfMemory;
        }
        if (slot.result < 0) {
            av_frame_unref(slot.picture);
            continue;
        }
        // Moving a picture into a frame that still holds one would leak the old buffers.
        av_frame_unref(into);
        av_frame_move_ref(into, slot.picture);
        packetDts = slot.packetDts;
        return Taken::kPicture;
    }
    return Taken::kNone;
}

// Pictures must be waited for even though they are thrown away, since a worker may still be
// writing them. oldest_ may end on any slot, as an empty ring can start anywhere.
void PictureBatch::Drop() {
    for (; fed_ > 0; --fed_) {
        Slot& slot = slots_[oldest_];
        WaitFor(slot);
        av_frame_unref(slot.picture);
        oldest_ = (oldest_ + 1) % slots_.size();
    }
}
