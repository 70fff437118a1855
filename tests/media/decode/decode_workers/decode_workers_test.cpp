// The decode workers turn frame requests into frames for the main loop:
// sequence frames through the picture reader (movies are left to the film
// threads), spill files instead of decoding, placeholders
// for what cannot be read; and they stop promptly when asked.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include "codec/kvor_writer.h"
#include "foundation/debug_log.h"
#include "platform/test_hooks.h"
#include "media/cache/clip_latency_ring.h"
#include "media/cache/disk_cache.h"
#include "media/cache/frame_memory_refusal.h"
#include "media/cache/memory_pool.h"
#include "media/cache/proxy_fit.h"
#include "media/decode/file_stamps/clip_file_stamp.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/clip_records/decode_records_timing.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/decode/decode_workers/decode_workers.h"
#include "media/decode/decode_workers/decode_workers_hooks.h"
#include "media/decode/decode_workers/decode_workers_tracks.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/clip_records/frame_latency_record.h"
#include "media/decode/decode_workers/frame_ready_queue.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/tracks/track_movie_state.h"
#include "media/gpu/kvbx_gpu_decoder.h"
#include "media/readers/sequence_file_cache.h"
#include "tests/media/cache/disk_cache_fixture.h"
#include "tests/media/decode/movie_fixtures.h"
#include "tests/support/run_program.h"
#include "tests/support/simple_ram_cache.h"
#include "tests/support/temp_dir.h"
#include "tests/support/thread_name.h"
#include "tests/support/proc_stat.h"

using moviefixtures::Clip;

namespace {

constexpr int32_t kSeqWidth = 16;
constexpr int32_t kSeqHeight = 12;
constexpr int32_t kSeqFrames = 4;

// Red tells the frame, green the column and blue the row, so a wrong frame, a shifted row or
// swapped channels all change a sample. In the 16 x 12 sequence nothing wraps: the largest values
// are 155, 150 and 220.
uint8_t SequenceSample(int32_t frame, int32_t x, int32_t y, int32_t c) {
    if (c == 0) return static_cast<uint8_t>(frame * 50 + 5);
    if (c == 1) return static_cast<uint8_t>(x * 10);
    return static_cast<uint8_t>(y * 20);
}

// A sequence of 8-bit RGB PNG frames in a scratch folder of its own.
std::vector<std::string> WritePngSequence(const std::string& name, int32_t width, int32_t height, int32_t count) {
    std::vector<std::string> paths;
    const std::string folder = moviefixtures::ScratchFolder() + "/" + name;
    std::filesystem::create_directories(folder);
    for (int32_t f = 0; f < count; ++f) {
        // File numbers start at 1001 while requests count from zero, so frame 2 of the sequence is
        // plate.1003.png.
        const std::string path = folder + "/plate." + std::to_string(1001 + f) + ".png";
        std::vector<uint8_t> pixels;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                for (int32_t c = 0; c < 3; ++c) pixels.push_back(SequenceSample(f, x, y, c));
        auto out = OIIO::ImageOutput::create(path);
        const OIIO::ImageSpec spec(width, height, 3, OIIO::TypeDesc::UINT8);
        // EXPECT is used because ASSERT needs a function that returns void. The chain stops at the
        // first failure, so a missing PNG writer is not dereferenced.
        EXPECT_TRUE(out && out->open(path, spec) && out->write_image(OIIO::TypeDesc::UINT8, pixels.data()) &&
                    out->close());
        paths.push_back(path);
    }
    return paths;
}

// Four frames, written once per test program.
const std::vector<std::string>& SequenceFiles4() {
    static const std::vector<std::string> files = WritePngSequence("seq", kSeqWidth, kSeqHeight, kSeqFrames);
    return files;
}

// Nice value and scheduling policy of a thread, from /proc.
std::pair<int, int> NiceAndPolicyOf(const std::string& tid) {
    const std::string text = testsupport::ReadStatLine("/proc/self/task/" + tid + "/stat");
    // The thread name stands in parentheses and may itself hold spaces or a closing parenthesis,
    // so the fields are split only after the last one.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> values;
    std::string value;
    while (fields >> value) values.push_back(value);
    // After the name: field 3 is values[0]; nice is field 19, policy field 41.
    return {std::stoi(values.at(16)), std::stoi(values.at(38))};
}

// Runs real worker threads against real queues, pools and caches held as members, with hooks in
// place of the rest of the application. A case sets its hooks, calls Start, posts requests and
// reads frames back with NextFrame as the main loop would.
class DecodeWorkers : public testing::Test {
protected:
    void SetUp() override {
        detail::ResetDebugLogForTest();
        // The path arrives in the form FrameID gives it, so the comparison goes through FrameID
        // too. An empty list means that the path belongs to no sequence.
        hooks->list_sequence_files = [](const std::string& path) {
            if (path == FrameID(SequenceFiles4().front()).path) return SequenceFiles4();
            return std::vector<std::string>();
        };
        // Only wakes with reason 8 are counted, the one a worker gives after queueing a frame;
        // other reasons add nothing.
        hooks->request_wake = [this](uint32_t reason) { wakes.fetch_add(reason == 8 ? 1 : 0); };
    }
    void TearDown() override {
        // The workers hold pointers to the members below and may still write to the log, so they
        // are stopped before anything else is taken down.
        threads.Stop();
        // The next case looks its workers up by name: none of these may linger.
        for (const char* name : {"qj-decode-0", "qj-decode-1", "qj-decode-2", "qj-decode-3", "qj-decode-view"})
            EXPECT_TRUE(ThreadsNamedLeave(name)) << name;
        detail::ResetDebugLogForTest();
    }

