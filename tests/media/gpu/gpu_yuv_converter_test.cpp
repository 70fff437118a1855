// The GPU YUV converter and its upload state on the display's OpenGL (Mesa
// under xvfb-run): colours against libswscale's, the 4:2:0 chroma rows, the
// three-failure give-up and the CPU fallback.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GLFW/glfw3.h>

#include <array>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "media/gpu/gpu_decode_preferences.h"
#include "media/gpu/gpu_yuv_converter.h"
#include "media/gpu/gpu_yuv_twins.h"
#include "media/gpu/gpu_yuv_upload.h"
#include "media/gpu/prores_packet_frames.h"
#include "tests/support/skip_kind.h"

namespace {

// Returns an empty string on success and otherwise the reason to skip. The context is left current
// on the calling thread, because the tests make their OpenGL calls without selecting one
// themselves.
std::string MakeYuvContext() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return "needs a display: the OpenGL tests run under xvfb-run";
    if (!glfwInit()) return "GLFW could not start on this display";
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(8, 8, "yuv tests", nullptr, nullptr);
    if (window == nullptr) return "no OpenGL context on this display";
    glfwMakeContextCurrent(window);
    return {};
}

// The static is initialised once, so the tests share one window and context, and a failed start is
// remembered instead of being tried again for each test.
const std::string& YuvGlProblem() {
    static const std::string problem = MakeYuvContext();
    return problem;
}

// A macro, so that the skip is written into the body of the test using it; the caller supplies the
// closing semicolon.
#define SKIP_WITHOUT_YUV_GL() \
    if (!YuvGlProblem().empty()) SKIP_MISSING() << YuvGlProblem()

// The width must stay 16 times the number of colour blocks: x runs to 63, and 63 / 16 = 3 is the
// last index into kBlocks.
constexpr int kWidth = 64, kHeight = 32;
const std::array<std::array<uint8_t, 3>, 4> kBlocks = {{{200, 80, 40}, {40, 160, 220}, {90, 200, 90}, {250, 250, 30}}};

// The format and size have to be set before av_frame_get_buffer, which works out the planes from
// them. The caller owns the frame and frees it with av_frame_free. Rows may be padded, so they
// must be addressed through linesize and not through the width.
AVFrame* Frame(AVPixelFormat format) {
    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->width = kWidth;
    frame->height = kHeight;
    av_frame_get_buffer(frame, 0);
    return frame;
}

// Both sides have the same size, so this changes the pixel format alone.
void Scale(const AVFrame* from, AVFrame* to) {
    SwsContext* context = sws_getContext(kWidth, kHeight, static_cast<AVPixelFormat>(from->format), kWidth, kHeight,
                                         static_cast<AVPixelFormat>(to->format), SWS_BILINEAR | SWS_ACCURATE_RND,
                                         nullptr, nullptr, nullptr);
    sws_scale(context, from->data, from->linesize, 0, kHeight, to->data, to->linesize);
    sws_freeContext(context);
}

// Four colour blocks made YUV by libswscale, packed as a planes buffer, and
// libswscale's own RGB of those planes.
struct Fixture {
    std::vector<uint8_t> planes;
    std::vector<uint8_t> reference;  // RGB24 rows
};

