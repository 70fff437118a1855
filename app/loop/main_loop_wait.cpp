#include "app/loop/main_loop_wait.h"

#include "foundation/main_loop_wake.h"
#include "playback/transport/clock_helpers.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kEarlyWakeMargin = 0.001;    // a wait that ended this much early was woken
constexpr double kScheduledTolerance = 1e-6;  // clock rounding at the requested time
// Paused, pictures arriving from workers (row cards, thumbnails) are shown
// together at most this often: a thousand rows of cards would otherwise
// redraw the whole interface for each one.
constexpr double kCardRedrawGap = 0.1;

constexpr int kFirstCountedReason = static_cast<int>(WakeReason::Ipc);
constexpr int kLastCountedReason = static_cast<int>(WakeReason::Safety);

int LowestCountedReason(uint32_t bits) {
    for (int reason = kFirstCountedReason; reason <= kLastCountedReason; ++reason) {
        if (bits & (uint32_t{1} << reason)) return reason;
    }
    return 0;
}

void CountWake(FrameWaitState& state, WakeReason reason) {
    state.last_wake = static_cast<int32_t>(reason);
    ++state.wake_counts[static_cast<size_t>(reason)];
}

constexpr uint32_t kScriptLineBit = uint32_t{1} << static_cast<int>(WakeReason::Ipc);

// A script's line asks for frames only once it is known to change something
// (NoteScreenChangingCommand): a "status" reads and is answered in one frame.
int32_t ExtraFramesOf(uint32_t bits, bool playing) {
    return RedrawFramesForWakeReasons(static_cast<int32_t>(bits & ~kScriptLineBit), playing);
}

// Folds taken wake bits into forced polls and the counts.
void AbsorbWakeBits(FrameWaitState& state, uint32_t bits, bool playing) {
    state.forced_polls = std::max(state.forced_polls, ExtraFramesOf(bits, playing));
    if (int reason = LowestCountedReason(bits)) CountWake(state, static_cast<WakeReason>(reason));
}

// Nothing but script lines (or nothing at all) woke the turn.
bool OnlyScriptLines(uint32_t bits) { return (bits & ~kScriptLineBit) == 0; }

// Paused, a worker's finished picture (a row's card or strip, a contact
// sheet cell) shows only where a draw list names its texture: the frame its
// wake makes is drawn only when it differs from the screen (a texture it
// draws written again counts). A sheet's cells make the frames after the
// one shown and the rows' strips come for cards that show their cells, and
// each drew a frame equal to the screen; on a busy machine, where they come
// slowly, that was a frame every second or two for minutes.
constexpr uint32_t kPictureWakeBits = (uint32_t{1} << static_cast<int>(WakeReason::Thumbnail)) |
                                      (uint32_t{1} << kSheetPicturesWake) | (uint32_t{1} << kSheetPicturesHeldWake);

// Nothing but script lines and finished pictures woke the turn: what it
// shows is all in its draw lists and their textures.
bool ShownByComparison(uint32_t bits) { return (bits & ~(kScriptLineBit | kPictureWakeBits)) == 0; }

void PollOnce(FrameWaitState& state, WindowSystem& window, bool playing) {
    // A poll that finds nothing new is quiet, whatever holds the loop polling
    // (recent input, a focused text field, a held control, an animation):
    // what it changes is in its draw lists, so a frame equal to the one on
    // screen is not drawn. A focused field alone would otherwise redraw the
    // whole window at the display's rate. Asked frames, playback and a switch
    // waiting for its picture, whose changes the draw lists do not show, are
    // drawn.
    const bool judged_by_draw_lists = state.forced_polls == 0 && !playing && !state.picture_pending;
    window.PollEvents();
    const uint32_t bits = TakeMainLoopWakeWord();
    AbsorbWakeBits(state, bits, playing);
    state.turn_quiet = judged_by_draw_lists && ShownByComparison(bits) && !window.HasQueuedInput();
}

// A paused wake for arrived pictures alone, too soon after the last such
// redraw: held until the gap has passed (the pictures wait in their queues).
bool HoldPictureWake(FrameWaitState& state, uint32_t bits, bool playing, double now) {
    if (playing || bits != (uint32_t{1} << static_cast<int>(WakeReason::Thumbnail))) return false;
    if (now - state.last_card_redraw >= kCardRedrawGap) return false;
    if (state.card_redraw_due < 0.0) state.card_redraw_due = state.last_card_redraw + kCardRedrawGap;
    return true;
}

// Paused, the cards on screen of a contact sheet that just opened get their
// first pictures over several frames: each landing while more are still being
// made waits for the last of them, or this long after the first that waited.
// Under software drawing the frames between only took processor time from
// the decodes.
constexpr double kSheetPicturesHold = 0.2;

constexpr uint32_t kSheetPictureBits = (uint32_t{1} << kSheetPicturesWake) | (uint32_t{1} << kSheetPicturesHeldWake);

bool HoldSheetPictures(FrameWaitState& state, uint32_t bits, bool playing, double now) {
    if (playing || bits != (uint32_t{1} << kSheetPicturesHeldWake)) return false;
    if (state.card_redraw_due < 0.0) state.card_redraw_due = now + kSheetPicturesHold;
    return true;
}

// A paused wake for arrived pictures alone whose row cards are all for rows
// no window shows: they are taken now, and nothing is drawn for them.
bool PicturesOffScreen(uint32_t bits, bool playing, const std::function<bool()>& take_row_cards) {
    if (playing || bits != (uint32_t{1} << static_cast<int>(WakeReason::Thumbnail))) return false;
    return take_row_cards && !take_row_cards();
}

