// Frame requests: the three priority queues, the in-flight sets that keep a
// frame from being posted twice, the guarded RequestFrame and the open slots.
#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/debug_log.h"
#include "media/cache/proxy_fit.h"
#include "media/decode/proxies/clip_measure_tables.h"
#include "media/decode/decode_workers/decode_workers.h"
#include "media/decode/decode_workers/decode_workers_tracks.h"
#include "media/decode/clip_records/frame_latency_record.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/decode_workers/frame_requests_clip.h"
#include "media/decode/decode_workers/frame_requests_guarded.h"
#include "media/decode/decode_workers/frame_requests_slots.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/readers/image_sequence.h"
#include "media/readers/sequence_watcher.h"
#include "model/path_int_map.h"
#include "model/playlist_item.h"
#include "tests/support/simple_ram_cache.h"

namespace {

// Empties one queue by calling TryTake until it returns false, keeping the order in which requests
// came out. It leaves the in-flight marks alone, so a frame taken here is still refused by
// RequestFrame until Forget is called for it.
std::vector<FrameID> TakeAll(FrameRequestQueues& queues, RequestQueue queue) {
    std::vector<FrameID> taken;
    FrameID request;
    while (queues.TryTake(queue, request)) taken.push_back(request);
    return taken;
}

// Priorities outside 0 to 2 fall to the nearest end: -3 lands in Background with 0, and 7 lands in
// Now with 2. Near takes exactly 1.
TEST(FrameRequestQueues, PriorityChoosesTheQueueAndOnlyNowPostsWake) {
    FrameRequestQueues queues;
    const FrameID now("/shots/a.0001.exr", 1), near("/shots/a.0001.exr", 2), background("/shots/a.0001.exr", 3);
    queues.Enqueue(background, -3);
    EXPECT_EQ(queues.PendingWakes(), 0);
    queues.Enqueue(near, 1);
    EXPECT_EQ(queues.PendingWakes(), 0);
    queues.Enqueue(now, 7);
    EXPECT_EQ(queues.PendingWakes(), 1);

    EXPECT_EQ(TakeAll(queues, RequestQueue::Now), std::vector<FrameID>{now});
    EXPECT_EQ(TakeAll(queues, RequestQueue::Near), std::vector<FrameID>{near});
    EXPECT_EQ(TakeAll(queues, RequestQueue::Background), std::vector<FrameID>{background});
    EXPECT_EQ(QueueForPriority(2), RequestQueue::Now);
    EXPECT_EQ(QueueForPriority(0), RequestQueue::Background);
}

TEST(FrameRequestQueues, WorkersLookAtNowThenNearThenBackground) {
    // The -1 filler can't be mistaken for a queue index, so an entry that DecodeQueueOrder failed
    // to write shows up in the checks.
    int32_t order[3] = {-1, -1, -1};
    EXPECT_EQ(DecodeQueueOrder(false, order), 3);
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(order[1], 1);
    EXPECT_EQ(order[2], 2);
    int32_t viewer[3] = {-1, -1, -1};
    // The return value tells how many entries to read. With the flag set it is 1, so such a worker
    // looks at queue 0 and leaves the lower two alone.
    EXPECT_EQ(DecodeQueueOrder(true, viewer), 1);
    EXPECT_EQ(viewer[0], 0);
}

TEST(FrameRequestQueues, AWaitEndsAtANowPostOrTimesOut) {
    FrameRequestQueues queues;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(queues.WaitForWork(std::chrono::milliseconds(20)));
    // The bound sits 5 ms under the requested 20 ms, so a timer that fires slightly early doesn't
    // fail the test, while a wait that returns at once does.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
    // The post comes before the wait starts. Its wake has to be remembered, or the next line would
    // sit out its 30 seconds and return false.
    queues.Enqueue(FrameID("/a.0001.exr"), 2);
    EXPECT_TRUE(queues.WaitForWork(std::chrono::seconds(30)));
    // Timed-out waits count too: one timeout plus one wake makes 2.
    EXPECT_EQ(queues.CompletedWaits(), 2u);
}

TEST(FrameRequestQueues, DrainsEmptyTheQueuesAndForgetWhenAsked) {
    FrameRequestQueues queues;
    const FrameID now("/s/a.0001.png", 0), near("/s/a.0001.png", 1), background("/s/a.0001.png", 2);
    for (const auto& [key, priority] : {std::pair{now, 2}, std::pair{near, 1}, std::pair{background, 0}}) {
        ASSERT_TRUE(queues.InsertAndPost(key, false, true, priority));
    }
    // DrainLower must drop the marks along with the requests. A key left marked after its request
    // is gone would make InsertAndPost and RequestFrame treat the frame as still on its way.
    queues.DrainLower();
    EXPECT_EQ(queues.SizeApprox(RequestQueue::Now), 1u);
    EXPECT_EQ(queues.SizeApprox(RequestQueue::Near), 0u);
    EXPECT_EQ(queues.SizeApprox(RequestQueue::Background), 0u);
    EXPECT_TRUE(queues.IsInFlight(now, false));
    EXPECT_FALSE(queues.IsInFlight(near, false));
    EXPECT_FALSE(queues.IsInFlight(background, false));

    queues.Drain(false);
    EXPECT_EQ(queues.SizeApprox(RequestQueue::Now), 0u);
    EXPECT_TRUE(queues.IsInFlight(now, false)) << "a drain without forgetting keeps the key";
    // The mark from the first post is still set at this point, so the last check can only pass if
    // Drain(true) removes it.
    queues.Enqueue(now, 2);
    queues.Drain(true);
    EXPECT_FALSE(queues.IsInFlight(now, false));
}

TEST(FrameRequestQueues, ForgetLeavesBothSets) {
    FrameRequestQueues queues;
    const FrameID key("seq_b_/s/b.0001.png", 4);
    // MarkInFlight returns true only when the key was newly added. The second call for the same
    // set therefore fails, while the other track's set still accepts the same key.
    EXPECT_TRUE(queues.MarkInFlight(key, false));
    EXPECT_FALSE(queues.MarkInFlight(key, false));
    EXPECT_TRUE(queues.MarkInFlight(key, true));
    queues.Forget(key);
    EXPECT_FALSE(queues.IsInFlight(key, false));
    EXPECT_FALSE(queues.IsInFlight(key, true));
    queues.Forget(key);  // absent keys are no error
}

// Holds everything a FrameRequestContext points to. GoogleTest builds a new fixture for each test,
// so queues, marks, cache and counts start fresh, but the default proxy tier is shared by the
// process and has to be put back.
class RequestFrameTest : public testing::Test {
protected:
    // Explicit paths are decoded at the player's proxy tier: full here, so a
    // test path is never measured.
    void SetUp() override { DefaultProxyTier().store(kProxyFull); }
    void TearDown() override { DefaultProxyTier().store(saved_tier_); }
    // The context holds pointers to the fixture's members, so a test can change counts, movie
    // flags or layers between two requests and the next Request sees it.
    FrameRequestContext Context() {
        FrameRequestContext context;
        context.path_frame_counts = &path_counts;
        context.frame_count_a = &count_a;
        context.frame_count_b = &count_b;
        context.media_key_a = &key_a;
        context.media_key_b = &key_b;
        context.ram_cache = &cache;
        context.queues = &queues;
        context.movies = &movies;
        context.tracks = &tracks;
        context.latency = &latency;
        return context;
    }
    bool Request(int32_t frame, bool track_b = false, const std::string& path = "", int32_t priority = 2) {
        return RequestFrame(Context(), frame, track_b, path, priority);
    }
    // Reading is destructive: a second call returns only what was posted since the first. Queues
    // are read from Now down to Background, so the result is in priority order, not in order of
    // posting.
    std::vector<FrameID> Posted() {
        std::vector<FrameID> all;
        for (RequestQueue queue : {RequestQueue::Now, RequestQueue::Near, RequestQueue::Background}) {
            for (const FrameID& key : TakeAll(queues, queue)) all.push_back(key);
        }
        return all;
    }

