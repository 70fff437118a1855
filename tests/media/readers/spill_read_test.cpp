// Reading frames back from disk-cache spill files, which are trusted for
// nothing: a damaged file, or one of another key, is refused and removed.
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/cache/disk_cache.h"
#include "media/cache/memory_pool.h"
#include "media/cache/spill_file_format.h"
#include "media/readers/spill_read.h"
#include "tests/support/temp_dir.h"

namespace {

// The layouts differ in what follows the magic: V1 has sides, sample type, scale and count, V2
// adds stamp and decode time, and Current adds the key. Headerless has no magic and goes from the
// sample type straight to the pixels.
enum class Form { Current, KeylessV2, KeylessV1, Headerless };

template <typename T>
void Append(std::string& bytes, T value) {
    // Copies the value's bytes in the machine's own order, without padding. The argument's type
    // sets the field's width in the file, so changing a member's type in SpillSpec shifts whatever
    // follows it.
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A spill file's bytes; `count` is the byte count the header announces.
struct SpillSpec {
    Form form = Form::Current;
    int32_t width = 4;
    int32_t height = 2;
    int32_t gl_type = kGlUnsignedByte;
    float scale = 1.0f;
    // 32 bytes: 4 x 2 pixels of four one-byte samples. It doesn't follow width, height or gl_type,
    // so a test that changes those sets it too, unless the mismatch is the point.
    uint64_t count = 4 * 2 * 4;
    uint64_t stamp = 77;
    float decode_ms = 12.5f;
    std::string key_path = "/shots/plate.0001.exr";
    int32_t key_frame = 12;
    int32_t key_layer = 0;
    std::optional<uint32_t> key_length;  // empty: the path's length
    std::string pixels;                  // empty: `count` bytes of a pattern

    // Writes the fields in file order. In the current form the fixed part takes 52 bytes, the
    // default path 21 and the pixels 32, which makes 105.
    std::string Bytes() const {
        std::string bytes;
        if (form == Form::Current) bytes += "QCA3";
        if (form == Form::KeylessV2) bytes += "QCA2";
        if (form == Form::KeylessV1) bytes += "CACQ";
        Append(bytes, width);
        Append(bytes, height);
        Append(bytes, gl_type);
        if (form != Form::Headerless) {
            Append(bytes, scale);
            Append(bytes, count);
        }
        if (form == Form::Current || form == Form::KeylessV2) {
            Append(bytes, stamp);
            Append(bytes, decode_ms);
        }
        if (form == Form::Current) {
            Append(bytes, key_frame);
            Append(bytes, key_layer);
            // The announced length can differ from the path really written, which is how a test
            // builds a key that overruns its file.
            Append(bytes, key_length.value_or(static_cast<uint32_t>(key_path.size())));
            bytes += key_path;
        }
        return bytes + (pixels.empty() ? Pattern(count) : pixels);
    }
    static std::string Pattern(uint64_t count) {
        std::string bytes(count, '\0');
        // Steps of 7 modulo 256 don't repeat within 256 bytes, so the 32 default bytes (3, 10, 17
        // and so on) all differ and a shifted or shortened read shows.
        for (uint64_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
        return bytes;
    }
};

class SpillRead : public testing::Test {
protected:
    // Stores the bytes under the name that belongs to the given key, whatever key they carry
    // inside. A file of another key can so turn up where the reader looks for this one.
    std::string Write(const std::string& bytes, const FrameID& key) {
        const std::string path = cache.SpillPathOf(key);
        testsupport::WriteWholeFile(path, bytes);
        return path;
    }
    // Reads into the fixture's shared frame, so fields from an earlier successful read may still
    // be there. A scale or stamp of 0 switches that comparison off.
    bool Read(float scale, uint64_t stamp, MemoryPool* pool = nullptr) {
        return ReadSpillInto(cache, key, frame, scale, stamp, pool);
    }

    // Declared before the cache, which is built from its path and, being destroyed in reverse
    // order, goes before the folder does.
    testsupport::TempDir dir;
    DiskCache cache{dir.Path().string()};
    FrameID key{"/shots/plate.0001.exr", 12, 0};
    FrameDataPtr frame = MakeFrameData();
};

TEST(SpillFileName, NamesAreHashesThatTellLayersApart) {
    const std::string name = SpillFileNameOf(FrameID("/shots/a.mov", 12, 0));
    EXPECT_TRUE(IsSpillFileName(name)) << name;
    EXPECT_EQ(name, SpillFileNameOf(FrameID("/shots/a.mov", 12, 0))) << "stable";
    EXPECT_NE(name, SpillFileNameOf(FrameID("/shots/a.mov", 12, 2)));
    EXPECT_NE(name, SpillFileNameOf(FrameID("/shots/a.mov", 13, 0)));
    EXPECT_NE(name, SpillFileNameOf(FrameID("/shots/A.mov", 12, 0))) << "path keys keep their case";
    // Separators and dots of the path don't reach the file name, so even a path that climbs out of
    // its folder gives an ordinary spill name.
    EXPECT_TRUE(IsSpillFileName(SpillFileNameOf(FrameID("../../etc/x", -1, 0))));
}

TEST_F(SpillRead, TheCurrentFormFillsTheFrame) {
    const SpillSpec spec;
    const std::string path = Write(spec.Bytes(), key);
    // Moved five hours back so that the new time set by the read stands out whatever the file
    // system's time resolution. The value is then read back from disk, as it may have been
    // rounded.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(5));
    const auto before = std::filesystem::last_write_time(path);

    ASSERT_TRUE(Read(1.0f, 77));
    EXPECT_EQ(frame->width, 4);
    EXPECT_EQ(frame->height, 2);
    EXPECT_EQ(frame->gl_type, kGlUnsignedByte);
    EXPECT_EQ(frame->byte_size, 32);
    EXPECT_TRUE(frame->has_alpha);
    EXPECT_EQ(frame->source_signature, 77u);
    EXPECT_FLOAT_EQ(frame->decode_ms, 12.5f);
    ASSERT_TRUE(frame->pixels);
    EXPECT_EQ(std::string(frame->pixels->begin(), frame->pixels->end()), SpillSpec::Pattern(32));
    EXPECT_GT(std::filesystem::last_write_time(path), before) << "a read file counts as recently used";
}

TEST_F(SpillRead, ThreeSamplesPerPixelAreRgb) {
    SpillSpec spec;
    spec.gl_type = kGlHalfFloat;
    // 48 bytes over 8 pixels are 6 per pixel, or three samples of two bytes; with alpha it would
    // be 64.
    spec.count = 4 * 2 * 3 * 2;
    Write(spec.Bytes(), key);
    ASSERT_TRUE(Read(0.0f, 0));
    EXPECT_FALSE(frame->has_alpha);
    EXPECT_EQ(frame->gl_type, kGlHalfFloat);
}

TEST_F(SpillRead, TheScaleMustMatchWithinOneHundredth) {
    SpillSpec spec;
    spec.scale = 0.5f;
    Write(spec.Bytes(), key);
    // A wrong scale refuses the read but leaves the file, since the reads below still succeed with
    // it.
    EXPECT_FALSE(Read(0.25f, 0));
    EXPECT_FALSE(Read(1.0f, 0));
    // 0.505 is 0.005 away from the stored 0.5, inside the tolerance.
    EXPECT_TRUE(Read(0.505f, 0));
    EXPECT_TRUE(Read(0.0f, 0)) << "scale 0 takes any scale";
    EXPECT_FLOAT_EQ(frame->scale, 0.5f);
}

TEST_F(SpillRead, AStampMustBeTheOneTheFileCarries) {
    const std::string path = Write(SpillSpec().Bytes(), key);
    EXPECT_TRUE(Read(0.0f, 77));
    EXPECT_TRUE(Read(0.0f, 0)) << "0 takes any stamp";
    // Has to come last: unlike a wrong scale, a wrong stamp deletes the file.
    EXPECT_FALSE(Read(0.0f, 78));
    EXPECT_FALSE(std::filesystem::exists(path)) << "a spill of an earlier version of the media file is removed";
}

TEST_F(SpillRead, FilesWithoutTheirKeyAreNeverUsed) {
    for (const Form form : {Form::KeylessV2, Form::KeylessV1, Form::Headerless}) {
        SpillSpec spec;
        spec.form = form;
        const std::string path = Write(spec.Bytes(), key);
        // Scale and stamp are both switched off, so the missing key is what rules these files out.
        EXPECT_FALSE(Read(0.0f, 0));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(SpillRead, DamagedOrForeignFilesAreRefusedAndRemoved) {
    const auto with = [](auto change) {
        SpillSpec spec;
        change(spec);
        return spec.Bytes();
    };
    const std::string whole = SpillSpec().Bytes();
    // Cases start from the valid default file or replace it altogether. The cut at 30 bytes falls
    // inside the stamp (bytes 28 to 35), the one at 60 falls 8 bytes into the path.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"shorter than any header", "QCA"},
        {"current magic, header cut short", whole.substr(0, 30)},
        {"cut short inside the key", whole.substr(0, 60)},
        {"another path", with([](SpillSpec& s) { s.key_path = "/shots/plate.0002.exr"; })},
        {"another frame", with([](SpillSpec& s) { s.key_frame = 13; })},
        {"another layer", with([](SpillSpec& s) { s.key_layer = 1; })},
        {"an empty key path", with([](SpillSpec& s) { s.key_path.clear(); })},
        {"a key longer than it holds", with([](SpillSpec& s) { s.key_length = 1000; })},
        {"a key path beyond any path", with([](SpillSpec& s) { s.key_length = 1u << 30; })},
        {"announces more bytes than it holds", with([](SpillSpec& s) { s.pixels = std::string(16, 'x'); })},
        {"holds bytes beyond the announced count", with([](SpillSpec& s) { s.pixels = std::string(40, 'x'); })},
        {"count is not width x height x pixel", with([](SpillSpec& s) {
             // Eight pixels need 24 bytes as RGB or 32 as RGBA; 30 is neither, although the file
             // does hold the 30 bytes it announces.
             s.count = 30;
             s.pixels = std::string(30, 'x');
         })},
        {"count of zero", with([](SpillSpec& s) {
             s.count = 0;
             s.pixels = "";
         })},
        {"zero width", with([](SpillSpec& s) { s.width = 0; })},
        {"negative height", with([](SpillSpec& s) { s.height = -2; })},
        {"sides beyond any picture", with([](SpillSpec& s) {
             s.width = 70000;
             s.height = 1;
             // Agrees with the sides, 70000 x 1 x 4, so the count doesn't contradict them.
             s.count = 280000;
             s.pixels = "x";
         })},
        {"sides whose product overflows", with([](SpillSpec& s) {
             s.width = std::numeric_limits<int32_t>::max();
             s.height = std::numeric_limits<int32_t>::max();
             // Chosen to match a wrapped product: in 32 bits, 2147483647 squared comes to 1, and
             // four bytes per pixel make 4. Arithmetic that narrow would take these sides for a
             // single pixel.
             s.count = 4;
             s.pixels = "abcd";
         })},
        {"count beyond any frame", with([](SpillSpec& s) {
             s.count = 1ull << 40;
             // Set explicitly, because an empty string would make Bytes() build a pattern of 2^40
             // bytes.
             s.pixels = "x";
         })},
        {"unknown sample type", with([](SpillSpec& s) { s.gl_type = 1234; })},
        {"scale that is not a number", with([](SpillSpec& s) { s.scale = std::nanf(""); })},
        {"negative scale", with([](SpillSpec& s) { s.scale = -0.5f; })},
        {"headerless garbage", "garbage that is no spill file at all"},
    };
    for (const auto& c : cases) {
        const std::string path = Write(c.bytes, key);
        // A fresh record, so no case inherits anything from the one before it.
        frame = MakeFrameData();
        EXPECT_FALSE(Read(0.0f, 0)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
    }
}

TEST_F(SpillRead, NothingIsReadWhenSwitchedOffMissingOrNotARegularFile) {
    EXPECT_FALSE(ReadSpillInto(cache, key, nullptr, 0.0f, 0, nullptr));
    EXPECT_FALSE(Read(0.0f, 0)) << "no spill file";

    Write(SpillSpec().Bytes(), key);
    // Switching the cache off hides the file without deleting it: once it is on again, the same
    // file is found.
    cache.SetEnabled(false);
    EXPECT_FALSE(cache.Contains(key));
    EXPECT_FALSE(Read(0.0f, 0));
    cache.SetEnabled(true);
    EXPECT_TRUE(cache.Contains(key));

    std::filesystem::remove(cache.SpillPathOf(key));
    // The regular file is removed first because mkfifo fails on an existing path. An ordinary open
    // of a FIFO for reading waits for a writer, so a reader without a check would hang here.
    ASSERT_EQ(::mkfifo(cache.SpillPathOf(key).c_str(), 0600), 0);
    EXPECT_FALSE(Read(0.0f, 0)) << "a FIFO is refused without blocking";
}

TEST_F(SpillRead, OnlyLargeReadsTeachTheReadRate) {
    SpillSpec small;
    small.width = 1024;
    small.height = 512;
    small.count = 1024 * 512 * 4;  // 2 MiB
    Write(small.Bytes(), key);
    ASSERT_TRUE(Read(0.0f, 0));
    // The smaller read succeeds but leaves the rate exactly at its initial value; the size from
    // which reads count lies above 2 MiB and at most at 4 MiB.
    EXPECT_EQ(cache.ReadRate(), DiskCache::kInitialReadRate);

    SpillSpec large = small;
    large.height = 1024;
    large.count = 1024 * 1024 * 4;  // 4 MiB
    Write(large.Bytes(), key);
    ASSERT_TRUE(Read(0.0f, 0));
    EXPECT_NE(cache.ReadRate(), DiskCache::kInitialReadRate);
    // The measured speed depends on the machine, so the test checks only the bounds of the rate.
    EXPECT_GE(cache.ReadRate(), 100000.0);
    EXPECT_LE(cache.ReadRate(), 20000000.0);
}

TEST_F(SpillRead, APixelBufferSomeoneElseHoldsIsNeverWrittenInto) {
    Write(SpillSpec().Bytes(), key);
    MemoryPool pool;

    // The frame is the sole owner of these 64 bytes and the picture needs 32, so the vector
    // shrinks in place and keeps its address.
    frame->pixels = std::make_shared<std::vector<uint8_t>>(64, 0xEE);
    const uint8_t* own = frame->pixels->data();
    ASSERT_TRUE(Read(0.0f, 0, &pool));
    EXPECT_EQ(frame->pixels->data(), own) << "a large enough buffer of its own is reused";
    EXPECT_EQ(frame->pixels->size(), 32u);

    // The second reference stands for a consumer still showing the picture. The read has to give
    // the frame another buffer and leave these bytes at 0xEE.
    PixelBuffer shown = std::make_shared<std::vector<uint8_t>>(64, 0xEE);
    frame->pixels = shown;
    ASSERT_TRUE(Read(0.0f, 0, &pool));
    EXPECT_NE(frame->pixels, shown);
    EXPECT_EQ(*shown, std::vector<uint8_t>(64, 0xEE));
}

}  // namespace