    // The environment is filled with pointers to the fixture's members, so those must outlive the
    // workers. The hooks object is shared, not copied, so a case should set its hooks before this
    // call: the workers read them without a lock. The settings are atomics and may change later.
    void Start(int32_t workers) {
        DecodeWorkerEnvironment environment;
        environment.running = &running;
        environment.requests = &requests;
        environment.ready = &ready;
        environment.pool = &pool;
        environment.ram_cache = &cache;
        environment.disk_cache = &disk;
        environment.sequence_files = &sequences;
        environment.movies = &movies;
        environment.tracks = &tracks;
        environment.latency = &latency;
        environment.clip_records = &records;
        environment.timings = &timings;
        environment.settings = &settings;
        environment.counters = &counters;
        environment.hooks = hooks;
        threads.Start(environment, workers);
    }

    // The next frame for the main loop, polled until the deadline.
    FrameDataPtr NextFrame(std::chrono::milliseconds within = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        FrameDataPtr frame;
        while (!ready.TryPop(frame)) {
            if (std::chrono::steady_clock::now() > deadline) return nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return frame;
    }

    bool WakesReach(int count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (wakes.load() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return wakes.load() >= count;
    }

    // Every key of the sequence is built from its first file plus a zero-based frame number.
    FrameID SequenceKey(int32_t frame) const { return FrameID(SequenceFiles4().front(), frame, 0); }

    // Order matters here: the environment variable and the disk cache both take their paths from
    // this folder, so it has to be constructed before them and destroyed after them.
    testsupport::TempDir dir;
    testsupport::ScopedEnv appdata{"APPDATA", dir.Path().string()};
    std::atomic<bool> running{true};
    FrameRequestQueues requests;
    FrameReadyQueue ready;
    MemoryPool pool;
    SimpleRamCache cache;
    DiskCache disk{(dir.Path() / "spill").string(), disktest::PlentyOfRoom};
    SequenceListingCache sequences;
    TrackMovieState movies;
    DecodeTrackFacts tracks;
    FrameLatencyRecord latency;
    ClipRecordStore records;
    DecodeTimingLog timings;
    DecodePictureSettings settings;
    DecodeWorkerCounters counters;
    std::shared_ptr<DecodeWorkerHooks> hooks = std::make_shared<DecodeWorkerHooks>();
    std::atomic<int> wakes{0};
    // Declared last and so destroyed first, before any of the members its workers point to.
    DecodeThreads threads;
};

TEST_F(DecodeWorkers, SequenceFramesArriveWithTheirKeyAndPixels) {
    Start(2);
    const int64_t posted_from = SteadyClockMs();
    // Several threads serve these requests and may finish in either order, so the loop below goes
    // by each frame's own number and not by its position.
    requests.Enqueue(SequenceKey(2), 2);
    requests.Enqueue(SequenceKey(0), 0);
    std::vector<FrameDataPtr> frames = {NextFrame(), NextFrame()};
    ASSERT_TRUE(frames[0] && frames[1]);
    for (const FrameDataPtr& frame : frames) {
        const int32_t f = frame->id.frame;
        ASSERT_TRUE(f == 0 || f == 2);
        EXPECT_EQ(frame->id, SequenceKey(f));
        EXPECT_EQ(frame->state, kFrameStateReady);
        EXPECT_FALSE(frame->placeholder);
        EXPECT_EQ(frame->width, kSeqWidth);
        EXPECT_EQ(frame->height, kSeqHeight);
        EXPECT_EQ(frame->gl_type, kGlUnsignedByte);
        // The files have three channels but frames carry four, 16 x 12 x 4 = 768 bytes, with alpha
        // filled in as 255. The buffer may be larger than that because it can be a reused one,
        // hence the check for at least that size.
        ASSERT_EQ(frame->byte_size, kSeqWidth * kSeqHeight * 4);
        ASSERT_GE(frame->pixels->size(), static_cast<std::size_t>(frame->byte_size));
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 3}, std::pair{15, 11}}) {
            // For the point (5, 3) the offset is (3 x 16 + 5) x 4 = 212, where green is 50 and
            // blue is 60.
            const uint8_t* pixel = frame->pixels->data() + (y * kSeqWidth + x) * 4;
            EXPECT_EQ(pixel[0], SequenceSample(f, x, y, 0));
            EXPECT_EQ(pixel[1], SequenceSample(f, x, y, 1));
            EXPECT_EQ(pixel[2], SequenceSample(f, x, y, 2));
            EXPECT_EQ(pixel[3], 255);
        }
        // The stamp is that of the frame's own file, not of the first file that names the
        // sequence.
        EXPECT_EQ(frame->source_signature, ClipFileStamp(SequenceFiles4()[f]));
        EXPECT_NE(frame->source_signature, 0u);
        // The clip's wait ring travels with the frame, with the time its request was posted.
        EXPECT_EQ(frame->latency_ring, ClipLatencyRingFor(SequenceKey(f).path));
        EXPECT_GE(frame->requested_ms, posted_from);
        EXPECT_LE(frame->requested_ms, SteadyClockMs());
    }
    DecodeOptions record;
    // The record is kept under the first file of the sequence, whichever frame was decoded.
    EXPECT_TRUE(records.Get(SequenceFiles4().front(), record));
    EXPECT_EQ(counters.frames_decoded.load(), 2u);
    // A worker wakes the loop just after it queues its frame, so the second
    // wake may still be on its way when the test has both frames.
    EXPECT_TRUE(WakesReach(2)) << wakes.load();
    // The wait above ends at two or more, so this makes sure that no frame woke the loop twice.
    EXPECT_EQ(wakes.load(), 2);
    std::lock_guard<std::mutex> lock(timings.mutex);
    EXPECT_EQ(timings.ring.size(), 2u);
}

