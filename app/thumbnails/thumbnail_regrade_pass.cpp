/*
 * Re-grades thumbnails that are already shown by refilling their textures from kept ungraded
 * pixels. Each call of RunThumbnailRegrades notes changes in the schedule, turns due batches into
 * jobs and then uploads finished results. Jobs are built under the row mutex or the strip's mutex,
 * but queued after it is released. Before a refill, a result is checked against the current
 * generations and against what its row or strip holds by then, because either may have changed
 * while the job ran.
 */
#include "app/thumbnails/thumbnail_regrade_pass.h"

#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/thumbnails/thumbnail_strip_store.h"
#include "app/thumbnails/thumbnail_strips.h"
#include "model/grade_param_table.h"
#include "model/playlist_item.h"
#include "model/thumbnail_acceptance.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"

namespace {

// Fills the fields that card, timeline and strip jobs share. The path is taken from `colours`, not
// from the row, so `colours` must describe the same clip as the pixels added later.
ThumbnailRegradeJob JobOf(const PlaylistItem& colours, uint64_t generation, int32_t target) {
    ThumbnailRegradeJob job;
    job.item = colours;
    job.generation = generation;
    job.target = target;
    job.path = colours.path;
    return job;
}

// A missing layer, a missing frame and a stored 0 all answer 0, which the callers take as no
// picture.
uint32_t TextureAt(const std::map<int32_t, FrameValueMap>& layers, int32_t layer, int32_t frame) {
    const auto frames = layers.find(layer);
    if (frames == layers.end()) return 0;
    const auto entry = frames->second.find(frame);
    return entry == frames->second.end() ? 0 : entry->second;
}

// Kept pixels, their sizes and the textures sit in three maps keyed by layer, then frame, and a
// job is made only where all three have an entry. With pixels and sizes for frames 10, 20 and 30
// but textures for 10 and 30 only, two jobs are added.
void AddTimelineJobs(const PlaylistItem& row, const PlaylistItem& colours, int32_t row_index, uint64_t generation,
                     std::vector<ThumbnailRegradeJob>& jobs) {
    for (const auto& [layer, frames] : row.kept_thumb_pixels) {
        const auto sizes = row.kept_thumb_sizes.find(layer);
        if (sizes == row.kept_thumb_sizes.end()) continue;
        for (const auto& [frame, pixels] : frames) {
            const auto size = sizes->second.find(frame);
            const uint32_t texture = TextureAt(row.timeline_textures, layer, frame);
            if (size == sizes->second.end() || texture == 0 || pixels.empty()) continue;
            ThumbnailRegradeJob job = JobOf(colours, generation, kRegradeCurrentRow);
            job.kept_pixels = pixels;
            job.kept_width = size->second.first;
            job.kept_height = size->second.second;
            job.texture = texture;
            job.row_index = row_index;
            // Layer and frame travel with the job because UploadRegradeResult finds the row's
            // present texture by them.
            job.key_first = layer;
            job.key_second = frame;
            jobs.push_back(std::move(job));
        }
    }
}

// The picture is tested before the hook is called, so the hook never gets one that
// IsUploadablePicture refuses. The callers report false as a dropped result.
bool Refill(const TextureRefill& refill, const ThumbnailRegradeResult& result) {
    if (!refill) return false;
    const ThumbnailPicture picture{result.width, result.height, kGlUnsignedByte, result.pixels.data(),
                                   result.pixels.size()};
    return IsUploadablePicture(picture) && refill(result.texture, picture);
}

RegradeUpload UploadStripResult(const ThumbnailRegradeResult& result, TrackBTextures& strip,
                                const TextureRefill& refill) {
    // Stays locked through the refill, so the texture cannot be replaced in the strip between the
    // check and the write.
    std::lock_guard lock(strip.mutex);
    // The place may hold another picture by now: a result for texture 41 is dropped when its layer
    // and frame have since been given texture 57.
    if (TextureAt(strip.layers, result.key_first, result.key_second) != result.texture) return RegradeUpload::kDropped;
    return Refill(refill, result) ? RegradeUpload::kUploaded : RegradeUpload::kDropped;
}

// The caller reaches the decision in `use` under the row mutex and must keep holding it through
// this call, or the row could change before the refill.
RegradeUpload UploadRowResult(const ThumbnailRegradeResult& result, RegradeResultUse use, const TextureRefill& refill) {
    if (use == RegradeResultUse::kDrop) return RegradeUpload::kDropped;
    return Refill(refill, result) ? RegradeUpload::kUploaded : RegradeUpload::kDropped;
}

void QueueRowBatch(const RegradeBatch& batch, PlaylistManager& playlist, RegradeLoop& loop,
                   const RegradeServices& services) {
    std::vector<ThumbnailRegradeJob> jobs;
    bool card_needs_reading = false;
    std::string path;
    {
        std::lock_guard lock(playlist.RowMutex);
        // The row may have been removed since its re-grade was asked for. The batch then ends
        // without being counted as a pass.
        if (batch.row < 0 || static_cast<uint64_t>(batch.row) >= playlist.size()) return;
        const uint64_t index = static_cast<uint64_t>(batch.row);
        const PlaylistItem& row = playlist.at(index);
        // Copied, because `row` refers into the playlist and must not be used once the mutex is
        // released.
        path = row.path;
        jobs = RowRegradeJobs(row, playlist.ItemColorStateAt(index), batch.row, batch.generation, card_needs_reading);
    }
    ++loop.tally.row_passes;
    // Runs after the lock's scope has ended, so the hook and the queue may take the row mutex
    // themselves.
    if (card_needs_reading && services.read_card_again && !path.empty()) services.read_card_again(batch.row, path);
    for (ThumbnailRegradeJob& job : jobs)
        if (services.queue && services.queue(std::move(job))) ++loop.tally.jobs_queued;
}

void QueueStripBatch(const RegradeBatch& batch, const RegradeFrameFacts& facts, TrackBTextures& strip,
                     const ThumbnailStripStore& store, RegradeLoop& loop, const RegradeServices& services) {
    // Without a shown clip and its grade there is nothing to grade with, so no jobs are made and
    // no pass is counted.
    if (!facts.track_b_shown || facts.track_b_grade == nullptr) return;
    // Track B has no row: its strip takes B's own grade over the row standing for it.
    PlaylistItem colours = facts.track_b_item ? facts.track_b_item() : PlaylistItemForPath(facts.track_b_path);
    // Overrides whatever grade the item came with. `colours` is a local copy, so no playlist row
    // is changed.
    colours.grading = *facts.track_b_grade;
    colours.input_space_resolved = true;
    std::vector<ThumbnailRegradeJob> jobs;
    {
        // Covers both maps while they are compared, so that a picture filed meanwhile cannot alter
        // them halfway through.
        std::lock_guard lock(strip.mutex);
        jobs = StripRegradeJobs(store, strip.layers, colours, batch.generation);
    }
    ++loop.tally.strip_passes;
    for (ThumbnailRegradeJob& job : jobs)
        if (services.queue && services.queue(std::move(job))) ++loop.tally.jobs_queued;
}

}  // namespace

