#pragma once
// The logo as an interface texture for the About window, made from
// "logo.png" beside the program the first time the window draws it: on a
// software renderer its mipmaps cost a shader compile that would otherwise
// stand between the start and the first picture.
#include <cstdint>
#include <string>

// Drivers without mipmap generation get the logo reduced to this square, so
// that it is not drawn from a far larger level 0 with visible aliasing.
inline constexpr int kReducedLogoSide = 160;

struct LogoUploadPlan {
    int width = 0, height = 0;
    bool mipmapped = false;
    bool operator==(const LogoUploadPlan&) const = default;
};

// Full size with mipmaps when the driver can build them, else the reduced
// square with a plain linear filter; zero sizes for an empty picture.
LogoUploadPlan PlanLogoUpload(int width, int height, bool driver_makes_mipmaps);

struct LogoTextureFacts {
    uint32_t texture = 0;  // 0: no logo
    LogoUploadPlan plan;
};

// Main thread, with the context current: reads the logo file and uploads it
// by the plan; texture 0 when the file cannot be read.
LogoTextureFacts MakeLogoTexture(const std::string& logo_path);
// Main thread, with the context current: the logo, made on the first call.
const LogoTextureFacts& LogoTexture();
// The logo if it was made, without making it (texture 0 before).
const LogoTextureFacts& MadeLogoTexture();
