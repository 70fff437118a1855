#pragma once
// The process's RAM frame cache: every decoded frame of every clip, keyed by
// FrameID, behind one mutex. Besides the frames it keeps the playback context
// of the main loop (clips on screen, playhead, direction, play range, the
// playlist's clips), because each held frame is ranked against it when room
// is needed: the frame that playback will want last goes first, and a new
// frame worth less than everything held is refused and remembered as a
// reservation. Frames arriving at a new proxy scale for a clip on screen wait
// in a staging table until enough of them exist around the playhead.
//
// Lock order: the cache mutex before the MemoryPool mutex and the DiskCache
// mutexes. The give-back worker and the compact-key table never take the
// cache mutex. Atomics (shortage cap, give-back request and generation, extra
// held bytes) are read and written without it.
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "media/cache/give_back_queue.h"
#include "media/cache/ram_cache_access.h"
#include "model/frame_data.h"
#include "model/frame_id.h"
#include "model/ram_cache_queries.h"

class DiskCache;
class MemoryPool;

// A byte cap that is not known.
inline constexpr uint64_t kNoByteCap = std::numeric_limits<uint64_t>::max();

// How the playback runs, built by the main loop every tick.
struct PlaybackHint {
    bool active = false;   // playback runs
    int32_t end_mode = 0;  // 0 stop at the out point, 1 play the range again, 2 ping-pong
    bool reverse = false;
    int32_t in_point = -1;
    int32_t out_point = -1;
    int32_t prefetch_frames = 0;  // frames just played kept as cheap as frames just ahead
    int32_t current_frame = 0;
    int32_t offset = 0;  // track B's frame offset against track A

    bool operator==(const PlaybackHint&) const = default;
};

// A clip's remembered playhead and length.
struct ClipPosition {
    int32_t position = 0;
    int32_t frame_count = 0;

    bool operator==(const ClipPosition&) const = default;
};

// A frame the user pinned on a track: never evicted (any layer).
struct LockedFrame {
    bool set = false;
    int32_t frame = 0;
    std::string path;  // normalised by the cache
};

// The two clips on screen.
enum class ScreenSlot : int32_t { A = 0, B = 1 };

// One group of RAMCache::Breakdown.
struct CacheBreakdownGroup {
    std::string path;
    int32_t layer = 0;
    float scale = 0.0f;
    int32_t gl_type = 0;
    uint32_t kind = 0;
    bool placeholder = false;
    bool from_video = false;
    uint64_t entries = 0;
    uint64_t bytes = 0;         // sum of byte counts
    uint64_t buffer_bytes = 0;  // sum of the pixel buffers' sizes
};

// One clip's frames at one layer: the numbers as CachedFrameList gives them,
// and how many of its own are placeholders, as CountPlaceholders counts.
struct ClipFrameFacts {
    std::vector<int32_t> frames;
    uint32_t placeholders = 0;
};

// What the clips on screen still need to be wholly in RAM.
struct MissingScreenBytes {
    uint64_t bytes_needed = 0;
    uint64_t frame_bytes = 0;  // the largest frame of A, else of B
    int32_t frame_count_a = 0;
};

// Frames kept and dropped by RAMCache::ShedOldTierFrames, process-wide.
struct OldTierCounters {
    std::atomic<uint64_t> kept_frames{0};
    std::atomic<uint64_t> dropped_frames{0};
};
OldTierCounters& OldTierFrameCounters();

class RAMCache : public RamCacheAccess, public RamCacheQueries {
public:
    static constexpr int32_t kMaxEvictionCandidates = 64;
    static constexpr size_t kMaxReservations = 8191;
    static constexpr int32_t kListMemoEntries = 8;

    // `pool` may be null. With a pool, its keep limit becomes limit / 16 within
    // 128 MiB .. 1 GiB and it is trimmed.
    RAMCache(uint64_t limit, MemoryPool* pool);
    RAMCache(const RAMCache&) = delete;
    RAMCache& operator=(const RAMCache&) = delete;
    ~RAMCache() override;  // stops the give-back worker

    void SetDiskCache(DiskCache* disk_cache);

    // ---- Insertion and look-ups ----------------------------------------------------

