/*
 * Checks how a picture that was handed to the card gets a twin, a frame with the same picture as
 * CPU pixels. A request to a CpuTwinSlot returns null while a background worker makes the twin, so
 * the tests ask again until it comes. The first tests drive the slot with makers of their own, one
 * held back and one that throws. The rest write real ".kvbx" files, let the twin be made from the
 * path and scale in the frame's blob, and compare it byte for byte with DecodeImage. The slot's
 * mutex has to be held to read its fields.
 */
#include "media/decode/kvbx_gpu/kvbx_cpu_twin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "codec/kvor_half.h"
#include "codec/kvor_result.h"
#include "codec/kvor_writer.h"
#include "media/decode/kvbx_gpu/kvbx_gpu_frame.h"
#include "media/gpu/cpu_pixels_of_gpu_frame.h"
#include "media/gpu/kvbx_gpu_decoder.h"
#include "media/gpu/kvor_gpu_blob.h"
#include "media/readers/picture_reader.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// A maker that waits until the test lets it finish, and counts its runs.
struct HeldMaker {
    // Guards release. The two counters are atomic instead, since the test reads them without this
    // lock.
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    std::atomic<int> runs{0};
    std::atomic<int> dones{0};

    // The job's functions point back to this maker, so it has to live until the worker has
    // finished with them.
    CpuTwinJob Job(const std::string& key, int32_t width) {
        return {key,
                [this, width] {
                    // Counted before the wait, so a run that is still held back already shows.
                    ++runs;
                    std::unique_lock lock(mutex);
                    // The condition is checked before sleeping, so a Release() that comes first is
                    // not missed. The flag stays set, which lets the later "b" job run straight
                    // through.
                    changed.wait(lock, [this] { return release; });
                    FrameDataPtr twin = MakeFrameData();
                    twin->width = width;
                    return twin;
                },
                [this] { ++dones; }};
    }
    void Release() {
        std::lock_guard lock(mutex);
        release = true;
        changed.notify_all();
    }
};

// Polls for up to 5 seconds (500 times 10 ms) until no worker is busy, then asks once more and
// returns that answer. The job comes as a function because a new one is built for the request.
FrameDataPtr WaitForTwin(CpuTwinSlot& slot, const std::function<CpuTwinJob()>& job) {
    for (int i = 0; i < 500; ++i) {
        {
            // The inner block gives the mutex back before the sleep, so the worker is not kept
            // from storing its result.
            std::lock_guard lock(slot.mutex);
            if (!slot.busy) break;
        }
        std::this_thread::sleep_for(10ms);
    }
    return RequestCpuTwin(slot, job());
}

TEST(CpuTwinSlot, OneWorkerAtATimeAndAFinishedTwinIsHandedOutAgain) {
    CpuTwinSlot slot("qj-test-twin");
    HeldMaker maker;
    EXPECT_EQ(RequestCpuTwin(slot, maker.Job("a", 10)), nullptr);
    EXPECT_EQ(RequestCpuTwin(slot, maker.Job("a", 10)), nullptr) << "the worker runs";
    // The request for "b" is dropped and not queued: the run count is still 1 once "a" is
    // finished, and "b" has to be asked for again.
    EXPECT_EQ(RequestCpuTwin(slot, maker.Job("b", 20)), nullptr) << "another key starts nothing while busy";
    maker.Release();
    const FrameDataPtr a = WaitForTwin(slot, [&] { return maker.Job("a", 10); });
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 10);
    // Compares pointers: the same frame object is handed out, not a copy or a second decode.
    EXPECT_EQ(RequestCpuTwin(slot, maker.Job("a", 10)), a);
    EXPECT_EQ(maker.runs.load(), 1);
    EXPECT_EQ(maker.dones.load(), 1);

    // The slot is free now, so the new key starts a second run and, like the first, answers null
    // at once.
    EXPECT_EQ(RequestCpuTwin(slot, maker.Job("b", 20)), nullptr);
    const FrameDataPtr b = WaitForTwin(slot, [&] { return maker.Job("b", 20); });
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, 20);
    EXPECT_EQ(a->width, 10) << "a twin still in use outlives its replacement";
    EXPECT_EQ(maker.runs.load(), 2);
}