// The one pool worker takes the background queue in order. Once the sequence frame arrives, the
// movie request posted before it has been passed over, so the empty ready queue is proof and needs
// no waiting time.
TEST_F(DecodeWorkers, MovieFilesAreLeftToTheFilmThreads) {
    const std::string movie = moviefixtures::PathOf(Clip::H264ClosedGop);
    Start(1);
    requests.Enqueue(FrameID(movie, 10, 0), 0);
    requests.Enqueue(SequenceKey(1), 0);
    const FrameDataPtr frame = NextFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->id, SequenceKey(1));
    FrameDataPtr none;
    EXPECT_FALSE(ready.TryPop(none));
    EXPECT_EQ(counters.frames_decoded.load(), 1u);
}

TEST_F(DecodeWorkers, TheMovieOnTrackAIsDroppedAndNotForgotten) {
    const std::string movie = moviefixtures::PathOf(Clip::H264ClosedGop);
    // The worker learns from this state that track A plays the movie itself.
    movies.SetMovie(0, true, movie);
    Start(1);
    const FrameID movie_key(movie, 3, 0);
    requests.MarkInFlight(movie_key, false);
    // The background queue is the pool worker's alone (the viewer thread also
    // takes the now queue), so the two are served in order.
    requests.Enqueue(movie_key, 0);
    requests.Enqueue(SequenceKey(1), 0);
    const FrameDataPtr frame = NextFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->id, SequenceKey(1));
    FrameDataPtr none;
    EXPECT_FALSE(ready.TryPop(none));
    // The mark stays because the request is left to others, not given up. A refused or already
    // cached frame has its mark cleared instead.
    EXPECT_TRUE(requests.IsInFlight(movie_key, false));
    EXPECT_EQ(counters.frames_decoded.load(), 1u);
}

