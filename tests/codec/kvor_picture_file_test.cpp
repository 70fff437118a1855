// Pictures of our own format written by the writer and opened by the reader:
// every lossless coder reads back bit for bit, and damaged or hostile files
// are refused with the format's result, never read outside their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "codec/kvor_attribute_list.h"
#include "codec/kvor_half.h"
#include "codec/kvor_reader.h"
#include "codec/kvor_tiles.h"
#include "codec/kvor_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using kvor::KvorReader;
using kvor::KvorWriter;

// Makes repeatable pixels, writes them with KvorWriter to a temporary file, opens it with
// KvorReader and compares what comes back. Expected values come from the writer: its pixels,
// halved for smaller levels, or its reconstruction where a coder loses detail. HostileFile keeps
// one valid picture in memory, and its tests spoil parts of it and reopen the bytes through a
// memory file. Other tests cover payload sharing, refused writes, attribute blocks and prediction
// from a reference. Layers and their pixels must be set before writeToFile, and a reader must open
// a file before it is read.
std::vector<uint8_t> Pattern(size_t bytes, uint32_t seed) {
    std::vector<uint8_t> out(bytes);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < bytes; ++i) {
        // Unsigned arithmetic wraps, so a seed gives the same bytes on each run. Two high bits of
        // the state add 0 to 3 to a ramp that rises by one every 7 bytes and starts again from 0
        // after 1792.
        state = state * 1664525u + 1013904223u;
        // Smooth ramps with noise in the low bits, like real pictures.
        out[i] = static_cast<uint8_t>((i / 7) + ((state >> 28) & 3));
    }
    return out;
}

