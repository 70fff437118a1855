/*
 * Decodes a clip's sound from end to end, away from playback. For a row's clip a detached thread
 * collects the samples and the waveform in one pass, files the samples in the whole-track store if
 * they fit the budget, and hands the waveform to the screen and the row. Track B's waveform is
 * made on the caller's thread and keeps no samples. The hooks are shared under a mutex and copied
 * for each job.
 */
#include "playback/audio_extract.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

#include "foundation/thread_names.h"
#include "media/decode/ffmpeg_decoder.h"
#include "playback/audio_clip_decode.h"
#include "playback/audio_playback.h"
#include "playback/audio_waveforms.h"
#include "playback/audio_whole_tracks.h"

namespace {

// A longer audio stream is not reserved for ahead: 4 hours.
constexpr int64_t kReserveLimitMicroseconds = int64_t{14400} * 1000000;
// Sound that runs this far past the picture is still kept.
constexpr int64_t kSlackFrames = int64_t{60} * kPlaybackAudioRate;

std::mutex g_hooks_mutex;
AudioExtractHooks g_hooks;

// Returns a copy, so the hooks run without the mutex and a later change does not affect a job
// under way.
AudioExtractHooks CurrentHooks() {
    std::lock_guard lock(g_hooks_mutex);
    return g_hooks;
}

void LogExtract(const AudioExtractHooks& hooks, const std::string& line) {
    if (hooks.log) {
        hooks.log(line);
    } else {
        WriteDebugLog(line);
    }
}

void HandOverWaveform(const AudioExtractJob& job, const AudioExtractHooks& hooks, const std::vector<float>& waveform) {
    {
        ShownWaveforms& shown = TrackWaveforms();
        std::lock_guard lock(shown.lock);
        // The row is compared under the waveform lock: if the user has moved on, the shown
        // waveform stays, while the job's own row still receives its result below.
        if (hooks.current_row && hooks.current_row() == job.row) shown.track_a = waveform;
    }
    if (hooks.set_row_waveform) hooks.set_row_waveform(job.row, waveform);
}

}  // namespace

// Gives back the previous hooks, so a caller can restore them.
AudioExtractHooks SetAudioExtractHooks(AudioExtractHooks hooks) {
    std::lock_guard lock(g_hooks_mutex);
    std::swap(g_hooks, hooks);
    return hooks;
}

bool KeepsWholeAudioTrack(double duration_seconds) {
    if (!(duration_seconds > 0.0)) return false;
    const double frames = std::floor(duration_seconds * kPlaybackAudioRate);
    // 2796 s is 134,208,000 frames and fits; 2797 s is 134,256,000 and does not.
    return frames * kAudioFrameBytes <= static_cast<double>(kWholeAudioTrackBudgetBytes);
}

std::string WholeTrackNotKeptLine(double duration_seconds) {
    // Casting infinity or NaN to an integer is undefined, so these print as 0.
    const auto seconds = std::isfinite(duration_seconds) ? static_cast<int64_t>(duration_seconds) : 0;
    return "[Audio] whole track not kept (" + std::to_string(seconds) +
           " s exceeds the budget); ring buffer serves it";
}

bool StoredWaveformComplete(bool marked_present, std::size_t points, int64_t frame_count, double frame_rate) {
    if (!marked_present || points == 0) return false;
    const double rate = frame_rate > 0.0 ? frame_rate : 24.0;
    // Nine tenths of 375 points per second are enough: 240 frames at 24 fps call for 3375 of 3750
    // points.
    const auto wanted = static_cast<int64_t>(0.9 * (static_cast<double>(frame_count) * 375.0 / rate));
    return static_cast<int64_t>(points) >= wanted;
}

int64_t AudioExtractFrameLimit(double duration_seconds, bool keep_whole) {
    // A stray timestamp must not stretch the kept sound past the clip: the
    // clip's length (with a minute of slack) bounds it, four hours at most.
    int64_t limit = kReserveLimitMicroseconds / 1000000 * kPlaybackAudioRate;
    if (duration_seconds > 0.0 && std::isfinite(duration_seconds)) {
        const double frames = std::floor(duration_seconds * kPlaybackAudioRate) + static_cast<double>(kSlackFrames);
        // The smaller value is picked as a double before the cast, so a huge duration cannot
        // overflow. A 10 s clip gets 480,000 + 2,880,000 = 3,360,000 frames.
        limit = std::min<int64_t>(limit, static_cast<int64_t>(std::min(frames, static_cast<double>(limit))));
    }
    return keep_whole ? std::min(limit, kWholeAudioTrackBudgetFrames) : limit;
}

void AudioExtractThread(const AudioExtractJob& job, const AudioExtractHooks& hooks) {
    FFmpegDecoder decoder;
    if (!decoder.Open(job.path, 1, 1.0f, false)) return;
    // Without a frame rate the duration is 0, and the track is then not kept whole.
    const double duration = decoder.frameRate > 0.0 ? static_cast<double>(decoder.frameCount) / decoder.frameRate : 0.0;
    const bool keep_whole = KeepsWholeAudioTrack(duration);
    if (!decoder.HasAudio()) {
        decoder.Close();
        return;
    }
    auto samples = std::make_shared<std::vector<float>>();
    std::vector<float> waveform;
    const int64_t audio_us = ClipAudioDurationMicroseconds(decoder);
    if (keep_whole && audio_us > 0 && audio_us < kReserveLimitMicroseconds) {
        // Avoids regrowing a large buffer while decoding. The size counts floats, two per frame,
        // plus half a second to spare: 10 s reserves 1,008,000.
        samples->reserve(static_cast<std::size_t>(audio_us / 1e6 * kPlaybackAudioRate * 2) + kPlaybackAudioRate);
    }
    const ClipAudioOutput output{keep_whole ? samples.get() : nullptr, &waveform, AudioExtractFrameLimit(duration, keep_whole)};
    if (ExtractClipAudio(decoder, output)) {
        if (keep_whole) {
            KeepWholeTrackAudio(job.path, std::move(samples));
        } else {
            LogExtract(hooks, WholeTrackNotKeptLine(duration));
        }
        if (job.waveform_wanted) HandOverWaveform(job, hooks, waveform);
    }
    decoder.Close();
}

bool ExtractTrackBWaveform(const std::string& path, std::vector<float>& peaks) {
    FFmpegDecoder decoder;
    if (!decoder.Open(path, 1, 1.0f, false)) return false;
    bool made = false;
    // R3D and BRAW clips and clips without sound give false and leave the peaks untouched.
    if (!decoder.r3dOpen && !decoder.brawOpen && decoder.HasAudio()) {
        const double duration =
            decoder.frameRate > 0.0 ? static_cast<double>(decoder.frameCount) / decoder.frameRate : 0.0;
        made = ExtractClipAudio(decoder, {nullptr, &peaks, AudioExtractFrameLimit(duration, false)});
    }
    decoder.Close();
    return made;
}

void StartAudioExtraction(const std::string& path, int32_t row, bool waveform_wanted) {
    AudioExtractJob job{path, row, waveform_wanted};
    // The thread is detached and nobody waits for it, so it owns its copy of the job. The hooks
    // are read when it starts running, not here.
    StartNamedThread("qj-audio-xtract", [job = std::move(job)] { AudioExtractThread(job, CurrentHooks()); }).detach();
}