// The sequence has four files, so frame 120 has none. The answer is still a ready frame, a single
// zeroed RGBA pixel of 4 bytes, and not silence, so the request is answered.
TEST_F(DecodeWorkers, AFrameBeyondTheSequenceArrivesAsAPlaceholder) {
    Start(1);
    requests.Enqueue(SequenceKey(120), 0);
    const FrameDataPtr frame = NextFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->placeholder);
    EXPECT_EQ(frame->width, 1);
    EXPECT_EQ(frame->height, 1);
    EXPECT_EQ(frame->byte_size, 4);
    EXPECT_EQ(*frame->pixels, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(frame->state, kFrameStateReady);
}

// A cached frame counts only at the scale in force. At 0.5 the stored frame fits and its request
// is dropped with its mark cleared; at 1.0 the same stored frame no longer fits and the file is
// decoded.
TEST_F(DecodeWorkers, FramesCachedAtTheScaleInForceAreForgottenNotDecoded) {
    FrameDataPtr cached = MakeFrameData();
    cached->id = SequenceKey(3);
    cached->scale = 0.5f;
    cache.Store(cached);
    // This scale is shared by the whole process. It goes back to 1.0 further down, which the
    // second half needs and which leaves later cases at full size.
    PlaybackProxyScale().store(0.5f);
    Start(1);
    requests.MarkInFlight(SequenceKey(3), false);
    requests.Enqueue(SequenceKey(3), 0);  // served in order by the one pool worker
    requests.Enqueue(SequenceKey(1), 0);
    const FrameDataPtr first = NextFrame();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, SequenceKey(1));
    // The delivered frame carries the scale it was decoded for, so that later lookups can compare
    // it.
    EXPECT_FLOAT_EQ(first->scale, 0.5f);
    EXPECT_EQ(counters.frames_already_cached.load(), 1u);
    EXPECT_FALSE(requests.IsInFlight(SequenceKey(3), false));

    PlaybackProxyScale().store(1.0f);
    requests.Enqueue(SequenceKey(3), 2);
    const FrameDataPtr decoded = NextFrame();
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->id, SequenceKey(3));
    EXPECT_EQ(decoded->width, kSeqWidth);
}

// A spill of the sequence frame `key` with 0x42 in every byte, carrying `stamp`.
SpillItem SpillOfSequenceFrame(const FrameID& key, uint64_t stamp) {
    SpillItem item;
    item.key = key;
    item.width = kSeqWidth;
    item.height = kSeqHeight;
    item.gl_type = kGlUnsignedByte;
    // Widened before the multiplication so that the product is worked out in 64 bits; here it is
    // 768.
    item.byte_count = static_cast<uint64_t>(kSeqWidth) * kSeqHeight * 4;
    item.source_stamp = stamp;
    item.decode_ms = 3.0f;
    // 0x42 is 66, which no red sample of the sequence equals (5, 55, 105 and 155), so the first
    // byte alone tells a spill from a decode.
    item.pixels = std::make_shared<std::vector<uint8_t>>(item.byte_count, 0x42);
    return item;
}

