#pragma once
// The video-memory ring of the clip on screen: the textures uploaded for its
// frames. Switching clips parks the old clip's textures (so switching back
// finds them) and drops textures made at another proxy scale than the one
// the RAM cache now keeps for the clip. Main thread (it owns GL textures).
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

struct VramTexture {
    uint32_t texture = 0;
    float scale = 1.0f;  // the proxy scale it was made at
    uint64_t bytes = 0;
};

using VramTextureMap = std::unordered_map<int32_t, VramTexture>;  // by frame

struct ParkedVramTextures {
    VramTextureMap textures;
    uint64_t bytes = 0;
    double parked_at = 0.0;  // window-system seconds
};

// What the ring needs of the rest of the player.
struct VramRingEnvironment {
    uint64_t cache_generation = 0;                     // the RAM cache's change count
    std::function<float(const std::string&)> scale_of;  // the proxy scale kept for a clip; <= 0 unknown
    std::function<void(uint32_t texture)> delete_texture;
    double now = 0.0;
};

class VramClipRing {
public:
    // A new clip: the fill state starts again, the old clip's textures are
    // parked under its path, and those parked for `path` come back.
    void SwitchClip(const std::string& path, const VramRingEnvironment& env);
    // Once the cache or the clip moved: textures more than 0.01 off the
    // clip's proxy scale are deleted and taken off the total.
    void DropOtherScales(const VramRingEnvironment& env);

    const std::string& clip() const { return clip_; }
    VramTextureMap& textures() { return textures_; }
    uint64_t& vram_bytes() { return vram_bytes_; }
    const std::map<std::string, ParkedVramTextures>& parked() const { return parked_; }
    bool filled = false;
    int32_t fill_count = 0;

private:
    std::string clip_;
    VramTextureMap textures_;
    uint64_t vram_bytes_ = 0;
    std::map<std::string, ParkedVramTextures> parked_;
    bool seen_any_ = false;
    uint64_t seen_generation_ = 0;
    std::string seen_clip_;
};
