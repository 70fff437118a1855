#pragma once
// Small classification helpers that sit beside the file kind probe: the Flash
// file test, the picture kind of a MIME type and the fixed text for formats
// this build cannot read. Pure; safe from any thread.
#include <cstdint>
#include <string>
#include <string_view>

// True when the path's extension, taken as the file system takes it (a name
// that starts with its only '.' has none), lower-cased, names a kind its
// renderer draws to pictures first (kRenderedToFrames: ".swf").
bool IsSwfPath(const std::string& path);

// Picture kinds of MIME types, a numbering of their own.
enum class PictureMimeKind : int32_t {
    Other = 0,
    Png = 1,   // "image/png"
    Jpeg = 2,  // "image/jpeg"
    Webp = 3,  // "image/webp"
    Exr = 4,   // "image/x-exr"
    Tiff = 5,  // "image/tiff"
};

// Exact, case-sensitive comparison of the whole text.
PictureMimeKind PictureKindFromMime(std::string_view mime);

// "This format is not supported in this build.": the body of the
// "Unsupported Format" window and the error of automation replies that refuse a file.
std::string_view UnsupportedFormatText();
