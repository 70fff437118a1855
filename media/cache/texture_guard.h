#pragma once
// The process-wide texture guard: every GPU texture id that the playlist rows
// hold goes through it, so a texture is deleted only by the owner that adopted
// it. The start-up code installs the hooks that reach the graphics context;
// any of them may be absent (tests, headless runs), and then nothing is made
// or deleted.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct TextureGuard {
    std::mutex mutex;
    // Owner checks are made only when on: set when "QJ_TEXTURE_GUARD" holds
    // a value other than "0".
    bool on = false;
    std::function<std::string(uint32_t texture)> owner_tag;
    std::function<void(uint32_t texture)> delete_texture;
    // Makes a texture of RGBA float pixels (4 values a pixel, row by row);
    // 0 when none was made.
    std::function<uint32_t(int32_t width, int32_t height, const std::vector<float>& rgba)>
        create_texture;
    std::unordered_map<uint32_t, std::string> owners;  // adopted texture -> owner tag
};

// The process's guard, made on first use.
TextureGuard& TextureGuardInstance();

// Records the owner tag of `texture` when the guard is on, the id is not 0 and
// an owner-tag hook is installed; otherwise nothing happens.
void AdoptGuardedTexture(TextureGuard& guard, uint32_t texture);
void AdoptTexture(uint32_t texture);

// Deletes `texture` through the delete hook. Id 0 does nothing. With the guard
// on, a texture that was never adopted or is already freed, or whose owner tag
// changed since it was adopted, is kept and "[TextureGuard] REFUSED: " is
// logged with the texture, `label` and the reason. Call it on the thread that
// owns the graphics context.
void ReleaseGuardedTexture(TextureGuard& guard, uint32_t texture, const std::string& label);
void ReleaseGuardedTexture(uint32_t texture, const std::string& label);