TEST_F(DecodeWorkers, ASpillFileOfTheSameFileVersionServesTheFrame) {
    const FrameID key = SequenceKey(2);
    ASSERT_TRUE(disk.WriteSpillFile(SpillOfSequenceFrame(key, ClipFileStamp(SequenceFiles4()[2]))));
    const FrameID stale = SequenceKey(3);
    // One more than the file's real stamp is enough to make this spill belong to another version
    // of the file.
    ASSERT_TRUE(disk.WriteSpillFile(SpillOfSequenceFrame(stale, ClipFileStamp(SequenceFiles4()[3]) + 1)));

    Start(1);
    requests.Enqueue(key, 2);
    const FrameDataPtr frame = NextFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame->pixels, std::vector<uint8_t>(kSeqWidth * kSeqHeight * 4, 0x42));
    // The counter covers real decodes only, so a frame read from its spill leaves it at zero.
    EXPECT_EQ(counters.frames_decoded.load(), 0u);

    requests.Enqueue(stale, 2);  // the spill of another version of the file is not used
    const FrameDataPtr decoded = NextFrame();
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded->pixels)[0], SequenceSample(3, 0, 0, 0));
    EXPECT_EQ(counters.frames_decoded.load(), 1u);

    // The spill of this frame still has the right stamp, but it holds 8-bit samples and the
    // picture is now wanted at 16 bits. The setting is changed only after the previous frame has
    // arrived, so no request in progress sees it.
    settings.cache_bit_depth.store(16);  // a spill of another sample type is decoded instead
    requests.Enqueue(key, 2);
    const FrameDataPtr half = NextFrame();
    ASSERT_TRUE(half);
    EXPECT_EQ(half->gl_type, kGlHalfFloat);
    EXPECT_EQ(counters.frames_decoded.load(), 2u);
}

// PNG files take the display default, so the first decode sets the input space to 7. The value 3
// stored afterwards stands for a later choice, which the second decode must leave alone.
TEST_F(DecodeWorkers, TheFirstDecodeOfTheCurrentClipSetsItsFactsOnce) {
    hooks->current_row_path = [] { return std::optional<std::string>(SequenceFiles4().front()); };
    settings.default_space_display.store(7);
    Start(1);
    requests.Enqueue(SequenceKey(0), 2);
    ASSERT_TRUE(NextFrame());
    EXPECT_EQ(tracks.a.first_frame_decoded.load(), 1);
    EXPECT_EQ(tracks.a.input_space.load(), 7);

    tracks.a.input_space.store(3);
    requests.Enqueue(SequenceKey(1), 2);
    ASSERT_TRUE(NextFrame());
    EXPECT_EQ(tracks.a.input_space.load(), 3);
}

// The row switches while a frame of the clip it leaves decodes: that frame
// must not take the first decode of the clip now on screen.
TEST_F(DecodeWorkers, AFrameOfAClipLeftWhileItDecodedSetsNoFacts) {
    // Held by a shared pointer because the hook lives in the fixture and can still be called by a
    // worker after the test body has ended.
    auto asked = std::make_shared<std::atomic<int>>(0);
    hooks->current_row_path = [asked] {
        // The first question is answered with the clip being decoded and all later ones with
        // another clip, which places the switch between the start and the end of the decode.
        return std::optional<std::string>(asked->fetch_add(1) == 0 ? SequenceFiles4().front() : "/elsewhere/next.exr");
    };
    Start(1);
    requests.Enqueue(SequenceKey(0), 2);
    ASSERT_TRUE(NextFrame());
    EXPECT_GE(asked->load(), 2) << "the clip on screen is asked again once the frame is decoded";
    EXPECT_EQ(tracks.a.first_frame_decoded.load(), 0);
}

// The hook throws in place of a real shortage of memory. The worker has to catch it, clear the
// request's mark so that the frame can be asked for again, count the refusal and take the next
// request.
TEST_F(DecodeWorkers, ARefusedAllocationForgetsTheRequestAndGoesOn) {
    hooks->list_sequence_files = [](const std::string& path) -> std::vector<std::string> {
        if (path.find("boom") != std::string::npos) throw std::bad_alloc();
        return SequenceFiles4();
    };
    // The counter belongs to the process, so the case compares with its value at the start.
    const uint64_t refusals = FrameMemoryRefusalCount();
    Start(1);
    const FrameID boom("/nowhere/boom.0001.png", 0, 0);
    requests.MarkInFlight(boom, false);
    requests.Enqueue(boom, 0);  // served in order by the one pool worker
    requests.Enqueue(SequenceKey(1), 0);
    const FrameDataPtr frame = NextFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->id, SequenceKey(1));
    EXPECT_FALSE(requests.IsInFlight(boom, false));
    EXPECT_EQ(FrameMemoryRefusalCount(), refusals + 1);
}