// Runs the blocks through RGB, YUV and back to RGB. The reference is thus libswscale's reading of
// the same planes the converter gets, and what the first step loses to rounding and chroma
// subsampling is not held against the converter.
Fixture MakeFixture(AVPixelFormat format) {
    AVFrame* rgb = Frame(AV_PIX_FMT_RGB24);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            std::memcpy(rgb->data[0] + y * rgb->linesize[0] + x * 3, kBlocks[x / 16].data(), 3);
    AVFrame* yuv = Frame(format);
    Scale(rgb, yuv);
    AVFrame* back = Frame(AV_PIX_FMT_RGB24);
    Scale(yuv, back);

    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    PlaneLayout header;
    header.width = kWidth;
    header.height = kHeight;
    header.pixel_format = format;
    // NV12 and P010 keep Cb and Cr interleaved in one plane, so both components name the same
    // plane and the count is 2; the planar formats give 3.
    header.plane_count = d->comp[1].plane == d->comp[2].plane ? 2 : 3;
    header.chroma_shift_x = d->log2_chroma_w;
    header.chroma_shift_y = d->log2_chroma_h;
    header.bit_depth = d->comp[0].depth;
    header.bytes_per_sample = d->comp[0].depth > 8 ? 2 : 1;
    // Tells where the bits sit in a sample: P010 holds its 10 bits at the top of a 16-bit word,
    // shift 6, while YUV422P10 holds them at the bottom, shift 0.
    header.shift = d->comp[0].shift;
    header.producer_value = 1;
    Fixture fixture;
    // ComputeOffsets returns the whole size and also fills the header's offsets and strides, so it
    // must run before the header is copied into the buffer and before the plane loop uses them.
    fixture.planes.assign(header.ComputeOffsets(), 0);
    std::memcpy(fixture.planes.data(), &header, sizeof(header));
    for (int p = 0; p < header.plane_count; ++p) {
        // Chroma has 32 >> 1 = 16 rows in the 4:2:0 formats and all 32 in 4:2:2, where the
        // vertical shift is 0.
        const int rows = p == 0 ? kHeight : kHeight >> header.chroma_shift_y;
        // Rows are copied one at a time because the frame's linesize and the buffer's stride can
        // differ.
        for (int r = 0; r < rows; ++r)
            std::memcpy(fixture.planes.data() + header.offsets[p] + r * header.strides[p],
                        yuv->data[p] + r * yuv->linesize[p], header.strides[p]);
    }
    // Padding is dropped here, so a pixel of the reference lies at (y * kWidth + x) * 3.
    for (int y = 0; y < kHeight; ++y)
        fixture.reference.insert(fixture.reference.end(), back->data[0] + y * back->linesize[0],
                                 back->data[0] + y * back->linesize[0] + kWidth * 3);
    av_frame_free(&rgb);
    av_frame_free(&yuv);
    av_frame_free(&back);
    return fixture;
}

GLuint NewTexture() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    return texture;
}

// The texture's RGB at a block centre, 8-bit.
std::array<int, 3> TexelAt(GLuint texture, int x, int y) {
    // glGetTexImage writes the whole level, so the texture must be no larger than kWidth x kHeight
    // or it would run past this buffer.
    std::vector<uint16_t> texels(kWidth * kHeight * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_SHORT, texels.data());
    const size_t at = (static_cast<size_t>(y) * kWidth + x) * 4;
    // Scales 16-bit values to 8 bits: 65535 / 257 = 255, and an 8-bit 200 is read as 51400 and
    // comes back as 200. For deeper textures the division rounds down, which the callers'
    // tolerances have to cover.
    return {texels[at] / 257, texels[at + 1] / 257, texels[at + 2] / 257};
}

TEST(GpuYuvConverter, PassesItsSelfTestAndGivesLibswscalesColours) {
    SKIP_WITHOUT_YUV_GL();
    GpuYuvConverter converter;
    ASSERT_TRUE(converter.Init(glfwGetProcAddress)) << converter.Error();
    for (AVPixelFormat format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_NV12, AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_P010LE}) {
        SCOPED_TRACE(av_get_pix_fmt_name(format));
        const Fixture fixture = MakeFixture(format);
        const GLuint texture = NewTexture();
        // Kind 0 serves the two 8-bit formats and kind 1 the two 10-bit ones. The target's storage
        // is allocated before Convert writes to it.
        const int kind = format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_NV12 ? 0 : 1;
        ASSERT_TRUE(converter.AllocateTarget(texture, kWidth, kHeight, kind));
        ASSERT_TRUE(converter.Convert(fixture.planes.data(), fixture.planes.size(), texture)) << converter.Error();
        for (int block = 0; block < 4; ++block) {
            // Block centres, x = 8, 24, 40 and 56, stay clear of the edges, where subsampled
            // chroma mixes neighbouring colours.
            const int x = block * 16 + 8, y = kHeight / 2;
            const std::array<int, 3> got = TexelAt(texture, x, y);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(got[c], fixture.reference[(y * kWidth + x) * 3 + c], 2)
                    << "block " << block << " channel " << c;
        }
        glDeleteTextures(1, &texture);
    }
    EXPECT_GT(converter.PlaneTextureBytes(), 0u);
    converter.ReleaseAll();
    // Releasing must leave the converter unready and its byte counts at zero, not merely free the
    // textures.
    EXPECT_FALSE(converter.Ready());
    EXPECT_EQ(converter.PlaneTextureBytes() + converter.StagingBytes(), 0u);
}

