// Track B's frame for a frame of track A: the same index with "Align Start
// Frames" on, else lined up by the numbers the tracks' first frames carry.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/decode/tracks/clip_list_hooks.h"
#include "media/decode/tracks/playlist_clip_paths.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "media/decode/tracks/track_movie_state.h"
#include "settings/preference_store.h"

namespace {

// The order of choice is a start frame of 0 or more, then the digits in a sequence's name, then
// the default. The start frame wins even when it is 0.
TEST(FirstFrameNumberOfClip, FollowsTheRowRule) {
    struct Case {
        int32_t start;
        bool movie;
        const char* text;
        int32_t expected;
    };
    // With no start frame (-1), "0007" reads as decimal 7. A movie ignores its digits, and text
    // that is empty, holds a letter or exceeds 32 bits falls back to 1001.
    for (const Case c : {Case{990, false, "1011", 990}, Case{0, true, "", 0}, Case{-1, false, "1011", 1011},
                         Case{-1, false, "0007", 7}, Case{-1, true, "1011", 1001}, Case{-1, false, "", 1001},
                         Case{-1, false, "12a", 1001}, Case{-1, false, "99999999999", 1001}}) {
        EXPECT_EQ(FirstFrameNumberOfClip(c.start, c.movie, c.text, 1001), c.expected)
            << c.start << " " << c.movie << " " << c.text;
    }
}

// A playlist and two tracks the hooks read; changed by the tests between calls.
struct FakePlayer {
    std::vector<std::string> rows;
    // A row absent from this map reports -1, meaning no start frame; one absent from first_numbers
    // reports nullopt.
    std::map<int32_t, int32_t> start_frames;
    std::map<int32_t, int32_t> first_numbers;
    int32_t current_row = -1;
    std::string first_file_a;
    std::string first_file_b;
    std::optional<uint64_t> interface_frame;
    // Counts calls of the row_path hook, so the memo test can tell a single check from a new
    // search.
    int row_path_reads = 0;
};

// The preferences, hooks and track movies are shared by the whole program. SetUp puts them in a
// known state, with alignment off and the default number at 1001, and TearDown undoes it.
class TrackBAlignment : public testing::Test {
protected:
    void SetUp() override {
        kept_align_ = Preferences().align_start_frames;
        kept_default_ = Preferences().default_start_number;
        Preferences().align_start_frames = false;
        Preferences().default_start_number = 1001;
        ClipListHooks hooks;
        hooks.row_paths = [this] { return player.rows; };
        hooks.row_count = [this] { return static_cast<int32_t>(player.rows.size()); };
        hooks.row_path = [this](int32_t row) {
            ++player.row_path_reads;
            // Rows outside the list give an empty path, so a current row of -1 never indexes the
            // vector.
            return row >= 0 && row < static_cast<int32_t>(player.rows.size()) ? player.rows[row] : std::string();
        };
        hooks.row_start_frame = [this](int32_t row) {
            const auto found = player.start_frames.find(row);
            return found == player.start_frames.end() ? -1 : found->second;
        };
        hooks.row_first_frame_number = [this](int32_t row) -> std::optional<int32_t> {
            const auto found = player.first_numbers.find(row);
            if (found == player.first_numbers.end()) return std::nullopt;
            return found->second;
        };
        hooks.current_row = [this] { return player.current_row; };
        hooks.first_frame_file = [this](int track) { return track == 0 ? player.first_file_a : player.first_file_b; };
        // Empty unless a test sets it, so in the other tests the offset is worked out on each
        // call.
        hooks.interface_frame = [this] { return player.interface_frame; };
        SetClipListHooks(std::move(hooks));
        TrackMovies().SetMovie(0, false, "");
        TrackMovies().SetMovie(1, false, "");
    }
    void TearDown() override {
        // The lambdas point into this fixture and must not stay installed after it is gone.
        SetClipListHooks(ClipListHooks());
        TrackMovies().SetMovie(0, false, "");
        TrackMovies().SetMovie(1, false, "");
        Preferences().align_start_frames = kept_align_;
        Preferences().default_start_number = kept_default_;
    }

