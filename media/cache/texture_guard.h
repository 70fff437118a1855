#pragma once
// The process-wide texture guard: every GPU texture id that the playlist rows
// hold goes through it. Texture names are reused by the driver as soon as they
// are deleted, so a second release, or a release by an owner that no longer
// holds the name, would destroy another owner's picture. With
// "QJ_TEXTURE_GUARD" starting with "1" the guard remembers a fingerprint of
// each adopted texture and refuses such a release, logging it instead.
// The start-up code installs the hooks that reach the graphics context; any of
// them may be absent (tests, headless runs), and then nothing is made or
// deleted.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// What a texture is now: 0 when the name is no texture (or has no size),
// otherwise a value that changes when the name is given to another picture.
// 1 when the context cannot tell (the texture is taken as alive).
using TextureFingerprint = std::function<uint64_t(uint32_t texture)>;

struct TextureGuard {
    std::mutex mutex;
    bool enabled = false;  // read once from "QJ_TEXTURE_GUARD"
    TextureFingerprint fingerprint;
    std::function<void(uint32_t texture)> delete_texture;
    // Makes a texture of 8-bit RGBA pixels (row by row); 0 when none was
    // made, as on a thread that does not own the graphics context.
    std::function<uint32_t(int32_t width, int32_t height, const std::vector<uint8_t>& rgba)> create_texture;
    std::unordered_map<uint32_t, uint64_t> adopted;  // texture -> fingerprint when adopted
    std::vector<std::string> refusals;               // kept for the process's life
    // What each adopted texture holds, kept whether or not the guard is
    // enabled: software OpenGL keeps every texture in the process's memory,
    // so the thumbnails' budget counts the textures beside their pictures.
    std::unordered_map<uint32_t, int64_t> adopted_bytes;
    std::atomic<int64_t> adopted_bytes_total{0};

    // The process's guard, made on first use.
    static TextureGuard& Instance();
    // Records `texture` with its fingerprint when enabled, the id is not 0
    // and a fingerprint hook is installed (an earlier record is replaced),
    // and its `bytes` in every case until it is deleted.
    void Adopt(uint32_t texture, int64_t bytes);
    // Forgets `texture` and deletes it through the delete hook, returning
    // true. Id 0 does nothing. When enabled, a texture that is already gone or
    // has become another texture since it was adopted is kept, its refusal
    // text is kept and false is returned. Call it on the thread that owns the
    // context.
    bool CheckAndDelete(uint32_t texture, const std::string& label);
    std::string LastRefusal();
};

// True for a value whose first character is "1".
bool TextureGuardAskedFor(const char* value);

// The fingerprint packing of a texture's level 0: width << 40 | height << 20 |
// internal format & 0xFFFFF; 0 when the width or height is not positive.
uint64_t PackTextureFingerprint(int32_t width, int32_t height, int32_t internal_format);

// Adopts into the process's guard.
void AdoptTexture(uint32_t texture, int64_t bytes);

// The bytes of the textures adopted and not yet deleted.
int64_t AdoptedTextureBytes();

// The release every owner calls: a refusal is logged as
// "[TextureGuard] REFUSED: " and its text.
void ReleaseGuardedTexture(TextureGuard& guard, uint32_t texture, const std::string& label);
void ReleaseGuardedTexture(uint32_t texture, const std::string& label);
