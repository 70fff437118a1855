// The card's `.kvbx` decoder on Mesa (xvfb-run): pictures the codec writes,
// decoded by the compute programs, read back and held against the codec's
// own CPU decode of the same file.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>
#include <GLFW/glfw3.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "codec/kvor_gpu_job.h"
#include "codec/kvor_half.h"
#include "codec/kvor_reader.h"
#include "codec/kvor_writer.h"
#include "media/gpu/kvor_gpu_blob.h"
#include "media/gpu/kvor_gpu_compute.h"
#include "tests/support/temp_dir.h"

namespace {

struct Picture {
    std::string path;
    uint32_t width = 0, height = 0;
    std::vector<uint16_t> cpu;  // the codec's decode, RGB halves
};

Picture WritePicture(const testsupport::TempDir& dir, uint32_t width, uint32_t height, uint32_t tile) {
    kvor::KvorWriter writer(width, height, tile);
    const uint32_t beauty = writer.addLayer("beauty", 3, 1, 0, 4);
    std::vector<uint8_t> pixels(size_t{width} * height * 6);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (uint32_t c = 0; c < 3; ++c) {
                // Smooth ramps with some texture: every band and sign shows up.
                const float v = 0.01f * static_cast<float>(x + 2 * c) + 0.004f * static_cast<float>(y) +
                                0.05f * static_cast<float>((x * 7 + y * 3 + c) % 11) - 0.1f;
                const uint16_t h = kvor::kvorFloatToHalf(v);
                std::memcpy(&pixels[((size_t{y} * width + x) * 3 + c) * 2], &h, 2);
            }
    EXPECT_EQ(writer.setLayerPixels(beauty, pixels), KvorResult::Ok);
    Picture picture{(dir / "shot.kvbx").string(), width, height, {}};
    EXPECT_EQ(writer.writeToFile(picture.path), KvorResult::Ok);
    kvor::KvorReader reader;
    EXPECT_EQ(reader.openFile(picture.path), KvorResult::Ok);
    picture.cpu.resize(size_t{width} * height * 3);
    EXPECT_EQ(reader.readAov(beauty, 0, {reinterpret_cast<uint8_t*>(picture.cpu.data()), picture.cpu.size() * 2}),
              KvorResult::Ok);
    return picture;
}

// Halves as ordered integers, so that a difference counts representable steps.
int Ordered(uint16_t h) { return (h & 0x8000) != 0 ? -(h & 0x7FFF) : (h & 0x7FFF); }

class KvorGpuComputeOnMesa : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "no DISPLAY: the OpenGL tests run under xvfb-run";
        ASSERT_TRUE(glfwInit());
        previous_ = glfwGetCurrentContext();
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 5);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        window_ = glfwCreateWindow(8, 8, "kvbx compute tests", nullptr, nullptr);
        glfwDefaultWindowHints();
        ASSERT_NE(window_, nullptr) << "no OpenGL 4.5 context on this display";
        glfwMakeContextCurrent(window_);
    }
    void TearDown() override {
        if (window_ == nullptr) return;
        compute_.Release();
        glfwMakeContextCurrent(previous_);
        glfwDestroyWindow(window_);
    }

    std::vector<uint16_t> ReadBack(const KvorGpuTarget& target) {
        std::vector<uint16_t> rgba(size_t{target.width} * target.height * 4);
        glBindTexture(GL_TEXTURE_2D, target.texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_HALF_FLOAT, rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return rgba;
    }

    KvorGpuCompute compute_;
    GLFWwindow* window_ = nullptr;
    GLFWwindow* previous_ = nullptr;
};

TEST_F(KvorGpuComputeOnMesa, APictureDecodesOnTheCardAsTheCodecDecodesItOnTheProcessor) {
    testsupport::TempDir dir;
    const Picture picture = WritePicture(dir, 200, 130, 64);  // partial last tiles
    kvor::KvbxGpuJob job;
    ASSERT_EQ(kvor::PrepareKvbxGpuJob(picture.path, 0, {}, nullptr, job), 0);
    std::vector<uint8_t> blob;
    WriteKvorGpuBlob(job, picture.path, 0, false, 1.0f, blob);
    KvorGpuFrameView view;
    std::array<uint8_t, kKvorGpuBlobHeaderBytes> header{};
    ASSERT_TRUE(ParseKvorGpuBlob(blob.data(), blob.size(), view, header));

    ASSERT_TRUE(compute_.Build(glfwGetProcAddress)) << compute_.error;
    ASSERT_TRUE(compute_.Decode(view, compute_.output, false, 1.0f)) << compute_.error;
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    uint32_t broken[4] = {};
    compute_.gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, compute_.status_buffer);
    compute_.gl.glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof(broken), broken);
    compute_.gl.glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    EXPECT_EQ(broken[0], 0u) << "no code-block is broken";

    const std::vector<uint16_t> gpu = ReadBack(compute_.output);
    int worst = 0, off = 0;
    for (size_t p = 0; p < size_t{picture.width} * picture.height; ++p) {
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(Ordered(gpu[p * 4 + c]) - Ordered(picture.cpu[p * 3 + c]));
            if (d > 1 && off++ < 5)
                ADD_FAILURE() << "pixel " << p % picture.width << "," << p / picture.width << " channel " << c
                              << ": card " << std::hex << gpu[p * 4 + c] << " processor " << picture.cpu[p * 3 + c];
            worst = std::max(worst, d);
        }
        EXPECT_EQ(gpu[p * 4 + 3], 0x3C00) << "opaque";
        if (gpu[p * 4 + 3] != 0x3C00) break;
    }
    EXPECT_LE(worst, 1) << off << " samples differ by more than one half code";
    std::set<uint16_t> shades(gpu.begin(), gpu.end());
    EXPECT_GT(shades.size(), 500u) << "a picture, not a flat field";
}

}  // namespace