    // Stores the frame, evicting by penalty; a frame worth less than every held
    // one is refused, logged and reserved. A null frame is ignored.
    void Put(FrameID key, FrameDataPtr frame);
    // The held frame (also through the path's alias). While playing, a real
    // frame of a clip on screen at another scale than the slot's is withheld.
    FrameDataPtr Get(const FrameID& key) const;
    bool HasFrameAtScale(const FrameID& key, float scale) const override;
    bool PeekFrame(const FrameID& key, bool& placeholder, float& scale) const;
    PixelBuffer PixelsForThumbnail(const FrameID& key, int32_t& width, int32_t& height, bool& four_channel,
                                   int32_t& gl_type) const;
    // `path` is used as given (already normalised by the caller).
    bool AllFramesReady(const std::string& path, int32_t layer, const int32_t* frames, int32_t count) const;
    // The scale most of the clip's real frames are held at (0 when it holds
    // none); `path` is used as given.
    float StoredScaleOf(const std::string& path, int32_t layer) const;
    FrameDataPtr FindForRequest(const FrameID& key) const override;

    // ---- Removal ---------------------------------------------------------------------

    // Empties frames and staging; reservations, aliases and the context stay.
    void Clear();
    void EraseClip(const std::string& path);
    uint32_t EraseFramesOfKind(uint32_t kind);

    // ---- Byte and list queries ---------------------------------------------------------

    uint64_t UsedBytes() const;
    uint64_t Limit() const;
    uint64_t EffectiveLimit() const;
    uint64_t LimitShare(double fraction) const;
    bool IsBelowShare(double fraction) const;
    uint64_t BytesOfClip(const std::string& path) const override;
    uint64_t BytesOfClipLayer(const std::string& path, int32_t layer) const;
    uint64_t BytesOfClipOtherThan(const std::string& path, int32_t layer) const;
    std::vector<int32_t> CachedFrameList(const std::string& path, int32_t layer) const override;
    std::unordered_map<std::string, int32_t> FrameCountsByClip(int32_t layer) const;
    uint32_t CountPlaceholders(const std::string& path, int32_t layer) const;
    // The facts of many clips (`keys` normalised, repeats allowed) in one
    // pass under one lock, in the order of `keys`: asking clip by clip walks
    // every cached frame once a clip. CachedFrameList is its one-clip form.
    std::vector<ClipFrameFacts> FrameFactsOfClips(const std::vector<std::string>& keys, int32_t layer) const;
    std::vector<CacheBreakdownGroup> Breakdown(uint64_t& total_bytes) const;
    MissingScreenBytes MissingScreenClipBytes() const;

    // Generations observers compare.
    uint64_t ChangeCount() const;
    // Moves only when a frame that a look-up found may no longer be found as
    // it was: a held frame leaves or is replaced, staged frames are dropped or
    // promoted, an alias changes. Frames that only arrive leave it alone.
    uint64_t RemovalCount() const;
    uint64_t SwitchCount(ScreenSlot slot) const;

    // ---- Limits, give-back and eviction -------------------------------------------------

    // Sets the limit, serves a pending give-back request and evicts down to
    // the effective limit; the freed buffers go to the give-back worker.
    void SetLimit(uint64_t limit);
    // The second limit set by the memory-shortage rule (kNoByteCap for none).
    uint64_t ShortageCap() const { return shortage_cap_.load(std::memory_order_acquire); }
    void SetShortageCap(uint64_t cap) { shortage_cap_.store(cap, std::memory_order_release); }
    uint64_t ExchangeShortageCap(uint64_t cap) { return shortage_cap_.exchange(cap, std::memory_order_acq_rel); }
    // The memory-refusal protocol: add bytes, wake the main loop, wait for the
    // generation to move (the next SetLimit serves the request).
    void AddGiveBackRequest(uint64_t bytes) { give_back_request_.fetch_add(bytes, std::memory_order_acq_rel); }
    uint64_t GiveBackRequest() const { return give_back_request_.load(std::memory_order_acquire); }
    uint64_t GiveBackGeneration() const { return give_back_generation_.load(std::memory_order_acquire); }
    // Bytes of evicted frames handed to the give-back worker and not yet freed.
    uint64_t ExtraHeldBytes() const { return give_back_.ExtraHeldBytes(); }
    bool IsGiveBackIdle() const { return give_back_.IsIdle(); }

    // Drops frames of `path` held at another scale than `keep_scale` while the
    // cache is over its effective limit, those playback reaches last first.
    int64_t ShedOldTierFrames(const std::string& path, float keep_scale, int32_t playhead, int32_t frame_count,
                              bool reverse);

    // ---- Locked frames -----------------------------------------------------------------

    void SetLockedFrame(ScreenSlot track, bool set, int32_t frame, const std::string& path);
    LockedFrame LockedFrameOf(ScreenSlot track) const;

    // ---- Track B's fill ------------------------------------------------------------------

    // Whether track B's clip (as given and as normalised) may take one more
    // frame at `scale`: 0 yes; 1 the RAM soft limit (the smaller of the
    // system cap and 0.85 of the effective limit) is reached; 2 the clip holds
    // the bytes Smart RAM-Fit plans for it.
    int32_t TrackBFillBudget(const std::string& path, const std::string& normalised_path, int64_t frame_count,
                             float scale) const;

