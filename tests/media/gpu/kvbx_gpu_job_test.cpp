// A ".kvbx" layer made ready for the card's decoder from files the codec
// writes: every tile's code-blocks become jobs inside the byte section, the
// blob built from them passes the card's checks, and layers or codestreams
// the card cannot decode are refused with their codes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "codec/kvor_gpu_job.h"
#include "codec/kvor_half.h"
#include "codec/kvor_writer.h"
#include "media/gpu/kvor_gpu_blob.h"
#include "tests/support/temp_dir.h"

namespace {

// 200 / 64 leaves a fourth column 8 pixels wide and 130 / 64 a third row 2 pixels high, so the
// edge tiles are far smaller than a full one.
constexpr uint32_t kPictureWidth = 200, kPictureHeight = 130,
                   kTile = 64;  // 4 x 3 tiles, the last row and column partial

// Sample i is 0.002 * (7i mod 400) as a half, so the values run from 0 to 0.798 and repeat after
// 400 samples. They vary enough that some code-blocks carry data, which the job test counts on.
std::vector<uint8_t> Halves(uint32_t channels) {
    std::vector<uint8_t> bytes(size_t{kPictureWidth} * kPictureHeight * channels * 2);
    for (size_t i = 0; i < bytes.size() / 2; ++i) {
        const uint16_t h = kvor::kvorFloatToHalf(0.002f * static_cast<float>((i * 7) % 400));
        std::memcpy(&bytes[i * 2], &h, 2);
    }
    return bytes;
}

std::string WritePicture(const testsupport::TempDir& dir, const char* name, uint16_t dataType, uint8_t coder) {
    kvor::KvorWriter writer(kPictureWidth, kPictureHeight, kTile);
    const uint32_t beauty = writer.addLayer("beauty", 3, dataType, 0, coder);
    std::vector<uint8_t> pixels = Halves(3);
    // Type 2 samples take four bytes, not two: the buffer grows from 156,000 to 312,000 bytes so
    // that its size fits the layer. The numbers in it don't matter, since the test that uses it
    // wants the layer refused.
    if (dataType == 2) pixels.resize(pixels.size() * 2, 0);
    EXPECT_EQ(writer.setLayerPixels(beauty, pixels), KvorResult::Ok);
    const std::string path = (dir / name).string();
    EXPECT_EQ(writer.writeToFile(path), KvorResult::Ok);
    return path;
}

TEST(KvbxGpuJob, AnHtj2kLayerBecomesJobsThatPassTheCardsChecks) {
    testsupport::TempDir dir;
    const std::string path = WritePicture(dir, "shot.kvbx", 1, 4);
    kvor::KvbxGpuJob job;
    ASSERT_EQ(kvor::PrepareKvbxGpuJob(path, 5, {}, nullptr, job), 0);
    EXPECT_EQ(job.width, kPictureWidth);
    EXPECT_EQ(job.tile_size, kTile);
    EXPECT_EQ(job.channels, 3u);
    ASSERT_GE(job.levels, 1u);
    ASSERT_EQ(job.tiles.size(), 12u);
    EXPECT_EQ(job.luts.size(), 1u) << "one mapping, one table";
    // A 64-pixel tile: one code-block a sub-band, (3 L + 1) a channel.
    const uint32_t perTile = (3 * job.levels + 1) * 3;
    // Tiles run row by row with their jobs back to back. Tile 5 is at (1, 1), and with 2 levels a
    // tile has (3 * 2 + 1) * 3 = 21 jobs, so its first would be job 105. Partial tiles keep the
    // same count.
    for (uint32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(job.tiles[i].tile_x, i % 4);
        EXPECT_EQ(job.tiles[i].tile_y, i / 4);
        EXPECT_EQ(job.tiles[i].first_job, i * perTile);
        EXPECT_EQ(job.tiles[i].job_count, perTile);
    }
    uint32_t carried = 0;
    for (const kvor::KvorGpuJobRecord& record : job.jobs) {
        // Widened before the addition, so that a 32-bit sum can't wrap round and pass for a small
        // end.
        EXPECT_LE(uint64_t{record.data_offset} + record.length, job.bytes.size());
        // A job may be empty, so the loop alone would pass with no data in any of them; the count
        // rules that out.
        if (record.length != 0) ++carried;
    }
    EXPECT_GT(carried, 0u);
    const kvor::KvorGpuLut& lut = job.luts[0];
    EXPECT_EQ(lut.y_values.size(), kvor::kKvorGpuLutEntries);
    EXPECT_EQ(lut.y_values[0], 0.0f);
    EXPECT_GT(lut.y_values[1000], lut.y_values[10]);
    EXPECT_EQ(lut.step_co, lut.params.base_step * 0.5f);

    std::vector<uint8_t> blob;
    WriteKvorGpuBlob(job, path, 0, false, 1.0f, blob);
    KvorGpuFrameView view;
    std::array<uint8_t, kKvorGpuBlobHeaderBytes> header{};
    std::string named;
    ASSERT_TRUE(ParseKvorGpuBlob(blob.data(), blob.size(), view, header, &named));
    EXPECT_EQ(named, path);
    EXPECT_EQ(view.jobs_count, 12u * perTile);
}

TEST(KvbxGpuJob, LayersAndCodestreamsTheCardCannotDecodeAreRefused) {
    testsupport::TempDir dir;
    kvor::KvbxGpuJob job;
    EXPECT_EQ(kvor::PrepareKvbxGpuJob((dir / "none.kvbx").string(), 0, {}, nullptr, job), 1);
    EXPECT_EQ(kvor::PrepareKvbxGpuJob(WritePicture(dir, "float.kvbx", 2, 4), 0, {}, nullptr, job), 3);
    EXPECT_EQ(kvor::PrepareKvbxGpuJob(WritePicture(dir, "zstd.kvbx", 1, 2), 0, {}, nullptr, job), 4);
    EXPECT_EQ(job.tiles.size(), 0u) << "nothing of a refused layer reaches the job";

    ASSERT_EQ(kvor::PrepareKvbxGpuJob(WritePicture(dir, "shot.kvbx", 1, 4), 0, {}, nullptr, job), 0);
    // The first payload in the byte section, by its header's codestream length.
    uint32_t length = 0;
    std::memcpy(&length, job.bytes.data() + 22, 4);
    const uint64_t size = 56 + length;
    // The used argument is separate from the buffer's size, so a payload can be declared short
    // while the bytes stay in memory.
    const auto parse = [&](std::vector<uint8_t> bytes, uint64_t used) {
        std::vector<kvor::KvorGpuJobRecord> jobs;
        kvor::Htj2kTileParams params;
        const uint8_t code = kvor::ParseHtj2kTileJobs(bytes.data(), used, kTile, kTile, 3, 0, 0, jobs, params);
        if (code != 0) EXPECT_TRUE(jobs.empty());
        return code;
    };
    std::vector<uint8_t> first(job.bytes.begin(), job.bytes.begin() + static_cast<long>(size));
    EXPECT_EQ(parse(first, size), 0);
    EXPECT_EQ(parse(first, 119), 1);
    std::vector<uint8_t> damaged = first;
    damaged[0] = 'X';
    EXPECT_EQ(parse(damaged, size), 2);
    EXPECT_EQ(parse(first, size - 8), 7) << "a codestream longer than the payload";
    // The COD segment asks for LRCP (0) in place of RPCL.
    damaged = first;
    // COD is marker FF 52, a two-byte length, a style byte, then the progression order, hence i +
    // 5. The search starts past the 56-byte header and the two-byte SOC marker, and stops at the
    // first match so that coded data further on stays as it was.
    for (size_t i = 58; i + 6 < damaged.size(); ++i)
        if (damaged[i] == 0xFF && damaged[i + 1] == 0x52) {
            damaged[i + 5] = 0;
            break;
        }
    EXPECT_EQ(parse(damaged, size), 3);
}

}  // namespace
