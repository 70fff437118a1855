/*
 * Fills RAM with the start of a movie one short pass at a time. Run loops over three steps: Gather
 * takes a snapshot of the clip, the playback and the cache, DecideLongGopPass turns it into a step
 * without touching the decoder, and that step ends the fill, pauses it or goes on to FillFrom.
 * FillFrom opens and seeks the decoder where needed and decodes a batch. Finished frames go to the
 * FramesReady queue, not straight into the cache, and queued_ bridges the time until they show up
 * there. Gather also refreshes scale_, which FillFrom relies on, so it has to run first.
 */
#include "media/decode/fills/long_gop_fill.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <new>
#include <vector>

#include "foundation/main_loop_wake.h"
#include "media/cache/frame_memory_refusal.h"
#include "media/cache/ram_cache.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/film_threads/film_gpu_route.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/decode/decode_workers/frame_requests_slots.h"
#include "media/decode/fills/movie_start_fill.h"
#include "media/decode/file_stamps/source_stamp.h"

namespace {

constexpr int32_t kDecoderThreads = 2;
constexpr int32_t kNoMemoryError = -12;  // the decoder's "no memory" code
// A frame handed to the main loop counts as held this long, so the next pass
// does not decode it again before the loop has put it into RAM.
constexpr std::chrono::seconds kQueuedGrace{2};

// Unless close is set, the decoder stays open across the wait, so filling can resume at position_
// without a new open and seek.
LongGopPassStep Wait(std::string status, int32_t ms, bool close = false) {
    LongGopPassStep step;
    step.kind = LongGopPassStep::kWait;
    step.status = std::move(status);
    step.wait_ms = ms;
    step.close_decoder = close;
    return step;
}

LongGopPassStep End() {
    LongGopPassStep step;
    step.kind = LongGopPassStep::kEnd;
    return step;
}

using Clock = std::chrono::steady_clock;

// Keeps the decoder's place between passes so that consecutive batches need no seek. Example: a
// pass decodes frames 0 to 7 and leaves position_ at 8; those eight count as held through queued_,
// so FirstMissing answers 8 and the next batch simply goes on. The decoder and the voice are held
// by reference and must outlive the filler.
class LongGopFiller {
public:
    LongGopFiller(FFmpegDecoder& decoder, const std::string& path, float scale, const LongGopFillVoice& voice)
        : decoder_(decoder), path_(path), voice_(voice), open_scale_(scale) {
        // Count and rate are read before the close below, while the decoder is still open; Gather
        // needs them for the target before the first reopen. The clamp keeps the 64-bit count
        // inside int32_t: -1 becomes 0, and 3,000,000,000 becomes 2,147,483,647.
        frame_count_ = static_cast<int32_t>(std::clamp<int64_t>(decoder_.frameCount, 0, INT32_MAX));
        fps_ = decoder_.frameRate;
        CloseDecoder();
        stamp_ = SourceStampOf(path_);
    }