// Half samples: finite values only, so averaging in mips stays meaningful.
std::vector<uint8_t> HalfPattern(size_t samples, uint32_t seed) {
    std::vector<uint8_t> out(samples * 2);
    for (size_t i = 0; i < samples; ++i) {
        // The remainder keeps values from 0 to 3.996. With seed 0, sample 30 gives 1110 % 1000 =
        // 110, and 110 / 250 = 0.44.
        const uint16_t h = kvor::kvorFloatToHalf(static_cast<float>((i * 37 + seed) % 1000) / 250.0f);
        kvor::StoreLe(&out[i * 2], h);
    }
    return out;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened yields an empty vector rather than an error, so callers check
    // the write before reading.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The tables below fill these in order: {4, 1, 0, 2} is four channels of data type 1 (half), kind
// 0, coder 2.
struct LayerCase {
    uint16_t channels;
    uint16_t dataType;
    int16_t kind;
    uint8_t coder;
};

// A writer whose layers hold deterministic pixels.
KvorWriter MakeWriter(uint32_t width, uint32_t height, uint16_t tile, uint16_t mips,
                      const std::vector<LayerCase>& layers) {
    KvorWriter writer(width, height, tile);
    writer.mip_count = mips;
    writer.alignment = 64;
    for (size_t i = 0; i < layers.size(); ++i) {
        const LayerCase& layer = layers[i];
        const uint32_t index =
            writer.addLayer("layer" + std::to_string(i), layer.channels, layer.dataType, layer.kind, layer.coder);
        // The first factor is widened to size_t so that the whole product is computed in that type
        // and not in 32 bits.
        const size_t samples = size_t{width} * height * layer.channels;
        // Type 1 takes HalfPattern because arbitrary bytes could spell a half that is infinite or
        // not a number. The layer index is the seed, so layers of the same shape get different
        // pixels. EXPECT is used since ASSERT returns without a value and cannot stand in a
        // function that returns a writer.
        EXPECT_EQ(writer.setLayerPixels(
                      index, layer.dataType == 1
                                 ? HalfPattern(samples, static_cast<uint32_t>(i))
                                 : Pattern(samples * kvor::bytesPerSample(layer.dataType), static_cast<uint32_t>(i))),
                  KvorResult::Ok);
    }
    return writer;
}

TEST(KvorPictureFile, LosslessCodersReadBackBitForBitAtEveryLevel) {
    struct Case {
        uint32_t width, height;
        uint16_t tile, mips;
        LayerCase layer;
    };
    const std::vector<Case> cases = {
        {37, 21, 16, 3, {4, 1, 0, 0}},  // raw half RGBA, edge tiles
        {37, 21, 16, 3, {3, 2, 0, 1}},  // zstd with shuffle, float
        {37, 21, 16, 3, {4, 1, 0, 2}},  // lossless planar, half
        {64, 64, 8, 4, {1, 4, 0, 2}},   // planar, one 16-bit channel
        {5, 3, 4, 2, {2, 3, 3, 1}},     // identifiers, point sampled
        {1, 1, 4, 3, {1, 2, 0, 0}},     // one pixel in a 4x4 tile
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " coder " << int(c.layer.coder) << " type "
                                        << c.layer.dataType);
        KvorWriter writer = MakeWriter(c.width, c.height, c.tile, c.mips, {c.layer});
        const auto path = (dir / "picture.kvbx").string();
        ASSERT_EQ(writer.writeToFile(path), KvorResult::Ok);

        KvorReader reader;
        ASSERT_EQ(reader.openFile(path), KvorResult::Ok);
        const kvor::KvbxLayerRecord& record = writer.layers[0].record;
        // The expectation starts as the writer's own level 0 and is then halved step by step, each
        // level from the one before it, never straight from level 0.
        std::vector<uint8_t> expected = writer.layers[0].pixels;
        uint32_t w = c.width, h = c.height;
        for (uint32_t mip = 0; mip < c.mips; ++mip) {
            if (mip > 0) {
                // Halving takes the size of the source image, so it must run before w and h are
                // reduced.
                expected = kvor::halveImage(expected, w, h, record.data_type, record.channels, record.kind);
                // Odd sides round down and stop at 1: 37 goes to 18 and then 9, while the
                // one-pixel picture stays 1 wide at all three levels.
                w = std::max<uint32_t>(w >> 1, 1);
                h = std::max<uint32_t>(h >> 1, 1);
            }
            // The 0xEE filling makes bytes that the reader fails to write show up as a mismatch,
            // where zeros could pass for real samples.
            std::vector<uint8_t> decoded(reader.layerByteSize(record, mip), 0xEE);
            ASSERT_EQ(reader.readAov(0, mip, decoded), KvorResult::Ok) << "mip " << mip;
            EXPECT_EQ(decoded, expected) << "mip " << mip;
        }
        // The same level read as Morton tiles holds the same samples.
        const uint32_t across = kvor::TilesAlong(c.width, c.tile);
        const uint32_t down = kvor::TilesAlong(c.height, c.tile);
        // Tiled output holds whole tiles, padding included. For 37x21 with tile 16 that is 3 x 2
        // tiles of 256 pixels, and at 8 bytes a pixel 12288 bytes, more than the picture itself
        // needs.
        std::vector<uint8_t> tiled(size_t{across} * down * c.tile * c.tile * record.PixelBytes());
        // The last argument, false, asks for tiles in Morton order in place of rows.
        ASSERT_EQ(reader.readAov(0, 0, tiled, false), KvorResult::Ok);
        std::vector<uint8_t> row_major(size_t{c.tile} * c.tile * record.PixelBytes());
        kvor::kvorMortonUnswizzle(tiled.data(), row_major.data(), c.tile, c.tile, record.PixelBytes());
        // Only the top row of the first tile is compared, as it is the one stretch that lies at
        // the start of both layouts. The smaller of tile and width leaves out padding: a picture
        // one pixel wide in a 4x4 tile has a single real pixel there.
        EXPECT_TRUE(std::equal(row_major.begin(),
                               row_major.begin() + std::min(c.tile, uint16_t(c.width)) * record.PixelBytes(),
                               writer.layers[0].pixels.begin()));
    }
}

TEST(KvorPictureFile, IdenticalLayersShareTheirPayloadsAndOneContentId) {
    testsupport::TempDir dir;
    KvorWriter writer = MakeWriter(40, 40, 16, 2, {{4, 1, 0, 1}, {4, 1, 0, 1}, {4, 1, 0, 1}});
    // MakeWriter seeds layers differently, so the twin has to be made by hand; layer 2 keeps its
    // own pixels and must not be matched.
    writer.layers[1].pixels = writer.layers[0].pixels;
    const auto path = (dir / "shared.kvbx").string();
    ASSERT_EQ(writer.writeToFile(path), KvorResult::Ok);
    // A side of 40 needs 3 tiles of 16, so level 0 has 9 chunks; level 1 has a side of 20, which
    // needs 2, so 4 chunks.
    EXPECT_EQ(writer.shared_chunks, 9u + 4u);  // every chunk of layer 1, at both levels
    KvorReader reader;
    ASSERT_EQ(reader.openFile(path), KvorResult::Ok);
    EXPECT_EQ(reader.contentIdOf(1, 0), reader.contentIdOf(0, 0));
    EXPECT_EQ(reader.contentIdOf(1, 1), reader.contentIdOf(0, 1));
    EXPECT_NE(reader.contentIdOf(2, 0), reader.contentIdOf(0, 0));
    std::vector<uint8_t> decoded(reader.layerByteSizeFull(reader.layers[1]));
    // Sharing must not be visible to a caller: layer 1 reads back complete although its payloads
    // were stored for layer 0.
    ASSERT_EQ(reader.readAov(1, 0, decoded), KvorResult::Ok);
    EXPECT_EQ(decoded, writer.layers[0].pixels);
}

