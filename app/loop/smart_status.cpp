#include "app/loop/smart_status.h"

#include "app/loop/pixel_probe.h"
#include "app/loop/scale_badge_layer.h"
#include "media/decode/original_frame_reads.h"

namespace {

nlohmann::json OriginalFrameJson(int32_t probe_state) {
    const OriginalFrameAnswer answer = CurrentOriginalFrame();
    const OriginalFrameCounts counts = OriginalFrameCounters();
    const bool held = answer.frame != nullptr;
    return {{"state", OriginalFrameStateName(probe_state)},
            {"clip", answer.path},
            {"frame", answer.frame_number},
            {"layer", answer.layer},
            {"width", held ? answer.frame->width : 0},
            {"height", held ? answer.frame->height : 0},
            {"bytes", held ? static_cast<uint64_t>(std::max<int64_t>(answer.bytes, 0)) : 0},
            {"read_ms", answer.read_ms},
            {"shown_ms", answer.shown_ms},
            {"requests", counts.submitted},
            {"drops", counts.cancellations},
            {"stale", counts.stale_results},
            {"failures", counts.failures}};
}

nlohmann::json OriginalReaderJson() {
    const OriginalFrameCounts counts = OriginalFrameCounters();
    return {{"alive", counts.alive},
            {"threads_started", counts.threads_started},
            {"in_flight", counts.in_flight},
            {"max_in_flight", counts.max_in_flight},
            {"waiting", counts.waiting},
            {"posted", counts.submitted},
            {"superseded", counts.superseded},
            {"decoder_opens", counts.decoder_opens},
            {"decoder_bytes", static_cast<uint64_t>(std::max<int64_t>(OriginalFrameMemoryInUse(), 0))},
            {"decoder_releases", OriginalFrameDecoderReleases()}};
}

nlohmann::json PipetteJson() {
    const PixelProbeReading reading = LastPixelProbeReading();
    const float scale = reading.read ? reading.scale : 0.0f;
    return {{"read_scale", scale},
            {"preview", scale > 0.0f && scale < 0.999999f},
            {"rgb", {reading.rgb[0], reading.rgb[1], reading.rgb[2]}}};
}

}  // namespace

const char* OriginalFrameStateName(int32_t state) {
    switch (state) {
        case kProbeOriginalReading: return "reading";
        case kProbeOriginalShown: return "shown";
        default: return "idle";
    }
}

void AddViewerSmartParts(nlohmann::json& smart) {
    const int32_t probe_state = PixelProbeOriginalState();
    smart["pipette_reading"] = probe_state != kProbeOriginalNone;
    smart.update(SmartBadgeJson());
    smart["original_frame"] = OriginalFrameJson(probe_state);
    smart["original_reader"] = OriginalReaderJson();
    smart["pipette"] = PipetteJson();
}
