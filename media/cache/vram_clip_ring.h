#pragma once
// The video-memory ring of the clip on screen: the textures uploaded for its
// frames, so a looped clip scrubs and replays without uploading each frame
// again. Switching clips parks the old clip's textures (so switching back
// finds them) and drops textures made at another proxy scale than the one
// the RAM cache now keeps for the clip. Main thread (it owns GL textures);
// the GL calls come through the environment so the ring's rules run without
// a context.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "model/frame_data.h"

class RAMCache;
class VramRamRoomGate;

struct VramTexture {
    uint32_t texture = 0;
    float scale = 1.0f;  // the proxy scale it was made at
    uint64_t bytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t gl_type = 0;
    uint32_t kind = kFrameKindCpuPixels;
};

using VramTextureMap = std::unordered_map<int32_t, VramTexture>;  // by frame

struct ParkedVramTextures {
    VramTextureMap textures;
    uint64_t bytes = 0;
    double parked_at = 0.0;  // window-system seconds
};

struct VramUpload {
    uint32_t texture = 0;
    bool out_of_memory = false;  // the driver refused it for lack of video memory
};

// What the ring needs of the rest of the player.
struct VramRingEnvironment {
    uint64_t cache_generation = 0;                      // the RAM cache's change count
    std::function<float(const std::string&)> scale_of;  // the proxy scale kept for a clip; <= 0 unknown
    std::function<void(uint32_t texture)> delete_texture;
    // Makes a texture of the frame's pixels; 0 when it could not.
    std::function<VramUpload(const FrameData& frame)> upload;
    std::function<uint64_t(const FrameData& frame)> texture_bytes;
    std::function<void(const std::string& line)> log;
    double now = 0.0;
    uint64_t budget = 0;
    bool shares_system_memory = false;  // the card's memory is the machine's RAM
    bool playing = false;
    // Whether more textures would push the clips on screen out of RAM; none: room.
    VramRamRoomGate* gate = nullptr;
};

// Frames a stopped ring keeps around the playhead when the whole loop does not fit.
inline constexpr uint64_t kStoppedRingFrames = 9;
// How near the playhead a frame must be while the ring is limited.
inline constexpr int32_t kLimitedRingReach = 4;
// Frames one top-up call looks at, at most.
inline constexpr int32_t kTopUpProbes = 64;

class VramClipRing {
public:
    // A new clip: the fill state starts again, the old clip's textures are
    // parked under its path, and those parked for `path` come back.
    void SwitchToClip(const std::string& path, const VramRingEnvironment& env);
    // Once the cache or the clip moved: textures more than 0.01 off the
    // clip's proxy scale are deleted and taken off the total.
    void DropOtherScale(const VramRingEnvironment& env);

    // Offers one decoded frame of `clip` (frame on screen, loop length in
    // frames, 0 for none). Uploads it when the ring may hold it.
    void Fill(const FrameDataPtr& frame, const std::string& clip, int32_t on_screen, int32_t loop_length,
              const VramRingEnvironment& env);
    // Frees parked textures (oldest ring first), then the active textures
    // farthest from the playhead, until `wanted` more bytes fit in the
    // budget and the active ring stays within `cap`. False when even an
    // empty ring cannot take them.
    bool MakeRoom(uint64_t wanted, int32_t on_screen, int32_t loop_length, uint64_t cap,
                  const VramRingEnvironment& env);
    // While playback is stopped: uploads at most one frame the RAM cache
    // holds at `scale`, probing outward from the playhead (both ways round
    // the loop) from where the last call stopped. True when one was offered.
    bool TopUpFromRam(const RAMCache& cache, const std::string& clip, int32_t on_screen, int32_t loop_length,
                      float scale, const VramRingEnvironment& env);
    // Gives memory back to the RAM cache: up to `count` textures, parked
    // ones first (oldest ring first), then active ones farther than a few
    // frames from the playhead. The number freed.
    int32_t FreeForRam(int32_t on_screen, int32_t loop_length, int32_t count, const VramRingEnvironment& env);
    // Deletes every texture, active and parked.
    void ReleaseAll(const VramRingEnvironment& env);
    // Runs `drop` (which removes entries, deleting their textures, and
    // returns their bytes) on the active map and on every parked ring, and
    // lowers the byte counts by what it freed. The bytes freed.
    uint64_t DropEntries(const std::function<uint64_t(VramTextureMap&)>& drop);

    // The bytes this offer may use: the whole budget when the loop fits (and,
    // stopped, RAM has room), else a few frames around the playhead while
    // stopped, nothing while playing.
    static uint64_t EffectiveBudget(uint64_t budget, uint64_t frame_bytes, int32_t loop_frames, bool shares_memory,
                                    bool playing, bool ram_has_no_room, uint64_t held_bytes);

    // The texture holding `frame` of `clip`, 0 when the ring has none.
    uint32_t TextureOf(const std::string& clip, int32_t frame) const;

    const std::string& clip() const { return clip_; }
    VramTextureMap& textures() { return textures_; }
    uint64_t& vram_bytes() { return vram_bytes_; }  // active and parked
    uint64_t vram_bytes() const { return vram_bytes_; }
    const std::map<std::string, ParkedVramTextures>& parked() const { return parked_; }
    uint64_t failed_uploads() const { return failed_uploads_; }
    bool limited() const { return limited_; }
    void ClearLimited() { limited_ = false; }
    bool no_ring_on_shared_memory() const { return no_ring_shared_; }
    bool filled = false;
    int32_t fill_count = 0;

private:
    void DeleteEntry(VramTextureMap::iterator entry, const VramRingEnvironment& env);
    void DeleteActive(const VramRingEnvironment& env);
    bool FreeOldestParkedTexture(const VramRingEnvironment& env);
    // With the RAM gate closed a top-up goes on only while a few frames
    // around the playhead (or the ring's present frames of a loop that
    // fits) have room for one more.
    bool TopUpWithinGate(uint64_t frame_bytes, int32_t loop_length, const VramRingEnvironment& env) const;
    void LogRefusal(const std::string& clip, int32_t loop_frames, uint64_t frame_bytes, const VramRingEnvironment& env);

    std::string clip_;
    VramTextureMap textures_;
    uint64_t vram_bytes_ = 0;
    std::map<std::string, ParkedVramTextures> parked_;
    bool seen_any_ = false;
    uint64_t seen_generation_ = 0;
    std::string seen_clip_;
    bool limited_ = false;
    bool no_ring_shared_ = false;
    uint64_t failed_uploads_ = 0;
    std::string refused_clip_;
    std::string cursor_clip_;  // where the top-up continues from
    int32_t cursor_frame_ = -1;
    int32_t cursor_step_ = 1;
};

// Frames between two positions of a clip; with a known count the shorter way
// round (a looping clip wraps).
int32_t RingDistance(int32_t frame, int32_t frame_on_screen, int32_t frame_count);

// The loop's frame count for a clip of `length` frames between `in` and
// `out` (an out point outside the clip means its last frame); 0 without a length.
int32_t VramLoopFrames(int32_t length, int32_t in, int32_t out);

// The player's ring of the clip on screen (main thread). The video memory
// budget reads its bytes: a free-memory figure counts them as taken.
VramClipRing& TheVramRing();