// Runs only in the child started below, with every second new frame buffer
// refused. After two large frames the worker's scratch is a large pool
// buffer, so each small frame is copied into new memory from the pool.
TEST_F(DecodeWorkers, DISABLED_RefusedFrameBuffersInAChild) {
    // Stops at once when the refusals are not switched on, since the expected frames below depend
    // on them.
    ASSERT_EQ(ActiveTestHooks().allocation_refusal_period, 2);
    // Static, so the hook can use it without a capture and it stays alive as long as the hook may
    // be called.
    static const std::vector<std::string> large = WritePngSequence("seq_large", 64, 48, 2);
    hooks->list_sequence_files = [](const std::string& path) {
        if (path == FrameID(large.front()).path) return large;
        return path == FrameID(SequenceFiles4().front()).path ? SequenceFiles4() : std::vector<std::string>();
    };
    Start(1);
    requests.Enqueue(FrameID(large.front(), 0, 0), 0);
    FrameDataPtr first = NextFrame();
    ASSERT_TRUE(first && first->pixels);
    // The pixels are taken out of the frame and handed back by the test itself, so the next decode
    // finds a buffer of 64 x 48 x 4 = 12288 bytes in the pool.
    PixelBuffer given_back = std::move(first->pixels);
    first.reset();
    pool.GiveBack(std::move(given_back));
    requests.Enqueue(FrameID(large.front(), 1, 0), 0);  // its decode takes the given-back buffer as scratch
    ASSERT_TRUE(NextFrame());

    const uint64_t refusals = FrameMemoryRefusalCount();
    // Each small frame needs 768 bytes of new memory. The first is granted, the second refused and
    // the third granted, so frames 0 and 2 arrive. The new buffers asked for earlier set where the
    // count stands, so one more or one fewer above would change which frame is lost.
    for (int32_t f = 0; f < 3; ++f) requests.Enqueue(SequenceKey(f), 0);
    const FrameDataPtr kept_first = NextFrame();
    const FrameDataPtr kept_second = NextFrame();
    ASSERT_TRUE(kept_first && kept_second);
    EXPECT_EQ(kept_first->id, SequenceKey(0));
    EXPECT_EQ(kept_second->id, SequenceKey(2)) << "the refused frame is not delivered";
    EXPECT_EQ(FrameMemoryRefusalCount(), refusals + 1);
    EXPECT_FALSE(requests.IsInFlight(SequenceKey(1), false));
}

// The refusals are switched on by an environment variable, so the case runs in a child process and
// the other cases here keep their memory.
TEST(DecodeWorkerRefusals, ANewFrameBufferIsAskedOfThePoolThatMayRefuseIt) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The child is this same program. GTEST_OUTPUT is removed so that it does not write over the
    // parent's result file, and the last flag is needed because a case whose name starts with
    // DISABLED_ is otherwise skipped.
    EXPECT_EQ(testsupport::RunProgram({"env", "-u", "GTEST_OUTPUT", "QJ_TEST_REFUSE_ALLOCATIONS=2", self,
                                       "--gtest_filter=DecodeWorkers.DISABLED_RefusedFrameBuffersInAChild",
                                       "--gtest_also_run_disabled_tests"}),
              0)
        << "run the filter above with QJ_TEST_REFUSE_ALLOCATIONS=2 to see the failure";
}

