/*
 * Decides what becomes of thumbnail work by comparing each result or job with the current rows,
 * textures and generations, and answers with an enum value or a bool. The two Decide functions
 * change nothing. The kept-pixel check, which ShouldGradeJob also uses, touches shared state: an
 * atomic refusal count and a flag that limits logging to once a run.
 */
#include "model/thumbnail_acceptance.h"

#include <atomic>

#include "foundation/debug_log.h"
#include "foundation/paths.h"

std::optional<size_t> TrackBThumbnailEntry(int32_t row) {
    if (row >= 0) return std::nullopt;
    // Row -1 gives entry 0 and row -3 gives entry 2.
    return static_cast<size_t>(-(int64_t{row} + 1));
}

bool SameThumbnailPath(std::string_view a, std::string_view b) { return NormalizePathKey(a) == NormalizePathKey(b); }

namespace {

std::atomic<uint64_t>& RawSizeRefusalCount() {
    static std::atomic<uint64_t> count{0};
    return count;
}

}  // namespace

uint64_t RawSizeRefusals() { return RawSizeRefusalCount().load(); }

KeptPixelsVerdict JudgeKeptPixels(size_t float_count, int32_t width, int32_t height) {
    // A negative size must go before the casts below, which would turn it into a huge unsigned
    // number.
    if (width < 0 || height < 0) return KeptPixelsVerdict::kWrongLength;
    // 64-bit so that large sizes cannot wrap into a matching length.
    const uint64_t expected = uint64_t(width) * uint64_t(height) * 4;
    // Tested before the zero sizes, so 0x0 with four floats is a wrong length, while 0x0 with none
    // is nothing to keep. A 2x2 picture needs 16 floats.
    if (uint64_t{float_count} != expected) return KeptPixelsVerdict::kWrongLength;
    if (width == 0 || height == 0) return KeptPixelsVerdict::kNothingToKeep;
    return KeptPixelsVerdict::kKeep;
}

std::string KeptPixelsRefusalLine(std::string_view place, size_t float_count, int32_t width, int32_t height) {
    return "[Thumbs] kept pixels refused (" + std::string(place) + ": " + std::to_string(float_count) + " floats for " +
           std::to_string(width) + "x" + std::to_string(height) + ")";
}

void LogKeptPixelsRefused(std::string_view place, size_t float_count, int32_t width, int32_t height) {
    RawSizeRefusalCount().fetch_add(1);
    // Once a run: a broken producer would otherwise flood the log every tick.
    static std::atomic<bool> logged{false};
    // The exchange returns the previous value, so even with several threads refusing at once just
    // one writes the line. The count above still rises each time.
    if (!logged.exchange(true)) WriteWarningLog(KeptPixelsRefusalLine(place, float_count, width, height));
}

bool AcceptKeptPixels(std::string_view place, const std::vector<float>& pixels, int32_t width, int32_t height) {
    const KeptPixelsVerdict verdict = JudgeKeptPixels(pixels.size(), width, height);
    // An empty picture also returns false, but is neither counted nor logged.
    if (verdict == KeptPixelsVerdict::kWrongLength) LogKeptPixelsRefused(place, pixels.size(), width, height);
    return verdict == KeptPixelsVerdict::kKeep;
}

CardResultUse DecideCardResultUse(const ThumbnailResult& result, size_t track_b_entries, const std::string* row_path) {
    if (const auto entry = TrackBThumbnailEntry(result.row)) {
        // The list may be shorter than the entry asks for: row -3 needs at least three entries.
        return *entry < track_b_entries ? CardResultUse::kTrackBEntry : CardResultUse::kDrop;
    }
    if (row_path == nullptr) return CardResultUse::kDrop;
    return SameThumbnailPath(result.path, *row_path) ? CardResultUse::kUpload : CardResultUse::kRequestAgain;
}

RegradeResultUse DecideRegradeResultUse(const ThumbnailRegradeResult& result, const ThumbnailGenerations& generations,
                                        const RegradeRowFacts* row) {
    // Ruling out texture 0 here also keeps a row without a timeline texture, which has 0, from
    // matching below.
    if (!generations.IsCurrent(result.target, result.generation) || result.texture == 0) {
        return RegradeResultUse::kDrop;
    }
    if (result.target == kRegradeTrackB) return RegradeResultUse::kMatchTrackBTimeline;
    if (row == nullptr || !SameThumbnailPath(row->path, result.path)) {
        return RegradeResultUse::kDrop;
    }
    // A negative second key marks a result for the row card. In both cases the row must still hold
    // the very texture the result names, otherwise the picture is dropped.
    if (result.key_second < 0) {
        return row->card_texture == result.texture ? RegradeResultUse::kUploadRowCard : RegradeResultUse::kDrop;
    }
    return row->timeline_texture == result.texture ? RegradeResultUse::kUploadRowTimeline : RegradeResultUse::kDrop;
}

bool ShouldGradeJob(const ThumbnailRegradeJob& job, const ThumbnailGenerations& generations) {
    // A stale job leaves before the size check, so it never adds to the refusal count.
    if (!generations.IsCurrent(job.target, job.generation)) return false;
    return AcceptKeptPixels("re-grade", job.kept_pixels, job.kept_width, job.kept_height);
}