    void Run() {
        for (;;) {
            const LongGopPassFacts facts = Gather();
            const LongGopPassStep step = DecideLongGopPass(facts, misses_);
            if (step.kind == LongGopPassStep::kEnd) {
                if (!step.status.empty()) voice_.set_state(step.status);
                return;
            }
            // Closing comes before the pause, so the decoder is not kept open for the length of
            // the wait.
            if (step.close_decoder) CloseDecoder();
            if (!step.status.empty()) voice_.set_state(step.status);
            if (step.kind == LongGopPassStep::kWait) {
                voice_.pause(step.wait_ms);
                continue;
            }
            const bool fast = facts.entry.plays_next && facts.playing;
            FillFrom(step.frame, facts.target, fast);
        }
    }

private:
    // Leaves early in two cases, and the fields not reached keep their defaults. The decision
    // copes with that because it tests running first, and has_cache before anything that is read
    // from the cache.
    LongGopPassFacts Gather() {
        FilmThreadShared& film = FilmThreads();
        LongGopPassFacts facts;
        facts.running = voice_.keep_running();
        if (!facts.running) return facts;
        facts.screen = FilmScreenState(film.TargetVideo(kFilmTrackA), film.TargetVideo(kFilmTrackB), path_,
                                       film.track_b_on_screen.load());
        const auto& ask = FilmHooks().preload_window_entry;
        // With no hook set, in_plan stays false and entry keeps its default values.
        facts.in_plan = ask && ask(path_, facts.entry);
        facts.listed = facts.entry.listed;
        facts.playing = film.Playing();
        facts.switching =
            film.Track(kFilmTrackA).seek_requested.load() || film.Track(kFilmTrackB).seek_requested.load();
        facts.preload_on = film.preferences.preload_all_to_ram.load();
        facts.others_waiting = voice_.others_waiting && voice_.others_waiting();
        facts.on_screen_fill_waiting = voice_.on_screen_fill_waiting && voice_.on_screen_fill_waiting();
        RAMCache* cache = film.ram_cache.load();
        facts.has_cache = cache != nullptr;
        if (cache == nullptr) return facts;
        facts.below_soft_limit = cache->IsBelowShare(kFillSoftLimitShare);
        // Must be set before FirstMissing and the budget query, since both look frames up at this
        // scale. A change here also makes EnsureOpen reopen the decoder.
        scale_ = VideoFillScaleOf(path_);
        facts.target = LongGopFrameTarget(facts.entry.frame_budget, frame_count_, fps_);
        facts.first_missing = FirstMissing(*cache, facts.target);
        if (facts.first_missing >= 0)
            facts.reserved_over_budget = cache->ReservedOverBudget(Key(facts.first_missing), scale_);
        return facts;
    }

    FrameID Key(int32_t frame) const { return FrameID(path_, frame, 0); }

    // True while a frame handed over is younger than kQueuedGrace. After that the cache alone
    // decides, so a frame that never arrived there is decoded again.
    bool Queued(int32_t frame) const {
        const auto it = queued_.find(frame);
        return it != queued_.end() && Clock::now() - it->second < kQueuedGrace;
    }

    // Drops expired entries first, which keeps queued_ from growing, then scans from frame 0, so a
    // gap near the start is found before later ones. A target of 0 gives -1, the same as a
    // complete start.
    int32_t FirstMissing(const RAMCache& cache, int32_t target) {
        for (auto it = queued_.begin(); it != queued_.end();)
            it = Clock::now() - it->second >= kQueuedGrace ? queued_.erase(it) : std::next(it);
        for (int32_t frame = 0; frame < target; ++frame)
            if (!Queued(frame) && !cache.HasFrameAtScale(Key(frame), scale_)) return frame;
        return -1;
    }

    // Resets open_ and position_ together with the decoder; a position left over from the old
    // session would make FillFrom skip a seek it needs.
    void CloseDecoder() {
        decoder_.Close();
        open_ = false;
        position_ = -1;
    }

    // Steps with the slot held: open, seek, reserve, decode; the slot goes back on every way out.
    void FillFrom(int32_t frame, int32_t target, bool fast) {
        RAMCache* cache = FilmThreads().ram_cache.load();
        // The pointer is loaded again here and may have become null since Gather. Returning
        // without a pause lets the next pass see has_cache as false and decide.
        if (cache == nullptr) return;
        OpenSlotGuard slot;
        if (!TryTakeOpenSlot(slot)) {
            voice_.set_state("long-GOP: waiting, no free off-screen fill slot");
            voice_.pause(100);
            return;
        }
        if (!EnsureOpen()) {
            voice_.set_state("long-GOP: open failed");
            // The slot goes back before the pause here and on the ways out below, so other fills
            // can use it while this one sleeps.
            slot.Release();
            voice_.pause(1000);
            return;
        }
        // No seek is needed when the decoder already stands at the wanted frame. After a failed
        // decode or seek position_ is -1, which matches no frame, so the next pass seeks again.
        if (position_ != frame && !SeekTo(frame)) {
            voice_.set_state("long-GOP: seek failed at frame " + std::to_string(frame));
            slot.Release();
            voice_.pause(500);
            return;
        }
        // A true answer ends the pass before anything is decoded; the next pass gathers its facts
        // afresh.
        if (cache->ClaimReservation(Key(frame), scale_)) {
            slot.Release();
            voice_.pause(20);
            return;
        }
        voice_.set_state("long-GOP: decoding frame " + std::to_string(position_) + " of the first " +
                         std::to_string(target));
        DecodeBatch(*cache, frame, target);
        slot.Release();
        voice_.pause(fast ? 2 : 20);
    }