TEST_F(DecodeWorkers, BackgroundWorkLowersTheWorkerAndForegroundWorkRestoresIt) {
    Start(1);
    std::vector<std::string> ids;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // A thread shows up under its name only some time after Start returns, so the id is polled
    // for.
    while ((ids = ThreadIdsNamed("qj-decode-0")).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(ids.size(), 1u);
    // Read before any request is posted, so it holds the values the worker starts with.
    const auto normal = NiceAndPolicyOf(ids[0]);

    requests.Enqueue(SequenceKey(0), 0);
    ASSERT_TRUE(NextFrame());
    const auto lowered = NiceAndPolicyOf(ids[0]);
    // A larger nice value means less processor time. A change of scheduling policy is accepted as
    // well, since either one lowers the worker.
    EXPECT_TRUE(lowered.first > normal.first || lowered.second != normal.second);

    requests.Enqueue(SequenceKey(1), 1);
    ASSERT_TRUE(NextFrame());
    // Both values must be back exactly, or each spell of background work would leave the worker
    // slower for the frames a viewer waits for.
    EXPECT_EQ(NiceAndPolicyOf(ids[0]), normal);
}

// Of the 400 requests, 134 are posted with priority 2 and the other 266 with 0, so the pool
// workers and the viewer's thread all have work when the stop comes. Only one frame is taken out
// beforehand.
TEST_F(DecodeWorkers, ThreadsAreNamedAndStopUnderLoad) {
    Start(4);
    for (int i = 0; i < 400; ++i) requests.Enqueue(SequenceKey(i % kSeqFrames), i % 3 == 0 ? 2 : 0);
    for (const char* name : {"qj-decode-0", "qj-decode-1", "qj-decode-2", "qj-decode-3", "qj-decode-view"}) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ThreadIdsNamed(name).empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(ThreadIdsNamed(name).size(), 1u) << name;
    }
    ASSERT_TRUE(NextFrame());

    // TearDown calls Stop once more, so a second call on stopped threads has to be harmless.
    threads.Stop();
    EXPECT_FALSE(running.load());
    EXPECT_TRUE(ThreadsNamedLeave("qj-decode-0"));
}

// Polls `done` (an event, not a speed) until it holds or a minute passes.
bool EventuallyHolds(const std::function<bool()>& done) {
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1); !done();
         std::this_thread::sleep_for(std::chrono::milliseconds(1)))
        if (std::chrono::steady_clock::now() > until) return false;
    return true;
}

// A stop ends the work after the frames in hand, however long the queue: each
// worker is held as it hands over its first frame, the stop is asked while
// they are held, and once they are let go no worker takes another request.
TEST_F(DecodeWorkers, AStopTakesNoRequestBeyondTheFramesInHand) {
    std::mutex gate_mutex;
    std::condition_variable gate;
    bool open = false;
    std::atomic<int> handed_over{0};
    // The hook captures locals by reference, which is allowed only because the workers have
    // stopped before the test body ends. The count goes up before the wait, so it includes frames
    // whose worker is still held.
    hooks->request_wake = [&](uint32_t reason) {
        if (reason != 8) return;
        handed_over.fetch_add(1);
        std::unique_lock lock(gate_mutex);
        // Testing the condition lets a worker that arrives after the gate has opened pass straight
        // through, with no further signal.
        gate.wait(lock, [&] { return open; });
    };
    constexpr int kWorkers = 4;
    constexpr int kRequests = 400;
    Start(kWorkers);
    for (int i = 0; i < kRequests; ++i) requests.Enqueue(SequenceKey(i % kSeqFrames), 0);
    ASSERT_TRUE(EventuallyHolds([&] { return handed_over.load() >= 1; }));

    // The stop gets a thread of its own, because this one must stay free to open the gate: until
    // then the held workers cannot finish.
    std::thread stopper([this] { threads.Stop(); });
    // The gate may open only once the stop is in force. Opened earlier, the workers could take
    // further requests before they were told to stop.
    ASSERT_TRUE(EventuallyHolds([this] { return !running.load(); }));
    const int handed_at_stop = handed_over.load();
    {
        // The flag is changed under the mutex, so a worker between its test and its wait cannot
        // miss the signal.
        std::lock_guard lock(gate_mutex);
        open = true;
    }
    gate.notify_all();
    stopper.join();

    // At most the frame each worker and the viewer's thread had in hand.
    EXPECT_LE(handed_over.load() - handed_at_stop, kWorkers + 1);
    std::size_t left = 0;
    for (int q = 0; q < kRequestQueueCount; ++q) left += requests.SizeApprox(static_cast<RequestQueue>(q));
    // Each of the 5 threads may have used two requests, the frame held at the gate and one more in
    // hand, so at least 400 - 2 x 5 = 390 must remain over all queues.
    EXPECT_GE(left, static_cast<std::size_t>(kRequests - 2 * (kWorkers + 1))) << "the queue was worked off first";
}

