// Mesa's BPTC float decoder and encoder as independent yardsticks: blocks
// uploaded as GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT and read back as halves
// must equal our decoder bit for bit, and our encoder must do at least about
// as well as Mesa's own compression of the same picture.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "codec/kvor_bc6h.h"
#include "codec/kvor_half.h"
#include "tests/support/skip_kind.h"

namespace {

// Written by value, so that no OpenGL extension header is needed.
constexpr GLenum kBptcUnsignedFloat = 0x8E8F;
constexpr GLenum kHalfFloat = 0x140B;

using CompressedTexImage2D = void (*)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*);
using GetCompressedTexImage = void (*)(GLenum, GLint, void*);

// The tests share one hidden window and its context. Suite setup records only what it could
// obtain, and SetUp turns anything lacking into a skip before a test makes an OpenGL call.
class MesaBptc : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        // An early return leaves the static pointers null, which is how SetUp learns that there is
        // no context.
        if (!display || !*display || !glfwInit()) return;
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window_ = glfwCreateWindow(8, 8, "bptc", nullptr, nullptr);
        if (!window_) return;
        // The context must be current before the function pointers are looked up, and it stays
        // current on this thread for the OpenGL calls in the tests.
        glfwMakeContextCurrent(window_);
        compressedTexImage2D_ = reinterpret_cast<CompressedTexImage2D>(glfwGetProcAddress("glCompressedTexImage2D"));
        getCompressedTexImage_ = reinterpret_cast<GetCompressedTexImage>(glfwGetProcAddress("glGetCompressedTexImage"));
    }
    static void TearDownTestSuite() {
        if (window_) glfwDestroyWindow(window_);
        window_ = nullptr;
        // Reached also when glfwInit was not called or failed; GLFW then returns at once.
        glfwTerminate();
    }
    void SetUp() override {
        // The order of the conditions matters: the extension query needs a current context, so it
        // comes after the window check. Non-null function pointers alone do not prove that the
        // driver supports the format.
        if (!window_ || !compressedTexImage2D_ || !getCompressedTexImage_ ||
            !glfwExtensionSupported("GL_ARB_texture_compression_bptc")) {
            SKIP_MISSING() << "no OpenGL context with BPTC: run under xvfb-run";
        }
    }

    // Mesa's decoding of the blocks, as RGB halves.
    static std::vector<uint16_t> DecodeWithMesa(const std::vector<KvorBC6HBlock>& blocks, int width, int height) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The size passed must be exactly what width and height call for, 16 bytes for each 4 x 4
        // block. Otherwise OpenGL records an error and the check below fails.
        compressedTexImage2D_(GL_TEXTURE_2D, 0, kBptcUnsignedFloat, width, height, 0,
                              static_cast<GLsizei>(blocks.size() * 16), blocks.data());
        std::vector<uint16_t> halves(static_cast<std::size_t>(width) * height * 3);
        // The default alignment of 4 would pad rows: at width 5 a row of 30 bytes would take 32,
        // and the read would run past the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, kHalfFloat, halves.data());
        // OpenGL keeps an error until it is asked for, so this one check covers the calls above.
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        glDeleteTextures(1, &texture);
        return halves;
    }

    // Mesa's own compression of RGB halves.
    static std::vector<KvorBC6HBlock> CompressWithMesa(const std::vector<uint16_t>& rgb, int width, int height) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Uncompressed pixels given with a compressed internal format make the driver do the
        // compression.
        glTexImage2D(GL_TEXTURE_2D, 0, kBptcUnsignedFloat, width, height, 0, GL_RGB, kHalfFloat, rgb.data());
        // Width and height must be multiples of 4, since the division drops a partial block that
        // OpenGL would still write. 128 x 64 gives 32 x 16 = 512 blocks.
        std::vector<KvorBC6HBlock> blocks(static_cast<std::size_t>(width / 4) * (height / 4));
        getCompressedTexImage_(GL_TEXTURE_2D, 0, blocks.data());
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        glDeleteTextures(1, &texture);
        return blocks;
    }

    static GLFWwindow* window_;
    static CompressedTexImage2D compressedTexImage2D_;
    static GetCompressedTexImage getCompressedTexImage_;
};

GLFWwindow* MesaBptc::window_ = nullptr;
CompressedTexImage2D MesaBptc::compressedTexImage2D_ = nullptr;
GetCompressedTexImage MesaBptc::getCompressedTexImage_ = nullptr;

std::vector<uint16_t> OurDecoding(const std::vector<KvorBC6HBlock>& blocks, uint32_t width, uint32_t height) {
    std::vector<uint16_t> halves(static_cast<std::size_t>(width) * height * 3);
    kvor::decompressBC6HToImage({blocks.data(), blocks.size()}, width, height, 3, halves.data());
    return halves;
}

// Error in half bit patterns, the measure that weighs relative error.
double SquaredError(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    // b must be at least as long as a.
    double total = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // As bit patterns, 0.5 to 1.0 is 0x3800 to 0x3C00, a difference of 1024, and 1.0 to 2.0 is
        // 1024 as well. Doubling a normal half costs the same at any brightness.
        const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
        total += d * d;
    }
    return total;
}

