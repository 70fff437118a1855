// The "KVG1" blob the decode threads hand the card: the writer's canonical
// layout read back whole, and every blob a crafted picture or spill file
// could bring refused before a pass writes outside its buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "media/gpu/kvor_gpu_blob.h"

namespace {

// A 1920 x 1080 picture in 256-pixel tiles (8 x 5), three channels, one
// 64 x 64 code-block per tile and one table.
kvor::KvbxGpuJob PictureJob() {
    kvor::KvbxGpuJob job;
    job.width = 1920;
    job.height = 1080;
    job.tile_size = 256;
    job.channels = 3;
    job.levels = 2;
    job.bytes.assign(100, 0x5A);
    for (uint32_t t = 0; t < 40; ++t) {
        job.tiles.push_back({t % 8, t / 8, t, 1, 0});
        kvor::KvorGpuJobRecord block;
        block.data_offset = t;
        block.length = 60;
        block.size = (64u << 16) | 64u;
        block.tile = t;
        block.out_offset = 64 + (2 * 256 + 128) * 256;  // third plane, row 128, column 64
        block.out_stride = 256;
        job.jobs.push_back(block);
    }
    kvor::KvorGpuLut lut;
    lut.y_values.assign(kvor::kKvorGpuLutEntries, 0.5f);
    lut.chroma_scales.assign(kvor::kKvorGpuLutEntries, 2.0f);
    lut.step_co = 0.25f;
    lut.step_a = 0.0625f;
    job.luts.push_back(lut);
    return job;
}

struct Blob {
    std::vector<uint8_t> bytes;
    template <typename T>
    void Set(uint64_t offset, T value) {
        std::memcpy(bytes.data() + offset, &value, sizeof(T));
    }
    template <typename T>
    T Get(uint64_t offset) const {
        T value;
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
        return value;
    }
    uint64_t Job(int i) const { return Get<uint64_t>(56) + 32 * uint64_t(i); }
    uint64_t Tile(int i) const { return Get<uint64_t>(72) + 20 * uint64_t(i); }
    bool Parses(KvorGpuFrameView* view = nullptr, std::string* path = nullptr) const {
        KvorGpuFrameView local;
        std::array<uint8_t, kKvorGpuBlobHeaderBytes> header{};
        return ParseKvorGpuBlob(bytes.data(), bytes.size(), view ? *view : local, header, path);
    }
};

Blob WrittenBlob(float scale = 1.0f) {
    Blob blob;
    WriteKvorGpuBlob(PictureJob(), "/shots/a.kvbx", 2, true, scale, blob.bytes);
    return blob;
}

TEST(KvorGpuBlob, TheWrittenLayoutReadsBackWhole) {
    Blob blob = WrittenBlob(0.25f);
    blob.bytes.resize(blob.bytes.size() + 48, 0xEE);  // bytes past total_size are ignored
    KvorGpuFrameView view;
    std::string path;
    ASSERT_TRUE(blob.Parses(&view, &path));
    EXPECT_EQ(path, "/shots/a.kvbx");
    EXPECT_EQ(view.width, 1920u);
    EXPECT_EQ(view.tile_size, 256u);
    EXPECT_EQ(view.levels, 2u);
    EXPECT_EQ(view.tiles_count, 40u);
    EXPECT_EQ(view.jobs_count, 40u);
    EXPECT_EQ(view.luts_count, 1u);
    EXPECT_EQ(view.bytes, blob.bytes.data() + 128);
    EXPECT_EQ(view.jobs[39].tile, 39u);
    EXPECT_EQ(view.tiles[9].tile_x, 1u);
    EXPECT_EQ(view.tiles[9].tile_y, 1u);
    float stepA = 0.0f, chroma = 0.0f;
    std::memcpy(&stepA, view.luts + 262148, 4);
    std::memcpy(&chroma, view.luts + 131072 + 4 * 32767, 4);
    EXPECT_EQ(stepA, 0.0625f);
    EXPECT_EQ(chroma, 2.0f);
    // Canonical places: jobs after the bytes rounded to 16, tiles right after the jobs.
    EXPECT_EQ(blob.Get<uint64_t>(56), 240u);
    EXPECT_EQ(blob.Get<uint64_t>(72), 240u + 40 * 32);
    EXPECT_EQ(blob.Get<float>(28), 0.25f);
    EXPECT_EQ(blob.Get<uint32_t>(24), 1u);
    EXPECT_EQ(blob.Get<uint32_t>(32), 2u);
    EXPECT_EQ(blob.Get<uint64_t>(120) % 16, 0u);
    EXPECT_EQ(WrittenBlob(2.0f).Get<float>(28), 1.0f);
}

TEST(KvorGpuBlob, DamagedHeadersAndRecordsAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::function<void(Blob&)> damage;
    } cases[] = {
        {"magic", [](Blob& b) { b.bytes[3] = '2'; }},
        {"total past the buffer", [](Blob& b) { b.Set<uint64_t>(120, b.bytes.size() + 16); }},
        {"byte section too long", [](Blob& b) { b.Set<uint64_t>(48, b.Get<uint64_t>(120)); }},
        {"jobs off 16", [](Blob& b) { b.Set<uint64_t>(56, b.Get<uint64_t>(56) + 4); }},
        {"too many jobs for the room", [](Blob& b) { b.Set<uint64_t>(64, b.Get<uint64_t>(120) / 32); }},
        {"no table", [](Blob& b) { b.Set<uint64_t>(96, 0); }},
        {"path past the end", [](Blob& b) { b.Set<uint64_t>(112, 1u << 20); }},
        {"five channels", [](Blob& b) { b.Set<uint32_t>(16, 5); }},
        {"tile of 1025", [](Blob& b) { b.Set<uint32_t>(12, 1025); }},
        {"width 0", [](Blob& b) { b.Set<uint32_t>(4, 0); }},
        {"17 levels", [](Blob& b) { b.Set<uint32_t>(20, 17); }},
        {"scale 0", [](Blob& b) { b.Set<float>(28, 0.0f); }},
        {"scale above 1", [](Blob& b) { b.Set<float>(28, 1.5f); }},
        {"scale NaN", [nan](Blob& b) { b.Set<float>(28, nan); }},
        {"39 tiles for an 8 x 5 grid", [](Blob& b) { b.Set<uint64_t>(80, 39); }},
        {"tile past the grid", [](Blob& b) { b.Set<uint32_t>(b.Tile(3), 8); }},
        {"tile's jobs past the table", [](Blob& b) { b.Set<uint32_t>(b.Tile(39) + 12, 2); }},
        {"tile's table missing", [](Blob& b) { b.Set<uint32_t>(b.Tile(0) + 16, 1); }},
        {"segment past the bytes", [](Blob& b) { b.Set<uint32_t>(b.Job(5), 41); }},
        {"segment wrapping u32", [](Blob& b) { b.Set<uint32_t>(b.Job(5), 0xFFFFFFF0u); }},
        {"job's tile missing", [](Blob& b) { b.Set<uint32_t>(b.Job(5) + 12, 40); }},
        // The code-block's rectangle: what the passes would write.
        {"code-block 66 wide", [](Blob& b) { b.Set<uint32_t>(b.Job(1) + 8, (64u << 16) | 66u); }},
        {"code-block of odd height", [](Blob& b) { b.Set<uint32_t>(b.Job(1) + 8, (31u << 16) | 32u); }},
        {"code-block of no width", [](Blob& b) { b.Set<uint32_t>(b.Job(1) + 8, 64u << 16); }},
        {"columns past the tile's side", [](Blob& b) { b.Set<uint32_t>(b.Job(1) + 16, 200); }},
        {"rows across two planes", [](Blob& b) { b.Set<uint32_t>(b.Job(1) + 16, 224 * 256); }},
        {"past the last plane", [](Blob& b) { b.Set<uint32_t>(b.Job(1) + 16, (3 * 256 - 32) * 256); }},
        {"beyond every plane", [](Blob& b) { b.Set<uint32_t>(b.Job(1) + 16, 0xFFFFFF00u); }},
        {"stride not the tile side", [](Blob& b) { b.Set<uint32_t>(b.Job(1) + 20, 4096); }},
    };
    for (const auto& c : cases) {
        Blob blob = WrittenBlob();
        c.damage(blob);
        KvorGpuFrameView view;
        view.width = 7;
        std::string path = "kept";
        EXPECT_FALSE(blob.Parses(&view, &path)) << c.what;
        EXPECT_EQ(view.width, 7u) << c.what;  // nothing of a refused blob is handed out
        EXPECT_EQ(path, "kept") << c.what;
    }
}

