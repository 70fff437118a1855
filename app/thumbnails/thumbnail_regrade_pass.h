#pragma once
// The main loop's side of thumbnail re-grades: at the frame end a grade change
// of the shown row (or of track B) becomes one batch of jobs for the re-grade
// worker, at most every 80 ms, each job carrying the kept ungraded picture of
// one thumbnail and the texture that shows it; the graded pictures that come
// back are written into those same textures, at most 24 a tick, unless they
// are stale or the texture has moved on.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/thumbnails/regrade_schedule.h"
#include "viewer/thumbnail_textures.h"
#include "model/frame_value_map.h"
#include "model/grading_params.h"
#include "model/thumbnail_regrade.h"

class PlaylistManager;
struct PlaylistItem;
struct ThumbnailStripStore;
struct TrackBTextures;

// The copy of track B's grade the loop compares against.
struct TrackBGradeWatch {
    bool has_copy = false;
    GradingParams copy{};
};

// The first call only keeps a copy. Later, when the grade differs from the
// copy (a change of the mask alone does not count), the copy is refreshed and
// the strip's texture-rebuild flag is set; true then.
bool TrackBGradeChanged(TrackBGradeWatch& watch, const GradingParams& current, RegradeSchedule& schedule);

// The jobs of a row: its card (when it keeps pixels and has a texture) and
// every timeline thumbnail that keeps pixels and a size and has a texture.
// `colours` is the row's colour snapshot whose grade the jobs apply.
// `card_needs_reading` is set when the card has a texture but no kept pixels.
std::vector<ThumbnailRegradeJob> RowRegradeJobs(const PlaylistItem& row, const PlaylistItem& colours, int32_t row_index,
                                                uint64_t generation, bool& card_needs_reading);

// The jobs of track B's strip: every kept strip picture whose layer and frame
// still have a texture; `colours` carries track B's grade.
std::vector<ThumbnailRegradeJob> StripRegradeJobs(const ThumbnailStripStore& store,
                                                  const std::map<int32_t, FrameValueMap>& strip_layers,
                                                  const PlaylistItem& colours, uint64_t generation);

// Writes new pixels into an existing texture; false when it could not.
using TextureRefill = std::function<bool(uint32_t texture, const ThumbnailPicture& picture)>;

// What one result became: uploaded into its texture, or dropped (stale, its
// row or texture gone or moved on).
RegradeUpload UploadRegradeResult(const ThumbnailRegradeResult& result, PlaylistManager& playlist,
                                  TrackBTextures& strip, const ThumbnailGenerations& generations,
                                  const TextureRefill& refill);

// The loop's counters, reported in "status" as "thumbnail_regrade".
struct RegradeTally {
    uint64_t row_passes = 0;
    uint64_t strip_passes = 0;
    uint64_t jobs_queued = 0;
    uint64_t uploaded = 0;
    uint64_t results_dropped = 0;
    uint64_t track_b_grade_changes = 0;
};

struct RegradeLoop {
    RegradeSchedule schedule;
    TrackBGradeWatch track_b;
    RegradeTally tally;
};

// What the frame end hands in.
struct RegradeFrameFacts {
    double now = 0.0;               // interface clock, seconds
    int32_t shown_row = -1;         // the row whose look was written back; -1 for none
    bool look_changed = false;      // its thumbnails need a re-grade
    bool geometry_changed = false;  // track B's strip too
    bool track_b_shown = false;     // a clip is on track B
    const GradingParams* track_b_grade = nullptr;
    std::string track_b_path;
    // The row standing for B (its colours beyond the grade); when unset, the
    // colours B's path starts with.
    std::function<PlaylistItem()> track_b_item;
};

struct RegradeServices {
    std::function<bool(ThumbnailRegradeJob job)> queue;  // false when no worker runs
    std::function<std::optional<ThumbnailRegradeResult>()> take_result;
    std::function<void(int32_t row, const std::string& path)> read_card_again;
    TextureRefill refill;
};

// The frame-end step: notes the changes, queues the batches that are due and
// uploads what came back.
void RunThumbnailRegrades(RegradeLoop& loop, const RegradeFrameFacts& facts, PlaylistManager& playlist,
                          TrackBTextures& strip, const ThumbnailStripStore& store, ThumbnailGenerations& generations,
                          const RegradeServices& services);

// The loop's one re-grade state, and its "status" member.
RegradeLoop& ShownRegradeLoop();
nlohmann::json ThumbnailRegradeJson(const RegradeTally& tally, uint64_t graded, uint64_t dropped);