TEST(GpuYuvConverter, RefusesADamagedBufferAndWhatIsNotReady) {
    SKIP_WITHOUT_YUV_GL();
    GpuYuvConverter idle;
    // The buffer is null as well, yet the error speaks of readiness, so that is checked first.
    EXPECT_FALSE(idle.Convert(nullptr, 0, 1));
    EXPECT_EQ(idle.Error(), "not ready");
    EXPECT_FALSE(idle.Init(nullptr));
    EXPECT_EQ(idle.Error(), "OpenGL 4.3 entry points not available");

    GpuYuvConverter converter;
    ASSERT_TRUE(converter.Init(glfwGetProcAddress)) << converter.Error();
    Fixture fixture = MakeFixture(AV_PIX_FMT_YUV420P);
    // With one byte gone the buffer is shorter than its header promises; the whole conversion is
    // refused, with no partial picture.
    fixture.planes.pop_back();
    const GLuint texture = NewTexture();
    EXPECT_FALSE(converter.Convert(fixture.planes.data(), fixture.planes.size(), texture));
    EXPECT_EQ(converter.Error(), "a planes buffer did not read back");
    glDeleteTextures(1, &texture);
    converter.ReleaseAll();
}

// Copies the bytes into storage of its own, so a fixture can be uploaded repeatedly without the
// frames sharing pixels.
FrameData PlanesFrame(const std::vector<uint8_t>& bytes) {
    FrameData frame;
    frame.kind = kFrameKindGpuYuv;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.pixels = std::make_shared<std::vector<uint8_t>>(bytes);
    frame.byte_size = static_cast<int64_t>(bytes.size());
    frame.state = kFrameStateReady;
    return frame;
}

// Brings the process-wide upload state to ready before each test and clears it afterwards. The
// order in SetUp matters: reset, hooks, switch on, then one upkeep tick, after which the converter
// must be ready.
class GpuYuvUploadGl : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_YUV_GL();
        // The state is shared by the whole process, and a give-up survives switching off and on,
        // so without the reset one test could decide the result of the next.
        detail::ResetGpuYuvUploadForTest();
        GpuYuvUploadHooks hooks;
        hooks.gl_lookup = glfwGetProcAddress;
        // The hook captures this fixture, so it must not be called once the test object is gone.
        hooks.forget_planes_frames = [this] { ++forgotten_; };
        InstallGpuYuvUploadHooks(std::move(hooks));
        SetGpuYuvUpload(true);
        TickGpuYuvUpload();
        ASSERT_EQ(TheGpuYuvUpload().state.load(), kGpuStateReady) << TheGpuYuvUpload().reason;
        texture_ = NewTexture();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after SetUp skipped or failed, when the texture may still
        // be 0 and there may be no context at all.
        if (texture_ != 0) glDeleteTextures(1, &texture_);
        TheGpuYuvUpload().ReleaseGl();
        detail::ResetGpuYuvUploadForTest();
    }

    void Upload(const std::vector<uint8_t>& bytes) { UploadPackedGpuFrame(PlanesFrame(bytes), texture_, true); }

    GLuint texture_ = 0;
    int forgotten_ = 0;
};

