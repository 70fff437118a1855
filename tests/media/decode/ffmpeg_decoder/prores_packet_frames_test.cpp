// ProRes packet frames ("GPR1") from real films: the packer keeps the packet
// unchanged behind its header, the processor decodes it back to the film's
// colour, and frames that are not this decoder's own or do not read are
// refused with the path's words.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "tests/media/decode/movie_fixtures.h"
#include "media/gpu/cpu_pixels_of_gpu_frame.h"
#include "media/gpu/gpu_prores_eligibility.h"
#include "media/gpu/prores_packet_frames.h"

namespace {

using moviefixtures::Clip;
using moviefixtures::PathOf;

// The first video packet of a film and its opened-free codec context.
struct FirstPacket {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();

    // An early return leaves codec null, which is what the tests assert on before they use Width,
    // Height or the packet.
    explicit FirstPacket(Clip clip) {
        if (avformat_open_input(&format, PathOf(clip).c_str(), nullptr, nullptr) < 0) return;
        avformat_find_stream_info(format, nullptr);
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0) return;
        // The context only carries the stream's parameters and is never opened for decoding. The
        // loop after it drops packets of other streams and stops with the first video packet still
        // held.
        codec = avcodec_alloc_context3(nullptr);
        avcodec_parameters_to_context(codec, format->streams[stream]->codecpar);
        while (av_read_frame(format, packet) >= 0 && packet->stream_index != stream) av_packet_unref(packet);
    }
    // Each of these calls accepts a null pointer, so a constructor that returned early is cleaned
    // up the same way.
    ~FirstPacket() {
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
    int32_t Width() const { return codec->width; }
    int32_t Height() const { return codec->height; }
};

// Gives the armed state directly, without the first EvaluateProResFrame call that would otherwise
// bring it about.
ProResArming ArmedWithToken(uint64_t token) {
    ProResArming arming;
    arming.armed = true;
    arming.token = token;
    return arming;
}

TEST(ProResPacketFrames, APackedFrameDecodesBackToTheFilmsColour) {
    const struct {
        Clip clip;
        uint8_t depth, full, alpha;
        int channels;
    } cases[] = {{Clip::SolidColour10Bit, 10, 0, 0, 3}, {Clip::ProRes4444Alpha, 12, 1, 1, 4}};
    for (const auto& c : cases) {
        FirstPacket first(c.clip);
        ASSERT_NE(first.codec, nullptr);
        ProResArming arming = ArmedWithToken(41);
        std::vector<uint8_t> buffer;
        ASSERT_TRUE(PackProResPacketForGpu(first.packet, first.codec, first.Width(), first.Height(), first.Width(),
                                           first.Height(), arming, buffer));
        EXPECT_EQ(arming.reason_code, 0);
        EXPECT_TRUE(arming.recorded);
        const size_t packet = static_cast<size_t>(first.packet->size);
        // The 128 extra bytes are 64 of header before the packet and 64 zero bytes after it.
        ASSERT_EQ(buffer.size(), packet + 128);
        EXPECT_EQ(std::memcmp(buffer.data() + 64, first.packet->data, packet), 0);
        EXPECT_EQ(std::vector<uint8_t>(buffer.end() - 64, buffer.end()), std::vector<uint8_t>(64, 0));
        EXPECT_EQ(buffer[32], c.depth);
        EXPECT_EQ(buffer[33], c.full);
        EXPECT_EQ(buffer[34], c.alpha);

        std::vector<uint8_t> rgb;
        int32_t width = 0, height = 0;
        bool alpha = false;
        ASSERT_TRUE(DecodeProResPacketToRgb(buffer.data(), buffer.size(), rgb, width, height, alpha, 2));
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 48);
        EXPECT_EQ(alpha, c.alpha == 1);
        ASSERT_EQ(rgb.size(), size_t(64 * 48 * c.channels));
        // Every sample within 2 codes of the film path's own first picture.
        FFmpegDecoder film;
        ASSERT_TRUE(film.Open(PathOf(c.clip), 0, 1.0f, false));
        std::vector<uint8_t> reference;
        int32_t number = 0;
        ASSERT_TRUE(film.ReadNextFrame(reference, width, height, number));
        ASSERT_EQ(moviefixtures::OutputChannels(film), c.channels);
        // The film's buffer may be longer than the picture, so the comparison runs over the length
        // of rgb.
        ASSERT_GE(reference.size(), rgb.size());
        int worst = 0;
        // Both bytes are promoted to int before the subtraction, so 10 against 13 gives -3 and
        // then 3, with no wrap to 253.
        for (size_t i = 0; i < rgb.size(); ++i) worst = std::max(worst, std::abs(rgb[i] - reference[i]));
        EXPECT_LE(worst, 2);
        // The alpha byte of the pixel at column 32, row 24: (24 * 64 + 32) * 4 + 3 = 6275. The
        // clip is about half opaque there.
        if (c.channels == 4) EXPECT_NEAR(rgb[(24 * 64 + 32) * 4 + 3], 128, 2);

        // The same frame read by the processor's pixel readers (scopes, A/B difference).
        FrameDataPtr frame = MakeFrameData();
        frame->kind = kFrameKindGpuProRes;
        frame->width = 64;
        frame->height = 48;
        frame->pixels = std::make_shared<std::vector<uint8_t>>(buffer);
        // The reader has to find the frame's end from its contents, because the vector is now 4096
        // bytes longer than the frame. The resize acts on a copy and leaves buffer as it was.
        frame->pixels->resize(buffer.size() + 4096);  // a recycled, longer buffer
        const FrameDataPtr cpu = CpuPixelsOfGpuFrame(frame);
        ASSERT_NE(cpu, nullptr);
        EXPECT_EQ(cpu->kind, kFrameKindCpuPixels);
        EXPECT_EQ(cpu->gl_type, kGlUnsignedByte);
        // Exact equality, without the margin of 2 used against the film: both results come from
        // the same packet bytes.
        EXPECT_EQ(*cpu->pixels, rgb);
    }
}

