// An intra fill's worker: each pass looks at where the clip stands (on
// screen, on a track, in the preload window, at the RAM limit), picks the
// next frame, claims it, decodes it with its own decoder and puts it into the
// RAM cache. The leader publishes the lead and calls the helpers in; for a
// movie that is not intra-only it reads the start in order instead.
#include "media/decode/fills/intra_fill.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "media/cache/disk_cache.h"
#include "media/cache/fill_status_texts.h"
#include "media/cache/frame_memory_refusal.h"
#include "media/cache/memory_refusal.h"
#include "media/cache/ram_cache.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/film_threads/film_gpu_route.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/decode/film_threads/film_thread_hooks.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/decode_workers/frame_requests_slots.h"
#include "media/decode/fills/intra_fill_shared.h"
#include "media/decode/fills/long_gop_fill.h"
#include "media/decode/fills/movie_start_fill.h"
#include "media/decode/file_stamps/source_stamp.h"
#include "platform/file_identity.h"
#include "platform/thread_priority_switch.h"

using namespace intra_fill;

namespace {

constexpr int32_t kMissesBeforeEnd = 25;
constexpr std::chrono::seconds kHelperRestart{2};

enum Exit : int32_t { kLeftScreen = 2, kEnded = 3, kNoNewTier = 4, kInRam = 5, kSoftLimit = 6 };

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<uint64_t> g_frames{0};

bool KeepRunning(const IntraFillRecord& fill) {
    const std::atomic<bool>* run = FilmThreads().run_flag;
    return !fill.StopRequested() && (run == nullptr || run->load());
}

// Sleeps, waking early when the fill or the program stops.
void Pause(const IntraFillRecord& fill, int32_t ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (KeepRunning(fill) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 10)));
}

// Holds the camera-raw turn until the decode is over, even when it throws.
struct CameraRawTurn {
    bool held = false;
    CameraRawTurn() = default;
    CameraRawTurn& operator=(CameraRawTurn&& other) noexcept {
        if (held) GiveBackCameraRawTurn();
        held = std::exchange(other.held, false);
        return *this;
    }
    ~CameraRawTurn() {
        if (held) GiveBackCameraRawTurn();
    }
};

class FillWorker {
public:
    FillWorker(IntraFillRecord& fill, int32_t index) : fill_(fill), index_(index) {}

    // Runs passes until the worker stops; false when the clip cannot be filled this way.
    void Run();

private:
    void Fill();
    bool Open();
    int32_t Pass();                   // 0 go on, otherwise the exit reason
    ViewerTrackFlags FollowScreen();  // where the clip shows now, the thread's priority set to match
    void NoteReady(RAMCache& cache);
    int32_t ListedRowWait();                     // ms to wait, 0 go on, -1 end
    int32_t OffScreenWait(OpenSlotGuard& slot);  // ms to wait, 0 go on
    void Rest(int32_t ms);                       // gives back the off-screen slot, then pauses
    void LongGopFill();
    int32_t PickFrame(RAMCache& cache) const;
    bool WaitsForTrackBBudget(const RAMCache& cache);  // true: waited, begin the next pass
    int32_t PickInWindow(RAMCache& cache, int32_t& pause_ms) const;
    // `refusals`: a frame the cache refused counts as taken (not in the window ahead of playback).
    FrameSettled SettledIn(RAMCache& cache, bool refusals) const;
    int32_t FrameLeftToFilmThread() const;
    int32_t ClaimAndDecode(RAMCache& cache, int32_t frame);
    bool Decode(RAMCache& cache, int32_t frame, int64_t claimed_ms);
    void NoteLatency(int64_t claimed_ms, bool stored);
    int32_t Lead() const;
    int32_t PublishedLead() const;
    static int32_t StartOffset(int32_t lead);
    void StartIntraFillHelpers();

    IntraFillRecord& fill_;
    int32_t index_;
    FFmpegDecoder decoder_;
    float scale_ = 1.0f;
    int32_t count_ = 0;
    int32_t misses_ = 0;
    bool is_a_ = true;     // the clip is track A's
    bool b_only_ = false;  // the clip is B's and not A's
    bool on_screen_ = true;
    bool decoded_ = false;             // the last pass decoded a frame
    int64_t first_on_screen_ms_ = -1;  // when the clip last came on screen (leader)
    int32_t budget_ = -1;              // frames from the start the preload window wants (off screen)
    mutable bool published_lead_ = false;
    bool camera_raw_ = false;
    bool soft_limit_logged_ = false;
    FillRefusalTally tally_;
    uint64_t stamp_ = 0;
    std::vector<uint8_t> scratch_;
    OpenSlotGuard slot_;  // held from the off-screen checks through the decode of the pass
};

