/*
 * Turns one float RGBA frame into a still picture file, with the job's settings deciding the
 * format. One format goes straight to the layered writer, which is handed the frame's own pixels,
 * a layer name and colour settings. The others share a path: the job becomes a sample layout with
 * attributes, the parent folder is made, the image library encodes into memory, and the finished
 * bytes are then placed at the path. Failures return false, with the reason in the caller's error
 * string.
 */
#include "export/still_writer.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "export/export_job.h"
#include "export/frame_operations.h"
#include "export/kvbx_writer.h"
#include "export/kvor_export_options.h"
#include "foundation/text.h"
#include "media/readers/image_library.h"
#include "platform/files.h"
#include "platform/made_file_modes.h"

namespace {

// The defaults are four half-float channels, so a format case sets only what differs: PNG changes
// the type and keeps the alpha, while DPX and JPEG replace both fields to drop to three channels.
struct StillLayout {
    int channels = 4;
    SampleKind type = SampleKind::Half;
};

// The last field marks which value counts: false for the text, true for the number. The other one
// is just a filler.
ImageWriteSpec::Attribute TextAttribute(std::string name, std::string text) {
    return {std::move(name), std::move(text), 0, false};
}

ImageWriteSpec::Attribute NumberAttribute(std::string name, int32_t number) {
    return {std::move(name), std::string(), number, true};
}

// Returns false for a format without a case here, leaving `spec` untouched. Depths not listed fall
// back: half for EXR, 16 bits for TIFF, 10 for DPX.
bool LayoutFor(const ExportJob& job, ImageWriteSpec& spec, const ExportFrame& frame) {
    const std::string compression = ToLowerAscii(job.compression);
    StillLayout layout;
    switch (job.format) {
        case kExportExr: layout.type = job.bit_depth == 32 ? SampleKind::Float : SampleKind::Half; break;
        case kExportDpx: layout = {3, SampleKind::UInt16}; break;
        case kExportTiff:
            layout.type = job.bit_depth == 8    ? SampleKind::UInt8
                          : job.bit_depth == 32 ? SampleKind::Float
                                                : SampleKind::UInt16;
            break;
        case kExportJpg: layout = {3, SampleKind::UInt8}; break;
        case kExportPng: layout.type = SampleKind::UInt8; break;
        default: return false;
    }
    // This replaces the whole spec, attributes included, so it must come before the pushes below.
    spec = ImageWriteSpec{frame.width, frame.height, layout.channels, layout.type, {}};
    if (job.format == kExportExr || job.format == kExportTiff)
        spec.attributes.push_back(TextAttribute("compression", compression.empty() ? "zip" : compression));
    if (job.format == kExportDpx)
        spec.attributes.push_back(NumberAttribute("oiio:BitsPerSample", job.bit_depth == 12   ? 12
                                                                        : job.bit_depth == 16 ? 16
                                                                                              : 10));
    if (job.format == kExportJpg) {
        spec.attributes.push_back(NumberAttribute("CompressionQuality", std::clamp(job.quality, 1, 100)));
        spec.attributes.push_back(TextAttribute("jpeg:subsampling", JpegSubsampling(job.chroma)));
    }
    spec.attributes.push_back(TextAttribute("Software", "Dovrane Review"));
    return true;
}

// The pixels in the file's channel count.
std::vector<float> ChannelsFor(const ExportFrame& frame, int channels) {
    if (channels == 4) return frame.pixels;
    // The cast comes first so that the product is computed in size_t rather than in 32 bits.
    std::vector<float> rgb(static_cast<std::size_t>(frame.width) * frame.height * 3);
    // Pixel 2, for example, copies floats 8 to 10 of the frame to 6 to 8 of the result; float 11,
    // its alpha, is dropped without changing the colours.
    for (std::size_t p = 0; p < rgb.size() / 3; ++p) std::copy_n(&frame.pixels[p * 4], 3, &rgb[p * 3]);
    return rgb;
}

// The library's bytes, placed whole or not at all: a full disk, a quota or a
// share that drops fails the frame with the system's reason and leaves no
// partial file behind.
bool PlaceEncodedPicture(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error) {
    const std::string_view contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const FileReplaceResult placed = ReplaceFileDurably(path, contents, FileAccess::Exported, ".part");
    if (placed.Succeeded()) return true;
    error = "cannot write " + path + ": " + placed.error;
    return false;
}

}  // namespace

// Compares the digits alone, so "4:2:0" and "yuv420p" both give "4:2:0". Extra digits defeat the
// match: "yuv420p10" becomes "42010" and gets "4:4:4", as does an empty string.
std::string JpegSubsampling(const std::string& chroma) {
    std::string digits;
    for (char c : chroma) {
        if (c >= '0' && c <= '9') digits += c;
    }
    if (digits == "420") return "4:2:0";
    return digits == "422" ? "4:2:2" : "4:4:4";
}

KvorOutputColour ExportPictureColour(const ExportJob& job) {
    return ExportOutputColour(job, job.color != kColorSource, job.cc.display_space, false);
}

// `colour` and `kvor_record` matter only to the layered format; with a null `colour` the colour is
// worked out from the job.
bool WriteStillFrame(const std::string& path, const ExportFrame& frame, const ExportJob& job, std::string& error,
                     const KvorOutputColour* colour, KvorTranscodeJob* kvor_record) {
    if (job.format == kExportKvbx) {
        const std::string name = job.layer.empty() ? std::string("beauty") : job.layer;
        const KvorWriteSettings settings = KvbxSettingsFromJob(job, colour ? *colour : ExportPictureColour(job));
        return WriteKvbxLayers(path, {{name, frame.pixels.data(), frame.width, frame.height}}, settings, error,
                               kvor_record);
    }
    ImageWriteSpec spec;
    // Checked before any folder is made, so an unsupported format leaves nothing on disk.
    if (!LayoutFor(job, spec, frame)) {
        error = "not a still format";
        return false;
    }
    std::vector<std::string> made;
    const std::string parent = std::filesystem::path(path).parent_path().string();
    if (!parent.empty() && !MakeExportFolders(parent, made, error)) {
        error = "cannot make the folder " + parent + ": " + error;
        return false;
    }
    const ImageLibrary* library = LoadedImageLibrary(&error);
    if (!library) return false;
    const std::vector<float> pixels = ChannelsFor(frame, spec.channels);
    std::vector<unsigned char> bytes;
    // The pixels go in as floats whatever the spec's type is; the path is passed along, but the
    // encoded result comes back in `bytes`.
    const ImageWriteOutcome outcome = library->Encode(path, spec, SampleKind::Float, pixels.data(), bytes);
    switch (outcome.stage) {
        case ImageWriteOutcome::Stage::Written: break;
        case ImageWriteOutcome::Stage::NoWriter: error = "no writer for " + path + ": " + outcome.error; return false;
        case ImageWriteOutcome::Stage::NotOpened: error = "cannot open " + path + ": " + outcome.error; return false;
        case ImageWriteOutcome::Stage::NotWritten: error = "cannot write " + path + ": " + outcome.error; return false;
    }
    return PlaceEncodedPicture(path, bytes, error);
}
