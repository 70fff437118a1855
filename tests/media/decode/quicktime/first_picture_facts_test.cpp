// The stream facts a movie's opening learns from its first picture on the
// processors' threads against FFmpeg's one-thread stream-facts pass, for
// movies read so (intra-only and H.264 QuickTime and MP4 movies, with sound or
// without) and movies left to the pass (other containers and codecs, a
// fragmented movie): every stream's parameters and timing, the file's, and
// the packets the reads start from are the same.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "media/decode/ffmpeg_decoder/ffmpeg_owners.h"
#include "media/decode/ffmpeg_decoder/media_container.h"
#include "tests/media/decode/movie_fixtures.h"
#include "tests/support/shared_sample.h"

namespace {

using moviefixtures::Clip;

std::unique_ptr<AVFormatContext, ContainerClose> Opened(const std::string& path, ContainerRead read) {
    AVFormatContext* context = nullptr;
    std::string error;
    EXPECT_TRUE(OpenMediaContainer(path, &context, error, read)) << path << ": " << error;
    return std::unique_ptr<AVFormatContext, ContainerClose>(context);
}

// Rationals compared term by term: 0/0 (no rate, as a sound stream has) equals itself.
void ExpectSame(AVRational pass, AVRational threaded) {
    EXPECT_EQ(pass.num, threaded.num);
    EXPECT_EQ(pass.den, threaded.den);
}

void ExpectSameParameters(const AVCodecParameters& pass, const AVCodecParameters& threaded) {
    EXPECT_EQ(pass.codec_id, threaded.codec_id);
    EXPECT_EQ(pass.codec_tag, threaded.codec_tag);
    EXPECT_EQ(pass.format, threaded.format);
    EXPECT_EQ(pass.width, threaded.width);
    EXPECT_EQ(pass.height, threaded.height);
    EXPECT_EQ(pass.color_range, threaded.color_range);
    EXPECT_EQ(pass.color_primaries, threaded.color_primaries);
    EXPECT_EQ(pass.color_trc, threaded.color_trc);
    EXPECT_EQ(pass.color_space, threaded.color_space);
    EXPECT_EQ(pass.chroma_location, threaded.chroma_location);
    // The order of fields, which H.264 sets as it hands out a picture, is read by nothing here.
    if (pass.codec_id != AV_CODEC_ID_H264) EXPECT_EQ(pass.field_order, threaded.field_order);
    ExpectSame(pass.sample_aspect_ratio, threaded.sample_aspect_ratio);
    EXPECT_EQ(pass.profile, threaded.profile);
    EXPECT_EQ(pass.level, threaded.level);
    EXPECT_EQ(pass.bits_per_raw_sample, threaded.bits_per_raw_sample);
    EXPECT_EQ(pass.bits_per_coded_sample, threaded.bits_per_coded_sample);
    EXPECT_EQ(pass.video_delay, threaded.video_delay);
    EXPECT_EQ(pass.sample_rate, threaded.sample_rate);
    EXPECT_EQ(pass.ch_layout.nb_channels, threaded.ch_layout.nb_channels);
    EXPECT_EQ(pass.extradata_size, threaded.extradata_size);
}

void ExpectSameStream(const AVStream& pass, const AVStream& threaded) {
    ExpectSameParameters(*pass.codecpar, *threaded.codecpar);
    EXPECT_EQ(pass.nb_frames, threaded.nb_frames);
    ExpectSame(pass.avg_frame_rate, threaded.avg_frame_rate);
    ExpectSame(pass.r_frame_rate, threaded.r_frame_rate);
    ExpectSame(pass.time_base, threaded.time_base);
    ExpectSame(pass.sample_aspect_ratio, threaded.sample_aspect_ratio);
    EXPECT_EQ(pass.start_time, threaded.start_time);
    EXPECT_EQ(pass.duration, threaded.duration);
    EXPECT_EQ(pass.disposition, threaded.disposition);
}

// The first packets' streams, times and sizes, one line each.
std::string FirstPacketsOf(AVFormatContext& context) {
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::string lines;
    for (int i = 0; i < 24 && av_read_frame(&context, packet.get()) >= 0; ++i) {
        lines += std::to_string(packet->stream_index) + " " + std::to_string(packet->pts) + " " +
                 std::to_string(packet->dts) + " " + std::to_string(packet->size) + "\n";
        av_packet_unref(packet.get());
    }
    return lines;
}

std::string FactsSample(const std::string& name, std::vector<std::string> arguments) {
    arguments.push_back(testsupport::kSampleOut);
    return testsupport::SharedSample(name, testsupport::FFmpegRecipe(arguments));
}

TEST(MovieStreamFactsOnThreads, EqualTheOneThreadPassForMoviesReadSoAndMoviesLeftToIt) {
    std::vector<std::string> paths;
    for (const Clip clip :
         {Clip::ProRes422, Clip::ProRes4444Alpha, Clip::DnxHr, Clip::SolidColour10Bit, Clip::WithSound,
          Clip::H264ClosedGop, Clip::H264OpenGop, Clip::H264NoBFrames, Clip::SolidColour8Bit, Clip::Hevc,
          Clip::H264Transport, Clip::H264Raw, Clip::H264Matroska, Clip::MotionJpeg420}) {
        paths.push_back(moviefixtures::PathOf(clip));
    }
    // Full-range Motion JPEG in QuickTime: the range and chroma siting come from the picture.
    paths.push_back(FactsSample("facts_mjpeg.mov", {"-f", "lavfi", "-i", "testsrc=s=96x64:r=25:d=0.4", "-c:v", "mjpeg",
                                                    "-pix_fmt", "yuvj422p"}));
    // Interlaced ProRes with a pixel aspect and colours in its frame header.
    paths.push_back(FactsSample(
        "facts_prores_interlaced.mov",
        {"-f", "lavfi", "-i", "testsrc=s=96x64:r=25:d=0.4,setsar=4/3", "-c:v", "prores_ks", "-flags", "+ilme+ildct",
         "-color_primaries", "bt709", "-color_trc", "bt709", "-colorspace", "bt709", "-timecode", "01:00:00:00"}));
    // H.264 whose picture headers alone tell the full range, the pixel aspect
    // and the depth, and one whose sequence header leaves its frame delay unsaid.
    paths.push_back(
        FactsSample("facts_h264_full_range.mov", {"-f", "lavfi", "-i", "testsrc=s=96x64:r=25:d=0.4", "-c:v", "libx264",
                                                  "-pix_fmt", "yuv444p", "-x264-params", "fullrange=on:sar=3/1"}));
    paths.push_back(
        FactsSample("facts_h264_10bit.mp4", {"-f", "lavfi", "-i", "testsrc=s=96x64:r=25:d=0.4", "-c:v", "libx264",
                                             "-pix_fmt", "yuv422p10le", "-flags", "+ildct+ilme"}));
    paths.push_back(
        FactsSample("facts_h264_no_delay_said.mov", {"-f", "lavfi", "-i", "testsrc=s=96x64:r=25:d=0.4", "-c:v",
                                                     "libx264", "-bsf:v", "h264_metadata=sample_aspect_ratio=2/1"}));
    // Fragments carry no sample table in the header: no frame count there.
    paths.push_back(FactsSample("facts_fragmented.mov", {"-f", "lavfi", "-i", "testsrc=s=96x64:r=25:d=0.4", "-c:v",
                                                         "prores_ks", "-movflags", "frag_keyframe+empty_moov"}));
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const auto pass = Opened(path, ContainerRead::kStreamFacts);
        const auto threaded = Opened(path, ContainerRead::kStreamFactsOnThreads);
        ASSERT_TRUE(pass && threaded);
        ASSERT_EQ(pass->nb_streams, threaded->nb_streams);
        for (unsigned i = 0; i < pass->nb_streams; ++i) ExpectSameStream(*pass->streams[i], *threaded->streams[i]);
        EXPECT_EQ(pass->duration, threaded->duration);
        EXPECT_EQ(pass->start_time, threaded->start_time);
        EXPECT_EQ(FirstPacketsOf(*pass), FirstPacketsOf(*threaded));
    }
}

