/*
 * Decodes the logo, uploads it either whole with mipmaps or reduced to a small square, and keeps
 * the result in one static record. PlanLogoUpload chooses the form, MakeLogoTexture carries it
 * out, and LogoTexture does so on first use only.
 */
#include "app/logo/logo_texture.h"

#include <cstring>
#include <vector>

#include <GL/gl.h>
#include <stb/stb_image.h>

#include "app/logo/window_icon.h"
#include "foundation/resource_file.h"
#include "platform/main_thread.h"
#include "ui/toolkit/texture_upload.h"
#include "viewer/gl_functions.h"

namespace {

struct KeptLogo {
    bool made = false;
    LogoTextureFacts facts;
};

KeptLogo& Logo() {
    static KeptLogo logo;
    DOVRANE_MAIN_THREAD_STATIC(logo);
    return logo;
}

}  // namespace

LogoUploadPlan PlanLogoUpload(int width, int height, bool driver_makes_mipmaps) {
    if (width <= 0 || height <= 0) return {};
    if (driver_makes_mipmaps) return {width, height, true};
    return {kReducedLogoSide, kReducedLogoSide, false};
}

LogoTextureFacts MakeLogoTexture(const std::string& logo_path) {
    LogoTextureFacts facts;
    int width = 0, height = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds, which the sizes and copies below count on.
    stbi_uc* logo = logo_path.empty() ? nullptr : stbi_load(logo_path.c_str(), &width, &height, &channels, 4);
    if (logo == nullptr) return facts;
    const bool mipmaps = Gl().glGenerateMipmap != nullptr;
    facts.plan = PlanLogoUpload(width, height, mipmaps);
    std::vector<uint8_t> rgba;
    if (facts.plan.mipmapped) {
        rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        std::memcpy(rgba.data(), logo, rgba.size());
    } else if (facts.plan.width > 0) {
        rgba = DownscaleRgbaBox(logo, width, height, facts.plan.width, facts.plan.height);
    }
    // Both branches have copied the pixels into `rgba` by now, so the decoded picture can go
    // before the upload.
    stbi_image_free(logo);
    facts.texture = UploadRgbaTexture(rgba, facts.plan.width, facts.plan.height);
    if (facts.texture != 0 && facts.plan.mipmapped) {
        glBindTexture(GL_TEXTURE_2D, facts.texture);
        // Built from level 0, so the upload has to come first; the minifying filter below needs
        // the full chain.
        Gl().glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Keeps texture 0 and an empty plan together after a failed upload.
    if (facts.texture == 0) facts.plan = {};
    return facts;
}

const LogoTextureFacts& LogoTexture() {
    KeptLogo& logo = Logo();
    if (!logo.made) {
        logo.facts = MakeLogoTexture(FindResourceFile("logo.png"));
        logo.made = true;  // a missing file is looked for once
    }
    return logo.facts;
}

const LogoTextureFacts& MadeLogoTexture() { return Logo().facts; }