void FillWorker::Rest(int32_t ms) {
    slot_.Release();
    Pause(fill_, ms);
}

bool FillWorker::Open() {
    decoder_.noAudio = true;
    scale_ = VideoFillScaleOf(fill_.path);
    if (!decoder_.Open(fill_.path, 1, scale_, FilmThreads().preferences.hardware_decode_enabled.load())) return false;
    count_ = static_cast<int32_t>(std::min<int64_t>(decoder_.frameCount, INT32_MAX));
    ArmDecoderForGpuYuv(decoder_);
    return true;
}

// Lowered while the clip is off screen, from the opening on; the pool's
// thread goes back to normal for its next job.
void FillWorker::Run() {
    FollowScreen();
    Fill();
    SetCurrentThreadLowered(false);
}

void FillWorker::Fill() {
    // A pipe named like a movie would hold the worker for good.
    if (ReadFileIdentity(fill_.path).type != FileEntryType::RegularFile || !Open()) {
        SetState(fill_, index_, "open failed");
        return;
    }
    if (count_ < 1) {
        SetState(fill_, index_, "skipped: no frame count");
        return;
    }
    // Camera-raw frames decode on their own like intra-only ones, but one such
    // decode is heavy enough that such a clip gets no extra workers.
    camera_raw_ = decoder_.CameraRawClipOpen();
    if (!decoder_.intraOnly && !camera_raw_) {
        if (index_ == 0) LongGopFill();
        return;
    }
    if (camera_raw_ && index_ != 0) return;
    stamp_ = SourceStampOf(fill_.path);
    WriteInfoLog(IntraFillEventText(fill_.file_name, index_, fill_.workers, true, index_ == 0 ? 0 : 1));
    int32_t reason = kEnded;
    while (KeepRunning(fill_)) {
        const int32_t exit = Pass();
        if (exit != 0) {
            reason = exit;
            break;
        }
    }
    if (published_lead_) FilmThreads().intra_fill_lead.store(0);
    WriteInfoLog(IntraFillEventText(fill_.file_name, index_, fill_.workers, false, reason));
}

ViewerTrackFlags FillWorker::FollowScreen() {
    FilmThreadShared& film = FilmThreads();
    const ViewerTrackFlags match = FilmScreenState(film.TargetVideo(kFilmTrackA), film.TargetVideo(kFilmTrackB),
                                                   fill_.path, film.track_b_on_screen.load());
    is_a_ = match.is_a;
    b_only_ = match.b_only;
    on_screen_ = match.on_screen;
    // The reviewer waits for the clip on screen, so its fill competes with
    // other programs as their own decodes do; a fill off screen gives way.
    SetCurrentThreadLowered(!on_screen_);
    return match;
}

