/*
 * Turns a request for one Blackmagic RAW frame into a read, a process job and a copy to packed
 * RGB. DecodeFrame submits the read and then flushes the codec; in between, ReadComplete submits
 * the processing at the current scale and TakeProcessedFrame fills pixels_ under frameMutex_, from
 * where DecodeFrame swaps it out. Open has to succeed first, and a failure in it after the codec
 * exists ends in Release, so no half-open clip is left behind.
 */
#include "media/decode/camera_raw/blackmagic_raw/braw_backend.h"

#include "media/decode/camera_raw/camera_raw_sizes.h"

// The lower bounds are exclusive: 0.5 gives half, but exactly 0.25 falls to quarter and exactly
// 0.125 to eighth. The 0.999 lets a scale a rounding error below 1 still count as full.
uint32_t BrawResolutionScale(float proxyScale) {
    if (proxyScale >= 0.999f) return kBrawScaleFull;
    if (proxyScale > 0.25f) return kBrawScaleHalf;
    if (proxyScale > 0.125f) return kBrawScaleQuarter;
    return kBrawScaleEighth;
}

BRawDecoderBackend::~BRawDecoderBackend() { Release(); }

void BRawDecoderBackend::FrameCallback::ReadComplete(bool ok, std::unique_ptr<BrawReadJob> job) {
    BRawDecoderBackend* owner = backend.load();
    if (owner != nullptr && ok && job) job->SubmitProcess(owner->ResolutionScale());
    job.reset();
}

void BRawDecoderBackend::Release() {
    // Detached before the clip and codec go, so a read that completes during the teardown finds
    // null and submits nothing.
    callback_->backend.store(nullptr);
    clip_.reset();
    if (codec_) {
        codec_->SetReadCallback({});
        codec_->SetCallback({});
        codec_.reset();
    }
    width_ = height_ = 0;
    frameCount_ = 0;
    frameRate_ = 24.0f;
    clipInfo_.clear();
    std::lock_guard lock(frameMutex_);
    pixels_.clear();
    decodedWidth_ = decodedHeight_ = 0;
    frameReady_ = false;
}

bool BRawDecoderBackend::Open(const std::string& path, float proxyScale, bool /*hardwareDecode*/) {
    Release();
    if (sdk_ == nullptr) return false;
    codec_ = sdk_->CreateCodec();
    if (!codec_) return false;
    clip_ = codec_->OpenClip(path);
    callback_->backend.store(this);
    // The lambda holds its own share of the callback object, which therefore lives as long as the
    // codec keeps the lambda.
    const std::shared_ptr<FrameCallback> callback = callback_;
    const auto read_complete = [callback](bool ok, std::unique_ptr<BrawReadJob> job) {
        callback->ReadComplete(ok, std::move(job));
    };
    if (!clip_ || !codec_->SetReadCallback(read_complete) ||
        !codec_->SetCallback([this](const BrawFrameResult& result) { TakeProcessedFrame(result); })) {
        Release();
        return false;
    }
    if (!clip_->Width(width_) || !clip_->Height(height_)) {
        Release();
        return false;
    }
    uint64_t count = 0;
    float rate = 0.0f;
    // An unreadable count becomes 0, which fails the open below; an unreadable or non-positive
    // rate becomes 24.
    if (!clip_->FrameCount(count)) count = 0;
    if (!clip_->FrameRate(rate)) rate = 0.0f;
    frameCount_ = count;
    frameRate_ = rate > 0.0f ? rate : 24.0f;
    uint64_t bytes = 0;
    if (frameCount_ == 0 || !CameraRawFrameBytes(width_, height_, 3, bytes)) {
        Release();
        return false;
    }
    resolutionScale_ = BrawResolutionScale(proxyScale);
    path_ = path;
    FillClipInfo();
    return true;
}

void BRawDecoderBackend::FillClipInfo() {
    clipInfo_.clear();
    if (!clip_) return;
    std::string camera;
    if (clip_->CameraType(camera)) clipInfo_["camera_type"] = camera;
    clipInfo_["clip_resolution"] = std::to_string(width_) + "x" + std::to_string(height_);
    // Runs after the two entries above, so clip metadata with the same key replaces them.
    for (const auto& [key, value] : clip_->Metadata())
        if (!key.empty() && !value.empty()) clipInfo_[key] = value;
}

void BRawDecoderBackend::TakeProcessedFrame(const BrawFrameResult& result) {
    uint64_t bytes = 0;
    // A result dropped here leaves frameReady_ false, which DecodeFrame reports as a failed frame.
    if (!result.ok || result.rgba == nullptr || !CameraRawFrameBytes(result.width, result.height, 3, bytes)) return;
    std::lock_guard lock(frameMutex_);
    if (!ResizeCameraRawBuffer(pixels_, bytes, "[BRAW]", decodingFrame_, path_)) return;
    const uint8_t* source = result.rgba;
    // The source steps by 4 and the target by 3, dropping the fourth byte: the third pixel goes
    // from source bytes 8 to 10 to target bytes 6 to 8.
    for (uint64_t i = 0; i < bytes; i += 3, source += 4) {
        pixels_[i] = source[0];
        pixels_[i + 1] = source[1];
        pixels_[i + 2] = source[2];
    }
    decodedWidth_ = result.width;
    decodedHeight_ = result.height;
    frameReady_ = true;
}

bool BRawDecoderBackend::DecodeFrame(int32_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) {
    if (!clip_ || !codec_ || index < 0 || static_cast<uint64_t>(index) >= frameCount_) return false;
    {
        // Forgets the previous picture, so a read or process job that fails cannot hand it out
        // again.
        std::lock_guard lock(frameMutex_);
        pixels_.clear();
        decodedWidth_ = 0;
        frameReady_ = false;
    }
    // Set before the submit, because TakeProcessedFrame names this frame when a buffer is refused.
    decodingFrame_ = index;
    if (!clip_->SubmitRead(static_cast<uint64_t>(index))) return false;
    codec_->FlushJobs();
    std::lock_guard lock(frameMutex_);
    if (!frameReady_ || pixels_.empty()) return false;
    // The swap avoids a copy and leaves the caller's old buffer here for the next frame to reuse.
    pixels.swap(pixels_);
    width = static_cast<int32_t>(decodedWidth_);
    height = static_cast<int32_t>(decodedHeight_);
    return true;
}
