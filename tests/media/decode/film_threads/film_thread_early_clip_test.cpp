// The clip a load is going to show, opened early on track A's film thread:
// its first frame is posted and nothing else is told until the track wants
// it; the swap to the same path keeps the opened decoder and that frame; any
// other outcome closes it.
#include <filesystem>
#include <string>

#include "media/decode/film_threads/film_thread_rules.h"
#include "tests/media/decode/film_threads/film_thread_fixture.h"

namespace {

using filmtest::FilmThreadFixture;
using moviefixtures::Clip;

// The process's open files that are `path`: one while a decoder holds the clip.
int OpenHandlesOf(const std::string& path) {
    const std::filesystem::path wanted = std::filesystem::canonical(path);
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target == wanted) ++count;
    }
    return count;
}

class EarlyClipFixture : public FilmThreadFixture {
protected:
    // The load's wish, then the thread until the early frame is out.
    void OpenEarly(const std::string& path, int32_t start) {
        WishEarly(path, start);
        ASSERT_TRUE(PumpUntil([&] { return PostedCount(path, start) == 1; })) << "no early frame of " << path;
    }

    void WishEarly(const std::string& path, int32_t start) {
        (void)filmtest::ReferenceHashes(FrameID(path).path);
        movies_.SetEarlyMovieA(EarlyMovie{path, start});
        if (threads_.empty()) Start(kFilmTrackA);
    }

    // What the row switch and then the swap do for the clip.
    void SwapTo(const std::string& path, int32_t start) {
        FilmTrackShared& track = shared_.Track(kFilmTrackA);
        track.dynamic_target.store(start);
        track.seek_target.store(start);
        track.seek_requested.store(true);
        track.clip_ready.store(false);
        movies_.SetMovie(kFilmTrackA, true, path);
    }

    int PostedCount(const std::string& path, int32_t frame) const {
        int count = 0;
        for (const int32_t posted : PostedFramesOf(path)) count += posted == frame ? 1 : 0;
        return count;
    }
};

TEST_F(EarlyClipFixture, EarlyClipPostsItsFirstFrameAndTellsNothingElse) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    MakeCache(64ull << 20);
    OpenEarly(path, 12);
    PumpFor(std::chrono::milliseconds(150));

    EXPECT_EQ(PostedFramesOf(path), std::vector<int32_t>{12}) << "only the frame the switch shows first";
    ExpectEveryPictureMatches();
    EXPECT_EQ(posted_.front().scale, 1.0f);
    const FilmTrackShared& track = shared_.Track(kFilmTrackA);
    EXPECT_EQ(track.total_frames.load(), 0);
    EXPECT_EQ(track.clip_key_hash.load(), 0u);
    EXPECT_FALSE(track.clip_ready.load());
    EXPECT_FALSE(track.seek_requested.load());
    DecodeOptions record;
    EXPECT_FALSE(records_.Get(path, record)) << "the clip's record is stored before it is shown";
    EXPECT_EQ(CountLogLines("[VideoThread] Successfully opened target_video"), 0);
}

TEST_F(EarlyClipFixture, EarlyClipIsKeptBySwapToTheSamePath) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    MakeCache(64ull << 20);
    // The load's turn takes no frame: the early one still waits in the queue at the swap.
    WishEarly(path, 12);
    ASSERT_TRUE(WaitUntil([&] { return queue_.SizeApprox() == 1; }));
    SwapTo(path, 12);
    FilmTrackShared& track = shared_.Track(kFilmTrackA);
    ASSERT_TRUE(WaitUntil([&] { return track.total_frames.load() == 60; })) << "the clip was not published";
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 20) && track.clip_ready.load(); }));

    EXPECT_EQ(CountLogLines("[VideoThread] target_video changed"), 1) << "the clip was opened again";
    EXPECT_EQ(CountLogLines("[VideoThread] Successfully opened target_video"), 1);
    EXPECT_EQ(PostedCount(path, 12), 1) << "the early frame was decoded again";
    EXPECT_EQ(PostedFramesOf(path).front(), 12);
    EXPECT_EQ(track.total_frames.load(), 60);
    EXPECT_EQ(track.clip_key_hash.load(), ClipKeyHash(path));
    DecodeOptions record;
    EXPECT_TRUE(records_.Get(path, record));
    ExpectEveryPictureMatches();
}

