// The once-a-process check that the full-chroma converter still gives the
// installed libswscale's bytes: another build of the library may round
// otherwise, and then its frames go back to swscale.
#include <array>
#include <cstring>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "media/decode/full_chroma_rgb.h"

namespace {

// Wide enough for vector blocks and a tail, tall enough for several rows.
constexpr int32_t kProbeWidth = 67;
constexpr int32_t kProbeHeight = 9;
constexpr std::size_t kSpare = 256;  // swscale may write past a row's last pixel

struct FrameFree {
    AVFrame* frame = av_frame_alloc();
    ~FrameFree() { av_frame_free(&frame); }
    FrameFree() = default;
    FrameFree(const FrameFree&) = delete;
    FrameFree& operator=(const FrameFree&) = delete;
};

// Every corner of the sample cube first (where the sums clip and wrap), then
// a spread of values from a fixed sequence.
int32_t ProbeSample(int32_t pixel, int32_t plane, int32_t depth) {
    const int32_t top = (1 << depth) - 1;
    if (pixel < 16) return ((pixel >> plane) & 1) != 0 ? top : 0;
    uint32_t mixed = static_cast<uint32_t>(pixel) * 2654435761u + static_cast<uint32_t>(plane) * 40503u;
    mixed ^= mixed >> 13;
    return static_cast<int32_t>(mixed % static_cast<uint32_t>(top + 1));
}

bool FillProbe(AVFrame& frame, int format, int32_t depth, int32_t planeCount) {
    frame.format = format;
    frame.width = kProbeWidth;
    frame.height = kProbeHeight;
    if (av_frame_get_buffer(&frame, 0) < 0) return false;
    for (int32_t p = 0; p < planeCount; ++p) {
        for (int32_t y = 0; y < kProbeHeight; ++y) {
            uint8_t* row = frame.data[p] + static_cast<std::ptrdiff_t>(y) * frame.linesize[p];
            for (int32_t x = 0; x < kProbeWidth; ++x) {
                const int32_t value = ProbeSample(y * kProbeWidth + x, p, depth);
                if (depth == 8) {
                    row[x] = static_cast<uint8_t>(value);
                } else {
                    const auto sample = static_cast<uint16_t>(value);
                    std::memcpy(row + 2 * x, &sample, sizeof(sample));
                }
            }
        }
    }
    return true;
}

bool ProbeAgrees(int32_t depth, bool alpha, bool fullRange) {
    FullChromaPlanes planes;
    planes.depth = depth;
    planes.alpha = alpha;
    planes.fullRange = fullRange;
    const int format = FullChromaFormatOf(planes);
    FrameFree probe;
    if (format == AV_PIX_FMT_NONE || probe.frame == nullptr) return false;
    if (!FillProbe(*probe.frame, format, depth, alpha ? 4 : 3)) return false;
    if (!DescribeFullChromaFrame(*probe.frame, planes)) return false;

    const AVPixelFormat output = alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
    const int32_t stride = kProbeWidth * (alpha ? 4 : 3);
    const std::size_t bytes = static_cast<std::size_t>(stride) * kProbeHeight;
    SwsContext* context =
        sws_getContext(kProbeWidth, kProbeHeight, static_cast<AVPixelFormat>(format), kProbeWidth, kProbeHeight, output,
                       SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (context == nullptr) return false;
    std::vector<uint8_t> expected(bytes + kSpare, 0);
    uint8_t* targets[4] = {expected.data()};
    const int strides[4] = {stride};
    sws_scale(context, probe.frame->data, probe.frame->linesize, 0, kProbeHeight, targets, strides);
    sws_freeContext(context);

    std::vector<uint8_t> ours(bytes, 0);
    ConvertFullChromaRows(planes, 0, kProbeHeight, ours.data(), stride);
    return std::memcmp(ours.data(), expected.data(), bytes) == 0;
}

// One answer per depth (8, 10, 12), alpha and range.
std::size_t SlotOf(const FullChromaPlanes& planes) {
    const std::size_t depthIndex = planes.depth == 8 ? 0 : planes.depth == 10 ? 1 : 2;
    return depthIndex * 4 + (planes.alpha ? 2 : 0) + (planes.fullRange ? 1 : 0);
}

}  // namespace

bool FullChromaAgreesWithSwscale(const FullChromaPlanes& planes) {
    static std::array<std::once_flag, 12> checked;
    static std::array<bool, 12> agrees{};
    const std::size_t slot = SlotOf(planes);
    std::call_once(checked[slot], [&] { agrees[slot] = ProbeAgrees(planes.depth, planes.alpha, planes.fullRange); });
    return agrees[slot];
}
