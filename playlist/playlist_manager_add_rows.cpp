// Adding media rows to the playlist manager: the full add, the light add whose
// probe comes later, and the taking over of that probe's result.
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "foundation/paths.h"
#include "playlist/add_media_rows.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/playlist_manager.h"
#include "playlist/sequence_files.h"
#include "playlist/thumbnail_grade.h"

void PlaylistManager::AddMedia(const std::string& path, bool queue_path_request) {
    PreparedMediaRow prepared = PrepareMediaRow(path);
    ShowProbedRowNotice(prepared.notice, prepared.row.media_missing);

    std::lock_guard lock(RowMutex);
    rows_.push_back(std::move(prepared.row));
    generation.fetch_add(1);
    FinishAddedRow(rows_.size() - 1, path, NormalizePathKey(path), queue_path_request, nullptr);
}

int32_t PlaylistManager::Append(const std::string& path) {
    std::lock_guard lock(RowMutex);
    MarkForContentCheck(path);
    rows_.push_back(MakeRowFromPath(path));
    PlaylistItem& row = rows_.back();
    document_rows_awaiting_probe.erase(row.path);  // its probe brings the rate too
    ResolveSingleFrame(row);
    generation.fetch_add(1);
    restore_pending = 1;
    ResolveThumbnailInputSpace(row);
    // The row is kept now: its probe may never come back (a file that
    // vanished, a player closed first).
    AutoSave();
    return static_cast<int32_t>(rows_.size() - 1);
}

namespace {

// The facts a probe brings, the content check's in their place when it
// answered for the file, and the notice the user is to see for it.
struct LandedProbe {
    ClipProbeFacts facts;
    bool from_content = false;
    std::string notice;
};

LandedProbe LandedProbeOf(const std::string& path, const std::string& slashed, const ClipProbeFacts& facts) {
    LandedProbe landed{facts, false, {}};
    std::optional<ContentFacts> content;
    if (ContentFacts filed; TakeContentFacts(slashed, filed)) {
        if (filed.result) {
            landed.facts = filed.facts;
            landed.from_content = true;
        }
        content = std::move(filed);
    }
    MarkMissingMedia(path, landed.facts);
    landed.notice = FileKindNotice(content, landed.facts, path);
    return landed;
}

}  // namespace

bool PlaylistManager::ApplyDocumentRowProbe(const std::string& path, const ClipProbeFacts& facts, std::string& notice,
                                            bool& missing) {
    std::lock_guard lock(RowMutex);
    const std::string slashed = NormalizePathKey(path);
    if (document_rows_awaiting_probe.erase(slashed) == 0) return false;
    const LandedProbe landed = LandedProbeOf(path, slashed, facts);
    notice = landed.notice;
    missing = landed.facts.missing;
    // The document set the rows' rate, name, in and out and colour; they
    // were named, registered and their cards asked for when they were placed.
    // From the path's first row: a long playlist's results, one a row, would
    // each read every row from the top.
    for (std::size_t index = FirstRowToWalkFor(slashed); index < rows_.size(); ++index) {
        PlaylistItem& row = rows_[index];
        if (row.path != slashed || row.duration != 0) continue;
        row.is_video = landed.facts.is_video;
        ApplyProbedClipFacts(row, landed.facts);
    }
    generation.fetch_add(1);
    restore_pending = 1;
    AutoSave();
    return true;
}

void PlaylistManager::ApplyClipProbeResult(uint64_t row_hint, const std::string& path, const ClipProbeFacts& facts,
                                           bool queue_path_request) {
    std::string notice;
    bool missing = false;
    if (ApplyDocumentRowProbe(path, facts, notice, missing)) {
        ShowProbedRowNotice(notice, missing);
        return;
    }
    {
        std::lock_guard lock(RowMutex);
        const std::string slashed = NormalizePathKey(path);
        uint64_t index = row_hint;
        if (index >= rows_.size() || rows_[index].path != slashed) {
            index = 0;
            while (index < rows_.size() && !(rows_[index].path == slashed && rows_[index].duration == 0)) ++index;
            if (index == rows_.size()) return;  // the row was removed or relinked meanwhile
        }
        PlaylistItem& row = rows_[index];

        const LandedProbe landed = LandedProbeOf(path, slashed, facts);
        notice = landed.notice;
        missing = landed.facts.missing;
        if (landed.from_content) row.is_video = landed.facts.is_video;
        ApplyClipProbe(row, landed.facts);
        generation.fetch_add(1);
        FinishAddedRow(index, path, slashed, queue_path_request, nullptr);
    }
    // The notice takes the viewer's and the log's locks: never under RowMutex.
    ShowProbedRowNotice(notice, missing);
}

void PlaylistManager::FinishAddedRow(uint64_t index, const std::string& path, const std::string& slashed_path,
                                     bool queue_path_request, const RowNameMatch* name_match) {
    std::lock_guard lock(RowMutex);
    if (index >= rows_.size()) return;
    const std::shared_ptr<const AddedRowServices> services = CurrentAddedRowServices();
    PlaylistItem& row = rows_[index];
    ResolveThumbnailInputSpace(row);
    restore_pending = 1;
    if (services->apply_naming_rules) services->apply_naming_rules(row, name_match);

    const auto row_number = static_cast<int32_t>(index);
    if (queue_path_request && !slashed_path.empty() && services->queue_row_path_request) {
        services->queue_row_path_request(row_number, slashed_path);
    }
    AutoSave();
}
