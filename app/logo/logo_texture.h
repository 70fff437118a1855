#pragma once
// The logo as an interface texture for the About window, made once at
// start-up from "logo.png" beside the program.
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
// The texture made at start-up (0 before or without one).
const LogoTextureFacts& LogoTexture();
void MakeLogoTextureAtStart();