// 4096 layers of two contents: each layer finds its twin among the earlier
// ones without comparing itself with every one of them.
TEST(KvorPictureFile, ManyLayersFindTheirTwinsAtOpen) {
    testsupport::TempDir dir;
    KvorWriter writer(4, 4, 4);
    writer.alignment = 64;
    for (uint32_t i = 0; i < 4096; ++i) {
        writer.addLayer("l" + std::to_string(i), 1, 4, 0, 1);
        // A 4x4 layer with one 16-bit channel is 32 bytes and fills exactly one tile. Seeds 0 and
        // 1 alternate, which gives the two contents.
        ASSERT_EQ(writer.setLayerPixels(i, Pattern(32, i % 2)), KvorResult::Ok);
    }
    const auto path = (dir / "many.kvbx").string();
    ASSERT_EQ(writer.writeToFile(path), KvorResult::Ok);
    // The first two layers store a payload each, and the other 4096 - 2 = 4094 reuse one of them.
    EXPECT_EQ(writer.shared_chunks, 4094u);
    KvorReader reader;
    ASSERT_EQ(reader.openFile(path), KvorResult::Ok);
    // The content id is the index of the first layer with that content, so even layers answer 0
    // and odd ones 1.
    for (uint32_t i = 0; i < 4096; ++i) ASSERT_EQ(reader.contentIdOf(i, 0), i % 2) << i;
}