// The first call only stores the grade, as there is nothing yet to compare it with. Later each
// change is stored as it is reported, so it is reported once: grades A, A, B, B answer false,
// false, true, false.
bool TrackBGradeChanged(TrackBGradeWatch& watch, const GradingParams& current, RegradeSchedule& schedule) {
    if (!watch.has_copy) {
        watch.copy = current;
        watch.has_copy = true;
        return false;
    }
    if (!GradeDiffers(watch.copy, current)) return false;
    watch.copy = current;
    RequestStripRegrade(schedule);
    return true;
}

// Makes the card's job first, then those of the timeline pictures. It reads the row's maps
// directly, so the caller must hold the row mutex when `row` is in the playlist.
std::vector<ThumbnailRegradeJob> RowRegradeJobs(const PlaylistItem& row, const PlaylistItem& colours, int32_t row_index,
                                                uint64_t generation, bool& card_needs_reading) {
    std::vector<ThumbnailRegradeJob> jobs;
    card_needs_reading = false;
    if (row.thumb_texture != 0 && !row.thumb_pixels.empty()) {
        ThumbnailRegradeJob card = JobOf(colours, generation, kRegradeCurrentRow);
        card.kept_pixels = row.thumb_pixels;
        card.kept_width = row.thumb_width;
        card.kept_height = row.thumb_height;
        card.texture = row.thumb_texture;
        card.row_index = row_index;
        jobs.push_back(std::move(card));
    } else if (row.thumb_texture != 0) {
        // The card is shown but its ungraded pixels are not held, so there is nothing to re-grade
        // from; the caller has the card read again instead.
        card_needs_reading = true;
    }
    AddTimelineJobs(row, colours, row_index, generation, jobs);
    return jobs;
}

// Walks the kept pictures and looks up the texture for each, so a strip texture without kept
// pixels gets no job, and neither does a kept picture that the strip no longer shows. `row_index`
// is left unset because track B has no row.
std::vector<ThumbnailRegradeJob> StripRegradeJobs(const ThumbnailStripStore& store,
                                                  const std::map<int32_t, FrameValueMap>& strip_layers,
                                                  const PlaylistItem& colours, uint64_t generation) {
    std::vector<ThumbnailRegradeJob> jobs;
    for (const auto& [layer, frames] : store.layers) {
        for (const auto& [frame, picture] : frames) {
            const uint32_t texture = TextureAt(strip_layers, layer, frame);
            if (texture == 0 || picture.pixels.empty()) continue;
            ThumbnailRegradeJob job = JobOf(colours, generation, kRegradeTrackB);
            job.kept_pixels = picture.pixels;
            job.kept_width = picture.width;
            job.kept_height = picture.height;
            job.texture = texture;
            job.key_first = layer;
            job.key_second = frame;
            jobs.push_back(std::move(job));
        }
    }
    return jobs;
}

