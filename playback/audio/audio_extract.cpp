/*
 * Decodes clips' sound tracks in the background and hands on the samples and waveform peaks.
 * StartAudioExtraction marks the path and row as waiting and queues a job; the worker runs
 * AudioExtractThread with a copy of the hooks, and the mark goes when the job ends. The clip's
 * length decides whether samples are kept or only the waveform is built, and a refused allocation
 * falls back to the waveform alone. ExtractTrackBWaveform goes round the queue and decodes on its
 * caller's thread.
 */
#include "playback/audio/audio_extract.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/main_thread.h"
#include "platform/worker_pool.h"
#include "playback/audio/audio_clip_decode.h"
#include "playback/audio/audio_playback.h"
#include "playback/audio/audio_waveforms.h"
#include "playback/audio/audio_whole_tracks.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"

namespace {

// A longer audio stream is not reserved for ahead: 4 hours.
constexpr int64_t kReserveLimitMicroseconds = int64_t{14400} * 1000000;
// Sound that runs this far past the picture is still kept.
constexpr int64_t kSlackFrames = int64_t{60} * kPlaybackAudioRate;

std::mutex g_hooks_mutex;
AudioExtractHooks g_hooks;

// Clips waiting for the worker, by path and row, so a clip shown again and
// again while it waits is extracted once.
std::mutex g_waiting_mutex;
std::set<std::pair<std::string, int32_t>> g_waiting;
// Set once at the close and not cleared here, so a job that begins afterwards returns before it
// opens its clip.
std::atomic<bool> g_stopping{false};

WorkerPool& ExtractionWorker() {
    static WorkerPool worker({.thread_name = "qj-audio-xtract"});
    DOVRANE_MAIN_THREAD_STATIC(worker);
    return worker;
}

// Asked before the open, during the decode and after it. Without a clip_listed hook only the close
// can stop a job.
bool ExtractionStopped(const AudioExtractJob& job, const AudioExtractHooks& hooks) {
    return g_stopping.load() || (hooks.clip_listed && !hooks.clip_listed(job.path));
}

// Reserves the kept track ahead; false when the memory is refused.
bool ReserveWholeTrack(std::vector<float>& samples, std::size_t floats) {
    try {
        samples.reserve(floats);
        return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {}
    return false;
}

// Gives a copy, so the hooks run without this mutex held and a job keeps one set to its end even
// if others are installed meanwhile.
AudioExtractHooks CurrentHooks() {
    std::lock_guard lock(g_hooks_mutex);
    return g_hooks;
}

void LogExtract(const AudioExtractHooks& hooks, const std::string& line) {
    if (hooks.log) {
        hooks.log(line);
    } else {
        WriteWarningLog(line);
    }
}

void HandOverWaveform(const AudioExtractJob& job, const AudioExtractHooks& hooks, const std::vector<float>& waveform) {
    {
        ShownWaveforms& shown = TrackWaveforms();
        std::lock_guard lock(shown.lock);
        // The row is compared and the list replaced under one lock, so readers holding it see a
        // whole list. The scope ends before the row's own hook runs, which therefore does not hold
        // up those readers.
        if (hooks.current_row && hooks.current_row() == job.row) shown.track_a = waveform;
    }
    if (hooks.set_row_waveform) hooks.set_row_waveform(job.row, waveform);
}

}  // namespace

AudioExtractHooks SetAudioExtractHooks(AudioExtractHooks hooks) {
    std::lock_guard lock(g_hooks_mutex);
    std::swap(g_hooks, hooks);
    return hooks;
}

bool KeepsWholeAudioTrack(double duration_seconds) {
    if (!(duration_seconds > 0.0)) return false;
    const double frames = std::floor(duration_seconds * kPlaybackAudioRate);
    // At 8 bytes a frame and 1 GiB, 2,796 s needs 1,073,664,000 bytes and fits, while 2,797 s
    // needs 1,074,048,000 and does not. An infinite length fails here, a NaN one above.
    return frames * kAudioFrameBytes <= static_cast<double>(kWholeAudioTrackBudgetBytes);
}

std::string WholeTrackNotKeptLine(double duration_seconds) {
    const auto seconds = std::isfinite(duration_seconds) ? static_cast<int64_t>(duration_seconds) : 0;
    return "[Audio] whole track not kept (" + std::to_string(seconds) + " s exceeds the budget); ring buffer serves it";
}

std::string WholeTrackRefusedLine() { return "[Audio] whole track not kept (memory refused); ring buffer serves it"; }

std::size_t WholeTrackReserveFloats(int64_t audio_us, double duration_seconds) {
    if (audio_us <= 0 || audio_us >= kReserveLimitMicroseconds) return 0;
    const auto declared =
        static_cast<int64_t>(static_cast<double>(audio_us) / 1e6 * kPlaybackAudioRate * 2) + kPlaybackAudioRate;
    // The limit counts frames and the reservation floats, hence the factor 2. For a 10 s clip it
    // allows 3,360,000 x 2 = 6,720,000 floats, whatever length the container declares.
    return static_cast<std::size_t>(std::min(declared, AudioExtractFrameLimit(duration_seconds, true) * 2));
}

bool StoredWaveformComplete(bool marked_present, std::size_t points, int64_t frame_count, double frame_rate) {
    if (!marked_present || points == 0) return false;
    const double rate = frame_rate > 0.0 ? frame_rate : 24.0;
    // 375 is 48,000 / 256 buckets a second x 2 channels. For 240 frames at 24 fps a full waveform
    // has 3,750 points, and 3,375 are enough.
    const auto wanted = static_cast<int64_t>(0.9 * (static_cast<double>(frame_count) * 375.0 / rate));
    return static_cast<int64_t>(points) >= wanted;
}

int64_t AudioExtractFrameLimit(double duration_seconds, bool keep_whole) {
    // A stray timestamp must not stretch the kept sound past the clip: the
    // clip's length (with a minute of slack) bounds it, four hours at most.
    int64_t limit = kReserveLimitMicroseconds / 1000000 * kPlaybackAudioRate;
    if (duration_seconds > 0.0 && std::isfinite(duration_seconds)) {
        const double frames = std::floor(duration_seconds * kPlaybackAudioRate) + static_cast<double>(kSlackFrames);
        // A 10 s clip gives 480,000 + 2,880,000 = 3,360,000 frames. The minimum is taken as a
        // double first, because casting a huge length straight to an integer would be undefined;
        // an unknown length keeps the four-hour limit.
        limit = std::min<int64_t>(limit, static_cast<int64_t>(std::min(frames, static_cast<double>(limit))));
    }
    return keep_whole ? std::min(limit, kWholeAudioTrackBudgetFrames) : limit;
}

void AudioExtractThread(const AudioExtractJob& job, const AudioExtractHooks& hooks) {
    if (ExtractionStopped(job, hooks)) return;
    FFmpegDecoder decoder;
    if (!decoder.Open(job.path, 1, 1.0f, false)) return;
    const double duration = decoder.frameRate > 0.0 ? static_cast<double>(decoder.frameCount) / decoder.frameRate : 0.0;
    bool keep_whole = KeepsWholeAudioTrack(duration);
    if (!decoder.HasAudio()) {
        decoder.Close();
        return;
    }
    auto samples = std::make_shared<std::vector<float>>();
    std::vector<float> waveform;
    bool refused = false;
    if (keep_whole) {
        // Reserving up front shows a refusal before any decoding. The job then goes on as for a
        // long clip: no sample vector, the longer frame limit, and still a waveform.
        refused =
            !ReserveWholeTrack(*samples, WholeTrackReserveFloats(ClipAudioDurationMicroseconds(decoder), duration));
        keep_whole = !refused;
    }
    ClipAudioOutput output{keep_whole ? samples.get() : nullptr, &waveform,
                           AudioExtractFrameLimit(duration, keep_whole)};
    output.stop = [&job, &hooks] { return ExtractionStopped(job, hooks); };
    // The same flag also reports a refusal in the middle of the decode, when keep_whole is already
    // settled; the tests below therefore look at both.
    output.samples_refused = &refused;
    // A decode that was stopped early still returns true, so the stop is asked once more;
    // otherwise a partial track would be kept as a whole one.
    const bool extracted = ExtractClipAudio(decoder, output) && !ExtractionStopped(job, hooks);
    decoder.Close();
    if (refused) LogExtract(hooks, WholeTrackRefusedLine());
    if (!extracted) return;
    if (keep_whole && !refused) {
        KeepWholeTrackAudio(job.path, std::move(samples));
    } else if (!refused) {
        LogExtract(hooks, WholeTrackNotKeptLine(duration));
    }
    if (job.waveform_wanted) HandOverWaveform(job, hooks, waveform);
}

bool ExtractTrackBWaveform(const std::string& path, std::vector<float>& peaks) {
    FFmpegDecoder decoder;
    if (!decoder.Open(path, 1, 1.0f, false)) return false;
    bool made = false;
    if (decoder.HasAudio()) {
        const double duration =
            decoder.frameRate > 0.0 ? static_cast<double>(decoder.frameCount) / decoder.frameRate : 0.0;
        // No sample vector and no stop function: only peaks are built, and the decode cannot be
        // cancelled from here.
        made = ExtractClipAudio(decoder, {nullptr, &peaks, AudioExtractFrameLimit(duration, false)});
    }
    decoder.Close();
    return made;
}

void StartAudioExtraction(const std::string& path, int32_t row, bool waveform_wanted) {
    {
        std::lock_guard lock(g_waiting_mutex);
        if (!g_waiting.emplace(path, row).second) return;
    }
    AudioExtractJob job{path, row, waveform_wanted};
    // The row stays marked until its extraction ends: shown again while it is
    // read, it is not read a second time.
    const bool queued = ExtractionWorker().Queue([job = std::move(job)] {
        // A destructor clears the mark, so each way out of the extraction, early returns included,
        // lets the row be queued again.
        struct Unmark {
            const AudioExtractJob& job;
            ~Unmark() {
                std::lock_guard lock(g_waiting_mutex);
                g_waiting.erase({job.path, job.row});
            }
        } unmark{job};
        AudioExtractThread(job, CurrentHooks());
    });
    if (!queued) {
        std::lock_guard lock(g_waiting_mutex);
        // The job has been moved into the task by now, so the mark is found again from the
        // parameters. Left in place, it would block this clip and row from then on.
        g_waiting.erase({path, row});
    }
}

bool StopAudioExtraction(std::chrono::milliseconds deadline) {
    // Must come before Close: a running decode sees the flag at its next stop check and can end
    // within the deadline.
    g_stopping.store(true);
    if (ExtractionWorker().Close(deadline)) return true;
    WriteWarningLog("[Audio] the extraction worker did not stop in time; left behind");
    ExtractionWorker().Detach();
    return false;
}
