/*
 * Builds, writes and samples the pictures that the reader tests compare against. PatternPart fills
 * a PicturePart from PatternValue, SetChannel may then overwrite one channel, and WritePicture
 * stores one or more parts through OpenImageIO. FloatAt and HalfAt go the other way and pick
 * single samples out of decoded RGBA bytes.
 */
#include "tests/media/readers/picture_test_media.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "foundation/pixel_helpers.h"

namespace picture_test {

float PatternValue(int32_t x, int32_t y, int32_t c) {
    // For example (10, 20) in channel 2 gives 70 + 260 + 122 = 452, then 452 % 256 = 196, so
    // 196/255. The pattern repeats every 256 columns and every 256 rows.
    return static_cast<float>((x * 7 + y * 13 + c * 61) % 256) / 255.0f;
}

PicturePart PatternPart(int32_t width, int32_t height, const std::vector<std::string>& channels,
                        OIIO::TypeDesc format) {
    PicturePart part;
    part.spec = OIIO::ImageSpec(width, height, static_cast<int>(channels.size()), format);
    part.spec.channelnames = channels;
    // ImageSpec marks the fourth channel as alpha by default; -1 clears that, so "A" is written as
    // plain data.
    part.spec.alpha_channel = -1;
    part.pixels.resize(static_cast<size_t>(width) * height * channels.size());
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            for (size_t c = 0; c < channels.size(); ++c) {
                part.pixels[(static_cast<size_t>(y) * width + x) * channels.size() + c] =
                    PatternValue(x, y, static_cast<int32_t>(c));
            }
        }
    }
    return part;
}

void SetChannel(PicturePart& part, int32_t c, float value) {
    const size_t channels = static_cast<size_t>(part.spec.nchannels);
    // With 4 channels and c = 3 this visits 3, 7, 11 and so on. c must be below nchannels, or the
    // walk starts inside the second pixel.
    for (size_t i = static_cast<size_t>(c); i < part.pixels.size(); i += channels) part.pixels[i] = value;
    part.spec.attribute("oiio:UnassociatedAlpha", 1);
}

// A failed ASSERT returns from this function only; the calling test is marked failed but runs on.
void WritePicture(const std::filesystem::path& path, const std::vector<PicturePart>& parts) {
    ASSERT_FALSE(parts.empty());
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path.string());
    ASSERT_TRUE(out) << OIIO::geterror();
    std::vector<OIIO::ImageSpec> specs;
    for (const PicturePart& part : parts) specs.push_back(part.spec);
    if (parts.size() == 1) {
        ASSERT_TRUE(out->open(path.string(), specs[0])) << out->geterror();
    } else {
        // A file of several parts is opened with all its headers at once, before any pixels are
        // written.
        ASSERT_TRUE(out->open(path.string(), static_cast<int>(specs.size()), specs.data())) << out->geterror();
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        // The first open already selected part 0; each later part has to be appended before its
        // pixels.
        if (i > 0) {
            ASSERT_TRUE(out->open(path.string(), specs[i], OIIO::ImageOutput::AppendSubimage)) << out->geterror();
        }
        // write_image takes flat pixels, so a deep part gets its header and no samples.
        if (parts[i].spec.deep) continue;
        ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, parts[i].pixels.data())) << out->geterror();
    }
    // Buffered data may reach the disk only now, so a write error can first show here.
    ASSERT_TRUE(out->close()) << out->geterror();
}

void WritePicture(const std::filesystem::path& path, const PicturePart& part) {
    WritePicture(path, std::vector<PicturePart>{part});
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that can't be opened yields an empty string, just as an empty file does.
    text << in.rdbuf();
    return text.str();
}

void SerialParallelFor(uint64_t count, const std::function<void(uint64_t)>& body) {
    for (uint64_t i = 0; i < count; ++i) body(i);
}

float FloatAt(const std::vector<uint8_t>& pixels, int32_t width, int32_t x, int32_t y, int32_t c) {
    float value = 0.0f;
    // Four channels of 4 bytes: width 8, x 1, y 2, c 3 reads from ((16 + 1) * 4 + 3) * 4 = 284.
    // memcpy avoids a misaligned float access. HalfAt does the same with 2-byte samples, so there
    // the offset is 142.
    std::memcpy(&value, pixels.data() + ((static_cast<size_t>(y) * width + x) * 4 + c) * 4, 4);
    return value;
}

float HalfAt(const std::vector<uint8_t>& pixels, int32_t width, int32_t x, int32_t y, int32_t c) {
    uint16_t bits = 0;
    std::memcpy(&bits, pixels.data() + ((static_cast<size_t>(y) * width + x) * 4 + c) * 2, 2);
    return HalfToFloat(bits);
}

}  // namespace picture_test