TEST_F(GpuYuvUploadGl, ThreeFailuresInARowHandTheWorkToTheCpuUntilTheNextStart) {
    const Fixture good = MakeFixture(AV_PIX_FMT_NV12);
    std::vector<uint8_t> damaged = good.planes;
    // The header sits at the start of the buffer. A luma stride of 1 contradicts the width of 64,
    // so the buffer is refused although its size is right.
    reinterpret_cast<PlaneLayout*>(damaged.data())->strides[0] = 1;

    // Two failures, a success, two failures: no give-up.
    Upload(damaged);
    Upload(damaged);
    Upload(good.planes);
    Upload(damaged);
    Upload(damaged);
    GpuYuvUpload& upload = TheGpuYuvUpload();
    // The success in the middle ends the first run of failures, so four failures in total do not
    // reach three in a row. Each of them is still counted as a fallback.
    EXPECT_EQ(upload.state.load(), kGpuStateReady);
    EXPECT_EQ(upload.frames_gpu.load(), 1u);
    EXPECT_EQ(upload.fallbacks.load(), 4u);
    // A damaged buffer cannot be shown by the CPU either.
    EXPECT_TRUE(TakeUploadFailure(texture_));
    // Taking a failure also clears it, so a second call finds nothing to report.
    EXPECT_FALSE(TakeUploadFailure(texture_));

    // Third in a row, after the two uploads that followed the good one.
    Upload(damaged);
    EXPECT_EQ(upload.state.load(), kGpuStateDisabled);
    EXPECT_EQ(
        upload.reason,
        "three GPU conversion failures in a row (a planes buffer did not read back): the CPU converts from now on");
    EXPECT_FALSE(GpuYuvWantsPlanes());
    // The give-up shows in the state at once; the dropped converter and the forgotten planes
    // frames are checked after an upkeep.
    TickGpuYuvUpload();
    EXPECT_EQ(forgotten_, 1);
    EXPECT_FALSE(upload.converter);
    for (int tick = 0; tick < 5; ++tick) TickGpuYuvUpload();
    EXPECT_EQ(forgotten_, 2);  // once more five upkeeps later

    // A good frame is still shown, converted on the CPU.
    Upload(good.planes);
    EXPECT_FALSE(TakeUploadFailure(texture_));
    // Still 1, from the good frame before the give-up, so the card did not convert this one.
    EXPECT_EQ(upload.frames_gpu.load(), 1u);
    EXPECT_NEAR(TexelAt(texture_, 8, 16)[0], good.reference[(16 * kWidth + 8) * 3], 2);

    // Off and on again: still given up.
    SetGpuYuvUpload(false);
    SetGpuYuvUpload(true);
    TickGpuYuvUpload();
    EXPECT_EQ(upload.state.load(), kGpuStateDisabled);
}

TEST_F(GpuYuvUploadGl, SwitchingOffReleasesTheConverterAtTheNextUpkeep) {
    Upload(MakeFixture(AV_PIX_FMT_YUV420P).planes);
    GpuYuvUpload& upload = TheGpuYuvUpload();
    EXPECT_GT(upload.vram_bytes, 0u);
    SetGpuYuvUpload(false);
    // Planes frames are forgotten within the switch itself, before any tick, whereas the release
    // of the converter is checked after the next upkeep.
    EXPECT_EQ(forgotten_, 1);
    TickGpuYuvUpload();
    EXPECT_EQ(upload.state.load(), kGpuStateOff);
    EXPECT_FALSE(upload.converter);
    EXPECT_EQ(upload.vram_bytes, 0u);
}

