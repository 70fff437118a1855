/*
 * Decides for a decoded frame whether it travels as a planes buffer or as RGB, and words the
 * reason for RGB. The evaluation also updates the chooser it is given, so its result depends on
 * the call before: the flag left there tells whether the decoder was already armed. The token
 * drawn at first arming is what later identifies a buffer as this decoder's own.
 */
#include "media/gpu/gpu_yuv_frame_verdict.h"

#include <atomic>
#include <chrono>
#include <random>

#include "media/gpu/plane_layout.h"

const char* GpuYuvRefusalText(int32_t code) {
    switch (code) {
        case 1: return "not armed yet";
        case 2: return "the source has alpha";
        case 3: return "a reduced picture (proxy tier)";
        case 4: return "a pixel format the path does not take";
        case 5: return "a subsampled picture of odd size";
        case 6: return "larger than the path takes";
        case 7: return "deep 4:4:4: its planes would weigh twice the RGB picture";
        default: return "";
    }
}

uint64_t MakeFrameProducerId() {
    static std::atomic<uint64_t> counter{0};
    std::random_device device;
    const uint64_t time = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const uint64_t spread = 0x9E3779B97F4A7C15ull;
    uint64_t id = (time * spread) ^ ((counter.fetch_add(1) + 1) * 0xC2B2AE3D27D4EB4Full) ^
                  (static_cast<uint64_t>(device()) * spread) ^
                  ((static_cast<uint64_t>(device()) << 32) * 0xFF51AFD7ED558CCDull);
    // 0 marks a chooser that has drawn no token, so a mix that comes out as 0 becomes 1.
    return id == 0 ? 1 : id;
}

GpuYuvFrameVerdict EvaluateGpuYuvFrame(GpuYuvChooser& chooser, bool want, bool jpeg_rgb, const uint8_t* bytes,
                                       uint64_t count, int32_t width, int32_t height, bool packed) {
    GpuYuvFrameVerdict verdict;
    const bool same = want == packed;
    bool consider = true;
    // yuv_wanted still holds the previous call's wish here. If want has just turned true and the
    // frame is not packed, consider stays false and the reason is "not armed yet". If want has
    // just turned false, the frame is still examined, as it may hold planes from before the
    // change.
    if (want) {
        consider = chooser.yuv_wanted || packed;
    } else if (!chooser.yuv_wanted && !packed) {
        return verdict;
    }
    chooser.yuv_wanted = want;
    if (want && chooser.token == 0) chooser.token = MakeFrameProducerId();

    PlaneLayout header;
    if (consider && chooser.token != 0 && ParsePlanesBuffer(bytes, count, header) &&
        header.producer_value == chooser.token && static_cast<int32_t>(header.width) == width &&
        static_cast<int32_t>(header.height) == height) {
        verdict.planes = true;
        verdict.deep = header.bit_depth > 8;
        verdict.record = 1;
        // Planes the feature no longer wants: the loop drops them at once.
        if (!want && same) verdict.wake = true;
        return verdict;
    }
    verdict.record = 2;
    if (jpeg_rgb) verdict.reason = "libjpeg-turbo decodes this film straight to RGB";
    else
        verdict.reason = consider ? GpuYuvRefusalText(chooser.refusal) : GpuYuvRefusalText(kYuvRefusalNotArmed);
    return verdict;
}