TEST(ProResPacketFrames, PacketsThePathCannotTakeAreRefusedWithTheirReason) {
    FirstPacket first(Clip::SolidColour10Bit);
    ASSERT_NE(first.codec, nullptr);
    std::vector<uint8_t> buffer;

    ProResArming unarmed;
    EXPECT_FALSE(PackProResPacketForGpu(first.packet, first.codec, 64, 48, 64, 48, unarmed, buffer));
    EXPECT_EQ(unarmed.reason_code, 1);

    // A copy, so that the header can be edited below without changing the film's packet.
    std::vector<uint8_t> bytes(first.packet->data, first.packet->data + first.packet->size);
    AVPacket* shortPacket = av_packet_alloc();
    // The packet only borrows these bytes: with no buffer reference set, av_packet_free leaves
    // them alone, and the vector must outlive its use.
    shortPacket->data = bytes.data();
    // One byte less than the 8-byte frame prefix and the smallest frame header of 20 bytes take
    // together.
    shortPacket->size = 27;
    ProResArming arming = ArmedWithToken(3);
    EXPECT_FALSE(PackProResPacketForGpu(shortPacket, first.codec, 64, 48, 64, 48, arming, buffer));
    EXPECT_EQ(arming.reason_code, 5);
    EXPECT_STREQ(GpuProResRefusalWords(arming.reason_code), "a ProRes frame header that does not read");

    // A 4:2:2 picture of odd width: its header and the stream both say 63.
    bytes[16] = 0;
    // Bytes 16 and 17 hold the width, high byte first, so 0 and 63 read as 63.
    bytes[17] = 63;
    // The full size is restored so that the odd width is the reason for the refusal and not the
    // short header again.
    shortPacket->size = first.packet->size;
    EXPECT_FALSE(PackProResPacketForGpu(shortPacket, first.codec, 63, 48, 63, 48, arming, buffer));
    EXPECT_EQ(arming.reason_code, 8);
    av_packet_free(&shortPacket);

    // A reduced picture (proxy tier) stays on the processor.
    EXPECT_FALSE(PackProResPacketForGpu(first.packet, first.codec, 32, 24, 64, 48, arming, buffer));
    // The same arming has now been refused three times, and each refusal replaced the code before
    // it: 5, 8, then 4.
    EXPECT_EQ(arming.reason_code, 4);
}