TEST(KvorPictureFile, WriterRefusesWhatTheReaderWouldRefuseAndLeavesTheTargetAlone) {
    testsupport::TempDir dir;
    const auto path = dir / "kept.kvbx";
    // The old content is plain text, so a single changed byte in the target would show after a
    // refused write.
    testsupport::WriteWholeFile(path, "previous picture");
    struct Case {
        const char* what;
        std::function<void(KvorWriter&)> spoil;
        KvorResult expected;
    };
    const std::vector<Case> cases = {
        {"4097 layers",
         [](KvorWriter& w) {
             // The writer starts with one layer, so 4096 copies of it make 4097, the same count
             // that the reader refuses in a header.
             for (int i = 0; i < 4096; ++i) w.layers.push_back(w.layers[0]);
         },
         KvorResult::InvalidArgument},
        {"tile 8192", [](KvorWriter& w) { w.tile_size = 8192; }, KvorResult::InvalidArgument},
        {"tile 12", [](KvorWriter& w) { w.tile_size = 12; }, KvorResult::InvalidArgument},
        {"no mip", [](KvorWriter& w) { w.mip_count = 0; }, KvorResult::InvalidArgument},
        {"17 mips", [](KvorWriter& w) { w.mip_count = 17; }, KvorResult::InvalidArgument},
        {"side 65537", [](KvorWriter& w) { w.width = 65537; }, KvorResult::InvalidArgument},
        {"five channels", [](KvorWriter& w) { w.layers[0].record.channels = 5; }, KvorResult::InvalidArgument},
        {"no pixels", [](KvorWriter& w) { w.layers[0].pixels.clear(); }, KvorResult::InvalidArgument},
        {"unknown coder", [](KvorWriter& w) { w.layers[0].record.requested_coder = 9; }, KvorResult::InvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh writer, so that one spoilt field is the only cause of the
        // refusal.
        KvorWriter writer = MakeWriter(8, 8, 4, 1, {{1, 2, 0, 1}});
        c.spoil(writer);
        EXPECT_EQ(writer.writeToFile(path.string()), c.expected);
        EXPECT_EQ(testsupport::ReadWholeFile(path), "previous picture");
        // Neither the target nor a temporary file beside it may remain changed or left over from a
        // refused write.
        EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    }
    // A picture that is written replaces the old file whole.
    KvorWriter writer = MakeWriter(8, 8, 4, 1, {{1, 2, 0, 1}});
    ASSERT_EQ(writer.writeToFile(path.string()), KvorResult::Ok);
    KvorReader reader;
    EXPECT_EQ(reader.openFile(path.string()), KvorResult::Ok);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

// A small valid picture and the offsets of its parts, to spoil in place.
class HostileFile : public ::testing::Test {
public:
    // Runs before each test of the fixture; a failed ASSERT here keeps the test body from running
    // on missing bytes.
    void SetUp() override {
        KvorWriter writer = MakeWriter(10, 6, 4, 2, {{2, 2, 0, 1}, {1, 4, 0, 0}});  // zstd float, raw 16-bit
        writer.attributes.setString("note", "hello");
        const auto path = (dir_ / "valid.kvbx").string();
        ASSERT_EQ(writer.writeToFile(path), KvorResult::Ok);
        bytes_ = ReadFile(path);
        // Decoded once from the valid bytes, so Entry and Layer still find the tables after a test
        // has damaged the header itself.
        header_ = kvor::KvbxHeader::decode(bytes_.data());
    }

    void TearDown() override {
        if (memory_file_ >= 0) ::close(memory_file_);
    }

    // The reader opens files: the bytes are handed to it as an in-memory file.
    KvorResult OpenBytes(KvorReader& reader, const std::vector<uint8_t>& bytes) {
        // The memory file is created at the first call and reused. It is cut to length 0 before
        // each write, or a short input would keep the tail of a longer one before it. Since the
        // calls share this file, a reader opened by an earlier call has its file changed beneath
        // it.
        if (memory_file_ < 0) memory_file_ = ::memfd_create("kvbx", MFD_CLOEXEC);
        if (memory_file_ < 0 || ::ftruncate(memory_file_, 0) != 0) return KvorResult::IoError;
        // Empty input skips the write and leaves an empty file, which is a case of its own for the
        // reader; a partial write counts as an error.
        if (!bytes.empty() &&
            ::pwrite(memory_file_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            return KvorResult::IoError;
        // Opening this path reaches the same memory file through the descriptor, so no bytes go to
        // disk.
        return reader.openFile("/proc/self/fd/" + std::to_string(memory_file_));
    }

    KvorResult Open(const std::vector<uint8_t>& bytes) {
        KvorReader reader;
        return OpenBytes(reader, bytes);
    }

    // Index entries are 32 bytes and layer records 64. The pointers lead into bytes_, so fetch
    // them again after bytes_ is assigned.
    uint8_t* Entry(uint32_t i) { return &bytes_[header_.chunk_index_offset + 32 * i]; }
    uint8_t* Layer(uint32_t i) { return &bytes_[header_.layer_table_offset + 64 * i]; }

    testsupport::TempDir dir_;
    std::vector<uint8_t> bytes_;
    kvor::KvbxHeader header_;
    // A value of -1 means that no memory file exists yet, and TearDown then has nothing to close.
    int memory_file_ = -1;
};

TEST_F(HostileFile, DamagedHeadersAndTablesAreRefusedWithTheirResult) {
    // The untouched picture must open first; otherwise the refusals below would prove nothing
    // about the spoilt fields.
    ASSERT_EQ(Open(bytes_), KvorResult::Ok);
    struct Case {
        const char* what;
        // A case receives the fixture as well as the bytes: header fields are written at fixed
        // offsets, while table fields are found through Entry and Layer.
        std::function<void(HostileFile&, std::vector<uint8_t>&)> spoil;
        KvorResult expected;
    };
    using F = HostileFile;
    const std::vector<Case> cases = {
        {"bad magic", [](F&, auto& b) { b[0] = 'X'; }, KvorResult::BadMagic},
        {"version 2", [](F&, auto& b) { kvor::StoreLe<uint16_t>(&b[4], 2); }, KvorResult::BadVersion},
        {"version high half ignored", [](F&, auto& b) { kvor::StoreLe<uint16_t>(&b[6], 7); }, KvorResult::Ok},
        {"header size", [](F&, auto& b) { kvor::StoreLe<uint32_t>(&b[8], 64); }, KvorResult::CorruptHeader},
        {"width 0", [](F&, auto& b) { kvor::StoreLe<uint32_t>(&b[16], 0); }, KvorResult::CorruptHeader},
        {"height 65537", [](F&, auto& b) { kvor::StoreLe<uint32_t>(&b[20], 65537); }, KvorResult::CorruptHeader},
        {"huge sides", [](F&, auto& b) { kvor::StoreLe<uint32_t>(&b[16], 0xFFFFFFFF); }, KvorResult::CorruptHeader},
        {"tile 3",
         [](F&, auto& b) {
             // Both tile sides are set to 3, so the picture is still square and the refusal must
             // come from the size itself.
             kvor::StoreLe<uint16_t>(&b[24], 3);
             kvor::StoreLe<uint16_t>(&b[26], 3);
         },
         KvorResult::CorruptHeader},
        {"tile not square", [](F&, auto& b) { kvor::StoreLe<uint16_t>(&b[26], 8); }, KvorResult::CorruptHeader},
        {"4097 layers", [](F&, auto& b) { kvor::StoreLe<uint16_t>(&b[28], 4097); }, KvorResult::CorruptHeader},
        {"no mip", [](F&, auto& b) { kvor::StoreLe<uint16_t>(&b[30], 0); }, KvorResult::CorruptHeader},
        {"17 mips", [](F&, auto& b) { kvor::StoreLe<uint16_t>(&b[30], 17); }, KvorResult::CorruptHeader},
        {"chunk count past the file", [](F&, auto& b) { kvor::StoreLe<uint32_t>(&b[48], 0x7FFFFFFF); },
         KvorResult::CorruptHeader},
        {"layer table wraps", [](F&, auto& b) { kvor::StoreLe<uint64_t>(&b[32], ~uint64_t{0} - 8); },
         KvorResult::CorruptHeader},
        {"index inside the header", [](F&, auto& b) { kvor::StoreLe<uint64_t>(&b[40], 64); },
         KvorResult::CorruptHeader},
        {"camera block past the end",
         [](F&, auto& b) {
             // The flag is set along with the offset, so the header announces a camera block that
             // starts 8 bytes before the end of the file.
             b[12] |= 0x4;
             kvor::StoreLe<uint64_t>(&b[56], b.size() - 8);
         },
         KvorResult::CorruptHeader},
        {"attribute block past the end", [](F&, auto& b) { kvor::StoreLe<uint32_t>(&b[72], 0xFFFFFFF0u); },
         KvorResult::CorruptHeader},
        {"five channels", [](F& f, auto&) { kvor::StoreLe<uint16_t>(f.Layer(0) + 36, 5); }, KvorResult::CorruptHeader},
        {"data type 6", [](F& f, auto&) { kvor::StoreLe<uint16_t>(f.Layer(0) + 38, 6); }, KvorResult::CorruptHeader},
        {"layer identifier twice", [](F& f, auto&) { kvor::StoreLe<uint32_t>(f.Layer(1) + 32, 0); },
         KvorResult::CorruptHeader},
        {"chunk of an unknown layer", [](F& f, auto&) { kvor::StoreLe<uint32_t>(f.Entry(0), 99); },
         KvorResult::CorruptHeader},
        {"second entry for one tile", [](F& f, auto&) { std::memcpy(f.Entry(1), f.Entry(0), 32); },
         KvorResult::CorruptHeader},
        {"tile outside its level", [](F& f, auto&) { kvor::StoreLe<uint16_t>(f.Entry(0) + 6, 3); },
         KvorResult::CorruptHeader},
        {"coder 6", [](F& f, auto&) { f.Entry(0)[10] = 6; }, KvorResult::CorruptHeader},
        {"flagged zstd chunk", [](F& f, auto&) { f.Entry(0)[11] = 1; }, KvorResult::CorruptHeader},
        {"payload past the end", [](F& f, auto& b) { kvor::StoreLe<uint64_t>(f.Entry(0) + 16, b.size() - 4); },
         KvorResult::CorruptHeader},
        {"empty payload", [](F& f, auto&) { kvor::StoreLe<uint32_t>(f.Entry(0) + 24, 0); }, KvorResult::CorruptHeader},
        {"wrong tile size", [](F& f, auto&) { kvor::StoreLe<uint32_t>(f.Entry(0) + 28, 0x10000000); },
         KvorResult::CorruptHeader},
    };
    const std::vector<uint8_t> valid = bytes_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the valid picture before each case so that damage does not add up. The case
        // then writes into bytes_ itself, because Entry and Layer point there and not into a copy.
        bytes_ = valid;
        c.spoil(*this, bytes_);
        EXPECT_EQ(Open(bytes_), c.expected);
    }
    // A raw chunk whose payload is not a whole tile: the entries of layer 1 follow layer 0's 6 + 2.
    bytes_ = valid;
    // Entry 8 is the first of layer 1. Its raw tile is 4 x 4 samples of 2 bytes, 32 in all, so 31
    // is one byte short.
    kvor::StoreLe<uint32_t>(Entry(8) + 24, 31);
    EXPECT_EQ(Open(bytes_), KvorResult::CorruptHeader);
}

TEST_F(HostileFile, EveryTruncationIsRefusedOrReadsWithinItsBytes) {
    // Tries each length from 0 up to one byte less than the whole file, so cuts fall inside the
    // header, the tables and the payloads alike.
    for (size_t length = 0; length < bytes_.size(); ++length) {
        const std::vector<uint8_t> prefix(bytes_.begin(), bytes_.begin() + length);
        KvorReader reader;
        if (OpenBytes(reader, prefix) != KvorResult::Ok) continue;  // refused: fine
        // The buffer is sized from the opened picture. Either result of the read is accepted,
        // since what matters is that it returns.
        std::vector<uint8_t> out(reader.layerByteSizeFull(reader.layers[0]));
        (void)reader.readAov(0, 0, out);
    }
    KvorReader reader;
    const std::vector<uint8_t> tooShort(bytes_.begin(), bytes_.begin() + 127);
    // A file that is too short is told apart from one that cannot be opened: the first is
    // CorruptHeader, the second IoError.
    EXPECT_EQ(OpenBytes(reader, tooShort), KvorResult::CorruptHeader);
    EXPECT_EQ(reader.openFile((dir_ / "missing.kvbx").string()), KvorResult::IoError);
}

TEST_F(HostileFile, ChunksThatLieAboutTheirContentFailToDecode) {
    KvorReader reader;
    // A zstd frame declaring another size than the tile's.
    std::vector<uint8_t> frame;
    // The frame is well formed but unpacks to 16 bytes, while a 4x4 tile of two float channels
    // needs 4 x 4 x 8 = 128.
    ASSERT_EQ(kvor::compressChunk(1, std::vector<uint8_t>(16, 7), frame, 2, 1, 0, 0, 90, 3, 0), KvorResult::Ok);
    const uint64_t offset = kvor::LoadLe<uint64_t>(Entry(0) + 16);
    const uint32_t size = kvor::LoadLe<uint32_t>(Entry(0) + 24);
    // The frame is laid over the old payload without moving anything, so it must fit in the stored
    // size; the entry keeps its old size, and old bytes may follow the frame.
    ASSERT_LE(frame.size(), size);
    std::copy(frame.begin(), frame.end(), bytes_.begin() + offset);
    // Opening still succeeds, so the wrong content is reported only when the tile is decoded.
    ASSERT_EQ(OpenBytes(reader, bytes_), KvorResult::Ok);
    std::vector<uint8_t> out(reader.layerByteSizeFull(reader.layers[0]));
    EXPECT_EQ(reader.readAov(0, 0, out), KvorResult::DecompressFailed);
    // Coders this build does not hold answer "cannot decode".
    Entry(0)[10] = 3;
    // Coder number 3 passes the checks at opening, unlike 6 in the table above, but the payload
    // beneath it is still the zstd frame, and decoding fails.
    ASSERT_EQ(OpenBytes(reader, bytes_), KvorResult::Ok);
    EXPECT_EQ(reader.readAov(0, 0, out), KvorResult::DecompressFailed);
}

TEST(KvorAttributes, RoundTripAndDamagedBlocks) {
    kvor::KvorAttributes attributes;
    attributes.setInt("count", -5);
    attributes.setFloat("gain", 1.5f);
    attributes.setDouble("time", 2.25);
    attributes.setString("space", "ACEScg");
    attributes.setVec2("offset", 0.5f, -0.25f);
    attributes.setMatrix("matrix", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    attributes.setInt("space", 3);  // replaces the text in place
    std::vector<uint8_t> block;
    attributes.serialize(block);
    kvor::KvorAttributes parsed;
    ASSERT_EQ(parsed.parse(block.data(), block.size()), KvorResult::Ok);
    // Comparing the entries checks names, types and values at once, including "space", which now
    // holds a number.
    EXPECT_EQ(parsed.entries(), attributes.entries());
    EXPECT_EQ(parsed.getInt("space"), 3);
    EXPECT_FALSE(parsed.getString("space"));
    EXPECT_EQ(parsed.getNumber("gain"), 1.5);
    // Typed getters do not convert: "time" is a double, so asking for a float finds nothing,
    // whereas getNumber accepts the float "gain".
    EXPECT_FALSE(parsed.getFloat("time"));

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        KvorResult result;
        // Number of entries that remain after parsing, whether or not the parse succeeded.
        size_t kept;
    };
    const std::vector<Case> cases = {
        {"15 bytes", [](auto& b) { b.resize(15); }, KvorResult::CorruptHeader, 0},
        // 16 x 0x10000000 wraps to 0 in 32 bits.
        {"count that wraps", [](auto& b) { kvor::StoreLe<uint32_t>(&b[0], 0x10000000); }, KvorResult::CorruptHeader, 0},
        {"names size that wraps", [](auto& b) { kvor::StoreLe<uint32_t>(&b[4], 0xFFFFFFF0u); },
         KvorResult::CorruptHeader, 0},
        {"second name out of range", [](auto& b) { kvor::StoreLe<uint32_t>(&b[16 + 16 + 4], 0xFFFF); }, KvorResult::Ok,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> spoilt = block;
        c.spoil(spoilt);
        // The same object is parsed into each time, so a refused block must also clear what was
        // there: it holds six entries before the first case. A bad second name is no refusal, but
        // parsing ends there, and the four good entries after it are dropped too.
        EXPECT_EQ(parsed.parse(spoilt.data(), spoilt.size()), c.result);
        EXPECT_EQ(parsed.entries().size(), c.kept);
    }

    // A text whose zero byte is missing at the end of the block is skipped,
    // and so is a name that runs to the end of its area.
    kvor::KvorAttributes tail;
    tail.setInt("first", 1);
    tail.setString("last", "abc");
    tail.serialize(block);
    std::vector<uint8_t> cut(block.begin(), block.end() - 1);
    // The size at offset 8 is lowered along with the removed byte, so the block still agrees with
    // its own length and the damage is confined to the last text.
    kvor::StoreLe<uint32_t>(&cut[8], kvor::LoadLe<uint32_t>(&cut[8]) - 1);
    ASSERT_EQ(parsed.parse(cut.data(), cut.size()), KvorResult::Ok);
    ASSERT_EQ(parsed.entries().size(), 1u);
    EXPECT_EQ(parsed.getInt("first"), 1);
}

}  // namespace

namespace {

// Smooth positive half samples, like a render: lossy coders keep them close.
std::vector<uint8_t> SmoothHalves(uint32_t width, uint32_t height, uint16_t channels, float shift) {
    std::vector<uint8_t> out(size_t{width} * height * channels * 2);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint16_t c = 0; c < channels; ++c) {
                // Sine and cosine stay within -1 and 1, so values lie between 0.1 and 0.9. The
                // channel number offsets the phase, so channels differ, and shift slides the
                // pattern along x.
                const float value = 0.5f + 0.4f * std::sin((x + shift) * 0.07f + c) * std::cos(y * 0.05f);
                kvor::StoreLe(&out[((size_t{y} * width + x) * channels + c) * 2], kvor::kvorFloatToHalf(value));
            }
    return out;
}

float LargestHalfDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    float largest = 0.0f;
    // Steps through two-byte samples up to the shorter length, so the index never passes the end
    // of either vector; an empty input gives 0.
    for (size_t i = 0; i + 1 < std::min(a.size(), b.size()); i += 2)
        largest = std::max(largest, std::fabs(kvor::kvorHalfToFloat(kvor::LoadLe<uint16_t>(&a[i])) -
                                              kvor::kvorHalfToFloat(kvor::LoadLe<uint16_t>(&b[i]))));
    return largest;
}

TEST(KvorPictureFile, LossyCodersReadBackCloseAndHtj2kAsTheWriterReconstructedIt) {
    testsupport::TempDir dir;
    struct Case {
        uint8_t coder;
        uint16_t channels;
        float tolerance;
    };
    // Tolerances are absolute sample values: against a pattern spanning about 0.8, 0.05 is roughly
    // a sixteenth of the range, and coder 5 is allowed twice that.
    for (const Case& c : {Case{3, 3, 0.05f}, Case{4, 3, 0.05f}, Case{5, 3, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << "coder " << int(c.coder));
        KvorWriter writer(100, 60, 32);
        writer.mip_count = 2;
        const uint32_t index = writer.addLayer("beauty", c.channels, 1, 0, c.coder);
        ASSERT_EQ(writer.setLayerPixels(index, SmoothHalves(100, 60, c.channels, 0)), KvorResult::Ok);
        const auto path = (dir / "lossy.kvbx").string();
        ASSERT_EQ(writer.writeToFile(path), KvorResult::Ok);
        KvorReader reader;
        ASSERT_EQ(reader.openFile(path), KvorResult::Ok);
        std::vector<uint8_t> decoded(reader.layerByteSizeFull(reader.layers[0]));
        ASSERT_EQ(reader.readAov(0, 0, decoded), KvorResult::Ok);
        EXPECT_LT(LargestHalfDifference(decoded, writer.layers[0].pixels), c.tolerance);
        if (c.coder == 4) {
            // Beyond the tolerance, coder 4 must match the writer's reconstruction bit for bit;
            // prediction depends on this, as both sides have to start from the same reference.
            EXPECT_EQ(decoded, writer.reconstructedPixels(0));
            // Level 1 comes from the level-0 codestreams with one resolution dropped.
            std::vector<uint8_t> half(reader.layerByteSize(reader.layers[0], 1));
            ASSERT_EQ(reader.readAov(0, 1, half), KvorResult::Ok);
            // The comparison is with the halved source pixels, so it allows a tolerance: dropping
            // a resolution is not the same filter as averaging.
            const std::vector<uint8_t> expected = kvor::halveImage(writer.layers[0].pixels, 100, 60, 1, c.channels, 0);
            EXPECT_LT(LargestHalfDifference(half, expected), c.tolerance);
        }
        if (c.coder == 5) {
            std::vector<uint8_t> blocks(reader.bc6hByteSize(0));
            EXPECT_EQ(reader.readBc6hData(0, 0, blocks), KvorResult::Ok);
            // BC6H stores each 4x4 block in 16 bytes: 100 / 4 = 25 blocks across and 60 / 4 = 15
            // down make 6000 bytes.
            EXPECT_EQ(blocks.size(), 16u * 25 * 15);
        }
    }
}

TEST(KvorPictureFile, PredictedPicturesDecodeThroughTheirReference) {
    testsupport::TempDir dir;
    KvorWriter first(64, 64, 32);
    first.profile = static_cast<uint8_t>(kvor::KvorProfile::Htj2k);
    first.addLayer("beauty", 3, 1, 0);
    ASSERT_EQ(first.setLayerPixels(0, SmoothHalves(64, 64, 3, 0)), KvorResult::Ok);
    ASSERT_EQ(first.writeToFile((dir / "f1.kvbx").string()), KvorResult::Ok);
    // The reference is the first picture as a reader would decode it, not its source pixels,
    // because a reader has only the decoded one to predict from.
    const std::vector<uint8_t> reference = first.reconstructedPixels(0);

    // The second frame differs from the first in its left half only.
    std::vector<uint8_t> second = reference;
    const std::vector<uint8_t> moved = SmoothHalves(64, 64, 3, 5);
    // A pixel is three halves, 6 bytes, so a row is 384 bytes and 32 * 6 covers its left half.
    // That is exactly the left column of 32-pixel tiles; the right column stays equal to the
    // reference.
    for (uint32_t y = 0; y < 64; ++y) std::memcpy(&second[y * 64 * 6], &moved[y * 64 * 6], 32 * 6);
    KvorWriter writer(64, 64, 32);
    writer.profile = static_cast<uint8_t>(kvor::KvorProfile::Htj2k);
    writer.addLayer("beauty", 3, 1, 0);
    ASSERT_EQ(writer.setLayerPixels(0, second), KvorResult::Ok);
    // The reference holds a plain pointer into the vector, which must stay alive and keep its size
    // until the last read below.
    kvor::KvorTemporalRef ref{64, 64, 3, 1, reference.data()};
    // Starts as a mode other than the expected one, so finding Copy afterwards proves that the
    // call wrote its choice.
    kvor::KvorTemporalMode mode = kvor::KvorTemporalMode::Reprojection;
    ASSERT_EQ(writer.setTemporalReference(0, ref, &mode), KvorResult::Ok);
    EXPECT_EQ(mode, kvor::KvorTemporalMode::Copy);
    const auto path = (dir / "f2.kvbx").string();
    ASSERT_EQ(writer.writeToFile(path), KvorResult::Ok);

    KvorReader reader;
    ASSERT_EQ(reader.openFile(path), KvorResult::Ok);
    EXPECT_TRUE(reader.aovHasFlaggedChunks(0));
    // The right-hand tiles are the reference as it was: no payload at all.
    EXPECT_TRUE(std::any_of(reader.chunks.begin(), reader.chunks.end(),
                            [](const kvor::KvbxChunkEntry& e) { return e.flags == 3 && e.payload_size == 0; }));
    std::vector<uint8_t> decoded(reader.layerByteSizeFull(reader.layers[0]));
    // Without a reference the reader answers PredictedFrame, which tells the caller to supply one
    // rather than reporting damage.
    EXPECT_EQ(reader.readAov(0, 0, decoded), KvorResult::PredictedFrame);
    // The same reference goes to the reader as to the writer; with another one the predicted tiles
    // would come out different.
    ASSERT_EQ(reader.readAovWithReference(0, 0, decoded, true, &ref), KvorResult::Ok);
    EXPECT_EQ(decoded, writer.reconstructedPixels(0));
    // A smaller level of a predicted layer is its full level halved.
    std::vector<uint8_t> reduced(reader.layerByteSize(reader.layers[0], 1));
    EXPECT_EQ(reader.readAovReduced(0, 1, reduced, &ref), KvorResult::Ok);
    // The expectation is built from the decoded level 0, which has just been checked, so this
    // tests only the step from 64 to 32 pixels a side.
    EXPECT_EQ(reduced, kvor::halveImage(decoded, 64, 64, 1, 3, 0));
}

}  // namespace