TEST(KvorGpuBlob, EdgesOfTheChecks) {
    Blob blob = WrittenBlob();
    // The last rows of the last plane, flush with the tile's right side, pass.
    blob.Set<uint32_t>(blob.Job(2) + 16, 192 + (3 * 256 - 64) * 256);
    // An empty code-block passes wherever its offset is inside the bytes.
    blob.Set<uint32_t>(blob.Job(3), 100);
    blob.Set<uint32_t>(blob.Job(3) + 4, 0);
    EXPECT_TRUE(blob.Parses());

    // Exactly a header is refused, yet the header is copied once the size allows.
    std::vector<uint8_t> bare(blob.bytes.begin(), blob.bytes.begin() + 128);
    KvorGpuFrameView view;
    std::array<uint8_t, kKvorGpuBlobHeaderBytes> header{};
    EXPECT_FALSE(ParseKvorGpuBlob(bare.data(), bare.size(), view, header));
    EXPECT_EQ(header[0], 'K');
    EXPECT_FALSE(ParseKvorGpuBlob(nullptr, 4096, view, header));

    // The same bytes one byte off a 16-byte boundary are refused.
    std::vector<uint8_t> shifted(blob.bytes.size() + 16);
    std::memcpy(shifted.data() + 1, blob.bytes.data(), blob.bytes.size());
    EXPECT_FALSE(ParseKvorGpuBlob(shifted.data() + 1, blob.bytes.size(), view, header));
}

}  // namespace