// One 4:2:2 ProRes frame of the four colour blocks as a packet frame, the
// way a decoder arming for the card would keep it.
FrameData ProResPacketFrame() {
    // Stays in its default state when the encoder is missing or encoding fails; the caller notices
    // by checking the kind.
    FrameData frame;
    const AVCodec* codec = avcodec_find_encoder_by_name("prores_ks");
    AVCodecContext* encoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (encoder == nullptr) return frame;
    encoder->width = kWidth;
    encoder->height = kHeight;
    encoder->pix_fmt = AV_PIX_FMT_YUV422P10LE;
    encoder->time_base = {1, 24};
    AVFrame* rgb = Frame(AV_PIX_FMT_RGB24);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            std::memcpy(rgb->data[0] + y * rgb->linesize[0] + 3 * x, kBlocks[x / 16].data(), 3);
    AVFrame* yuv = Frame(AV_PIX_FMT_YUV422P10LE);
    SwsContext* scale = sws_getContext(kWidth, kHeight, AV_PIX_FMT_RGB24, kWidth, kHeight, AV_PIX_FMT_YUV422P10LE,
                                       SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    sws_scale(scale, rgb->data, rgb->linesize, 0, kHeight, yuv->data, yuv->linesize);
    sws_freeContext(scale);
    AVPacket* packet = av_packet_alloc();
    // The chain stops at the first step that fails. One frame in gives one packet out, because
    // ProRes codes each frame by itself.
    if (avcodec_open2(encoder, codec, nullptr) >= 0 && avcodec_send_frame(encoder, yuv) >= 0 &&
        avcodec_receive_packet(encoder, packet) >= 0) {
        // Room for 64 bytes before the packet and 64 zero bytes after it.
        auto buffer = std::make_shared<std::vector<uint8_t>>(packet->size + 128, 0);
        // Eight 32-bit words, 32 bytes in all. The packet length is the last of them, at byte 28,
        // where the test below damages it.
        const uint32_t header[] = {kGpr1Tag,
                                   1u | 64u << 16,
                                   7,
                                   0,
                                   kWidth,
                                   kHeight,
                                   0x6E637061 /* apcn */,
                                   static_cast<uint32_t>(packet->size)};
        std::memcpy(buffer->data(), header, sizeof(header));
        (*buffer)[32] = 10;
        std::memcpy(buffer->data() + 64, packet->data, packet->size);
        frame.kind = kFrameKindGpuProRes;
        frame.width = kWidth;
        frame.height = kHeight;
        // The size has to be read before the next line moves the buffer away.
        frame.byte_size = static_cast<int64_t>(buffer->size());
        frame.pixels = std::move(buffer);
    }
    av_packet_free(&packet);
    av_frame_free(&rgb);
    av_frame_free(&yuv);
    avcodec_free_context(&encoder);
    return frame;
}

// Without a ProRes device every packet frame reaches the screen through the
// processor's decode, counted as a fallback; a damaged one fails the upload.
TEST_F(GpuYuvUploadGl, ProResPacketFramesAreShownThroughTheProcessorWithoutADevice) {
    FrameData frame = ProResPacketFrame();
    // Tells a failed encode apart from a failed upload.
    ASSERT_EQ(frame.kind, kFrameKindGpuProRes);
    ASSERT_TRUE(UploadPackedGpuFrame(frame, texture_, true));
    EXPECT_FALSE(TakeUploadFailure(texture_));
    EXPECT_EQ(TheGpuProRes().fallbacks.load(), 1u);
    // The texture holds the processor's decode (10-bit texels from 8-bit rows).
    std::vector<uint8_t> reference;
    int32_t width = 0, height = 0;
    // Starts as true, so finding it false proves that the decode wrote it.
    bool alpha = true;
    ASSERT_TRUE(
        DecodeProResPacketToRgb(frame.pixels->data(), frame.pixels->size(), reference, width, height, alpha, 1));
    EXPECT_FALSE(alpha);
    for (int block = 0; block < 4; ++block) {
        const int x = block * 16 + 8, y = kHeight / 2;
        const std::array<int, 3> got = TexelAt(texture_, x, y);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(got[c], reference[(y * kWidth + x) * 3 + c], 2) << "block " << block << " channel " << c;
            // The source colours get a wider tolerance than the processor's decode, since the
            // encoding and the chroma subsampling lose a little.
            EXPECT_NEAR(got[c], kBlocks[block][c], 6) << "block " << block << " channel " << c;
        }
    }
    // Passing true asks for the twin within this call; with false it may be null until the
    // background work is done.
    const FrameDataPtr twin = GpuYuvCpuTwinOf(std::make_shared<FrameData>(frame), true);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->kind, kFrameKindCpuPixels);
    EXPECT_EQ(twin->width, kWidth);

    (*frame.pixels)[28] ^= 1;  // the packet length no longer matches the storage
    // The call returns true even for a damaged packet, so the failure has to be asked for
    // separately.
    ASSERT_TRUE(UploadPackedGpuFrame(frame, texture_, true));
    EXPECT_TRUE(TakeUploadFailure(texture_));
}

}  // namespace

namespace {

// An 8-bit limited-range 4:2:0 planes buffer behind its header, every sample `fill`.
std::vector<uint8_t> Planes420(int width, int height, uint8_t fill, PlaneLayout& header) {
    // The header is handed back filled in, so the caller can find the planes by its offsets and
    // strides.
    header = PlaneLayout{};
    header.width = width;
    header.height = height;
    header.pixel_format = AV_PIX_FMT_YUV420P;
    header.plane_count = 3;
    header.chroma_shift_x = 1;
    header.chroma_shift_y = 1;
    header.bit_depth = 8;
    header.bytes_per_sample = 1;
    header.producer_value = 1;
    std::vector<uint8_t> planes(header.ComputeOffsets(), fill);
    // When ComputeOffsets gives 0 the buffer is empty, and copying the header would write past it.
    if (!planes.empty()) std::memcpy(planes.data(), &header, sizeof(header));
    return planes;
}

}  // namespace

