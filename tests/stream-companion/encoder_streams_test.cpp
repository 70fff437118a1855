// The encoder's input (Matroska) and output (FLV) streams, byte for byte and
// through the real ffmpeg.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "stream-companion/flv_reader.h"
#include "stream-companion/mkv_writer.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace encoder_streams_test {

using Bytes = std::vector<unsigned char>;

class MemorySource : public ByteSource {
public:
    explicit MemorySource(Bytes bytes) : bytes_(std::move(bytes)) {}
    // Hands out what is left, up to `size` bytes, and gives 0 once everything has been read, which
    // the reader takes as the end of the stream.
    long Read(void* buffer, size_t size, std::string&) override {
        const size_t n = std::min(size, bytes_.size() - pos_);
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return static_cast<long>(n);
    }

private:
    Bytes bytes_;
    size_t pos_ = 0;
};

// Keeps the written bytes together and counts the calls, so a test can check both the content and
// how it was split.
class MemorySink : public ByteSink {
public:
    bool Write(const void* data, size_t size, std::string&) override {
        const auto* p = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), p, p + size);
        ++writes;
        return true;
    }
    Bytes bytes;
    int writes = 0;
};

// Appends the lowest `bytes` bytes of the value, highest first, as FLV stores numbers: Put(out,
// 1025, 4) adds 0, 0, 4, 1.
void Put(Bytes& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Signature, version 1, the flag for video, and the header's own size, followed by the zero that
// stands before the first tag. A size above 9 pads the header with zeros.
Bytes FileHeader(uint32_t size = 9) {
    Bytes out = {'F', 'L', 'V', 1, 1};
    Put(out, size, 4);
    out.resize(size, 0);
    Put(out, 0, 4);
    return out;
}

// Writes one tag: an 11-byte header, the body, and the size of both. The time stamp is split, with
// its low 24 bits first and its top byte after them, so 0x01000010 is stored as 00 00 10 01.
// `previous_delta` makes the trailing size wrong on purpose.
void Tag(Bytes& out, int type, const Bytes& body, uint32_t timestamp = 0, int previous_delta = 0) {
    out.push_back(static_cast<unsigned char>(type));
    Put(out, static_cast<uint32_t>(body.size()), 3);
    Put(out, timestamp & 0xFFFFFF, 3);
    out.push_back(static_cast<unsigned char>(timestamp >> 24));
    Put(out, 0, 3);
    out.insert(out.end(), body.begin(), body.end());
    Put(out, static_cast<uint32_t>(body.size() + 11 + previous_delta), 4);
}

// The low five bits give the unit type: 7 for this sequence parameter set, 8 for the picture
// parameter set below. Config writes their lengths as the literals 3 and 2, so a change here needs
// one there.
const Bytes kSps = {0x67, 0x42, 0x00};
const Bytes kPps = {0x68, 0xCE};

// Builds the AVC configuration tag body with one parameter set of each kind. The size of the NAL
// length field is stored less one in the low two bits: 4 gives 0xFF, 3 gives 0xFE.
Bytes Config(int length_size = 4) {
    Bytes body = {0x17, 0x00, 0, 0, 0, 1, 0x42, 0x00, 0x1F, static_cast<unsigned char>(0xFC | (length_size - 1)), 0xE1};
    Put(body, 3, 2);
    body.insert(body.end(), kSps.begin(), kSps.end());
    body.push_back(1);
    Put(body, 2, 2);
    body.insert(body.end(), kPps.begin(), kPps.end());
    return body;
}

// Puts the frame type in the high half of the first byte and codec 7 (AVC) in the low half, so
// type 2 gives 0x27. Each unit has a 4-byte length in front, which matches the default of Config.
Bytes Coded(int frame_type, const std::vector<Bytes>& units) {
    Bytes body = {static_cast<unsigned char>(frame_type << 4 | 7), 0x01, 0, 0, 0};
    for (const Bytes& unit : units) {
        Put(body, static_cast<uint32_t>(unit.size()), 4);
        body.insert(body.end(), unit.begin(), unit.end());
    }
    return body;
}

// The form expected from the reader: a start code before each unit in place of its length.
Bytes AnnexB(const std::vector<Bytes>& units) {
    Bytes out;
    for (const Bytes& unit : units) {
        out.insert(out.end(), {0, 0, 0, 1});
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

struct Read {
    std::vector<AccessUnit> units;
    std::string error;
    bool clean_end = false;
};

// Reads until the reader reports something other than a unit. Units read before an error are kept,
// and `clean_end` tells a proper end from a failure.
Read ReadAll(Bytes stream) {
    MemorySource source(std::move(stream));
    FlvReader reader(source);
    Read result;
    AccessUnit unit;
    for (;;) {
        const FlvStatus status = reader.Next(unit, result.error);
        if (status != FlvStatus::unit) {
            result.clean_end = status == FlvStatus::end;
            return result;
        }
        result.units.push_back(unit);
    }
}

// Type 5, a slice of an IDR picture; kSlice below is type 1, a slice of an ordinary one.
const Bytes kIdr = {0x65, 0x88};
const Bytes kSlice = {0x41, 0x9A};

TEST(FlvReaderStreams, PutsParameterSetsBeforeKeyFramesThatLackThem) {
    // Four bytes more than the usual 9, so the reader has to skip by the stated size to find the
    // first tag.
    Bytes stream = FileHeader(13);
    Tag(stream, 9, Config());
    Tag(stream, 8, {0xAF, 0x01, 0x22});  // audio is skipped
    Tag(stream, 9, Coded(1, {{0x06, 0x05}, kIdr}), 0x01000010);
    Tag(stream, 9, Coded(2, {kSlice}), 40);
    Tag(stream, 9, Coded(2, {kIdr}), 80);  // an IDR in an inter-frame tag is still a key frame
    Tag(stream, 9, Coded(1, {kSps, kPps, kIdr}), 120);
    Tag(stream, 9, Coded(5, {kSlice}), 160);  // command frame: nothing
    // Extended form, packet types 1 (with composition time) and 3 (without).
    Bytes extended1 = {0x80 | 0x20 | 1, 'a', 'v', 'c', '1', 0, 0, 0};
    // The top bit marks the extended form, 0x20 is frame type 2 and the low four bits are the
    // packet type. Without the three bytes of composition time the length of the unit follows the
    // codec name directly.
    Bytes extended3 = {0x80 | 0x20 | 3, 'a', 'v', 'c', '1'};
    for (Bytes* body : {&extended1, &extended3}) {
        Put(*body, 2, 4);
        body->insert(body->end(), kSlice.begin(), kSlice.end());
    }
    Tag(stream, 9, extended1, 200);
    Tag(stream, 9, extended3, 240);
    const Read read = ReadAll(stream);
    ASSERT_TRUE(read.clean_end) << read.error;
    // Nine tags go in; the configuration, the audio and the command frame give no unit, which
    // leaves six.
    ASSERT_EQ(read.units.size(), 6u);
    // The parameter sets go in front of the supplemental unit (type 6) as well, not just before
    // the IDR slice.
    EXPECT_EQ(read.units[0].data, AnnexB({kSps, kPps, {0x06, 0x05}, kIdr}));
    EXPECT_TRUE(read.units[0].key_frame);
    EXPECT_EQ(read.units[0].timestamp_ms, 0x01000010) << "the extension byte is the top of the time stamp";
    EXPECT_EQ(read.units[0].slices, 1);
    EXPECT_EQ(read.units[1].data, AnnexB({kSlice}));
    EXPECT_FALSE(read.units[1].key_frame);
    EXPECT_EQ(read.units[2].data, AnnexB({kSps, kPps, kIdr}));
    EXPECT_TRUE(read.units[2].key_frame);
    EXPECT_EQ(read.units[3].data, AnnexB({kSps, kPps, kIdr})) << "own parameter sets: nothing put in front";
    EXPECT_EQ(read.units[4].data, read.units[5].data);
    EXPECT_EQ(read.units[5].timestamp_ms, 240);
}

TEST(FlvReaderStreams, RefusesMalformedStreamsWithTheirReason) {
    auto with_tags = [](std::initializer_list<Bytes> bodies) {
        Bytes stream = FileHeader();
        for (const Bytes& body : bodies) Tag(stream, 9, body);
        return stream;
    };
    // Nothing follows the size field, so the size itself must be refused before the reader tries
    // to skip that far.
    Bytes header_1025 = {'F', 'L', 'V', 1, 1};
    Put(header_1025, 1025, 4);
    Bytes bad_previous = FileHeader();
    Tag(bad_previous, 9, Config(), 0, -1);
    Bytes cut_header = FileHeader();
    // Five of the eleven header bytes, so the stream stops inside a tag and not between two.
    cut_header.insert(cut_header.end(), {9, 0, 0, 0, 0});
    // Packet type 1 needs three bytes of composition time after the codec name, and two are given.
    Bytes short_extended = {0x80 | 0x10 | 1, 'a', 'v', 'c', '1', 0, 0};
    // The reader stops at the first problem, so each stream is correct up to the one being tested.
    // That is why the slice and short frame cases start with a valid configuration.
    const std::pair<Bytes, std::string> cases[] = {
        {{'F', 'L', 'X', 1, 0, 0, 0, 0, 9}, "flv: bad signature 46 4c 58 01"},
        {header_1025, "flv: header size 1025"},
        {cut_header, "flv: truncated tag header"},
        {bad_previous, "flv: previous-tag size " + std::to_string(Config().size() + 10) + ", expected " +
                           std::to_string(Config().size() + 11)},
        {with_tags({Coded(1, {kIdr})}), "flv: coded frame before the AVC configuration"},
        {with_tags({Config(3)}), "flv: NAL length size 3 is not allowed"},
        {with_tags({Config(), Coded(2, {{0x06, 0x05}})}), "flv: picture without a slice"},
        {with_tags({Config(), short_extended}), "flv: short coded frame"},
        {with_tags({{0x12, 0x01, 0, 0, 0}}), "flv: video codec 2, expected 7 (AVC)"},
        {with_tags({{0x80 | 0x10 | 1, 'h', 'v', 'c', '1'}}), "flv: codec \"hvc1\", expected avc1"},
    };
    for (const auto& [stream, text] : cases) {
        const Read read = ReadAll(stream);
        EXPECT_FALSE(read.clean_end) << text;
        EXPECT_EQ(read.error, text);
    }
    EXPECT_TRUE(ReadAll(FileHeader()).clean_end) << "an end at a tag boundary is no error";
}

TEST(MkvWriterStream, FramesClustersAndRefusals) {
    MemorySink sink;
    MkvWriter writer(sink, 1920, 1080, 30);
    const Bytes header = writer.Header();
    // The checks below read from the header. Its first 12 bytes are an id and an 8-byte size, and
    // 0x54 = 84 bytes of content after them make 96.
    ASSERT_GE(header.size(), 96u);
    EXPECT_EQ(Bytes(header.begin(), header.begin() + 12), (Bytes{0x1A, 0x45, 0xDF, 0xA3, 1, 0, 0, 0, 0, 0, 0, 0x54}));
    // The time per picture in nanoseconds: 0x01FCA055 is 33333333, which is 1000000000 / 30
    // rounded down.
    const Bytes duration = {0x23, 0xE3, 0x83, 1, 0, 0, 0, 0, 0, 0, 4, 0x01, 0xFC, 0xA0, 0x55};
    EXPECT_NE(std::search(header.begin(), header.end(), duration.begin(), duration.end()), header.end());

    Bytes picture(1920 * 1080 * 4, 0x11);
    std::string error;
    EXPECT_FALSE(writer.WriteFrame(picture.data(), picture.size() - 1, 0, error));
    EXPECT_EQ(error, "mkv: frame of 8294399 bytes, expected 8294400");
    // The last time starts at -1 and a new one must be greater, so 0 is the earliest time
    // accepted.
    EXPECT_FALSE(writer.WriteFrame(picture.data(), picture.size(), -1, error));
    EXPECT_EQ(error, "mkv: timestamp -1 after -1");
    // The file header is held back as well until the first picture is accepted.
    EXPECT_TRUE(sink.bytes.empty()) << "a refused picture writes nothing";

    ASSERT_TRUE(writer.WriteFrame(picture.data(), picture.size(), 1234, error)) << error;
    // The cluster size 0x7E9018 is the picture's 8294400 bytes (0x7E9000) plus 24: 11 for the time
    // element holding 0x04D2 = 1234, 9 for the block's id and size, and 4 for track, relative time
    // and flags. The block size counts just those last 4, hence 0x7E9004.
    const Bytes cluster = {0x1F, 0x43, 0xB6, 0x75, 1,    0,    0, 0, 0, 0x7E, 0x90, 0x18, 0xE7, 1,    0,    0, 0, 0,
                           0,    0,    2,    0x04, 0xD2, 0xA3, 1, 0, 0, 0,    0,    0x7E, 0x90, 0x04, 0x81, 0, 0, 0x80};
    EXPECT_EQ(Bytes(sink.bytes.begin() + static_cast<long>(header.size()),
                    sink.bytes.begin() + static_cast<long>(header.size() + cluster.size())),
              cluster);
    EXPECT_EQ(sink.writes, 2) << "framing and picture go out in two writes";
    // Repeating a time is refused too; times must strictly increase.
    EXPECT_FALSE(writer.WriteFrame(picture.data(), picture.size(), 1234, error));
    EXPECT_EQ(error, "mkv: timestamp 1234 after 1234");
}

class FileSink : public ByteSink {
public:
    explicit FileSink(const std::string& path) : out_(path, std::ios::binary) {}
    // Reports failure through the stream's state, which stays bad after a failed write, so later
    // writes fail as well.
    bool Write(const void* data, size_t size, std::string&) override {
        out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        return static_cast<bool>(out_);
    }

private:
    std::ofstream out_;
};

TEST(EncoderStreamsThroughFfmpeg, PicturesKeepTheirTimesFromMatroskaToFlv) {
    testsupport::TempDir dir;
    const std::string mkv = (dir / "in.mkv").string(), flv = (dir / "out.flv").string();
    {
        // The sink lives in this inner block so that the file is flushed and closed before ffmpeg
        // opens it.
        FileSink sink(mkv);
        MkvWriter writer(sink, 64, 48, 25);
        std::string error;
        const int64_t times[] = {0, 40, 120, 1000};  // irregular, on the 25 fps grid the encoder keeps
        for (int64_t t : times) {
            // Each picture is one flat value taken from its time modulo 256, so 1000 gives 232.
            Bytes picture(64 * 48 * 4, static_cast<unsigned char>(t));
            ASSERT_TRUE(writer.WriteFrame(picture.data(), picture.size(), t, error)) << error;
        }
    }
    // passthrough stops ffmpeg from repeating or dropping pictures to even out the gaps, and -bf 0
    // rules out B-frames, which would shift the decoding times that FLV stores.
    ASSERT_EQ(
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "matroska", "-i", mkv, "-fps_mode", "passthrough",
                                 "-c:v", "libx264", "-bf", "0", "-pix_fmt", "yuv420p", "-f", "flv", flv}),
        0);
    std::ifstream in(flv, std::ios::binary);
    const Read read = ReadAll(Bytes(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(read.clean_end) << read.error;
    // Four in and four out: the gap between 120 and 1000 must not be filled with copies.
    ASSERT_EQ(read.units.size(), 4u);
    EXPECT_EQ(read.units[0].timestamp_ms, 0);
    EXPECT_EQ(read.units[1].timestamp_ms, 40);
    EXPECT_EQ(read.units[2].timestamp_ms, 120);
    EXPECT_EQ(read.units[3].timestamp_ms, 1000);
    EXPECT_TRUE(read.units[0].key_frame);
    EXPECT_EQ(Bytes(read.units[0].data.begin(), read.units[0].data.begin() + 5), (Bytes{0, 0, 0, 1, 0x67}))
        << "the key frame opens with its SPS";
}

}  // namespace encoder_streams_test
