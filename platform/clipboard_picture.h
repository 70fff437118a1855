#pragma once
// A picture on the X11 clipboard, read with xclip from an argument vector:
// a list of files first; nothing when it holds text; else PNG data, or a BMP
// (handed on without its 14-byte file header, as a device-independent bitmap).
#include <cstddef>
#include <string>
#include <vector>

struct ClipboardPicture {
    enum Kind { None, Png, Bitmap, Files } kind = None;
    std::string bytes;               // Png: the file; Bitmap: the bitmap after its file header
    std::vector<std::string> files;  // Files: local paths
    bool too_large = false;          // more than `max_bytes` were offered
    bool picture_offered = false;    // PNG or BMP data was offered, whether or not it could be read
    std::string problem;             // why nothing could be read ("xclip is not installed")
};

ClipboardPicture ReadClipboardPicture(std::size_t max_bytes);