int32_t FillWorker::Pass() {
    FilmThreadShared& film = FilmThreads();
    RAMCache* cache = film.ram_cache.load();
    if (cache == nullptr) return kEnded;
    const ViewerTrackFlags match = FollowScreen();
    const bool decoded_before = decoded_;
    decoded_ = false;
    slot_.Release();
    budget_ = -1;
    if (!match.on_screen) {
        if (index_ != 0) return kLeftScreen;
        fill_.ready.store(false);
        first_on_screen_ms_ = -1;
        // A fill that waits off screen should not hold a frame-sized buffer.
        if (!decoded_before) scratch_ = {};
        if (!match.is_a && !match.is_b) {
            const int32_t wait = ListedRowWait();
            if (wait < 0 || (wait > 0 && OnScreenFillWaiting())) return kEnded;
            if (wait > 0) {
                Rest(wait);
                return 0;
            }
        }
    }
    if (match.b_only && !film.ab_compare_on.load()) {
        SetState(fill_, index_, "waiting: A/B compare is off");
        Rest(250);
        return 0;
    }
    if (!match.on_screen) {
        const int32_t wait = OffScreenWait(slot_);
        if (wait > 0 && OnScreenFillWaiting()) return kEnded;
        if (wait > 0) {
            Rest(wait);
            return 0;
        }
    }
    misses_ = 0;
    if (match.on_screen && index_ == 0) NoteReady(*cache);
    if (!film.preferences.preload_all_to_ram.load()) {
        SetState(fill_, index_, "waiting: preload to RAM is off");
        Rest(200);
        return 0;
    }
    if ((is_a_ && !film.ShowsMovie(kFilmTrackA)) || (b_only_ && !film.ShowsMovie(kFilmTrackB))) {
        SetState(fill_, index_, "waiting: its track holds no movie");
        Rest(200);
        return 0;
    }
    // At the soft limit the playing clip of track A still fills a window ahead
    // of the playhead, with at most two workers; everything else waits.
    const bool window = !cache->IsBelowShare(kFillSoftLimitShare) && film.Playing() && !camera_raw_ && is_a_;
    if (window && index_ >= 2) return kSoftLimit;
    if (!window && !cache->IsBelowShare(kFillSoftLimitShare)) {
        if (index_ != 0) return kSoftLimit;
        if (!soft_limit_logged_)
            WriteInfoLog("[IntraFill] " + fill_.file_name + ": the RAM soft limit stops the fill at " +
                         std::to_string(cache->CachedFrameList(fill_.path, 0).size()) + "/" + std::to_string(count_) +
                         " frames (the film does not fit at this tier)");
        soft_limit_logged_ = true;
        scratch_ = {};
        SetState(fill_, index_, FillStateText(kFillWaitingRamLimit, 0));
        Rest(300);
        return 0;
    }
    if (camera_raw_ && film.Playing()) {
        SetState(fill_, index_, "waiting: viewer is playing/scrubbing (camera RAW yields)");
        Rest(250);
        return 0;
    }
    if (VideoFillScaleOf(fill_.path) != scale_) {
        decoder_.Close();
        if (!Open() || (!decoder_.intraOnly && !camera_raw_) || count_ < 1) return kNoNewTier;
    }
    // The fill may not run ahead of the main loop's intake of decoded frames.
    const int32_t cap = FramesInFlightCap(fill_.frame_bytes.load(), cache->EffectiveLimit());
    if (FramesReady().SizeApprox() >= static_cast<size_t>(cap)) {
        Rest(5);
        return 0;
    }
    int32_t frame = -1;
    if (window) {
        int32_t pause_ms = 0;
        frame = PickInWindow(*cache, pause_ms);
        if (frame < 0 && index_ != 0) return kInRam;
        if (frame < 0) {
            scratch_ = {};
            SetState(fill_, index_, "waiting: the frames ahead are in RAM (the film does not fit)");
            Rest(pause_ms);
            return 0;
        }
    } else {
        frame = PickFrame(*cache);
    }
    if (frame < 0) {
        const bool in_flight = FillRunGoing(*fill_.runs, scale_);
        if (index_ != 0 && !in_flight) return kInRam;
        if (!on_screen_ && !in_flight && FillsWaiting() && !cache->IsRankedClip(fill_.path)) {
            SetState(fill_, index_, FillStateText(kFillComplete, 0));
            return kInRam;
        }
        soft_limit_logged_ = false;
        scratch_ = {};
        // Frames the cache refused against the playback now are not missing for good.
        SetState(fill_, index_,
                 cache->IsRankedClip(fill_.path) ? "waiting: the frames left rank below what RAM holds"
                                                 : FillStateText(kFillComplete, 0));
        Rest(1000);
        return 0;
    }
    if (b_only_ && WaitsForTrackBBudget(*cache)) return 0;
    if (index_ == 0 && fill_.ready.load() && !camera_raw_ && on_screen_) StartIntraFillHelpers();
    CameraRawTurn turn;
    if (camera_raw_ && !(turn.held = TryTakeCameraRawTurn())) {
        SetState(fill_, index_, "waiting: another camera-RAW fill is decoding");
        Rest(100);
        return 0;
    }
    const int32_t outcome = ClaimAndDecode(*cache, frame);
    turn = {};
    if (outcome < 0) return 0;  // another worker has the frame
    if (outcome == 0) {
        decoded_ = true;
        return 0;
    }
    if (outcome == 2) {
        SetState(fill_, index_, "memory refused: frame " + std::to_string(frame) + " skipped");
        scratch_ = {};
        Rest(250);
        return 0;
    }
    SetState(fill_, index_, "decode failed at frame " + std::to_string(frame));
    Rest(30);
    return 0;
}

