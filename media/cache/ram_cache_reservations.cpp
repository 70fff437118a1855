// Reservations: a frame the cache refused is remembered with its bytes, so a
// decoder can learn before decoding it again that it would be refused, or set
// its bytes aside while it decodes it. A refusal holds only for the playback
// context it was made in.
#include "foundation/paths.h"
#include "media/cache/ram_cache.h"
#include "media/cache/ram_cache_detail.h"

using namespace ramcache_detail;

RAMCache::ReservationSignature RAMCache::CurrentReservationSignature() const {
    return ReservationSignature{playhead_, frame_count_, layer_, context_generation_, loop_, reverse_, clip_path_};
}

bool RAMCache::ReservationsStale() const { return !(reservation_signature_ == CurrentReservationSignature()); }

void RAMCache::RecordReservation(const FrameID& key, const FrameData& frame) {
    if (ReservationsStale() || reservations_.size() > kMaxReservations) {
        reservations_.clear();
        reservation_signature_ = CurrentReservationSignature();
        committed_bytes_ = 0;
    }
    reservations_.insert_or_assign(key, Reservation{BytesOf(&frame), frame.scale});
}

bool RAMCache::ClaimReservation(const FrameID& key, float scale) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (reservations_.empty()) return false;
    if (ReservationsStale()) {
        reservations_.clear();
        return false;
    }
    const auto found = reservations_.find(key);
    if (found == reservations_.end() || !SameScale(found->second.scale, scale)) return false;
    if (used_bytes_ + committed_bytes_ + found->second.bytes > EffectiveLimitLocked()) return true;
    committed_bytes_ += found->second.bytes;
    reservations_.erase(found);
    return false;
}

bool RAMCache::ReservedOverBudget(const FrameID& key, float scale) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (reservations_.empty() || ReservationsStale()) return false;
    const auto found = reservations_.find(key);
    if (found == reservations_.end() || !SameScale(found->second.scale, scale)) return false;
    return EffectiveLimitLocked() < committed_bytes_ + found->second.bytes + used_bytes_;
}

bool RAMCache::IsRankedClip(const std::string& path) const {
    const std::string key = NormalizePathKey(path);
    std::lock_guard<std::mutex> lock(mutex_);
    if (ReservationsStale()) return false;
    for (const auto& [id, reservation] : reservations_) {
        if (id.path == key) return true;
    }
    return false;
}

uint64_t RAMCache::CommittedBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return committed_bytes_;
}