// The held picture wake whose time has come ends the wait as the wake would have.
bool HeldPictureWakeDue(FrameWaitState& state, double now) {
    if (state.card_redraw_due < 0.0 || now + kScheduledTolerance < state.card_redraw_due) return false;
    state.card_redraw_due = -1.0;
    state.last_card_redraw = now;
    state.forced_polls = std::max(state.forced_polls, 1);
    CountWake(state, WakeReason::Thumbnail);
    state.turn_quiet = !state.picture_pending;
    return true;
}

}  // namespace

void WaitForNextFrame(FrameWaitState& state, WindowSystem& window, const std::function<bool()>& take_row_cards) {
    state.slept = 0.0;
    for (;;) {
        state.turn_quiet = false;
        const bool playing = state.playing;
        const double now = window.Now();
        if (playing) state.card_redraw_due = -1.0;  // playback draws every frame anyway
        else if (HeldPictureWakeDue(state, now))
            return;
        const FrameWaitDecision plan = WaitDecision(state, now);
        state.state = plan.kind;
        if (plan.poll_only) {
            PollOnce(state, window, playing);
            return;
        }

        const double before = window.Now();
        window.WaitEvents(plan.timeout);
        // This pass's own sleep decides whether it ended early; the total is
        // what the status answer shows.
        const double this_sleep = std::max(window.Now() - before, 0.0);
        state.slept += this_sleep;

        if (const uint32_t bits = TakeMainLoopWakeWord(); bits != 0) {
            if (PicturesOffScreen(bits, playing, take_row_cards)) continue;
            if (HoldPictureWake(state, bits, playing, window.Now())) continue;
            if (HoldSheetPictures(state, bits, playing, window.Now())) continue;
            if (bits & (uint32_t{1} << static_cast<int>(WakeReason::Thumbnail))) {
                state.last_card_redraw = window.Now();
                state.card_redraw_due = -1.0;
            }
            // The frame this wake draws shows the sheet's pictures held so far.
            if (bits & kSheetPictureBits) state.card_redraw_due = -1.0;
            AbsorbWakeBits(state, bits, playing);
            const bool ends_wait = (bits >> static_cast<int>(WakeReason::Input)) != 0 ||
                                   ExtraFramesOf(bits, playing) > 0 || (bits & kScriptLineBit) != 0;
            state.turn_quiet =
                !playing && (OnlyScriptLines(bits) || (!state.picture_pending && ShownByComparison(bits)));
            if (ends_wait) return;
            continue;  // only frame producers while playing: the next frame is drawn on time anyway
        }
        if (plan.timeout > this_sleep + kEarlyWakeMargin) {  // a window event ended the wait
            const bool input = window.HasQueuedInput();
            if (!input && playing) continue;
            CountWake(state, WakeReason::Input);
            return;
        }
        if (state.wake_time >= 0.0 && now + plan.timeout + kScheduledTolerance >= state.wake_time) {
            CountWake(state, WakeReason::Scheduled);
            return;
        }
        if (playing) {
            if (state.next_frame_due > window.Now()) continue;
            CountWake(state, WakeReason::Playback);
            return;
        }
        CountWake(state, WakeReason::Safety);
        state.turn_quiet = true;
        return;
    }
}

void EndTickBookkeeping(FrameWaitState& state, double now, bool playing, double next_frame_due, double clip_rate,
                        double refresh_rate, bool busy) {
    state.playing = playing;
    state.next_frame_due = next_frame_due;
    state.clip_rate = clip_rate;
    state.refresh_rate = refresh_rate;
    state.busy = busy;

    FrameRedrawRequests requests = TakeFrameRedrawRequests();
    state.animation = requests.animation;
    state.animation_name = requests.animation ? std::move(requests.animation_name) : std::string();
    state.wake_time = requests.wake_time;

    if (state.forced_polls > 0) --state.forced_polls;
    if (state.settle_polls > 0) --state.settle_polls;

    state.frame_times[static_cast<size_t>(state.ring_position)] = now;
    state.ring_position = (state.ring_position + 1) % FrameWaitState::kRingSize;
    state.ring_count = std::min(state.ring_count + 1, FrameWaitState::kRingSize);
    ++state.total_frames;
}

void NoteInputTime(FrameWaitState& state, double now, bool has_queued_input) {
    if (!has_queued_input) return;
    state.last_input_time = now;
    state.turn_quiet = false;
    // The next frame polls however long this one takes: a frame slower than
    // the hold would otherwise sleep before drawing what the input did (a
    // click's release read late). What input changes shows in the draw lists
    // (and the viewer's compared state), so those polls are settle polls:
    // drawn only when they differ from the screen; under software drawing an
    // identical frame redrawn after every key or click was a quarter of the
    // frames a pointer-driven session drew. Counted down at this frame's end;
    // playback draws every frame anyway, and stays "playing" while input only
    // holds it.
    if (!state.playing) state.settle_polls = std::max(state.settle_polls, 2);
}

namespace {

// Set before the callback goes into the slot and kept until the process ends,
// so a wake racing the removal still calls something whole.
std::function<void()>& PostEmptyEvent() {
    static std::function<void()> post;
    return post;
}

}  // namespace

void InstallWindowSystemWake(std::function<void()> post_empty_event) {
    PostEmptyEvent() = post_empty_event ? std::move(post_empty_event) : [] { glfwPostEmptyEvent(); };
    MainLoopWakeCallbackSlot()->exchange([](uint32_t) { PostEmptyEvent()(); });
}

void RemoveWindowSystemWake() { MainLoopWakeCallbackSlot()->exchange(nullptr); }