    bool EnsureOpen() {
        // An open decoder is reused only at the scale it was opened with. The constructor closes
        // the decoder, so the first fill comes past this test and opens it anew.
        if (open_ && open_scale_ == scale_) return true;
        CloseDecoder();
        decoder_.noAudio = true;
        if (!decoder_.Open(path_, kDecoderThreads, scale_, FilmThreads().preferences.hardware_decode_enabled.load()))
            return false;
        // Has to come between the open and the first decode, or the first frame would go out as
        // RGB.
        ArmDecoderForGpuYuv(decoder_);
        open_ = true;
        open_scale_ = scale_;
        frame_count_ = static_cast<int32_t>(std::clamp<int64_t>(decoder_.frameCount, 0, INT32_MAX));
        fps_ = decoder_.frameRate;
        // A freshly opened decoder stands at frame 0, so a fill that starts there does without a
        // seek.
        position_ = 0;
        return true;
    }

    bool SeekTo(int32_t frame) {
        if (!decoder_.SeekToFrame(
                frame, [this] { return !voice_.keep_running(); }, false)) {
            position_ = -1;
            return false;
        }
        position_ = frame;
        return true;
    }

    // The budget is asked again before each frame, both for the frame the pass began with and for
    // the one about to decode, so the batch can stop midway. It also stops at the target: with
    // first 44 and target 48, four frames are decoded, not eight.
    void DecodeBatch(RAMCache& cache, int32_t first, int32_t target) {
        for (int32_t done = 0; done < kLongGopFramesPerPass && position_ >= 0 && position_ < target; ++done) {
            if (!voice_.keep_running() || cache.ReservedOverBudget(Key(first), scale_) ||
                cache.ReservedOverBudget(Key(position_), scale_))
                return;
            if (!DecodeOne(cache)) return;
        }
    }

    // One frame in order; false when the batch stops (the position is then unknown).
    bool DecodeOne(const RAMCache& cache) {
        int32_t width = 0, height = 0, number = -1;
        bool decoded = false;
        const auto begun = Clock::now();
        try {
            decoded = decoder_.DecodeNextFrame(scratch_, width, height, number);
            // The decoder can report lack of memory by code instead of by exception; throwing here
            // sends both through the same handler.
            if (!decoded && decoder_.lastError == kNoMemoryError) throw std::bad_alloc();
        } catch (const std::bad_alloc&) {
            scratch_ = {};
            // width and height are still 0 if the decoder failed before it set them, and the size
            // passed on is then 0.
            HandleFrameMemoryRefusal("[LongGopFill]", position_, path_, FrameBytes(width, height));
            voice_.pause(250);
            decoded = false;
        }
        if (!decoded || number < 0 || width < 1 || height < 1) {
            voice_.set_state("long-GOP: decode failed at frame " + std::to_string(position_));
            position_ = -1;
            return false;
        }
        CountVideoFillFrame();
        // Follows the number the decoder reports rather than counting up: after frame 41 the
        // position is 42.
        position_ = number + 1;
        const FrameID key = Key(number);
        // A frame already held still had to be decoded to reach the ones after it. It is not sent
        // again, but it uses up one of the batch's frames.
        if (cache.HasFrameAtScale(key, scale_) || Queued(number)) return true;
        // Moves the pixels out of scratch_, so the next decode starts with an empty buffer.
        FrameDataPtr made = VideoFillFrameOf(key, scratch_, width, height, decoder_.hasAlpha, scale_, stamp_);
        made->decode_ms = std::chrono::duration<float, std::milli>(Clock::now() - begun).count();
        RouteDecodedFrame(*made, decoder_);
        // Noted before the push, because made is moved away there; the wake comes last, when the
        // queue already holds the frame.
        queued_[number] = Clock::now();
        FramesReady().Push(std::move(made));
        RequestMainLoopWake(WakeReason::Decode);
        return true;
    }