TEST(CpuTwinSlot, AFailedMakerIsNotRetriedUntilAnotherKeyIsAsked) {
    CpuTwinSlot slot("qj-test-twin");
    std::atomic<int> runs{0};
    const auto failing = [&] {
        return CpuTwinJob{"gone",
                          [&runs]() -> FrameDataPtr {
                              ++runs;
                              // An exception that left a thread's function would end the whole
                              // process, so the slot has to catch it and record the key as
                              // answered without a twin.
                              throw std::runtime_error("file vanished");
                          },
                          {}};
    };
    EXPECT_EQ(RequestCpuTwin(slot, failing()), nullptr);
    EXPECT_EQ(WaitForTwin(slot, failing), nullptr);
    // The slot is ready for "gone" with no twin, and that counts as the answer for this key.
    // Without it a vanished file would be decoded again at every request.
    EXPECT_EQ(RequestCpuTwin(slot, failing()), nullptr);
    std::lock_guard lock(slot.mutex);
    EXPECT_TRUE(slot.ready);
    EXPECT_EQ(slot.key, "gone");
    EXPECT_EQ(runs.load(), 1);
}

// A 32 x 16 ".kvbx" picture with a beauty and a second pass.
class KvbxTwin : public ::testing::Test {
protected:
    void SetUp() override {
        kvor::KvorWriter writer(32, 16, 8);
        const uint32_t beauty = writer.addLayer("beauty", 4, 1, 0, 1);
        // Four channels of 2-byte half floats for 32 x 16 pixels, 4096 bytes in all.
        std::vector<uint8_t> halves(32 * 16 * 4 * 2);
        for (std::size_t i = 0; i < halves.size() / 2; ++i) {
            // The fourth channel is 1.0 throughout, while the others step from 0 to 0.499 and
            // repeat, so swapped or shifted pixels would show in a comparison.
            const uint16_t h = kvor::kvorFloatToHalf(i % 4 == 3 ? 1.0f : 0.001f * static_cast<float>(i % 500));
            std::memcpy(&halves[i * 2], &h, 2);
        }
        ASSERT_EQ(writer.setLayerPixels(beauty, halves), KvorResult::Ok);
        ASSERT_EQ(writer.writeToFile(path_), KvorResult::Ok);
    }

    // The frame a GPU decode thread would hand out for the picture.
    FrameDataPtr GpuFrame(float scale) {
        // Each call makes a new frame record with a pixel buffer of its own, even for the same
        // path and scale; the test of a frame decoded again depends on that.
        FrameDataPtr frame = MakeFrameData();
        frame->id = FrameID(path_, 3, 0);
        frame->kind = kFrameKindGpuOwnFormat;
        frame->scale = scale;
        frame->pixels = std::make_shared<std::vector<uint8_t>>();
        // One tile and one table, no code-block: enough for the twin, which decodes the file.
        kvor::KvbxGpuJob job;
        job.width = 32;
        job.height = 16;
        job.tile_size = 64;
        job.channels = 4;
        job.levels = 1;
        job.tiles.resize(1);
        job.luts.resize(1);
        // Path, scale and the alpha flag travel inside the blob, which is where the twin's maker
        // finds what to decode.
        WriteKvorGpuBlob(job, path_, 0, true, scale, *frame->pixels);
        return frame;
    }

    // Has to stand before path_, which is built from it; members are initialised in the order of
    // their declaration.
    testsupport::TempDir dir_;
    std::string path_ = (dir_ / "shot.kvbx").string();
};

// Asks until the twin comes (the worker wakes the loop; a test polls).
FrameDataPtr TwinWhenReady(const std::function<FrameDataPtr()>& ask) {
    FrameDataPtr twin;
    // Gives up after about 5 seconds and returns null, which the callers then report as a failure.
    for (int i = 0; i < 1000 && !(twin = ask()); ++i) std::this_thread::sleep_for(5ms);
    return twin;
}