RegradeUpload UploadRegradeResult(const ThumbnailRegradeResult& result, PlaylistManager& playlist,
                                  TrackBTextures& strip, const ThumbnailGenerations& generations,
                                  const TextureRefill& refill) {
    if (result.target == kRegradeTrackB) {
        // Decided without row facts and before the strip's mutex is taken; whether the texture
        // still has its place is checked under that mutex afterwards.
        if (DecideRegradeResultUse(result, generations, nullptr) == RegradeResultUse::kDrop)
            return RegradeUpload::kDropped;
        return UploadStripResult(result, strip, refill);
    }
    // Held until the return, so the facts gathered below still describe the row when its texture
    // is refilled.
    std::lock_guard lock(playlist.RowMutex);
    const bool exists = result.row_index >= 0 && static_cast<uint64_t>(result.row_index) < playlist.size();
    if (!exists) return UploadRowResult(result, DecideRegradeResultUse(result, generations, nullptr), refill);
    const PlaylistItem& row = playlist.at(static_cast<uint64_t>(result.row_index));
    RegradeRowFacts facts;
    facts.path = row.path;
    // A row's result can belong to its card or to a timeline picture, so the decision gets both
    // textures.
    facts.card_texture = row.thumb_texture;
    facts.timeline_texture = TextureAt(row.timeline_textures, result.key_first, result.key_second);
    return UploadRowResult(result, DecideRegradeResultUse(result, generations, &facts), refill);
}

// The order matters. Changes are noted before batches are taken, so a change can start its batch
// in the same call. Batches are taken before results are uploaded, so results that a new
// generation has just made old are dropped instead of shown.
void RunThumbnailRegrades(RegradeLoop& loop, const RegradeFrameFacts& facts, PlaylistManager& playlist,
                          TrackBTextures& strip, const ThumbnailStripStore& store, ThumbnailGenerations& generations,
                          const RegradeServices& services) {
    if (facts.shown_row >= 0)
        NoteRowLookChange(loop.schedule, facts.shown_row, facts.look_changed, facts.geometry_changed, facts.now);
    // The grade is watched only while track B is shown, so a change made while it is hidden is
    // noticed on the first call after it returns.
    if (facts.track_b_shown && facts.track_b_grade != nullptr &&
        TrackBGradeChanged(loop.track_b, *facts.track_b_grade, loop.schedule))
        ++loop.tally.track_b_grade_changes;
    if (const auto batch = TakeDueRowRegrade(loop.schedule, generations, facts.now))
        QueueRowBatch(*batch, playlist, loop, services);
    if (const auto batch = TakeDueStripRegrade(loop.schedule, generations, facts.now))
        QueueStripBatch(*batch, facts, strip, store, loop, services);
    if (!services.take_result) return;
    // Drops are counted in the hook because UploadRegradeResults returns only the uploads. An
    // empty queue is reported as such, which ends the loop before its limit.
    loop.tally.uploaded += static_cast<uint64_t>(UploadRegradeResults([&]() {
        std::optional<ThumbnailRegradeResult> result = services.take_result();
        if (!result) return RegradeUpload::kQueueEmpty;
        const RegradeUpload outcome = UploadRegradeResult(*result, playlist, strip, generations, services.refill);
        if (outcome == RegradeUpload::kDropped) ++loop.tally.results_dropped;
        return outcome;
    }));
}

// One state for the whole process, made on the first call, so that requests, batch times and
// counts last from frame to frame.
RegradeLoop& ShownRegradeLoop() {
    static RegradeLoop loop;
    DOVRANE_MAIN_THREAD_STATIC(loop);
    return loop;
}

// `graded` and `dropped` are handed in because the tally does not hold them. `jobs_dropped` shows
// the caller's count, while `results_dropped` counts finished pictures that were not uploaded
// here.
nlohmann::json ThumbnailRegradeJson(const RegradeTally& tally, uint64_t graded, uint64_t dropped) {
    return {{"row_passes", tally.row_passes},
            {"strip_passes", tally.strip_passes},
            {"jobs_queued", tally.jobs_queued},
            {"graded", graded},
            {"jobs_dropped", dropped},
            {"uploaded", tally.uploaded},
            {"results_dropped", tally.results_dropped},
            {"track_b_grade_changes", tally.track_b_grade_changes}};
}
