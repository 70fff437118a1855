/*
 * Loads movies, single frames and folders onto track B and checks everything a load touches
 * besides the clip itself. A successful load sets either the movie path or the file list and
 * clears the other, turns compare on, drops cached frames that nobody else shows, forgets pending
 * requests and picks the input space by file kind. A refused one gives a reason and leaves B,
 * compare and the selection as they were. The last tests cover the row lookup, the request words
 * and the help texts of stepping B.
 */
#include "playback/track_b/track_b_loading.h"

#include <gtest/gtest.h>

#include "colour/track_input_space_choice.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/file_kind.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/ab_compare/compare_as_b_state.h"
#include "playback/track_b/track_b_loading_rows.h"
#include "playback/track_b/track_b_loading_space.h"
#include "settings/preference_store.h"
#include "tests/playback/track_b/track_b_loading_fixture.h"
#include "playback/track_b/track_b_queries.h"

namespace trackbtest {
namespace {

FrameDataPtr MakeFrame(const FrameID& key) {
    FrameDataPtr frame = MakeFrameData();
    frame->id = key;
    frame->state = kFrameStateReady;
    frame->width = 2;
    frame->height = 2;
    // Two by two pixels at four bytes each make 16, which the buffer and byte_size must both say.
    frame->pixels = std::make_shared<std::vector<uint8_t>>(16);
    frame->byte_size = 16;
    frame->filled = true;
    return frame;
}

void PutFrame(RAMCache& cache, const std::string& path, int32_t number) {
    // One key serves as the cache's key and as the frame's own id, so the two cannot disagree.
    const FrameID key(path, number);
    cache.Put(key, MakeFrame(key));
}

TEST_F(TrackBLoadingTest, AMovieGoesOnBAsItIsAndTurnsCompareOn) {
    const std::string movie = Make("shots/Sh010 comp.MOV");
    // Starts with text in it so that the check below proves a successful load clears the reason.
    std::string reason = "stale";

    ASSERT_TRUE(Load(movie, &reason));
    EXPECT_TRUE(reason.empty());
    EXPECT_TRUE(TrackMovies().movie_b.load());
    EXPECT_EQ(TrackMovies().MoviePath(1), movie);
    EXPECT_TRUE(TrackClipFiles(1).IsEmpty());
    EXPECT_TRUE(compare_.ab_mode);
    EXPECT_EQ(TrackBCacheKey(TrackMovies().MoviePath(1)), movie);
    EXPECT_EQ(TrackBFileName(), "Sh010 comp.MOV");
    EXPECT_EQ(thumbnail_starts_, std::vector<std::string>{movie});
    EXPECT_TRUE(TakeTrackBThumbnailsStale());
    // Taking the flag clears it, so one load causes one refresh of the thumbnails.
    EXPECT_FALSE(TakeTrackBThumbnailsStale());
    // A movie has no sequence to look up, so its folder is not listed.
    EXPECT_EQ(listings_, 0);
}

TEST_F(TrackBLoadingTest, OneFrameBringsItsWholeSequenceAndALaterLoadTakesTheScanCache) {
    const std::vector<std::string> frames = MakeSequence("plate", 1001, 1100, "exr");
    Make("plate_v2.1001.exr");  // another sequence in the same folder

    // frames[49] is frame 1050, yet B gets all 100 files from 1001 on, and its key and name come
    // from the first of them.
    ASSERT_TRUE(Load(frames[49]));
    EXPECT_EQ(*TrackClipFiles(1).Get(), frames);
    EXPECT_FALSE(TrackMovies().movie_b.load());
    EXPECT_TRUE(TrackMovies().MoviePath(1).empty());
    EXPECT_TRUE(compare_.ab_mode);
    // A movie's key is its path. A sequence has no movie path, so its key is seq_b_ followed by
    // the first frame's path.
    EXPECT_EQ(TrackBCacheKey(TrackMovies().MoviePath(1)), "seq_b_" + frames.front());
    EXPECT_EQ(TrackBFileName(), "plate.1001.exr");
    // A new strip generation with no movie to make: the cells ask for their frames.
    EXPECT_EQ(thumbnail_starts_, std::vector<std::string>{std::string()});
    EXPECT_EQ(listings_, 1);

    // The same frame again, and the first frame, come from the scan cache.
    ASSERT_TRUE(Load(frames[49]));
    // The scan made for frame 1050 answers for frame 1001 too, so three loads cost one listing.
    ASSERT_TRUE(Load(frames.front()));
    EXPECT_EQ(listings_, 1);
    EXPECT_EQ(TrackClipFiles(1).Count(), 100u);
}

TEST_F(TrackBLoadingTest, AFolderStandsForItsFirstMediaFile) {
    const std::vector<std::string> frames = MakeSequence("shot/a", 1, 3, "png");
    Make("shot/b.mov");
    Make("shot/readme.txt", "hello");

    // a.1.png comes first by name, and as a numbered frame it brings its sequence along; b.mov and
    // the text file stay out.
    ASSERT_TRUE(Load((media_ / "shot").string()));
    EXPECT_EQ(*TrackClipFiles(1).Get(), frames);
}

TEST_F(TrackBLoadingTest, AnUnusableSourceIsRefusedWithItsReasonAndChangesNothing) {
    const std::string movie = Make("kept.mov");
    ASSERT_TRUE(Load(movie));
    // The load above turned compare on. Switching it off and filling the selection gives each
    // refused load something to disturb, which the checks after the loop would show.
    compare_.ab_mode = false;
    CompareAsB().compare_selection = {"/rows/a.mov", "/rows/b.mov"};
    fs::create_directories(media_ / "empty folder");
    Make("empty folder/notes.txt", "hello");

    struct Case {
        std::string path;
        std::string reason;
    };
    const std::string missing = (media_ / "gone.1001.exr").string();
    const std::string folder = (media_ / "empty folder").string();
    const std::string text = Make("notes.txt", "just words");
    const std::string empty = Make("empty.exr", "");
    const Case cases[] = {
        {missing, "File not found: \"" + missing + "\". Check the path."},
        {"", "File not found: \"\". Check the path."},
        {folder, "The folder \"" + folder + "\" holds no picture or movie to load."},
        {text, "This format is not supported in this build."},
        {empty, "This file is empty, there is nothing to show: empty.exr"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(Load(c.path, &reason)) << c.path;
        EXPECT_EQ(reason, c.reason);
    }
    EXPECT_EQ(TrackMovies().MoviePath(1), movie);
    EXPECT_TRUE(TrackMovies().movie_b.load());
    EXPECT_FALSE(compare_.ab_mode);
    EXPECT_EQ(CompareAsB().compare_selection.size(), 2u);
    // Each source is refused before its folder is scanned, even the missing path that looks like a
    // frame of a sequence.
    EXPECT_EQ(listings_, 0);
}

TEST_F(TrackBLoadingTest, BsPreviousFramesLeaveTheCacheUnlessAOrARowShowsThatClip) {
    const std::string first = Make("first.mov");
    const std::string second = Make("second.mov");
    const std::string third = Make("third.mov");

    ASSERT_TRUE(Load(first));
    PutFrame(cache_, first, 0);
    ASSERT_TRUE(Load(second));
    // Asking with FrameID's path instead of the raw string uses the same form of the path as the
    // stored key.
    EXPECT_EQ(cache_.BytesOfClip(FrameID(first).path), 0u);

    PutFrame(cache_, second, 0);
    // The old clip is now also a playlist row, so its frames must outlive its leaving B.
    rows_ = {second};
    ASSERT_TRUE(Load(third));
    EXPECT_GT(cache_.BytesOfClip(FrameID(second).path), 0u);
}

TEST_F(TrackBLoadingTest, ASequenceThatIsAPlaylistRowReadsThatRowsFrames) {
    const std::vector<std::string> frames = MakeSequence("row/plate", 1, 3, "exr");
    // The row is known by the first frame while B is loaded from the second. The two meet because
    // B's list also starts at the first.
    rows_ = {Make("other.mov"), frames.front()};

    ASSERT_TRUE(Load(frames[1]));
    // The alias leads from B's own key to the row's clip, so frames cached for the row serve B as
    // well.
    EXPECT_EQ(cache_.AliasTarget(TrackBCacheKey(TrackMovies().MoviePath(1))), FrameID(frames.front()).path);

    // A sequence of no row clears the alias it left.
    const std::vector<std::string> loose = MakeSequence("loose/plate", 1, 2, "exr");
    // Read before the next load, since the key changes with B's clip and the old key's alias has
    // to be checked too.
    const std::string row_key = TrackBCacheKey(TrackMovies().MoviePath(1));
    ASSERT_TRUE(Load(loose.front()));
    EXPECT_FALSE(cache_.AliasTarget(TrackBCacheKey(TrackMovies().MoviePath(1))).has_value());
    EXPECT_FALSE(cache_.AliasTarget(row_key).has_value());
}

TEST_F(TrackBLoadingTest, ALoadEndsACompareSelectionUnlessASelectionStepLoads) {
    const std::string movie = Make("a.mov");
    CompareAsB().compare_selection = {"/rows/a.mov", "/rows/b.mov"};
    CompareAsB().selection_reason = "selection_next";

    // Stepping through the selection loads B itself, so ending the selection here would stop the
    // walk after one step.
    CompareAsB().compare_mode = kCompareModeSelectionStep;
    ASSERT_TRUE(Load(movie));
    EXPECT_EQ(CompareAsB().compare_selection.size(), 2u);

    CompareAsB().compare_mode = kCompareModeNone;
    // The same movie again: a load outside a step ends the selection even when B's clip stays the
    // same.
    ASSERT_TRUE(Load(movie));
    EXPECT_TRUE(CompareAsB().compare_selection.empty());
    EXPECT_TRUE(CompareAsB().selection_reason.empty());
}

TEST_F(TrackBLoadingTest, ALoadMakesTheDecodersAskForBsFramesAgain) {
    // Stands for a request left over from B's old clip. If it stayed in flight, it would still
    // count as asked for after the load.
    const FrameID asked("seq_b_/old/plate.0001.exr", 3);
    FrameRequests().MarkInFlight(asked, true);
    ReadyFramesOfB().Note(3);
    ASSERT_TRUE(Load(Make("new.mov")));
    EXPECT_FALSE(FrameRequests().IsInFlight(asked, true));
    EXPECT_EQ(ReadyFramesOfB().Count(), 0u) << "the old clip's ready frames are not the new one's";
}

TEST_F(TrackBLoadingTest, TheClipKeyIsEmptyWhileBHoldsNothing) {
    EXPECT_EQ(TrackBCacheKey(TrackMovies().MoviePath(1)), "");
    // A given path is the key as it stands. The empty one falls back on B's file list, and that is
    // empty here too.
    EXPECT_EQ(TrackBCacheKey("/given/key.mov"), "/given/key.mov");
    EXPECT_EQ(TrackBFileName(), "");
}

TEST_F(TrackBLoadingTest, TheInputSpaceFollowsTheFilesKindAndForgetsBsPickedSpace) {
    PreferenceValues& preferences = Preferences();
    // Preferences are shared by the whole process, so the two values changed here are kept and put
    // back at the end.
    const int32_t linear = preferences.default_space_scene_linear;
    const int32_t display = preferences.default_space_display;
    // 3 and 4 differ, so each recorded space shows which of the two defaults it came from.
    preferences.default_space_scene_linear = 3;
    preferences.default_space_display = 4;
    // Makes it look as if the user had picked a space for B's old clip, which a new clip must not
    // inherit.
    TrackBInputSpace().choice = {"ACEScg", 0, InputSpaceSource::Chosen};
    TrackBInputSpace().hand_set = true;

    const std::string exr = MakeSequence("lin/plate", 1, 2, "EXR").front();
    ASSERT_TRUE(Load(exr));
    SetTrackClipInputSpace(0, "/a/clip.mov");
    SetTrackClipInputSpace(1, "/a/frame.hdr");

    // The load of the EXR records scene linear 3 for B, upper-case extension or not. The movie on
    // A then records display 4, and the HDR frame on B records 3 again.
    EXPECT_EQ(grade_spaces_, (std::vector<std::pair<int, int32_t>>{{1, 3}, {0, 4}, {1, 3}}));
    EXPECT_TRUE(TrackBLoading().space_set.load());
    EXPECT_EQ(TrackBInputSpace().path, "/a/frame.hdr");
    EXPECT_EQ(TrackBInputSpace().choice, InputSpaceChoice());
    EXPECT_FALSE(TrackBInputSpace().hand_set);
    preferences.default_space_scene_linear = linear;
    preferences.default_space_display = display;
}

TEST_F(TrackBLoadingTest, ShownRowOfTrackTrustsBsRowOnlyWhileItHoldsTheSamePath) {
    const std::string movie = Make("b.mov");
    rows_ = {"/rows/a.mov", movie, "/rows/c.mov"};
    ASSERT_TRUE(Load(movie));
    // Looks B's path up in the rows and notes its place, here 1, for ShownRowOfTrack to check
    // later.
    FollowTrackBClip();
    EXPECT_EQ(ShownRowOfTrack(1), 1);

    rows_ = {"/rows/a.mov", "/rows/c.mov", movie};  // B's row moved down
    // Row 1 now holds c.mov. Answering -1 keeps another clip's row from passing as B's until the
    // place is looked up again.
    EXPECT_EQ(ShownRowOfTrack(1), -1);
    FollowTrackBClip();
    EXPECT_EQ(ShownRowOfTrack(1), 2);

    SetCurrentRowIndex(2);
    EXPECT_EQ(ShownRowOfTrack(0), 2);
    // Three rows are numbered 0 to 2, so 3 is past the end and counts as no row.
    SetCurrentRowIndex(3);
    EXPECT_EQ(ShownRowOfTrack(0), -1);
}

}  // namespace
}  // namespace trackbtest

TEST(CompareModeOfReason, SortsEachRequestWordIntoItsMode) {
    // The words must match exactly, letter case included. Anything else, the empty word too, means
    // a plain row.
    const std::pair<const char*, int32_t> cases[] = {
        {"selection", kCompareModeSelection},
        {"selection_next", kCompareModeSelectionStep},
        {"selection_prev", kCompareModeSelectionStep},
        {"Selection", kCompareModeRow},
        {"", kCompareModeRow},
        {"row", kCompareModeRow},
    };
    for (const auto& [word, mode] : cases) EXPECT_EQ(CompareModeOfReason(word), mode) << '"' << word << '"';
}

TEST(StepTrackBHelp, NamesTheDirectionInBothUses) {
    // Next goes with the shot above in the list and previous with the one below, so the two uses
    // of a step must not be paired the other way round.
    EXPECT_EQ(StepTrackBHelp(true),
              "In A/B: the next version of B's shot onto B.\nDuring Compare Selection: the picked shot above in the "
              "list onto B instead, at the same frame; B's versions are then chosen in the Version Board.");
    // The whole text is pinned down once above, so here only the two phrases that name the
    // direction are looked for.
    EXPECT_NE(StepTrackBHelp(false).find("the previous version of B's shot"), std::string::npos);
    EXPECT_NE(StepTrackBHelp(false).find("the picked shot below in the list"), std::string::npos);
}