TEST(ProResPacketFrames, OnlyThisDecodersOwnFramesOfTheRightSizeAreAccepted) {
    FirstPacket first(Clip::SolidColour10Bit);
    ASSERT_NE(first.codec, nullptr);
    ProResArming packer = ArmedWithToken(9);
    std::vector<uint8_t> buffer;
    ASSERT_TRUE(PackProResPacketForGpu(first.packet, first.codec, 64, 48, 64, 48, packer, buffer));
    // The plus turns the lambda into a plain function pointer. It returns 9, the token the frame
    // was packed with, so the frame counts as this decoder's own.
    auto id = +[]() -> uint64_t { return 9; };

    ProResArming arming;
    // The calls from here on share one arming and depend on their order: unusable and unarmed,
    // armed by the first usable frame, accepting, then disarmed.
    ProResFrameVerdict verdict = EvaluateProResFrame(arming, false, id, buffer.data(), buffer.size(), 64, 48, 0, 24);
    EXPECT_FALSE(verdict.accepted);
    EXPECT_FALSE(arming.armed) << "a path not usable leaves an unarmed decoder alone";
    // The token matches already, yet this frame is refused: the call takes the token from id and
    // arms, and only the next frame can be accepted.
    verdict = EvaluateProResFrame(arming, true, id, buffer.data(), buffer.size(), 64, 48, 0, 24);
    EXPECT_FALSE(verdict.accepted) << "the first usable frame only arms";
    EXPECT_TRUE(arming.armed);
    EXPECT_EQ(arming.token, 9u);
    verdict = EvaluateProResFrame(arming, true, id, buffer.data(), buffer.size(), 64, 48, 0, 24);
    EXPECT_TRUE(verdict.accepted);
    EXPECT_FALSE(verdict.decode_on_cpu_now);
    // A width of 32 against the packed 64, then a buffer one byte short. Neither refusal disarms,
    // as the acceptance that follows shows.
    EXPECT_FALSE(EvaluateProResFrame(arming, true, id, buffer.data(), buffer.size(), 32, 48, 0, 24).accepted);
    EXPECT_FALSE(EvaluateProResFrame(arming, true, id, buffer.data(), buffer.size() - 1, 64, 48, 0, 24).accepted);
    // The path went off while a packet frame was on its way: decoded on the processor at once.
    verdict = EvaluateProResFrame(arming, false, id, buffer.data(), buffer.size(), 64, 48, 0, 24);
    EXPECT_TRUE(verdict.accepted);
    EXPECT_TRUE(verdict.decode_on_cpu_now);
    // Accepting the late frame also disarms, so the path has to be armed again before it takes
    // more frames.
    EXPECT_FALSE(arming.armed);

    // Armed and usable, with the right size, but holding token 10 against the frame's 9: the token
    // alone causes the refusal.
    ProResArming stranger = ArmedWithToken(10);
    arming.recorded = true;
    arming.reason_code = 6;
    verdict = EvaluateProResFrame(stranger, true, id, buffer.data(), buffer.size(), 64, 48, 0, 24);
    EXPECT_FALSE(verdict.accepted);
    // Two processors give one thread, and 64 give 8, not 64.
    EXPECT_EQ(ProResCpuThreads(2), 1);
    EXPECT_EQ(ProResCpuThreads(64), 8);
}

}  // namespace
