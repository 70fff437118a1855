#pragma once
// Small pictures as the player writes them, through its image library's
// writer (the export's EXR, DPX, TIFF, PNG and JPEG) and its own picture
// format's writer: the seeds of the targets that read picture files.
#include <string>
#include <vector>

#include "fuzz/seeds/kvbx_file.h"
#include "media/readers/image_library.h"

struct PictureFile {
    std::string extension;  // "exr", "dpx", "tif", "png", "jpg", "kvbx"
    std::string bytes;
};

inline std::vector<PictureFile> PictureFiles() {
    const std::filesystem::path folder = picture_seeds::ScratchFolder();
    if (folder.empty()) return {};
    constexpr int kWidth = 16, kHeight = 8;
    std::vector<PictureFile> files;
    if (const ImageLibrary* library = LoadedImageLibrary()) {
        const std::vector<float> rgba = picture_seeds::Ramp(kWidth, kHeight);
        const struct {
            const char* extension;
            SampleKind format;
        } kinds[] = {{"exr", SampleKind::Half},
                     {"dpx", SampleKind::UInt16},
                     {"tif", SampleKind::UInt16},
                     {"png", SampleKind::UInt8},
                     {"jpg", SampleKind::UInt8}};
        for (const auto& kind : kinds) {
            ImageWriteSpec spec;
            spec.width = kWidth;
            spec.height = kHeight;
            spec.channels = kind.extension == std::string("jpg") ? 3 : 4;
            spec.format = kind.format;
            std::vector<float> samples;
            for (std::size_t i = 0; i < rgba.size(); ++i)
                if (spec.channels == 4 || i % 4 != 3) samples.push_back(rgba[i]);
            const std::string path = (folder / (std::string("picture.") + kind.extension)).string();
            std::vector<unsigned char> bytes;
            if (library->Encode(path, spec, SampleKind::Float, samples.data(), bytes).stage ==
                ImageWriteOutcome::Stage::Written)
                files.push_back({kind.extension, std::string(bytes.begin(), bytes.end())});
        }
    }
    if (std::string kvbx = picture_seeds::KvbxFile(folder, kWidth, kHeight); !kvbx.empty())
        files.push_back({"kvbx", std::move(kvbx)});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return files;
}
