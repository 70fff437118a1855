/*
 * Decodes picture files and hands their pixels to the texture uploader, by two routes. Icons go
 * through name resolution, stb_image, optional inversion and the fill of transparent pixels, with
 * a fallback from hover to normal picture and a report on failure. Other pictures go through
 * PictureDimensions and DecodeImage and give zeros on failure. Both routes check the size before
 * decoding and again on the decoded result.
 */
#include "ui/toolkit/texture_loading.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include <stb/stb_image.h>

#include "foundation/debug_log.h"
#include "foundation/resource_file.h"
#include "media/readers/picture_reader.h"
#include "media/readers/picture_reader_dimensions.h"
#include "ui/toolkit/texture_texels.h"
#include "ui/toolkit/texture_upload.h"

namespace {

constexpr uint8_t kFillGrey = 59;

std::string TooLargeText(int width, int height, int max_side) {
    return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, larger than the texture limit of " + std::to_string(max_side) + " pixels a side";
}

// The normal picture's name for a hover picture's name, or empty.
std::string NormalNameForHover(const std::string& name) {
    // The longer suffix must be tried first, because "__over.png" also contains "_over.png":
    // "play__over.png" gives "play.png", while the other order would give "play_.png".
    for (const std::string suffix : {"__over.png", "_over.png"}) {
        const std::size_t at = name.find(suffix);
        if (at != std::string::npos) return name.substr(0, at) + ".png";
    }
    return {};
}

std::size_t BytesPerSample(int32_t gl_type) {
    if (gl_type == kGlUnsignedByte) return 1;
    if (gl_type == kGlUnsignedShort || gl_type == kGlHalfFloat) return 2;
    if (gl_type == kGlFloat) return 4;
    // An unknown type gives 0, which makes the needed size 0 in LoadImageTexture and so refuses
    // the upload.
    return 0;
}

void ReportToLogAndStandardError(const std::string& line) {
    WriteErrorLog(line);
    std::cerr << line << '\n';
}

TextureInfo UploadDecoded(const DecodedIcon& icon) {
    const uint32_t texture = UploadRgbaTexture(icon.rgba, icon.width, icon.height);
    if (texture == 0) return {};
    return TextureInfo{texture, icon.width, icon.height};
}

}  // namespace

DecodedIcon DecodeIconPicture(const std::string& path, bool invert, int max_side) {
    DecodedIcon icon;
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info(path.c_str(), &width, &height, &channels) == 0) {
        const char* reason = stbi_failure_reason();
        icon.error = reason != nullptr ? reason : "the file could not be read";
        return icon;
    }
    if (!TextureSizeAllowed(width, height, max_side)) {
        icon.error = TooLargeText(width, height, max_side);
        return icon;
    }
    // Four channels are requested whatever the file holds, so the buffer is width x height x 4
    // bytes; `channels` receives the file's own count and must not size the copy.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(path.c_str(), &width, &height, &channels, 4),
                                                     stbi_image_free);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        icon.error = reason != nullptr ? reason : "the picture could not be decoded";
        return icon;
    }
    // The header was checked, but the decoded size is what gets uploaded.
    if (!TextureSizeAllowed(width, height, max_side)) {
        icon.error = TooLargeText(width, height, max_side);
        return icon;
    }
    icon.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
    // Inversion comes before the fill, so filled pixels average the inverted colours of their
    // neighbours and the fallback grey stays 59 instead of becoming 196.
    if (invert) InvertRgb(icon.rgba);
    FillTransparentTexels(icon.rgba, width, height, kFillGrey);
    icon.width = width;
    icon.height = height;
    // Set last, so every early return leaves ok false with zero sides and a reason in `error`.
    icon.ok = true;
    return icon;
}

TextureInfo LoadTextureFromPathWith(const IconTextureLoader& loader, const std::string& name, bool invert) {
    const std::string path = loader.resolve ? loader.resolve(name) : FindResourceFile(name);
    const int max_side = loader.max_side > 0 ? loader.max_side : MaxTextureSide();
    const DecodedIcon icon = DecodeIconPicture(path, invert, max_side);
    if (icon.ok) return UploadDecoded(icon);

    const std::string normal = NormalNameForHover(name);
    // Any decode failure of a hover picture leads here, not just a missing file. The new name is
    // always shorter, so the recursion ends, and a later report names the normal picture.
    if (!normal.empty()) return LoadTextureFromPathWith(loader, normal, invert);

    const std::string line = "[LoadTextureFromPath] Failed to load: " + name + " | Reason: " + icon.error;
    if (loader.report) {
        loader.report(line);
    } else {
        ReportToLogAndStandardError(line);
    }
    return {};
}

TextureInfo LoadTextureFromPath(const std::string& name, bool invert) {
    return LoadTextureFromPathWith(IconTextureLoader{}, name, invert);
}

TextureInfo LoadImageTexture(const std::string& path, int max_side) {
    const int limit = max_side > 0 ? max_side : MaxTextureSide();
    int32_t width = 0;
    int32_t height = 0;
    if (!PictureDimensions(path, width, height) || !TextureSizeAllowed(width, height, limit)) return {};

    std::vector<uint8_t> pixels;
    const DecodeResult result = DecodeImage(path, pixels, 0, 1.0f, 8, true, false, nullptr);
    if (!result.ok || !TextureSizeAllowed(result.width, result.height, limit)) return {};
    // Only four-channel results are uploaded as RGBA; anything else would be read past its end.
    if (result.channels != 4 || result.compressed_format != 0) return {};
    // A 100 x 50 half-float picture needs 100 x 50 x 4 x 2 = 40000 bytes. UploadTexture gets only
    // a pointer, so the length must be checked here.
    const std::size_t needed = static_cast<std::size_t>(result.width) * static_cast<std::size_t>(result.height) * 4 *
                               BytesPerSample(result.gl_type);
    if (needed == 0 || pixels.size() < needed) return {};
    const uint32_t texture =
        UploadTexture(pixels.data(), result.width, result.height, static_cast<uint32_t>(result.gl_type));
    if (texture == 0) return {};
    return TextureInfo{texture, result.width, result.height};
}