std::vector<uint16_t> HdrPicture(int width, int height, uint32_t seed) {
    // The generator's sequence is fixed by the standard but the distribution's is not, so the
    // noise can differ between standard libraries.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<uint16_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x) / width, fy = static_cast<float>(y) / height;
            float v[3] = {0.02f + 4.0f * fx * fx, 0.5f * fy + 0.1f * std::sin(fx * 20.0f) + 0.1f, 0.3f * (1.0f - fx)};
            // One in four of the 16-pixel squares, along diagonals. Each channel gets its own
            // factor between 0.2 and 1.8, so the hue varies as well as the brightness.
            if ((x / 16 + y / 16) % 4 == 1) {
                for (float& c : v) c *= 0.2f + 1.6f * unit(random);  // noisy patches
            }
            // At 128 x 64 this picks 8-pixel columns 3 and 10 and rows 2 and 7, four squares with
            // noisy red up to 120 beside a steady green of 60.
            if ((x / 8) % 7 == 3 && (y / 8) % 5 == 2) {
                v[0] = 120.0f * unit(random);  // highlights
                v[1] = 60.0f;
            }
            // Comes last so that it also blackens noisy patches and highlights that reach into the
            // top 8 rows of the right half.
            if (x >= width / 2 && y < 8) v[0] = v[1] = v[2] = 0.0f;  // black edge
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] = kvor::kvorFloatToHalf(v[c]);
        }
    }
    return rgb;
}

}  // namespace

// Blocks of every mode with random fields, reserved modes included, decode
// the same in Mesa and here.
TEST_F(MesaBptc, RandomBlocksOfEveryModeDecodeAsMesaDecodes) {
    // The first two modes are told by 2 bits and the others by 5. The last four, from 0x13 on, are
    // the reserved ones.
    const uint8_t modes[] = {0x00, 0x01, 0x02, 0x06, 0x0A, 0x0E, 0x12, 0x16, 0x1A,
                             0x1E, 0x03, 0x07, 0x0B, 0x0F, 0x13, 0x17, 0x1B, 0x1F};
    std::mt19937 random(1234);
    constexpr int kWidth = 64, kHeight = 72;  // 16 x 18 blocks, one row per mode
    std::vector<KvorBC6HBlock> blocks(16 * 18);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (uint8_t& byte : blocks[i].bytes) byte = static_cast<uint8_t>(random());
        const uint8_t mode = modes[i / 16];
        const uint8_t bits = mode < 2 ? 2 : 5;
        // Replaces just the mode bits and keeps the rest random: 0xFF with mode 0x06 becomes 0xE6.
        // For the 2-bit modes the next three bits already belong to the fields, so they must stay
        // random too.
        blocks[i].bytes[0] = static_cast<uint8_t>((blocks[i].bytes[0] & ~((1u << bits) - 1u)) | mode);
    }
    const std::vector<uint16_t> mesa = DecodeWithMesa(blocks, kWidth, kHeight);
    const std::vector<uint16_t> ours = OurDecoding(blocks, kWidth, kHeight);
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const std::size_t pixel = i / 3;
        // Finds the block from the sample for the failure message: pixel 329 is row 5, column 9,
        // so block 1 * 16 + 2 = 18, in the row of mode 0x01.
        const std::size_t block = (pixel / kWidth / 4) * 16 + (pixel % kWidth) / 4;
        ASSERT_EQ(mesa[i], ours[i]) << "block " << block << " mode 0x" << std::hex << int(modes[block / 16]);
    }
}

// Our encoder's blocks decode in Mesa as here, and its error stays close to
// the error of Mesa's own compression of the same picture.
TEST_F(MesaBptc, EncoderErrorIsAtMostAboutMesas) {
    constexpr int kWidth = 128, kHeight = 64;
    const std::vector<uint16_t> picture = HdrPicture(kWidth, kHeight, 5);
    std::vector<KvorBC6HBlock> ours;
    kvor::compressImageToBC6H(picture.data(), kWidth, kHeight, 3, ours);
    const std::vector<uint16_t> ourPixels = OurDecoding(ours, kWidth, kHeight);
    // Both decoders must agree on these blocks first, so that the errors compared below come from
    // the encoders.
    ASSERT_EQ(DecodeWithMesa(ours, kWidth, kHeight), ourPixels);

    const std::vector<KvorBC6HBlock> mesaBlocks = CompressWithMesa(picture, kWidth, kHeight);
    // Mesa's blocks go through our decoder as well, which puts both encoders on the same footing.
    const std::vector<uint16_t> mesaPixels = OurDecoding(mesaBlocks, kWidth, kHeight);
    const double ourError = SquaredError(picture, ourPixels);
    const double mesaError = SquaredError(picture, mesaPixels);
    RecordProperty("our_error", std::to_string(ourError));
    RecordProperty("mesa_error", std::to_string(mesaError));
    std::printf("squared error in half steps: ours %.0f, Mesa %.0f\n", ourError, mesaError);
    // Leaves our encoder a quarter more squared error than Mesa's before the test fails.
    EXPECT_LE(ourError, mesaError * 1.25);
}