// Claims the frame and decodes it: -1 when another worker holds it, else the
// outcome of the decode with its memory retry.
int32_t FillWorker::ClaimAndDecode(RAMCache& cache, int32_t frame) {
    const int64_t claimed_ms = NowMs();
    const float scale = scale_;  // the run ends at the scale it was claimed at
    if (!ClaimFillRun(*fill_.runs, frame, scale, claimed_ms)) return -1;
    SetState(fill_, index_, "decoding frame " + std::to_string(frame));
    const int32_t outcome = tally_.DecodeFillFrameWithRetry(
        frame, [&] { return Decode(cache, frame, claimed_ms); },
        [&] { HandleFrameMemoryRefusal("[IntraFill]", frame, fill_.path, fill_.frame_bytes.load()); });
    FinishFillRun(*fill_.runs, frame, scale, NowMs());
    return outcome;
}

// A frame is taken once a worker holds it or the cache has it at this scale;
// outside the window ahead of playback also when the cache refused it or the
// disk cache holds a spill that serves it (read back, not decoded again).
// At the opening neither side knows how long a decode takes, so the film
// thread decodes the picture under A's playhead itself (its first picture must
// not wait on a one-thread decode): a fill that took it too decoded it twice.
// The fill leaves it until its own first decode gives it a time, after which
// the claims share it as any other frame.
int32_t FillWorker::FrameLeftToFilmThread() const {
    if (!is_a_ || b_only_ || fill_.decode_average_ms.load() > 0) return -1;
    return FilmThreads().Track(kFilmTrackA).dynamic_target.load();
}

FrameSettled FillWorker::SettledIn(RAMCache& cache, bool refusals) const {
    const int64_t now = NowMs();
    const DiskCache* disk = refusals ? FilmThreads().disk_cache.load() : nullptr;
    const int32_t left_to_film = FrameLeftToFilmThread();
    return [this, &cache, now, refusals, disk, left_to_film](int32_t frame) {
        if (frame == left_to_film || FillRunHeld(*fill_.runs, frame, scale_, now)) return true;
        const FrameID key(fill_.path, frame, 0);
        if (cache.HasFrameAtScale(key, scale_)) return true;
        if (!refusals) return false;
        // A frame the cache refused against the playback now is not asked for again.
        return cache.ReservedOverBudget(key, scale_) || (disk != nullptr && disk->HasUsableSpill(key, scale_, stamp_));
    };
}

// B's clip alone on screen may not crowd track A's clips out of RAM.
bool FillWorker::WaitsForTrackBBudget(const RAMCache& cache) {
    const int32_t budget = cache.TrackBFillBudget(fill_.path, NormalizePathKey(fill_.path), count_, scale_);
    if (budget == 0) return false;
    SetState(fill_, index_, FillStateText(budget == 1 ? kFillWaitingRamLimit : kFillWaitingTrackBShare, 0));
    Rest(300);
    return true;
}

// The next frame inside the window ahead of the playhead; -1 when the window
// is in RAM, with the pause until the playhead nears the next missing frame.
int32_t FillWorker::PickInWindow(RAMCache& cache, int32_t& pause_ms) const {
    FilmThreadShared& film = FilmThreads();
    const FrameSettled settled = SettledIn(cache, false);
    const int32_t playhead = film.Track(kFilmTrackA).dynamic_target.load();
    const bool reverse = film.reverse.load();
    const int32_t lead = PublishedLead();
    const int32_t length = FillWindowLength(decoder_.frameRate, lead, cache.EffectiveLimit(), fill_.frame_bytes.load());
    const int32_t in_point = film.in_point.load();
    const bool wrap = film.range_repeats.load();
    const int32_t frame =
        NextFrameAlongPlayback(count_, playhead, reverse, wrap, StartOffset(lead), length, in_point, -1, settled);
    if (frame >= 0) return frame;
    const double fps = decoder_.frameRate > 0.0 ? decoder_.frameRate : 24.0;
    const int32_t beyond = length + static_cast<int32_t>(std::ceil(fps * 0.25));
    const int32_t next = NextFrameAlongPlayback(count_, playhead, reverse, wrap, length, beyond, in_point, -1, settled);
    pause_ms = next < 0 ? 250 : WindowAheadPause(FramesAhead(playhead, next, reverse, count_), length, fps);
    return -1;
}