    // ---- Reservations and aliases --------------------------------------------------------

    // True (skip the frame) when its reservation still does not fit; otherwise
    // the reservation's bytes are committed and the caller decodes it.
    bool ClaimReservation(const FrameID& key, float scale) override;
    bool ReservedOverBudget(const FrameID& key, float scale) const;
    // The cache's current ranking (the refusals made against the playback
    // context in force) holds frames of the path: what is left of the clip
    // ranks below what RAM holds.
    bool IsRankedClip(const std::string& path) const;
    uint64_t CommittedBytes() const;

    // Serves `path`'s frames from `target`'s; an empty target, or the path
    // itself, removes the alias.
    void SetAlias(const std::string& path, const std::string& target);
    // The target of the path, or nothing.
    std::optional<std::string> AliasTarget(const std::string& path) const override;
    int32_t CountFramesSharedThroughAlias(const std::string& path, int32_t layer) const;
    int64_t SharedFrameCount(const std::string& path, int32_t layer) const override;

    // ---- Screen clips and playback context (main thread, every tick) ---------------------

    void SetPlaybackContext(const std::string& clip_path, const std::vector<std::string>& playlist_paths,
                            const void* playlist_identity, int32_t playhead, int32_t frame_count, int32_t layer);
    void SetTrackBClip(const std::string& path, int32_t layer, int32_t frame, int32_t frame_count);
    void SetPlayState(bool playing, float target_scale_a, float target_scale_b);
    void SetReverse(bool reverse);
    void SetLoop(bool loop);
    void SetPlaybackHint(const PlaybackHint& range);
    void NoteClipPositions(const std::vector<std::pair<std::string, ClipPosition>>& remembered,
                           const void* playlist_identity, const std::string& noted_path, ClipPosition noted);
    float ScaleOfScreenClip(ScreenSlot slot) const;

private:
    // The tests' reads of state no caller needs (tests/media/cache/ram_cache_probe.h).
    friend struct RAMCacheProbe;

    struct ScreenClip {
        std::string path;
        int32_t layer = 0;
        int32_t frame = 0;
        int32_t frame_count = 0;
        float current_scale = 0.0f;
        float target_scale = 0.0f;
        std::unordered_map<FrameID, FrameDataPtr> staging;
        float staging_scale = 0.0f;
        uint64_t switch_count = 0;
    };
    struct ListMemoEntry {
        std::string path;
        int32_t layer = 0;
        std::vector<int32_t> frames;
    };
    struct Reservation {
        uint64_t bytes = 0;
        float scale = 0.0f;
    };
    struct ReservationSignature {
        int32_t playhead = 0;
        int32_t frame_count = 0;
        int32_t layer = 0;
        int32_t context_generation = 0;
        bool loop = false;
        bool reverse = false;
        std::string clip_path;
        bool operator==(const ReservationSignature&) const = default;
    };
    struct CandidateSignature {
        int32_t playhead = 0;
        int32_t layer = 0;
        std::string clip_path;
        int32_t context_generation = 0;
        bool loop = false;
        bool valid = false;
        bool operator==(const CandidateSignature&) const = default;
    };
    struct EvictionCandidate {
        FrameID key;
        int32_t penalty = 0;
    };
    using FrameMap = std::unordered_map<FrameID, FrameDataPtr>;

    // Everything below runs with mutex_ held.
    FrameMap::const_iterator FindLocked(const FrameID& key) const;
    uint64_t EffectiveLimitLocked() const;
    ScreenClip& Slot(ScreenSlot slot) { return slots_[static_cast<int32_t>(slot)]; }
    const ScreenClip& Slot(ScreenSlot slot) const { return slots_[static_cast<int32_t>(slot)]; }
    // The slot whose clip (path and layer) the key belongs to, if any.
    ScreenClip* SlotOfKey(const FrameID& key);
    bool IsScreenClipKey(const FrameID& key) const;
    bool IsLockedKey(const FrameID& key) const;
    bool IsAliasTarget(const std::string& path) const;
    std::string AliasTargetLocked(const std::string& path) const;
    void SubtractUsed(uint64_t bytes);
    // Frames leaving the cache: the record is never written (other holders
    // may read it); its buffer is offered to the pool, which keeps it only
    // when the cache held the last reference.
    void GiveBackToPool(FrameDataPtr frame);
    void InsertLocked(const FrameID& key, FrameDataPtr frame);
    // Erases the entry (bytes subtracted, change count + 1) and hands back its frame.
    FrameDataPtr TakeEntryLocked(FrameMap::iterator it);
    uint64_t BytesOfScreenSlotsLocked() const;
    std::vector<ClipFrameFacts> FrameFactsOfClipsLocked(const std::vector<std::string>& keys, int32_t layer) const;

