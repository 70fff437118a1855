/*
 * Decodes RED clips on the GPU when it is ready and on the CPU otherwise or when the GPU attempt
 * fails. The GPU path decompresses asynchronously into one of two slots, submits the following
 * frame into the other, and then debayers; the CPU path gets a finished BGR picture from one call.
 * The first Open starts the SDK for the whole process, and the first one to ask for hardware
 * decode once it runs sets up the GPU. Decompressions in flight use the clip, so both slots are
 * waited for before the clip is freed.
 */
#include "media/decode/camera_raw/red_raw/r3d_backend.h"

#include <chrono>

#include "foundation/debug_log.h"
#include "media/decode/camera_raw/camera_raw_sizes.h"

namespace {

constexpr int kOptionRedOpenCl = 2;
constexpr const char* kR3dTag = "[R3D]";

// Gives null for a code not listed, such as 17 to 20, and the caller then falls back to the bare
// number.
const char* InitializeStatusName(int status) {
    switch (status) {
        case 0: return "ISInitializeOK";
        case 1: return "ISLibraryNotLoaded";
        case 2: return "ISR3DSDKLibraryNotFound (libdovrane_r3d_sdk.so missing next to the executable)";
        case 3: return "ISRedCudaLibraryNotFound";
        case 4: return "ISRedOpenCLLibraryNotFound (the SDK's OpenCL library is missing next to the executable)";
        case 5: return "ISR3DDecoderLibraryNotFound";
        case 6: return "ISLibraryVersionMismatch (the RED libraries do not match the SDK the player was built with)";
        case 7: return "ISInvalidR3DSDKLibrary";
        case 8: return "ISInvalidRedCudaLibrary";
        case 9: return "ISInvalidRedOpenCLLibrary";
        case 10: return "ISInvalidR3DDecoderLibrary";
        case 11: return "ISRedCudaLibraryInitializeFailed";
        case 12: return "ISRedOpenCLLibraryInitializeFailed";
        case 13: return "ISR3DDecoderLibraryInitializeFailed";
        case 14: return "ISR3DSDKLibraryInitializeFailed";
        case 15: return "ISInvalidPath";
        case 16: return "ISInternalError";
        case 21: return "ISCudaNotAvailable";
        default: return nullptr;
    }
}

// Lowers the in-flight count and stamps the end of a playback decode on
// every way out.
class PlaybackDecodeMark {
public:
    // The flag is copied, so the destructor undoes exactly what was counted here even if the back
    // end's playback setting changes during the decode.
    PlaybackDecodeMark(R3dGpuContext& context, bool playback) : context_(context), playback_(playback) {
        if (playback_) ++context_.playbackInFlight;
    }
    ~PlaybackDecodeMark() {
        if (!playback_) return;
        --context_.playbackInFlight;
        context_.lastPlaybackEndMs = SteadyClockMs();
    }

private:
    R3dGpuContext& context_;
    bool playback_;
};

}  // namespace

// Status 0 reads "ISInitializeOK (0)", while an unlisted 18 reads "InitializeSdk status 18".
std::string InitializeSdkStatusText(int status) {
    const char* name = InitializeStatusName(status);
    if (name == nullptr) return "InitializeSdk status " + std::to_string(status);
    return std::string(name) + " (" + std::to_string(status) + ")";
}

RedSdkSharedState& RedSdkState() {
    // Held by a pointer, so no destructor runs for the state at exit and a decoder that ends late
    // can still use it.
    static RedSdkSharedState* const state = new RedSdkSharedState;
    return *state;
}

void InitializeR3dSdkOnce(RedSdkSharedState& process) {
    // Openers arriving together wait here for the one start. Its outcome stands for the process: a
    // failed start is not tried again.
    std::call_once(process.initOnce, [&process] {
        const std::string folder = process.programFolder.empty() ? "." : process.programFolder;
        // With no adapter the status is set to 2, the same code as a missing SDK library, so both
        // cases share one message.
        const int status = process.sdk != nullptr ? process.sdk->InitializeSdk(folder, kOptionRedOpenCl) : 2;
        process.initStatus = status;
        (status == 0 ? WriteInfoLog : WriteErrorLog)("[R3D] InitializeSdk(" + folder +
                                                     ", OPTION_RED_OPENCL): " + InitializeSdkStatusText(status) +
                                                     (status != 0 ? "; no .r3d opens this session" : ""));
    });
}

