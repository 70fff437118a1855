/*
 * Adds the viewer's parts to the "smart" status object: the badge, the original frame, its reader
 * and the pipette's last reading. AddViewerSmartParts is the way in, and the helpers each build
 * one nested object. The frame and reader parts fetch the counters separately, so "requests" and
 * "posted" can differ if a job is submitted in between.
 */
#include "app/viewport/smart_status.h"

#include "app/viewport/pixel_probe.h"
#include "app/viewport/scale_badge_layer.h"
#include "media/decode/decode_workers/original_frame_reads.h"

namespace {

// Milliseconds from the request to `at` on the main loop's clock; -1 unset.
double MsAfterRequest(const OriginalFrameState& record, double at) {
    // A request at 12.0 s with an arrival at 12.25 s gives 250; if either time is negative the
    // result is -1.
    return record.request_time < 0.0 || at < 0.0 ? -1.0 : (at - record.request_time) * 1000.0;
}

nlohmann::json OriginalFrameJson(int32_t probe_state) {
    const OriginalFrameState record = ReadOriginalFrameState();
    const OriginalFrameCounts counts = OriginalFrameCounters();
    const bool held = record.original != nullptr;
    // The state is the probe's, idle unless the request is for the frame on screen; clip, frame
    // and layer name the recorded request whichever frame is shown.
    return {{"state", OriginalFrameStateName(probe_state)},
            {"clip", record.request_key.path},
            {"frame", record.request_key.frame},
            {"layer", record.request_key.layer},
            {"width", held ? record.original->width : 0},
            {"height", held ? record.original->height : 0},
            {"bytes", held ? static_cast<uint64_t>(std::max<int64_t>(record.original_bytes, 0)) : 0},
            {"read_ms", MsAfterRequest(record, record.arrival_time)},
            {"shown_ms", MsAfterRequest(record, record.shown_time)},
            {"requests", counts.submitted},
            {"drops", counts.cancellations},
            {"stale", counts.stale_results},
            {"failures", counts.failures}};
}

nlohmann::json OriginalReaderJson() {
    const OriginalFrameCounts counts = OriginalFrameCounters();
    // The byte count is raised to at least 0 before the cast, as a negative one would become a
    // huge unsigned number.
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
    // A scale of 0 stands for no reading yet and keeps "preview" false; a reading at 0.5 makes it
    // true, one at 1.0 does not.
    const float scale = reading.read ? reading.scale : 0.0f;
    return {{"read_scale", scale},
            {"preview", scale > 0.0f && scale < 0.999999f},
            {"rgb", {reading.rgb[0], reading.rgb[1], reading.rgb[2]}}};
}

}  // namespace

void AddViewerSmartParts(nlohmann::json& smart) {
    // Read once and used twice, so that "pipette_reading" and the original frame's "state" agree.
    const int32_t probe_state = PixelProbeOriginalState();
    smart["pipette_reading"] = probe_state != kOriginalIdle;
    smart.update(SmartBadgeJson());
    smart["original_frame"] = OriginalFrameJson(probe_state);
    smart["original_reader"] = OriginalReaderJson();
    smart["pipette"] = PipetteJson();
}
