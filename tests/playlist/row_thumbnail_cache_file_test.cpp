/*
 * Tests the binary file that keeps one row's waveform and timeline pictures. RowTables is what the
 * writer and one fingerprint function take, and RowThumbnailCacheRecord is what the reader fills
 * and the other fingerprint function takes; both fingerprints must agree for the same content.
 * Bytes builds files by hand where a test needs exact or damaged bytes. The remaining tests cover
 * the file and folder names and which changes a fingerprint notices.
 */
#include "playlist/row_thumbnail_cache_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Builds file bytes field by field, for damaged and hand-made files.
class Bytes {
public:
    // Writes the least significant byte first, so 4 becomes 04 00 00 00 on every machine.
    // Returning the object lets a whole file be built as one chain.
    Bytes& U32(uint32_t value) {
        for (int i = 0; i < 4; ++i) text_.push_back(char((value >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& Raw(const std::string& raw) {
        text_ += raw;
        return *this;
    }
    // The key is stored as a length and its bytes, with no terminator. The waveform count and the
    // layer count must follow, and the caller adds them.
    Bytes& Header(const std::string& key) { return Raw("QJLC").U32(4).U32(uint32_t(key.size())).Raw(key); }
    // This refers into the builder, so a chain on a temporary has to copy the text within the same
    // statement, as the tests do.
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

bool Read(const std::string& bytes, RowThumbnailCacheRecord& record) {
    std::istringstream in(bytes);
    return ReadRowThumbnailCacheFile(in, bytes.size(), record);
}

bool Read(const std::string& bytes) {
    RowThumbnailCacheRecord record;
    return Read(bytes, record);
}

// Pictures are keyed by layer and then frame, with four floats a pixel. Sizes use the same two
// keys and hold width and height.
struct RowTables {
    std::string path = "/shots/sh010/plate.mov";
    std::vector<float> waveform = {0.1f, 0.9f, -0.5f};
    TimelinePictures pictures;
    TimelinePictureSizes sizes;
};

// Two layers; layer 2 has a frame with a picture but no size, written without one.
RowTables SampleRow() {
    RowTables row;
    // Frame 10 goes in before frame 3, so the ascending order checked after reading is not just
    // the order of insertion.
    row.pictures[0][10] = std::vector<float>(2 * 1 * 4, 0.25f);
    row.sizes[0][10] = {2, 1};
    row.pictures[0][3] = std::vector<float>(1 * 1 * 4, 0.75f);
    row.sizes[0][3] = {1, 1};
    row.pictures[2][7] = {1.0f, 2.0f, 3.0f, 4.0f};
    return row;
}

std::string Written(const RowTables& row) {
    std::ostringstream out;
    WriteRowThumbnailCacheFile(out, row.path, row.waveform, row.pictures, row.sizes);
    return out.str();
}

TEST(RowThumbnailCacheFileTest, WrittenRowReadsBackEqualWithTheSameFingerprint) {
    const RowTables row = SampleRow();
    RowThumbnailCacheRecord record;
    ASSERT_TRUE(Read(Written(row), record));

    EXPECT_EQ(record.key, row.path);
    EXPECT_EQ(record.waveform, row.waveform);
    ASSERT_EQ(record.layers.size(), 2u);
    EXPECT_EQ(record.layers[0].layer_id, 0);
    ASSERT_EQ(record.layers[0].thumbnails.size(), 2u);
    const RowThumbnailCacheThumbnail& first = record.layers[0].thumbnails[0];  // ascending by frame
    EXPECT_EQ(first.frame, 3);
    EXPECT_EQ(first.pixels, row.pictures.at(0).at(3));
    const RowThumbnailCacheThumbnail& second = record.layers[0].thumbnails[1];
    EXPECT_EQ(second.frame, 10);
    EXPECT_EQ(second.width, 2);
    EXPECT_EQ(second.height, 1);
    // The picture is 2 x 1 x 4 floats, or 32 bytes, which divides evenly into four-byte values.
    EXPECT_TRUE(second.whole_words);
    EXPECT_EQ(second.pixels, row.pictures.at(0).at(10));
    // Index 1 is the place in the file, not the layer id: this is layer 2, since the row has no
    // layer 1.
    const RowThumbnailCacheThumbnail& unsized = record.layers[1].thumbnails.at(0);
    EXPECT_EQ(unsized.frame, 7);
    EXPECT_EQ(unsized.width, 0);
    EXPECT_TRUE(unsized.pixels.empty());

    // The tables hold pixels for frame 7 of layer 2 and the record holds none, yet the two must
    // match. The fingerprint therefore stands for what the file holds, not for all the row has in
    // memory.
    EXPECT_EQ(RowThumbnailCacheRecordFingerprint(record),
              RowThumbnailCacheFingerprint(row.path, row.waveform, row.pictures, row.sizes));
}

TEST(RowThumbnailCacheFileTest, EveryTornCopyOfAGoodFileIsRefused) {
    const std::string good = Written(SampleRow());
    ASSERT_TRUE(Read(good));
    // The loop runs from an empty file to one byte short of the whole, so a cut inside any field
    // is tried.
    for (size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(Read(good.substr(0, length))) << "cut at " << length;
    }
    // The size the caller gives bounds the reader, whatever the stream holds.
    std::istringstream in(good);
    RowThumbnailCacheRecord record;
    EXPECT_FALSE(ReadRowThumbnailCacheFile(in, good.size() - 1, record));
}

TEST(RowThumbnailCacheFileTest, ForeignAndImpossibleFilesAreRefused) {
    // This is the longest key accepted, so one more byte must be refused.
    const std::string key(32768, 'k');
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
    };
    // After the key come the waveform count and values, then the layer count. A layer has its id
    // and thumbnail count, and a thumbnail its frame, width, height, byte count and pixels. A
    // layer thus takes at least 8 bytes, so the 80 bytes given can hold ten layers, not a million.
    // Reading stops after the last layer, which is why trailing bytes do no harm.
    const Case cases[] = {
        {"one magic byte off", Bytes().Raw("QJLD").U32(4).U32(1).Raw("k").U32(0).U32(0).Text(), false},
        {"version 3", Bytes().Raw("QJLC").U32(3).U32(1).Raw("k").U32(0).U32(0).Text(), false},
        {"version 5", Bytes().Raw("QJLC").U32(5).U32(1).Raw("k").U32(0).U32(0).Text(), false},
        {"empty key", Bytes().Raw("QJLC").U32(4).U32(0).U32(0).U32(0).Text(), false},
        {"longest key", Bytes().Header(key).U32(0).U32(0).Text(), true},
        {"key one byte too long", Bytes().Header(key + "k").U32(0).U32(0).Text(), false},
        {"waveform past the end", Bytes().Header("k").U32(0x40000000).U32(0).Text(), false},
        {"a million layers in a small file", Bytes().Header("k").U32(0).U32(1000000).Raw(std::string(80, '\0')).Text(),
         false},
        {"thumbnails past the end", Bytes().Header("k").U32(0).U32(1).U32(0).U32(0x10000000).Text(), false},
        {"picture bytes past the end",
         Bytes().Header("k").U32(0).U32(1).U32(0).U32(1).U32(5).U32(1).U32(1).U32(0xFFFFFFF0).Text(), false},
        {"extra bytes after the last layer", Bytes().Header("k").U32(0).U32(0).Raw("trailing").Text(), true},
    };
    // Some counts are chosen to reach 2^32 bytes: 0x40000000 floats of 4 bytes, 0x10000000
    // thumbnails with 16 bytes of fields, and 0xFFFFFFF0 plus 16. In 32-bit arithmetic these sums
    // wrap to 0 and would seem to fit.
    for (const Case& c : cases) EXPECT_EQ(Read(c.bytes), c.accepted) << c.what;
}

TEST(RowThumbnailCacheFileTest, BytesWithoutAPictureAreSkippedAndReadingGoesOn) {
    // The first thumbnail is 0 x 0 but claims 8 bytes. They must be stepped over, or the fields of
    // the second would be read from the wrong place.
    const std::string bytes = Bytes()
                                  .Header("k")
                                  .U32(0)
                                  .U32(1)  // one layer
                                  .U32(4)
                                  .U32(2)  // layer 4, two thumbnails
                                  .U32(1)
                                  .U32(0)
                                  .U32(0)
                                  .U32(8)
                                  .Raw("skipme!!")
                                  .U32(2)
                                  .U32(1)
                                  .U32(1)
                                  .U32(18)
                                  .Raw(std::string(18, '\0'))
                                  .Text();
    RowThumbnailCacheRecord record;
    ASSERT_TRUE(Read(bytes, record));
    const auto& thumbnails = record.layers.at(0).thumbnails;
    ASSERT_EQ(thumbnails.size(), 2u);
    EXPECT_EQ(thumbnails[0].frame, 1);
    EXPECT_TRUE(thumbnails[0].pixels.empty());
    EXPECT_EQ(thumbnails[1].frame, 2);
    // 18 bytes are four and a half floats, so the buffer takes 5; four would hold just 16 bytes.
    EXPECT_FALSE(thumbnails[1].whole_words);     // 18 bytes
    EXPECT_EQ(thumbnails[1].pixels.size(), 5u);  // rounded up, the loader drops it
}

TEST(RowThumbnailCacheFileTest, FileNamesAndFolders) {
    EXPECT_EQ(RowThumbnailCacheFileName(0), "item_0.bin");
    EXPECT_EQ(RowThumbnailCacheFileName(12), "item_12.bin");
    // The prefix and suffix must match exactly, case included, with one to twelve digits between
    // them. Leading zeros are allowed, so "007" gives 7, while thirteen digits are refused.
    const std::pair<const char*, int64_t> names[] = {
        {"item_5.bin", 5},  {"item_007.bin", 7},     {"item_123456789012.bin", 123456789012},
        {"item_.bin", -1},  {"item_x1.bin", -1},     {"item_1234567890123.bin", -1},
        {"Item_1.bin", -1}, {"item_1.bin.part", -1}, {"item_-1.bin", -1},
    };
    // Despite its name the function returns the row index, and -1 for a name that is not a row's
    // file.
    for (const auto& [name, index] : names) EXPECT_EQ(IsRowThumbnailCacheFileName(name), index) << name;

    // The last extension alone is dropped, so the inner dot of "day.3.qjl" stays in the folder
    // name.
    EXPECT_EQ(ThumbnailCacheFolderOf("/reviews/day3.qjl"), "/reviews/day3_cache");
    EXPECT_EQ(ThumbnailCacheFolderOf("/profile/session_config.json"), "/profile/session_config_cache");
    EXPECT_EQ(ThumbnailCacheFolderOf("/reviews/day.3.qjl"), "/reviews/day.3_cache");
}

TEST(RowThumbnailCacheFileTest, FingerprintSamplesLongListsButSeesWhatIsWritten) {
    const RowTables row = SampleRow();
    const auto fingerprint = [](const RowTables& r) {
        return RowThumbnailCacheFingerprint(r.path, r.waveform, r.pictures, r.sizes);
    };
    const uint64_t base = fingerprint(row);

    // 17 values: the samples are the even indices, so odd ones go unseen.
    RowTables sampled = row;
    sampled.waveform.assign(17, 0.0f);
    RowTables between = sampled;
    between.waveform[1] = 5.0f;
    // An equal fingerprint does not prove equal content: here index 1 differs and goes unnoticed.
    EXPECT_EQ(fingerprint(sampled), fingerprint(between));
    // Index 16 is the last value and also the last of the nine samples, so a change there is seen.
    between.waveform[16] = 5.0f;
    EXPECT_NE(fingerprint(sampled), fingerprint(between));

    RowTables other_path = row;
    other_path.path += "x";
    RowTables resized = row;
    // 1 x 2 has as many pixels as 2 x 1, so the fingerprint must take in the size itself and not
    // just the amount of data.
    resized.sizes[0][10] = {1, 2};
    RowTables unsized = row;  // the picture is no longer written
    unsized.sizes[0].erase(3);
    for (const RowTables* changed : {&other_path, &resized, &unsized}) EXPECT_NE(fingerprint(*changed), base);

    // A size for a frame without a picture writes nothing more.
    RowTables extra_size = row;
    extra_size.sizes[5][1] = {4, 4};
    EXPECT_EQ(fingerprint(extra_size), base);
}

}  // namespace
