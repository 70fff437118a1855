// The once-a-process check that the full-chroma converter still gives the
// installed libswscale's bytes: another build of the library may round or
// filter otherwise, and then its frames go back to swscale. Chroma halved
// down is checked for each picture height, on a probe as tall as the picture,
// since the rows its chroma comes from follow the height.
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "media/decode/picture_conversion/full_chroma_rgb.h"
#include "media/decode/picture_conversion/widened_chroma.h"

namespace {

// Wide enough for a block of each vector width (64, 32 and 16 pixels) and a
// tail, tall enough for several rows.
constexpr int32_t kProbeWidth = 117;
constexpr int32_t kProbeHeight = 9;
constexpr std::size_t kSpare = 256;  // swscale may write past a row's last pixel

struct ProbeFrame {
    AVFrame* frame = av_frame_alloc();
    ~ProbeFrame() { av_frame_free(&frame); }
    ProbeFrame() = default;
    ProbeFrame(const ProbeFrame&) = delete;
    ProbeFrame& operator=(const ProbeFrame&) = delete;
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

// Fills `frame` of `height` rows; chroma planes `halved` are half as wide and tall.
bool FillProbe(AVFrame& frame, int format, int32_t depth, int32_t planeCount, int32_t height, bool halved) {
    frame.format = format;
    frame.width = kProbeWidth;
    frame.height = height;
    if (av_frame_get_buffer(&frame, 0) < 0) return false;
    for (int32_t p = 0; p < planeCount; ++p) {
        const bool chroma = halved && (p == 1 || p == 2);
        const int32_t rows = chroma ? (height + 1) / 2 : height;
        const int32_t columns = chroma ? (kProbeWidth + 1) / 2 : kProbeWidth;
        for (int32_t y = 0; y < rows; ++y) {
            uint8_t* row = frame.data[p] + static_cast<std::ptrdiff_t>(y) * frame.linesize[p];
            for (int32_t x = 0; x < columns; ++x) {
                const int32_t value = ProbeSample(y * columns + x, p, depth);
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

// Whether ours on `probe` gives swscale's full-chroma bytes for `reference`
// (the probe itself, or its widened form).
bool SameAsSwscale(const AVFrame& probe, const AVFrame& reference, bool alpha) {
    FullChromaPlanes planes;
    if (!DescribeFullChromaFrame(probe, planes)) return false;
    const AVPixelFormat output = alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
    const int32_t stride = kProbeWidth * (alpha ? 4 : 3);
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(probe.height);
    SwsContext* context = sws_getContext(
        kProbeWidth, probe.height, static_cast<AVPixelFormat>(reference.format), kProbeWidth, probe.height, output,
        SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (context == nullptr) return false;
    std::vector<uint8_t> expected(bytes + kSpare, 0);
    uint8_t* targets[4] = {expected.data()};
    const int strides[4] = {stride};
    sws_scale(context, reference.data, reference.linesize, 0, probe.height, targets, strides);
    sws_freeContext(context);

    std::vector<uint8_t> ours(bytes, 0);
    ConvertFullChromaRows(planes, 0, probe.height, ours.data(), stride);
    return std::memcmp(ours.data(), expected.data(), bytes) == 0;
}

bool ProbeAgrees(int32_t depth, bool alpha, bool fullRange) {
    FullChromaPlanes planes;
    planes.depth = depth;
    planes.alpha = alpha;
    planes.fullRange = fullRange;
    const int format = FullChromaFormatOf(planes);
    ProbeFrame probe;
    if (format == AV_PIX_FMT_NONE || probe.frame == nullptr) return false;
    if (!FillProbe(*probe.frame, format, depth, alpha ? 4 : 3, kProbeHeight, false)) return false;
    return SameAsSwscale(*probe.frame, *probe.frame, alpha);
}

int HalvedDownFormat(int32_t depth, bool fullRange) {
    if (fullRange) return depth == 8 ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_NONE;
    return depth == 8 ? AV_PIX_FMT_YUV420P : depth == 10 ? AV_PIX_FMT_YUV420P10LE : AV_PIX_FMT_YUV420P12LE;
}

// Chroma halved down against swscale's conversion of the widened form, which
// is what frames off this road take.
bool HalvedDownProbeAgrees(int32_t height, int32_t depth, bool fullRange) {
    const int format = HalvedDownFormat(depth, fullRange);
    ProbeFrame probe, widened;
    if (format == AV_PIX_FMT_NONE || probe.frame == nullptr || widened.frame == nullptr) return false;
    if (!FillProbe(*probe.frame, format, depth, 3, height, true)) return false;
    if (!WidenChroma(*probe.frame, *widened.frame)) return false;
    return SameAsSwscale(*probe.frame, *widened.frame, false);
}

bool HalvedDownAgrees(const FullChromaPlanes& planes) {
    static std::mutex guard;
    static std::map<std::tuple<int32_t, int32_t, bool>, bool> answers;
    const std::tuple<int32_t, int32_t, bool> key{planes.height, planes.depth, planes.fullRange};
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = answers.find(key);
    if (found != answers.end()) return found->second;
    const bool agrees = HalvedDownProbeAgrees(planes.height, planes.depth, planes.fullRange);
    answers.emplace(key, agrees);
    return agrees;
}

// One answer per depth (8, 10, 12), alpha and range.
std::size_t SlotOf(const FullChromaPlanes& planes) {
    const std::size_t depthIndex = planes.depth == 8 ? 0 : planes.depth == 10 ? 1 : 2;
    return depthIndex * 4 + (planes.alpha ? 2 : 0) + (planes.fullRange ? 1 : 0);
}

}  // namespace

bool FullChromaAgreesWithSwscale(const FullChromaPlanes& planes) {
    if (planes.halvedDown != nullptr) return HalvedDownAgrees(planes);
    static std::array<std::once_flag, 12> checked;
    static std::array<bool, 12> agrees{};
    const std::size_t slot = SlotOf(planes);
    std::call_once(checked[slot], [&] { agrees[slot] = ProbeAgrees(planes.depth, planes.alpha, planes.fullRange); });
    return agrees[slot];
}