    FakePlayer player;

private:
    bool kept_align_ = true;
    int32_t kept_default_ = 1001;
};

TEST_F(TrackBAlignment, TracksLineUpByTheirFirstFrameNumbers) {
    // Track A: row 0 numbered 1001-1100. Track B: a sequence numbered 1011-1080, in no row.
    player.rows = {"/shots/a/a.1001.exr"};
    player.first_numbers[0] = 1001;
    player.current_row = 0;
    player.first_file_b = "/shots/b/b.1011.exr";
    // The value is track A's first number minus track B's: 1001 - 1011 = -10. Adding it to a frame
    // of A gives the frame of B.
    EXPECT_EQ(CurrentFrameCached(), -10);
    EXPECT_EQ(TrackBFrameFor(15, 70), 5);  // frame 1016 on both
    // 5 - 10 falls before B's start and is held at 0. Below, 95 - 10 = 85 passes the end of 70
    // frames and is held at 69, and a track of no frames gives 0.
    EXPECT_EQ(TrackBFrameFor(5, 70), 0);
    EXPECT_EQ(TrackBFrameFor(95, 70), 69);
    EXPECT_EQ(TrackBFrameFor(15, 0), 0);

    Preferences().align_start_frames = true;
    // With the starts aligned the offset of -10 is left out, but the index is still held inside
    // track B.
    EXPECT_EQ(TrackBFrameFor(15, 70), 15);
    EXPECT_EQ(TrackBFrameFor(95, 70), 69);
}

TEST_F(TrackBAlignment, TheRowHoldingTrackBsClipGivesItsStartFrame) {
    player.rows = {"/shots/a.mov", "/shots/b.mov"};
    player.first_numbers[0] = 1001;
    // Row 1 is not the current row; it is found because it holds the path track B shows.
    player.start_frames[1] = 991;
    player.current_row = 0;
    TrackMovies().SetMovie(1, true, "/shots/b.mov");
    EXPECT_EQ(TrackBFirstFrameNumber(), 991);
    // 1001 - 991 = 10, so A's first frame meets B's frame 10.
    EXPECT_EQ(TrackBFrameFor(0, 50), 10);
    // A movie in no row starts at the default number.
    TrackMovies().SetMovie(1, true, "/shots/other.mov");
    EXPECT_EQ(TrackBFirstFrameNumber(), 1001);
}

TEST_F(TrackBAlignment, WithoutARowTrackANumbersFromItsOwnClip) {
    // The current row stays at -1, so both numbers come from the file names: 0100 and 0090 give
    // 100 - 90 = 10.
    player.first_file_a = "/shots/a/a.0100.dpx";
    player.first_file_b = "/shots/b/b.0090.dpx";
    EXPECT_EQ(CurrentFirstFrameNumber(), 100);
    EXPECT_EQ(CurrentFrameCached(), 10);
    TrackMovies().SetMovie(0, true, "/shots/a.mov");
    EXPECT_EQ(CurrentFirstFrameNumber(), 1001);  // a movie carries no number
}

TEST_F(TrackBAlignment, TheOffsetIsWorkedOutOncePerInterfaceFrame) {
    player.rows = {"/shots/a.mov"};
    player.first_numbers[0] = 1001;
    player.current_row = 0;
    player.first_file_b = "/shots/b/b.1001.exr";
    player.interface_frame = 7;
    EXPECT_EQ(CurrentFrameCached(), 0);
    // Changes the input without telling the cache, so the next call shows whether the kept offset
    // is used.
    player.first_numbers[0] = 1020;
    EXPECT_EQ(CurrentFrameCached(), 0);  // same interface frame: kept
    player.interface_frame = 8;
    // A new interface frame makes the offset stale: 1020 - 1001 = 19.
    EXPECT_EQ(CurrentFrameCached(), 19);
    player.first_numbers[0] = 1030;  // the pilot set the row's start frame within this interface frame
    // Drops the kept offset while the interface frame is still 8; without this call the next line
    // would still see 19. Now 1030 - 1001 = 29.
    InvalidateClipColorCache();
    EXPECT_EQ(CurrentFrameCached(), 29);
    player.interface_frame.reset();  // no interface: every call works it out
    player.first_numbers[0] = 1030;
    EXPECT_EQ(CurrentFrameCached(), 29);
}

// The true difference, 2147483647 - (-2147483648) = 4294967295, does not fit in 32 bits and must
// stop at the largest value instead of wrapping to -1.
TEST_F(TrackBAlignment, TheOffsetSaturatesAt32Bits) {
    player.rows = {"/a.mov"};
    player.first_numbers[0] = 2147483647;
    player.current_row = 0;
    // This movie is in no row, so its first number is the default set on the next line.
    TrackMovies().SetMovie(1, true, "/b.mov");
    Preferences().default_start_number = -2147483647 - 1;
    EXPECT_EQ(CurrentFrameCached(), 2147483647);
}

TEST_F(TrackBAlignment, TheRowOfAPathIsRememberedWhileItStillHoldsThePath) {
    player.rows = {"/a.mov", "/b.mov", "/c.mov"};
    // The memo belongs to the caller and carries the last row found from one call to the next.
    RowOfPathMemo memo;
    EXPECT_EQ(RowOfPathCached(memo, "/b.mov", 3), 1);
    // Taken after the first search, so that the difference counts the second call alone.
    const int reads = player.row_path_reads;
    EXPECT_EQ(RowOfPathCached(memo, "/b.mov", 3), 1);
    EXPECT_EQ(player.row_path_reads, reads + 1);   // only the found row is checked again
    player.rows = {"/b.mov", "/a.mov", "/c.mov"};  // moved, same count
    // Row 1 now holds another path, so the remembered row fails its check and a new search finds
    // row 0. An unchanged row count is not enough to trust the memo.
    EXPECT_EQ(RowOfPathCached(memo, "/b.mov", 3), 0);
    // Paths are compared with their case, and -1 means that no row holds the path.
    EXPECT_EQ(RowOfPathCached(memo, "/B.mov", 3), -1);
    EXPECT_EQ(RowOfPathCached(memo, "", 3), -1);
}

}  // namespace
