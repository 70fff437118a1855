#include "media/decode/picture_batch.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "foundation/concurrency.h"

PictureBatch::~PictureBatch() { Close(); }

bool PictureBatch::Open(const AVCodecParameters& parameters, int32_t count) {
    Close();
    const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
    if (codec == nullptr || count < 2) return false;
    contexts_.resize(static_cast<std::size_t>(count));
    for (Slot& slot : contexts_) {
        slot.context = avcodec_alloc_context3(codec);
        slot.packet = av_packet_alloc();
        slot.picture = av_frame_alloc();
        const bool made = slot.context != nullptr && slot.packet != nullptr && slot.picture != nullptr &&
                          avcodec_parameters_to_context(slot.context, &parameters) >= 0;
        if (made) slot.context->thread_count = 1;
        if (!made || avcodec_open2(slot.context, codec, nullptr) < 0) {
            Close();
            return false;
        }
    }
    return true;
}

void PictureBatch::Close() {
    for (Slot& slot : contexts_) {
        avcodec_free_context(&slot.context);
        av_packet_free(&slot.packet);
        av_frame_free(&slot.picture);
    }
    contexts_.clear();
    Drop();
}

void PictureBatch::Drop() {
    for (Slot* slot : waiting_) av_frame_unref(slot->picture);
    waiting_.clear();
    next_ = 0;
}

bool PictureBatch::Decode(const std::vector<AVPacket*>& packets) {
    Drop();
    const std::size_t count = std::min(packets.size(), contexts_.size());
    for (std::size_t i = 0; i < count; ++i) {
        Slot& slot = contexts_[i];
        slot.packetDts = packets[i]->dts;
        av_packet_move_ref(slot.packet, packets[i]);
    }
    RunParallelFor(count, [this](uint64_t index) {
        Slot& slot = contexts_[index];
        slot.result = avcodec_send_packet(slot.context, slot.packet);
        av_packet_unref(slot.packet);
        if (slot.result >= 0) slot.result = avcodec_receive_frame(slot.context, slot.picture);
    });
    bool memory = true;
    for (std::size_t i = 0; i < count; ++i) {
        Slot& slot = contexts_[i];
        if (slot.result == AVERROR(ENOMEM)) memory = false;
        if (slot.result >= 0) {
            waiting_.push_back(&slot);
        } else {
            av_frame_unref(slot.picture);
        }
    }
    if (!memory) Drop();
    return memory;
}

bool PictureBatch::TakePicture(AVFrame* into, int64_t& packetDts) {
    if (!HasPicture()) return false;
    Slot* slot = waiting_[next_++];
    av_frame_unref(into);
    av_frame_move_ref(into, slot->picture);
    packetDts = slot->packetDts;
    if (next_ == waiting_.size()) Drop();
    return true;
}
