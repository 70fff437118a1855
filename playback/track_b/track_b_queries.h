#pragma once
// Small questions the panels and the decode side ask of track B: the RAM it
// holds in the cache and the frames that came back from the decoder.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

class RamCacheQueries;

// What the RAM figure of B is measured against.
struct TrackBRamContext {
    const RamCacheQueries* cache = nullptr;
    std::string key_a;
    std::string key_b;
    bool ab_on = false;
    double now_seconds = 0.0;  // wall time of the call
};
// B's bytes in the cache: 0 with compare off, no B key or B showing A's
// clip. The cache is walked again only past 0.25 s since the last walk, so a
// panel may ask every frame.
uint64_t TrackBRamBytes(const TrackBRamContext& context);

// The frames of B's current source that came back from the decoder, so a
// question such as "is B's frame here yet" needs no cache walk. Emptied on
// every change of B's source; guarded by its own mutex since the decode
// intake fills it while the chooser thread may empty it.
class TrackBReadyFrames {
public:
    void Note(int32_t frame);
    bool Has(int32_t frame) const;
    size_t Count() const;
    void Forget();

private:
    mutable std::mutex mutex_;
    std::set<int32_t> frames_;
};

TrackBReadyFrames& ReadyFramesOfB();