    uint64_t FrameBytes(int32_t width, int32_t height) const {
        // Widening before the multiplication avoids int32_t overflow, and negative sizes count as
        // 0. 1920 x 1080 gives 6,220,800 bytes, or 8,294,400 with alpha.
        return static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0)) *
               (decoder_.hasAlpha ? 4 : 3);
    }

    FFmpegDecoder& decoder_;
    std::string path_;
    const LongGopFillVoice& voice_;
    float scale_ = 1.0f;
    float open_scale_ = 1.0f;
    bool open_ = false;
    int32_t position_ = -1;
    int32_t frame_count_ = 0;
    double fps_ = 0.0;
    int32_t misses_ = 0;
    uint64_t stamp_ = 0;
    std::vector<uint8_t> scratch_;
    std::map<int32_t, Clock::time_point> queued_;  // frames handed to the main loop, by when
};

}  // namespace

namespace {

// The tests run in order of precedence, and the first that applies decides the step and the status
// shown. Reordering them changes which reason the user sees and when the decoder is closed.
LongGopPassStep DecideListedPass(const LongGopPassFacts& facts, int32_t& misses) {
    if (!facts.running) return End();
    if (!facts.listed) {
        // Passes 1 to 25 without the row wait 200 ms each, about five seconds in all, and the 26th
        // ends the fill. One pass that finds the row sets the count back to 0.
        if (++misses > kLongGopMissesBeforeEnd || facts.others_waiting) return End();
        return Wait("", 200);
    }
    misses = 0;
    if (facts.screen.is_a || facts.screen.is_b) return Wait("long-GOP: on screen, filled by its playback", 200, true);
    if (!facts.in_plan) return Wait("long-GOP: waiting, outside the preload window", 300, true);
    if (facts.entry.user_interacts) return Wait("long-GOP: waiting, the user scrubs or draws", 250);
    // The row that plays next keeps filling while the clip on screen plays.
    const bool fast = facts.entry.plays_next && facts.playing;
    // Comes down to: wait during a switch, or during playback unless this row plays next.
    if ((!fast || facts.switching) && (facts.switching || facts.playing))
        return Wait(facts.switching ? "long-GOP: waiting, a clip switch is in flight"
                                    : "long-GOP: waiting, viewer is playing/scrubbing/seeking",
                    250);
    if (!facts.preload_on) return Wait("long-GOP: waiting, preload to RAM is off", 300);
    if (!facts.has_cache) return End();
    if (!facts.below_soft_limit) return Wait("long-GOP: waiting, RAM soft limit reached", 300);
    if (facts.first_missing < 0 && facts.others_waiting) {
        LongGopPassStep done = End();
        done.status = "long-GOP: first " + std::to_string(facts.target) + " frames in memory";
        return done;
    }
    // With no other fill waiting, the fill stays and looks again every 500 ms, so a frame that
    // later drops out of RAM is decoded again.
    if (facts.first_missing < 0)
        return Wait("long-GOP: first " + std::to_string(facts.target) + " frames in memory", 500, true);
    if (facts.reserved_over_budget) return Wait("long-GOP: waiting, the frames left rank below what RAM holds", 300);
    LongGopPassStep step;
    step.kind = LongGopPassStep::kFill;
    step.frame = facts.first_missing;
    return step;
}

}  // namespace

// Changes just the kind of the step; its status stays, so Run still shows why the fill was idle
// when it ended.
LongGopPassStep DecideLongGopPass(const LongGopPassFacts& facts, int32_t& misses) {
    LongGopPassStep step = DecideListedPass(facts, misses);
    // Waiting holds a fill worker the clip on screen needs; the preload pass asks for this fill again.
    if (step.kind == LongGopPassStep::kWait && facts.on_screen_fill_waiting) step.kind = LongGopPassStep::kEnd;
    return step;
}

void LongGopFill(FFmpegDecoder& decoder, const std::string& path, float scale, const LongGopFillVoice& voice) {
    LongGopFiller(decoder, path, scale, voice).Run();
}