int32_t FillWorker::PickFrame(RAMCache& cache) const {
    FilmThreadShared& film = FilmThreads();
    const FrameSettled settled = SettledIn(cache, true);
    // A clip shown on B alone fills around B's frame, coarse to fine.
    if (b_only_)
        return NextFrameCoarseToFine(count_, std::max(film.Track(kFilmTrackB).dynamic_target.load(), 0), settled);
    const int32_t playhead = film.Track(kFilmTrackA).dynamic_target.load();
    if (is_a_ && film.Playing() && !camera_raw_) {
        const int32_t ahead =
            NextFrameAlongPlayback(count_, playhead, film.reverse.load(), film.range_repeats.load(),
                                   StartOffset(PublishedLead()), 0, film.in_point.load(), -1, settled);
        if (ahead >= 0) return ahead;
    }
    const int32_t picked = NextFrameCoarseToFine(count_, 0, settled);
    return LimitToPreloadBudget(picked, budget_, count_, decoder_.frameRate, on_screen_, settled);
}

// Helpers join once the picture under the playhead is in RAM, or a quarter
// second after the clip came on screen, so they never delay its first frame.
void FillWorker::NoteReady(RAMCache& cache) {
    const int64_t now = NowMs();
    if (first_on_screen_ms_ < 0) first_on_screen_ms_ = now;
    if (fill_.ready.load()) return;
    FilmThreadShared& film = FilmThreads();
    const int32_t frame = std::max(film.Track(b_only_ ? kFilmTrackB : kFilmTrackA).dynamic_target.load(), 0);
    if (now - first_on_screen_ms_ >= 250 || cache.HasFrameAtScale(FrameID(fill_.path, frame, 0), scale_))
        fill_.ready.store(true);
}

// A clip neither track shows: a playlist row keeps it alive (a short pause,
// then the pass goes on); without one each pass counts a miss, and the fill
// ends after kMissesBeforeEnd of them in a row. Ms to wait, 0 go on, -1 end.
int32_t FillWorker::ListedRowWait() {
    PreloadWindowEntry entry;
    const auto& ask = FilmHooks().preload_window_entry;
    if (ask) ask(fill_.path, entry);
    if (entry.listed) {
        Pause(fill_, 40);
        return 0;
    }
    if (++misses_ > kMissesBeforeEnd || FillsWaiting()) return -1;
    SetState(fill_, index_, "waiting: outside the preload window");
    return 200;
}

// Why a fill of a clip that is not on screen waits, with its state written;
// 0 once it may decode (holding an off-screen slot).
int32_t FillWorker::OffScreenWait(OpenSlotGuard& slot) {
    FilmThreadShared& film = FilmThreads();
    PreloadWindowEntry entry;
    const auto& ask = FilmHooks().preload_window_entry;
    if (!(ask && ask(fill_.path, entry))) {
        SetState(fill_, index_, "waiting: outside the preload window");
        return 300;
    }
    if (entry.user_interacts) {
        SetState(fill_, index_, "waiting: the user scrubs or draws");
        return 250;
    }
    // A seek asked of a track that no longer shows a movie is never served
    // (its film thread idles), so only a track with a movie holds fills back.
    const auto switching_on = [&film](int track) {
        return film.Track(track).seek_requested.load() && film.ShowsMovie(track) && !film.TargetVideo(track).empty();
    };
    const bool switching = switching_on(kFilmTrackA) || switching_on(kFilmTrackB);
    // The row that plays next may fill while the clip on screen plays.
    const bool may_fill_playing = entry.plays_next && film.Playing();
    if (switching || (!may_fill_playing && film.Playing())) {
        SetState(fill_, index_,
                 switching ? "waiting: a clip switch is in flight" : "waiting: viewer is playing/scrubbing/seeking");
        return 250;
    }
    if (!TryTakeOpenSlot(slot)) {
        SetState(fill_, index_, "waiting: no free off-screen fill slot");
        return 250;
    }
    budget_ = entry.frame_budget;
    return 0;
}

// A movie that is not intra-only decodes only in order: off screen the fill
// holds its start, pass by pass; its film thread reads the rest on screen.
void FillWorker::LongGopFill() {
    LongGopFillVoice voice;
    voice.keep_running = [this] { return KeepRunning(fill_); };
    voice.set_state = [this](const std::string& text) { SetState(fill_, index_, text); };
    voice.pause = [this](int32_t ms) { Pause(fill_, ms); };
    voice.others_waiting = FillsWaiting;
    voice.on_screen_fill_waiting = OnScreenFillWaiting;
    ::LongGopFill(decoder_, fill_.path, scale_, voice);
}