    // Eviction.
    int32_t PenaltyOfLocked(const FrameID& key) const;
    int32_t FramePenalty(const FrameID& key) const;
    // Where the clip of a path key was left; null for a clip with no known place.
    const ClipPosition* KnownClipPositionLocked(const std::string& path) const;
    CandidateSignature CurrentCandidateSignature() const;
    void RebuildEvictionCandidates();
    bool PopEvictionCandidate(FrameID& key, int32_t& penalty);
    bool EvictOne(int32_t new_penalty, bool new_is_screen_clip);
    bool EvictWorstOffScreen();
    void EnforceLimit();
    // To the deferred-release list while a give-back runs, else to the pool.
    void ReleasePixels(FrameDataPtr frame);
    void DropStaging(ScreenClip& slot);
    void OfferToDiskCache(const FrameID& key, const FrameDataPtr& frame);

    // Reservations.
    ReservationSignature CurrentReservationSignature() const;
    bool ReservationsStale() const;
    void RecordReservation(const FrameID& key, const FrameData& frame);

    // Screen clips.
    void SetScreenClip(ScreenSlot slot, const std::string& path, int32_t layer, int32_t frame, int32_t frame_count);
    float ScaleOfScreenClipLocked(ScreenSlot slot) const;
    float StoredScaleLocked(const std::string& path, int32_t layer) const;
    void PutStaged(ScreenSlot slot, const FrameID& key, FrameDataPtr frame);
    int32_t StagingFrameState(const ScreenClip& slot, int32_t frame) const;
    bool StagingReady(bool playing, bool reverse, int32_t frame, int32_t frame_count, const ScreenClip& slot) const;
    void PromoteStagingIfReady(ScreenSlot slot);
    void PromoteStaging(ScreenSlot slot, bool adopt);

    // Fields, in the order the cache keeps them.
    LockedFrame locked_a_;
    LockedFrame locked_b_;
    uint64_t limit_ = 0;
    std::atomic<uint64_t> shortage_cap_{kNoByteCap};
    std::atomic<uint64_t> give_back_request_{0};
    std::atomic<uint64_t> give_back_generation_{0};
    bool no_spill_ = false;
    bool defer_release_ = false;
    std::vector<PixelBuffer> deferred_release_;
    uint64_t used_bytes_ = 0;
    MemoryPool* pool_ = nullptr;

    int32_t playhead_ = 0;
    bool reverse_ = false;
    bool loop_ = false;
    PlaybackHint playback_hint_;
    int32_t frame_count_ = 0;
    int32_t layer_ = 0;
    std::string clip_path_;

    std::unordered_set<std::string> playlist_clips_;
    const void* playlist_identity_ = nullptr;
    // Where each listed clip was left, by path key; the noted clip (track B's)
    // stands over its remembered place while it is noted.
    std::unordered_map<std::string, ClipPosition> remembered_positions_;
    const void* positions_identity_ = nullptr;
    std::string noted_path_;
    ClipPosition noted_position_;

    int32_t context_generation_ = 1;
    DiskCache* disk_cache_ = nullptr;
    FrameMap frames_;
    mutable std::mutex mutex_;
    uint64_t change_count_ = 1;
    uint64_t removal_count_ = 0;

    mutable std::vector<ListMemoEntry> list_memo_;
    mutable uint64_t list_memo_change_count_ = 0;
    mutable size_t list_memo_next_ = 0;
    mutable uint64_t list_memo_misses_ = 0;

    bool playing_ = false;
    uint64_t scale_change_count_ = 0;

    mutable uint64_t screen_bytes_memo_ = 0;
    mutable uint64_t screen_bytes_memo_change_count_ = 0;
    mutable int32_t screen_bytes_memo_generation_ = 0;
    mutable bool screen_bytes_memo_valid_ = false;

    std::unordered_map<FrameID, Reservation> reservations_;
    uint64_t committed_bytes_ = 0;
    ReservationSignature reservation_signature_;

    ScreenClip slots_[2];
    std::unordered_map<std::string, std::string> aliases_;  // source -> target

    std::vector<EvictionCandidate> candidates_;  // highest penalty first
    CandidateSignature candidate_signature_;

    GiveBackQueue give_back_;
};

// The value of the largest group of scales (a value joins the first group whose
// first value lies within 0.01 of it); the earliest group on ties; 0 for none.
float MostCommonScale(const std::vector<float>& scales);