// The clip's tier moved while the load ran (the fit of a long playlist): the
// swap rescales the open decoder and tells the clip's identity as an opening would.
TEST_F(EarlyClipFixture, EarlyClipRescaledAsItIsShownTellsItsIdentity) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    (void)filmtest::ReferenceHashes(path, 0.5f);
    MakeCache(64ull << 20);
    OpenEarly(path, 0);
    DefaultProxyTier().store(1);  // half size
    SwapTo(path, 0);
    FilmTrackShared& track = shared_.Track(kFilmTrackA);
    ASSERT_TRUE(PumpUntil([&] { return CacheHolds(path, 0, 0.5f) && track.clip_ready.load(); }));

    EXPECT_EQ(CountLogLines("[VideoThread] Re-tiered in place"), 1) << "opened again instead of rescaled";
    EXPECT_EQ(track.clip_key_hash.load(), ClipKeyHash(path));
    EXPECT_EQ(track.total_frames.load(), 60);
    ExpectEveryPictureMatches();
}

// The ring plays the shown clip's sound: an early clip's is read again from
// the switch's seek once it is shown.
TEST_F(EarlyClipFixture, EarlyClipSoundReachesTheRingOnlyOnceShown) {
    const std::string& path = moviefixtures::PathOf(Clip::WithSound);
    MakeCache(64ull << 20);
    const AudioRing& ring = shared_.Track(kFilmTrackA).audio_ring;
    OpenEarly(path, 0);
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(ring.WriteHead(), kNoAudioWritePosition);
    SwapTo(path, 0);
    EXPECT_TRUE(PumpUntil([&] { return ring.WriteHead() > 0 && ring.WriteHead() != kNoAudioWritePosition; }));
    EXPECT_EQ(PostedFramesOf(path).front(), 0);
    ExpectEveryPictureMatches();
}

// A failed load, a load that ends on pictures and a second load each leave
// the early clip closed; another row shown opens its own clip instead.
TEST_F(EarlyClipFixture, EarlyClipIsClosedWhenTheLoadEndsOtherwise) {
    const std::string& early = moviefixtures::PathOf(Clip::H264ClosedGop);
    const std::string& other = moviefixtures::PathOf(Clip::H264OpenGop);
    (void)filmtest::ReferenceHashes(FrameID(other).path);
    struct Case {
        const char* name;
        std::function<void(TrackMovieState&)> outcome;
        std::string then_open;  // the clip open afterwards, "" none
    };
    const Case cases[] = {
        {"the load failed", [&](TrackMovieState& movies) { movies.DropEarlyMovieA(early); }, ""},
        {"pictures shown", [](TrackMovieState& movies) { movies.SetMovie(kFilmTrackA, false, ""); }, ""},
        {"a second load",
         [&](TrackMovieState& movies) {
             movies.SetEarlyMovieA(EarlyMovie{other, 0});
         },
         other},
        {"another row shown", [&](TrackMovieState& movies) { movies.SetMovie(kFilmTrackA, true, other); }, other},
    };
    MakeCache(64ull << 20);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        movies_.SetMovie(kFilmTrackA, false, "");
        ASSERT_TRUE(PumpUntil([&] { return OpenHandlesOf(early) == 0 && OpenHandlesOf(other) == 0; }));
        posted_.clear();
        OpenEarly(early, 0);
        ASSERT_GE(OpenHandlesOf(early), 1);
        test.outcome(movies_);
        EXPECT_TRUE(PumpUntil([&] { return OpenHandlesOf(early) == 0; })) << "the early clip stays open";
        if (!test.then_open.empty()) {
            EXPECT_TRUE(PumpUntil([&] { return !PostedFramesOf(test.then_open).empty(); }));
        }
        PumpFor(std::chrono::milliseconds(50));
        EXPECT_EQ(PostedFramesOf(early), std::vector<int32_t>{0}) << "more frames of the dropped clip";
    }
    ExpectEveryPictureMatches();
}

}  // namespace