// Opened on a thread of its own, so that an opening that never ends fails
// this case instead of holding the suite.
std::unique_ptr<AVFormatContext, ContainerClose> OpenedInTime(const std::string& path, ContainerRead read) {
    auto opening = std::make_shared<std::promise<AVFormatContext*>>();
    std::future<AVFormatContext*> opened = opening->get_future();
    std::thread([opening, path, read] {
        AVFormatContext* context = nullptr;
        std::string error;
        opening->set_value(OpenMediaContainer(path, &context, error, read) ? context : nullptr);
    }).detach();
    if (opened.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << path << " is still opening after a minute";
        return nullptr;
    }
    return std::unique_ptr<AVFormatContext, ContainerClose>(opened.get());
}

// Where the first picture's packet lies in the file, and the type of its first unit.
int64_t FirstPicturePacketAt(const std::string& path, int& firstUnitType) {
    const auto context = Opened(path, ContainerRead::kHeaderOnly);
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    while (context && av_read_frame(context.get(), packet.get()) >= 0) {
        if (context->streams[packet->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            firstUnitType = packet->size > 4 ? packet->data[4] & 0x1f : -1;
            return packet->pos;
        }
        av_packet_unref(packet.get());
    }
    return -1;
}

// A damaged movie whose first H.264 unit (the encoder's notes, before the
// slices) claims more bytes than its packet holds: the opening leaves the
// picture's facts to FFmpeg's pass, which learns them as from any movie.
TEST(MovieStreamFactsOnThreads, AFirstUnitLongerThanItsPacketLeavesThePictureToThePass) {
    const std::string source = moviefixtures::PathOf(Clip::H264ClosedGop);
    int firstUnitType = -1;
    const int64_t at = FirstPicturePacketAt(source, firstUnitType);
    ASSERT_GE(at, 0);
    ASSERT_NE(firstUnitType, 1);  // the walk must pass over a unit before the first slice
    ASSERT_NE(firstUnitType, 5);
    // Lengths that would leave the walk where it stands, move it back before
    // the packet, and carry it past the packet's end.
    for (const uint32_t length : {0xfffffffcu, 0xffffff00u, 0x00100000u}) {
        SCOPED_TRACE(length);
        const std::string path = moviefixtures::ScratchFolder() + "/long_first_unit_" + std::to_string(length) + ".mp4";
        std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
        {
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(at);
            const char bytes[] = {static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                                  static_cast<char>(length >> 8), static_cast<char>(length)};
            file.write(bytes, sizeof bytes);
            ASSERT_TRUE(file.good());
        }
        const auto threaded = OpenedInTime(path, ContainerRead::kStreamFactsOnThreads);
        const auto pass = Opened(path, ContainerRead::kStreamFacts);
        ASSERT_TRUE(pass && threaded);
        ASSERT_EQ(pass->nb_streams, threaded->nb_streams);
        for (unsigned i = 0; i < pass->nb_streams; ++i) ExpectSameStream(*pass->streams[i], *threaded->streams[i]);
        const AVCodecParameters& picture = *threaded->streams[0]->codecpar;
        EXPECT_EQ(picture.format, AV_PIX_FMT_YUV420P);
        EXPECT_EQ(picture.width, 160);
        EXPECT_EQ(picture.height, 120);
        EXPECT_EQ(FirstPacketsOf(*pass), FirstPacketsOf(*threaded));
    }
}

}  // namespace