R3dSdkStatus R3dSdkStatusNow(RedSdkSharedState& process) {
    R3dSdkStatus status;
    // Read once, so all the fields below agree even if the start finishes on another thread
    // meanwhile. Here -1 stands for a start not yet tried.
    const int init = process.initStatus.load();
    if (init == 0) status.gpu = process.gpu.Snapshot();
    status.sdk = true;
    status.sdk_ready = init == 0;
    status.sdk_status = init == -1 ? "" : InitializeSdkStatusText(init);
    status.frames_gpu = process.framesGpu.load();
    status.frames_cpu = process.framesCpu.load();
    status.frames_gpu_failed = process.framesGpuFailed.load();
    // The reason names the earliest stage that is missing: the SDK start not tried, the start
    // failed, then the GPU not tried. A reason already in the snapshot is kept.
    if (init == -1) {
        status.gpu.reason = "not tried yet: no .r3d was opened";
    } else if (init > 0) {
        status.gpu.reason = "the RED SDK did not start: " + status.sdk_status;
    } else if (!status.gpu.tried && status.gpu.reason.empty()) {
        status.gpu.reason = "not tried yet: no .r3d was opened with Hardware Decode on";
    }
    return status;
}

std::string R3dCpuDecodeNotice(uint64_t width, uint64_t height, bool full, bool hardwareDecode,
                               const std::string& reason) {
    std::string notice = "[R3D] the viewer decodes " + std::to_string(width) + "x" + std::to_string(height) + " at " +
                         (full ? "full" : "half") + " resolution on the CPU: expect seconds per frame. ";
    if (hardwareDecode)
        return notice + "Hardware Decode is on but the GPU debayer is not used: " +
               (reason.empty() ? std::string("no reason recorded") : reason) + ". Pick a lower proxy tier.";
    return notice + "Enable Hardware Decode or pick a lower proxy tier.";
}

// The lower bounds are exclusive, so exactly 0.25 gives quarter and exactly 0.0625 gives
// sixteenth. R3dModeShift has to know each mode returned here, or the output size will not match
// the picture.
uint32_t R3dDecodeModeForScale(float proxyScale) {
    if (proxyScale >= 0.999f) return kR3dModeFullPremium;
    if (proxyScale > 0.25f) return kR3dModeHalfGood;
    if (proxyScale > 0.125f) return kR3dModeQuarterGood;
    if (proxyScale > 0.0625f) return kR3dModeEighthGood;
    return kR3dModeSixteenthGood;
}

// Tells how many times each side is halved: a width of 8192 in quarter mode is 8192 >> 2 = 2048.
// Odd sizes round down, and an unlisted mode counts as full size.
int R3dModeShift(uint32_t mode) {
    switch (mode) {
        case kR3dModeHalfGood:
        case kR3dModeHalfPremium: return 1;
        case kR3dModeQuarterGood: return 2;
        case kR3dModeEighthGood: return 3;
        case kR3dModeSixteenthGood: return 4;
        default: return 0;
    }
}

// True means that no decompression is outstanding, not that it succeeded; the result is in
// shared->status.
bool R3dAsyncDecode::Wait(int64_t limitMs) {
    if (!pending) return true;
    std::unique_lock lock(shared->mutex);
    // The predicate also covers a completion that came before the wait began, whose notification
    // would otherwise be missed.
    const bool done =
        shared->condition.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return shared->done; });
    // Unlocked before `shared` is replaced below, since the mutex lives inside the old object,
    // which may be destroyed at that moment.
    lock.unlock();
    pending = false;
    if (done) return true;
    WriteWarningLog("[R3D GPU] a decompression of frame " + std::to_string(frameNumber) + " did not complete in " +
                    std::to_string(limitMs / 1000) + " s; its buffer is left to the SDK");
    // The completion routine keeps the old buffer alive; this slot starts anew.
    shared = std::make_shared<Shared>();
    valid = false;
    // The pointer led into the buffer of the Shared just given up, so it must not outlast it in
    // this slot.
    data = nullptr;
    dataSize = 0;
    return false;
}

