/*
 * Passes other paths straight through and tries a Flash file with FFmpeg before falling back to
 * its rendered frames. An empty answer means there is nothing to open at this call, so a caller
 * has to ask again once the render is ready.
 */
#include "media/decode/tracks/track_b_source.h"

#include <cstdint>

#include "foundation/profile_folder.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/readers/file_kind_helpers.h"
#include "media/decode/flash/flash_render_hooks.h"

namespace {

constexpr double kFlashDefaultRate = 24.0;

bool OpensAsMovie(const std::string& path) {
    FFmpegDecoder decoder;
    decoder.noAudio = true;
    const bool opened = decoder.Open(path, 1, 1.0f, false);
    decoder.Close();
    return opened;
}

}  // namespace

std::string ProbeTrackBSource(const std::string& path) {
    if (!IsSwfPath(path)) return path;
    if (OpensAsMovie(path)) return path;
    std::string profile;
    std::string error;
    FindProfileFolder(profile, error);
    if (!IsFlashRenderReady(path, profile)) {
        StartFlashRender(path);
        return std::string();
    }
    std::string first_frame;
    int32_t frame_count = 0;
    double frame_rate = kFlashDefaultRate;
    // The frame count and rate are filled in but not passed on; only the first frame's path is
    // used.
    if (!ProvideFlashFrames(path, first_frame, frame_count, frame_rate, error)) return std::string();
    return first_frame;
}
