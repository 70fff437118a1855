// Spilling frames to disk and reading them back: only the frame that was
// written, of the asked key and the media file's current version, ever comes
// back; anything else in its place is removed and the frame decoded instead.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "media/cache/disk_cache.h"
#include "media/cache/memory_pool.h"
#include "media/cache/spill_file_format.h"
#include "tests/media/cache/disk_cache_fixture.h"

namespace {

// The cache is a member here, so it is built after the fixture base has set the environment that
// decides its folder. Moving it ahead of that setup would open the store outside the temp folder.
class DiskCacheSpill : public testing::Test, protected disktest::DiskCacheFixture {
protected:
    DiskCache cache{disktest::PlentyOfRoom};
    const FrameID key{"/shots/a.mov", 12, 0};
};

// Follows one frame along the queued path: QueueSpill hands it to the writer, the file appears
// under its final name, and ReadSpillFile rebuilds an equal frame from it.
TEST_F(DiskCacheSpill, AQueuedFrameIsWrittenPrivatelyAndReadsBackWhole) {
    ASSERT_TRUE(cache.FolderIsUsable());
    EXPECT_EQ(std::filesystem::path(cache.Folder()), StoreFolder());
    struct stat folder_info {};
    // lstat does not follow links, so a link standing in for the folder would show its own mode
    // here. The mask 07777 also takes in the set-id and sticky bits.
    ASSERT_EQ(::lstat(cache.Folder().c_str(), &folder_info), 0);
    EXPECT_EQ(folder_info.st_mode & 07777, 0700u);

    const FrameDataPtr evicted = MakeFrame(key, 8, 4, 3, 77);
    evicted->scale = 0.5f;
    cache.QueueSpill(key, evicted);
    ASSERT_TRUE(WaitFor([&] { return cache.WrittenCount() == 1; }));
    // Waited for separately, since a raised written count does not by itself say that the queue's
    // byte count has gone down yet.
    ASSERT_TRUE(WaitFor([&] { return cache.QueuedBytes() == 0; }));

    const std::string path = cache.SpillPathOf(key);
    ASSERT_EQ(StoreNames(), std::vector<std::string>{SpillFileNameOf(key)}) << "no temporary file is left";
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The used size is that of the whole file, header and key included, not just the 8 x 4 x 4 =
    // 128 pixel bytes.
    EXPECT_EQ(cache.UsedBytes(), static_cast<uint64_t>(info.st_size));
    EXPECT_EQ(testsupport::ReadWholeFile(path).find("/shots/a.mov"), kSpillFixedHeaderBytes)
        << "the full key follows the fixed header";

    EXPECT_TRUE(cache.Contains(key));
    EXPECT_TRUE(cache.HasUsableSpill(key, 0.5f, 77));
    // The scale is matched with a tolerance: 0.505 still finds the spill written at 0.5, while 1.0
    // does not. A stamp of 0 skips the version check, which is why it matches a file stamped 77.
    EXPECT_TRUE(cache.HasUsableSpill(key, 0.505f, 0));
    EXPECT_FALSE(cache.HasUsableSpill(key, 1.0f, 0));

    MemoryPool pool;
    const FrameDataPtr frame = MakeFrameData();
    ASSERT_TRUE(cache.ReadSpillFile(key, frame, 0.5f, 77, &pool));
    EXPECT_EQ(frame->width, 8);
    EXPECT_EQ(frame->height, 4);
    EXPECT_EQ(frame->gl_type, kGlUnsignedByte);
    EXPECT_FLOAT_EQ(frame->scale, 0.5f);
    EXPECT_EQ(frame->byte_size, 128);
    EXPECT_EQ(frame->source_signature, 77u);
    EXPECT_FLOAT_EQ(frame->decode_ms, 40.0f);
    EXPECT_TRUE(frame->has_alpha);
    EXPECT_EQ(*frame->pixels, *evicted->pixels);

    // A scale mismatch is a plain miss: the read fails but the file stays, unlike the damaged or
    // outdated files tested further down, which are deleted.
    EXPECT_FALSE(cache.ReadSpillFile(key, frame, 1.0f, 77, &pool)) << "another scale";
    EXPECT_TRUE(std::filesystem::exists(path)) << "a spill of another scale still serves its own";
}

TEST_F(DiskCacheSpill, KeysDifferingOnlyInLayerOrFrameHaveTheirOwnFiles) {
    const FrameID layer2{"/shots/a.mov", 12, 2};
    const FrameID frame13{"/shots/a.mov", 13, 0};
    EXPECT_NE(SpillFileNameOf(key), SpillFileNameOf(layer2));
    EXPECT_NE(SpillFileNameOf(key), SpillFileNameOf(frame13));
    EXPECT_TRUE(IsSpillFileName(SpillFileNameOf(key)));
    // A media path goes into the file name in a form without slashes, so a key such as this one
    // cannot lead out of the store folder.
    EXPECT_EQ(SpillFileNameOf(FrameID("../../etc/passwd", -1, 0)).find('/'), std::string::npos);

    // WriteSpillFile writes on the calling thread, so unlike with QueueSpill there is nothing to
    // wait for.
    ASSERT_TRUE(cache.WriteSpillFile(ItemOf(MakeFrame(key, 2, 2, 1))));
    ASSERT_TRUE(cache.WriteSpillFile(ItemOf(MakeFrame(layer2, 2, 2, 9))));
    const FrameDataPtr frame = MakeFrameData();
    ASSERT_TRUE(cache.ReadSpillFile(layer2, frame, 0.0f, 0, nullptr));
    // The first pixel byte equals the seed, so 9 shows that layer 2's file was read and not the
    // one of layer 0, seeded with 1.
    EXPECT_EQ((*frame->pixels)[0], 9);
    EXPECT_FALSE(cache.Contains(frame13));
}

// Builds one good file, then puts altered contents at the same path and expects both the check and
// the read to refuse them.
TEST_F(DiskCacheSpill, AFileThatCannotServeTheKeyIsRemovedNeverShown) {
    const FrameDataPtr good = MakeFrame(key, 4, 2, 5, 77);
    ASSERT_TRUE(cache.WriteSpillFile(ItemOf(good)));
    const std::string path = cache.SpillPathOf(key);
    const std::string whole = testsupport::ReadWholeFile(path);
    const FrameID other{"/shots/b.mov", 12, 0};
    // A second cache with its own folder writes a frame of the same size, seed and stamp under
    // another key. Placed at this key's path, its bytes form an intact file whose stored key is
    // the one thing that gives it away.
    const std::string other_key_bytes = [&] {
        DiskCache elsewhere((dir / "elsewhere").string(), disktest::PlentyOfRoom);
        elsewhere.WriteSpillFile(ItemOf(MakeFrame(other, 4, 2, 5, 77)));
        return testsupport::ReadWholeFile(elsewhere.SpillPathOf(other));
    }();
    std::string older_form = whole;
    // Just the first four bytes change, so the refusal has to come from them and not from a wrong
    // length.
    std::memcpy(older_form.data(), "QCA2", 4);

    const struct {
        const char* what;
        std::string bytes;
        uint64_t stamp;
    } cases[] = {
        {"torn in the pixels", whole.substr(0, whole.size() - 5), 0},
        {"torn in the key", whole.substr(0, kSpillFixedHeaderBytes + 3), 0},
        {"shorter than any header", "QCA3", 0},
        {"empty", "", 0},
        {"longer than announced", whole + "x", 0},
        {"another key under the same name", other_key_bytes, 0},
        {"an earlier form without a key", older_form, 0},
        {"another version of the media file", whole, 78},
    };
    // The file is written anew for each case because the previous case ends with its removal.
    // Existence is checked after both calls, so the test holds whichever of the two does the
    // removing. Where the stamp is 0 the version check is off and the contents alone must cause
    // the refusal; in the last case the contents are whole and only 78 against the stored 77
    // differs.
    for (const auto& c : cases) {
        testsupport::WriteWholeFile(path, c.bytes);
        const FrameDataPtr frame = MakeFrameData();
        EXPECT_FALSE(cache.HasUsableSpill(key, 1.0f, c.stamp)) << c.what;
        EXPECT_FALSE(cache.ReadSpillFile(key, frame, 1.0f, c.stamp, nullptr)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
    }
}

// Four unsuitable frames are offered first: one held by the GPU, one without a pixel buffer, one
// of zero bytes and a null pointer. A valid frame then follows while the cache is switched off.
TEST_F(DiskCacheSpill, OnlyCpuFramesWithPixelsAreQueued) {
    FrameDataPtr gpu = MakeFrame(key, 4, 2, 1);
    gpu->kind = kFrameKindGpuYuv;
    FrameDataPtr empty = MakeFrame(key, 4, 2, 1);
    empty->pixels.reset();
    FrameDataPtr zero = MakeFrame(key, 4, 2, 1);
    zero->byte_size = 0;
    for (const FrameDataPtr& frame : {gpu, empty, zero, FrameDataPtr()}) cache.QueueSpill(key, frame);
    cache.SetEnabled(false);
    cache.QueueSpill(key, MakeFrame(key, 4, 2, 1));
    EXPECT_EQ(cache.QueuedBytes(), 0u);

    // An empty queue could also mean that the writer had already taken the frames, so the writer
    // is stopped and its counts are checked as well.
    const DiskCacheStopResult stop = cache.StopWriter(1000.0);
    EXPECT_EQ(stop.written_during_drain + stop.dropped, 0u);
    EXPECT_EQ(cache.WrittenCount(), 0u);
    EXPECT_TRUE(StoreNames().empty());
}

TEST_F(DiskCacheSpill, AFullQueueRefusesAndCountsInsteadOfWaiting) {
    // The frame of 128 bytes exceeds the cap of 100 by itself, so it is refused even though the
    // queue is empty, and the result does not depend on how fast the writer is.
    cache.SetQueueCap(100);
    cache.QueueSpill(key, MakeFrame(key, 8, 4, 1));  // 128 bytes
    EXPECT_EQ(cache.RefusedQueueFullCount(), 1u);
    EXPECT_EQ(ReadDiskCacheFigures(cache).spills_skipped_queue_full, 1u);
    EXPECT_EQ(cache.QueuedBytes(), 0u);
}

// Both frames share key and size and differ in their seed, so equal used bytes show that the
// replaced file was subtracted, and the pixels show which write won. The written count goes by
// writes, not files, hence 2.
TEST_F(DiskCacheSpill, ReplacingAFrameLeavesTheNewFileAloneAndCountsItsBytesOnce) {
    ASSERT_TRUE(cache.WriteSpillFile(ItemOf(MakeFrame(key, 4, 2, 1))));
    const uint64_t one = cache.UsedBytes();
    const FrameDataPtr second = MakeFrame(key, 4, 2, 2);
    ASSERT_TRUE(cache.WriteSpillFile(ItemOf(second)));
    EXPECT_EQ(cache.UsedBytes(), one);
    EXPECT_EQ(cache.WrittenCount(), 2u);
    EXPECT_EQ(StoreNames(), std::vector<std::string>{SpillFileNameOf(key)}) << "no temporary file is left";
    const FrameDataPtr frame = MakeFrameData();
    ASSERT_TRUE(cache.ReadSpillFile(key, frame, 0.0f, 0, nullptr));
    EXPECT_EQ(*frame->pixels, *second->pixels) << "the second spill is the one kept";
}

// A spill keeps the larger of 1 GiB and a twentieth of the disk free.
TEST_F(DiskCacheSpill, ASpillNeverTakesTheDiskBelowItsFreeFloor) {
    constexpr uint64_t kGiB = 1ull << 30;
    // A twentieth of 4 GiB is about 0.2 GiB, so 1 GiB is the floor there, and the spare 1 MiB
    // easily holds the 32 pixel bytes and their header. For 100 GiB the floor is 5 GiB: 4 GiB free
    // is refused, 6 GiB is accepted.
    const struct {
        const char* what;
        DiskSpace space;
        bool written;
    } cases[] = {
        {"a small disk keeps 1 GiB", {kGiB + (1u << 20), 4 * kGiB}, true},
        {"a small disk below 1 GiB", {kGiB - 1, 4 * kGiB}, false},
        {"a big disk keeps a twentieth", {4 * kGiB, 100 * kGiB}, false},
        {"a big disk above a twentieth", {6 * kGiB, 100 * kGiB}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DiskCache sized((dir / "sized").string(),
                        [&](const std::string&) { return std::optional<DiskSpace>(c.space); });
        EXPECT_EQ(sized.WriteSpillFile(ItemOf(MakeFrame(key, 4, 2, 1))), c.written);
        EXPECT_EQ(std::filesystem::exists(sized.SpillPathOf(key)), c.written);
        // The cases share one folder. Without this removal the file of the first case would still
        // exist in the second, where none is expected.
        sized.RemoveStoreFiles();
    }
}

}  // namespace