R3dAsyncDecode::~R3dAsyncDecode() { Wait(); }

R3dDecoderBackend::~R3dDecoderBackend() { Release(); }

// Leaves both slots empty, so a frame decompressed ahead is thrown away as well.
void R3dDecoderBackend::WaitIdle() {
    for (R3dAsyncDecode& slot : slots_) {
        slot.Wait();
        slot.valid = false;
    }
    nextSlot_ = 0;
}

void R3dDecoderBackend::Release() {
    // Comes before the clip is freed, because a decompression still running was submitted with
    // that clip.
    WaitIdle();
    clip_.reset();
    width_ = height_ = frameCount_ = 0;
    frameRate_ = 24.0f;
    decodeMode_ = kR3dModeFullPremium;
    clipInfo_.clear();
    hardwareDecode_ = false;
    // Lets the slow-CPU notice appear once for each opened clip.
    cpuNoticeLogged_ = false;
}

bool R3dDecoderBackend::Open(const std::string& path, float proxyScale, bool hardwareDecode) {
    Release();
    InitializeR3dSdkOnce(process_);
    if (process_.initStatus.load() != 0 || process_.sdk == nullptr) return false;
    hardwareDecode_ = hardwareDecode;
    if (hardwareDecode_) {
        // The display and OpenCL listing of this first hardware open decide for every later one.
        // If the setup reports failure, `ready` stays 0 and frames decode on the CPU.
        std::call_once(process_.gpu.setupOnce, [this] {
            const DisplayIdentity display = process_.display ? process_.display() : DisplayIdentity{};
            const OpenClListing listing = process_.listOpenCl();
            process_.gpu.ready =
                process_.gpu.SetUp(*process_.sdk, listing, display, process_.deviceVariable, process_.cacheFolder) ? 1
                                                                                                                   : 0;
        });
    }
    // Held locally until the checks have passed, so a refused clip leaves clip_ null and
    // DecodeFrame keeps returning false.
    std::unique_ptr<R3dSdkClip> clip = process_.sdk->OpenClip(path);
    if (!clip || clip->LoadStatus() != 0) return false;
    uint64_t bytes = 0;
    if (!CameraRawFrameBytes(clip->Width(), clip->Height(), 3, bytes)) {
        WriteWarningLog("[R3D] " + path + ": the clip reports a picture of " + std::to_string(clip->Width()) + "x" +
                        std::to_string(clip->Height()) + ", outside 1..32768 a side");
        return false;
    }
    width_ = clip->Width();
    height_ = clip->Height();
    frameCount_ = clip->VideoFrameCount();
    frameRate_ = clip->VideoFrameRate() > 0.0f ? clip->VideoFrameRate() : 24.0f;
    for (std::size_t i = 0; i < clip->MetadataCount(); ++i) {
        const std::string key = clip->MetadataKey(i);
        // When a key occurs twice, the later value wins.
        if (!key.empty()) clipInfo_[key] = clip->MetadataValue(i);
    }
    decodeMode_ = R3dDecodeModeForScale(proxyScale);
    clip_ = std::move(clip);
    path_ = path;
    return true;
}

bool R3dDecoderBackend::DecodeFrame(int32_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) {
    if (!clip_ || index < 0 || static_cast<uint64_t>(index) >= frameCount_) return false;
    const PlaybackDecodeMark mark(process_.gpu, playbackDecode_);
    bool gpuFailed = false;
    if (hardwareDecode_ && process_.gpu.ready.load() != 0) {
        if (DecodeFrameOnGpu(index, pixels, width, height)) {
            ++process_.framesGpu;
            return true;
        }
        // Drops the frame decompressed ahead too, so the next GPU attempt starts from empty slots.
        // Hardware decode stays on, and the next frame tries the GPU again while it is ready.
        WaitIdle();
        ++process_.framesGpuFailed;
        gpuFailed = true;
    }
    // A frame that failed on the GPU gives no notice, which is meant for clips that go straight to
    // the CPU.
    if (playbackDecode_ && !gpuFailed) TellOfSlowCpuPlayback();
    return DecodeFrameOnCpu(index, pixels, width, height);
}

