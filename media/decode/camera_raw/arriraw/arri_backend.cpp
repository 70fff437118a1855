/*
 * Opens ARRI clips through an SDK adapter and decodes their frames to 8-bit RGB. A shared context
 * starts the SDK once and picks the device; each handle's Open depends on that start, and
 * DecodeFrame on a successful Open. Open works on a local clip and stores it only when every step
 * has passed, so a failed Open leaves the handle closed. Decoding takes the context's mutex, so
 * handles sharing a context decode one at a time.
 */
#include "media/decode/camera_raw/arriraw/arri_backend.h"

#include <algorithm>
#include <iostream>

#include "media/decode/camera_raw/camera_raw_sizes.h"
#include "platform/camera_raw_adapters.h"

namespace {

constexpr const char* kArriTag = "[ArriSdk] ";

void WriteArriLine(const std::string& text) { std::cout << kArriTag << text << std::endl; }

// Both separators are accepted, whatever the platform; a path without one is returned whole.
std::string FileNameOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The larger of 16 and side x scale truncated, rounded down to even.
uint64_t ScaledSide(uint64_t side, float scale) {
    // Side 1111 at 0.5 gives 555.5, then 555, then 554; side 40 at 0.25 gives 10 and is raised to
    // 16.
    const auto scaled = static_cast<uint64_t>(static_cast<double>(side) * scale) & ~uint64_t{1};
    return std::max<uint64_t>(16, scaled);
}

}  // namespace

bool ArriSdkContext::EnsureStarted() {
    // A failed start returns normally from the lambda, so call_once counts it as done and it is
    // not tried again. Threads that arrive meanwhile wait for the first one to finish.
    std::call_once(startOnce, [this] {
        deviceName = "cpu";
        const std::string plugins = (programFolder.empty() ? "." : programFolder) + "/arriimagesdk_plugins";
        std::string message;
        // Without the adapter the SDK cannot start either: said once, like any
        // other failed start, before the clip goes on to the other readers.
        if (sdk == nullptr) message = std::string(kArriAdapterFile) + " missing next to the executable";
        // The null test comes first, so a missing adapter is logged with the message above and
        // never called.
        if (sdk == nullptr || !sdk->Initialize(plugins, message)) {
            WriteArriLine("initialize failed (plugins: " + plugins + "): " + message);
            return;
        }
        if (const int mxf = sdk->InitMxf(ArriMxfConfig{}); mxf != 0) {
            WriteArriLine("arrimxf_init failed: " + std::to_string(mxf));
            return;
        }
        // The CPU device is required even when OpenCL is used afterwards; without it the start
        // ends here.
        if (!sdk->MakeDevice(ArriPlatform::Cpu, 0x40000000ull)) return;
        decodePlatform = ArriPlatform::OpenCl;
        deviceName = "opencl";
        // When no OpenCL device can be made, the platform and the reported name both go back to
        // the CPU before the command queue is made for that platform.
        if (!sdk->MakeDevice(ArriPlatform::OpenCl, 0x80000000ull)) {
            decodePlatform = ArriPlatform::Cpu;
            deviceName = "cpu";
        }
        if (!sdk->MakeCommandQueue(decodePlatform)) {
            WriteArriLine("createCommandQueue failed");
            return;
        }
        // Set last, so every early return above leaves the context not ready.
        ready = true;
        WriteArriLine("ready, decoding on " + deviceName);
    });
    return ready;
}

ArriDecoderHandles::~ArriDecoderHandles() { Release(); }

// Leaves lastError_ alone, which lets Fail store its text and then release. Zeroing frameDuration_
// makes the next clip's first timed frame set the rate again.
void ArriDecoderHandles::Release() {
    clip_.reset();
    width_ = height_ = 0;
    frameCount_ = 0;
    channels_ = 3;
    monochrome_ = false;
    containerKind_.clear();
    isArriCore_ = false;
    firstFrameNumber_ = 0;
    frameDuration_ = 0.0;
    clipInfo_.clear();
}

// Always returns false, so Open can return its result directly.
bool ArriDecoderHandles::Fail(const std::string& text) {
    lastError_ = text;
    WriteArriLine(text);
    Release();
    return false;
}

