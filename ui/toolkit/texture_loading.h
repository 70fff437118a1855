#pragma once
// Turning picture files into interface textures: the icons shipped with the
// program and any picture the picture readers decode (a watermark, a chat
// attachment). A picture's size is read from its header first: a side above
// the texture limit is refused before any pixel is decoded.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/fonts_files.h"
#include "ui/toolkit/texture_info.h"

// An icon picture decoded to 8-bit RGBA, inverted when asked and with its
// transparent pixels coloured (FillTransparentTexels, grey 59).
struct DecodedIcon {
    bool ok = false;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::string error;  // why it failed
};
DecodedIcon DecodeIconPicture(const std::string& path, bool invert, int max_side);

// What the icon loader uses; empty members take the program's own.
struct IconTextureLoader {
    ResourceResolver resolve;                             // FindResourceFile
    std::function<void(const std::string& line)> report;  // the failure line; the error log and standard error
    int max_side = 0;                                     // 0: MaxTextureSide()
};

// The icon `name` (relative to the program's resources) as a texture. A
// missing hover picture ("..._over.png" or "...__over.png") gives a texture of
// the normal picture instead, without a report. Otherwise a failure reports
// "[LoadTextureFromPath] Failed to load: <name> | Reason: <why>" and gives zeros.
TextureInfo LoadTextureFromPath(const std::string& name, bool invert);
TextureInfo LoadTextureFromPathWith(const IconTextureLoader& loader, const std::string& name, bool invert);

// Any picture the picture readers decode, at full size, first layer, 8 bits
// RGBA; zeros on failure or when a side exceeds `max_side` (0: MaxTextureSide()).
// Nothing is logged.
TextureInfo LoadImageTexture(const std::string& path, int max_side = 0);