    FrameRequestQueues queues;
    TrackMovieState movies;
    DecodeTrackFacts tracks;
    FrameLatencyRecord latency;
    SimpleRamCache cache;
    std::unordered_map<std::string, int32_t> path_counts;
    int32_t count_a = 120;
    int32_t count_b = 30;
    std::string key_a = "/shots/a/a.0001.exr";
    std::string key_b = "seq_b_/shots/b/b.0001.exr";
    // Initialized while the fixture is constructed, which is before SetUp overwrites the tier, so
    // it holds the value TearDown has to restore.
    const int32_t saved_tier_ = DefaultProxyTier().load();
};

TEST_F(RequestFrameTest, FramesAreClampedToTheClip) {
    // Valid frames run from 0 to count - 1. With count_a at 120, 500 becomes 119 and -4 becomes 0.
    // The three results differ, so no case is refused because of an earlier one's in-flight mark.
    const struct {
        int32_t asked;
        int32_t posted;
    } cases[] = {{500, 119}, {-4, 0}, {7, 7}};
    for (const auto& c : cases) {
        EXPECT_TRUE(Request(c.asked)) << c.asked;
        EXPECT_EQ(Posted(), std::vector<FrameID>{FrameID(key_a, c.posted)}) << c.asked;
    }
}

TEST_F(RequestFrameTest, ExplicitPathsTakeTheirCountFromTheMap) {
    EXPECT_TRUE(Request(42, false, "/other/x.0001.png"));
    EXPECT_EQ(Posted(), std::vector<FrameID>{FrameID("/other/x.0001.png", 0)}) << "a path not in the map has 1 frame";

    path_counts["/other/y.0001.png"] = 10;
    EXPECT_TRUE(Request(42, false, "/other/y.0001.png"));
    EXPECT_EQ(Posted(), std::vector<FrameID>{FrameID("/other/y.0001.png", 9)});

    // A stored count of 0 differs from a missing entry: there is no frame to clamp to, so the
    // request is refused instead of falling back to one frame.
    path_counts["/other/z.0001.png"] = 0;
    EXPECT_FALSE(Request(0, false, "/other/z.0001.png"));
    EXPECT_TRUE(Posted().empty());
}

TEST_F(RequestFrameTest, TheSameFrameIsPostedOnceUntilItIsForgotten) {
    EXPECT_TRUE(Request(5));
    EXPECT_FALSE(Request(5));
    EXPECT_EQ(Posted().size(), 1u);
    EXPECT_FALSE(Request(5)) << "taking the request out of the queue does not end its flight";
    // The key must equal the one that was posted, path and frame alike, for the mark to be lifted.
    queues.Forget(FrameID(key_a, 5));
    EXPECT_TRUE(Request(5));
}

TEST_F(RequestFrameTest, TrackBUsesItsKeyLayerAndSet) {
    // The layer becomes part of the FrameID, so the same frame on another layer is a different
    // request with its own mark.
    tracks.b.current_layer.store(2);
    EXPECT_TRUE(Request(3, true));
    const FrameID posted(key_b, 3, 2);
    EXPECT_EQ(Posted(), std::vector<FrameID>{posted});
    EXPECT_TRUE(queues.IsInFlight(posted, true));
    EXPECT_FALSE(queues.IsInFlight(posted, false));
}

TEST_F(RequestFrameTest, MoviesOnTheTracksAreLeftToTheFilmThreads) {
    movies.movie_a.store(true);
    EXPECT_FALSE(Request(3));
    EXPECT_TRUE(Posted().empty());
    // The refusal has to come before the key is marked, since nothing would be posted that could
    // later lead to the mark being cleared.
    EXPECT_FALSE(queues.IsInFlight(FrameID(key_a, 3), false));

    // Another row's picture asked while A shows a movie goes to the workers:
    // marked in flight but never posted, it refused that row's own request
    // once the row was on screen, and its picture waited for the switch's
    // three-second give-up.
    EXPECT_TRUE(Request(0, false, "/other/x.0001.png"));
    EXPECT_EQ(Posted(), std::vector<FrameID>{FrameID("/other/x.0001.png", 0)});

    EXPECT_TRUE(Request(1, true)) << "track B does not show a movie";
}

TEST_F(RequestFrameTest, FramesCachedAtTheDecodeScaleAreNotPosted) {
    FrameDataPtr cached = MakeFrameData();
    cached->id = FrameID(key_a, 8);
    cached->scale = 0.5f;
    cache.Store(cached);
    // The cached copy counts only if its scale matches the one in force: 0.5 against 0.5 is a hit,
    // 0.5 against 1.0 needs a new decode.
    PlaybackProxyScale().store(0.5f);
    EXPECT_FALSE(Request(8));
    PlaybackProxyScale().store(1.0f);
    EXPECT_TRUE(Request(8));
}

// A clip asked for by path (a neighbouring row) is judged at the tier the
// player holds for it, whatever the scale in force for the clip on screen.
TEST_F(RequestFrameTest, AnExplicitPathIsJudgedAtItsOwnTier) {
    const std::string path = "/other/row/row.0001.exr";
    FrameDataPtr cached = MakeFrameData();
    cached->id = FrameID(path, 0);
    cached->scale = 0.25f;
    cache.Store(cached);
    PlaybackProxyScale().store(0.25f);
    PathIntMap::Set(ClipProxyTierMap(), ClipPathKey(path), kProxyFull);
    EXPECT_TRUE(Request(0, false, path)) << "a quarter-size frame does not serve a row fixed at full size";
    // Without this the next refusal could come from the in-flight mark instead of the cached
    // quarter-size frame.
    queues.Forget(FrameID(path, 0));
    PlaybackProxyScale().store(1.0f);
    PathIntMap::Set(ClipProxyTierMap(), ClipPathKey(path), kProxyQuarter);
    EXPECT_FALSE(Request(0, false, path)) << "the row's own quarter tier is already in RAM";
    // The tier map is shared by the process, so the entry is removed before other tests run.
    ClipProxyTierMap().Erase(ClipPathKey(path));
}

TEST_F(RequestFrameTest, TheMeasuredSeekStampsItsRequestTimeOnce) {
    // Arming half a second in the past gives the stamp a known lower bound of 500 ms, since it
    // counts from the arming time. Until the armed frame is requested the field stays negative,
    // which is why asking for frame 11 must not touch it.
    latency.Arm(12, key_a, SecondsSinceStart() - 0.5);
    EXPECT_TRUE(Request(11));
    EXPECT_LT(latency.requested_ms.load(), 0.0);
    EXPECT_TRUE(Request(12));
    const double stamped = latency.requested_ms.load();
    EXPECT_GE(stamped, 500.0);
    EXPECT_LT(stamped, 60000.0);
    // Lets the repeated request get past the duplicate check, so the unchanged stamp shows that
    // only the first one is recorded.
    queues.Forget(FrameID(key_a, 12));
    EXPECT_TRUE(Request(12));
    EXPECT_EQ(latency.requested_ms.load(), stamped);
}

TEST(SeekProbe, TheTargetIsTheArmedFrameOfTheClipByItsPathKey) {
    FrameLatencyRecord probe;
    EXPECT_FALSE(probe.IsSeekProbeTarget("/shots/a.mov", -1)) << "nothing armed";
    probe.Arm(12, FrameID("/shots/a.mov").path, 0.0);
    EXPECT_TRUE(probe.IsSeekProbeTarget("/shots/a.mov", 12));
    EXPECT_FALSE(probe.IsSeekProbeTarget("/shots/a.mov", 11));
    EXPECT_FALSE(probe.IsSeekProbeTarget("/shots/b.mov", 12));
    EXPECT_FALSE(probe.IsSeekProbeTarget("/Shots/A.mov", 12)) << "names differing in case are other files here";
}

TEST(OpenSlots, AtMostFourAreHeldAndGuardsGiveThemBack) {
    const int32_t before = OpenSlotsInUse();
    // The slot count is shared by the process. A slot still held from elsewhere would make one of
    // the four takes below fail, so the test stops here.
    ASSERT_EQ(before, 0);
    std::vector<OpenSlotGuard> guards(4);
    for (OpenSlotGuard& guard : guards) EXPECT_TRUE(TryTakeOpenSlot(guard));
    OpenSlotGuard fifth;
    EXPECT_FALSE(TryTakeOpenSlot(fifth));
    EXPECT_FALSE(fifth.HoldsSlot());

    OpenSlotGuard moved = std::move(guards[0]);
    EXPECT_FALSE(TryTakeOpenSlot(fifth)) << "moving a guard keeps its slot";
    moved.Release();
    EXPECT_TRUE(TryTakeOpenSlot(fifth));
    // Destroying the guards returns three slots, as guards[0] gave its own to moved. The count
    // goes from 4 to 1, and releasing fifth brings it to 0.
    guards.clear();
    fifth.Release();
    EXPECT_EQ(OpenSlotsInUse(), 0);
}

TEST(CurrentClipPath, IsTrackAsMovieOrTheFirstFileOfItsList) {
    SequenceWatchHooks hooks;
    const SharedFileList files =
        std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"/s/a.0001.exr", "/s/a.0002.exr"});
    // The lambda captures the shared pointer by value, so the list lives as long as the hook does.
    hooks.track_a.snapshot = [files] { return files; };
    SetSequenceWatchHooks(hooks);
    EXPECT_EQ(CurrentClipPath(), "/s/a.0001.exr");
    TrackMovies().SetMovie(0, true, "/m/clip.mov");
    EXPECT_EQ(CurrentClipPath(), "/m/clip.mov");
    // Both the movie and the hooks are process-wide and are cleared in turn. With neither set, the
    // path is empty.
    TrackMovies().SetMovie(0, false, "");
    SetSequenceWatchHooks({});
    EXPECT_EQ(CurrentClipPath(), "");
}

TEST(DecodePool, SizeFollowsTheProcessors) {
    // The size isn't proportional: 2 processors get more workers than processors, 8 get fewer, and
    // 64 get only 24.
    EXPECT_EQ(DecodePoolSize(2), 4);
    EXPECT_EQ(DecodePoolSize(8), 6);
    EXPECT_EQ(DecodePoolSize(64), 24);
}

}  // namespace