bool ArriDecoderHandles::Open(const std::string& path, float proxyScale, bool /*hardwareDecode*/) {
    // The earlier clip is closed first, so it is gone even when the new path cannot be opened.
    Release();
    if (!context_.EnsureStarted()) return false;
    lastError_.clear();
    std::unique_ptr<ArriSdkClip> clip = context_.sdk->OpenClip(path, containerKind_);
    if (!clip || !clip->HasPictureTrack()) {
        Release();
        return false;
    }
    if (!clip->HasTrackMetadata()) return Fail("no picture track metadata");
    int64_t count = clip->FrameCount();
    int64_t first = clip->FirstFrameNumber();
    // A negative count from an .ari sequence is replaced by the range the context's hook finds,
    // along with its first frame number. If the hook finds nothing, the count stays negative and
    // the check below fails the open.
    if (count < 0 && containerKind_ == "ari" && context_.sequenceRange) {
        uint64_t sequenceFirst = 0;
        const uint64_t range = context_.sequenceRange(path, sequenceFirst);
        if (range > 0) count = static_cast<int64_t>(range), first = static_cast<int64_t>(sequenceFirst);
    }
    if (count <= 0) return Fail("container reports no frames");
    isArriCore_ = clip->IsArriCore();
    if (!clip->DecoderAcceptsMetadata()) {
        return Fail(isArriCore_ ? "ArriCoreDecoder rejected this clip's metadata -- image processing version too old "
                                  "for this SDK?"
                                : "ArriRawDecoder rejected this clip's metadata -- not ARRIRAW essence?");
    }
    uint64_t fullWidth = 0, fullHeight = 0, bytes = 0;
    // The byte count itself is not used afterwards; the call serves to reject sizes it does not
    // accept. The 6 matches the three channels of two bytes that DecodeFrame expects for colour.
    if (!clip->FullSize(fullWidth, fullHeight) || !CameraRawFrameBytes(fullWidth, fullHeight, 6, bytes)) {
        Release();
        return false;
    }
    // A scale of 0 or less, or of 0.999 and up, keeps the full size.
    if (proxyScale > 0.0f && proxyScale < 0.999f &&
        !clip->ScaleTo(ScaledSide(fullWidth, proxyScale), ScaledSide(fullHeight, proxyScale))) {
        Release();
        return false;
    }
    uint64_t width = 0, height = 0;
    std::string curve;
    // The size reported here, not the one asked for in ScaleTo, becomes the decoded size, so it is
    // checked again.
    if (!clip->MakeTransforms(context_.decodePlatform, monochrome_, width, height, curve) ||
        !CameraRawFrameBytes(width, height, 6, bytes)) {
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    channels_ = monochrome_ ? 1 : 3;
    transferCurve_ = curve;
    frameCount_ = count;
    firstFrameNumber_ = first;
    clip_ = std::move(clip);
    path_ = path;
    // Has to follow the assignments above, since it reads the size, curve and frame count from the
    // members.
    FillClipInfo(path, fullWidth, fullHeight);
    WriteArriLine(std::to_string(width_) + "x" + std::to_string(height_) + " " + std::to_string(frameCount_) +
                  " frames, curve=" + (transferCurve_.empty() ? "(none)" : transferCurve_) +
                  ", device=" + context_.deviceName);
    return true;
}

void ArriDecoderHandles::FillClipInfo(const std::string& path, uint64_t fullWidth, uint64_t fullHeight) {
    // ArriCore is tested before the container kind, so it decides the label whatever the
    // container.
    clipInfo_["Format"] = isArriCore_               ? "ARRICORE (MXF)"
                          : containerKind_ == "ari" ? "ARRIRAW (.ari sequence)"
                                                    : "ARRIRAW (MXF)";
    clipInfo_["Sensor Resolution"] = std::to_string(fullWidth) + "x" + std::to_string(fullHeight);
    clipInfo_["Decoded Resolution"] = std::to_string(width_) + "x" + std::to_string(height_);
    clipInfo_["Decode Device"] = context_.deviceName;
    if (!transferCurve_.empty()) clipInfo_["ColorSpace"] = "ARRI " + transferCurve_;
    // An empty curve is shown as LogC here, while the ColorSpace entry above is left out.
    clipInfo_["Color Encoding"] =
        (transferCurve_.empty() ? std::string("LogC") : transferCurve_) + (monochrome_ ? " (monochrome)" : "");
    clipInfo_["Frames"] = std::to_string(frameCount_);
    clipInfo_["File"] = FileNameOf(path);
}

bool ArriDecoderHandles::DecodeFrame(int32_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) {
    if (!clip_ || index < 0 || index >= frameCount_) return false;
    // Held to the end of the function, so it covers the conversion as well as the SDK call.
    std::lock_guard lock(context_.decodeMutex);
    int64_t numerator = 0, denominator = 0;
    // The index counts from 0 while the SDK gets the clip's own numbering: index 10 of a clip
    // starting at 1000 asks for 1010.
    const std::vector<uint8_t> samples = clip_->DecodeFrame(index + firstFrameNumber_, numerator, denominator);
    if (samples.empty()) return false;
    // Only the first frame with a usable duration sets the rate; 1/24 gives 24 frames per second.
    if (frameDuration_ <= 0.0 && numerator != 0 && denominator != 0) {
        frameDuration_ = static_cast<double>(numerator) / static_cast<double>(denominator);
        if (frameDuration_ > 0.0) frameRate_ = static_cast<float>(1.0 / frameDuration_);
    }
    const uint64_t pixelCount = width_ * height_;
    // Guards the loops below against a short buffer: 1920x1080 in colour needs 2073600 x 3 x 2 =
    // 12441600 bytes.
    if (samples.size() < pixelCount * static_cast<uint64_t>(channels_) * 2) return false;
    if (!ResizeCameraRawBuffer(pixels, pixelCount * 3, "[ArriSdk]", index, path_)) return false;
    // Output has three bytes per pixel in both cases; a monochrome sample is repeated into all
    // three.
    if (monochrome_) {
        for (uint64_t i = 0; i < pixelCount; ++i)
            pixels[i * 3] = pixels[i * 3 + 1] = pixels[i * 3 + 2] = samples[i * 2 + 1];
    } else {
        // Keeps the second byte of each two-byte sample, the high one when the low byte comes
        // first: 0x34 0x12 becomes 0x12.
        for (uint64_t i = 0; i < pixelCount * 3; ++i) pixels[i] = samples[i * 2 + 1];
    }
    // Width and height are written only on success, so after a failure the caller's values are
    // unchanged.
    width = static_cast<int32_t>(width_);
    height = static_cast<int32_t>(height_);
    return true;
}
