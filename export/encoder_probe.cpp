/*
 * Opens every H.264 and HEVC encoder candidate in turn on a background thread and keeps the names
 * that worked in one mutex-guarded state. StartEncoderProbe claims the run, the thread stores both
 * lists and marks them done, and from then on ProbedEncoders hands out copies. The slow opening is
 * done without the lock, so a caller asking for results never waits on it.
 */
#include "export/encoder_probe.h"

#include <mutex>
#include <system_error>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "export/export_job.h"
#include "export/video_encoders.h"
#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "foundation/thread_names.h"

namespace {

struct ProbeState {
    std::mutex mutex;
    bool started = false;
    bool done = false;
    std::vector<std::string> h264, hevc;
};

ProbeState& State() {
    static ProbeState state;
    return state;
}

// Each candidate alone, on a small 4:2:0 movie frame.
std::vector<std::string> EncodersThatOpen(int32_t codec) {
    std::vector<std::string> opened_names;
    const std::vector<std::string> candidates = AvailableVideoEncoders(codec);
    for (const std::string& name : candidates) {
        ExportJob job;
        job.format = kExportMov;
        job.codec = codec;
        // Leaving out the rest keeps one working encoder from hiding another: of a, b and c, b is
        // tried with a and c left out.
        std::vector<std::string> others;
        for (const std::string& other : candidates)
            if (other != name) others.push_back(other);
        VideoEncoderRequest request;
        request.job = &job;
        request.chroma = "420";
        request.width = 256;
        request.height = 144;
        request.leave_out = &others;
        OpenedVideoEncoder opened;
        std::string error;
        if (ChooseVideoEncoder(request, opened, error)) {
            opened_names.push_back(name);
            // Only the success counts, so the context is released before the next candidate.
            avcodec_free_context(&opened.context);
        }
    }
    return opened_names;
}

void RunProbe() {
    std::vector<std::string> h264 = EncodersThatOpen(kCodecH264);
    std::vector<std::string> hevc = EncodersThatOpen(kCodecH265);
    ProbeState& state = State();
    {
        std::lock_guard lock(state.mutex);
        // Lists and flag change under one lock: a reader that sees done sees both lists complete.
        state.h264 = std::move(h264);
        state.hevc = std::move(hevc);
        state.done = true;
    }
}

}  // namespace

void StartEncoderProbe() {
    ProbeState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (state.started) return;
        // Claimed before the thread exists, so two simultaneous callers cannot start two probes.
        state.started = true;
    }
    try {
        StartOwnedThread("qj-encoder-probe", RunProbe);
    } catch (const std::system_error& error) {
        WriteWarningLog(std::string("[Export] the encoder probe could not start: ") + error.what());
        std::lock_guard lock(state.mutex);
        // Gives the claim back, so a later call can try again.
        state.started = false;
    }
}

std::optional<std::vector<std::string>> ProbedEncoders(int32_t codec) {
    ProbeState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.done) return std::nullopt;
    if (codec == kCodecH264) return state.h264;
    if (codec == kCodecH265) return state.hevc;
    // Finished, but no other codec was probed: an empty list, not nullopt.
    return std::vector<std::string>{};
}