void R3dDecoderBackend::TellOfSlowCpuPlayback() {
    // This is 8,847,360 pixels, compared with the clip's own size and not the scaled one. A
    // 3840x2160 clip (8,294,400) stays quiet, while a 5120x2700 clip (13,824,000) is warned of
    // even at half resolution.
    constexpr uint64_t kLargestQuickPicture = 4096ull * 2160ull;
    const bool fullOrHalf =
        decodeMode_ == kR3dModeFullPremium || decodeMode_ == kR3dModeHalfGood || decodeMode_ == kR3dModeHalfPremium;
    if (cpuNoticeLogged_ || !fullOrHalf || width_ * height_ <= kLargestQuickPicture) return;
    cpuNoticeLogged_ = true;
    std::string reason;
    {
        // The reason is copied under the lock and logged after it, so writing the log holds up no
        // other user of the GPU state.
        std::lock_guard lock(process_.gpu.stateMutex);
        reason = process_.gpu.reason;
    }
    WriteWarningLog(R3dCpuDecodeNotice(width_, height_, decodeMode_ == kR3dModeFullPremium, hardwareDecode_, reason));
}

bool R3dDecoderBackend::DecodeFrameOnCpu(int32_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) {
    const int shift = R3dModeShift(decodeMode_);
    const uint64_t outW = width_ >> shift, outH = height_ >> shift;
    uint64_t bytes = 0;
    // Checked again after the shift, since a small side can vanish: 8 >> 4 is 0, which is refused.
    if (!CameraRawFrameBytes(outW, outH, 3, bytes)) return false;
    if (!ResizeCameraRawBuffer(cpuBuffer_, bytes + 16, kR3dTag, index, path_)) return false;
    // Rounds the start up to a multiple of 16, for which the 16 spare bytes leave room. An address
    // ending in 0x09 becomes 0x18 after adding 15 and 0x10 after the mask, so the picture starts 7
    // bytes in.
    auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(cpuBuffer_.data()) + 15) & ~uintptr_t{15});
    if (clip_->DecodeBgr(static_cast<uint64_t>(index), decodeMode_, aligned, bytes) != 0) return false;
    // The caller's buffer is resized after the decode has succeeded, so a failed decode leaves it
    // as it was.
    if (!ResizeCameraRawBuffer(pixels, bytes, kR3dTag, index, path_)) return false;
    // The SDK delivers blue first, so the first and third bytes of each pixel change places.
    for (uint64_t i = 0; i < bytes; i += 3) {
        pixels[i] = aligned[i + 2];
        pixels[i + 1] = aligned[i + 1];
        pixels[i + 2] = aligned[i];
    }
    ++process_.framesCpu;
    width = static_cast<int32_t>(outW);
    height = static_cast<int32_t>(outH);
    return true;
}

// Submits one frame's decompression and returns without waiting for it. On failure the slot stays
// invalid, so a frame that could not be started ahead is submitted again when it is asked for.
bool R3dDecoderBackend::StartGpuDecompress(R3dAsyncDecode& slot, int64_t frame) {
    R3dGpuContext& context = process_.gpu;
    if (context.ready.load() == 0 || !clip_) return false;
    // An earlier decompression may still be writing to this slot's buffer. The wait comes before
    // the work lock, so other decoders are not held up by it.
    slot.Wait();
    slot.valid = false;
    const std::unique_lock lock = context.AcquireWorkLock(playbackDecode_);
    const std::size_t size = process_.sdk->GpuBufferSize(*clip_, static_cast<uint64_t>(frame), decodeMode_);
    if (size == 0) {
        ReportR3dGpuFailure(context, "AsyncDecoder::GetSizeBufferNeeded (mode not decompressible for GPU?)",
                            decodeMode_);
        return false;
    }
    // The completion routine below captures this share, which keeps the buffer alive even after
    // Wait has given up and handed the slot a new one.
    std::shared_ptr<R3dAsyncDecode::Shared> shared = slot.shared;
    // The buffer grows when needed and is not shrunk, so most frames of similar size need no new
    // allocation.
    if (shared->buffer.size() < size + 16 &&
        !ResizeCameraRawBuffer(shared->buffer, size + 16, "[R3D GPU]", static_cast<int32_t>(frame), path_))
        return false;
    slot.data = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(shared->buffer.data()) + 15) & ~uintptr_t{15});
    slot.dataSize = size;
    {
        // Reset before the submit, because the completion may run on another thread before the
        // submit call returns. The status starts nonzero, so it cannot be taken for success.
        std::lock_guard state(shared->mutex);
        shared->done = false;
        shared->status = 8;
    }
    const int submitted = process_.sdk->SubmitGpuDecompress(*clip_, static_cast<uint64_t>(frame), decodeMode_,
                                                            slot.data, size, [shared](int status) {
                                                                {
                                                                    std::lock_guard state(shared->mutex);
                                                                    shared->done = true;
                                                                    shared->status = status;
                                                                }
                                                                // Notified after the mutex is released, so the woken
                                                                // thread does not run straight into a held lock.
                                                                shared->condition.notify_all();
                                                            });
    if (submitted != 0) {
        ReportR3dGpuFailure(context, "AsyncDecoder::DecodeForGpuSdk", submitted);
        return false;
    }
    // Filled in after the submit was accepted: a refused one leaves `pending` false, and no later
    // Wait blocks on a completion for it.
    slot.clip = clip_.get();
    slot.frameNumber = frame;
    slot.mode = decodeMode_;
    slot.pending = slot.valid = true;
    return true;
}