// Needed where no twin will come: a null answer looks the same whether the worker still runs or
// has failed, so this looks at ready and busy themselves.
bool SlotSettled(CpuTwinSlot& slot) {
    for (int i = 0; i < 1000; ++i) {
        {
            std::lock_guard lock(slot.mutex);
            if (slot.ready && !slot.busy) return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

TEST_F(KvbxTwin, TheTwinHoldsThePixelsOfAPlainDecode) {
    KvbxGpuJobFacts facts;
    ASSERT_TRUE(ReadKvbxGpuJob(*GpuFrame(0.5f)->pixels, facts));
    EXPECT_EQ(facts.path, path_);
    EXPECT_FLOAT_EQ(facts.scale, 0.5f);
    EXPECT_TRUE(facts.withAlpha);

    CpuTwinSlot slot("qj-kvor-cpu-twin");
    const FrameDataPtr gpu = GpuFrame(0.5f);
    EXPECT_EQ(KvorGpuCpuTwinOf(gpu, slot), nullptr) << "made in the background";
    const FrameDataPtr twin = TwinWhenReady([&] { return KvorGpuCpuTwinOf(gpu, slot); });
    ASSERT_NE(twin, nullptr);
    std::vector<uint8_t> plain;
    const DecodeResult result = DecodeImage(path_, plain, 0, 0.5f, 16, true, false, nullptr);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(twin->kind, kFrameKindCpuPixels);
    EXPECT_EQ(twin->state, kFrameStateReady);
    // Half of 32 x 16, following the scale of 0.5 in the blob.
    EXPECT_EQ(twin->width, 16);
    EXPECT_EQ(twin->height, 8);
    EXPECT_EQ(twin->gl_type, kGlHalfFloat);
    EXPECT_EQ(twin->id, gpu->id);
    EXPECT_FLOAT_EQ(twin->scale, 0.5f);
    EXPECT_EQ(twin->byte_size, static_cast<int64_t>(plain.size()));
    EXPECT_EQ(*twin->pixels, plain);
}

// A picture the card could decode (HTJ2K tiles of 64): the frame a decode
// thread hands out holds its blob, and the twin of that blob is the plain
// decode of the file.
TEST(KvbxGpuFrame, APreparedPicturesTwinIsItsPlainDecode) {
    testsupport::TempDir dir;
    const std::string path = (dir / "htj2k.kvbx").string();
    // Tiles of 64 cut 150 x 70 into 3 x 2, with the last column 22 wide and the last row 6 high,
    // so partly filled tiles are covered too.
    kvor::KvorWriter writer(150, 70, 64);
    const uint32_t beauty = writer.addLayer("beauty", 4, 1, 0, 4);
    std::vector<uint8_t> halves(150 * 70 * 4 * 2);
    for (std::size_t i = 0; i < halves.size() / 2; ++i) {
        const uint16_t h = kvor::kvorFloatToHalf(i % 4 == 3 ? 1.0f : 0.003f * static_cast<float>(i % 300));
        std::memcpy(&halves[i * 2], &h, 2);
    }
    ASSERT_EQ(writer.setLayerPixels(beauty, halves), KvorResult::Ok);
    ASSERT_EQ(writer.writeToFile(path), KvorResult::Ok);

    FrameDataPtr frame = MakeFrameData();
    frame->id = FrameID(path, 0, 0);
    // Without the card's limits (recorded when its decoder is built) nothing is packed.
    detail::ResetKvbxGpuDecoderForTest();
    EXPECT_FALSE(PackKvbxFrameForGpu(path, 0, 1.0f, true, true, *frame));
    KvorGpuDecoder& decoder = TheKvorGpuDecoder();
    // No real decoder is built here, so the limits are filled in by hand: 128 MiB for a storage
    // block and for a batch, and 8192 for a texture side.
    decoder.max_storage_block.store(uint64_t{128} << 20);
    decoder.max_texture_side.store(8192);
    decoder.batch_cap.store(uint64_t{128} << 20);
    EXPECT_FALSE(PackKvbxFrameForGpu(path, 0, 1.0f, true, false, *frame)) << "the clip's first frame";
    ASSERT_TRUE(PackKvbxFrameForGpu(path, 0, 1.0f, true, true, *frame));
    // The two refused attempts before this were not counted.
    EXPECT_EQ(decoder.frames_prepared.load(), 1u);
    // One less than the picture's width of 150. The attempt gets a new frame, so the one packed
    // above stays as it is for the checks below.
    decoder.max_texture_side.store(149);
    EXPECT_FALSE(PackKvbxFrameForGpu(path, 0, 1.0f, true, true, *MakeFrameData())) << "wider than the card's textures";
    // The decoder is shared by the whole process; without this reset the made-up limits would
    // reach later tests.
    detail::ResetKvbxGpuDecoderForTest();
    EXPECT_EQ(frame->kind, kFrameKindGpuOwnFormat);
    EXPECT_EQ(frame->gl_type, kGlHalfFloat);
    EXPECT_EQ(frame->width, 150);
    EXPECT_EQ(frame->height, 70);
    EXPECT_TRUE(frame->has_alpha);
    EXPECT_EQ(frame->byte_size, static_cast<int64_t>(frame->pixels->size()));
    CpuTwinSlot slot("qj-kvor-cpu-twin");
    const FrameDataPtr twin = TwinWhenReady([&] { return KvorGpuCpuTwinOf(frame, slot); });
    ASSERT_NE(twin, nullptr);
    std::vector<uint8_t> plain;
    ASSERT_TRUE(DecodeImage(path, plain, 0, 1.0f, 16, true, false, nullptr).ok);
    EXPECT_EQ(*twin->pixels, plain);

    FrameDataPtr refused = MakeFrameData();
    EXPECT_FALSE(PackKvbxFrameForGpu((dir / "missing.kvbx").string(), 0, 1.0f, true, true, *refused));
    // A refusal leaves the frame's kind as MakeFrameData set it, so it is not mistaken for a
    // packed one.
    EXPECT_EQ(refused->kind, kFrameKindCpuPixels);
}

TEST_F(KvbxTwin, AFrameDecodedAgainGetsATwinOfItsOwn) {
    CpuTwinSlot slot("qj-kvor-cpu-twin");
    const FrameDataPtr first = GpuFrame(1.0f);
    ASSERT_NE(TwinWhenReady([&] { return KvorGpuCpuTwinOf(first, slot); }), nullptr);
    EXPECT_NE(KvorGpuCpuTwinOf(first, slot), nullptr) << "kept for the same picture";
    // The same frame decoded again is a new picture: its twin is made anew,
    // never the one kept for the earlier record.
    const FrameDataPtr again = GpuFrame(1.0f);
    // Path, frame number and scale are equal to those of the first frame, so the slot has to tell
    // the two records apart by more than these.
    EXPECT_EQ(KvorGpuCpuTwinOf(again, slot), nullptr);
    EXPECT_NE(TwinWhenReady([&] { return KvorGpuCpuTwinOf(again, slot); }), nullptr);
}

TEST_F(KvbxTwin, TheCpuViewsAskThroughTheInstalledSource) {
    EXPECT_EQ(CpuPixelsOfGpuFrame(GpuFrame(1.0f)), nullptr) << "no source installed";
    CpuTwinSlot slot("qj-kvor-cpu-twin");
    // The source is shared by the process and refers to the local slot. It is removed before the
    // first ASSERT, which could leave the test early and let a later caller reach a slot that is
    // gone.
    SetOwnFormatCpuTwinSource([&slot](const FrameDataPtr& frame, bool) { return KvorGpuCpuTwinOf(frame, slot); });
    const FrameDataPtr gpu = GpuFrame(1.0f);
    const FrameDataPtr twin = TwinWhenReady([&] { return CpuPixelsOfGpuFrame(gpu); });
    SetOwnFormatCpuTwinSource({});
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->width, 32);
}

// The technical check and the difference band read pictures on their own
// workers: the process's source makes the twin there, at once, and never
// touches the main thread's slot.
TEST_F(KvbxTwin, AWorkerAskingNowGetsTheTwinMadeOnItsOwnThread) {
    InstallKvorCpuTwinSource();
    const FrameDataPtr gpu = GpuFrame(1.0f);
    FrameDataPtr twin;
    // The join comes at once, so the twin can be read here without a lock. A single request is
    // enough because passing true makes the twin during the call.
    std::thread([&] { twin = CpuPixelsOfGpuFrame(gpu, true); }).join();
    SetOwnFormatCpuTwinSource({});
    ASSERT_NE(twin, nullptr);
    std::vector<uint8_t> plain;
    ASSERT_TRUE(DecodeImage(path_, plain, 0, 1.0f, 16, true, false, nullptr).ok);
    EXPECT_EQ(*twin->pixels, plain);
    EXPECT_EQ(twin->id.frame, 3);
}

TEST_F(KvbxTwin, APictureGoneSinceTheGpuDecodeGivesNoTwin) {
    std::filesystem::remove(path_);
    CpuTwinSlot slot("qj-kvor-cpu-twin");
    // The blob is built from the path alone, so a frame can still be made after the file has been
    // removed.
    const FrameDataPtr gpu = GpuFrame(1.0f);
    EXPECT_EQ(KvorGpuCpuTwinOf(gpu, slot), nullptr);
    // Waits for the failed attempt to end; asked earlier, the next null would only mean that the
    // worker is still running.
    ASSERT_TRUE(SlotSettled(slot));
    EXPECT_EQ(KvorGpuCpuTwinOf(gpu, slot), nullptr);
    std::lock_guard lock(slot.mutex);
    EXPECT_FALSE(slot.busy) << "the same key is not decoded again";
    EXPECT_EQ(slot.twin, nullptr);

    KvbxGpuJobFacts facts;
    EXPECT_FALSE(ReadKvbxGpuJob(std::vector<uint8_t>(64, 0), facts));
    std::vector<uint8_t> cut = *gpu->pixels;
    cut.resize(130);
    EXPECT_FALSE(ReadKvbxGpuJob(cut, facts)) << "the path lies past the end";
}

}  // namespace
