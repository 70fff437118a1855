/*
 * Finds the number each track's first frame carries and turns the difference into a frame offset
 * for track B. Track A's number comes from the first source that answers: the hook for the row on
 * screen, that row's own number, then the track's clip. Track B's is built from its path. The
 * offset is remembered per interface frame in a plain static, so calls belong on the main thread.
 */
#include "media/decode/tracks/track_b_alignment.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "media/decode/tracks/clip_list_hooks.h"
#include "media/decode/tracks/playlist_clip_paths.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/image_sequence.h"
#include "platform/main_thread.h"
#include "settings/preference_store.h"

namespace {

std::optional<int32_t> AllDigitNumber(const std::string& text) {
    // The digit test also turns away a minus sign, which from_chars would accept. "0012" gives 12,
    // while a number too large for int32_t gives nothing.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

int32_t DefaultStartNumber() { return Preferences().default_start_number; }

struct OffsetMemo {
    bool valid = false;
    uint64_t interface_frame = 0;
    int32_t offset = 0;
};

OffsetMemo& ShownClipOffsetMemo() {
    static OffsetMemo memo;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(memo);
    return memo;
}

int32_t WorkOutOffset() {
    // With first numbers 1001 for A and 1011 for B this gives -10, so A's frame 10 goes with B's
    // frame 0. The subtraction is done in 64 bits because two int32_t values can differ by more
    // than an int32_t holds.
    const int64_t difference = static_cast<int64_t>(CurrentFirstFrameNumber()) - TrackBFirstFrameNumber();
    return static_cast<int32_t>(
        std::clamp<int64_t>(difference, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t FirstFrameNumberOfClip(int32_t start_frame, bool is_movie, const std::string& number_text,
                               int32_t default_start) {
    if (start_frame >= 0) return start_frame;
    if (!is_movie) {
        if (const std::optional<int32_t> number = AllDigitNumber(number_text)) return *number;
    }
    return default_start;
}

int32_t CurrentFirstFrameNumber() {
    if (const std::optional<int32_t> number = PlaylistCurrentFirstFrameNumber()) return *number;
    const int32_t row = PlaylistCurrentRow();
    if (row >= 0) {
        if (const std::optional<int32_t> number = PlaylistRowFirstFrameNumber(row)) return *number;
    }
    const bool movie = TrackMovies().movie_a.load();
    const std::string text = movie ? std::string() : FrameNumberTextOfPath(TrackFirstFrameFile(0));
    return FirstFrameNumberOfClip(-1, movie, text, DefaultStartNumber());
}

int32_t TrackBFirstFrameNumber() {
    static RowOfPathMemo memo;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(memo);
    const bool movie = TrackMovies().movie_b.load();
    const std::string path = movie ? TrackMovies().MoviePath(1) : TrackFirstFrameFile(1);
    // An empty path finds no row; start is then -1, which lets the file name's number or the
    // default decide.
    const int32_t row = RowOfPathCached(memo, path, PlaylistRowCount());
    const int32_t start = row >= 0 ? PlaylistRowStartFrame(row) : -1;
    const std::string text = movie ? std::string() : FrameNumberTextOfPath(path);
    return FirstFrameNumberOfClip(start, movie, text, DefaultStartNumber());
}

int32_t CurrentFrameCached() {
    // Tested before the memo, so switching the preference takes effect on the next call.
    if (Preferences().align_start_frames) return 0;
    OffsetMemo& memo = ShownClipOffsetMemo();
    const std::optional<uint64_t> frame = InterfaceFrameCounter();
    if (!frame) return WorkOutOffset();
    if (!memo.valid || memo.interface_frame != *frame) {
        memo.offset = WorkOutOffset();
        memo.interface_frame = *frame;
        memo.valid = true;
    }
    return memo.offset;
}

void InvalidateClipColorCache() { ShownClipOffsetMemo().valid = false; }

int32_t TrackBFrameFor(int32_t frame_a, int32_t count_b) {
    // Returning here keeps clamp's upper bound from falling below its lower one, which is
    // undefined. With count_b 30 and offset -10, frame_a 5 gives 0 and frame_a 50 gives 29.
    if (count_b <= 0) return 0;
    const int64_t frame_b = static_cast<int64_t>(frame_a) + CurrentFrameCached();
    return static_cast<int32_t>(std::clamp<int64_t>(frame_b, 0, count_b - 1));
}
