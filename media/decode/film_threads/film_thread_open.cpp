// Opening the wanted clip on a film thread: the decoder opens it (or only
// changes its scale), the clip's figures are published, the input colour
// space is chosen, and the first seek goes to the playhead, or past the
// frames already cached.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "foundation/debug_log.h"
#include "foundation/owned_threads.h"
#include "foundation/paths.h"
#include "foundation/thread_names.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/clip_records/decode_problem_record.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/film_threads/film_gpu_route.h"
#include "media/decode/film_threads/film_thread_core.h"
#include "media/decode/film_threads/film_thread_hooks.h"
#include "media/decode/film_threads/film_thread_policy.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/readers/image_sequence.h"

namespace filmthread {
namespace {

constexpr int32_t kDecodedAheadScan = 600;
// The desired scale of an unmeasured clip in auto: its opening measures it.
constexpr float kMeasuredByTheOpening = 0.0f;

std::string SixDecimals(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.6f", static_cast<double>(value));
    return text;
}

}  // namespace

float FilmThreadCore::DesiredScale(bool movie) {
    if (!movie || path_.empty()) return -1.0f;
    float scale = -1.0f;
    if (MeasuredProxyScaleOf(path_, scale)) return scale;
    // Asked once per path. A decoder open on the clip already decodes at a
    // scale of its own, so that only an opening measures it on the way.
    if (memo_path_ != path_) {
        memo_path_ = path_;
        memo_scale_ = current_video_ == path_ ? ProxyScaleFor(path_, true, true) : kMeasuredByTheOpening;
    }
    return memo_scale_;
}

bool FilmThreadCore::NeedsOpening(float desired) const {
    return current_video_ != path_ || opened_proxy_scale_ != desired ||
           opened_hardware_ != shared_.preferences.hardware_decode_enabled.load();
}

bool FilmThreadCore::OpenClip(float desired) {
    // A path that keeps failing is retried quietly.
    if (path_ != last_failed_path_ || !current_video_.empty()) {
        WriteInfoLog(std::string(policy_.tag) + " target_video changed or proxy scale changed. current_video: '" +
                     current_video_ + "', target_video: '" + path_ + "', opened_proxy_scale: " +
                     SixDecimals(opened_proxy_scale_) + ", desired_scale: " + SixDecimals(desired));
    }
    const bool hardware = shared_.preferences.hardware_decode_enabled.load();
    const bool full_open = current_video_.empty() || current_video_ != path_ || opened_hardware_ != hardware;
    // A tier that names no scale decodes at full size.
    scale_ = desired > 0.0f ? desired : 1.0f;
    opened_hardware_ = hardware;
    bool retiered = false;
    if (full_open) {
        if (policy_.publishes_clip_identity) {
            track_.intra_state.store(-1);
            track_.clip_key_hash.store(ClipKeyHash(path_));
        }
    } else {
        retiered = decoder_->SetOutputScale(scale_);
    }
    const bool measuring = !retiered && desired == kMeasuredByTheOpening;
    if ((!retiered && !decoder_->Open(path_, 0, scale_, hardware)) || (measuring && !ScaleByTheOpening(desired))) {
        ReportOpenFailure();
        return false;
    }
    AdoptOpenedClip(desired, retiered);
    return true;
}

bool FilmThreadCore::ScaleByTheOpening(float& desired) {
    // The decoder open at full size tells what a measure would, without the clip opened again.
    const ClipSizeFacts facts{true, decoder_->outWidth, decoder_->outHeight, decoder_->hasAlpha};
    const float measured = RecordClipSizeFacts(ClipPathKey(path_), path_, true, facts);
    if (!MeasuredProxyScaleOf(path_, desired)) desired = measured;
    memo_scale_ = desired;
    const float wanted = desired > 0.0f ? desired : 1.0f;
    if (wanted == scale_) return true;
    scale_ = wanted;
    // Where the pictures' size is fixed at the opening, the clip opens again at its scale.
    return decoder_->SetOutputScale(scale_) || decoder_->Open(path_, 0, scale_, opened_hardware_);
}

void FilmThreadCore::ReportOpenFailure() {
    if (path_ != last_failed_path_) {
        last_failed_path_ = path_;
        Print("[VideoThread] FAILED to open target_video");
        WriteErrorLog(policy_.open_failure_line + path_);
    }
    memo_path_.clear();  // the scale is asked for again
    memo_scale_ = -1.0f;
    if (policy_.publishes_clip_identity) track_.intra_state.store(0);
    // The decoder is closed now: the next turn opens the clip afresh.
    ResetOpenClip();
}

void FilmThreadCore::AdoptOpenedClip(float desired, bool retiered) {
    last_failed_path_.clear();
    // The first frame of the clip already travels as planes, like every later one.
    ArmDecoderForGpuYuv(*decoder_);
    decoder_->gpuSlot.trackFilm = true;
    const std::string count = std::to_string(decoder_->frameCount);
    if (policy_.narrates) {
        // The log reaches standard output too: a printed line is written apart only when it differs.
        const std::string opened = "[VideoThread] Successfully opened target_video, total_frames=" + count;
        if (retiered) Print(opened);
        WriteInfoLog(retiered ? "[VideoThread] Re-tiered in place, total_frames=" + count : opened);
    }
    current_video_ = path_;
    opened_proxy_scale_ = desired;
    next_frame_to_read_ = 0;
    recent_.Clear();
    average_decode_ms_ = 0.0;
    failure_ = DecodeFailureRun();
    const bool camera_raw = decoder_->CameraRawClipOpen();
    if (policy_.publishes_clip_identity) track_.intra_state.store(decoder_->intraOnly && !camera_raw ? 1 : 0);
    // Camera-raw clips fill like intra-only ones, one decode at a time across
    // the process; B's clip fills while the compare view shows it.
    const auto& start_fill = FilmHooks().start_intra_fill;
    if ((decoder_->intraOnly || camera_raw) && decoder_->frameCount > 0 && start_fill) start_fill(path_);
    if (retiered) seek_first_ = true;  // the decoder's position belongs to the old size
    ResetDecodeProblemRecord(policy_.track);

    RequestSeek(track_.dynamic_target.load());
    audio_through_ring_ = decoder_->HasAudio() && !(policy_.audio_whole_exception && AudioTakenWhole(current_video_));
    if (policy_.scans_decoded_ahead && !shared_.reverse.load() && !audio_through_ring_) ScanDecodedAhead();
    PublishClipFigures();
    if (!track_.seek_requested.load()) RequestSeek(0);  // the main thread withdrew it

    if (policy_.publishes_clip_identity) {
        std::lock_guard<std::mutex> lock(track_.metadata_mutex);
        track_.metadata = decoder_->metadata;
    }
    track_.has_alpha.store(decoder_->hasAlpha);
    shared_.audio_presence.Store(path_, decoder_->HasAudio());
    StoreClipRecordAtOpen();
    if (policy_.makes_waveform) StartWaveform();
}

void FilmThreadCore::ResetOpenClip() {
    current_video_.clear();
    opened_proxy_scale_ = -1.0f;
    next_frame_to_read_ = 0;
    seek_first_ = false;
}

void FilmThreadCore::PublishClipFigures() {
    track_.audio_ring.SetWriteHead(decoder_->HasAudio() ? 0 : kNoAudioWritePosition);
    track_.total_frames.store(
        static_cast<int32_t>(std::clamp<int64_t>(decoder_->frameCount, 0, std::numeric_limits<int32_t>::max())));
    if (policy_.publishes_clip_identity) {
        track_.frame_rate.store(decoder_->frameRate > 0.0 ? decoder_->frameRate : 24.0);
    }
    const bool coded_size = decoder_->sourceWidth >= 1 && decoder_->sourceHeight >= 1;
    track_.source_width.store(coded_size ? decoder_->sourceWidth : decoder_->outWidth);
    track_.source_height.store(coded_size ? decoder_->sourceHeight : decoder_->outHeight);
}

void FilmThreadCore::ScanDecodedAhead() {
    const int32_t from = ClampPlayheadToClip(track_.dynamic_target.load(), FrameCount());
    int32_t found = from;
    if (Cache() != nullptr) {
        int64_t limit = static_cast<int64_t>(from) + kDecodedAheadScan;
        if (FrameCount() > 0) limit = std::min<int64_t>(limit, FrameCount() - 1);
        while (found < limit && IsFilmFrameInRam(found)) ++found;
    }
    if (found == from) return;
    track_.seek_target.store(found);
    WriteInfoLog(std::string(policy_.tag) + " frames " + std::to_string(from) + "-" + std::to_string(found - 1) +
                 " decoded ahead: reading from " + std::to_string(found));
}

void FilmThreadCore::StoreClipRecordAtOpen() {
    clip_record_ = DecodeOptions();
    clip_record_.has_alpha = decoder_->hasAlpha;
    clip_record_.multi_layer = false;
    clip_record_.precise_source = decoder_->highBitDepth;
    clip_record_.metadata = decoder_->metadata;
    // The row loader waits for the first frame of its clip: the record goes
    // with that frame so that the clip counts as ready only once it shows.
    if (policy_.awaits_row_loader && AwaitedClipPath() == key_path_) {
        clip_record_stored_ = false;
        return;
    }
    shared_.clip_records->PutAndFlag(current_video_, clip_record_, track_.clip_ready);
    clip_record_stored_ = true;
}

void FilmThreadCore::MarkFirstFrameDelivered(const FrameID& key) {
    if (!policy_.awaits_row_loader) return;
    const bool ready = track_.clip_ready.load();
    bool store = !clip_record_stored_ && ready;
    if (!ready) {
        const std::string awaited = AwaitedClipPath();
        store = !awaited.empty() && awaited == key.path && key.frame >= playhead_;
    }
    if (!store) return;
    shared_.clip_records->PutAndFlag(current_video_, clip_record_, track_.clip_ready);
    clip_record_stored_ = true;
}

void FilmThreadCore::StartWaveform() {
    const FilmThreadHooks& hooks = FilmHooks();
    const auto extract = hooks.extract_waveform;
    const auto show = hooks.show_waveform;
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(track_.waveform_mutex);
        if (track_.waveform_path == path_) return;
        track_.waveform_path = path_;
        if (show) show({});
        start = decoder_->HasAudio() && static_cast<bool>(extract) && static_cast<bool>(show);
    }
    if (!start) return;
    FilmTrackShared* track = &track_;
    const std::string path = path_;
    try {
        StartOwnedThread("qj-wave-b", [track, path, extract, show] {
            std::vector<float> peaks;
            if (!extract(path, peaks)) return;
            std::lock_guard<std::mutex> lock(track->waveform_mutex);
            // Track B moved on meanwhile: this waveform is nobody's.
            if (track->waveform_path == path) show(std::move(peaks));
        });
    } catch (const std::system_error&) {
        // No thread: the timeline shows no waveform for this clip.
    }
}

}  // namespace filmthread