bool R3dDecoderBackend::DecodeFrameOnGpu(int32_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) {
    int chosen = -1;
    for (int i = 0; i < 2 && chosen < 0; ++i) {
        const R3dAsyncDecode& slot = slots_[i];
        // A slot filled ahead counts when clip, frame and mode all match; after a jump to another
        // frame neither does, and the frame is decompressed afresh.
        if (slot.valid && slot.clip == clip_.get() && slot.frameNumber == index && slot.mode == decodeMode_) chosen = i;
    }
    if (chosen < 0) {
        chosen = nextSlot_;
        if (!StartGpuDecompress(slots_[chosen], index)) return false;
    }
    R3dAsyncDecode& slot = slots_[chosen];
    if (!slot.valid || !slot.Wait()) return false;
    int status = 0;
    {
        std::lock_guard state(slot.shared->mutex);
        status = slot.shared->status;
    }
    if (status != 0) {
        ReportR3dGpuFailure(process_.gpu, "Stage 1 decompress callback status", status);
        return false;
    }
    // The next frame is submitted before this one is debayered, so the two jobs overlap. With
    // frame 10 in slot 0, frame 11 goes to slot 1; the request for 11 then finds it there and
    // sends 12 to slot 0. The result is ignored, because a failed start ahead does not spoil the
    // current frame.
    nextSlot_ = 1 - chosen;
    if (static_cast<uint64_t>(index) + 1 < frameCount_) StartGpuDecompress(slots_[nextSlot_], index + 1);

    const int shift = R3dModeShift(decodeMode_);
    const uint64_t outW = width_ >> shift, outH = height_ >> shift;
    uint64_t bytes = 0;
    bool result = false;
    if (CameraRawFrameBytes(outW, outH, 3, bytes) && slot.data != nullptr && slot.dataSize > 0) {
        std::vector<uint16_t> rgb;
        std::string step;
        int code = 0;
        // Taken after StartGpuDecompress has returned and given up its own hold on the same lock.
        const std::unique_lock lock = process_.gpu.AcquireWorkLock(playbackDecode_);
        if (!process_.sdk->DebayerOnGpu(*clip_, decodeMode_, slot.data, slot.dataSize, rgb, step, code)) {
            ReportR3dGpuFailure(process_.gpu, step, code);
        } else if (ResizeCameraRawBuffer(pixels, bytes, "[R3D GPU]", index, path_)) {
            // The smaller count keeps the loop inside both buffers. Each 16-bit sample keeps its
            // high byte, so 0xABCD becomes 0xAB.
            const std::size_t samples = std::min<std::size_t>(rgb.size(), bytes);
            for (std::size_t i = 0; i < samples; ++i) pixels[i] = static_cast<uint8_t>(rgb[i] >> 8);
            width = static_cast<int32_t>(outW);
            height = static_cast<int32_t>(outH);
            result = true;
        }
    }
    // The slot is spent whether or not the debayer worked, which frees it for the frame after
    // next; asking for the same frame again decompresses it again.
    slot.valid = false;
    return result;
}