// The first frame of a clip is decoded on the processor because that is what records the clip's
// layers. Once the record exists, the next frame may go to the card as it is packed in the file,
// and it must leave the record as it was.
TEST_F(DecodeWorkers, AKvbxClipsFirstFrameStaysOnTheProcessorAndTheCardsFramesKeepItsRecord) {
    std::vector<std::string> files;
    for (int frame = 1001; frame <= 1002; ++frame) {
        kvor::KvorWriter writer(32, 16, 64);
        // Two layers, so the clip's record names them.
        for (const char* layer : {"beauty", "specular"}) {
            const uint32_t index = writer.addLayer(layer, 3, 1, 0, 4);
            // Each layer gets 32 x 16 pixels of 6 bytes, 3072 bytes in all. The values do not
            // matter, since only the kind of the frames and the record are checked.
            ASSERT_EQ(writer.setLayerPixels(index, std::vector<uint8_t>(32 * 16 * 6, 0x30)), KvorResult::Ok);
        }
        files.push_back((dir.Path() / ("shot." + std::to_string(frame) + ".kvbx")).string());
        ASSERT_EQ(writer.writeToFile(files.back()), KvorResult::Ok);
    }
    hooks->list_sequence_files = [files](const std::string& path) {
        return path == FrameID(files.front()).path ? files : std::vector<std::string>();
    };
    settings.cache_bit_depth.store(16);
    // The card decoder is one object for the whole process. It is reset before and after, so that
    // the limits written here neither mix with earlier ones nor reach other cases.
    detail::ResetKvbxGpuDecoderForTest();
    KvorGpuDecoder& card = TheKvorGpuDecoder();
    // These fields are filled in by hand to describe a card with 128 MiB blocks and textures up to
    // 8192 a side, and the last marks it usable, so the workers may choose it.
    card.max_storage_block.store(uint64_t{128} << 20);
    card.max_texture_side.store(8192);
    card.batch_cap.store(uint64_t{128} << 20);
    card.usable.store(1);
    Start(1);

    requests.Enqueue(FrameID(files.front(), 0, 0), 0);
    // Waiting here keeps the order: the second request is posted only when the first decode has
    // stored the record it depends on.
    const FrameDataPtr first = NextFrame();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, kFrameKindCpuPixels) << "its decode records the clip";
    DecodeOptions recorded;
    ASSERT_TRUE(records.Get(files.front(), recorded));
    requests.Enqueue(FrameID(files.front(), 1, 0), 1);
    const FrameDataPtr second = NextFrame();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind, kFrameKindGpuOwnFormat);
    DecodeOptions after;
    ASSERT_TRUE(records.Get(files.front(), after));
    EXPECT_FALSE(recorded.layer_names.empty());
    EXPECT_EQ(after, recorded) << "a packed frame does not overwrite what the clip's decode learned";
    // The workers stop first, so none of them is using the card decoder while it is reset.
    threads.Stop();
    detail::ResetKvbxGpuDecoderForTest();
}

// Without the metadata hook the extension decides: the EXR gets the scene-linear default 5 and the
// PNG the display default 1, and an unset hook is simply passed over. Once the hook answers 9,
// that wins for the same PNG.
TEST(ClipInputSpace, TheMetadataGuessWinsOverTheExtensionDefaults) {
    DecodePictureSettings settings;
    settings.default_space_scene_linear.store(5);
    settings.default_space_display.store(1);
    DecodeWorkerHooks hooks;
    const DecodeResult result;
    EXPECT_EQ(ClipInputSpaceOf(result, "/a/shot.0001.EXR", hooks, settings), 5);
    EXPECT_EQ(ClipInputSpaceOf(result, "/a/shot.0001.png", hooks, settings), 1);
    hooks.input_space_from_metadata = [](const DecodeResult&, const std::string&) { return std::optional<int32_t>(9); };
    EXPECT_EQ(ClipInputSpaceOf(result, "/a/shot.0001.png", hooks, settings), 9);
}

}  // namespace