// The decode-time average moves a quarter of the way to each new decode; the
// claim-to-RAM samples keep the newest 16.
void FillWorker::NoteLatency(int64_t claimed_ms, bool stored) {
    // At least a millisecond: once a decode is known the average is never 0.
    const int32_t took = static_cast<int32_t>(std::clamp<int64_t>(NowMs() - claimed_ms, 1, INT32_MAX));
    const int32_t average = fill_.decode_average_ms.load();
    fill_.decode_average_ms.store(average == 0 ? took : (took + 3 * average) / 4);
    if (!stored) return;
    std::lock_guard lock(fill_.mutex);
    if (fill_.latency_ms.size() < kLatencySamples) fill_.latency_ms.push_back(took);
    else
        fill_.latency_ms[fill_.latency_next] = took;
    fill_.latency_next = (fill_.latency_next + 1) % kLatencySamples;
}

int32_t FillWorker::Lead() const {
    std::vector<int32_t> samples;
    {
        std::lock_guard lock(fill_.mutex);
        samples = fill_.latency_ms;
    }
    return IntraFillLeadFrames(DecodeTimeP90(std::move(samples)), fill_.decode_average_ms.load(), decoder_.frameRate);
}

// The leader tells track A's film thread how far ahead the fill works, so
// that the thread's own read-ahead jumps past what the fill already reads.
int32_t FillWorker::PublishedLead() const {
    const int32_t lead = Lead();
    if (index_ == 0 && is_a_) {
        FilmThreads().intra_fill_lead.store(lead);
        published_lead_ = true;
    }
    return lead;
}

int32_t FillWorker::StartOffset(int32_t lead) { return FilmThreads().clock_waits_for_cache.load() ? 0 : lead; }

bool FillWorker::Decode(RAMCache& cache, int32_t frame, int64_t claimed_ms) {
    const auto stop = [this] { return !KeepRunning(fill_); };
    if (!decoder_.SeekToFrame(frame, stop, false)) return false;
    int32_t width = 0, height = 0, number = -1;
    if (!decoder_.DecodeNextFrame(scratch_, width, height, number)) {
        decoder_.frameAfterLastRead = -1;
        return false;
    }
    decoder_.frameAfterLastRead = number + 1;
    if (number != frame || width < 1 || height < 1) return false;
    fill_.frame_bytes.store(static_cast<uint64_t>(width) * height * (decoder_.hasAlpha ? 4 : 3));
    const FrameID key(fill_.path, frame, 0);
    const bool stored = !cache.HasFrameAtScale(key, scale_);
    if (stored) {
        FrameDataPtr made = VideoFillFrameOf(key, scratch_, width, height, decoder_.hasAlpha, scale_, stamp_);
        // The same route the film thread's frames take: packed planes for the card when it converts them.
        RouteDecodedFrame(*made, decoder_);
        cache.Put(key, std::move(made));
    }
    NoteLatency(claimed_ms, stored);
    g_frames.fetch_add(1);
    CountVideoFillFrame();
    return true;
}

}  // namespace

// A worker whose allocation was refused outside a decode starts again after a pause.
void intra_fill::RunWorker(IntraFillRecord& fill, int32_t index) {
    RunFillWithMemoryRetry(
        [&] {
            FillWorker(fill, index).Run();
            return true;
        },
        fill.path, fill, index);
}

namespace {

// Helpers that ran out of work (the clip was in RAM) come back when frames
// are wanted again, at most every 2 s and never beside running ones.
void FillWorker::StartIntraFillHelpers() {
    if (fill_.workers < 2 || fill_.helpers_running.load() > 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (fill_.helpers_started != std::chrono::steady_clock::time_point{} &&
        now - fill_.helpers_started < kHelperRestart)
        return;
    fill_.JoinExtraWorkers();
    fill_.helpers_started = now;
    std::lock_guard lock(fill_.mutex);
    fill_.helpers = std::make_unique<JobGroup>(FillHelpers());
    for (int32_t index = 1; index < fill_.workers; ++index) {
        IntraFillRecord* fill = &fill_;
        fill->helpers_running.fetch_add(1);
        const bool started = fill_.helpers->Run([fill, index] {
            FilmThreads().intra_fill_helpers.fetch_add(1);
            RunWorker(*fill, index);
            FilmThreads().intra_fill_helpers.fetch_sub(1);
            fill->helpers_running.fetch_sub(1);
        });
        if (!started) fill->helpers_running.fetch_sub(1);  // the fill goes on with fewer helpers
    }
}

}  // namespace

uint64_t IntraFillFrames() { return g_frames.load(); }