// 4:2:0 chroma rows: each luma row mixes the chroma rows the processor's
// converter mixes for it, so the card and the processor show one picture.
// Each chroma row carries its own Cb (Cr at the centre), so the blue of a
// converted row tells which chroma rows it mixed and how.
TEST(GpuYuvConverter, MixesEachLumaRowsChromaRowsAsTheProcessorDoes) {
    SKIP_WITHOUT_YUV_GL();
    PlaneLayout header;
    std::vector<uint8_t> planes = Planes420(kWidth, kHeight, 128, header);
    ASSERT_FALSE(planes.empty());
    constexpr int kChromaRows = kHeight / 2;
    // Even rows run from 70 to 84 and odd ones from 189 down to 175, so neighbours differ widely
    // and a wrong row or weight moves the blue far beyond the tolerance. The range also keeps blue
    // between about 13 and 254, where no clamping hides an error.
    const auto cb = [](int row) { return row % 2 == 0 ? 70 + row : 190 - row; };
    for (int r = 0; r < kChromaRows; ++r)
        std::memset(planes.data() + header.offsets[1] + r * header.strides[1], cb(r), header.strides[1]);
    GpuYuvConverter converter;
    ASSERT_TRUE(converter.Init(glfwGetProcAddress)) << converter.Error();
    const GLuint texture = NewTexture();
    ASSERT_TRUE(converter.AllocateTarget(texture, kWidth, kHeight, kGpuYuvOutputRgba8));
    ASSERT_TRUE(converter.Convert(planes.data(), planes.size(), texture)) << converter.Error();

    struct Row {
        // The two chroma rows and the share of the first; the second gets the rest, so it is
        // ignored at a weight of 1.0.
        int luma, own, other;
        double own_weight;
    };
    // As the processor's scaler mixes them (chroma_row_plan.h): an odd row
    // takes the chroma row above it alone, an even row the mean of the two
    // around it, the first row its own and the last the last two's mean.
    const Row rows[] = {
        {0, 0, 0, 1.0},
        {1, 0, 1, 1.0},
        {2, 0, 1, 0.5},
        {3, 1, 2, 1.0},
        {kHeight - 2, kChromaRows - 2, kChromaRows - 1, 0.5},
        {kHeight - 1, kChromaRows - 2, kChromaRows - 1, 0.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("luma row " + std::to_string(row.luma));
        const double mixed = row.own_weight * cb(row.own) + (1.0 - row.own_weight) * cb(row.other);
        // Limited-range YUV to blue, with 0.114 as the BT.601 blue weight. Luma row 2 mixes 70 and
        // 189 to 129.5, which gives about 133.4 on the 255 scale; luma row 1 takes 70 alone and
        // gives about 13.4.
        const double blue = (128.0 - 16.0) / 219.0 + 2.0 * (1.0 - 0.114) * (mixed - 128.0) / 224.0;
        // Column 5 stands for the whole row, since the samples do not vary along it.
        EXPECT_NEAR(TexelAt(texture, 5, row.luma)[2], blue * 255.0, 1.0);
    }
    glDeleteTextures(1, &texture);

    // Subsampled rows need an even height: an odd one is refused before any upload.
    std::vector<uint8_t> odd = Planes420(kWidth, kHeight - 1, 128, header);
    EXPECT_FALSE(converter.Convert(odd.data(), odd.size(), 1));
    EXPECT_EQ(converter.Error(), "a planes buffer did not read back");
    converter.ReleaseAll();
}

// Limited-range 8-bit codes 16 and 235 are the ends of the scale: black and
// full white, not a code short of either.
TEST(GpuYuvConverter, LimitedRangeBlackAndWhiteReachTheEndsOfTheScale) {
    SKIP_WITHOUT_YUV_GL();
    PlaneLayout header;
    // Chroma stays at the neutral 128, so luma alone decides the picture and the three channels
    // must agree.
    std::vector<uint8_t> planes = Planes420(kWidth, kHeight, 128, header);
    ASSERT_FALSE(planes.empty());
    // Left half black, right half white.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            planes[header.offsets[0] + y * header.strides[0] + x] = x < kWidth / 2 ? 16 : 235;

    GpuYuvConverter converter;
    ASSERT_TRUE(converter.Init(glfwGetProcAddress)) << converter.Error();
    const GLuint texture = NewTexture();
    ASSERT_TRUE(converter.AllocateTarget(texture, kWidth, kHeight, kGpuYuvOutputRgba8));
    ASSERT_TRUE(converter.Convert(planes.data(), planes.size(), texture)) << converter.Error();
    // Compared exactly, with no tolerance, because being one code off is what this test looks for.
    // Both columns lie well away from the seam at x = 32.
    EXPECT_EQ(TexelAt(texture, 8, 8), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(TexelAt(texture, kWidth - 8, 8), (std::array<int, 3>{255, 255, 255}));
    glDeleteTextures(1, &texture);
    converter.ReleaseAll();
}
