/*
 * Decodes again on the processor a picture that a frame holds only as a packed graphics-card job.
 * The job's path, layer, scale and alpha are read back from the frame's blob, and a maker built
 * from them decodes the file into an ordinary ready frame. A caller that can block runs the maker
 * at once. The others go through a slot, under a key that names both the job and the frame, with a
 * callback that wakes the main loop.
 */
#include "media/decode/kvbx_gpu/kvbx_cpu_twin.h"

#include <array>
#include <cstring>
#include <memory>

#include "foundation/main_loop_wake.h"
#include "media/gpu/cpu_pixels_of_gpu_frame.h"
#include "media/gpu/kvor_gpu_blob.h"
#include "media/readers/picture_reader.h"
#include "platform/main_thread.h"

namespace {

constexpr uint32_t kWakeCpuTwinReady = 0x40;

// The caller keeps offset + sizeof(T) within the header. memcpy is used because a cast pointer
// could be misaligned.
template <typename T>
T ReadAt(const std::array<uint8_t, kKvorGpuBlobHeaderBytes>& header, std::size_t offset) {
    T value{};
    std::memcpy(&value, header.data() + offset, sizeof(T));
    return value;
}

// The stamp is part of the key, so the same frame with a new stamp gets a different key. Layer 0
// at scale 0.5 with alpha begins "<path>|0|0.500000|a|".
std::string TwinKey(const FrameData& frame, const KvbxGpuJobFacts& facts) {
    return facts.path + "|" + std::to_string(facts.layer) + "|" + std::to_string(facts.scale) + "|" +
           (facts.withAlpha ? "a" : "o") + "|" + frame.id.path + "|" + std::to_string(frame.id.frame) + "|" +
           std::to_string(frame.id.layer) + "|" + std::to_string(frame.stamp);
}

bool ReadKvbxGpuFrame(const FrameDataPtr& frame, KvbxGpuJobFacts& facts) {
    return frame && frame->kind == kFrameKindGpuOwnFormat && frame->pixels && ReadKvbxGpuJob(*frame->pixels, facts);
}

}  // namespace

bool ReadKvbxGpuJob(const std::vector<uint8_t>& blob, KvbxGpuJobFacts& facts) {
    KvorGpuFrameView view;
    std::array<uint8_t, kKvorGpuBlobHeaderBytes> header{};
    std::string path;
    // The facts are written only after this check, so a false return leaves them as they were.
    if (!ParseKvorGpuBlob(blob.data(), blob.size(), view, header, &path) || path.empty()) return false;
    facts.path = std::move(path);
    // Offsets 32, 28 and 24 are where PackKvbxGpuJob puts the layer, the scale and the alpha flag;
    // they must move together.
    facts.layer = static_cast<int32_t>(ReadAt<uint32_t>(header, 32));
    facts.scale = ReadAt<float>(header, 28);
    facts.withAlpha = ReadAt<uint32_t>(header, 24) != 0;
    return true;
}

std::function<FrameDataPtr()> KvorTwinMaker(const FrameData& gpuFrame, const KvbxGpuJobFacts& facts) {
    // Everything is captured by value, so the maker can run on another thread after the GPU frame
    // is gone.
    return [facts, id = gpuFrame.id, proxyScale = gpuFrame.scale]() -> FrameDataPtr {
        auto pixels = std::make_shared<std::vector<uint8_t>>();
        const DecodeResult result =
            DecodeImage(facts.path, *pixels, facts.layer, facts.scale, 16, facts.withAlpha, false, nullptr);
        if (!result.ok) return nullptr;
        FrameDataPtr twin = MakeFrameData();
        twin->id = id;
        // This is the GPU frame's own scale; the job's scale went into the decode above.
        twin->scale = proxyScale;
        twin->state = kFrameStateReady;
        twin->width = result.width;
        twin->height = result.height;
        twin->gl_type = result.gl_type;
        // Taken from the decoded channels, not from the request: a three-channel picture has no
        // alpha even when alpha was asked for.
        twin->has_alpha = result.channels == 4;
        twin->byte_size = static_cast<int64_t>(pixels->size());
        twin->pixels = std::move(pixels);
        twin->filled = true;
        return twin;
    };
}

FrameDataPtr KvorGpuCpuTwinOf(const FrameDataPtr& frame, CpuTwinSlot& slot) {
    KvbxGpuJobFacts facts;
    if (!ReadKvbxGpuFrame(frame, facts)) return nullptr;
    CpuTwinJob job{TwinKey(*frame, facts), KvorTwinMaker(*frame, facts),
                   [] { RequestMainLoopWakeBits(kWakeCpuTwinReady); }};
    return RequestCpuTwin(slot, std::move(job));
}

CpuTwinSlot& KvorCpuTwinSlot() {
    static CpuTwinSlot* const slot = new CpuTwinSlot("qj-kvor-cpu-twin");  // a worker may outlive static teardown
    DOVRANE_MAIN_THREAD_STATIC(slot);
    return *slot;
}

void InstallKvorCpuTwinSource() {
    SetOwnFormatCpuTwinSource([](const FrameDataPtr& frame, bool now) -> FrameDataPtr {
        if (!now) return KvorGpuCpuTwinOf(frame, KvorCpuTwinSlot());
        KvbxGpuJobFacts facts;
        return ReadKvbxGpuFrame(frame, facts) ? KvorTwinMaker(*frame, facts)() : nullptr;
    });
}
