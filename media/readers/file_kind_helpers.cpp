#include "media/readers/file_kind_helpers.h"

#include "media/kinds/media_kinds.h"

bool IsSwfPath(const std::string& path) { return FileSystemExtensionHasRole(path, kRenderedToFrames); }

PictureMimeKind PictureKindFromMime(std::string_view mime) {
    if (mime == "image/png") return PictureMimeKind::Png;
    if (mime == "image/jpeg") return PictureMimeKind::Jpeg;
    if (mime == "image/webp") return PictureMimeKind::Webp;
    if (mime == "image/x-exr") return PictureMimeKind::Exr;
    if (mime == "image/tiff") return PictureMimeKind::Tiff;
    return PictureMimeKind::Other;
}

std::string_view UnsupportedFormatText() { return "This format is not supported in this build."; }
